// Times the presence board's one query on a day of demo data: every active employee with
// group, cost centre, the day's last bookings up to the moment, absence and holiday, every
// tenth employee off sick. Prints the median over the runs against the goal of 50 ms.
//
//   bench_presence_board [employees] [runs]      (defaults: 2000, 21)

#include "bench/demobench.h"
#include "reports/lists/presenceboard.h"

#include <QCoreApplication>
#include <QDir>
#include <QMap>
#include <QTemporaryDir>
#include <ctime>

namespace {

// Processor time of this process, the embedded engine's work included.
double processSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

} // namespace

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
    // Every tenth employee is off sick on the day: a calendar row with the absence kind and no
    // bookings of the day.
    const QDate day(2026, 3, 4);
    data.Sql.IBExec(QStringLiteral("DELETE FROM ZEITBU WHERE ZS_BUDATE = '2026-03-04' AND MOD(ZS_MAID, 10) = 0"));
    data.Sql.IBExec(QStringLiteral("DELETE FROM MIKAL WHERE MIKAL_DATE = '2026-03-04' AND MOD(MIKAL_MAID, 10) = 0"));
    data.Sql.IBExec(QStringLiteral("INSERT INTO ANWESABW (ANWABW_ID, KONTO_NR, ANWABW_TYP, ANWABW_BEZ) "
                                   "SELECT GEN_ID(GEN_AUTOLINK, 1), 0, 0, 'Krankheit' FROM RDB$DATABASE "
                                   "WHERE NOT EXISTS (SELECT 1 FROM ANWESABW)"));
    data.Sql.IBExec(QStringLiteral("INSERT INTO MIKAL (MIKAL_DATE, MIKAL_MAID, MIKAL_MONAT, MIKAL_JAHR, MIKAL_ABW, MIKAL_UIST) "
                                   "SELECT '2026-03-04', MA_ID, 3, 2026, (SELECT MIN(ANWABW_ID) FROM ANWESABW), 0 "
                                   "FROM MITARBEITER WHERE MOD(MA_ID, 10) = 0"));
    data.CommitWork(true);
    if (data.Sql.ErrorCount() > 0)
        return 1;

    const QDateTime moment(day, QTime(10, 0));
    std::vector<double> times, cpu;
    QList<reports::TPresenceRow> rows;
    for (int run = 0; run < runs; ++run) {
        const double cpuBefore = processSeconds();
        QElapsedTimer timer;
        timer.start();
        bool ok = false;
        rows = reports::ReadPresenceBoard(data, moment, &ok);
        times.push_back(bench::seconds(timer));
        cpu.push_back(processSeconds() - cpuBefore);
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
        << (median < 0.05 ? "met" : "missed") << "), of it " << bench::median(cpu) * 1000
        << " ms on the processor (the embedded engine runs in this process; on a busy machine this\n"
        << "figure shows the query's own cost)\n";
    return 0;
}
