// The evaluation of every employee over one month, on generated demo data:
//  (a)   end to end through the engine and the embedded database, as the batch runs it;
//  (b)   the floor: the same calendar updates and component inserts as plain prepared
//        statements, without the engine, the calendar triggers recomputing the monthly
//        sums after every updated day;
//  (raw) the raw floor: the same writes with the triggers' recomputation switched off and
//        no recomputation of the sums at all, one transaction per employee;
//  (c)   the engine alone in memory (the bookings loaded once), in shifts per second.
// Then a new calendar year (2030) for every employee through TData::CreateYearCalendar,
// against the same rows inserted raw into another year (2031).
// Prints the medians, (a)/(b), (a)/(raw) and year/(raw) as ratios and (c) as a rate.
//
//   bench_evaluation [employees] [rounds] [all|evaluation|year]   (defaults 200, 3, all)
//
// The figures for 200 employees: bench_evaluation 200 3; for 1,000 employees:
// bench_evaluation 1000 1. "evaluation" or "year" as the third argument measures that
// part alone, e.g. bench_evaluation 1000 1 year for the year calendars of 1,000 employees.

#include "bench/demobench.h"
#include "database/dberror.h"
#include "database/messages.h"
#include "engine/zeitscheibe.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <vector>

namespace {

const QDate kFirst(2026, 3, 1);
const QDate kLast(2026, 3, 31);

// Two years the demo data does not have, of 365 days each. The data module's year comes
// first and lies before the raw one: the monthly sums it recomputes carry the balance
// through every later month with calendar rows, which the raw year must not lengthen.
constexpr int kModuleYear = 2030;
constexpr int kRawYear = 2031;
constexpr int kDaysPerYear = 365;

using bench::employeeIds;
using bench::median;
using bench::seconds;

double runEngine(TData& data, TZeitmodell& model, const QList<int>& ids)
{
    return bench::evaluateEndToEnd(data, model, ids, kFirst, kLast);
}

// The bookings check alone (loading, completing, flagging), for every employee.
double runBookingsCheck(TData& data, TZeitmodell& model, const QList<int>& ids)
{
    QElapsedTimer timer;
    timer.start();
    TZeitscheibe slice(data, model);
    for (int id : ids)
        slice.LoadBookings(id, kFirst, kLast);
    data.CommitWork(false);
    return seconds(timer);
}

using bench::MonthlySums;
using bench::Written;

Written readWritten(TData& data)
{
    return bench::readWritten(data, kFirst, kLast);
}

double runFloor(TData& data, const QList<int>& ids, const Written& w, MonthlySums sums)
{
    return bench::runFloor(data, ids, w, kFirst, kLast, sums);
}

// The engine alone: bookings loaded once per employee, then evaluated again and again.
double shiftsPerSecond(TData& data, TZeitmodell& model, const QList<int>& ids)
{
    const QList<int> sample = ids.mid(0, std::min<qsizetype>(ids.size(), 20));
    std::vector<std::unique_ptr<TAbrechenlauf>> runs;
    for (int id : sample) {
        runs.push_back(std::make_unique<TAbrechenlauf>(data, model));
        runs.back()->PrepareRun(id, kFirst, kLast);
    }
    data.CommitWork(false);
    long long shifts = 0;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 2000)
        for (auto& run : runs)
            shifts += run->EvaluateInMemory();
    return static_cast<double>(shifts) / seconds(timer);
}

// (a), (b), (raw) and (c) with their rounds and figures.
void measureEvaluation(TData& data, TZeitmodell& model, const QList<int>& ids, int rounds, QTextStream& out)
{
    runEngine(data, model, ids);  // creates the calendar years once
    const Written written = readWritten(data);
    std::vector<double> engine, floor, raw;
    for (int i = 0; i < rounds; ++i) {
        model.ResetModel();
        engine.push_back(runEngine(data, model, ids));
        floor.push_back(runFloor(data, ids, written, MonthlySums::ByTriggers));
        raw.push_back(runFloor(data, ids, written, MonthlySums::Skipped));
        out << "round " << i + 1 << ": engine " << engine.back() << " s, floor " << floor.back() << " s\n";
        out << "round " << i + 1 << ": raw floor " << raw.back() << " s\n";
        out.flush();
    }
    const double check = runBookingsCheck(data, model, ids);
    const double rate = shiftsPerSecond(data, model, ids);
    out << "components per month: " << written.components.size() << ", calendar days: " << written.calendar.size() << "\n";
    out << "(a) end to end: median " << median(engine) << " s\n";
    out << "(b) floor:      median " << median(floor) << " s\n";
    out << "(a)/(b) = " << median(engine) / median(floor) << "\n";
    out << "(raw) floor:    median " << median(raw) << " s\n";
    out << "(a)/(raw) = " << median(engine) / median(raw) << "\n";
    out << "of (a), the bookings check alone: " << check << " s\n";
    out << "(c) engine alone: " << static_cast<long long>(rate) << " shifts per second\n";
    out.flush();
}

// One new calendar year for every employee through the data module.
double createYearCalendars(TData& data, const QList<int>& ids, int year)
{
    QElapsedTimer timer;
    timer.start();
    for (int id : ids)
        data.CreateYearCalendar(id, year);
    return seconds(timer);
}

