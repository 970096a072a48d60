/*
 * Turns the evaluated components and the credits of a period into the payroll file's bytes.
 * ReadLohnExportRows fills the row list from the database and merges the credits into it;
 * LohnExportText and LohnExportSumme then work on that list alone, without the database. The
 * clerk's defaults enter while the text is built, so the rows keep showing what is really stored.
 * ReadWageType looks up the number and name belonging to a wage type's key.
 */
#include "exchange/lohnexport.h"

#include "database/sqlaccess.h"
#include "exchange/exportgutschrift.h"

#include <QStringList>
#include <utility>

namespace {

const QString kDateFormat = QStringLiteral("dd.MM.yyyy");
const QString kTimeFormat = QStringLiteral("HH:mm:ss");

const QStringList kHeader{QStringLiteral("PERSONALNR"), QStringLiteral("NAME"),   QStringLiteral("VORNAME"),
                          QStringLiteral("DATUM"),      QStringLiteral("LOHNART"), QStringLiteral("LANAME"),
                          QStringLiteral("AUFTRAG"),    QStringLiteral("TITEL"),   QStringLiteral("STATUS"),
                          QStringLiteral("STUNDEN")};

// A value as a quoted field: a quote inside is doubled, as every CSV reader expects, and a
// line break or NUL, which would cut the line for a program that reads the file line by
// line, is left out.
QString quoted(QString value)
{
    // A name such as Meier "Max" comes out as "Meier ""Max""". A semicolon needs no treatment,
    // because the quotes enclose it.
    value.remove(QLatin1Char('\r')).remove(QLatin1Char('\n')).remove(QChar(u'\0'));
    value.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + value + QLatin1Char('"');
}

QByteArray line(const QStringList& fields)
{
    QString text;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            text += QLatin1Char(';');
        text += quoted(fields[i]);
    }
    text += QStringLiteral("\r\n");
    return text.toLatin1();
}

// Covers both a variant that was never set and a database NULL.
bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

// A credit pays with status 1 and names its kind as TITEL.
TLohnExportZeile rowOfCredit(const TExportGutschrift& credit)
{
    TLohnExportZeile r = ExportRowOfCredit<TLohnExportZeile>(credit);
    // Overrides what the shared template leaves to this row type; status 1 is the value a work
    // component has too, so `art` is what tells a credit apart later.
    r.laName = credit.laName;
    r.titel = credit.titel;
    r.status = 1;
    return r;
}

} // namespace

bool ReadLohnExportRows(TSqlAccess& sql, const QDate& first, const QDate& last, QList<TLohnExportZeile>& rows)
{
    rows.clear();
    // The LEFT JOIN keeps components without a wage type, which LohnExportText may fill with the
    // default. The order by employee and date matches the key pair given to InsertGutschriften
    // below, so change both together.
    const int found = sql.IBSelect(
        QStringLiteral("SELECT M.MA_ID, M.MA_NR, M.MA_NAME, M.MA_VNAME, K.DATUM, L.LA_NR, L.LA_NAME, K.AUFTRAG, "
                       "K.STATUS, K.ZEIT FROM ZBKOMP K JOIN MITARBEITER M ON K.MAID = M.MA_ID "
                       "LEFT JOIN LOHNARTEN L ON K.LAID = L.LA_ID "
                       "WHERE K.DATUM BETWEEN ? AND ? AND K.ZEIT <> CAST('00:00:00' AS TIME) "
                       "ORDER BY M.MA_ID, K.DATUM, K.BEGIN_ZEIT, K.ID"),
        {first, last});
    if (!sql.LastOk())
        return false;
    if (found > 0) {
        TQuery& q = sql.Query();
        for (q.First(); !q.Eof(); q.Next()) {
            TLohnExportZeile r;
            r.maId = q.Value(q.RecNo(), 0).toInt();
            r.personalNr = q.Value(q.RecNo(), 1).toInt();
            r.name = q.Value(q.RecNo(), 2).toString();
            r.vorname = q.Value(q.RecNo(), 3).toString();
            r.datum = q.Value(q.RecNo(), 4).toDate();
            // Kept as a variant so that a missing wage type stays distinguishable from number 0.
            r.lohnart = q.Value(q.RecNo(), 5);
            r.laName = q.Value(q.RecNo(), 6).toString();
            r.auftrag = q.Value(q.RecNo(), 7).toString();
            r.status = q.Value(q.RecNo(), 8).toInt();
            r.stunden = q.Value(q.RecNo(), 9).toTime();
            r.art = ExportArtOfStatus(r.status);
            rows << r;
        }
    }
    // The rows are copied out by now, so the query is closed before the credits are read through
    // the same `sql`.
    sql.IBCloseSelect();
    QList<TExportGutschrift> credits;
    if (!ReadExportGutschriften(sql, first, last, credits))
        return false;
    InsertGutschriften(rows, credits, [](const TLohnExportZeile& r) { return std::pair(r.maId, r.datum); }, rowOfCredit);
    return true;
}

QByteArray LohnExportText(const QList<TLohnExportZeile>& rows, const TLohnExportVorgaben& vorgaben)
{
    QByteArray text = line(kHeader);
    // A ticked option without a usable value has no effect: the field then stays empty.
    const bool defaultWageType = vorgaben.mitStandardLohnart && !isNull(vorgaben.standardLohnartNr);
    const bool defaultOrder = vorgaben.mitStandardAuftrag && !vorgaben.standardAuftrag.trimmed().isEmpty();
    for (const TLohnExportZeile& r : rows) {
        QString wageType = isNull(r.lohnart) ? QString() : QString::number(r.lohnart.toInt());
        QString wageTypeName = r.laName;
        // Number and name are replaced as a pair, so a row never shows the default number beside
        // another name.
        if (defaultWageType && isNull(r.lohnart)) {
            wageType = QString::number(vorgaben.standardLohnartNr.toInt());
            wageTypeName = vorgaben.standardLohnartName;
        }
        const bool credit = r.art == TExportArt::Gutschrift;
        QString order = r.auftrag;
        // Credits keep an empty order, as the default is meant for work and breaks.
        if (!credit && defaultOrder && order.trimmed().isEmpty())
            order = vorgaben.standardAuftrag;
        // For a component the TITEL column repeats the order, including a default put in above; a
        // credit shows its own kind there.
        text += line({QString::number(r.personalNr), r.name, r.vorname, r.datum.toString(kDateFormat), wageType,
                      wageTypeName, order, credit ? r.titel : order, QString::number(r.status),
                      r.stunden.isValid() ? r.stunden.toString(kTimeFormat) : QString()});
    }
    return text;
}

TExportSumme LohnExportSumme(const QList<TLohnExportZeile>& rows)
{
    TExportSumme summe;
    for (const TLohnExportZeile& r : rows)
        summe.Add(r.maId, r.art, r.Minuten());
    return summe;
}

bool ReadWageType(TSqlAccess& sql, const QVariant& wageTypeId, QVariant& number, QString& name)
{
    // No match and a failed query end the same way, with `number` and `name` left untouched.
    if (sql.IBSelect(QStringLiteral("SELECT LA_NR, LA_NAME FROM LOHNARTEN WHERE LA_ID = ?"), {wageTypeId}) <= 0) {
        sql.IBCloseSelect();
        return false;
    }
    number = sql.Query().Value(0, 0);
    name = sql.Query().Value(0, 1).toString();
    sql.IBCloseSelect();
    return true;
}
