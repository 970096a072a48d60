#pragma once

#include "database/savefile.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <QVariant>

class TSqlAccess;

// The payroll text export: every evaluated booking component of a period with a time, as
// a semicolon-separated line of quoted fields the payroll side reads as it is.

struct TLohnExportZeile
{
    int maId = 0;
    int personalNr = 0;
    QString name;
    QString vorname;
    QDate datum;
    QVariant lohnart;  // LA_NR of the component's wage type; null when it has none
    QString laName;
    QString auftrag;
    int status = 0;
    QTime stunden;
};

// What stands in for a missing wage type or order when the clerk asked for it.
struct TLohnExportVorgaben
{
    bool mitStandardLohnart = false;
    QVariant standardLohnartNr;  // LA_NR; invalid when none was chosen
    QString standardLohnartName;
    bool mitStandardAuftrag = false;
    QString standardAuftrag;
};

// The components dated first..last (both included) whose time is not 00:00, with their
// employee and wage type, ordered by employee and date. False after a reported error.
bool ReadLohnExportRows(TSqlAccess& sql, const QDate& first, const QDate& last, QList<TLohnExportZeile>& rows);

// The file's bytes: the header line of the ten column names, one line per row, every field
// in double quotes (quotes inside are kept as they are), ";" between, CR LF after each line,
// single-byte Latin-1 text; dates "dd.MM.yyyy", times "HH:mm:ss" whatever the locale.
QByteArray LohnExportText(const QList<TLohnExportZeile>& rows, const TLohnExportVorgaben& vorgaben);

// The number and name of a wage type by its key; false when there is none.
bool ReadWageType(TSqlAccess& sql, const QVariant& wageTypeId, QVariant& number, QString& name);
