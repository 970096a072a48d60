#pragma once

#include "absences/urlaubsverwaltung.h"
#include "widgets/baseform.h"

#include <QTimer>

class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TData;
class TDateTimeField;
class TFrameMitarbeiter;
class TUserData;
class TYearPlanner;

// "Urlaubsverwaltung": the employee picker, the employee's vacation account of the chosen
// year (carried over, entitlement, expiry, remaining days) and his vacation days in the year
// planner, planned in yellow and taken in green; the buttons mark the selected days as
// planned or taken or remove the marks. A second page sets the entitlement of a whole group.
//
// An entitlement or expiry typed on the first page is stored before the window leaves the
// employee's year: when another employee or year is chosen, before an action reloads the
// account, and when the window closes. When it cannot be stored the window stays where it
// was, so that nothing typed is lost.
class TFrmPlanUrlaub : public TBaseForm
{
    Q_OBJECT
public:
    TFrmPlanUrlaub(TData& data, TUserData& currentUser, QWidget* parent = nullptr);
    ~TFrmPlanUrlaub() override;

    // Opens the window modally and frees it when it closes.
    static void Execute(TData& data, TUserData& currentUser, QWidget* parent);

    // The buttons' actions.
    void PlanVacation();
    void TakeVacation();
    void RemoveVacation();
    void SetGroupEntitlement();
    // Reads the employee's account and vacation days of the shown year at once.
    void Refresh();

    TFrameMitarbeiter* picker() const { return m_picker; }
    TYearPlanner* planner() const { return m_planner; }
    QSpinBox* yearField() const { return m_year; }
    QTabWidget* pages() const { return m_pages; }
    QLineEdit* carriedOverField() const { return m_carriedOver; }
    QLineEdit* entitlementField() const { return m_entitlement; }
    TDateTimeField* expiryField() const { return m_expiry; }
    QLineEdit* restField() const { return m_rest; }
    QPushButton* planButton() const { return m_plan; }
    QPushButton* takeButton() const { return m_take; }
    QPushButton* removeButton() const { return m_remove; }
    QLineEdit* groupEntitlementField() const { return m_groupEntitlement; }
    TDateTimeField* groupExpiryField() const { return m_groupExpiry; }
    QComboBox* groupBox() const { return m_group; }
    QPushButton* groupButton() const { return m_groupSet; }
    const QTimer& refreshTimer() const { return m_refreshTimer; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The row shown on the first page and its values as shown, to see what was typed since.
    struct Loaded
    {
        int employeeId = 0;
        int year = 0;
        int UR_ID = 0;
        QString entitlementText;
        QDate expiry;
    };

    void createToolBar();
    QWidget* buildEmployeePage();
    QWidget* buildGroupPage();
    void employeeSelected();
    void yearChosen(int year);
    void showYear(int year);
    void clearAccount();
    // Colours the vacation days of the shown row.
    void showMarks();
    void mark(TUrlaubsart kind);
    // Stores what was typed into the entitlement or expiry of the shown row; true when there
    // was nothing to store or it was stored.
    bool saveEntitlementEdits();

    TData& m_data;
    TUserData& m_user;
    TUrlaubsverwaltung m_vacation;
    TFrameMitarbeiter* m_picker;
    TYearPlanner* m_planner;
    QSpinBox* m_year = nullptr;
    QTabWidget* m_pages = nullptr;
    QLineEdit* m_carriedOver = nullptr;
    QLineEdit* m_entitlement = nullptr;
    TDateTimeField* m_expiry = nullptr;
    QLineEdit* m_rest = nullptr;
    QPushButton* m_plan = nullptr;
    QPushButton* m_take = nullptr;
    QPushButton* m_remove = nullptr;
    QLineEdit* m_groupEntitlement = nullptr;
    TDateTimeField* m_groupExpiry = nullptr;
    QComboBox* m_group = nullptr;
    QPushButton* m_groupSet = nullptr;
    QTimer m_refreshTimer;
    Loaded m_loaded;
    int m_shownYear = 0;
    // Set while the window itself moves the picker or the year back.
    bool m_following = false;
    bool m_closed = false;
};
