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
