// Times creating one employee's calendar year through the data module, for several
// employees: 366 rows in one transaction, the calendar triggers leaving the monthly sums
// alone and the twelve months summed once at the end. Prints the median per employee-year;
// bench_evaluation compares the same against plain inserts (year/(raw)).
//
//   bench_year_calendar [employees]      (default 9)

#include "database/data.h"
#include "database/messages.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <vector>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int employees = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 9;
    QTemporaryDir home;
    TData data(home.path());
    if (!data.DataModuleCreate())
        return 1;
    std::vector<double> ms;
    for (int e = 1; e <= employees; ++e) {
        data.Sql.IBInsert(QStringLiteral("MITARBEITER"),
                          {QStringLiteral("MA_ID"), e, QStringLiteral("MA_NAME"), QStringLiteral("Bench"),
                           QStringLiteral("MA_EINTDAT"), QStringLiteral("01.01.2020"), QStringLiteral("MA_AUSGESCHIE"), 0},
                          true);
        QElapsedTimer timer;
        timer.start();
        data.CreateYearCalendar(e, 2024);
        ms.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    QTextStream(stdout) << "employee-years: " << employees << "\n"
                        << "CreateYearCalendar (366 rows): median " << ms[ms.size() / 2] << " ms per employee-year\n";
    return 0;
}
