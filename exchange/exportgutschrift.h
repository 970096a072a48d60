#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

class TSqlAccess;

// Paid time that no booking component carries, credited per employee, day and kind under a
// wage type: an absence kind or the holidays that name a wage type. Both payroll files take
// such rows from here and only from here: the text file writes each with status 1 and the
// kind's name as TITEL, the XML file as one "Bewegdaten" like any other.
struct TExportGutschrift
{
    int maId = 0;
    int personalNr = 0;
    QString name;
    QString vorname;
    QDate datum;
    QVariant lohnart;       // LA_NR; null when the wage type is missing
    QVariant exportNummer;  // LA_EXPORTNR of that wage type, null or 0 when it has none
    QString laName;
    QString titel;          // the name of the absence kind or holiday
    int minuten = 0;
};

// The credits of first..last, by employee and day. False after a reported error. Absence
// kinds and holidays name no wage type yet, so there are none.
bool ReadExportGutschriften(TSqlAccess& sql, const QDate& first, const QDate& last, QList<TExportGutschrift>& credits);

// Puts each credit into `rows` (sorted by the key `keyOf` gives a row) behind the rows of
// its employee and day; `makeRow` turns a credit into a row.
template <typename Row, typename KeyOf, typename MakeRow>
void InsertGutschriften(QList<Row>& rows, const QList<TExportGutschrift>& credits, KeyOf keyOf, MakeRow makeRow)
{
    for (const TExportGutschrift& credit : credits) {
        const Row row = makeRow(credit);
        const auto key = keyOf(row);
        qsizetype at = rows.size();
        while (at > 0 && key < keyOf(rows[at - 1]))
            --at;
        rows.insert(at, row);
    }
}
