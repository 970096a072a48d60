// The evaluation of every employee over one month, on generated demo data:
//  (a) end to end through the engine and the embedded database, as the batch runs it;
//  (b) the floor: the same calendar updates and component inserts as plain prepared
//      statements, without the engine;
//  (c) the engine alone in memory (the bookings loaded once), in shifts per second.
// Prints the medians, (a)/(b) as a ratio and (c) as a rate.
//
//   bench_evaluation [employees] [rounds]      (defaults 200 and 3)

#include "bench/demobench.h"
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

// What the engine wrote, read back so the floor writes exactly the same.
struct Written
{
    QList<QVariantList> calendar;    // per employee-day: the updated values, then date and employee
    QList<QVariantList> components;  // per component: the inserted values
};

Written readWritten(TData& data)
{
    Written w;
    data.TrDef.ensureStarted();
    w.calendar = db::selectRows(data.TrDef, QStringLiteral(
        "SELECT MIKAL_IST, MIKAL_SOLL, MIKAL_PSDAUER, MIKAL_SA, MIKAL_SO, MIKAL_FEIERTG, MIKAL_NACHT, MIKAL_GLEIT, "
        "MIKAL_UEBERST, MIKAL_BEG, MIKAL_END, MIKAL_WMODID, MIKAL_DATE, MIKAL_MAID FROM MIKAL "
        "WHERE MIKAL_DATE BETWEEN ? AND ? ORDER BY MIKAL_MAID, MIKAL_DATE"), {kFirst, kLast});
    w.components = db::selectRows(data.TrDef, QStringLiteral(
        "SELECT MAID, DATUM, BEGIN_ZEIT, ENDE_ZEIT, ZEIT, LAID, AUFTRAG, KST, KTR, STATUS FROM ZBKOMP "
        "WHERE DATUM BETWEEN ? AND ? ORDER BY MAID, BEGIN_ZEIT"), {kFirst, kLast});
    data.TrDef.commit();
    return w;
}

double runFloor(TData& data, const QList<int>& ids, const Written& w)
{
    QElapsedTimer timer;
    timer.start();
    db::FbTransaction& tr = data.TrDef;
    tr.ensureStarted();
    db::FbStatement remove(tr), update(tr), insert(tr);
    remove.prepare(QStringLiteral("DELETE FROM ZBKOMP WHERE MAID = ? AND DATUM >= ? AND DATUM <= ?"));
    update.prepare(QStringLiteral("UPDATE MIKAL SET MIKAL_IST = ?, MIKAL_SOLL = ?, MIKAL_PSDAUER = ?, MIKAL_SA = ?, "
                                  "MIKAL_SO = ?, MIKAL_FEIERTG = ?, MIKAL_NACHT = ?, MIKAL_GLEIT = ?, MIKAL_UEBERST = ?, "
                                  "MIKAL_BEG = ?, MIKAL_END = ?, MIKAL_WMODID = ? WHERE MIKAL_DATE = ? AND MIKAL_MAID = ?"));
    insert.prepare(QStringLiteral("INSERT INTO ZBKOMP (ID, MAID, DATUM, BEGIN_ZEIT, ENDE_ZEIT, ZEIT, LAID, AUFTRAG, KST, KTR, "
                                  "STATUS) VALUES (GEN_ID(GEN_AUTOLINK, 1), ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    qsizetype day = 0, component = 0;
    for (int id : ids) {
        tr.ensureStarted();
        remove.bindAll({id, kFirst, kLast});
        remove.execute();
        for (; day < w.calendar.size() && w.calendar[day][13].toInt() == id; ++day) {
            update.bindAll(w.calendar[day]);
            update.execute();
        }
        for (; component < w.components.size() && w.components[component][0].toInt() == id; ++component) {
            insert.bindAll(w.components[component]);
            insert.execute();
        }
        tr.commit();
    }
    return seconds(timer);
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

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int employees = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 200;
    const int rounds = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 3;
    QTemporaryDir home;
    TData data(home.path());
    if (!data.DataModuleCreate())
        return 1;
    QTextStream out(stdout);
    if (!bench::generateDemo(data, employees, kFirst, out))
        return 1;

    ScriptedMessages quiet;  // the implausible days and missing holidays are no news here
    TZeitmodell model(data.Sql);
    const QList<int> ids = employeeIds(data);
    runEngine(data, model, ids);  // creates the calendar years once
    const Written written = readWritten(data);
    std::vector<double> engine, floor;
    for (int i = 0; i < rounds; ++i) {
        model.ResetModel();
        engine.push_back(runEngine(data, model, ids));
        floor.push_back(runFloor(data, ids, written));
        out << "round " << i + 1 << ": engine " << engine.back() << " s, floor " << floor.back() << " s\n";
        out.flush();
    }
    const double check = runBookingsCheck(data, model, ids);
    const double rate = shiftsPerSecond(data, model, ids);
    out << "components per month: " << written.components.size() << ", calendar days: " << written.calendar.size() << "\n";
    out << "(a) end to end: median " << median(engine) << " s\n";
    out << "(b) floor:      median " << median(floor) << " s\n";
    out << "(a)/(b) = " << median(engine) / median(floor) << "\n";
    out << "of (a), the bookings check alone: " << check << " s\n";
    out << "(c) engine alone: " << static_cast<long long>(rate) << " shifts per second\n";
    return 0;
}
