/*
 * Keeps an employee's vacation account and vacation days of one year, and sets the entitlement for
 * the listed members of a group. Refresh reads the account into the fields and records it in
 * m_loaded, which names the row on show and the values to compare typed text with. Leaving that
 * row, by another employee, another year, an action or closing, first goes through
 * saveEntitlementEdits, and a failure there stops the step. A change of employee or year then
 * empties the account and restarts the timer that calls Refresh, whereas the actions call it
 * directly. The constructor's BeginWork is matched by CommitWork in closeEvent.
 */
#include "absences/ui/frmplanurlaub.h"

#include "absences/ui/plannerdays.h"
#include "database/data.h"
#include "database/messages.h"
#include "database/userdata.h"
#include "widgets/datetimefield.h"
#include "widgets/framemitarbeiter.h"
#include "widgets/querygrid.h"
#include "widgets/yearplanner.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

constexpr int kRightsArea = 12;
// Restarted with each change of employee or year, so the account is read only once the selection
// has rested for half a second.
constexpr int kRefreshDelayMs = 500;
constexpr int kEntitlementLength = 8;

// The default expiry offered on the group page: midYear(2024) is 30 June 2024.
QDate midYear(int year) { return QDate(year, 6, 30); }

// Uses the default locale's notation, so 28.5 reads "28,5" in German. The result is also what
// saveEntitlementEdits later compares the field with.
QString daysText(double days) { return QLocale().toString(days); }

QLineEdit* readOnlyField(const QString& name, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setReadOnly(true);
    // Read-only fields would still take a stop in the tab order, so they are taken out of it.
    field->setFocusPolicy(Qt::NoFocus);
    return field;
}

} // namespace

TFrmPlanUrlaub::TFrmPlanUrlaub(TData& data, TUserData& currentUser, QWidget* parent)
    : TBaseForm(QStringLiteral("TFrmPlanUrlaub"), parent), m_data(data), m_user(currentUser), m_vacation(data),
      m_picker(new TFrameMitarbeiter(data, this)), m_planner(new TYearPlanner(this))
{
    setWindowTitle(QStringLiteral("Urlaubsverwaltung"));
    setHelpTopic(QStringLiteral("Urlaub.htm"));
    m_planner->setObjectName(QStringLiteral("YearPlanner"));
    m_planner->setLegend({{QString::fromUtf16(kUrlaubGeplantText), TYearPlanner::FromColorValue(kUrlaubGeplantColor)},
                          {QString::fromUtf16(kUrlaubGenommenText) + QStringLiteral(" (abgegolten)"),
                           TYearPlanner::FromColorValue(kUrlaubGenommenColor)}});
    m_refreshTimer.setSingleShot(true);
    m_refreshTimer.setInterval(kRefreshDelayMs);
    connect(&m_refreshTimer, &QTimer::timeout, this, &TFrmPlanUrlaub::Refresh);
    createToolBar();

    auto* central = new QWidget(this);
    auto* yearLine = new QHBoxLayout;
    m_year = new QSpinBox(central);
    m_year->setObjectName(QStringLiteral("seUrlaubsjahr"));
    m_year->setRange(1, 9999);
    yearLine->addWidget(new QLabel(QStringLiteral("Urlaubsjahr"), central));
    yearLine->addWidget(m_year);
    yearLine->addStretch(1);
    m_pages = new QTabWidget(central);
    m_pages->setObjectName(QStringLiteral("pcUrlaub"));
    m_pages->addTab(buildEmployeePage(), QStringLiteral("Mitarbeiter"));
    m_pages->addTab(buildGroupPage(), QStringLiteral("Anspruch für Gruppe"));
    auto* right = new QVBoxLayout;
    right->addLayout(yearLine);
    right->addWidget(m_pages, 1);
    auto* top = new QHBoxLayout;
    top->addWidget(m_picker, 1);
    top->addLayout(right);
    auto* layout = new QVBoxLayout(central);
    layout->addLayout(top, 1);
    layout->addWidget(m_planner);
    setCentralWidget(central);

    // Begins the unit of work before the picker reads its data. It stays open as long as the
    // window does and ends with CommitWork in closeEvent.
    m_data.BeginWork();
    m_picker->Init();
    // Copies the picker's groups with their item data, so this can only run after Init. Entry 0
    // comes along too, and SetGroupEntitlement treats it as no group chosen.
    for (int i = 0; i < m_picker->groupList()->count(); ++i)
        m_group->addItem(m_picker->groupList()->itemText(i), m_picker->groupList()->itemData(i));
    const int year = QDate::currentDate().year();
    // The year is set in all its places before the signals are connected, so yearChosen does not
    // run while the window is still being built.
    m_shownYear = year;
    m_year->setValue(year);
    m_planner->setYear(year);
    m_groupExpiry->setDate(midYear(year));
    ShowDaysOff(*m_planner, m_data.Sql);
    connect(m_picker, &TFrameMitarbeiter::EmployeeSelected, this, &TFrmPlanUrlaub::employeeSelected);
    connect(m_year, &QSpinBox::valueChanged, this, &TFrmPlanUrlaub::yearChosen);
    connect(m_planner, &TYearPlanner::yearChanged, this, &TFrmPlanUrlaub::yearChosen);
    // Planning needs the insert right, marking as taken the change right and removing the delete
    // right.
    m_plan->setEnabled(m_user.HasRight(kRightsArea, kRightInsert));
    m_take->setEnabled(m_user.HasRight(kRightsArea, kRightChange));
    m_remove->setEnabled(m_user.HasRight(kRightsArea, kRightDelete));
    // The picker was initialised before its signal was connected, so the first employee is noted
    // by hand. UR_ID is still 0 until the timer has run Refresh, and nothing can be stored before
    // that.
    m_loaded.employeeId = m_picker->CurrentMaId();
    m_refreshTimer.start();
    resize(std::max(m_planner->sizeHint().width() + 24, 1000), 740);
}

