/*
 * Sums employee calendar days per employee and feeds the result to a grid, a report template and a
 * CSV table. The base window runs two queries over From() to To() and keeps the sums in m_totals
 * and the day rows in m_days; grid, printing and CSV all read these lists. The two subclasses
 * supply the columns and period controls, and pass those controls to build() at the end of their
 * constructors. A change of period resets m_hasRun, so the next PrepareReport or SaveCsv call runs
 * the sums again before it uses them.
 */
#include "reports/ui/frmlohnabrechnung.h"

#include "database/data.h"
#include "database/dberror.h"
#include "database/processroutines.h"
#include "reports/engine/expression.h"
#include "reports/lists/attendance.h"
#include "reports/ui/listwindow.h"
#include "reports/ui/reportactions.h"
#include "widgets/datetimefield.h"
#include "widgets/periodpickers.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

using reports::TLohn;

namespace {

QString u8(const char* text) { return QString::fromUtf8(text); }

// Starts work on the data before opening the query on its transaction. An exception ends here: the
// query is closed, the user sees the message, and the caller gets false instead of having to catch
// anything.
bool openQuery(TData& data, TQuery& query, const QVariantList& params)
{
    try {
        data.BeginWork();
        query.Open(data.TrDef, params);
        return true;
    } catch (const std::exception& e) {
        query.Close();
        db::ShowError(e, QStringLiteral("Die Abrechnung kann nicht gelesen werden."));
        return false;
    }
}

// Turns one record into a row keyed by field name, the form that both DayValuesOf and the report's
// day dataset take.
reports::ReportData::Row rowOf(const TQuery& query, int row)
{
    reports::ReportData::Row values;
    for (int f = 0; f < query.FieldNames().size(); ++f)
        values.insert(query.FieldNames()[f], query.Value(row, f));
    return values;
}

} // namespace

// The subclass parts do not exist yet at this point, so the constructor calls neither From() nor
// build(). The toolbar callbacks read the title and the table at the click, which lets a subclass
// set its title later.
TEvaluationWindow::TEvaluationWindow(TData& data, const QString& className, int reportNumber,
                                     const QString& deliveredFile, QList<Column> columns, QWidget* parent)
    : TBaseForm(className, parent), m_data(data), m_reportNumber(reportNumber), m_deliveredFile(deliveredFile),
      m_columns(std::move(columns))
{
    resize(1080, 560);
    AddListToolBar(this, [this] { Print(); },
                   [this] { SaveCsvWithDialog(this, windowTitle(), CsvTable()); }, [this] { Design(); });
}

TEvaluationWindow::~TEvaluationWindow() = default;

