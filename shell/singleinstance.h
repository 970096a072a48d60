#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

// One running program per program folder. The first start listens on a local socket named
// after the folder; a later start on the same folder knocks there, so that the running
// program comes to the front, and ends.
class TSingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit TSingleInstance(const QString& programFolder, QObject* parent = nullptr);

    // True when a program on this folder is running; it has been asked to come to the front.
    bool ActivateRunning();
    // Listens for later starts (a socket left behind by a crashed program is taken over).
    // False when the socket cannot be made; the program then runs without the guard.
    bool Listen();

signals:
    // A later start on the same folder knocked.
    void activationRequested();

private:
    QString m_name;
    QLocalServer m_server;
};
