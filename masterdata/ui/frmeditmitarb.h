#pragma once

#include "masterdata/mitarbeiterdaten.h"
#include "widgets/baseform.h"

class QAction;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;
class TData;
class TEditableGrid;
class TMitarbeiterFelder;
class TNumberEdit;

// The employee window: the general fields above four pages ("persönliche Daten",
// "Einstellungen", "Adresse", "Ausweise & Terminals"), a tool bar with delete, save, discard
// and close, and a navigator through the employees of the main list. Addresses and badges
// are edited in place in their grids; the employee row and the vacation entitlement in the
// fields. Nothing typed is lost without the clerk's answer: moving to another employee and
// closing ask whether to save pending edits.
class TFrmEditMitarb : public TBaseForm
{
    Q_OBJECT
public:
    explicit TFrmEditMitarb(TData& data, QWidget* parent = nullptr);
    ~TFrmEditMitarb() override;

    // The employees the navigator walks through (MA_IDs in the order of the main list).
    void setNavigation(const QList<int>& employeeIds);
    // Whether the clerk may delete employees (the tool bar's delete).
    void setMayDelete(bool mayDelete);

    // Reads the employee's record into the window. False when it cannot be read.
    bool LoadEmployee(int employeeId);
    int employeeId() const { return m_record.employeeId(); }
    // True after the employee was deleted from the window.
    bool deleted() const { return m_deleted; }

    // Creates the window for the employee, shows it modally and frees it. Returns the MA_ID
    // the window showed last, so that the main list can stand on it; *deleted tells whether
    // that employee was deleted from the window.
    static int EditEmployee(TData& data, int employeeId, const QList<int>& navigation, bool mayDelete,
                            QWidget* parent = nullptr, bool* deleted = nullptr);

    // The tool bar's actions, as the buttons run them.
    bool Save();
    void Discard();
    void DeleteEmployee();
    void SetLeft();
    // Moves to the first (-2), previous (-1), next (1) or last (2) employee of the navigation.
    void Navigate(int step);
    void AddAddress();
    void AddBadge();

    TMitarbeiterDaten& record() { return m_record; }
    QAction* action(const QString& name) const;
    // The field of an employee column ("MA_NAME"), of the vacation days ("URLB_ANZTAGE").
    QWidget* field(const QString& column) const;
    QTabWidget* pages() const { return m_pages; }
    TEditableGrid* addressGrid() const { return m_addressGrid; }
    TEditableGrid* badgeGrid() const { return m_badgeGrid; }
    QTableView* vacationGrid() const { return m_vacationGrid; }

signals:
    // The window closed, standing on this employee (who may have been deleted: deleted()).
    void closedOn(int employeeId);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createToolBar();
    QWidget* buildSettingsPage();
    QWidget* buildAddressPage();
    QWidget* buildBadgePage();
    QAction* addTool(const QString& name, const QString& text, int icon);

    void showRecord();
    void showVacationRow();
    void updateCaption();
    void updateNavigator();
    void focusField(TMitarbeiterDaten::Field field);
    bool hasPendingEdits() const;
    // Takes what is typed but not yet handed to the record: a focused date field, an open
    // cell editor. False when that text is refused.
    bool takeTypedValues();
    // The typed vacation days are a number in their range; otherwise the clerk is told.
    bool vacationDaysTaken();
    // Saves or drops pending edits after asking; false when the clerk keeps them pending.
    bool settlePendingEdits();
    void dropPendingEdits();

    TData& m_data;
    TMitarbeiterDaten m_record;
    TMitarbeiterFelder* m_fields;
    QList<int> m_navigation;
    bool m_deleted = false;
    bool m_closing = false;
    QTabWidget* m_pages = nullptr;
    TEditableGrid* m_addressGrid = nullptr;
    TEditableGrid* m_badgeGrid = nullptr;
    QTableView* m_vacationGrid = nullptr;
    TNumberEdit* m_vacationDays = nullptr;
};
