#pragma once

#include "database/querymodel.h"
#include "database/tquery.h"
#include "engine/abrechenlauf.h"
#include "engine/ui/automatischgeschlossen.h"
#include "engine/zeitmodell.h"
#include "reports/engine/reportdata.h"
#include "widgets/baseform.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <functional>

class QAction;
class TDateTimeField;
class QLabel;
class QMenu;
class QScrollArea;
class QSplitter;
class QTabWidget;
class TCancelRequest;
class TData;
class TArbZgTab;
class TDayTimeline;
class TDlgFortschritsAnzeige;
class TQueryGrid;
class TUserData;

// The working screen "Prüfen und Abrechnen der Terminaleingaben": the employees with the
// period of their faulty bookings, the raw bookings of the selected employee with their
// status, adding, editing and deleting bookings, checking and evaluating one, several or
// all employees, and the results (components, calendar, yearly flexitime sums, a timeline of
// each day).
class TFrmZeitdatenPruefen : public TBaseForm
{
    Q_OBJECT
public:
    // Opens on the current month. The booking edit dialog is asked through `editBooking`
    // (empty: the dialog itself), so tests can stand in for it.
    TFrmZeitdatenPruefen(TData& data, const TUserData& user, QWidget* parent = nullptr);
    ~TFrmZeitdatenPruefen() override;

    // Shows the window modally; it is freed when it closes.
    static void Execute(TData& data, const TUserData& user, QWidget* parent);

    // The period; setting "von" to the first day of a month sets "bis" to its last day.
    void SetPeriod(const QDate& from, const QDate& to);
    QDate From() const;
    QDate To() const;

    // Reopens every list for the period and the selected employee.
    void Refresh();
    void CheckAll();
    void CheckSelection();
    void EvaluateAll();
    void EvaluateSelection();
    void AddBooking();
    void EditBooking();
    void DeleteBooking();
    void PrintCalendar();
    void DesignCalendar();
    // Selects every listed employee of a group (GRP_ID), keeping the current employee.
    void SelectGroup(int groupId);

    // The employee made current (by MA_ID); false when not listed.
    bool SelectEmployee(int employeeId);
    int CurrentEmployeeId() const;
    // MA_IDs of the selected employees in list order.
    QList<int> SelectedEmployeeIds() const;

    TQueryGrid* employeeGrid() const { return m_employeeGrid; }
    TQueryGrid* bookingGrid() const { return m_bookingGrid; }
    TQueryGrid* componentGrid() const { return m_componentGrid; }
    TQueryGrid* calendarGrid() const { return m_calendarGrid; }
    TQueryGrid* yearGrid() const { return m_yearGrid; }
    TDayTimeline* timeline() const { return m_timeline; }
    TArbZgTab* arbZgTab() const { return m_arbZg; }
    // The working-time law check of the selected employees over the period, in its tab.
    void CheckArbZg();
    // Makes an employee current and shows a day of theirs: its first booking selected in
    // the raw list and the day marked in the timeline, which is brought to the front.
    void ShowEmployeeDay(int employeeId, const QDate& date);
    QLabel* shownEmployeeLabel() const { return m_shownEmployee; }
    TDateTimeField* fromEdit() const { return m_from; }
    TDateTimeField* toEdit() const { return m_to; }
    QTabWidget* tabs() const { return m_tabs; }
    QMenu* groupMenu() const { return m_groupMenu; }
    QAction* action(const QString& name) const;
    // The progress dialog of the run under way; nullptr between runs.
    TDlgFortschritsAnzeige* runProgress() const { return m_progress; }
    // The calendar report's values for the current employee (as printed).
    reports::ReportData CalendarReportData();

    // Stands in for the booking edit dialog: (booking key, personnel number, edit, employee,
    // name) → whether a booking was stored.
    using EditBookingFunction = std::function<bool(int, const QString&, bool, int, const QString&)>;
    void setEditBookingFunction(EditBookingFunction edit) { m_editBooking = std::move(edit); }

protected:
    void readOwnSettings(TUserStore& store) override;
    void writeOwnSettings(TUserStore& store) override;

private:
    // The tabs of the results, in their order.
    enum Tab { kComponentTab = 0, kCalendarTab, kYearTab, kArbZgTab, kTimelineTab };

    QWidget* buildPeriod();
    QWidget* buildEmployeeList();
    QWidget* buildDetails();
    void createActions();
    void buildGroupMenu();
    void setUpGrids();

    void openEmployees();
    void openEmployeeDetails();
    void openBookings(int selectKey);
    void readAutoClosedDays();
    void openComponents();
    void openCalendar();
    void openYearSums();
    void openTimeline();
    void markTimelineDay(const QDate& date);
    void openShownTab();
    void showEmployeeName();
    void selectFirstFaultyBooking();
    void openForEmployee(TQuery& query, TQueryGrid* grid, const QVariantList& params);
    void closeDetails();
    void applyRights();
    void sortEmployees(int column);

    // Checks the bookings of the employees and tells, at the end, which days the automatic
    // go closed.
    void checkEmployees(const QList<int>& ids, const QString& cancelQuestion);
    // Runs work over employee ids with the progress dialog; an empty question means no
    // cancel button.
    void runOver(const QList<int>& ids, const QString& caption, const QString& cancelQuestion,
                 const std::function<void(int)>& work);
    void reopenAndReturnTo(int employeeId);
    QList<int> allEmployeeIds();
    void editBooking(bool edit);
    int currentBookingKey() const;

    TData& m_data;
    const TUserData& m_user;
    TZeitmodell m_model;
    TAbrechenlauf m_run;
    TZeitmodell m_timelineModel;
    TZeitscheibe m_preview;  // the current employee's bookings as a check sees them
    TAutomatischGeschlosseneTage m_autoClosed;  // the current employee's days closed by the automatic go
    EditBookingFunction m_editBooking;
    QList<int> m_allIds;
    QSet<int> m_freshTabs;  // result tabs read for the current employee and period
    bool m_allIdsRead = false;
    QString m_employeeOrder = QStringLiteral("MA_NR");
    bool m_running = false;

    TQuery m_employees, m_bookings, m_components, m_calendar, m_yearSums;
    TQueryModel m_employeeModel, m_bookingModel, m_componentModel, m_calendarModel, m_yearModel;
    TQueryGrid* m_employeeGrid = nullptr;
    TQueryGrid* m_bookingGrid = nullptr;
    TQueryGrid* m_componentGrid = nullptr;
    TQueryGrid* m_calendarGrid = nullptr;
    TQueryGrid* m_yearGrid = nullptr;
    TDayTimeline* m_timeline = nullptr;
    QScrollArea* m_timelineScroll = nullptr;
    TArbZgTab* m_arbZg = nullptr;
    QLabel* m_shownEmployee = nullptr;
    TDateTimeField* m_from = nullptr;
    TDateTimeField* m_to = nullptr;
    QSplitter* m_rawSplitter = nullptr;
    QTabWidget* m_tabs = nullptr;
    QMenu* m_groupMenu = nullptr;
    TDlgFortschritsAnzeige* m_progress = nullptr;
};
