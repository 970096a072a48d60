// Times the two payroll exports of one month for 200 employees (22 working days, each with
// two work components and a break): reading the components, building the file and writing it.
// Prints the median of five runs of each export; the goal is under a second each.
//
//   bench_payroll_export [employees]      (default 200)

#include "database/data.h"
#include "database/fbstatement.h"
#include "exchange/lohnexport.h"
#include "exchange/xmlexport.h"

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

// Inserts the one LOHNARTEN row that every component refers to by LAID 1, then the employees and
// their weekdays. The component id keeps counting across employees to stay unique: 200 employees
// over the 22 weekdays of March 2026 give 200 * 22 * 3 = 13200 rows.
void fillMonth(TData& data, int employees)
{
    db::FbTransaction& tr = data.TrDef;
    tr.ensureStarted();
    db::execSql(tr, QStringLiteral("INSERT INTO LOHNARTEN (LA_ID, LA_NR, LA_NAME) VALUES (1, 100, 'Normalstunden')"));
    int id = 1;
    for (int e = 1; e <= employees; ++e) {
        db::execSql(tr, QStringLiteral("INSERT INTO MITARBEITER (MA_ID, MA_NR, MA_NAME, MA_VNAME, MA_EINTDAT, MA_AUSGESCHIE) "
                                       "VALUES (?, ?, ?, 'Jürgen', '2020-01-01', 0)"),
                    {e, 1000 + e, QStringLiteral("Müller %1").arg(e)});
        for (QDate d = kFirst; d <= kLast; d = d.addDays(1)) {
            if (d.dayOfWeek() >= Qt::Saturday)
                continue;
            // The pieces follow each other without a gap; status 1 is work and 2 the break. ZEIT
            // takes a piece's length as a time of day counted from midnight: 12:30 to 15:40:20 is
            // 11420 seconds and becomes 03:10:20.
            const struct { QTime from, to; int status; } pieces[] = {
                {QTime(7, 0), QTime(12, 0), 1}, {QTime(12, 0), QTime(12, 30), 2}, {QTime(12, 30), QTime(15, 40, 20), 1}};
            for (const auto& p : pieces)
                db::execSql(tr, QStringLiteral("INSERT INTO ZBKOMP (ID, MAID, DATUM, ZEIT, LAID, AUFTRAG, KST, KTR, STATUS, "
                                               "BEGIN_ZEIT, ENDE_ZEIT) VALUES (?, ?, ?, ?, 1, '4711', 'K1', '', ?, ?, ?)"),
                            {id++, e, d, QTime(0, 0).addSecs(p.from.secsTo(p.to)), p.status, QDateTime(d, p.from),
                             QDateTime(d, p.to)});
        }
    }
    tr.commit();
}

// Calls run five times and returns the third smallest time in whole milliseconds, so one or two
// slow runs, such as a cold first one, do not set the result: 40, 9, 12, 10 and 11 give 11.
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

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int employees = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 200;
    QTemporaryDir home;
    TData data(home.path());
    if (!data.DataModuleCreate())
        return 1;
    fillMonth(data, employees);
    QTextStream out(stdout);
    int lines = 0;
    // Reading, formatting and writing all count towards the time. Each run fills a new list and
    // writes to the same path, and lines keeps the count of the last run.
    const qint64 text = median([&] {
        QList<TLohnExportZeile> rows;
        ReadLohnExportRows(data.Sql, kFirst, kLast, rows);
        WriteFileAtomically(home.filePath(QStringLiteral("Export.txt")), LohnExportText(rows, {}));
        lines = int(rows.size());
    });
    out << "Textexport: " << lines << " Zeilen, Median " << text << " ms" << Qt::endl;
    // This reuses lines, so the text export's result has to be printed before this call overwrites
    // the count.
    const qint64 xml = median([&] {
        // Only the period is set; the other choices keep their defaults.
        TXmlExportAuswahl choice;
        choice.first = kFirst;
        choice.last = kLast;
        QList<TXmlExportZeile> rows;
        ReadXmlExportRows(data.Sql, choice, rows);
        WriteFileAtomically(home.filePath(QStringLiteral("Export.xml")), XmlExportDocument(rows, false, {}));
        lines = int(rows.size());
    });
    out << "XML-Export: " << lines << " Bewegdaten, Median " << xml << " ms" << Qt::endl;
    return 0;
}
