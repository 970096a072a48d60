#include "database/data.h"
#include "database/formatting.h"
#include "database/programfolder.h"
#include "database/startfailure.h"
#include "engine/abrechenlauf.h"
#include "engine/zeitmodell.h"
#include "exchange/batchexport.h"
#include "shell/ui/dbpatheditform.h"
#include "database/deliveredfiles.h"
#include "shell/quitonsignal.h"
#include "shell/singleinstance.h"
#include "shell/ui/frmmain.h"
#include "terminal/cptbatchsync.h"
#include "widgets/messageboxes.h"
#include "widgets/progresswindow.h"

#include <QApplication>
#include <QDate>
#include <QTextStream>
#include <QTimer>
#include <optional>

namespace {

struct BatchCall
{
    int employeeId = 0;
    QDate first;
    QDate last;
    QString error;   // a bad last day: the call is refused with exit code 2
};

// Exit codes of the modes without windows.
constexpr int kExitOk = 0;
constexpr int kExitWorkFailed = 1;     // bookings with errors, an unknown employee
constexpr int kExitBadCommandLine = 2;
constexpr int kExitDatabaseFailed = 3;

QDate dateArgument(const QString& text)
{
    QDate day = QDate::fromString(text.trimmed(), QStringLiteral("dd.MM.yyyy"));
    if (!day.isValid())
        day = QDate::fromString(text.trimmed(), Qt::ISODate);
    return day;
}

// "<employee id> <first day> [<last day>]": an id of 0 or more and dates as "dd.mm.yyyy" or
// "yyyy-mm-dd". Anything else is no evaluation call and starts the windows.
std::optional<BatchCall> batchCall(const QStringList& args)
{
    if (args.size() < 3)
        return std::nullopt;
    bool ok = false;
    const int id = args[1].trimmed().toInt(&ok);
    if (!ok || id < 0)
        return std::nullopt;
    BatchCall call{id, dateArgument(args[2]), {}, {}};
    if (!call.first.isValid())
        return std::nullopt;
    call.last = call.first;
    if (args.size() > 3) {
        call.last = dateArgument(args[3]);
        if (!call.last.isValid())
            call.error = QStringLiteral("Ungültiges Enddatum \"%1\" (erwartet TT.MM.JJJJ).").arg(args[3]);
        else if (call.last < call.first)
            call.error = QStringLiteral("Das Enddatum %1 liegt vor dem Anfangsdatum %2.")
                             .arg(call.last.toString(QStringLiteral("dd.MM.yyyy")),
                                  call.first.toString(QStringLiteral("dd.MM.yyyy")));
    }
    if (args.size() > 4)
        call.error = QStringLiteral("Zu viele Argumente: erwartet <Mitarbeiter-ID> <erster Tag> [<letzter Tag>].");
    return call;
}

bool wantsHelp(const QStringList& args)
{
    return args.size() == 2 && (args[1] == QLatin1String("--help") || args[1] == QLatin1String("-h"));
}

const QLatin1String kTerminalSync("--terminal-sync");

bool wantsTerminalSync(const QStringList& args)
{
    return args.size() >= 2 && args[1] == kTerminalSync;
}

const QLatin1String kExportLohn("--export-lohn");
const QLatin1String kExportXml("--export-xml");

bool wantsExport(const QStringList& args)
{
    return args.size() >= 2 && (args[1] == kExportLohn || args[1] == kExportXml);
}

const char kUsage[] =
    "Aufruf:\n"
    "  tallwerk                                  startet das Programm mit seinen Fenstern\n"
    "  tallwerk <Mitarbeiter-ID> <Tag> [<Tag>]   wertet die Tage vom ersten bis zum letzten Tag\n"
    "                                            ohne Fenster aus (ID 0: alle Mitarbeiter;\n"
    "                                            Tage als TT.MM.JJJJ oder JJJJ-MM-TT)\n"
    "  tallwerk --terminal-sync                  gleicht das Terminal der Einstellungen ohne Fenster\n"
    "                                            mit der Datenbank ab (die dort angehakten Schritte:\n"
    "                                            Ausweise, Namen, Uhr, Buchungen)\n"
    "  tallwerk --export-lohn <von> <bis> <Datei>\n"
    "                                            schreibt den Lohnexport (Textdatei) der\n"
    "                                            abgerechneten Buchungsanteile des Zeitraums\n"
    "  tallwerk --export-xml <von> <bis> <Datei> schreibt den XML-Export für das Lohnprogramm\n"
    "                                            (alle Mitarbeiter; Tage als TT.MM.JJJJ)\n"
    "  tallwerk --help                           zeigt diese Hilfe\n"
    "\n"
    "Exit-Code: 0 ohne Fehler, 1 bei fehlerhaften Buchungen oder unbekanntem Mitarbeiter\n"
    "(--terminal-sync: kein Terminalplatz passt zum Terminal, oder ein Aufruf der\n"
    "Terminalbibliothek schlug fehl; --export-*: keine Daten im Zeitraum, oder die Datei\n"
    "konnte nicht geschrieben werden), 2 bei falschem Aufruf, 3 wenn die Datenbank nicht\n"
    "erreichbar war oder ein Befehl scheiterte.\n";

QStringList argumentsOf(int argc, char* argv[])
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return args;
}

