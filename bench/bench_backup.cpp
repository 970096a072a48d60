// Times the backup into the backup file and its restore for a demo database (employees with
// a month of bookings and the calendar days of two years), against the plain dump and
// restore of the engine's own command-line tool on the same database. Prints the medians and
// the ratios.
//
//   bench_backup [employees] [runs]      (defaults: 200, 5)

#include "bench/demobench.h"
#include "database/backupcontainer.h"
#include "database/backupservice.h"
#include "database/datensicherung.h"
#include "database/messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Runs gbak with the embedded engine; the seconds it took, or -1 when it failed.
double gbak(const QStringList& args, QTextStream& out)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("gbak"));
    QProcess p;
    QElapsedTimer timer;
    timer.start();
    p.start(program.isEmpty() ? QStringLiteral("/usr/bin/gbak") : program,
            QStringList{QStringLiteral("-user"), QStringLiteral("SYSDBA")} + args);
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
        out << "gbak failed: " << p.readAllStandardError() << "\n";
        return -1;
    }
    return bench::seconds(timer);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int employees = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 200;
    const int runs = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 5;
    QTextStream out(stdout);
    QTemporaryDir home;
    qputenv("TALLWERK_USER_CONFIG", QDir(home.path()).filePath(QStringLiteral("user")).toLocal8Bit());
    TData data(home.path());
    if (!data.DataModuleCreate())
        return 1;
    const QDate first(2026, 3, 1);
    if (!bench::generateDemo(data, employees, first, out))
        return 1;
    for (int id : bench::employeeIds(data)) {
        data.CreateYearCalendar(id, 2025);
        data.CreateYearCalendar(id, 2026);
    }
    data.CommitWork(true);
    const QString database = data.databasePath();
    out << "database: " << QFileInfo(database).size() / 1024 << " KiB\n";

    const QString target = QDir(home.path()).filePath(QStringLiteral("sicherung.bak"));
    std::vector<double> backups, restores;
    for (int run = 0; run < runs; ++run) {
        QStringList log;
        QElapsedTimer timer;
        timer.start();
        if (!TDatensicherung(data).Backup(target, log)) {
            out << "backup failed: " << log.join(QLatin1Char('\n')) << "\n";
            return 1;
        }
        backups.push_back(bench::seconds(timer));
        timer.restart();
        if (!TDatensicherung(data).Restore(target, log)) {
            out << "restore failed: " << log.join(QLatin1Char('\n')) << "\n";
            return 1;
        }
        restores.push_back(bench::seconds(timer));
    }
    out << "backup file: " << QFileInfo(target).size() / 1024 << " KiB\n";

    // Where the backup's time goes: the dump through the service, and the compression.
    std::vector<double> dumps, packs;
    qsizetype dumpSize = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const QByteArray dump = db::service::Backup(data.ConnectParamsFor(database));
        dumps.push_back(bench::seconds(timer));
        dumpSize = dump.size();
        timer.restart();
        backup::Pack({TData::kDatabaseNumber, database, dump});
        packs.push_back(bench::seconds(timer));
    }
    out << "dump: " << dumpSize / 1024 << " KiB, median " << bench::median(dumps) * 1000 << " ms; compression median "
        << bench::median(packs) * 1000 << " ms\n";

    // The engine's own tool needs the database to itself.
    data.Disconnect();
    const QString dump = QDir(home.path()).filePath(QStringLiteral("plain.fbk"));
    const QString copy = QDir(home.path()).filePath(QStringLiteral("plain.fdb"));
    std::vector<double> plainBackups, plainRestores;
    for (int run = 0; run < runs; ++run) {
        QFile::remove(dump);
        QFile::remove(copy);
        const double b = gbak({QStringLiteral("-b"), database, dump}, out);
        const double r = gbak({QStringLiteral("-c"), QStringLiteral("-page_size"), QStringLiteral("4096"), dump, copy}, out);
        if (b < 0 || r < 0)
            return 1;
        plainBackups.push_back(b);
        plainRestores.push_back(r);
    }
    const double backup = bench::median(backups), restore = bench::median(restores);
    const double plainBackup = bench::median(plainBackups), plainRestore = bench::median(plainRestores);
    out << "backup:  median " << backup * 1000 << " ms, gbak -b " << plainBackup * 1000 << " ms, ratio "
        << backup / plainBackup << "\n";
    out << "restore: median " << restore * 1000 << " ms, gbak -c " << plainRestore * 1000 << " ms, ratio "
        << restore / plainRestore << "\n";
    return 0;
}
