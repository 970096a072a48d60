#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM and SIGINT into a request to end the program through its event loop, so
// that windows close and the database is closed as on a normal end. The signal handler
// only writes a byte into a socket pair; the event loop reads it.
class TQuitOnSignal : public QObject
{
    Q_OBJECT
public:
    explicit TQuitOnSignal(QObject* parent = nullptr);
    ~TQuitOnSignal() override;

    // Puts the handlers in place. The embedded database engine installs its own when it is
    // loaded, so this is called again after the first connect attempt.
    static void Install();

signals:
    void quitRequested();

private:
    QSocketNotifier* m_notifier = nullptr;
};
