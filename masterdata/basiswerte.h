#pragma once

#include <QString>

class TData;

// The base values of the installation as the dialog "Basiswerte" shows them: the settings
// of the data module (kept in the settings file) and the database-wide switch whether a
// booking "Auftrag Beginn" needs a wage type (value list entry LohnartErzwingen of section
// Zeitscheibe, 1 when it is missing).
struct TBasisWerte
{
    double minAbwesend = 0;         // MINABWESEND
    double maxSchicht = 0;          // MAXSCHICHT
    double pauschalab = 0;          // PAUSCHALAB, minutes
    QString anwender;               // ANWENDER
    bool zuschlag = false;          // ZUSCHLAG ("Zuschlagsberechnung")
    bool lohnartErzwingen = true;   // LohnartErzwingen

    bool operator==(const TBasisWerte&) const = default;
};

// The values in force. A value list that cannot be read is reported and leaves the
// default of lohnartErzwingen.
TBasisWerte ReadBasisWerte(TData& data);
// Stores the values in the data module, writes the settings file and the value list entry.
// False when the value list entry could not be written (reported); the settings are
// written all the same.
bool WriteBasisWerte(TData& data, const TBasisWerte& values);
