#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QtGlobal>

class TData;

// A deterministic set of demo data: time models, holidays, master tables, employees with
// badges and one month of bookings. The same options always give the same rows.

// The first day of today's month.
inline QDate FirstOfCurrentMonth()
{
    const QDate today = QDate::currentDate();
    return QDate(today.year(), today.month(), 1);
}

// What to generate.
struct DemoOptions
{
    quint32 seed = 1;                  // drives every random choice
    int employees = 20;                // number of employees, personnel numbers from 1001
    QDate month = FirstOfCurrentMonth();  // any day of the month
    int state = 12;                    // federal state of the holidays (index of FederalStateNames), 12 = Sachsen
    double implausibleShare = 0.02;    // share of the working days booked implausibly
};

// The implausible sequences the generator books on purpose.
enum class DemoIssueKind {
    MissingGo,             // the day has no "geht"
    DoubleCome,            // a second "kommt" a few minutes after the first
    BreakEndWithoutStart,  // an "Aus Pause" without "In Pause"
};

// One working day booked implausibly.
struct DemoIssue
{
    int employeeId = 0;
    QDate date;
    DemoIssueKind kind = DemoIssueKind::MissingGo;
};

// What was generated.
struct DemoSummary
{
    bool ok = false;                   // false after a database error (reported, rolled back)
    int employees = 0;
    int shiftEmployees = 0;            // of them with the model "Schicht"
    int bookings = 0;
    int implausible = 0;               // implausible working days, the size of issues
    int firstEmployeeId = 0;           // MA_ID of personnel number 1001
    int workingDays = 0;               // Monday to Friday of the month without active holidays
    QDate first, last;                 // the month
    QList<DemoIssue> issues;
};

// The names of the two week models.
inline constexpr char16_t kDemoModelNormal[] = u"Normal";
inline constexpr char16_t kDemoModelShift[] = u"Schicht";
// Personnel number of the first employee.
inline constexpr int kDemoFirstPersonnelNumber = 1001;
// The invented firm whose name the printouts show when no name was set before.
inline constexpr char16_t kDemoFirmName[] = u"Feinwerk Lindenau GmbH";

// Fills a database that holds no employees yet: week models "Normal" and "Schicht", the
// holiday years of options.state (the month's year, and the next one for a December),
// wage types, cost centres, groups, tariffs, the employees with one badge each and their
// bookings of the month, one transaction per employee; the firm's name kDemoFirmName when
// the installation has none yet (a name already set stays). Database errors are reported
// through messages() and end the generation with ok false.
DemoSummary GenerateDemoData(TData& data, const DemoOptions& options);
