#pragma once

#include "engine/abrechnung.h"
#include "engine/feiertag.h"
#include "engine/minutenkarte.h"
#include "engine/zeitscheibe.h"

#include <QDate>
#include <QString>
#include <vector>

class TData;
class TZeitmodell;

// One stretch of the minute map that becomes a booking component: equal presence and break
// flags, wage type and texts, never across midnight.
struct TKomponente
{
    QDate date;
    TimeMs begin = 0;
    TimeMs end = 0;
    int minutes = 0;
    int wageType = 0;
    QString order, costCentre, costUnit;
    int status = 1;   // 1 work, 2 break
};

// The evaluation of one employee's period: shift by shift into the minute map, from there
// into day records (written to the employee calendar) and booking components. Call
// PrepareRun, EvaluateRun and WriteCalendar in this order; the object then serves the next
// employee.
class TAbrechenlauf
{
public:
    TAbrechenlauf(TData& data, TZeitmodell& model);

    void PrepareRun(int employeeId, const QDate& first, const QDate& last);
    void EvaluateRun();
    void WriteCalendar();
    // The sum of the actual minutes of the days as "h:mm".
    QString ActualTotalText() const;
    bool BookingErrors() const { return m_bookingErrors; }
    // Evaluates one employee (0: every employee) over first..last and commits each
    // employee's results together. True when at least one was run and none had booking
    // errors or was missing.
    bool RunBatch(int employeeId, const QDate& first, const QDate& last);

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
    void resetDays();
    void evaluateShifts(bool write);
    void applyDefaultWageType(ShiftState& s) const;
    void markPresent(const ShiftState& s, TimeMs until);
    void ApplyShiftWindow();
    void SplitIntoDays();
    void DeductFlatBreak();
    void balanceDay(TAbrechnung& day, bool overtimeApproved);

    TData& m_data;
    TZeitmodell& m_model;
    TZeitscheibe m_bookings;
    TFeiertag m_holidays;
    int m_employee = 0;
    QDate m_first;
    QDate m_last;
    std::vector<TAbrechnung> m_days;
    std::vector<const TZeitscheibeDat*> m_shift;
    size_t m_position = 0;
    TimeMs m_firstBegin = 0;
    TimeMs m_lastGo = 0;
    TimeMs m_shiftBase = 0;
    bool m_bookingErrors = false;
    EmployeeDefaults m_defaults;
    TMinutenKarte m_map;
};

// Evaluates one employee for a period as the checking and evaluation windows do: clears the
// employee's error marker and last result, runs PrepareRun, EvaluateRun and WriteCalendar,
// writes the actual total ("h:mm") to MA_LASTRE and the period ("dd.mm.yyyy - dd.mm.yyyy")
// to MA_LASTREDAT, and commits with restart.
void EvaluateEmployee(TData& data, TAbrechenlauf& run, int employeeId, const QDate& first, const QDate& last);
