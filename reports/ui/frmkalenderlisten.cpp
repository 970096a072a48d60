/*
 * Provides a window that lists calendar entries of a period in a grid, and two concrete lists
 * built on it, absences and vacation. The base holds the query, the model, the date fields and the
 * output; a derived constructor supplies the statement, the columns and the report number. Each
 * change of the period or of the vacation kind ends in requery(), which refills the grid. The
 * report prints the rows already held by m_query, without reading them again, and the CSV is made
 * from the grid. A derived constructor has to set the statement, then call build(), then
 * SetPeriod().
 */
#include "reports/ui/frmkalenderlisten.h"

#include "database/data.h"
#include "database/dberror.h"
#include "reports/lists/calendarlists.h"
#include "reports/ui/listwindow.h"
#include "reports/ui/reportactions.h"
#include "widgets/periodpickers.h"
#include "widgets/querygrid.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// One print row per grid row, under the grid's field names, with ANZAHL 1 for the count.
QList<reports::ReportData::Row> printRows(const TQuery& query)
{
    QList<reports::ReportData::Row> rows;
    for (const QVariantList& values : query.Rows()) {
        reports::ReportData::Row row;
        // value(f) gives an empty variant where a row is shorter than the field list.
        for (int f = 0; f < query.FieldNames().size(); ++f)
            row.insert(query.FieldNames()[f], values.value(f));
        row.insert(QStringLiteral("ANZAHL"), 1);
        rows.append(row);
    }
    return rows;
}

} // namespace

// Sets up only the size and the toolbar. The date fields and the grid do not exist until the
// derived constructor calls build(), so nothing may query or print before that.
TCalendarListWindow::TCalendarListWindow(TData& data, const QString& className, int reportNumber,
                                         const QString& deliveredFile, QWidget* parent)
    : TBaseForm(className, parent), m_data(data), m_reportNumber(reportNumber), m_deliveredFile(deliveredFile)
{
    resize(760, 520);
    AddListToolBar(this, [this] { Print(); }, [this] { SaveCsvWithDialog(this, csvName(), CsvTable()); },
                   [this] { Design(); });
}

TCalendarListWindow::~TCalendarListWindow()
{
    // Detaches the model while it and the query both still exist, so it is not left pointing at a
    // destroyed query.
    m_model.setQuery(nullptr);
}

void TCalendarListWindow::build(QWidget* ownControls)
{
    auto* central = new QWidget(this);
    m_from = NewDatePicker(central);
    m_from->setObjectName(QStringLiteral("dtVon"));
    m_to = NewDatePicker(central);
    m_to->setObjectName(QStringLiteral("dtBis"));
    auto* fromLabel = new QLabel(QStringLiteral("Zeitraum &von"), central);
    fromLabel->setBuddy(m_from);
    auto* toLabel = new QLabel(QStringLiteral("&bis"), central);
    toLabel->setBuddy(m_to);
    auto* period = new QHBoxLayout;
    period->addWidget(fromLabel);
    period->addWidget(m_from);
    period->addSpacing(12);
    period->addWidget(toLabel);
    period->addWidget(m_to);
    period->addSpacing(24);
    // The controls are optional; the absence list passes nullptr. Those given here become children
    // of the central widget when the layout is attached below.
    if (ownControls)
        period->addWidget(ownControls);
    period->addStretch(1);
    m_grid = new TQueryGrid(&m_model, central);
    m_grid->setObjectName(QStringLiteral("grdListe"));
    auto* layout = new QVBoxLayout(central);
    layout->addLayout(period);
    layout->addWidget(m_grid, 1);
    setCentralWidget(central);
    // From here on, each date the user changes reloads the list; SetPeriod blocks these signals
    // and reloads by itself.
    connect(m_from, &TDateTimeField::dateChanged, this, [this] { requery(); });
    connect(m_to, &TDateTimeField::dateChanged, this, [this] { requery(); });
}

QDate TCalendarListWindow::From() const { return m_from->date(); }
QDate TCalendarListWindow::To() const { return m_to->date(); }

