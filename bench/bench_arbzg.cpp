// Times the working-time law check of one month for 200 employees: reading the components,
// the holidays and the limits, building the working days and holding every rule against
// them. Each employee works 22 days of March 2026 with two work components and a break;
// every tenth works a long day, a short rest or a Sunday, so that findings are made. The
// check is timed twice: with the month alone in the database, and with the 24 weeks before
// it evaluated too, as the average of the working hours reads them. Prints the median of
// five runs of each; the goal is under half a second.
//
//   bench_arbzg [employees]      (default 200)

#include "database/data.h"
#include "database/fbstatement.h"
#include "engine/arbeitszeitgesetz.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <functional>

namespace {

const QDate kFirst(2026, 3, 1);
const QDate kLast(2026, 3, 31);

struct Piece
{
    QTime from, to;
    int status;
};

class Filler
{
public:
    explicit Filler(db::FbTransaction& tr) : m_insert(tr)
    {
        m_insert.prepare(QStringLiteral("INSERT INTO ZBKOMP (ID, MAID, DATUM, ZEIT, LAID, STATUS, BEGIN_ZEIT, ENDE_ZEIT) "
                                        "VALUES (?, ?, ?, ?, 1, ?, ?, ?)"));
    }

    void day(int employee, const QDate& d, const QList<Piece>& pieces)
    {
        for (const Piece& p : pieces) {
            m_insert.bindAll({m_id++, employee, d, QTime(0, 0).addSecs(p.from.secsTo(p.to)), p.status,
                              QDateTime(d, p.from), QDateTime(d, p.to)});
            m_insert.execute();
        }
    }

    // A normal day, or every tenth employee's odd day of the week.
    void workday(int employee, const QDate& d)
    {
        QList<Piece> pieces{{QTime(7, 0), QTime(12, 0), 1}, {QTime(12, 0), QTime(12, 30), 2}, {QTime(12, 30), QTime(15, 40), 1}};
        if (employee % 10 == 0 && d.dayOfWeek() == Qt::Wednesday)
            pieces.last().to = QTime(18, 30);  // 10:30 of work with 30 minutes of break
        if (employee % 10 == 1 && d.dayOfWeek() == Qt::Thursday)
            pieces = {{QTime(12, 0), QTime(17, 0), 1}, {QTime(17, 0), QTime(17, 30), 2}, {QTime(17, 30), QTime(22, 0), 1}};
        day(employee, d, pieces);
    }

private:
    db::FbStatement m_insert;
    int m_id = 1;
};

void fill(TData& data, int employees, const QDate& from)
{
    db::FbTransaction& tr = data.TrDef;
    tr.ensureStarted();
    Filler filler(tr);
    for (int e = 1; e <= employees; ++e) {
        db::execSql(tr, QStringLiteral("INSERT INTO MITARBEITER (MA_ID, MA_NR, MA_NAME, MA_VNAME, MA_EINTDAT, MA_AUSGESCHIE) "
                                       "VALUES (?, ?, ?, 'Jürgen', '2020-01-01', 0)"),
                    {e, 1000 + e, QStringLiteral("Müller %1").arg(e)});
        for (QDate d = from; d <= kLast; d = d.addDays(1)) {
            if (d.dayOfWeek() == Qt::Sunday && e % 10 == 2 && d >= kFirst)
                filler.day(e, d, {{QTime(8, 0), QTime(12, 0), 1}});
            if (d.dayOfWeek() < Qt::Saturday)
                filler.workday(e, d);
        }
    }
    tr.commit();
}

qint64 median(const std::function<void()>& run)
{
    QList<qint64> times;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        times << timer.elapsed();
    }
    std::sort(times.begin(), times.end());
    return times[2];
}

bool timeCheck(int employees, const QDate& from, const char* what, QTextStream& out)
{
    QTemporaryDir home;
    TData data(home.path());
    if (!data.DataModuleCreate())
        return false;
    fill(data, employees, from);
    QList<TArbZgBefund> befunde;
    bool ok = true;
    const qint64 ms = median([&] { ok = PruefeArbeitszeitgesetz(data, {}, kFirst, kLast, befunde) && ok; });
    out << what << ": " << employees << " Mitarbeiter, " << befunde.size() << " Befunde, Median " << ms << " ms"
        << Qt::endl;
    return ok;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int employees = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 200;
    QTextStream out(stdout);
    const bool month = timeCheck(employees, kFirst, "Monat allein", out);
    const bool history = timeCheck(employees, kFirst.addDays(-7 * 24), "Monat mit 24 Wochen davor", out);
    return month && history ? 0 : 1;
}