TFrmPlanUrlaub::~TFrmPlanUrlaub() = default;

void TFrmPlanUrlaub::Execute(TData& data, TUserData& currentUser, QWidget* parent)
{
    (new TFrmPlanUrlaub(data, currentUser, parent))->ShowModal();
}

// Building

void TFrmPlanUrlaub::createToolBar()
{
    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ToolBar"));
    toolBar->setMovable(false);
    addToolBar(toolBar);
    QAction* reset = toolBar->addAction(style()->standardIcon(QStyle::SP_DialogResetButton),
                                        QStringLiteral("Alle Filterbedingungen löschen"));
    reset->setObjectName(QStringLiteral("actFilterLoeschen"));
    connect(reset, &QAction::triggered, this, [this] { m_picker->ResetFilter(); });
    QAction* closeAction = toolBar->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton),
                                              QStringLiteral("Fenster schließen"));
    closeAction->setObjectName(QStringLiteral("actClose"));
    // Closing from the tool bar goes through closeEvent like any other way, so typed entitlements
    // are stored here too.
    connect(closeAction, &QAction::triggered, this, &QWidget::close);
}

// The fields for the carried-over and remaining days are display only. Entitlement and expiry can
// be edited, and they are the two values saveEntitlementEdits watches.
QWidget* TFrmPlanUrlaub::buildEmployeePage()
{
    auto* page = new QWidget(this);
    m_carriedOver = readOnlyField(QStringLiteral("edAnspruchVorjahr"), page);
    m_entitlement = new QLineEdit(page);
    m_entitlement->setObjectName(QStringLiteral("edUrlaubsanspruch"));
    m_entitlement->setMaxLength(kEntitlementLength);
    m_expiry = new TDateTimeField(TDateTimeField::Kind::Date, page);
    m_expiry->setObjectName(QStringLiteral("dtVerfallsdatum"));
    m_rest = readOnlyField(QStringLiteral("edResturlaub"), page);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Anspruch Vorjahr"), m_carriedOver);
    form->addRow(QStringLiteral("Urlaubsanspruch"), m_entitlement);
    form->addRow(QStringLiteral("Verfallsdatum"), m_expiry);
    form->addRow(QStringLiteral("Resturlaub"), m_rest);

    m_plan = new QPushButton(QStringLiteral("Urlaub geplant"), page);
    m_plan->setObjectName(QStringLiteral("btnGeplant"));
    m_take = new QPushButton(QStringLiteral("Urlaub abgegolten"), page);
    m_take->setObjectName(QStringLiteral("btnAbgegolten"));
    m_remove = new QPushButton(QStringLiteral("Auswahl löschen"), page);
    m_remove->setObjectName(QStringLiteral("btnAuswahlLoeschen"));
    connect(m_plan, &QPushButton::clicked, this, &TFrmPlanUrlaub::PlanVacation);
    connect(m_take, &QPushButton::clicked, this, &TFrmPlanUrlaub::TakeVacation);
    connect(m_remove, &QPushButton::clicked, this, &TFrmPlanUrlaub::RemoveVacation);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addWidget(m_plan);
    layout->addWidget(m_take);
    layout->addWidget(m_remove);
    return page;
}

