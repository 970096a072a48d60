#include "exchange/batchexport.h"

#include "database/data.h"
#include "database/ibvaluelist.h"
#include "exchange/lohnexport.h"
#include "exchange/xmlexport.h"

namespace {

const QString kSection = QStringLiteral("EXPORT_MEBOLOHN");
const QString kVersion4 = QStringLiteral("VERSION4");

TExportRun written(const QString& path, const QByteArray& bytes, int rows)
{
    TExportRun run;
    run.rows = rows;
    const QString reason = WriteFileAtomically(path, bytes);
    if (!reason.isEmpty()) {
        run.outcome = TExportRun::Outcome::WriteFailed;
        run.message = QStringLiteral("Die Datei %1 konnte nicht geschrieben werden: %2").arg(path, reason);
    }
    return run;
}

TExportRun failed(TExportRun::Outcome outcome, const QString& message)
{
    TExportRun run;
    run.outcome = outcome;
    run.message = message;
    return run;
}

} // namespace

TExportRun ExportLohnText(TData& data, const QDate& first, const QDate& last, const QString& path)
{
    QList<TLohnExportZeile> rows;
    if (!ReadLohnExportRows(data.Sql, first, last, rows))
        return failed(TExportRun::Outcome::DatabaseFailed, QStringLiteral("Die Buchungsanteile konnten nicht gelesen werden."));
    if (rows.isEmpty())
        return failed(TExportRun::Outcome::NoData, QStringLiteral("Keine Daten für den Export vorhanden"));
    return written(path, LohnExportText(rows, {}), int(rows.size()));
}

TExportRun ExportMeboXml(TData& data, const QDate& first, const QDate& last, const QString& path)
{
    TXmlExportAuswahl choice;
    choice.first = first;
    choice.last = last;
    QList<TXmlExportZeile> rows;
    if (!ReadXmlExportRows(data.Sql, choice, rows))
        return failed(TExportRun::Outcome::DatabaseFailed, QStringLiteral("Die Exportdaten konnten nicht gelesen werden."));
    if (rows.isEmpty())
        return failed(TExportRun::Outcome::NoData, QStringLiteral("Es sind keine Daten für den Export vorhanden"));
    return written(path, XmlExportDocument(rows, ReadMeboVersion4(data), {}), int(rows.size()));
}

bool ReadMeboVersion4(TData& data)
{
    try {
        TIBValueList settings(data.IBDB);
        return settings.ReadBool(kSection, kVersion4, false);
    } catch (const std::exception&) {
        return false;
    }
}

void WriteMeboVersion4(TData& data, bool version4)
{
    try {
        TIBValueList settings(data.IBDB);
        settings.WriteBool(kSection, kVersion4, version4);
    } catch (const std::exception&) {
        // The setting is a convenience; the export itself has been written.
    }
}
