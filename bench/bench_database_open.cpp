// Times creating a new database (file, base schema and every upgrade step) and opening an
// up-to-date one through the data module's start-up connect. Prints the medians.
//
//   bench_database_open [runs]      (default 7)

#include "database/data.h"
#include "database/programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

double timeStart(const QString& home)
{
    QElapsedTimer timer;
    timer.start();
    TData data(home);
    if (!data.DataModuleCreate())
        qFatal("connect failed");
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 7;
    std::vector<double> create, open;
    for (int i = 0; i < runs; ++i) {
        QTemporaryDir home;
        create.push_back(timeStart(home.path()));   // no database yet: created and upgraded
        open.push_back(timeStart(home.path()));     // the same database, already current
    }
    QTextStream out(stdout);
    out << "runs: " << runs << "\n";
    out << "create new database: median " << median(create) << " ms\n";
    out << "open current database: median " << median(open) << " ms\n";
    return 0;
}