// The group box stays empty here, because the groups are known only after the picker's Init; the
// constructor fills it then.
QWidget* TFrmPlanUrlaub::buildGroupPage()
{
    auto* page = new QWidget(this);
    m_groupEntitlement = new QLineEdit(page);
    m_groupEntitlement->setObjectName(QStringLiteral("edGruppenanspruch"));
    m_groupEntitlement->setMaxLength(kEntitlementLength);
    m_groupExpiry = new TDateTimeField(TDateTimeField::Kind::Date, page);
    m_groupExpiry->setObjectName(QStringLiteral("dtGruppeVerfall"));
    m_group = new QComboBox(page);
    m_group->setObjectName(QStringLiteral("cbGruppe"));
    m_groupSet = new QPushButton(QStringLiteral("Urlaubsanspruch Gruppe setzen"), page);
    m_groupSet->setObjectName(QStringLiteral("btnGruppeSetzen"));
    connect(m_groupSet, &QPushButton::clicked, this, &TFrmPlanUrlaub::SetGroupEntitlement);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Urlaubsanspruch"), m_groupEntitlement);
    form->addRow(QStringLiteral("Verfallsdatum"), m_groupExpiry);
    form->addRow(QStringLiteral("Gruppe"), m_group);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("Gilt für die in der Liste gezeigten Mitarbeiter der Gruppe\n"
                                                "im gewählten Urlaubsjahr."),
                                 page));
    layout->addStretch(1);
    layout->addWidget(m_groupSet);
    return page;
}

// The shown account

bool TFrmPlanUrlaub::saveEntitlementEdits()
{
    // No row is loaded, either because Refresh has not run yet or because it found none, so there
    // is nothing the fields could be stored to.
    if (m_loaded.UR_ID == 0)
        return true;
    // A date still being typed has to be committed before the comparison, or the change would go
    // unnoticed.
    if (m_expiry->hasFocus() && !m_expiry->commit())
        return false;
    // Compares text, not numbers. If "30" was shown, "30" again writes nothing, while "30,0"
    // counts as an edit and is stored.
    if (m_entitlement->text() == m_loaded.entitlementText && m_expiry->date() == m_loaded.expiry)
        return true;
    // Employee and year come from m_loaded, not from the picker or the planner: when this is
    // called after a selection, those may already have moved on, and the typed values would land
    // in the wrong account.
    if (!m_vacation.SaveEntitlement(m_loaded.employeeId, m_loaded.year, m_entitlement->text(), m_expiry->date())) {
        m_entitlement->setFocus();
        return false;
    }
    // The stored values become the new basis for comparison, so a further call does not write them
    // again.
    m_loaded.entitlementText = m_entitlement->text();
    m_loaded.expiry = m_expiry->date();
    return true;
}

