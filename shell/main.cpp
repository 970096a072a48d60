#include "database/data.h"
#include "database/programfolder.h"
#include "engine/abrechenlauf.h"
#include "engine/zeitmodell.h"
#include "shell/ui/dbpatheditform.h"
#include "shell/ui/deliveredfiles.h"
#include "shell/ui/frmmain.h"
#include "shell/ui/messageboxes.h"
#include "shell/ui/progresswindow.h"

#include <QApplication>
#include <QDate>
#include <QTextStream>
#include <QTimer>
#include <optional>

namespace {

struct BatchCall
{
    int employeeId = 0;
    QDate day;
};

// "<employee id> <date>": an id of 0 or more and a date as "dd.mm.yyyy" or "yyyy-mm-dd".
std::optional<BatchCall> batchCall(const QStringList& args)
{
    if (args.size() < 3)
        return std::nullopt;
    bool ok = false;
    const int id = args[1].trimmed().toInt(&ok);
    if (!ok || id < 0)
        return std::nullopt;
    QDate day = QDate::fromString(args[2].trimmed(), QStringLiteral("dd.MM.yyyy"));
    if (!day.isValid())
        day = QDate::fromString(args[2].trimmed(), Qt::ISODate);
    if (!day.isValid())
        return std::nullopt;
    return BatchCall{id, day};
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

// Evaluates the day without any window; the exit code tells whether it went through.
int runBatch(const BatchCall& call)
{
    TData data(ProgramFolder());
    if (!data.DataModuleCreate())
        return 1;
    TZeitmodell model(data.Sql);
    data.BeginWork();
    TAbrechenlauf run(data, model);
    const bool ok = run.RunBatch(call.employeeId, call.day, call.day);
    data.CommitWork(false);
    const QString who = call.employeeId == 0 ? QStringLiteral("alle Mitarbeiter")
                                             : QStringLiteral("Mitarbeiter %1").arg(call.employeeId);
    QTextStream(stdout) << "Auswertung " << call.day.toString(QStringLiteral("dd.MM.yyyy")) << ", " << who << ": "
                        << (ok ? "ohne Fehler" : "mit Fehlern oder ohne Mitarbeiter") << Qt::endl;
    return ok ? 0 : 1;
}

int runWindows(QApplication& app)
{
    WindowMessages windowMessages;
    installMessages(&windowMessages);
    WindowProgressFactory progress;
    installProgressFactory(&progress);
    const QString folder = ProgramFolder();
    EnsureDeliveredFiles(folder);

    TData data(folder);
    TDatabasePathDialog dialog(data, nullptr);
    data.setDatabaseDialog(&dialog);
    if (!data.DataModuleCreate())
        return 1;
    data.setDatabaseDialog(nullptr);

    TFrmMain main(data);
    QObject::connect(&main, &TFrmMain::endProgram, &app, [&app](int code) { app.exit(code); });
    main.show();
    // The start sequence runs once the window is on screen, as a posted message would.
    QTimer::singleShot(0, &main, [&main, &app] {
        if (!main.StartSequence())
            app.exit(1);
    });
    const int code = app.exec();
    installMessages(nullptr);
    installProgressFactory(nullptr);
    return code != 0 ? code : main.exitCode();
}

} // namespace

int main(int argc, char* argv[])
{
    // Without windows for the evaluation, so it runs where there is no display.
    if (const auto call = batchCall(argumentsOf(argc, argv))) {
        QCoreApplication app(argc, argv);
        setProgramValues();
        return runBatch(*call);
    }
    QApplication app(argc, argv);
    setProgramValues();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Tallwerk"));
    return runWindows(app);
}
