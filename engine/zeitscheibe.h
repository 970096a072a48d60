#pragma once

#include "database/timevalue.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <vector>

class TData;
class TZeitmodell;

// One booking in memory. Bookings added by the completion steps have id 0.
struct TZeitscheibeDat
{
    int id = 0;
    int kind = 0;          // ZS_ART
    int status = 0;        // ZS_STAT
    QString order;         // ZS_AUFTRAG
    QString costCentre;    // ZS_KST
    QString costUnit;      // ZS_KTR
    int wageType = 0;      // ZS_LAID, 0 for NULL
    TimeMs booked = 0;     // ZS_BUTIME
    TimeMs effective = 0;  // the booked time, rounded where the model says so
    bool automaticGo = false;  // the go the model's automatic go added to an open shift
};

// A shift that only the model's automatic go closed: the day of its first begin and the
// moment of the go.
struct TAutomatischGeschlossen
{
    QDate day;
    TimeMs go = 0;
};

using TZeitscheibeList = std::vector<TZeitscheibeDat>;

// The bookings of one employee and period, completed (shifts over midnight, automatic go,
// automatic breaks, duplicates), checked for a plausible sequence and rounded. Only the
// status codes of faulty bookings and the employee's error marker are written back.
//
// The working list holds the bookings of the period and of one day on each side of it, so
// that a shift over midnight at either end is seen whole, from its come to its go: a day
// then comes out the same whether it is evaluated alone, as part of a week or of a month.
// Only bookings of the period itself are flagged and counted as errors.
class TZeitscheibe
{
public:
    TZeitscheibe(TData& data, TZeitmodell& model);

    // Loads, completes, checks and rounds. True when the period has bookings and none
    // of its bookings got a status code.
    bool LoadBookings(int employeeId, const QDate& first, const QDate& last);
    // The same completion and check in memory only: no status code, error marker or
    // calendar year is written. For views that show what a check would find.
    bool ReadBookings(int employeeId, const QDate& first, const QDate& last);
    // The shifts of the period, as loaded, that the automatic go closed, in time order.
    QList<TAutomatischGeschlossen> AutomaticallyClosed() const;
    // True when an overtime approval of the loaded employee covers the date.
    bool IsOvertimeApproved(const QDate& date);
    // The loaded employee's approved overtime periods (begin, end), read in one go for
    // callers that ask about many days.
    QList<QPair<QDate, QDate>> OvertimeApprovals();

    int EmployeeId() const { return m_employee; }
    const QString& ModelName() const { return m_modelName; }
    int ErrorCount() const { return m_errors; }
    const TZeitscheibeList& PreviousDay() const { return m_previous; }
    // The working list: the bookings of the period and of the days before and after it.
    const TZeitscheibeList& Bookings() const { return m_period; }
    // Whether a booking's booked time lies within the period.
    bool InPeriod(const TZeitscheibeDat& booking) const;
    const TZeitscheibeList& NextDay() const { return m_next; }

    // The steps of LoadBookings, in the order it runs them.
    void ContinueFromPreviousDay();
    void InsertAutomaticGo();
    void ContinueIntoNextDay();
    void MergeBreakIntoGo();
    void ConvertAutomaticBreaks();
    void RemoveDuplicates();
    void CheckSequence();
    void RoundComeAndGo();
    void RoundBreaks();
    // Sets a booking's status, writes it and the employee's error marker.
    void FlagBooking(TZeitscheibeDat& booking, int code);

private:
    bool load(int employeeId, const QDate& first, const QDate& last);
    void resetFindings();
    void readBookings();
    void selectRulesOfLastBegin();

    TData& m_data;
    TZeitmodell& m_model;
    int m_employee = 0;
    QString m_modelName;
    QDate m_first;
    QDate m_last;
    QDate m_windowFirst;   // the day before the period
    QDate m_windowLast;    // the day after it
    int m_errors = 0;
    bool m_writes = true;  // whether the check writes its findings
    TZeitscheibeList m_previous;
    TZeitscheibeList m_period;
    TZeitscheibeList m_next;
};

// Rounding helpers, shared with the evaluation: whether t lies in the window from..to
// (times of day; a window over midnight judged from t's own day), and t rounded to
// `step` minutes (halves to even; seconds dropped).
bool InTimeWindow(TimeMs t, TimeMs from, TimeMs to);
TimeMs RoundToMinutes(TimeMs t, int step);
