/*
 * Runs the two payroll exports unattended: each reads its rows, stops when the read fails or finds
 * nothing, looks for objections to the period and then hands the finished bytes over for writing.
 * Every way out is a TExportRun with an outcome and a German message for the user. The order
 * counts: a period without rows is reported as NoData before objections are looked at, and the
 * target path is not touched until the check has passed. The XML export also depends on a stored
 * version setting, read and written at the end.
 */
#include "exchange/batchexport.h"

#include "database/data.h"
#include "database/ibvaluelist.h"
#include "exchange/exportpruefung.h"
#include "exchange/lohnexport.h"
#include "exchange/xmlexport.h"

namespace {

const QString kSection = QStringLiteral("EXPORT_MEBOLOHN");
const QString kVersion4 = QStringLiteral("VERSION4");

TExportRun written(const QString& path, const QByteArray& bytes, const TExportSumme& summe)
{
    TExportRun run;
    run.rows = summe.zeilen;
    // An empty reason means success and leaves the outcome at its default, Written. The row count
    // is set beforehand, so a run that failed to write carries it too.
    const QString reason = WriteFileAtomically(path, bytes);
    if (!reason.isEmpty()) {
        run.outcome = TExportRun::Outcome::WriteFailed;
        run.message = QStringLiteral("Die Datei %1 konnte nicht geschrieben werden: %2").arg(path, reason);
    } else {
        run.message = ExportGeschriebenText(path, summe);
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

// The run that stops the export, or none (Outcome::Written) when the period may go.
TExportRun checked(TData& data, const QDate& first, const QDate& last, bool force)
{
    // A forced run skips the query itself, so a failure to read the objections cannot stop it
    // either.
    if (force)
        return {};
    QString objections;
    if (!ReadExportEinwaende(data.Sql, first, last, {}, objections))
        return failed(TExportRun::Outcome::DatabaseFailed, QStringLiteral("Die Buchungen konnten nicht geprüft werden."));
    if (objections.isEmpty())
        return {};
    return failed(TExportRun::Outcome::Unchecked,
                  QStringLiteral("Nichts exportiert. ") + objections + QStringLiteral("\nMit --force wird trotzdem exportiert."));
}

} // namespace

TExportRun ExportLohnText(TData& data, const QDate& first, const QDate& last, const QString& path, bool force)
{
    QList<TLohnExportZeile> rows;
    if (!ReadLohnExportRows(data.Sql, first, last, rows))
        return failed(TExportRun::Outcome::DatabaseFailed, QStringLiteral("Die Buchungsanteile konnten nicht gelesen werden."));
    if (rows.isEmpty())
        return failed(TExportRun::Outcome::NoData, QStringLiteral("Keine Daten für den Export vorhanden"));
    // Written only means "go on" here; no file exists yet.
    if (const TExportRun stop = checked(data, first, last, force); stop.outcome != TExportRun::Outcome::Written)
        return stop;
    return written(path, LohnExportText(rows, {}), LohnExportSumme(rows));
}

TExportRun ExportMeboXml(TData& data, const QDate& first, const QDate& last, const QString& path, bool force)
{
    TXmlExportAuswahl choice;
    choice.first = first;
    choice.last = last;
    QList<TXmlExportZeile> rows;
    if (!ReadXmlExportRows(data.Sql, choice, rows))
        return failed(TExportRun::Outcome::DatabaseFailed, QStringLiteral("Die Exportdaten konnten nicht gelesen werden."));
    if (rows.isEmpty())
        return failed(TExportRun::Outcome::NoData, QStringLiteral("Es sind keine Daten für den Export vorhanden"));
    if (const TExportRun stop = checked(data, first, last, force); stop.outcome != TExportRun::Outcome::Written)
        return stop;
    return written(path, XmlExportDocument(rows, ReadMeboVersion4(data), {}), XmlExportSumme(rows));
}

bool ReadMeboVersion4(TData& data)
{
    try {
        TIBValueList settings(data.IBDB);
        return settings.ReadBool(kSection, kVersion4, false);
    } catch (const std::exception&) {
        // A setting that cannot be read counts as one never stored: not version 4.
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
