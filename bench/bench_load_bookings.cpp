// Times TZeitscheibe::LoadBookings for one employee-month: 21 working days with come,
// break and go, on the embedded database. Prints the median over the runs.
//
//   bench_load_bookings [runs]      (default 25)

#include "database/data.h"
#include "database/fbstatement.h"
#include "engine/zeitmodell.h"
#include "engine/zeitscheibe.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <vector>

namespace {

// Stores one week model and one employee with id 2, linked to it by the name 'Normal', then four
// bookings for every weekday from first to last inclusive. All rows go through one transaction,
// committed at the end.
void fill(TData& data, const QDate& first, const QDate& last)
{
    db::FbTransaction& tr = data.TrDef;
    tr.ensureStarted();
    db::execSql(tr, QStringLiteral("INSERT INTO WOCHENMOD (WMOD_ID, WMOD_NAME, WMOD_BEG, WMOD_TGSOLL, WMOD_RDWERT, WMOD_RDBEG, "
                                   "WMOD_RDEND, WMOD_PAUSEWERT, WMOD_PAUSEBEG, WMOD_PAUSEEND, WMOD_Plausib, WMOD_AutoGehen, "
                                   "WMOD_AutoGehenBis) VALUES (1, 'Normal', '2020-01-01', 8, 15, '06:00', '09:00', 5, "
                                   "'11:00', '14:00', 1, '20:00', '23:00')"));
    db::execSql(tr, QStringLiteral("INSERT INTO MITARBEITER (MA_ID, MA_NAME, MA_EINTDAT, MA_AUSGESCHIE, MA_WMOD) "
                                   "VALUES (2, 'Bench', '2020-01-01', 0, 'Normal')"));
    int id = 100;
    for (QDate d = first; d <= last; d = d.addDays(1)) {
        if (d.dayOfWeek() > 5)
            continue;
        // Moves the day's four times together by 0 to 6 minutes, so days differ while the order
        // and length of the pieces stay the same. On the 10th the shift is 3: 07:53, 12:03, 12:33
        // and 16:43.
        const int jitter = d.day() % 7;
        const QTime times[] = {QTime(7, 50 + jitter), QTime(12, jitter), QTime(12, 30 + jitter), QTime(16, 40 + jitter)};
        // Pairs with times by index. The codes do not follow the clock: 1 is the come, 3 and 4
        // enclose the break, and 2 is the go.
        const int kinds[] = {1, 3, 4, 2};
        for (int i = 0; i < 4; ++i)
            db::execSql(tr, QStringLiteral("INSERT INTO ZEITBU (ZS_ID, ZS_MAID, ZS_ART, ZS_STAT, ZS_BUTIME, ZS_BUDATE) "
                                           "VALUES (?, 2, ?, 0, ?, ?)"),
                        {id++, kinds[i], QDateTime(d, times[i], Qt::UTC), d});
    }
    tr.commit();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 25;
    QTemporaryDir home;
    TData data(home.path());
    if (!data.DataModuleCreate())
        return 1;
    const QDate first(2026, 3, 1), last(2026, 3, 31);
    fill(data, first, last);
    TZeitmodell model(data.Sql);
    TZeitscheibe slice(data, model);
    slice.LoadBookings(2, first, last);  // creates the calendar year once
    std::vector<double> ms;
    // The reset runs before the timer starts, so its cost stays out of the figure.
    for (int i = 0; i < runs; ++i) {
        model.ResetModel();  // no help from the name cache
        QElapsedTimer timer;
        timer.start();
        slice.LoadBookings(2, first, last);
        ms.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    // Sorting puts the median at index size / 2: the 13th of 25 values, or the upper of the two
    // middle ones for an even count. Since runs is at least 1, that element exists.
    std::sort(ms.begin(), ms.end());
    QTextStream(stdout) << "runs: " << runs << ", bookings in the month: " << slice.Bookings().size() << "\n"
                        << "LoadBookings one employee-month: median " << ms[ms.size() / 2] << " ms\n";
    return 0;
}
