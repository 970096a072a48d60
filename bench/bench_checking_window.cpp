// "Alle abrechnen" of the checking window over one month of generated demo data, offscreen:
//  (w) the window's run, from the action to the reopened lists;
//  (g) its responsiveness: the longest gap between the ticks of a 20 ms timer running
//      during the run (what a clerk waits at worst for a repaint or the cancel button);
//  (a) the same employees and month end to end through the engine alone, as
//      bench_evaluation measures it, for comparison;
//  (e) EvaluateEmployee for every listed employee without the window (the engine plus the
//      per-employee marker updates and commits the window's run does as well).
// Prints the medians; (w)/(a) and (w)/(e) show what the window adds.
//
//   bench_checking_window [employees] [rounds]      (defaults 200 and 3)

#include "widgets/datetimefield.h"
#include "bench/demobench.h"
#include "database/messages.h"
#include "engine/ui/frmzeitdatenpruefen.h"
#include "widgets/progresswindow.h"
#include "widgets/querygrid.h"
#include "database/userdata.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>

namespace {

const QDate kFirst(2026, 3, 1);
const QDate kLast(2026, 3, 31);
constexpr int kTickMs = 20;

struct WindowRun
{
    double seconds = 0;
    double longestGapMs = 0;
    double gapEndSeconds = 0;  // when the longest gap ended, from the start of the run
    int gapEndPosition = -1;   // the progress position then; -1 after the run had ended
};

// Times EvaluateAll while a 20 ms timer notes the longest stretch without a tick.
WindowRun timeEvaluateAll(TFrmZeitdatenPruefen& window)
{
    QElapsedTimer clock;
    qint64 lastTick = 0;
    WindowRun result;
    const auto noteGap = [&](qint64 now, int position) {
        const double gapMs = static_cast<double>(now - lastTick) / 1e6;
        if (gapMs > result.longestGapMs) {
            result.longestGapMs = gapMs;
            result.gapEndSeconds = static_cast<double>(now) / 1e9;
            result.gapEndPosition = position;
        }
        lastTick = now;
    };
    QTimer ticker;
    ticker.setInterval(kTickMs);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const TDlgFortschritsAnzeige* progress = window.runProgress();
        noteGap(clock.nsecsElapsed(), progress ? progress->progressBar()->value() : -1);
    });
    clock.start();
    ticker.start();
    window.EvaluateAll();
    const qint64 end = clock.nsecsElapsed();
    ticker.stop();
    noteGap(end, -1);
    result.seconds = static_cast<double>(end) / 1e9;
    return result;
}

QList<int> listedEmployees(TFrmZeitdatenPruefen& window)
{
    QList<int> ids;
    const TQueryModel& model = *window.employeeGrid()->queryModel();
    for (int row = 0; row < model.rowCount(); ++row)
        ids << model.value(row, QStringLiteral("MA_ID")).toInt();
    return ids;
}

double evaluateEachEmployee(TData& data, TZeitmodell& model, const QList<int>& ids)
{
    QElapsedTimer timer;
    timer.start();
    TAbrechenlauf run(data, model);
    for (int id : ids)
        EvaluateEmployee(data, run, id, kFirst, kLast);
    return bench::seconds(timer);
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int employees = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 200;
    const int rounds = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 3;
    QTemporaryDir home;
    qputenv("TALLWERK_USER_CONFIG", QDir(home.path()).filePath(QStringLiteral("user")).toLocal8Bit());
    TData data(home.path());
    if (!data.DataModuleCreate())
        return 1;
    QTextStream out(stdout);
    if (!bench::generateDemo(data, employees, kFirst, out))
        return 1;

    ScriptedMessages quiet;  // the implausible days and missing holidays are no news here
    TZeitmodell model(data.Sql);
    bench::evaluateEndToEnd(data, model, bench::employeeIds(data), kFirst, kLast);  // creates the calendar years once

    TUserData admin;
    admin.SetAdmin(true);
    TFrmZeitdatenPruefen window(data, admin);
    window.show();
    window.fromEdit()->setDate(kFirst);
    window.action(QStringLiteral("actAktualisieren"))->trigger();
    QApplication::processEvents();
    const QList<int> ids = listedEmployees(window);
    out << "listed employees: " << ids.size() << "\n";

    std::vector<double> windowRuns, gaps, endToEnd, each;
    for (int i = 0; i < rounds; ++i) {
        const WindowRun run = timeEvaluateAll(window);
        windowRuns.push_back(run.seconds);
        gaps.push_back(run.longestGapMs);
        model.ResetModel();
        endToEnd.push_back(bench::evaluateEndToEnd(data, model, ids, kFirst, kLast));
        data.CommitWork(true);
        model.ResetModel();
        each.push_back(evaluateEachEmployee(data, model, ids));
        out << "round " << i + 1 << ": window " << windowRuns.back() << " s (longest gap " << gaps.back()
            << " ms, ending at " << run.gapEndSeconds << " s, progress " << run.gapEndPosition << "), end to end " << endToEnd.back() << " s, EvaluateEmployee " << each.back() << " s\n";
        out.flush();
    }
    const double w = bench::median(windowRuns);
    out << "(w) window run:          median " << w << " s\n";
    out << "(g) longest event-loop gap: median " << bench::median(gaps) << " ms, worst "
        << *std::max_element(gaps.begin(), gaps.end()) << " ms (timer interval " << kTickMs << " ms)\n";
    out << "(a) end to end:          median " << bench::median(endToEnd) << " s\n";
    out << "(e) EvaluateEmployee:    median " << bench::median(each) << " s\n";
    out << "(w)/(a) = " << w / bench::median(endToEnd) << ", (w)/(e) = " << w / bench::median(each) << "\n";
    return 0;
}
