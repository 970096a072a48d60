#pragma once

#include "widgets/basedialog.h"
#include "shell/useradmin.h"
#include "database/userdata.h"

#include <QMap>

class QCheckBox;
class QLineEdit;
class QTabWidget;
class TData;
class TfrAccess;

// "Eigenschaften von <Name>": the general data of a user on "Allgemein" and one rights row
// per area on the tabs of the areas, hidden while the user is an administrator.
// "Übernehmen" saves changes after the checks (the caller commits); "Abbrechen" discards.
class TFormUsers : public TBaseDialog
{
    Q_OBJECT
public:
    TFormUsers(TData& data, int userId, QWidget* parent = nullptr);

    // False when the user's row could not be read (the dialog then shows nothing useful).
    bool isLoaded() const { return m_loaded; }
    // The user as edited so far.
    const TUserRecord& record() const { return m_user; }

    QTabWidget* tabs() const { return m_tabs; }
    QLineEdit* nameEdit() const { return m_name; }
    QLineEdit* fullNameEdit() const { return m_fullName; }
    QLineEdit* descriptionEdit() const { return m_description; }
    QCheckBox* invariableBox() const { return m_invariable; }
    QCheckBox* deactivatedBox() const { return m_deactivated; }
    QCheckBox* adminBox() const { return m_admin; }
    // The rights row of an area; nullptr for a number without an area.
    TfrAccess* accessRow(int area) const { return m_rows.value(area); }

protected:
    bool validate() override;

private:
    QWidget* generalPage();
    void addRightsPages();
    void load(int userId);
    void onRightsChanged();
    void onAdminToggled(bool admin);
    void markChanged() { m_changed = true; }
    void takeGeneralFields();

    TData& m_data;
    TUserRecord m_user;
    // The rights being edited; never an administrator, so that it shows the digits.
    TUserData m_rights;
    bool m_loaded = false;
    bool m_changed = false;
    QTabWidget* m_tabs;
    QLineEdit* m_name;
    QLineEdit* m_fullName;
    QLineEdit* m_description;
    QCheckBox* m_invariable;
    QCheckBox* m_deactivated;
    QCheckBox* m_admin;
    QMap<int, TfrAccess*> m_rows;
};
