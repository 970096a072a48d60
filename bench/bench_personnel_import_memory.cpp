// Measures the peak memory of the personnel import of a large file: a file of the given size
// (26 fields a row, about 300 bytes) is written, then taken the way the program takes it -
// encoding guessed, preview read, rows counted and read piece by piece - and imported into a
// fresh database. Prints the rows and the peak resident memory after reading and after the
// import (the process's maximum, as /usr/bin/time -v reports it).
//
//   bench_personnel_import_memory [megabytes] [--read-only]      (default 50)

#include "database/data.h"
#include "exchange/csvimport.h"
#include "exchange/importlog.h"
#include "exchange/stammdatenimport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

namespace {

// Keeps only the first lines of refused rows, to tell why a run imported less than it read.
struct QuietLog : IImportLog
{
    void AddLine(const QString& text, Colour colour) override
    {
        if (colour == Colour::Red && refused.size() < 5)
            refused << text;
    }
    QStringList refused;
    void SetMaximum(int) override {}
    void SetProgress(int) override {}
    bool Cancelled() override { return false; }
};

long peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;  // kilobytes on Linux
}

bool writePersonnelFile(const QString& path, qint64 bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The columns in the order of the target fields.
    file.write((PersonalImportFields().join(QLatin1Char(';')) + QStringLiteral("\r\n")).toLatin1());
    for (int i = 1; file.size() < bytes; ++i) {
        const QString row = QStringLiteral(
            "Müller-Lüdenscheidt %1;Hans-Jürgen;%1;01.04.2015;0358%1;Vollzeit unbefristet;Görlitz-Zittau;3;"
            "Sparkasse Oberlausitz;85050100;DE89 8505 0100 %1;12.05.1970;verheiratet;30;römisch-katholisch;männlich;"
            "Hauptstraße;%2;02826;Görlitz;03581 %1;03581 9%1;hans-juergen.mueller%1@example.org;30;4,5;3\r\n")
                                .arg(i)
                                .arg(i % 90 + 1);
        if (file.write(row.toLatin1()) < 0)
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const bool readOnly = args.contains(QStringLiteral("--read-only"));
    const QStringList sizes = args.filter(QRegularExpression(QStringLiteral("^\\d+$")));
    const qint64 megabytes = sizes.isEmpty() ? 50 : sizes.first().toLongLong();
    QTextStream out(stdout);

    QTemporaryDir home;
    const QString path = home.filePath(QStringLiteral("personal.csv"));
    if (!writePersonnelFile(path, megabytes * 1024 * 1024))
        return 1;
    out << "Datei: " << QFile(path).size() / (1024 * 1024) << " MB, Speicher vorher " << peakMegabytes() << " MB" << Qt::endl;

    QElapsedTimer timer;
    timer.start();
    TCsvMapping mapping(PersonalImportFields());
    for (qsizetype c = 0; c < mapping.fields.size(); ++c)
        mapping.map(mapping.fields[c], int(c + 1));
    mapping.firstRowNames = true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    mapping.encoding = GuessCsvEncoding(file);
    file.close();
    TCsvPreview preview;
    QString error;
    if (!ReadCsvPreview(path, mapping, 500, preview, error))
        return 1;
    TCsvFileRows reading(mapping);
    if (!reading.open(path, error))
        return 1;
    QStringList row;
    int read = 0;
    while (reading.next(row))
        ++read;
    out << "Gelesen: " << read << " Zeilen in " << timer.elapsed() << " ms, Spitze " << peakMegabytes() << " MB" << Qt::endl;
    if (readOnly)
        return 0;

    TData data(home.path());
    if (!data.DataModuleCreate())
        return 1;
    TCsvFileRows rows(mapping);
    if (!rows.open(path, error))
        return 1;
    timer.restart();
    QuietLog log;
    const TImportResult result = ImportPersonal(data, mapping, rows, log);
    out << "Importiert: " << result.imported << " Mitarbeiter in " << timer.elapsed() / 1000 << " s, Spitze " << peakMegabytes()
        << " MB" << Qt::endl;
    for (const QString& line : log.refused)
        out << line << Qt::endl;
    return result.imported == read ? 0 : 1;
}
