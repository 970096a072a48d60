/*
 * Shows who was present or absent in a chosen period, with the bookings of the selected employee
 * beside the list, and prints, designs or exports the result. A change to a filter runs requery,
 * which reloads the employees and then the bookings; moving to another employee reloads the
 * bookings alone. Print and Design share PrepareReport, which fills a template with rows. For
 * presences, report and CSV come from Presences, which pairs bookings read afresh; for absences
 * they come from the employee grid. The filter controls are the shared state, read through Period
 * and AbsenceVariant.
 */
#include "reports/ui/frmanwesenheit.h"

#include "database/data.h"
#include "database/dberror.h"
#include "reports/ui/listwindow.h"
#include "reports/ui/reportactions.h"
#include "widgets/datetimefield.h"
#include "widgets/periodpickers.h"
#include "widgets/querygrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSplitter>
#include <QVBoxLayout>

using reports::TDaten;

namespace {

QString u8(const char* text) { return QString::fromUtf8(text); }

// Opens a query, reporting a failure; the query stays closed then.
void openQuery(TData& data, TQuery& query, const QVariantList& params)
{
    // After a failure the message is shown and the caller carries on with a closed query, so it
    // need not handle the exception itself.
    try {
        data.BeginWork();
        query.Open(data.TrDef, params);
    } catch (const std::exception& e) {
        query.Close();
        db::ShowError(e, QStringLiteral("Die Liste kann nicht gelesen werden."));
    }
}

// An invalid moment is printed as 00:00:00, whereas CsvTable leaves its cell empty.
QString timeText(const QDateTime& moment)
{
    return (moment.isValid() ? moment.time() : QTime(0, 0)).toString(QStringLiteral("HH:mm:ss"));
}

} // namespace

TFrmAnwesenheit::TFrmAnwesenheit(TData& data, QWidget* parent)
    : TBaseForm(QStringLiteral("TFrmAnwesenheit"), parent), m_data(data)
{
    setWindowTitle(QStringLiteral("An- und Abwesenheitsliste"));
    setHelpTopic(QStringLiteral("Anwesenheitsliste.htm"));
    resize(980, 560);
    // The CSV table is built when the button is used, so it follows the filters as they stand at
    // that moment.
    AddListToolBar(this, [this] { Print(); }, [this] { SaveCsvWithDialog(this, QStringLiteral("Anwesenheitsliste"), CsvTable()); },
                   [this] { Design(); });
    // The columns are set once, while requery swaps the statement between the two variants. Both
    // statements therefore have to deliver these fields, and also MA_ID, which is not displayed
    // but links the bookings to the employee.
    m_employees.DisplayColumns = {{QStringLiteral("MA_NR"), 60, QStringLiteral("Pers.-Nr."), {}},
                                  {QStringLiteral("MA_NAME"), 120, QStringLiteral("Name"), {}},
                                  {QStringLiteral("MA_VNAME"), 100, QStringLiteral("Vorname"), {}},
                                  {QStringLiteral("GRP_BEZ"), 100, QStringLiteral("Gruppe"), {}},
                                  {QStringLiteral("ANZAHL"), 50, QStringLiteral("Anzahl"), {}}};
    // This statement stays the same for both variants; requeryBookings changes only its
    // parameters.
    m_bookings.SQL = reports::AttendanceBookingStatement();
    m_bookings.DisplayColumns = {{QStringLiteral("ZS_BUTIME"), 120, QStringLiteral("Zeit"), {}},
                                 {QStringLiteral("A_ART"), 90, QStringLiteral("Art"), {}},
                                 {QStringLiteral("LA_NR"), 50, QStringLiteral("Lohnart"), {}},
                                 {QStringLiteral("LA_NAME"), 110, QStringLiteral("Bezeichnung"), {}},
                                 {QStringLiteral("ZS_AUFTRAG"), 80, QStringLiteral("Auftrag"), {}}};
    setCentralWidget(buildControls());
    // The signals are already connected here. Without the blockers, setting the first date could
    // start a query while the second is not set yet; the one requery below loads everything
    // instead.
    const QDate today = QDate::currentDate();
    {
        const QSignalBlocker quietFrom(m_from);
        const QSignalBlocker quietTo(m_to);
        m_from->setDate(today);
        m_to->setDate(today);
    }
    requery();
}

TFrmAnwesenheit::~TFrmAnwesenheit()
{
    // The models hold pointers to the member queries, so they are detached before the members are
    // destroyed, in whatever order that happens.
    m_employeeModel.setQuery(nullptr);
    m_bookingModel.setQuery(nullptr);
}

