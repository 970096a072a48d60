#pragma once

#include "widgets/formbehaviour.h"

#include <QMainWindow>

class TUserStore;

// The base window: a main window with the shared window behaviour. The class name is the
// key of the stored placement (for example "TFrmMain"). With a parent it stays a window of
// its own, centred on that owner when no placement is stored.
class TBaseForm : public QMainWindow
{
    Q_OBJECT
public:
    TBaseForm(const QString& className, QWidget* parent = nullptr);

    TFormBehaviour& behaviour() { return *m_behaviour; }
    void setHelpTopic(const QString& topic) { m_behaviour->setHelpTopic(topic); }
    // Restores the stored placement before the window is shown the first time.
    void setVisible(bool visible) override;
    // Shows the window modally and returns when it is closed; the window is freed then.
    void ShowModal();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Runs once after the look hook on the first paint; empty by default.
    virtual void afterFirstPaint() {}
    // Reads values of the window's own from TUserStore::FormKey(className) on the first
    // show; empty by default.
    virtual void readOwnSettings(TUserStore& store) {}
    // Writes values of the window's own there on close; empty by default.
    virtual void writeOwnSettings(TUserStore& store) {}

private:
    TFormBehaviour* m_behaviour;
};