// Must run once from the subclass constructor before Run() or TimeDisplay() is used, because the
// model, progress bar and button group are null until then. The period controls come from the
// subclass and are placed left of the run button.
void TEvaluationWindow::build(QWidget* periodControls)
{
    auto* central = new QWidget(this);
    m_run = new QPushButton(QStringLiteral("Zeitraum &abrechnen"), central);
    m_run->setObjectName(QStringLiteral("btAbrechnen"));
    m_progress = new QProgressBar(central);
    m_progress->setObjectName(QStringLiteral("pbFortschritt"));
    m_progress->setValue(0);

    auto* displayBox = new QGroupBox(QStringLiteral("Zeitdarstellung"), central);
    auto* displayLayout = new QHBoxLayout(displayBox);
    m_display = new QButtonGroup(this);
    const char* const kinds[] = {"Minute", "Std:Min", "Stunde dezimal"};
    // The button ids 0 to 2 are the time display values themselves, so the order of the texts must
    // match the numbers stored in ZeitForm.
    for (int kind = 0; kind < 3; ++kind) {
        auto* button = new QRadioButton(u8(kinds[kind]), displayBox);
        button->setObjectName(QStringLiteral("rbZeitform%1").arg(kind));
        m_display->addButton(button, kind);
        displayLayout->addWidget(button);
    }
    // Remembers the setting as loaded, even if out of range. A stored 5 selects button 1, and
    // closeEvent then sees 1 != 5 and writes the corrected value back.
    m_startDisplay = m_data.BaseSettings.ZeitForm;
    SetTimeDisplay(m_startDisplay);

    auto* top = new QHBoxLayout;
    top->addWidget(periodControls);
    top->addWidget(m_run);
    top->addWidget(m_progress, 1);
    top->addWidget(displayBox);

    m_model = new QStandardItemModel(this);
    QStringList headings;
    for (const Column& c : m_columns)
        headings.append(u8(c.heading));
    // Setting the labels also gives the empty model its columns. The widths further down need
    // them, since a header ignores sizes for sections it does not have.
    m_model->setHorizontalHeaderLabels(headings);
    m_grid = new QTableView(central);
    m_grid->setObjectName(QStringLiteral("grdAbrechnung"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    for (int c = 0; c < m_columns.size(); ++c)
        m_grid->setColumnWidth(c, m_columns[c].width);
    // Keeps room for the header and six rows: with a font height of 16 a row is 22 pixels, so 132
    // pixels plus the header.
    m_grid->setMinimumHeight(m_grid->horizontalHeader()->sizeHint().height() + 6 * m_grid->verticalHeader()->defaultSectionSize());

    auto* layout = new QVBoxLayout(central);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    setCentralWidget(central);
    connect(m_run, &QPushButton::clicked, this, &TEvaluationWindow::Run);
}

// checkedId() is -1 when no button is checked; the lower bound turns that into 0, minutes.
int TEvaluationWindow::TimeDisplay() const
{
    return std::max(0, m_display->checkedId());
}

// A kind outside 0 to 2 falls back to 1, hours and minutes, so one button ends up checked whatever
// the settings hold.
void TEvaluationWindow::SetTimeDisplay(int kind)
{
    if (QAbstractButton* button = m_display->button(kind >= 0 && kind <= 2 ? kind : 1))
        button->setChecked(true);
}

// Only marks the sums as outdated. Reading waits for the next Run(), so stepping through several
// months or dates does not query the database each time.
void TEvaluationWindow::periodChanged()
{
    m_hasRun = false;
}

// Employees in personnel-number order, each with the sum of their days; the days are read
// once for the whole period, ordered by employee.
void TEvaluationWindow::Run()
{
    m_totals.clear();
    m_days.clear();
    TQuery employees;
    employees.SQL = reports::EvaluationEmployeeStatement();
    TQuery days;
    days.SQL = reports::EvaluationDayStatement();
    // The day query is opened only if the employee query succeeded, so a failure shows one
    // message. The lists were cleared above, which leaves the grid empty after a failure instead
    // of showing sums of an earlier period.
    if (openQuery(m_data, employees, {From()}) && openQuery(m_data, days, {From(), To()})) {
        // Collects the day row numbers per employee in one pass, so the loop below looks them up
        // instead of searching all days for each employee. Within an employee the rows keep the
        // order of the query.
        QHash<int, QList<int>> daysOf;
        for (int r = 0; r < days.RecordCount(); ++r)
            daysOf[days.Value(r, days.FieldNames().indexOf(QStringLiteral("MIKAL_MAID"))).toInt()].append(r);
        const int count = employees.RecordCount();
        // A range of 0 to 0 would turn the bar into a busy indicator, hence at least 1 when there
        // are no employees.
        m_progress->setRange(0, std::max(1, count));
        for (employees.First(); !employees.Eof(); employees.Next()) {
            TLohn lohn;
            lohn.maId = employees.FieldByName(QStringLiteral("MA_ID")).toInt();
            lohn.number = employees.FieldByName(QStringLiteral("MA_NR")).toString();
            const QString firstName = employees.FieldByName(QStringLiteral("MA_VNAME")).toString();
            lohn.name = employees.FieldByName(QStringLiteral("MA_NAME")).toString()
                        + (firstName.isEmpty() ? QString() : QStringLiteral(", ") + firstName);
            lohn.group = employees.FieldByName(QStringLiteral("GRP_BEZ")).toString();
            // An employee without days in the period gets an empty list here and still appears in
            // the totals. Days whose MIKAL_MAID matches no employee read above go neither into a
            // sum nor into m_days.
            for (int r : daysOf.value(lohn.maId)) {
                const reports::ReportData::Row day = rowOf(days, r);
                lohn.addDay(reports::DayValuesOf(day));
                m_days.append(day);
            }
            m_totals.append(lohn);
            const int done = employees.RecNo() + 1;
            // With four employees the bar shows 1, 2, 3, 4 when counting up and 3, 2, 1, 0 when
            // counting down.
            m_progress->setValue(countsDown() ? count - done : done);
            // Lets the bar repaint during the loop. Mouse and key input is held back, so a second
            // click on the run button cannot start another Run() while the lists are half filled.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }
    m_progress->setValue(0);
    m_hasRun = true;
    showTotals();
}

// Rebuilds the grid from m_totals. Only the rows are removed, because clearing the whole model
// would drop the headings and columns too.
void TEvaluationWindow::showTotals()
{
    m_model->removeRows(0, m_model->rowCount());
    for (const TLohn& lohn : m_totals) {
        QList<QStandardItem*> items = {new QStandardItem(lohn.number), new QStandardItem(lohn.name),
                                       new QStandardItem(lohn.group)};
        // The first three columns are the texts set above; from index 3 on, the column's own
        // function picks the value. Column lists must therefore start with number, name and group.
        for (int c = 3; c < m_columns.size(); ++c) {
            auto* item = new QStandardItem(reports::HoursMinutes(m_columns[c].value(lohn)));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            items.append(item);
        }
        m_model->appendRow(items);
    }
}

// Sums first if the period changed since the last run, then loads the template. If neither a
// stored nor a delivered template loads, it returns false and leaves values as they were, which
// stops both Print() and Design().
bool TEvaluationWindow::PrepareReport(reports::ReportTemplate& report, reports::ReportData& values)
{
    if (!m_hasRun)
        Run();
    if (!LoadNumberedReport(m_data, m_reportNumber, m_deliveredFile, report))
        return false;
    // Starts from empty data so that nothing a caller had in values mixes with this report. The
    // time format has to be set after this reset, or it would be lost.
    values = reports::ReportData();
    values.setTimeFormat(TimeDisplay());
    const QString subtitle = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(", ")
                             + QStringLiteral("Tallwerk") + QStringLiteral(" v.") + ProgramVersion();
    reports::SetReportVariables(values, QStringLiteral("STANDARD"),
                                {{QStringLiteral("Titel"), windowTitle()},
                                 {QStringLiteral("Anwender"), m_data.BaseSettings.Anwender},
                                 {QStringLiteral("ZeitRaum"), PeriodText()},
                                 {QStringLiteral("ReportUnterTitel"), subtitle}});
    QList<reports::ReportData::Row> employees;
    for (const TLohn& lohn : m_totals)
        employees.append(reports::ReportRowOf(lohn));
    values.setDataset(QStringLiteral("frxdsMA"), employees);
    // The days lie in one flat list, grouped in the same employee order as the totals dataset,
    // because Run() appends to both lists in the same pass.
    values.setDataset(QStringLiteral("frxdsMIKAL"), m_days);
    return true;
}

reports::CsvTable TEvaluationWindow::CsvTable() const
{
    reports::CsvTable table;
    table.headings = reports::EvaluationCsvHeadings();
    for (const TLohn& lohn : m_totals)
        table.rows.append(reports::EvaluationCsvRow(lohn));
    return table;
}

void TEvaluationWindow::Print()
{
    reports::ReportTemplate report;
    reports::ReportData values;
    if (PrepareReport(report, values))
        ShowReport(m_data, report, values, this);
}

void TEvaluationWindow::Design()
{
    reports::ReportTemplate report;
    reports::ReportData values;
    if (PrepareReport(report, values))
        DesignAndSaveReport(m_data, m_reportNumber, report, values, this);
}

// Sums first when needed, then writes without a file dialog; the result tells whether the file was
// written.
bool TEvaluationWindow::SaveCsv(const QString& path)
{
    if (!m_hasRun)
        Run();
    return SaveCsvFile(path, CsvTable());
}

// Writes the base settings only if the time display differs from the one loaded, so merely opening
// and closing the window saves nothing.
void TEvaluationWindow::closeEvent(QCloseEvent* event)
{
    if (TimeDisplay() != m_startDisplay) {
        m_data.BaseSettings.ZeitForm = TimeDisplay();
        m_data.WriteBaseSettings();
    }
    TBaseForm::closeEvent(event);
}

// ---------------------------------------------------------------------------------------

namespace {

using C = TLohn;
// Fills the value slot of the three text columns. showTotals() starts behind them and does not
// call it.
qint32 none(const C&) { return 0; }

} // namespace

// The lambdas capture nothing, which is what lets them convert to the plain function pointers in
// Column. A new total needs just one more entry here for the grid; the CSV table takes its
// headings and rows from separate functions.
TFRmLohnabrechnung::TFRmLohnabrechnung(TData& data, QWidget* parent)
    : TEvaluationWindow(data, QStringLiteral("TFRmLohnabrechnung"), 6, QStringLiteral("6.Lohnabrechnung.fr3"),
                        {{"Pers.Nr.", 54, none},
                         {"Name", 163, none},
                         {"Gruppe", 80, none},
                         {"Soll", 58, [](const C& l) { return l.soll; }},
                         {"Ist", 58, [](const C& l) { return l.ist; }},
                         {"Pause", 58, [](const C& l) { return l.pause; }},
                         {"Nacht", 58, [](const C& l) { return l.nacht; }},
                         {"Sonntag", 58, [](const C& l) { return l.sonntag; }},
                         {"Feiertag", 58, [](const C& l) { return l.feiertag; }},
                         {"Urlaub", 58, [](const C& l) { return l.urlaub; }},
                         {"Krank", 58, [](const C& l) { return l.krank; }},
                         {"g. Überst.", 70, [](const C& l) { return l.ueberst; }},
                         {"Überhang", 66, [](const C& l) { return l.gleit; }},
                         {"Dienstgang", 140, [](const C& l) { return l.dienstgang; }}},
                        parent)
{
    setWindowTitle(QStringLiteral("Lohnabrechnung"));
    setHelpTopic(QStringLiteral("Lohnabrechnung.htm"));
    auto* period = new QWidget(this);
    m_month = new QComboBox(period);
    m_month->setObjectName(QStringLiteral("cbxMonat"));
    for (int month = 1; month <= 12; ++month)
        m_month->addItem(reports::MonthName(month));
    m_year = new QComboBox(period);
    m_year->setObjectName(QStringLiteral("cbxJahr"));
    const QDate today = QDate::currentDate();
    // The year is stored as item data as well as text, since From() reads the data. The
    // preselection below takes the last year in the list.
    for (int year : reports::EvaluationYears(today.year()))
        m_year->addItem(QString::number(year), year);
    m_month->setCurrentIndex(today.month() - 1);
    m_year->setCurrentIndex(m_year->count() - 1);
    auto* layout = new QHBoxLayout(period);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Monat"), period));
    layout->addWidget(m_month);
    layout->addWidget(new QLabel(QStringLiteral("Jahr"), period));
    layout->addWidget(m_year);
    connect(m_month, &QComboBox::currentIndexChanged, this, [this] { periodChanged(); });
    connect(m_year, &QComboBox::currentIndexChanged, this, [this] { periodChanged(); });
    build(period);
}

void TFRmLohnabrechnung::Execute(TData& data, QWidget* parent)
{
    (new TFRmLohnabrechnung(data, parent))->ShowModal();
}

// The list index counts from 0 and QDate months from 1: index 1 with year 2024 gives 1 February
// 2024.
QDate TFRmLohnabrechnung::From() const
{
    return QDate(m_year->currentData().toInt(), m_month->currentIndex() + 1, 1);
}

// Takes the month length from the calendar, so February 2024 ends on the 29th and February 2023 on
// the 28th.
QDate TFRmLohnabrechnung::To() const
{
    const QDate first = From();
    return QDate(first.year(), first.month(), first.daysInMonth());
}

QString TFRmLohnabrechnung::PeriodText() const
{
    return reports::MonthName(From().month()) + QStringLiteral("  ") + QString::number(From().year());
}

// Same rules for the columns as in the monthly window: three texts first, then functions.
// "Gleitzeit" reads the field shown there as "Überhang", and "Summe" is computed by summe() rather
// than read from a field.
TFRmZeitraumabrechnung::TFRmZeitraumabrechnung(TData& data, QWidget* parent)
    : TEvaluationWindow(data, QStringLiteral("TFRmZeitraumabrechnung"), 10, QStringLiteral("10.Zeitraumabrechnung.fr3"),
                        {{"Pers.Nr.", 54, none},
                         {"Name", 249, none},
                         {"Gruppe", 91, none},
                         {"Soll", 58, [](const C& l) { return l.soll; }},
                         {"Ist", 58, [](const C& l) { return l.ist; }},
                         {"Gleitzeit", 58, [](const C& l) { return l.gleit; }},
                         {"Summe", 58, [](const C& l) { return l.summe(); }},
                         {"Urlaub", 58, [](const C& l) { return l.urlaub; }},
                         {"Krank", 64, [](const C& l) { return l.krank; }}},
                        parent)
{
    setWindowTitle(QStringLiteral("Zeitraum Abrechnung"));
    setHelpTopic(QStringLiteral("Zeitraumabrechnung.htm"));
    auto* period = new QWidget(this);
    m_from = NewDatePicker(period);
    m_from->setObjectName(QStringLiteral("dtVon"));
    m_to = NewDatePicker(period);
    m_to->setObjectName(QStringLiteral("dtBis"));
    const QDate today = QDate::currentDate();
    // Presets the period from 1 January of the current year up to today.
    m_from->setDate(QDate(today.year(), 1, 1));
    m_to->setDate(today);
    auto* layout = new QHBoxLayout(period);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Zeitraum von"), period));
    layout->addWidget(m_from);
    layout->addWidget(new QLabel(QStringLiteral("Zeitraum bis"), period));
    layout->addWidget(m_to);
    connect(m_from, &TDateTimeField::dateChanged, this, [this] { periodChanged(); });
    connect(m_to, &TDateTimeField::dateChanged, this, [this] { periodChanged(); });
    build(period);
}

void TFRmZeitraumabrechnung::Execute(TData& data, QWidget* parent)
{
    (new TFRmZeitraumabrechnung(data, parent))->ShowModal();
}

QDate TFRmZeitraumabrechnung::From() const { return m_from->date(); }
QDate TFRmZeitraumabrechnung::To() const { return m_to->date(); }

// Goes through the date fields, so a changed date reaches periodChanged() by the same signal as an
// entry by the user.
void TFRmZeitraumabrechnung::SetPeriod(const QDate& from, const QDate& to)
{
    m_from->setDate(from);
    m_to->setDate(to);
}

QString TFRmZeitraumabrechnung::PeriodText() const
{
    const QString format = QStringLiteral("dd.MM.yyyy");
    return QStringLiteral("Zeitraum von ") + From().toString(format) + QStringLiteral("  bis ") + To().toString(format);
}
