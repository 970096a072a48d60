#include "database/data.h"
#include "database/programfolder.h"

#include <QCoreApplication>
#include <QDate>
#include <QTextStream>

namespace {

// "id date" on the command line asks for an evaluation without windows.
bool isBatchCall(const QStringList& args)
{
    if (args.size() < 3)
        return false;
    bool ok = false;
    const int id = args[1].toInt(&ok);
    if (!ok || id < 0)
        return false;
    return QDate::fromString(args[2], QStringLiteral("dd.MM.yyyy")).isValid()
        || QDate::fromString(args[2], Qt::ISODate).isValid();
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

    if (isBatchCall(app.arguments())) {
        // The evaluation without windows is not built yet.
        QTextStream(stderr) << "Die Auswertung über die Befehlszeile ist noch nicht verfügbar." << Qt::endl;
        return 1;
    }
    QTextStream(stdout) << "Datenbank " << data.databasePath() << " ist bereit (Version "
                        << data.IBDatabase.readVersion() << ")." << Qt::endl;
    return 0;
}
