#pragma once

#include "database/savefile.h"
#include "exchange/exportsumme.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <QVariant>

class TSqlAccess;

// The payroll text export: every evaluated booking component of a period with a time, and
// the credits of paid absences (exportgutschrift.h), as a semicolon-separated line of quoted
// fields the payroll side reads as it is.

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
    QString titel;     // a credit's kind; a component's TITEL is its order
    int status = 0;
    QTime stunden;
    TExportArt art = TExportArt::Arbeit;

    int Minuten() const { return stunden.isValid() ? stunden.hour() * 60 + stunden.minute() : 0; }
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
// employee and wage type, and the credits of the period, ordered by employee and date.
// False after a reported error.
bool ReadLohnExportRows(TSqlAccess& sql, const QDate& first, const QDate& last, QList<TLohnExportZeile>& rows);

// The file's bytes: the header line of the ten column names, one line per row, every field
// in double quotes (a quote inside a value doubled; line breaks and NUL characters left out),
// ";" between, CR LF after each line, single-byte Latin-1 text; dates "dd.MM.yyyy", times
// "HH:mm:ss" whatever the locale. The default wage type stands in for any row without one,
// the default order only for components.
QByteArray LohnExportText(const QList<TLohnExportZeile>& rows, const TLohnExportVorgaben& vorgaben);

// Rows, employees and hours by kind of the rows.
TExportSumme LohnExportSumme(const QList<TLohnExportZeile>& rows);

// The number and name of a wage type by its key; false when there is none.
bool ReadWageType(TSqlAccess& sql, const QVariant& wageTypeId, QVariant& number, QString& name);
