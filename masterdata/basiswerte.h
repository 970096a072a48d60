#pragma once

#include <QString>

class TData;
class TSqlAccess;

// The base values of the installation as the dialog "Basiswerte" shows them: the settings
// of the data module (kept in the settings file) and two database-wide values of the value
// list: whether a booking "Auftrag Beginn" needs a wage type (entry LohnartErzwingen of
// section Zeitscheibe, 1 when it is missing) and the wage type that pays holidays in the
// payroll files (entry FeiertagLohnart of section Lohnexport, its LA_ID; none when missing).
struct TBasisWerte
{
    double minAbwesend = 0;         // MINABWESEND
    double maxSchicht = 0;          // MAXSCHICHT
    double pauschalab = 0;          // PAUSCHALAB, minutes
    QString anwender;               // ANWENDER
    bool zuschlag = false;          // ZUSCHLAG ("Zuschlagsberechnung")
    bool lohnartErzwingen = true;   // LohnartErzwingen
    int feiertagLohnart = 0;        // FeiertagLohnart: LA_ID, 0 = holidays are not exported

    bool operator==(const TBasisWerte&) const = default;
};

// The values in force. A value list that cannot be read is reported and leaves the
// defaults of lohnartErzwingen and feiertagLohnart.
TBasisWerte ReadBasisWerte(TData& data);
// Stores the values in the data module, writes the settings file and the value list entries.
// False when a value list entry could not be written (reported); the settings are written
// all the same.
bool WriteBasisWerte(TData& data, const TBasisWerte& values);

// The holidays' wage type (LA_ID, 0 when none is chosen) read through the shared
// statements, so that an export sees it in its own transaction. False after a reported
// error.
bool ReadFeiertagLohnart(TSqlAccess& sql, int& wageTypeId);

// The firm's name ("Anwenderbezeichnung", the base value Anwender) stands on every printout and
// as the approver of overtime when nobody is logged in. At most this many characters.
constexpr int kAnwenderMaxLength = 60;
// True while the firm's name is empty or still the placeholder of a new installation.
bool AnwenderUnset(const QString& name);
// The windowed start asks for the firm's name when it created the database itself and the
// name is still unset.
bool AnwenderWanted(const TData& data);
// Stores the firm's name (trimmed) in the data module and the settings file. A name that is
// empty, too long or holds a character outside ISO 8859-1 is refused with a message, and
// nothing is stored.
bool StoreAnwender(TData& data, const QString& name);
// Why a firm's name cannot be stored (empty, too long, a character outside ISO 8859-1); empty
// when it can.
QString AnwenderProblem(const QString& name);
