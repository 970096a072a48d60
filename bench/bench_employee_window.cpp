// The employee window and the employee picker on a database of many employees, offscreen:
//  (w) the employee window from its creation to its first paint: the record of one employee
//      read, the drop-downs filled, the navigator over every listed employee;
//  (p) a window holding the picker from its creation to its first paint: the hidden lists
//      filled and every active employee listed;
//  (f) one change of the picker's name filter (the list read again with the new start of the
//      surname), alternating between "M" and no filter.
// Prints every round and the medians; the goal for (w) and (p) is under 0.3 s.
//
//   bench_employee_window [employees] [rounds]      (defaults 2000 and 15)

#include "database/data.h"
#include "database/fbstatement.h"
#include "database/messages.h"
#include "masterdata/ui/frmeditmitarb.h"
#include "widgets/baseform.h"
#include "widgets/framemitarbeiter.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <vector>

namespace {

// Takes the list by value, so the sort leaves the caller's order of rounds alone. An even count
// gives the upper of the two middle values, not their mean: of four values, the third smallest.
// The list must not be empty, which main ensures by running at least one round.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double seconds(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e9; }

// Two of the 22 surnames start with M, so at 2000 employees the filter "M" matches 182 of them.
// The umlauts and the apostrophe go through bound parameters, not into the SQL text.
const char* const kSurnames[] = {"Müller", "Schmidt", "Schneider", "Fischer", "Weber", "Meyer", "Wagner", "Becker",
                                 "Schulz", "Hoffmann", "Schäfer", "Koch", "Bauer", "Richter", "Klein", "Wolf",
                                 "Schröder", "Neumann", "Schwarz", "Zimmermann", "O'Brien", "Öztürk"};
// Ten first names against 22 surnames, both picked by the running number, give 110 different full
// names before the pairs repeat.
const char* const kFirstNames[] = {"Anna", "Jonas", "Lea", "Lukas", "Mia", "Paul", "Emma", "Felix", "Jörg", "Sören"};

// Master data for the drop-downs and the employees with an address, a badge and this year's
// vacation row each, in one transaction. Returns the employees' MA_IDs.
QList<int> seed(TData& data, int employees)
{
    db::FbTransaction& tr = data.TrDef;
    tr.ensureStarted();
    for (int i = 1; i <= 5; ++i)
        db::execSql(tr, QStringLiteral("INSERT INTO TARIF (TARIF_ID, TARIF_KURZ, TARIF_BEZ) VALUES (?, ?, ?)"),
                    {i, QStringLiteral("T%1").arg(i), QStringLiteral("Tarif %1").arg(i)});
    // The offsets 10, 30 and 50 give the ids 11 to 20, 31 to 40 and 51 to 60. The employee rows
    // below compute their references from the same ranges, so change both together.
    for (int i = 1; i <= 10; ++i) {
        db::execSql(tr, QStringLiteral("INSERT INTO GRUPPEN (GRP_ID, ABT_NR, GRP_KURZ, GRP_BEZ) VALUES (?, 1, ?, ?)"),
                    {10 + i, QStringLiteral("G%1").arg(i), QStringLiteral("Gruppe %1").arg(i)});
        db::execSql(tr, QStringLiteral("INSERT INTO KOSTENST (KST_ID, KST_BEZ, KST_BESCHR) VALUES (?, ?, ?)"),
                    {30 + i, QStringLiteral("K%1").arg(i), QStringLiteral("Kostenstelle %1").arg(i)});
        db::execSql(tr, QStringLiteral("INSERT INTO LOHNARTEN (LA_ID, LA_NR, LA_NAME) VALUES (?, ?, ?)"),
                    {50 + i, i, QStringLiteral("Lohnart %1").arg(i)});
    }
    db::execSql(tr, QStringLiteral("INSERT INTO WOCHENMOD (WMOD_ID, WMOD_NAME, WMOD_TGSOLL, WMOD_BEG) VALUES (70, 'Normal', 8, ?)"),
                {QDate(2020, 1, 1)});
    // Prepared once and executed per employee, which spares parsing four statements for every row
    // set.
    db::FbStatement employee(tr), address(tr), badge(tr), vacation(tr);
    employee.prepare(QStringLiteral(
        "INSERT INTO MITARBEITER (MA_ID, MA_NR, MA_NAME, MA_VNAME, MA_EINTDAT, MA_GEBDAT, MA_AUSGESCHIE, MA_SEX, TRF_NR, "
        "MA_GRPNR, KST_NR, MA_WMOD, MA_STANDARDLOHNARTID) VALUES (?, ?, ?, ?, ?, ?, 0, 'M', ?, ?, ?, 'Normal', ?)"));
    address.prepare(QStringLiteral("INSERT INTO ADRESSEN (ADR_ID, ADR_MANR, ADR_NAME1, ADR_ORT) VALUES (?, ?, ?, 'Dresden')"));
    badge.prepare(QStringLiteral("INSERT INTO AUSWEIS (AW_ID, AW_MAID, AW_NR, AW_BEGIN, AW_TERM1, AW_TERM2, AW_TERM3, "
                                 "AW_TERM4) VALUES (?, ?, ?, ?, '1', '1', '1', '1')"));
    vacation.prepare(QStringLiteral("INSERT INTO URLAUB (UR_ID, MA_ID, URLB_JAHR, URLB_ANZTAGE, URLB_VORJAHR, URLB_VERFG) "
                                    "VALUES (?, ?, ?, 30, 0, 0)"));
    QList<int> ids;
    const int year = QDate::currentDate().year();
    for (int i = 0; i < employees; ++i) {
        // Steps of four leave room for the address, badge and vacation row of the same employee: i
        // = 1 gives 1004 for the employee and 1005, 1006 and 1007 for the others. The ids stay
        // below 100000 for up to 24,750 employees.
        const int id = 1000 + i * 4;
        const QString surname = QString::fromUtf8(kSurnames[i % std::size(kSurnames)]);
        // The remainders spread the employees evenly over the master data: i = 7 gets tariff 3,
        // group 18, cost centre 38 and wage type 58.
        employee.bindAll({id, 1001 + i, surname, QString::fromUtf8(kFirstNames[i % std::size(kFirstNames)]),
                          QDate(2010, 1, 1).addDays(i), QDate(1960, 1, 1).addDays(i * 7), 1 + i % 5, 11 + i % 10,
                          31 + i % 10, 51 + i % 10});
        employee.execute();
        address.bindAll({id + 1, id, surname});
        address.execute();
        badge.bindAll({id + 2, id, QString::number(100000 + i), QDate(2020, 1, 1)});
        badge.execute();
        vacation.bindAll({id + 3, id, year});
        vacation.execute();
        ids << id;
    }
    tr.commit();
    // The rows above carry ids set by hand, so the generator is moved past them.
    db::execSql(tr, QStringLiteral("SET GENERATOR GEN_AUTOLINK TO 100000"));
    tr.commit();
    return ids;
}

// Shows the window and returns once its first paint has run.
void showAndWaitForFirstPaint(QWidget* window, TFormBehaviour& behaviour)
{
    // The signal is connected before show(), as the paint may come while show() is still running.
    // A quit() before exec() has no effect, hence the check of firstPaintDone(): without it an
    // early paint would cost the full timeout. If no paint comes, the wait ends after 10 seconds
    // and that time enters the figure.
    QEventLoop loop;
    QObject::connect(&behaviour, &TFormBehaviour::firstPainted, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    window->show();
    if (!behaviour.firstPaintDone())
        loop.exec();
}

// The clock covers construction, loading and first paint; closing and deleting come after the
// reading and do not count.
double openEmployeeWindow(TData& data, const QList<int>& ids, int employee)
{
    QElapsedTimer timer;
    timer.start();
    auto* window = new TFrmEditMitarb(data);
    window->setNavigation(ids);
    window->setMayDelete(true);
    window->LoadEmployee(employee);
    showAndWaitForFirstPaint(window, window->behaviour());
    const double elapsed = seconds(timer);
    window->close();
    delete window;
    return elapsed;
}

// With kept set, the window stays open and the caller must delete host, which takes the frame with
// it as its child. Only kept is tested, so pass both pointers or neither.
double openPicker(TData& data, TFrameMitarbeiter** kept = nullptr, TBaseForm** host = nullptr)
{
    QElapsedTimer timer;
    timer.start();
    auto* window = new TBaseForm(QStringLiteral("TBenchPicker"));
    auto* frame = new TFrameMitarbeiter(data, window);
    window->setCentralWidget(frame);
    window->resize(900, 600);
    frame->Init();
    showAndWaitForFirstPaint(window, window->behaviour());
    const double elapsed = seconds(timer);
    if (kept) {
        *kept = frame;
        *host = window;
    } else {
        window->close();
        delete window;
    }
    return elapsed;
}

} // namespace

int main(int argc, char* argv[])
{
    // Has to be set before QApplication is created, which picks the platform then. A value already
    // in the environment wins, so the run can also be watched on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Text that is no number reads as 0 and is raised to 1, so the lists of ids and times are
    // never empty.
    const int employees = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 2000;
    const int rounds = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 15;
    // Declared before data, so the folder is removed only after the data module has been
    // destroyed.
    QTemporaryDir home;
    qputenv("TALLWERK_USER_CONFIG", QDir(home.path()).filePath(QStringLiteral("user")).toLocal8Bit());
    TData data(home.path());
    if (!data.DataModuleCreate())
        return 1;
    QTextStream out(stdout);
    QElapsedTimer seeding;
    seeding.start();
    const QList<int> ids = seed(data, employees);
    // Comes after seeding so that the lists can contain the new rows; its time is part of the
    // seeding figure.
    data.LoadLookupLists();
    out << "employees: " << ids.size() << " (seeded in " << seconds(seeding) << " s)\n";
    ScriptedMessages quiet;

    std::vector<double> windowTimes, pickerTimes;
    for (int i = 0; i < rounds; ++i) {
        // Jumps through the list instead of taking neighbours: with 2000 employees the rounds open
        // the indexes 0, 1919, 1838 and so on, without a repeat in the first 2000 rounds. The
        // product is 64 bits wide because an int would overflow at high round numbers.
        const int employee = ids[static_cast<int>((static_cast<qint64>(i) * 7919) % ids.size())];
        windowTimes.push_back(openEmployeeWindow(data, ids, employee));
        pickerTimes.push_back(openPicker(data));
        out << "round " << i + 1 << ": employee window " << windowTimes.back() * 1000 << " ms, picker "
            << pickerTimes.back() * 1000 << " ms\n";
        out.flush();
    }

    TFrameMitarbeiter* frame = nullptr;
    TBaseForm* host = nullptr;
    // This opening is not recorded; it only supplies the picker for the filter changes.
    openPicker(data, &frame, &host);
    std::vector<double> filterTimes;
    // Each round sets the filter once and clears it once, and both go into one median: 15 rounds
    // give 30 values.
    for (int i = 0; i < rounds * 2; ++i) {
        QElapsedTimer timer;
        timer.start();
        frame->nameField()->setText(i % 2 == 0 ? QStringLiteral("M") : QString());
        // Handles the events the change has queued, such as repaints, so that they count in the
        // measured time.
        QApplication::processEvents();
        filterTimes.push_back(seconds(timer));
    }
    delete host;

    out << "(w) employee window to first paint: median " << median(windowTimes) * 1000 << " ms\n";
    out << "(p) picker to first paint:          median " << median(pickerTimes) * 1000 << " ms\n";
    out << "(f) name filter change:             median " << median(filterTimes) * 1000 << " ms\n";
    // The goal is only printed, not checked: the exit code is 0 even when it is missed.
    out << "goal: (w) and (p) under 300 ms\n";
    return 0;
}
