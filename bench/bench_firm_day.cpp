// A firm's month on the shared database of a Firebird server: every working day each
// employee swipes four times at the terminal (come, start and end of the break, go), the
// terminal's bookings are imported every simulated hour, the clerk adds a booking by hand
// for every fiftieth employee-day (a forgotten go), then the month is evaluated for every
// employee and both payroll files are written. Prints the end-to-end time, the bookings
// stored per second of import, and the evaluation's time against the write floor: the same
// calendar updates and component inserts as plain prepared statements on the same server
// database (as bench_evaluation measures it on the embedded one).
//
//   bench_firm_day [employees] [working days]      (defaults 500, all of the month)
//
// Needs a server: TALLWERK_TEST_SERVER (host, e.g. localhost) and
// TALLWERK_TEST_SERVER_PASSWORD (its SYSDBA password), as tools/test-server.sh sets them:
//   . tools/test-server.sh && start_test_server && build/bench/bench_firm_day 500

#include "bench/demobench.h"
#include "database/dberror.h"
#include "engine/buchen.h"
#include "exchange/batchexport.h"
#include "terminal/cpt.h"
#include "terminal/cptsync.h"
#include "terminal/cptsyncview.h"
#include "terminal/cptterminal.h"
#include "terminal/termencode.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

namespace {

const QDate kFirst(2026, 3, 1);
const QDate kLast(2026, 3, 31);
constexpr int kFirstId = 100000;   // MA_ID of employee number n is kFirstId + n

class QuietView : public ICptSyncView
{
public:
    void AddLine(const QString&, TCptLogColour) override {}
    void SetMaximum(int) override {}
    void SetProgress(int) override {}
    bool Cancelled() override { return false; }
    void Finished() override {}
};

struct Swipe { int kind; QTime at; };

// The swipes of employee n on a day: come about 7:00, break 12:00-12:30, go about 16:00;
// every fiftieth employee-day forgets the go, which the clerk books by hand.
QList<Swipe> swipesOf(int n, int day)
{
    const int spread = (n * 7 + day) % 40;
    QList<Swipe> swipes = {{termkind::Kommt, QTime(6, 40).addSecs(spread * 60)},
                           {termkind::InPause, QTime(12, 0)},
                           {termkind::AusPause, QTime(12, 30)}};
    if ((n + day) % 50 != 0)
        swipes.append({termkind::Geht, QTime(15, 40).addSecs(spread * 60)});
    return swipes;
}

bool addEmployees(TData& data, int employees)
{
    try {
        db::FbTransaction& tr = data.TrDef;
        tr.ensureStarted();
        db::execSql(tr, QStringLiteral("INSERT INTO WOCHENMOD (WMOD_ID, WMOD_NAME, WMOD_BEG, WMOD_TGSOLL) "
                                       "VALUES (4001, 'Normal', '2020-01-01', 8)"));
        db::execSql(tr, QStringLiteral("INSERT INTO FEIERTAG (FID, ART, JAHR, BEZ, SORTDATE, DATUM, AKTIV, URLAUB, "
                                       "KURZARB, UNBEZ) VALUES (4000, 1, 2026, 'Neujahr', '2026-01-01', '01.01.2026', "
                                       "1, 0, 0, 0)"));
        db::FbStatement insert(tr);
        insert.prepare(QStringLiteral("INSERT INTO MITARBEITER (MA_ID, MA_NR, MA_VNAME, MA_NAME, MA_EINTDAT, "
                                      "MA_AUSGESCHIE, MA_WMOD) VALUES (?, ?, 'Eva', ?, '2020-01-01', 0, 'Normal')"));
        for (int n = 1; n <= employees; ++n) {
            insert.bindAll({kFirstId + n, n, QStringLiteral("Mitarbeiter %1").arg(n)});
            insert.execute();
        }
        tr.commit();
        return true;
    } catch (const db::DbError& e) {
        QTextStream(stderr) << e.message() << Qt::endl;
        return false;
    }
}

int stored(TData& data)
{
    data.TrDef.ensureStarted();
    const int count = db::selectRows(data.TrDef, QStringLiteral("SELECT COUNT(*) FROM ZEITBU")).value(0).value(0).toInt();
    data.TrDef.commit();
    return count;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int employees = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 500;
    const int maxDays = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 31;
    QTextStream out(stdout);
    const QString host = qEnvironmentVariable("TALLWERK_TEST_SERVER");
    const QString password = qEnvironmentVariable("TALLWERK_TEST_SERVER_PASSWORD");
    if (host.isEmpty() || password.isEmpty()) {
        out << "TALLWERK_TEST_SERVER and TALLWERK_TEST_SERVER_PASSWORD must name a running server\n";
        return 2;
    }

    QTemporaryDir home, shared, root;
    QFile::setPermissions(shared.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                             | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
    qputenv("TALLWERK_USER_CONFIG", QDir(home.path()).filePath(QStringLiteral("user")).toLocal8Bit());
    qputenv("TALLWERK_CPT_ROOT", root.path().toLocal8Bit());
    {
        QSettings ini(QDir(home.path()).filePath(QStringLiteral("tallwerk.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("DataBase/DatenBankPfad"),
                     host + QLatin1Char(':') + QDir(shared.path()).filePath(QStringLiteral("ZeitDat.GDB")));
    }
    TData data(home.path());
    data.setDatabasePassword(password);
    QElapsedTimer total;
    total.start();
    if (!data.DataModuleCreate() || !addEmployees(data, employees))
        return 1;
    const double setup = bench::seconds(total);
    CptTerminal(root.path(), 1, 1).Configure([](CptTerminalConfig& c) {
        c.configName = "CPT10";
        c.capacity = 1000000;
    });
    init_bbs();

    const TTermEncode encode(QStringLiteral("CPT10"));
    QuietView view;
    const TCptSteps steps {false, false, false, false, false, false, false, true};
    double importing = 0, manual = 0;
    int swiped = 0, byHand = 0, days = 0, imports = 0;
    for (QDate day = kFirst; day <= kLast && days < maxDays; day = day.addDays(1)) {
        if (day.dayOfWeek() > 5)
            continue;
        // Hour by hour: what the employees swiped in that hour reaches the terminal, then the
        // terminal's bookings are imported.
        for (int hour = 6; hour <= 17; ++hour) {
            for (int n = 1; n <= employees; ++n)
                for (const Swipe& s : swipesOf(n, days))
                    if (s.at.hour() == hour) {
                        TTermBooking b;
                        b.maNr = n;
                        b.kind = s.kind;
                        b.moment = tv::fromDateAndTime(day, s.at);
                        int kind = 0;
                        QByteArray text;
                        if (!encode.Encode(b, kind, text) || cpt_load(1, 1, 2, text.constData(), kind) != cpt::Ok)
                            return 1;
                        ++swiped;
                    }
            QElapsedTimer timer;
            timer.start();
            TCptSync sync(data, view, {1, 1, 1, QStringLiteral("CPT10")}, steps);
            if (sync.Run() != TCptSyncOutcome::Completed) {
                out << "the import failed\n";
                return 1;
            }
            importing += bench::seconds(timer);
            ++imports;
        }
        // The clerk's corrections: the forgotten goes, booked by hand after the day.
        QElapsedTimer timer;
        timer.start();
        for (int n = 1; n <= employees; ++n)
            if ((n + days) % 50 == 0) {
                data.BeginWork();
                if (InsertBooking(data, 2, kFirstId + n, 0, QString(), tv::fromDateAndTime(day, QTime(16, 0)), QString(),
                                  QString()) == 0)
                    return 1;
                ++byHand;
            }
        manual += bench::seconds(timer);
        ++days;
    }
    const QDate last = kFirst.addDays(kFirst.daysTo(kLast));
    if (stored(data) != swiped + byHand) {
        out << "stored " << stored(data) << " of " << swiped + byHand << " bookings\n";
        return 1;
    }

    QElapsedTimer timer;
    timer.start();
    TZeitmodell model(data.Sql);
    data.BeginWork();
    TAbrechenlauf run(data, model);
    const bool evaluated = run.RunBatch(0, kFirst, last);
    data.CommitWork(false);
    const double evaluation = bench::seconds(timer);
    if (!evaluated)
        out << "the evaluation reported errors\n";

    timer.restart();
    // The files are written whatever the check before the export would find.
    const TExportRun text = ExportLohnText(data, kFirst, last, QDir(home.path()).filePath(QStringLiteral("Lohn.txt")), true);
    const TExportRun xml = ExportMeboXml(data, kFirst, last, QDir(home.path()).filePath(QStringLiteral("Lohn.xml")), true);
    const double exporting = bench::seconds(timer);
    const double endToEnd = bench::seconds(total);
    if (text.outcome != TExportRun::Outcome::Written || xml.outcome != TExportRun::Outcome::Written) {
        out << "an export failed: " << text.message << " " << xml.message << "\n";
        return 1;
    }

    // The write floor on the same server database: the evaluation's writes as plain statements.
    const QList<int> ids = bench::employeeIds(data);
    data.TrDef.commit();
    const bench::Written written = bench::readWritten(data, kFirst, last);
    const double floor = bench::runFloor(data, ids, written, kFirst, last, bench::MonthlySums::ByTriggers);

    out << "firm month on the server: " << employees << " employees, " << days << " working days, " << imports
        << " imports, " << swiped << " swiped + " << byHand << " manual bookings\n"
        << "  set-up " << setup << " s; import " << importing << " s (" << swiped / importing
        << " bookings/s); manual bookings " << manual << " s\n"
        << "  evaluation " << evaluation << " s, write floor " << floor << " s, ratio " << evaluation / floor << "\n"
        << "  payroll exports " << exporting << " s (" << text.rows << " + " << xml.rows << " lines)\n"
        << "  end to end " << endToEnd << " s\n";
    return 0;
}
