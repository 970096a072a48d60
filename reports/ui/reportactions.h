#pragma once

#include "reports/engine/reportdata.h"
#include "reports/engine/reporttemplate.h"

#include <QString>

class QWidget;
class TData;

// The report steps every report screen shares: showing or printing, the template files
// beside the program and the template update at program start.

// With the setting "Druckvorschau" on shows the preview, otherwise prints through the print
// dialog without preview.
void ShowReport(TData& data, const reports::ReportTemplate& report, const reports::ReportData& values,
                QWidget* parent = nullptr);

// Ctrl+W of a report screen: opens the template, prepared as for printing, in the designer
// and stores it under its report number (asking first when it was changed). The shared
// transaction is committed before and after. Returns whether the template was stored.
bool DesignAndSaveReport(TData& data, int number, reports::ReportTemplate& report,
                         const reports::ReportData& values, QWidget* parent = nullptr);

// "Report bearbeiten" of a screen that prints from a template file of the folder "Reports":
// loads the file with its style sheet, opens it in the designer and, when it was changed,
// asks "Änderung speichern für \"<name>\"?" (Ja/Nein); on Ja the template is written back to
// that file, whole or not at all, so that the next print uses it. Returns whether the file
// was written.
bool DesignReportFile(const QString& fileName, const reports::ReportData& values, QWidget* parent = nullptr);

// The folder "Reports" in the program folder.
QString ReportFolder();
// Loads a template file of the folder "Reports" and then its style sheet "Stil.fs3" in
// place of the template's styles. The report is emptied first, so a missing template file
// leaves it empty; a missing style sheet stops with an error message and returns false.
bool LoadReportFromFolder(const QString& fileName, reports::ReportTemplate& report);

// When the folder holds template files "*.fr3", runs the update of the stored templates
// from them in the log window "Update Report", asking with the comparison dialog; the
// window closes by itself when no file had an error. Returns whether files were found.
bool OfferReportUpdate(TData& data, const QString& updateFolder, QWidget* parent = nullptr);
