#pragma once

#include <QSet>
#include <QString>

// What a row of the payroll files pays for, and the sums of a file as the export windows
// show them above their button and say them after writing (the command-line modes print
// the same line).

// A row's kind: work (component status 1), a break (a booked, fixed or lump-sum break
// component) or a credit of paid time that no component carries (an absence or a holiday).
enum class TExportArt { Arbeit, Pause, Gutschrift };

// The kind of a booking component's row by its STATUS.
TExportArt ExportArtOfStatus(int status);
// "1 Arbeit", "2 Pause", "3 Pauschalpause" for components; "1 <title>" for a credit.
QString ExportStatusText(int status, TExportArt art, const QString& title);

struct TExportSumme
{
    int zeilen = 0;
    QSet<int> mitarbeiter;   // MA_IDs with a row
    int arbeit = 0;          // minutes
    int pausen = 0;
    int abwesenheit = 0;

    void Add(int employeeId, TExportArt art, int minutes);
    // What the file pays: work and credits.
    int Bezahlt() const { return arbeit + abwesenheit; }
};

// "Arbeit 164:46 h   Pausen 10:30 h   Abwesenheit 0:00 h"
QString ExportSummenText(const TExportSumme& summe);
// "368 Zeilen für 25 Mitarbeiter nach <path> geschrieben: 3.960:15 h bezahlt (...)."
QString ExportGeschriebenText(const QString& path, const TExportSumme& summe);