void TFrmAnwesenheit::Execute(TData& data, QWidget* parent)
{
    (new TFrmAnwesenheit(data, parent))->ShowModal();
}

// Builds the filter controls and both grids and connects their signals last. The starting values
// set on the way would otherwise call requery before the grids exist.
QWidget* TFrmAnwesenheit::buildControls()
{
    auto* central = new QWidget(this);
    m_from = NewDatePicker(central);
    m_from->setObjectName(QStringLiteral("dtVon"));
    m_to = NewDatePicker(central);
    m_to->setObjectName(QStringLiteral("dtBis"));
    m_present = new QRadioButton(QStringLiteral("&Anwesenheitsliste"), central);
    m_present->setObjectName(QStringLiteral("rbAnwesenheit"));
    m_present->setChecked(true);
    m_absent = new QRadioButton(QStringLiteral("Ab&wesenheitsliste"), central);
    m_absent->setObjectName(QStringLiteral("rbAbwesenheit"));
    m_useTime = new QCheckBox(QStringLiteral("&Uhrzeit"), central);
    m_useTime->setObjectName(QStringLiteral("cbUhrzeit"));
    m_timeKind = new QComboBox(central);
    m_timeKind->setObjectName(QStringLiteral("cbxUhrzeit"));
    // The order of the entries matters: Period turns the index into a TimeCondition by adding 1.
    m_timeKind->addItems({QStringLiteral("    >="), QStringLiteral("    <="), QStringLiteral("zwischen")});
    // No comparison is chosen at first, so ticking the time box alone does not restrict the period
    // yet.
    m_timeKind->setCurrentIndex(-1);
    m_firstTime = new TDateTimeField(TDateTimeField::Kind::Time, central);
    m_firstTime->setObjectName(QStringLiteral("tmVon"));
    m_firstTime->setTime(QTime(0, 0));
    m_secondTime = new TDateTimeField(TDateTimeField::Kind::Time, central);
    m_secondTime->setObjectName(QStringLiteral("tmBis"));
    m_secondTime->setTime(QTime(23, 59));

    auto* controls = new QGridLayout;
    auto* fromLabel = new QLabel(QStringLiteral("Datum &von"), central);
    fromLabel->setBuddy(m_from);
    auto* toLabel = new QLabel(QStringLiteral("Datum &bis"), central);
    toLabel->setBuddy(m_to);
    controls->addWidget(fromLabel, 0, 0);
    controls->addWidget(m_from, 0, 1);
    controls->addWidget(toLabel, 1, 0);
    controls->addWidget(m_to, 1, 1);
    controls->addWidget(m_present, 0, 2);
    controls->addWidget(m_absent, 1, 2);
    auto* timeLine = new QHBoxLayout;
    timeLine->addWidget(m_useTime);
    timeLine->addWidget(m_timeKind);
    timeLine->addWidget(m_firstTime);
    timeLine->addWidget(new QLabel(QStringLiteral("und"), central));
    timeLine->addWidget(m_secondTime);
    controls->addLayout(timeLine, 0, 3);
    controls->setColumnStretch(4, 1);

    m_employeeGrid = new TQueryGrid(&m_employeeModel, central);
    m_employeeGrid->setObjectName(QStringLiteral("grdMitarbeiter"));
    m_bookingGrid = new TQueryGrid(&m_bookingModel, central);
    m_bookingGrid->setObjectName(QStringLiteral("grdBuchungen"));
    auto* left = new QWidget(central);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(new QLabel(QStringLiteral("Mitarbeiter"), left));
    leftLayout->addWidget(m_employeeGrid, 1);
    auto* right = new QWidget(central);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(new QLabel(QStringLiteral("Zeitbuchungen"), right));
    rightLayout->addWidget(m_bookingGrid, 1);
    auto* split = new QSplitter(central);
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);

    auto* layout = new QVBoxLayout(central);
    layout->addLayout(controls);
    layout->addWidget(split, 1);

    for (TDateTimeField* date : {m_from, m_to})
        connect(date, &TDateTimeField::dateChanged, this, [this] { requery(); });
    for (TDateTimeField* time : {m_firstTime, m_secondTime})
        connect(time, &TDateTimeField::timeChanged, this, [this] { requery(); });
    // The two radio buttons share a parent and exclude each other, so a switch in either direction
    // toggles this one. Connecting the second as well would load everything twice.
    connect(m_present, &QRadioButton::toggled, this, [this] { requery(); });
    connect(m_useTime, &QCheckBox::toggled, this, [this] { requery(); });
    connect(m_timeKind, &QComboBox::currentIndexChanged, this, [this] { requery(); });
    // The selection model belongs to the grid's model, so this connection has to follow the
    // creation of the grid.
    connect(m_employeeGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { requeryBookings(); });
    return central;
}

