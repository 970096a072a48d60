#pragma once

#include "database/querymodel.h"
#include "database/tquery.h"

#include <QFrame>

class QComboBox;
class QLineEdit;
class TData;
class TQueryGrid;

// The employee picker of the absence, vacation, overtime, transfer and list windows: the
// active employees in a read-only grid, ordered by a column title (a second click reverses),
// narrowed by the start of the surname and by a tariff, group and cost centre. The frame
// reports every move of the current row with the employee's MA_ID.
//
// Every filter value reaches the statement as a parameter. The name filter compares the
// start of the surname with the database's upper case of both sides, so "müller" finds
// "Müller" and "o'b" finds "O'Brien".
class TFrameMitarbeiter : public QFrame
{
    Q_OBJECT
public:
    // Sort orders; 0 counts as the personnel number, as 1 does.
    enum Order { ByNumber = 1, ByName, ByFirstName, ByBirthDate, ByEntryDate, ByTariff, ByGroup, ByCostCentre };

    explicit TFrameMitarbeiter(TData& data, QWidget* parent = nullptr);

    // Fills the tariff, group and cost centre lists from data.Lookups (each with an empty
    // first entry) and opens the list on its first row.
    void Init();
    // Clears the three lists' selection and the name field and opens the list again.
    void ResetFilter();
    // Closes the list; OpenList opens it again on the employee that was current.
    void CloseList();
    void OpenList();
    bool listOpen() const { return m_query.Active(); }

    // MA_ID of the current row; 0 when the list is empty or closed.
    int CurrentMaId() const { return m_currentMaId; }
    // Makes the employee's row current; false when he is not listed.
    bool SelectEmployee(int employeeId);
    // "MA_NAME, MA_VNAME" of the current row; empty when there is none.
    QString CurrentEmployeeName() const;
    // The caption of the current order ("Personalnr.", "Mitarbeiter Name", ...).
    QString OrderText() const;
    // The filters in force as text: "Namensfilter : \"MÜ\" , Gruppe : \"Lager\"".
    QString FilterText() const;
    // The day target in hours (WMOD_TGSOLL) of the current employee's week model valid on
    // `date`; 0 when none is valid or no employee is current.
    double DayTargetHours(const QDate& date);

    int order() const { return m_order; }
    bool descending() const { return m_descending; }
    // Orders the list and opens it again on the same employee.
    void SetOrder(int order, bool descending);

    QLineEdit* nameField() const { return m_name; }
    TQueryGrid* grid() const { return m_grid; }
    const TQueryModel& model() const { return m_model; }
    // The hidden lists; host windows may take their entries.
    QComboBox* tariffList() const { return m_tariffs; }
    QComboBox* groupList() const { return m_groups; }
    QComboBox* costCentreList() const { return m_costCentres; }

signals:
    // The current row moved to another employee (0: the list became empty).
    void EmployeeSelected(int employeeId);

private:
    void buildStatement(QVariantList& params);
    void reopen(int keepEmployee);
    void followCurrentRow();
    void headerClicked(int column);
    void showContextMenu(const QPoint& position);

    TData& m_data;
    TQuery m_query;
    TQueryModel m_model;
    QLineEdit* m_name;
    TQueryGrid* m_grid;
    QComboBox* m_tariffs;
    QComboBox* m_groups;
    QComboBox* m_costCentres;
    int m_order = ByNumber;
    bool m_descending = false;
    int m_currentMaId = 0;
    bool m_reopening = false;
};