// Forgets the shown row but keeps its employee. UR_ID returns to 0, which switches saving off, so
// the emptied entitlement field is not mistaken for an edit. The expiry field keeps its date until
// the next account is loaded.
void TFrmPlanUrlaub::clearAccount()
{
    const int employee = m_loaded.employeeId;
    m_loaded = Loaded{};
    m_loaded.employeeId = employee;
    m_carriedOver->clear();
    m_entitlement->clear();
    m_rest->clear();
    m_planner->clearMarks();
}

// Overwrites the entry fields, so edits have to be stored before it is called. With no employee,
// or no row for the year, the page stays empty and UR_ID stays 0.
void TFrmPlanUrlaub::Refresh()
{
    m_refreshTimer.stop();
    clearAccount();
    const int employee = m_picker->CurrentMaId();
    m_loaded.employeeId = employee;
    if (employee == 0)
        return;
    const int year = m_planner->year();
    const TUrlaubsjahr row = m_vacation.OpenYear(employee, year);
    if (row.UR_ID == 0)
        return;
    m_loaded.UR_ID = row.UR_ID;
    m_loaded.year = year;
    m_carriedOver->setText(QString::number(row.carriedOver));
    m_entitlement->setText(daysText(row.entitlement));
    // A row without an expiry shows the default one for its year.
    m_expiry->setDate(row.expiry.isValid() ? row.expiry : TUrlaubsverwaltung::DefaultExpiry(year));
    // A remaining value of null leaves the field empty, so that it differs from a true rest of 0
    // days.
    m_rest->setText(row.rest.isNull() ? QString() : daysText(row.rest.toDouble()));
    // Recorded from the fields after they are filled, not from the row. A default expiry or the
    // formatting of the number therefore does not look like something typed.
    m_loaded.entitlementText = m_entitlement->text();
    m_loaded.expiry = m_expiry->date();
    showMarks();
}

// Draws the days of the row in m_loaded, so after a failed save it restores the marks of the
// account that stays on show.
void TFrmPlanUrlaub::showMarks()
{
    m_planner->clearMarks();
    if (m_loaded.UR_ID != 0) {
        for (const TTagesmarke& mark : m_vacation.Marks(m_loaded.employeeId, m_loaded.year)) {
            // Any value other than kUrlaubGenommen is drawn as planned.
            const bool taken = mark.value == kUrlaubGenommen;
            m_planner->setDayColor(mark.date,
                                   TYearPlanner::FromColorValue(taken ? kUrlaubGenommenColor : kUrlaubGeplantColor));
            m_planner->setDayHint(mark.date, QString::fromUtf16(taken ? kUrlaubGenommenText : kUrlaubGeplantText));
        }
    }
    m_planner->update();
}

// Following the employee and the year

void TFrmPlanUrlaub::employeeSelected()
{
    // Set while SelectEmployee below moves the picker back. The signal this may cause must not
    // start another save, which would fail in the same way.
    if (m_following)
        return;
    m_refreshTimer.stop();
    if (!saveEntitlementEdits()) {
        // Back to the employee whose entitlement could not be stored, with what was typed.
        m_following = true;
        m_picker->SelectEmployee(m_loaded.employeeId);
        m_following = false;
        return;
    }
    // The old account disappears at once, and the new employee is noted without a row until the
    // timer loads it.
    clearAccount();
    m_loaded.employeeId = m_picker->CurrentMaId();
    m_refreshTimer.start();
}

void TFrmPlanUrlaub::yearChosen(int year)
{
    // Year box and planner both report here. The flag swallows their signals while showYear sets
    // them, and the year already shown needs no work.
    if (m_following || year == m_shownYear)
        return;
    m_refreshTimer.stop();
    // What was typed for the shown year is stored first; when that fails the year stays.
    if (!saveEntitlementEdits()) {
        // One of the two year controls has already moved, so both are set back. Days off and marks
        // are then drawn again for the old year, and the typed entitlement remains in its field.
        showYear(m_shownYear);
        ShowDaysOff(*m_planner, m_data.Sql);
        showMarks();
        return;
    }
    showYear(year);
    // The group page gets a new default too, replacing any date entered there: choosing 2025 sets
    // 30 June 2025.
    m_groupExpiry->setDate(midYear(year));
    ShowDaysOff(*m_planner, m_data.Sql);
    clearAccount();
    m_refreshTimer.start();
}