// The time condition counts only if the box is ticked and a comparison is chosen; otherwise it is
// None and AttendancePeriod gets the times without a condition to apply them.
QPair<QDateTime, QDateTime> TFrmAnwesenheit::Period() const
{
    reports::TimeCondition condition = reports::TimeCondition::None;
    if (m_useTime->isChecked() && m_timeKind->currentIndex() >= 0)
        condition = reports::TimeCondition(m_timeKind->currentIndex() + 1);
    return reports::AttendancePeriod(m_from->date(), m_to->date(), condition, m_firstTime->time(), m_secondTime->time());
}

bool TFrmAnwesenheit::AbsenceVariant() const
{
    return m_absent->isChecked();
}

void TFrmAnwesenheit::requery()
{
    // The model lets go of the query before it is closed and given another statement, and gets it
    // back once it is open, so the grid does not read from it in between.
    m_employeeModel.setQuery(nullptr);
    m_employees.Close();
    m_employees.SQL = reports::AttendanceEmployeeStatement(!AbsenceVariant());
    const auto period = Period();
    openQuery(m_data, m_employees, {period.first, period.second});
    m_employeeModel.setQuery(&m_employees);
    m_employeeGrid->fitColumns();
    // The first employee is selected, or none (-1) if the list is empty.
    m_employeeGrid->selectOnly(m_employeeModel.rowCount() > 0 ? 0 : -1);
    // Called explicitly because the selection signal stays silent when the current row does not
    // change, for example from row 0 to row 0, although the period or the employee behind it may
    // have.
    requeryBookings();
}

// The booking date is a whole day: the bookings of the last day count in full.
void TFrmAnwesenheit::requeryBookings()
{
    m_bookingModel.setQuery(nullptr);
    m_bookings.Close();
    // Without a current row the value converts to 0. The query then stays closed and the booking
    // grid is empty.
    const int employee = m_employeeGrid->currentValue(QStringLiteral("MA_ID")).toInt();
    if (employee > 0) {
        const auto period = Period();
        // Period returns moments, but the statement compares days, so the times are cut off: a
        // period from 08:00 to 12:00 still lists the bookings of the whole day.
        openQuery(m_data, m_bookings, {employee, period.first.date(), period.second.date()});
    }
    m_bookingModel.setQuery(&m_bookings);
    m_bookingGrid->fitColumns();
}

// Runs a query of its own on each call, for all employees it returns and not just the selected
// one. The rows are handed to PairBookings in the order in which the statement delivers them.
QList<TDaten> TFrmAnwesenheit::Presences()
{
    TQuery query;
    query.SQL = reports::AttendancePairingStatement();
    const auto period = Period();
    openQuery(m_data, query, {period.first, period.second});
    QList<reports::TBooking> bookings;
    for (query.First(); !query.Eof(); query.Next()) {
        reports::TBooking b;
        b.employeeId = query.FieldByName(QStringLiteral("MA_ID")).toInt();
        b.number = query.FieldByName(QStringLiteral("MA_NR")).toString();
        b.name = query.FieldByName(QStringLiteral("NAME")).toString();
        b.group = query.FieldByName(QStringLiteral("GRP_BEZ")).toString();
        b.kind = query.FieldByName(QStringLiteral("ZS_ART")).toInt();
        b.time = query.FieldByName(QStringLiteral("ZS_BUTIME")).toDateTime();
        bookings.append(b);
    }
    return reports::PairBookings(bookings);
}

