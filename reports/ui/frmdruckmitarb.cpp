/*
 * Prints, designs and exports the employees listed by an embedded picker frame. The picker holds
 * the query, the filters and the order; the window reads them at each action and keeps no copy.
 * EmployeeData turns the picker's query into a dataset, and PrepareReport loads the template
 * before it and sets the variables after it. The CSV takes another path and is built from the
 * picker's grid.
 */
#include "reports/ui/frmdruckmitarb.h"

#include "database/data.h"
#include "reports/ui/listwindow.h"
#include "reports/ui/reportactions.h"
#include "widgets/framemitarbeiter.h"
#include "widgets/querygrid.h"

#include <QAction>

namespace {

// Shared by printing and DesignFile, so the file edited there is the one that is printed.
const QString kTemplateFile = QStringLiteral("Mitarbeiter.fr3");

} // namespace

TFrmDruckMitarb::TFrmDruckMitarb(TData& data, QWidget* parent)
    : TBaseForm(QStringLiteral("TFrmDruckMitarb"), parent), m_data(data), m_frame(new TFrameMitarbeiter(data, this))
{
    setWindowTitle(QStringLiteral("Mitarbeiterliste drucken"));
    setHelpTopic(QStringLiteral("Mitarbeiterliste.htm"));
    resize(860, 520);
    AddListToolBar(this, [this] { Print(); },
                   [this] { SaveCsvWithDialog(this, QStringLiteral("Mitarbeiterliste"), CsvTable()); },
                   [this] { Design(); });
    auto* designFile = new QAction(QStringLiteral("Report bearbeiten"), this);
    designFile->setObjectName(QStringLiteral("actReportBearbeiten"));
    designFile->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F2));
    designFile->setShortcutContext(Qt::WindowShortcut);
    connect(designFile, &QAction::triggered, this, &TFrmDruckMitarb::DesignFile);
    // The action is in no menu here, so the form must hold it for Ctrl+F2 to work.
    addAction(designFile);
    setCentralWidget(m_frame);
    m_frame->Init();
}

void TFrmDruckMitarb::Execute(TData& data, QWidget* parent)
{
    (new TFrmDruckMitarb(data, parent))->ShowModal();
}

// The picker's own rows: its statement with the filters as parameters, so the printout holds
// exactly the employees it shows, in its order.
reports::ReportData TFrmDruckMitarb::EmployeeData() const
{
    reports::ReportData values;
    QList<reports::ReportData::Row> rows;
    const TQueryModel& model = m_frame->model();
    const TQuery* query = model.query();
    // Without a query the dataset is still set, with no rows.
    if (query) {
        for (const QVariantList& row : query->Rows()) {
            // Inside the loop, this name means the row and hides the report data declared above.
            reports::ReportData::Row values;
            // value(f) gives an empty variant where a row is shorter than the field list.
            for (int f = 0; f < query->FieldNames().size(); ++f)
                values.insert(query->FieldNames()[f], row.value(f));
            // A sum over ANZAHL counts the employees: 12 rows give 12.
            values.insert(QStringLiteral("ANZAHL"), 1);
            rows.append(values);
        }
    }
    values.setDataset(QStringLiteral("frxIBODataset1"), rows);
    return values;
}

bool TFrmDruckMitarb::PrepareReport(reports::ReportTemplate& report, reports::ReportData& values, bool printing)
{
    if (!LoadReportFromFolder(kTemplateFile, report))
        return false;
    // Replaces everything in the caller's values, so the variables must be set afterwards.
    values = EmployeeData();
    const QString filter = m_frame->FilterText();
    const QString filterValue = !printing ? QStringLiteral("Filter") : filter.isEmpty() ? QString() : QLatin1Char('\'') + filter + QLatin1Char('\'');
    // "Zeitraum" carries the sort order, as this window has no period to print; for the designer
    // it is empty.
    SetStandardVariables(m_data, values,
                         {{QStringLiteral("Titel"), QStringLiteral("Mitarbeiterliste")},
                          {QStringLiteral("Sortierung"), printing ? m_frame->OrderText() : QStringLiteral("Sortierung")},
                          {QStringLiteral("Filter"), filterValue},
                          {QStringLiteral("Zeitraum"), printing ? QStringLiteral("Sortierung: ") + m_frame->OrderText() : QString()}});
    return true;
}

reports::CsvTable TFrmDruckMitarb::CsvTable() const
{
    return TableOfView(m_frame->grid());
}

void TFrmDruckMitarb::Print()
{
    reports::ReportTemplate report;
    reports::ReportData values;
    if (PrepareReport(report, values, true))
        ShowReport(m_data, report, values, this);
}

void TFrmDruckMitarb::Design()
{
    reports::ReportTemplate report;
    reports::ReportData values;
    if (PrepareReport(report, values, false))
        DesignAndSaveReport(m_data, 1, report, values, this);
}

void TFrmDruckMitarb::DesignFile()
{
    reports::ReportData values;
    reports::ReportTemplate unused;
    // The template is loaded only to stop early when the file cannot be had; the designer call
    // gets the file name instead.
    if (PrepareReport(unused, values, false))
        DesignReportFile(kTemplateFile, values, this);
}

bool TFrmDruckMitarb::SaveCsv(const QString& path)
{
    return SaveCsvFile(path, CsvTable());
}
