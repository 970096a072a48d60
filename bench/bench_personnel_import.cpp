// Times the personnel import of a file of 10,000 new employees (with address, vacation and
// badge each): decoding and splitting the file, building the rows, storing them. Prints the
// median of three runs on fresh databases and the rows per second.
//
//   bench_personnel_import [employees]      (default 10000)

#include "database/data.h"
#include "exchange/csvimport.h"
#include "exchange/importlog.h"
#include "exchange/stammdatenimport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

namespace {

struct QuietLog : IImportLog
{
    void AddLine(const QString&, Colour) override {}
    void SetMaximum(int) override {}
    void SetProgress(int) override {}
    bool Cancelled() override { return false; }
};

// Builds a heading row and one row per employee, with house numbers cycling through 1 to 90.
// Latin-1 stores each umlaut as a single byte, so the encoding guess has real work to do on these
// bytes.
QByteArray personnelFile(int employees)
{
    QString text = QStringLiteral("PersNr;Name;Vorname;Eintrittsdatum;Strasse;Hausnr;PLZ;Wohnort;Urlaubsanspruch\r\n");
    for (int i = 1; i <= employees; ++i)
        text += QStringLiteral("%1;Müller %1;Jürgen;01.04.2015;Hauptstraße;%2;02826;Görlitz;30\r\n").arg(i).arg(i % 90 + 1);
    return text.toLatin1();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int employees = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;
    const QByteArray bytes = personnelFile(employees);
    QList<qint64> times;
    // Each run gets its own database, because the same personnel numbers are imported again. home
    // is declared before data, so the directory is removed only after data has been destroyed.
    // Creating the database stays outside the timing.
    for (int run = 0; run < 3; ++run) {
        QTemporaryDir home;
        TData data(home.path());
        if (!data.DataModuleCreate())
            return 1;
        QElapsedTimer timer;
        timer.start();
        TCsvMapping mapping(PersonalImportFields());
        const QList<QStringList> table = ReadCsvTable(DecodeCsv(bytes, GuessCsvEncoding(bytes)), u';', u'"');
        const QStringList header = table.first();
        // Mapped column numbers start at 1, so PersNr at index 0 becomes column 1.
        for (qsizetype c = 0; c < header.size(); ++c)
            mapping.map(header[c], int(c + 1));
        // The table still contains the heading row; this flag marks it as names, so the imported
        // count can equal employees.
        mapping.firstRowNames = true;
        QuietLog log;
        const TImportResult result = ImportPersonal(data, mapping, BuildCsvRows(table, mapping), log);
        times << timer.elapsed();
        // A partial import would make the time look too good, so the benchmark stops instead of
        // reporting it.
        if (result.imported != employees) {
            QTextStream(stderr) << "nur " << result.imported << " importiert" << Qt::endl;
            return 1;
        }
    }
    std::sort(times.begin(), times.end());
    const qint64 median = times[1];
    // The lower bound of 1 ms prevents a division by zero. With 10000 rows, a median of 2500 ms
    // gives 4000 rows per second.
    QTextStream(stdout) << employees << " Mitarbeiter: Median " << median << " ms, "
                        << qRound(employees * 1000.0 / std::max<qint64>(median, 1)) << " Zeilen/s" << Qt::endl;
    return 0;
}
