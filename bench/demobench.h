#pragma once

// The pieces the benchmarks on generated demo data share: the demo database, the timing
// helpers and the end-to-end evaluation of every employee as the batch runs it.

#include "database/data.h"
#include "database/fbstatement.h"
#include "engine/abrechenlauf.h"
#include "engine/zeitmodell.h"
#include "tools/demodata.h"

#include <QElapsedTimer>
#include <QTextStream>
#include <algorithm>
#include <vector>

namespace bench {

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

inline double seconds(const QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e9; }

inline QList<int> employeeIds(TData& data)
{
    QList<int> ids;
    for (const QVariantList& row : db::selectRows(data.TrDef, QStringLiteral("SELECT MA_ID FROM MITARBEITER ORDER BY MA_ID")))
        ids << row[0].toInt();
    return ids;
}

// Switches the calendar triggers' recomputation of the monthly sums off until the running
// transaction ends, the way a writer of many calendar rows does; the raw floors then write
// their own rows only and recompute nothing. `statement`, of the running transaction, is
// prepared on first use and serves every later transaction.
inline void skipMonthlySums(db::FbStatement& statement)
{
    if (!statement.isPrepared())
        statement.prepare(QStringLiteral(
            "SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'MONATSSUMMEN_SPAETER', '1') FROM RDB$DATABASE"));
    statement.execute();
    statement.next();
    statement.close();
}

// Fills the fresh database of `data` with `employees` demo employees and their bookings of
// the month of `first` and prints what was generated; false on a database error.
inline bool generateDemo(TData& data, int employees, const QDate& first, QTextStream& out)
{
    DemoOptions options;
    options.employees = employees;
    options.month = first;
    QElapsedTimer generation;
    generation.start();
    const DemoSummary summary = GenerateDemoData(data, options);
    if (!summary.ok)
        return false;
    out << "demo data: " << summary.employees << " employees, " << summary.bookings << " bookings in "
        << first.toString(QStringLiteral("MM.yyyy")) << " (generated in " << seconds(generation) << " s)\n";
    out.flush();
    return true;
}

// The evaluation of every employee end to end through the engine and the database, as the
// batch runs it; returns the seconds taken.
inline double evaluateEndToEnd(TData& data, TZeitmodell& model, const QList<int>& ids, const QDate& first,
                               const QDate& last)
{
    QElapsedTimer timer;
    timer.start();
    TAbrechenlauf run(data, model);
    for (int id : ids) {
        run.PrepareRun(id, first, last);
        run.EvaluateRun();
        run.WriteCalendar();
    }
    return seconds(timer);
}

// What the engine wrote, read back so the floors write exactly the same.
struct Written
{
    QList<QVariantList> calendar;    // per employee-day: the updated values, then date and employee
    QList<QVariantList> components;  // per component: the inserted values
};

inline Written readWritten(TData& data, const QDate& first, const QDate& last)
{
    Written w;
    data.TrDef.ensureStarted();
    w.calendar = db::selectRows(data.TrDef, QStringLiteral(
        "SELECT MIKAL_IST, MIKAL_SOLL, MIKAL_PSDAUER, MIKAL_SA, MIKAL_SO, MIKAL_FEIERTG, MIKAL_NACHT, MIKAL_GLEIT, "
        "MIKAL_UEBERST, MIKAL_BEG, MIKAL_END, MIKAL_WMODID, MIKAL_DATE, MIKAL_MAID FROM MIKAL "
        "WHERE MIKAL_DATE BETWEEN ? AND ? ORDER BY MIKAL_MAID, MIKAL_DATE"), {first, last});
    w.components = db::selectRows(data.TrDef, QStringLiteral(
        "SELECT MAID, DATUM, BEGIN_ZEIT, ENDE_ZEIT, ZEIT, LAID, AUFTRAG, KST, KTR, STATUS FROM ZBKOMP "
        "WHERE DATUM BETWEEN ? AND ? ORDER BY MAID, BEGIN_ZEIT"), {first, last});
    data.TrDef.commit();
    return w;
}

// How a floor leaves the monthly sums: recomputed by the calendar triggers after every
// updated day (b), or not at all (raw).
enum class MonthlySums { ByTriggers, Skipped };

inline double runFloor(TData& data, const QList<int>& ids, const Written& w, const QDate& first, const QDate& last,
                       MonthlySums sums)
{
    QElapsedTimer timer;
    timer.start();
    db::FbTransaction& tr = data.TrDef;
    tr.ensureStarted();
    db::FbStatement skip(tr), remove(tr), update(tr), insert(tr);
    remove.prepare(QStringLiteral("DELETE FROM ZBKOMP WHERE MAID = ? AND DATUM >= ? AND DATUM <= ?"));
    update.prepare(QStringLiteral("UPDATE MIKAL SET MIKAL_IST = ?, MIKAL_SOLL = ?, MIKAL_PSDAUER = ?, MIKAL_SA = ?, "
                                  "MIKAL_SO = ?, MIKAL_FEIERTG = ?, MIKAL_NACHT = ?, MIKAL_GLEIT = ?, MIKAL_UEBERST = ?, "
                                  "MIKAL_BEG = ?, MIKAL_END = ?, MIKAL_WMODID = ? WHERE MIKAL_DATE = ? AND MIKAL_MAID = ?"));
    insert.prepare(QStringLiteral("INSERT INTO ZBKOMP (ID, MAID, DATUM, BEGIN_ZEIT, ENDE_ZEIT, ZEIT, LAID, AUFTRAG, KST, KTR, "
                                  "STATUS) VALUES (GEN_ID(GEN_AUTOLINK, 1), ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    qsizetype day = 0, component = 0;
    for (int id : ids) {
        tr.ensureStarted();
        if (sums == MonthlySums::Skipped)
            bench::skipMonthlySums(skip);
        remove.bindAll({id, first, last});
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

} // namespace bench
