#pragma once

#include <QString>

class TSetup;

// The base values of the installation, held by the data module and kept in the settings
// file. The member defaults are those of a missing settings file.
struct TBaseSettings
{
    bool Vorschau = true;              // reports open in the preview
    bool MaVisible = false;            // the main window's employee list was shown
    double MinAbwesend = 5;            // minimum absence duration
    double MaxSchicht = 15;            // maximum shift length
    double Pauschalab = 0;             // flat deduction from the actual time, minutes
    bool Zuschlag = false;             // switch "Zuschlagsberechnung"
    QString Anwender = QStringLiteral("NoName");  // user firm, report variable "Anwender"
    int ZeitForm = 1;                  // time display of the wage and period evaluations

    bool operator==(const TBaseSettings&) const = default;
};

// Reads "VORSCHAU", "MAVISIBLE", "MINABWESEND", "MAXSCHICHT", "PAUSCHALAB", "ZUSCHLAG",
// "ANWENDER", "ZEITFORM" in this order; a missing or unreadable key gives its default.
void ReadBaseSettings(const TSetup& setup, TBaseSettings& values);
// Writes "MAVISIBLE", "MINABWESEND", "MAXSCHICHT", "PAUSCHALAB", "ZUSCHLAG", "ANWENDER",
// "VORSCHAU", "ZEITFORM" in this order, each to the file at once.
void WriteBaseSettings(TSetup& setup, const TBaseSettings& values);
