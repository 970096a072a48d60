#pragma once

#include "widgets/formbehaviour.h"

#include <QDialog>

class QPushButton;
class QVBoxLayout;
class TUserStore;

// The base dialog: the shared window behaviour, the buttons "Übernehmen" and "Abbrechen"
// at the bottom, Escape presses "Abbrechen" (unless the focused field holds unsaved
// changes) and F10 presses "Übernehmen". Subclasses put their fields into contentLayout()
// and check them in validate(); accept() closes only when validate() returns true.
class TBaseDialog : public QDialog
{
    Q_OBJECT
public:
    TBaseDialog(const QString& className, QWidget* parent = nullptr);

    TFormBehaviour& behaviour() { return *m_behaviour; }
    void setHelpTopic(const QString& topic) { m_behaviour->setHelpTopic(topic); }
    QVBoxLayout* contentLayout() const { return m_content; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

    void accept() override;
    // Restores the stored placement before the dialog is shown the first time.
    void setVisible(bool visible) override;

protected:
    // Checks the fields before the dialog closes with "Übernehmen"; shows its own message
    // and returns false to keep the dialog open.
    virtual bool validate() { return true; }
    // Runs once after the look hook on the first paint; empty by default.
    virtual void afterFirstPaint() {}
    // Reads values of the dialog's own from TUserStore::FormKey(className) on the first
    // show; empty by default.
    virtual void readOwnSettings(TUserStore& store) {}
    // Writes values of the dialog's own there on close; empty by default.
    virtual void writeOwnSettings(TUserStore& store) {}
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool revertChangedField();

    TFormBehaviour* m_behaviour;
    QVBoxLayout* m_content;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};
