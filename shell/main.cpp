#include "database/data.h"
#include "database/programfolder.h"
#include "engine/abrechenlauf.h"
#include "engine/zeitmodell.h"

#include <QCoreApplication>
#include <QDate>
#include <QTextStream>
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

// Evaluates the day without any window; the exit code tells whether it went through.
int runBatch(TData& data, const BatchCall& call)
{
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

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tallwerk"));
    QCoreApplication::setOrganizationName(QStringLiteral("Mebo GmbH"));

    TData data(ProgramFolder());
    if (!data.DataModuleCreate())
        return 1;

    if (const auto call = batchCall(app.arguments()))
        return runBatch(data, *call);

    QTextStream(stdout) << "Datenbank " << data.databasePath() << " ist bereit (Version "
                        << data.IBDatabase.readVersion() << ")." << Qt::endl;
    return 0;
}
