#pragma once

#include "exchange/csvimport.h"

#include <QDate>
#include <QStringList>

class IImportLog;
class TData;

// The personnel and wage-type imports: the rows the CSV dialog built are written into the
// database, each row stored whole in its own transaction or refused with its reason in the
// log, so that the counts at the end tell what the database holds.

// The target fields of the personnel import, in the dialog's order.
const QStringList& PersonalImportFields();
// The target fields of the wage-type import.
const QStringList& LohnartImportFields();

struct TImportResult
{
    int imported = 0;   // rows stored
    int created = 0;    // of those: new records
    int updated = 0;    // of those: existing records replaced
    int skipped = 0;    // rows refused or not replaced
    bool stopped = false;  // a required field unmapped, "Abbrechen" in a question or the log
};

// "W" for a Geschlecht beginning with 0, F or W, "D" (divers) for one beginning with D, else "M".
QString SexCode(const QString& text);
// "g", "h", "l", "w" by the first letter, else "h" or "w" for a text containing VERH or
// VERW, else empty.
QString MaritalCode(const QString& text);

// Employees are matched by personnel number; an existing one is updated after the question
// with only the fields the file brings (a mapped column or a default value), and keeps
// whether and when he left. Each gets his address, the vacation entitlement of today's year
// (last year's rest as carry-over) and, without any, a badge row. Texts are made storable
// (transliterated, cut to their columns); every value stored other than the file has it is
// named in the log.
TImportResult ImportPersonal(TData& data, const TCsvMapping& mapping, ICsvRows& rows, IImportLog& log,
                             const QDate& today = QDate::currentDate());
TImportResult ImportLohnarten(TData& data, const TCsvMapping& mapping, ICsvRows& rows, IImportLog& log);
// The same for rows already built.
TImportResult ImportPersonal(TData& data, const TCsvMapping& mapping, const QList<QStringList>& rows, IImportLog& log,
                             const QDate& today = QDate::currentDate());
TImportResult ImportLohnarten(TData& data, const TCsvMapping& mapping, const QList<QStringList>& rows, IImportLog& log);