// Loads the template first and leaves `values` untouched if that fails, so Print and Design stop
// there. Otherwise it fills in the variables and one dataset for the current variant.
bool TFrmAnwesenheit::PrepareReport(reports::ReportTemplate& report, reports::ReportData& values)
{
    const bool absent = AbsenceVariant();
    // The numbers 4 and 2 are the report numbers of the two variants; Design has to use the same
    // pair.
    const bool loaded = absent ? LoadNumberedReport(m_data, 4, u8("4.Anwesenheitsliste Abwesenheit.fr3"), report)
                               : LoadNumberedReport(m_data, 2, u8("2.Anwesenheitsliste.fr3"), report);
    if (!loaded)
        return false;
    values = reports::ReportData();
    SetStandardVariables(m_data, values,
                         {{QStringLiteral("Titel"), absent ? QStringLiteral("Abwesenheitsliste") : QStringLiteral("Anwesenheitsliste")},
                          {QStringLiteral("AUSWERTETAG"), m_from->date().toString(QStringLiteral("dd.MM.yyyy"))},
                          {QStringLiteral("Zeitraum"), QStringLiteral("Auswertungstag ") + m_from->date().toString(QStringLiteral("dd.MM.yyyy"))}});
    QList<reports::ReportData::Row> rows;
    if (absent) {
        // Absences need no pairing, so the rows are taken from the employee model as loaded by the
        // last requery.
        for (int r = 0; r < m_employeeModel.rowCount(); ++r) {
            const auto field = [&](const char* f) { return m_employeeModel.value(r, QString::fromLatin1(f)).toString(); };
            // The comma is added only with a first name; if MA_VNAME is empty, NAME is just the
            // surname.
            rows.append({{QStringLiteral("MANR"), field("MA_NR")},
                         {QStringLiteral("NAME"), field("MA_NAME") + (field("MA_VNAME").isEmpty() ? QString() : QStringLiteral(", ") + field("MA_VNAME"))},
                         {QStringLiteral("Gruppe"), field("GRP_BEZ")},
                         {QStringLiteral("ANZAHL"), 1}});
        }
    } else {
        // Gutschrift and MINUTEN come from the same p.minutes, once as text for reading and once
        // as a number to calculate with.
        for (const TDaten& p : Presences())
            rows.append({{QStringLiteral("MANR"), p.number},
                         {QStringLiteral("NAME"), p.name},
                         {QStringLiteral("Gruppe"), p.group},
                         {QStringLiteral("Kommt"), timeText(p.come)},
                         {QStringLiteral("Geht"), timeText(p.go)},
                         {QStringLiteral("Gutschrift"), reports::HoursMinutes(p.minutes)},
                         {QStringLiteral("Pause"), reports::HoursMinutes(p.breakMinutes)},
                         {QStringLiteral("MINUTEN"), p.minutes},
                         {QStringLiteral("BEMERK"), p.remark}});
    }
    // Both variants use the same dataset name but different fields: ANZAHL exists only for
    // absences, the times, minutes and remark only for presences. A template therefore fits just
    // its own variant.
    values.setDataset(QStringLiteral("frxUserDataset"), rows);
    return true;
}

reports::CsvTable TFrmAnwesenheit::CsvTable()
{
    // The absence list is exported as the grid shows it, while the presence list has to be
    // calculated, because the grid holds no paired times.
    if (AbsenceVariant())
        return TableOfView(m_employeeGrid);
    reports::CsvTable table;
    table.headings = {QStringLiteral("Pers. Nr."), QStringLiteral("Name"), QStringLiteral("Gruppe"), QStringLiteral("Kommt"),
                      QStringLiteral("Geht"), QStringLiteral("Zeit Std."), QStringLiteral("Pause Std."), QStringLiteral("Bemerkung")};
    // A missing come or go becomes an empty cell, not midnight.
    const auto moment = [](const QDateTime& t) { return reports::CsvCell(t.isValid() ? QVariant(t) : QVariant()); };
    // The eight cells must keep the order of the eight headings above, since nothing else ties
    // them together.
    for (const TDaten& p : Presences())
        table.rows.append({p.number, p.name, p.group, moment(p.come), moment(p.go), reports::CsvHours(p.minutes),
                           reports::CsvHours(p.breakMinutes), p.remark});
    return table;
}

void TFrmAnwesenheit::Print()
{
    reports::ReportTemplate report;
    reports::ReportData values;
    if (PrepareReport(report, values))
        ShowReport(m_data, report, values, this);
}

void TFrmAnwesenheit::Design()
{
    reports::ReportTemplate report;
    reports::ReportData values;
    // The number must be the one PrepareReport loaded for this variant, or the edited template
    // would go under the number of the other list.
    if (PrepareReport(report, values))
        DesignAndSaveReport(m_data, AbsenceVariant() ? 4 : 2, report, values, this);
}

// Writes the same table as the toolbar button, but to a given path and without a dialog.
bool TFrmAnwesenheit::SaveCsv(const QString& path)
{
    return SaveCsvFile(path, CsvTable());
}
