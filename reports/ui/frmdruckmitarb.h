#pragma once

#include "reports/engine/reportdata.h"
#include "reports/engine/reporttemplate.h"
#include "reports/lists/csvwriter.h"
#include "widgets/baseform.h"

class TData;
class TFrameMitarbeiter;

// "Mitarbeiterliste drucken": prints the active employees that the employee picker shows,
// with its order and filters, from the template file "Mitarbeiter.fr3"; saves them as CSV.
class TFrmDruckMitarb : public TBaseForm
{
    Q_OBJECT
public:
    explicit TFrmDruckMitarb(TData& data, QWidget* parent = nullptr);
    static void Execute(TData& data, QWidget* parent);

    TFrameMitarbeiter* frame() const { return m_frame; }

    // Loads "Mitarbeiter.fr3" with its style sheet and fills the employees the picker lists.
    // `printing` sets "Filter" to the picker's filter text in single quotes (empty without a
    // filter); otherwise "Filter" and "Sortierung" name themselves, as the designer shows them.
    bool PrepareReport(reports::ReportTemplate& report, reports::ReportData& values, bool printing);
    // The employees as the picker lists them.
    reports::ReportData EmployeeData() const;
    reports::CsvTable CsvTable() const;
    void Print();
    // Ctrl+W: design and store under report number 1 (printing keeps using the file).
    void Design();
    // "Report bearbeiten" (Ctrl+F2): design the template file itself.
    void DesignFile();
    bool SaveCsv(const QString& path);

private:
    TData& m_data;
    TFrameMitarbeiter* m_frame = nullptr;
};