void TCalendarListWindow::SetPeriod(const QDate& from, const QDate& to)
{
    {
        // Without the blockers each setDate could trigger its own query, the first one with the
        // new start and the old end.
        const QSignalBlocker quietFrom(m_from);
        const QSignalBlocker quietTo(m_to);
        m_from->setDate(from);
        m_to->setDate(to);
    }
    requery();
}

void TCalendarListWindow::requery()
{
    // The model lets go of the query before it is closed, so the grid does not show rows that are
    // being replaced.
    m_model.setQuery(nullptr);
    m_query.Close();
    try {
        m_data.BeginWork();
        // The dates are bound in this order, so a statement needs the start as its first parameter
        // and the end as its second.
        m_query.Open(m_data.TrDef, {From(), To()});
    } catch (const std::exception& e) {
        // Closing again drops whatever the failed read left behind, so a report made after the
        // error does not print the rows of the previous period.
        m_query.Close();
        db::ShowError(e, QStringLiteral("Die Liste kann nicht gelesen werden."));
    }
    // Attached after a failure too, so the grid stays connected to the query and the next
    // successful read shows up as usual.
    m_model.setQuery(&m_query);
    m_grid->fitColumns();
}

bool TCalendarListWindow::PrepareReport(reports::ReportTemplate& report, reports::ReportData& values)
{
    if (!LoadNumberedReport(m_data, m_reportNumber, m_deliveredFile, report))
        return false;
    values = reports::ReportData();
    // The window title doubles as the report title, so renaming a window also changes its
    // printout.
    reports::ValuePairs pairs = {{QStringLiteral("Titel"), windowTitle()},
                                 {QStringLiteral("Zeitraum"), reports::ListPeriodText(From(), To(), singleDayText())}};
    // Lets a derived list add its own variables; the vacation list adds "Art".
    pairs += extraVariables();
    SetStandardVariables(m_data, values, pairs);
    // These are the rows of the last requery(), so the printout matches the period on screen even
    // if the database has changed since.
    values.setDataset(QStringLiteral("frxDBDataSet1"), printRows(m_query));
    return true;
}

reports::CsvTable TCalendarListWindow::CsvTable() const
{
    return TableOfView(m_grid);
}

void TCalendarListWindow::Print()
{
    reports::ReportTemplate report;
    reports::ReportData values;
    if (PrepareReport(report, values))
        ShowReport(m_data, report, values, this);
}

void TCalendarListWindow::Design()
{
    reports::ReportTemplate report;
    reports::ReportData values;
    // The design is saved under the same number that PrepareReport loads by; the two must stay
    // equal for a saved design to be used again.
    if (PrepareReport(report, values))
        DesignAndSaveReport(m_data, m_reportNumber, report, values, this);
}

bool TCalendarListWindow::SaveCsv(const QString& path)
{
    return SaveCsvFile(path, CsvTable());
}

// ---------------------------------------------------------------------------------------

TFRmAbwensenheitsliste::TFRmAbwensenheitsliste(TData& data, QWidget* parent)
    : TCalendarListWindow(data, QStringLiteral("TFRmAbwensenheitsliste"), 3, QStringLiteral("3.Abwesenheitsliste.fr3"),
                          parent)
{
    setWindowTitle(QStringLiteral("Abwesenheiten"));
    setHelpTopic(QStringLiteral("Abwesenheitsliste.htm"));
    // Must be set before SetPeriod() below, which runs the statement for the first time.
    query().SQL = reports::AbsenceListStatement();
    query().DisplayColumns = {{QStringLiteral("MIKAL_DATE"), 80, QStringLiteral("Datum"), {}},
                              {QStringLiteral("MA_NR"), 70, QStringLiteral("Pers. Nr."), {}},
                              {QStringLiteral("MITARBEITER"), 200, QStringLiteral("Mitarbeiter"), {}},
                              {QStringLiteral("GRP_BEZ"), 120, QStringLiteral("Gruppe"), {}},
                              {QStringLiteral("ANWABW_BEZ"), 160, QStringLiteral("Abwesenheitsgrund"), {}}};
    build(nullptr);
    const QDate today = QDate::currentDate();
    // Starts with the whole current month; daysInMonth() gives the last day, for example 29 in
    // February of a leap year.
    SetPeriod(QDate(today.year(), today.month(), 1), QDate(today.year(), today.month(), today.daysInMonth()));
}

