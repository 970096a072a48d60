#pragma once

#include "reports/engine/reportdata.h"
#include "reports/engine/reporttemplate.h"
#include "reports/lists/csvwriter.h"
#include "reports/store/reportstore.h"

#include <QDate>
#include <QString>
#include <functional>

class QAction;
class QMainWindow;
class QTableView;
class QAbstractItemModel;
class TData;

// What the list and evaluation windows share: their tool bar, the CSV file, the stored
// templates with their delivered files and the common report variables.

// The tool bar of a list window: "Ausgewählte Liste drucken" (Ctrl+P), "Als CSV-Datei
// speichern", "Fenster schließen", and the hidden design key Ctrl+W ("actDesign").
// Actions are named actDrucken, actCsv, actSchliessen.
void AddListToolBar(QMainWindow* window, std::function<void()> print, std::function<void()> saveCsv,
                    std::function<void()> design);

// The cells of a grid as shown: its visible columns' headings and display texts.
reports::CsvTable TableOfView(const QTableView* view);

// Asks for a file name (suggested: `name` plus ".csv" in the user's documents) and writes the
// table there; a failure is reported with its reason. Returns whether a file was written.
bool SaveCsvWithDialog(QWidget* parent, const QString& name, const reports::CsvTable& table);
// Writes the table to the file; a failure is reported with its reason.
bool SaveCsvFile(const QString& path, const reports::CsvTable& table);

// The template of a report number from table DRUCK; as long as none is stored there, the
// delivered file of that number from the folder "Reports" with its style sheet.
bool LoadNumberedReport(TData& data, int number, const QString& deliveredFile, reports::ReportTemplate& report);

// "Anwender" and "ReportUnterTitel" (now in the short date-and-time form, ", Tallwerk v" and
// the version) with the screen's own pairs, in category "STANDARD".
void SetStandardVariables(TData& data, reports::ReportData& values, const reports::ValuePairs& pairs);