// The same rows as plain prepared inserts, one transaction per employee, no monthly sums.
double insertYearCalendarsRaw(TData& data, const QList<int>& ids, int year)
{
    QElapsedTimer timer;
    timer.start();
    db::FbTransaction& tr = data.TrDef;
    tr.ensureStarted();
    db::FbStatement skip(tr), insert(tr);
    insert.prepare(QStringLiteral(
        "INSERT INTO MIKAL (MIKAL_DATE, MIKAL_MONAT, MIKAL_JAHR, MIKAL_STATUS, MIKAL_MAID) VALUES (?, ?, ?, 0, ?)"));
    for (int id : ids) {
        tr.ensureStarted();
        bench::skipMonthlySums(skip);
        for (QDate day(year, 1, 1); day.year() == year; day = day.addDays(1)) {
            insert.bindAll({day, day.month(), year, id});
            insert.execute();
        }
        tr.commit();
    }
    return seconds(timer);
}

qint64 calendarRowsOfYear(TData& data, int year)
{
    data.TrDef.ensureStarted();
    const qint64 rows = db::selectValue(data.TrDef, QStringLiteral("SELECT COUNT(*) FROM MIKAL WHERE MIKAL_JAHR = ?"), {year})
                            .toLongLong();
    data.TrDef.commit();
    return rows;
}

// Deletes the calendar rows and monthly sums of the years and reads both tables through
// once, so that the next round does not collect the deleted rows on its way.
void removeYears(TData& data, int firstYear, int lastYear)
{
    db::FbTransaction& tr = data.TrDef;
    tr.ensureStarted();
    db::execSql(tr, QStringLiteral("DELETE FROM TW_MONATSSUMME WHERE JAHR BETWEEN ? AND ?"), {firstYear, lastYear});
    db::execSql(tr, QStringLiteral("DELETE FROM MIKAL WHERE MIKAL_JAHR BETWEEN ? AND ?"), {firstYear, lastYear});
    tr.commit();
    tr.ensureStarted();
    db::selectValue(tr, QStringLiteral("SELECT COUNT(*) FROM TW_MONATSSUMME"));
    db::selectValue(tr, QStringLiteral("SELECT COUNT(*) FROM MIKAL"));
    tr.commit();
}

// The year calendars with their rounds and figures; false when a year came out incomplete.
bool measureYearCalendars(TData& data, const QList<int>& ids, int rounds, QTextStream& out)
{
    const qint64 expected = static_cast<qint64>(ids.size()) * kDaysPerYear;
    std::vector<double> module, raw;
    for (int i = 0; i < rounds; ++i) {
        module.push_back(createYearCalendars(data, ids, kModuleYear));
        raw.push_back(insertYearCalendarsRaw(data, ids, kRawYear));
        out << "year round " << i + 1 << ": CreateYearCalendar " << module.back() << " s, raw " << raw.back() << " s\n";
        out.flush();
        const qint64 moduleRows = calendarRowsOfYear(data, kModuleYear);
        const qint64 rawRows = calendarRowsOfYear(data, kRawYear);
        if (moduleRows != expected || rawRows != expected) {
            out << "calendar rows: " << moduleRows << " in " << kModuleYear << " and " << rawRows << " in " << kRawYear
                << ", expected " << expected << " each\n";
            return false;
        }
        removeYears(data, kModuleYear, kRawYear);
    }
    out << "year calendars: " << ids.size() << " employees x " << kDaysPerYear << " days\n";
    out << "year (CreateYearCalendar): median " << median(module) << " s\n";
    out << "(raw) inserts:             median " << median(raw) << " s\n";
    out << "year/(raw) = " << median(module) / median(raw) << "\n";
    out.flush();
    return true;
}

enum class Parts { All, Evaluation, Year, Unknown };

Parts partsArgument(int argc, char* argv[])
{
    if (argc <= 3)
        return Parts::All;
    const QString part = QString::fromLocal8Bit(argv[3]);
    if (part == QLatin1String("all"))
        return Parts::All;
    if (part == QLatin1String("evaluation"))
        return Parts::Evaluation;
    if (part == QLatin1String("year"))
        return Parts::Year;
    return Parts::Unknown;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int employees = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 200;
    const int rounds = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 3;
    const Parts parts = partsArgument(argc, argv);
    QTextStream out(stdout);
    if (parts == Parts::Unknown) {
        out << "usage: bench_evaluation [employees] [rounds] [all|evaluation|year]\n";
        return 2;
    }
    QTemporaryDir home;
    TData data(home.path());
    if (!data.DataModuleCreate())
        return 1;
    if (!bench::generateDemo(data, employees, kFirst, out))
        return 1;

    ScriptedMessages quiet;  // the implausible days and missing holidays are no news here
    TZeitmodell model(data.Sql);
    const QList<int> ids = employeeIds(data);
    try {
        if (parts != Parts::Year)
            measureEvaluation(data, model, ids, rounds, out);
        if (parts != Parts::Evaluation && !measureYearCalendars(data, ids, rounds, out))
            return 1;
    } catch (const db::DbError& e) {
        out << "database error: " << e.message() << "\n" << e.statement() << "\n";
        return 1;
    }
    return 0;
}