void TFRmAbwensenheitsliste::Execute(TData& data, QWidget* parent)
{
    (new TFRmAbwensenheitsliste(data, parent))->ShowModal();
}

TFrmUrlaubsliste::TFrmUrlaubsliste(TData& data, QWidget* parent)
    : TCalendarListWindow(data, QStringLiteral("TFrmUrlaubsliste"), 7, QStringLiteral("7.Urlaubsliste.fr3"), parent)
{
    setWindowTitle(QStringLiteral("Urlaubsliste"));
    setHelpTopic(QStringLiteral("Urlaubsliste.htm"));
    query().SQL = reports::VacationListStatement();
    query().DisplayColumns = {{QStringLiteral("MA_NR"), 100, QStringLiteral("Mitarbeiter Nr."), {}},
                              {QStringLiteral("MITARBEITER"), 220, QStringLiteral("Mitarbeiter"), {}},
                              {QStringLiteral("GRP_BEZ"), 140, QStringLiteral("Gruppe"), {}},
                              {QStringLiteral("MIKAL_DATE"), 90, QStringLiteral("Urlaub am"), {}}};
    auto* boxes = new QWidget(this);
    m_planned = new QCheckBox(QStringLiteral("Urlaub &geplant"), boxes);
    m_planned->setObjectName(QStringLiteral("cbGeplant"));
    // Ticked before the signals are connected, because kindChanged() would query while the grid
    // does not exist yet. The first load therefore uses the statement as VacationListStatement()
    // delivers it, which has to fit this box.
    m_planned->setChecked(true);
    m_taken = new QCheckBox(QStringLiteral("Urlaub ge&nommen"), boxes);
    m_taken->setObjectName(QStringLiteral("cbGenommen"));
    auto* layout = new QHBoxLayout(boxes);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_planned);
    layout->addWidget(m_taken);
    connect(m_planned, &QCheckBox::toggled, this, [this] { kindChanged(m_planned); });
    connect(m_taken, &QCheckBox::toggled, this, [this] { kindChanged(m_taken); });
    build(boxes);
    const int year = QDate::currentDate().year();
    // Starts with the whole calendar year, 1 January to 31 December, and runs the first query.
    SetPeriod(QDate(year, 1, 1), QDate(year, 12, 31));
}

void TFrmUrlaubsliste::Execute(TData& data, QWidget* parent)
{
    (new TFrmUrlaubsliste(data, parent))->ShowModal();
}

// Keeps at most one box ticked and reloads the list. Ticking "genommen" clears "geplant" and asks
// for taken vacation; unticking it again leaves both boxes empty, and the list falls back to
// planned vacation, since only m_taken is tested.
void TFrmUrlaubsliste::kindChanged(QCheckBox* ticked)
{
    if (ticked->isChecked()) {
        QCheckBox* other = ticked == m_planned ? m_taken : m_planned;
        // Clearing the other box would otherwise call this method again and run a second query.
        const QSignalBlocker quiet(other);
        other->setChecked(false);
    }
    // Changes the statement in place, so it has to come before requery().
    reports::SetVacationKind(query().SQL, m_taken->isChecked());
    requery();
}

reports::ValuePairs TFrmUrlaubsliste::extraVariables() const
{
    // Tests m_taken as kindChanged() does, so the printed kind matches the query even when neither
    // box is ticked.
    return {{QStringLiteral("Art"), m_taken->isChecked() ? QStringLiteral("In Anspruch genommener Urlaub")
                                                         : QStringLiteral("geplanter Urlaub")}};
}