void setProgramValues()
{
    QCoreApplication::setApplicationName(QStringLiteral("Tallwerk"));
    QCoreApplication::setOrganizationName(QStringLiteral("Mebo GmbH"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TALLWERK_VERSION));
}

// Evaluates the period without any window; the exit code tells whether it went through.
int runBatch(const BatchCall& call)
{
    if (!call.error.isEmpty()) {
        QTextStream(stderr) << call.error << "\n\n" << kUsage;
        return kExitBadCommandLine;
    }
    TData data(ProgramFolder());
    if (!OpenDatabaseForBatch(data))
        return kExitDatabaseFailed;
    TZeitmodell model(data.Sql);
    data.BeginWork();
    TAbrechenlauf run(data, model);
    const bool ok = run.RunBatch(call.employeeId, call.first, call.last);
    data.CommitWork(false);
    const QString who = call.employeeId == 0 ? QStringLiteral("alle Mitarbeiter")
                                             : QStringLiteral("Mitarbeiter %1").arg(call.employeeId);
    QString period = call.first.toString(QStringLiteral("dd.MM.yyyy"));
    if (call.last != call.first)
        period += QStringLiteral(" - ") + call.last.toString(QStringLiteral("dd.MM.yyyy"));
    const char* outcome = ok                     ? "ohne Fehler"
                          : run.DatabaseFailed() ? "Datenbankfehler, nicht alles gespeichert"
                                                 : "mit Fehlern oder ohne Mitarbeiter";
    QTextStream(stdout) << "Auswertung " << period << ", " << who << ": " << outcome << Qt::endl;
    if (ok)
        return kExitOk;
    return run.DatabaseFailed() ? kExitDatabaseFailed : kExitWorkFailed;
}

// Synchronises the terminal of the settings without any window; the log goes to standard
// output, the reason of a failure to standard error.
int runTerminalSync(const QStringList& args)
{
    if (args.size() > 2) {
        QTextStream(stderr) << QStringLiteral("%1 erwartet keine weiteren Argumente.").arg(kTerminalSync) << "\n\n"
                            << kUsage;
        return kExitBadCommandLine;
    }
    TData data(ProgramFolder());
    if (!OpenDatabaseForBatch(data))
        return kExitDatabaseFailed;
    QTextStream log(stdout);
    const TCptBatchResult result = RunCptBatchSync(data, log);
    if (result.kind == TCptBatchResult::Kind::Completed)
        return kExitOk;
    QTextStream(stderr) << result.reason << Qt::endl;
    return result.kind == TCptBatchResult::Kind::DatabaseFailed ? kExitDatabaseFailed : kExitWorkFailed;
}

