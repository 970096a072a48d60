#pragma once

#include "masterdata/gruppendaten.h"
#include "widgets/basedialog.h"

class QLineEdit;
class QListWidget;
class QPushButton;
class TData;
class TNumberEdit;

// The group dialog: number, name and short name of a group, and on the page "Mitarbeiter"
// the employees who are members and those who are not. Works inside the shared transaction:
// a new group is inserted before the dialog shows, members move at once, "Übernehmen"
// checks and commits, "Abbrechen" rolls everything back.
class TFormGruppe : public TBaseDialog
{
    Q_OBJECT
public:
    explicit TFormGruppe(TData& data, QWidget* parent = nullptr);

    // Opens the group (key 0: a new one). False when it could not be created or read.
    bool Open(int key);
    int key() const { return m_group.key(); }

    // Shows the dialog for the group; returns its key, 0 when a new group was abandoned.
    static int EditGroup(TData& data, int key, QWidget* parent);

    TNumberEdit* numberEdit() const { return m_number; }
    QLineEdit* nameEdit() const { return m_name; }
    QLineEdit* shortNameEdit() const { return m_shortName; }
    QListWidget* othersList() const { return m_others; }
    QListWidget* membersList() const { return m_members; }
    QPushButton* joinButton() const { return m_join; }
    QPushButton* leaveButton() const { return m_leave; }

    // Moves the selected employees into or out of the group.
    void JoinSelected();
    void LeaveSelected();

public slots:
    void reject() override;

protected:
    bool validate() override;

private:
    QWidget* buildMembersPage();
    void showPeople();
    void updateArrows();
    void move(QListWidget* from, QListWidget* to, bool join);

    TData& m_data;
    TGruppenDaten m_group;
    bool m_new = false;
    TNumberEdit* m_number;
    QLineEdit* m_name;
    QLineEdit* m_shortName;
    QListWidget* m_others = nullptr;
    QListWidget* m_members = nullptr;
    QPushButton* m_join = nullptr;
    QPushButton* m_leave = nullptr;
};
