#pragma once

#include "exchange/exportsumme.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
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
    QString art;            // the kind it is paid as: the absence kind's name, "Feiertage"
    int minuten = 0;
    // The kind names a wage type that has been deleted since: the row goes without one.
    bool lohnartFehlt = false;

    QTime Stunden() const { return QTime(minuten / 60, minuten % 60); }
    // The wage type number the payroll program gets: with `exportNumber` the wage type's
    // export number where it has one other than 0.
    QVariant Lohnart(bool exportNumber) const;
};

// The credits of first..last, by employee and day: the vacation credit under the wage type
// of the booked vacation kind (a vacation day without kind under the first kind of class
// vacation), the absence credit under the booked kind's, the holiday credit under the
// holidays' wage type of the base values. A kind without wage type exports nothing. False
// after a reported error.
bool ReadExportGutschriften(TSqlAccess& sql, const QDate& first, const QDate& last, QList<TExportGutschrift>& credits);

// The kinds (absence kinds by name, the holidays as "Feiertage") whose credits among
// `credits` name a deleted wage type, each once, in the order met.
QStringList KindsWithoutWageType(const QList<TExportGutschrift>& credits);
// What the export windows and the command line say about them; empty without any.
QString KindsWithoutWageTypeText(const QStringList& kinds);

// The row of a payroll file that a credit becomes: the fields every row type shares. Each
// file then sets what only it has.
template <typename Row>
Row ExportRowOfCredit(const TExportGutschrift& credit)
{
    Row r;
    r.maId = credit.maId;
    r.personalNr = credit.personalNr;
    r.name = credit.name;
    r.vorname = credit.vorname;
    r.datum = credit.datum;
    r.lohnart = credit.lohnart;
    r.stunden = credit.Stunden();
    r.art = TExportArt::Gutschrift;
    return r;
}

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
