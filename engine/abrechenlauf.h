#pragma once

#include "engine/abrechnung.h"
#include "engine/ergebnisschreiber.h"
#include "engine/feiertag.h"
#include "engine/minutenkarte.h"
#include "engine/zeitmodell.h"
#include "engine/zeitscheibe.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

class TData;
class TZeitmodell;

// The evaluation of one employee's period: shift by shift into the minute map, from there
// into day records (written to the employee calendar) and booking components. Call
// PrepareRun, EvaluateRun and WriteCalendar in this order; the object then serves the next
// employee.
//
// The shifts of the day before and after the period are evaluated too, so that a shift over
// midnight at either end counts whole; only the period's own days and components are
// written. An employee's results are written in one transaction: all or nothing.
class TAbrechenlauf
{
public:
    TAbrechenlauf(TData& data, TZeitmodell& model);

    void PrepareRun(int employeeId, const QDate& first, const QDate& last);
    void EvaluateRun();
    // Replaces the period's components, calendar days and monthly sums (and, when given, the
    // last-evaluation texts of the employee) in one transaction and commits. False, with
    // everything as before and WriteError() saying why, when a statement failed.
    bool WriteCalendar(const TLetzteAbrechnung* lastResult = nullptr);
    const QString& WriteError() const { return m_writer.Error(); }
    // The sum of the actual minutes of the days as "h:mm".
    QString ActualTotalText() const;
    bool BookingErrors() const { return m_bookingErrors; }
    // Evaluates one employee (0: every employee) over first..last and commits each
    // employee's results together. True when at least one was run and none had booking
    // errors, was missing or failed in the database, and every year had its holidays (a
    // year without them is generated first when the holiday window stored a state). Every failure and every problem of a
    // time model is reported (messages) with the employee's name; the batch goes on with
    // the next employee.
    bool RunBatch(int employeeId, const QDate& first, const QDate& last);
    // Whether the last RunBatch met a database error (not just faulty bookings).
    bool DatabaseFailed() const { return m_databaseFailed; }
    // The day up to which days owe their target; later days carry no flexitime deficit.
    // The current date unless a caller fixes another day (an invalid date: the current date).
    void SetToday(const QDate& today) { m_fixedToday = today; }
    // What the time model loaded for the last PrepareRun leaves undone (see TZeitmodell).
    QStringList ModelProblems() const;

    // The record of a date, created when the period has none.
    TAbrechnung& DayRecord(const QDate& date);
    const std::vector<TAbrechnung>& Days() const { return m_days; }

    // The steps of a run.
    bool CollectShift();
    void EvaluateShift();
    void WriteComponents();
    void Balance();
    // The components of the shift in the map.
    std::vector<TKomponente> Components() const;
    // The components of the period, collected by EvaluateRun.
    const std::vector<TKomponente>& PeriodComponents() const { return m_components; }

    // Evaluates the loaded bookings again without touching the database: the engine alone.
    // Returns the number of shifts.
    int EvaluateInMemory();

    TZeitscheibe& Bookings() { return m_bookings; }
    TFeiertag& Holidays() { return m_holidays; }
    const TMinutenKarte& Map() const { return m_map; }

private:
    struct EmployeeDefaults { bool hasWageType = false; int wageType = 0; QString costCentre, costUnit; };
    struct ShiftState;

    void readEmployeeDefaults();
    void readAbsences();
    void resetDays();
    int evaluateShifts(bool collect);
    void collectComponents();
    void assignDayRules();
    // The rules a day is balanced with: those of its first shift, else of its weekday.
    const TModellRegeln& rulesFor(const QDate& date);
    bool inPeriod(const QDate& date) const { return date >= m_first && date <= m_last; }
    QString employeeName(int employeeId);
    void reportOrphanBookings(const QDate& first, const QDate& last, bool& failure);
    void applyDefaultWageType(ShiftState& s) const;
    void markPresent(const ShiftState& s, TimeMs until);
    void ApplyShiftWindow();
    void SplitIntoDays();
    void DeductFlatBreak();
    void ShowFlatBreak(const QDate& date, int minutes);
    void balanceDay(TAbrechnung& day, bool overtimeApproved);

    TData& m_data;
    TZeitmodell& m_model;
    TZeitscheibe m_bookings;
    TFeiertag m_holidays;
    int m_employee = 0;
    QDate m_first;
    QDate m_last;
    QDate m_fixedToday;
    QDate m_today;
    std::vector<TAbrechnung> m_days;
    std::map<QDate, TModellRegeln> m_dayRules;
    std::vector<const TZeitscheibeDat*> m_shift;
    size_t m_position = 0;
    TimeMs m_firstBegin = 0;
    TimeMs m_lastGo = 0;
    TimeMs m_shiftBase = 0;
    bool m_bookingErrors = false;
    bool m_databaseFailed = false;
    std::vector<TKomponente> m_components;
    TErgebnisSchreiber m_writer;
    EmployeeDefaults m_defaults;
    TMinutenKarte m_map;
};

// Evaluates one employee for a period as the checking and evaluation windows do: clears the
// employee's error marker, runs PrepareRun, EvaluateRun and WriteCalendar with the actual
// total ("h:mm") for MA_LASTRE and the period ("dd.mm.yyyy - dd.mm.yyyy") for MA_LASTREDAT,
// and leaves the shared transaction started. Returns false when the results could not be
// written (run.WriteError() says why; the employee's results are as before).
bool EvaluateEmployee(TData& data, TAbrechenlauf& run, int employeeId, const QDate& first, const QDate& last);