// Brings box and planner to the same year. m_following must be set around both calls, since either
// can signal yearChosen.
void TFrmPlanUrlaub::showYear(int year)
{
    m_following = true;
    m_shownYear = year;
    m_year->setValue(year);
    m_planner->setYear(year);
    m_following = false;
}

// Actions

void TFrmPlanUrlaub::mark(TUrlaubsart kind)
{
    // The edits are stored first because Refresh at the end reloads the fields and would discard
    // them.
    if (!saveEntitlementEdits())
        return;
    const QList<QDate> marked = m_vacation.Mark(m_picker->CurrentMaId(), m_entitlement->text(),
                                                m_planner->selectionFirst(), m_planner->selectionLast(), kind);
    // No day was marked, so the selection is kept for another try.
    if (marked.isEmpty())
        return;
    m_planner->resetSelection();
    Refresh();
}

void TFrmPlanUrlaub::PlanVacation()
{
    mark(TUrlaubsart::Geplant);
}

void TFrmPlanUrlaub::TakeVacation()
{
    mark(TUrlaubsart::Genommen);
}

void TFrmPlanUrlaub::RemoveVacation()
{
    // Same order as in mark: store the edits, change the days, and only after success drop the
    // selection and reload, which also brings the remaining days up to date.
    if (!saveEntitlementEdits())
        return;
    if (!m_vacation.Remove(m_picker->CurrentMaId(), m_planner->selectionFirst(), m_planner->selectionLast()))
        return;
    m_planner->resetSelection();
    Refresh();
}

void TFrmPlanUrlaub::SetGroupEntitlement()
{
    // Index 0 is the entry for no group and -1 an empty box; neither names employees to set.
    if (m_group->currentIndex() <= 0) {
        messages().warning(QString::fromUtf16(kMsgNoGroup));
        return;
    }
    // This concerns the first page: the shown employee may belong to the group, and the final
    // Refresh replaces his fields.
    if (!saveEntitlementEdits())
        return;
    const QVariant group = m_group->currentData();
    QList<int> employees;
    const TQueryModel& listed = m_picker->model();
    // Collects from the rows of the picker's list, so its filter counts: if a group has twelve
    // members and the list shows five of them, five are set.
    for (int row = 0; row < listed.rowCount(); ++row)
        if (listed.value(row, QStringLiteral("MA_GRPNR")).toInt() == group.toInt())
            employees << listed.value(row, QStringLiteral("MA_ID")).toInt();
    // As on the first page, a date still being typed is committed before it is read.
    if (m_groupExpiry->hasFocus() && !m_groupExpiry->commit())
        return;
    // A negative result means failure and leaves the page as it is; 0 or more goes on to reload
    // the shown account.
    if (m_vacation.SetGroupEntitlement(employees, m_planner->year(), m_groupEntitlement->text(), m_groupExpiry->date()) < 0)
        return;
    Refresh();
}

void TFrmPlanUrlaub::closeEvent(QCloseEvent* event)
{
    // If the edits cannot be stored, the event is ignored and the window stays open with what was
    // typed. Once closing has gone through, m_closed keeps a further close event from saving
    // again.
    if (!m_closed && !saveEntitlementEdits()) {
        event->ignore();
        return;
    }
    m_closed = true;
    // The timer stops before the work is committed, so no Refresh reads or opens an account
    // afterwards. The base class comes last, when the window is finished with its data.
    m_refreshTimer.stop();
    m_data.CommitWork(true);
    TBaseForm::closeEvent(event);
}
