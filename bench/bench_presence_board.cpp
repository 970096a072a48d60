// Times the presence board's one query on a day of demo data: every active employee with
// group, cost centre, the day's last bookings up to the moment, absence and holiday. Prints
// the median over the runs against the goal of 50 ms.
//
//   bench_presence_board [employees] [runs]      (defaults: 2000, 21)

#include "bench/demobench.h"
#include "reports/lists/presenceboard.h"

#include <QCoreApplication>
#include <QDir>
#include <QMap>
#include <QTemporaryDir>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int employees = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 2000;
    const int runs = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 21;
    QTextStream out(stdout);

    QTemporaryDir home;
    qputenv("TALLWERK_USER_CONFIG", QDir(home.path()).filePath(QStringLiteral("user")).toLocal8Bit());
    TData data(home.path());
    if (!data.DataModuleCreate())
        return 1;
    const QDate first(2026, 3, 1);
    if (!bench::generateDemo(data, employees, first, out))
        return 1;
    // The calendar rows the absences are booked on, with a sick day for every tenth employee.
    const QList<int> ids = bench::employeeIds(data);
    for (int id : ids)
        data.CreateYearCalendar(id, first.year());
    const QDate day(2026, 3, 4);
    data.Sql.IBExec(QStringLiteral("UPDATE MIKAL SET MIKAL_ABW = (SELECT MIN(ANWABW_ID) FROM ANWESABW) "
                                   "WHERE MIKAL_DATE = '2026-03-04' AND MOD(MIKAL_MAID, 10) = 0"));
    data.CommitWork(true);

    const QDateTime moment(day, QTime(10, 0));
    std::vector<double> times;
    QList<reports::TPresenceRow> rows;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        bool ok = false;
        rows = reports::ReadPresenceBoard(data, moment, &ok);
        times.push_back(bench::seconds(timer));
        if (!ok) {
            out << "the query failed\n";
            return 1;
        }
    }
    QMap<QString, int> states;
    for (const reports::TPresenceRow& row : rows)
        ++states[row.stateText];
    out << "presence board at " << moment.toString(QStringLiteral("dd.MM.yyyy HH:mm")) << ": " << rows.size()
        << " employees (";
    for (auto it = states.cbegin(); it != states.cend(); ++it)
        out << (it == states.cbegin() ? "" : ", ") << it.value() << ' ' << it.key();
    const double median = bench::median(times);
    out << "); query median " << median * 1000 << " ms over " << runs << " runs (goal < 50 ms: "
        << (median < 0.05 ? "met" : "missed") << ")\n";
    return 0;
}