// Writes a payroll export of a period without any window.
int runExport(const QStringList& args)
{
    const QDate first = args.size() == 5 ? dateArgument(args[2]) : QDate();
    const QDate last = args.size() == 5 ? dateArgument(args[3]) : QDate();
    if (!first.isValid() || !last.isValid() || last < first || args[4].trimmed().isEmpty()) {
        QTextStream(stderr) << QStringLiteral("%1 erwartet <von> <bis> <Datei>, die Tage als TT.MM.JJJJ, <bis> nicht vor <von>.")
                                   .arg(args[1])
                            << "\n\n" << kUsage;
        return kExitBadCommandLine;
    }
    TData data(ProgramFolder());
    if (!OpenDatabaseForBatch(data))
        return kExitDatabaseFailed;
    const TExportRun run = args[1] == kExportLohn ? ExportLohnText(data, first, last, args[4])
                                                  : ExportMeboXml(data, first, last, args[4]);
    switch (run.outcome) {
    case TExportRun::Outcome::Written:
        QTextStream(stdout) << QStringLiteral("%1 Zeilen nach %2 geschrieben.").arg(run.rows).arg(args[4]) << Qt::endl;
        return kExitOk;
    case TExportRun::Outcome::DatabaseFailed:
        QTextStream(stderr) << run.message << Qt::endl;
        return kExitDatabaseFailed;
    default:
        QTextStream(stderr) << run.message << Qt::endl;
        return kExitWorkFailed;
    }
}

int runWindows(QApplication& app)
{
    WindowMessages windowMessages;
    installMessages(&windowMessages);
    WindowProgressFactory progress;
    installProgressFactory(&progress);
    const QString folder = ProgramFolder();
    TSingleInstance instance(folder);
    if (instance.ActivateRunning())
        return 0;  // the program on this folder comes to the front instead
    instance.Listen();
    // A SIGTERM or SIGINT closes the windows and ends the event loop like the user would.
    TQuitOnSignal quit;
    bool quitting = false;
    QObject::connect(&quit, &TQuitOnSignal::quitRequested, &app, [&app, &quitting] {
        quitting = true;
        QApplication::closeAllWindows();
        app.exit(0);
    });
    EnsureDeliveredFiles(folder);

    TData data(folder);
    TDatabasePathDialog dialog(data, nullptr);
    data.setDatabaseDialog(&dialog);
    const bool connected = data.DataModuleCreate();
    TQuitOnSignal::Install();  // after the database engine put its own handlers in place
    if (!connected)
        return quitting ? 0 : 1;
    data.setDatabaseDialog(nullptr);

    TFrmMain main(data);
    QObject::connect(&main, &TFrmMain::endProgram, &app, [&app](int code) { app.exit(code); });
    QObject::connect(&instance, &TSingleInstance::activationRequested, &main, [&main] {
        main.setWindowState(main.windowState() & ~Qt::WindowMinimized);
        main.show();
        main.raise();
        main.activateWindow();
    });
    main.show();
    // The start sequence runs once the window is on screen, as a posted message would.
    QTimer::singleShot(0, &main, [&main, &app] {
        if (!main.StartSequence())
            app.exit(1);
    });
    const int code = quitting ? 0 : app.exec();
    installMessages(nullptr);
    installProgressFactory(nullptr);
    if (quitting)
        return 0;
    return code != 0 ? code : main.exitCode();
}

} // namespace

int main(int argc, char* argv[])
{
    UseGermanLocale();
    const QStringList args = argumentsOf(argc, argv);
    if (wantsHelp(args)) {
        QTextStream(stdout) << kUsage;
        return kExitOk;
    }
    if (wantsTerminalSync(args)) {
        QCoreApplication app(argc, argv);
        setProgramValues();
        return runTerminalSync(args);
    }
    if (wantsExport(args)) {
        QCoreApplication app(argc, argv);
        setProgramValues();
        return runExport(args);
    }
    // Without windows for the evaluation, so it runs where there is no display.
    if (const auto call = batchCall(args)) {
        QCoreApplication app(argc, argv);
        setProgramValues();
        return runBatch(*call);
    }
    QApplication app(argc, argv);
    setProgramValues();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Tallwerk"));
    return runWindows(app);
}
