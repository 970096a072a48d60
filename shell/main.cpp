#include "database/data.h"
#include "database/formatting.h"
#include "database/programfolder.h"
#include "database/startfailure.h"
#include "engine/abrechenlauf.h"
#include "engine/arbzgbefehl.h"
#include "engine/zeitmodell.h"
#include "exchange/batchexport.h"
#include "shell/ui/dbpatheditform.h"
#include "database/deliveredfiles.h"
#include "database/datensicherung.h"
#include "database/secretinput.h"
#include "shell/commandline.h"
#include "shell/login.h"
#include "shell/qttranslations.h"
#include "shell/quitonsignal.h"
#include "shell/singleinstance.h"
#include "shell/ui/formdesign.h"
#include "shell/ui/frmmain.h"
#include "terminal/cptbatchsync.h"
#include "widgets/messageboxes.h"
#include "widgets/progresswindow.h"

#include <QApplication>
#include <QDate>
#include <QTextStream>
#include <QTimer>
#include <memory>

namespace {

// Exit codes of the modes without windows.
constexpr int kExitOk = 0;
constexpr int kExitWorkFailed = 1;     // bookings with errors, an unknown employee
constexpr int kExitBadCommandLine = 2;  // also a restore without the administrator's login
constexpr int kExitDatabaseFailed = 3;

using commandline::DateArgument;

int badCommandLine(const QString& error)
{
    QTextStream(stderr) << error << "\n\n" << commandline::Usage();
    return kExitBadCommandLine;
}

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
int runBatch(const commandline::Call& call)
{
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
int runTerminalSync()
{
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
int runExport(const commandline::Call& call)
{
    const QStringList& args = call.arguments;
    const QDate first = DateArgument(args[0]);
    const QDate last = DateArgument(args[1]);
    const QString option = call.mode == commandline::Mode::ExportLohn ? QStringLiteral("--export-lohn")
                                                                       : QStringLiteral("--export-xml");
    if (!first.isValid() || !last.isValid() || last < first || args[2].trimmed().isEmpty())
        return badCommandLine(
            QStringLiteral("%1 erwartet <von> <bis> <Datei>, die Tage als TT.MM.JJJJ, <bis> nicht vor <von>.").arg(option));
    TData data(ProgramFolder());
    if (!OpenDatabaseForBatch(data))
        return kExitDatabaseFailed;
    const TExportRun run = call.mode == commandline::Mode::ExportLohn
                               ? ExportLohnText(data, first, last, args[2], call.force)
                               : ExportMeboXml(data, first, last, args[2], call.force);
    switch (run.outcome) {
    case TExportRun::Outcome::Written:
        QTextStream(stdout) << run.message << Qt::endl;
        return kExitOk;
    case TExportRun::Outcome::DatabaseFailed:
        QTextStream(stderr) << run.message << Qt::endl;
        return kExitDatabaseFailed;
    default:
        QTextStream(stderr) << run.message << Qt::endl;
        return kExitWorkFailed;
    }
}

// A restore replaces the users too: where users log in with a password, only an administrator
// may run it, as in the windows. The password comes from standard input, never from the
// command line or the environment. Returns kExitOk when the restore may go on.
int authoriseRestore(TData& data, const QString& user)
{
    const int withPassword = CountUsersWithPassword(data);
    if (withPassword < 0)
        return kExitDatabaseFailed;
    const QString nothingChanged = QStringLiteral(" An der Datenbank wurde nichts verändert.");
    QTextStream err(stderr);
    if (user.isEmpty()) {
        if (withPassword == 0)
            return kExitOk;
        err << QStringLiteral("In dieser Datenbank melden sich Benutzer mit Kennwort an: die Rücksicherung braucht "
                              "--user <Name> eines Administrators, dessen Kennwort von der Standardeingabe gelesen "
                              "wird.")
            << nothingChanged << Qt::endl;
        return kExitBadCommandLine;
    }
    const QString password = ReadSecretLine(QStringLiteral("Kennwort von %1: ").arg(user)).value_or(QString());
    switch (CheckAdministrator(data, user, password)) {
    case AdministratorCheck::Administrator:
        return kExitOk;
    case AdministratorCheck::NotAdministrator:
        err << QStringLiteral("Der Benutzer \"%1\" ist kein Administrator; nur ein Administrator darf die Datenbank "
                              "zurücksichern.")
                   .arg(user)
            << nothingChanged << Qt::endl;
        return kExitBadCommandLine;
    case AdministratorCheck::LoginFailed:
        break;
    }
    err << LoginFailedText() << nothingChanged << Qt::endl;
    return kExitBadCommandLine;
}

// Saves the database into a backup file, or restores it from one, without any window. The
// backup is always one file; a restore takes a backup of a database at another path too.
int runBackupMode(const commandline::Call& call)
{
    const QString file = call.arguments.first();
    TData data(ProgramFolder());
    if (!OpenDatabaseForBatch(data))
        return kExitDatabaseFailed;
    const bool saving = call.mode == commandline::Mode::Backup;
    if (!saving) {
        const int allowed = authoriseRestore(data, call.user);
        if (allowed != kExitOk)
            return allowed;
    }
    TDatensicherung backup(data);
    backup.setSingleVolume(true);
    backup.setAcceptOtherDatabaseName(true);
    QStringList log;
    if (saving ? backup.Backup(file, log) : backup.Restore(file, log)) {
        QTextStream(stdout) << (saving ? QStringLiteral("Die Datensicherung wurde ordnungsgemäß beendet: %1")
                                       : QStringLiteral("Die Datenrücksicherung wurde ordnungsgemäß beendet: %1"))
                                   .arg(file)
                            << Qt::endl;
        return kExitOk;
    }
    return data.IBDatabase.isOpen() ? kExitWorkFailed : kExitDatabaseFailed;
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
    // The look editor lives hidden until the end: every window takes its look from it.
    std::unique_ptr<TFormDesign> design;
    if (!quitting) {
        design = std::make_unique<TFormDesign>(data.Setup(), &main);
        design->InstallLookHook();
        main.SetDesignWindow(design.get());
    }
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
    const commandline::Call call = commandline::Parse(argumentsOf(argc, argv).mid(1), commandline::DisplayAvailable());
    using commandline::Mode;
    if (call.mode == Mode::Windows) {
        QApplication app(argc, argv);
        InstallQtGermanTranslations(app);
        setProgramValues();
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Tallwerk"));
        return runWindows(app);
    }
    // Every other mode runs without windows, so it works where there is no display.
    QCoreApplication app(argc, argv);
    setProgramValues();
    switch (call.mode) {
    case Mode::Help:
        QTextStream(stdout) << commandline::Usage();
        return kExitOk;
    case Mode::Evaluate:
        return runBatch(call);
    case Mode::TerminalSync:
        return runTerminalSync();
    case Mode::ExportLohn:
    case Mode::ExportXml:
        return runExport(call);
    case Mode::Backup:
    case Mode::Restore:
        return runBackupMode(call);
    case Mode::Arbzg: {
        QTextStream out(stdout), err(stderr);
        return RunArbZgCheck(call.arguments, out, err);
    }
    case Mode::Invalid:
    case Mode::Windows:
        break;
    }
    return badCommandLine(call.error);
}
