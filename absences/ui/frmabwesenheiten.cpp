/*
 * Shows one employee's absences of one year in a year planner and lets the clerk book or remove
 * them on the selected days. A change of employee or year clears or redraws what is at hand and
 * restarts a single-shot timer. When it fires, Refresh reads the marks and colours the days.
 * Booking and deleting hand the planner's selection to m_absences and call Refresh directly if
 * something changed. The kinds are loaded once, in the constructor, and serve the reason box, the
 * legend and the colouring alike.
 */
#include "absences/ui/frmabwesenheiten.h"

#include "absences/ui/plannerdays.h"
#include "database/data.h"
#include "database/userdata.h"
#include "widgets/framemitarbeiter.h"
#include "widgets/querygrid.h"
#include "widgets/yearplanner.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

constexpr int kRightsArea = 11;
// Each change of employee or year restarts this wait, so a quick run through ten employees reads
// the absences once, for the last of them.
constexpr int kRefreshDelayMs = 1000;
// "24,00" is the longest duration there is.
constexpr int kDurationLength = 8;

} // namespace

TFRmAbwesenheiten::TFRmAbwesenheiten(TData& data, TUserData& currentUser, QWidget* parent)
    : TBaseForm(QStringLiteral("TFRmAbwesenheiten"), parent), m_data(data), m_user(currentUser), m_absences(data),
      m_picker(new TFrameMitarbeiter(data, this)), m_planner(new TYearPlanner(this))
{
    setWindowTitle(QStringLiteral("Verwaltung von Abwesenheiten"));
    setHelpTopic(QStringLiteral("Abwesenheiten2.htm"));
    m_planner->setObjectName(QStringLiteral("YearPlanner"));
    m_refreshTimer.setSingleShot(true);
    m_refreshTimer.setInterval(kRefreshDelayMs);
    connect(&m_refreshTimer, &QTimer::timeout, this, &TFRmAbwesenheiten::Refresh);

    auto* central = new QWidget(this);
    auto* top = new QHBoxLayout;
    top->addWidget(m_picker, 1);
    top->addWidget(buildFields());
    auto* layout = new QVBoxLayout(central);
    layout->addLayout(top, 1);
    layout->addWidget(m_planner);
    setCentralWidget(central);

    fillKinds();
    // Init runs before EmployeeSelected is connected, so a selection made while the picker fills
    // itself does not reach this window. The explicit employeeSelected() at the end of the
    // constructor takes its place.
    m_picker->Init();
    connect(m_picker, &TFrameMitarbeiter::EmployeeSelected, this, &TFRmAbwesenheiten::employeeSelected);
    connect(m_planner, &TYearPlanner::yearChanged, this, &TFRmAbwesenheiten::yearChanged);
    // The year box drives the planner, and yearChanged carries the planner's own changes back into
    // the box. Both connections stand before setValue, so the current year set here reaches the
    // planner as well.
    connect(m_year, &QSpinBox::valueChanged, m_planner, &TYearPlanner::setYear);
    m_year->setValue(QDate::currentDate().year());
    ShowDaysOff(*m_planner, m_data.Sql);
    m_book->setEnabled(m_user.HasRight(kRightsArea, kRightInsert));
    m_delete->setEnabled(m_user.HasRight(kRightsArea, kRightDelete));
    employeeSelected();
    // The planner's preferred width plus a margin, but at least 1000: a hint of 1100 gives 1124, a
    // hint of 900 gives 1000.
    resize(std::max(m_planner->sizeHint().width() + 24, 1000), 720);
}

TFRmAbwesenheiten::~TFRmAbwesenheiten() = default;

void TFRmAbwesenheiten::Execute(TData& data, TUserData& currentUser, QWidget* parent)
{
    (new TFRmAbwesenheiten(data, currentUser, parent))->ShowModal();
}

// Creates the input widgets that the constructor, fillKinds and employeeSelected use through their
// members, so it has to run before all of them.
QWidget* TFRmAbwesenheiten::buildFields()
{
    auto* box = new QGroupBox(QStringLiteral("Abwesenheit"), this);
    m_year = new QSpinBox(box);
    m_year->setObjectName(QStringLiteral("seJahr"));
    m_year->setRange(1, 9999);
    m_reason = new QComboBox(box);
    m_reason->setObjectName(QStringLiteral("cbAbwesenheitsgrund"));
    m_reason->setMinimumContentsLength(20);
    m_duration = new QLineEdit(box);
    m_duration->setObjectName(QStringLiteral("edAbwesenheitsdauer"));
    m_duration->setMaxLength(kDurationLength);
    m_duration->setToolTip(QStringLiteral("Stunden je Tag; leer für einen ganzen Tag"));
    auto* duration = new QHBoxLayout;
    duration->addWidget(m_duration);
    duration->addWidget(new QLabel(QStringLiteral("Std."), box));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Jahr"), m_year);
    form->addRow(QStringLiteral("Abwesenheitsgrund"), m_reason);
    form->addRow(QStringLiteral("Abwesenheitsdauer"), duration);

    m_book = new QPushButton(QStringLiteral("Abwesenheit buchen"), box);
    m_book->setObjectName(QStringLiteral("btnBuchen"));
    m_delete = new QPushButton(QStringLiteral("Abwesenheit löschen"), box);
    m_delete->setObjectName(QStringLiteral("btnLoeschen"));
    auto* closeButton = new QPushButton(QStringLiteral("Fenster schließen"), box);
    closeButton->setObjectName(QStringLiteral("btnSchliessen"));
    connect(m_book, &QPushButton::clicked, this, &TFRmAbwesenheiten::BookAbsence);
    connect(m_delete, &QPushButton::clicked, this, &TFRmAbwesenheiten::DeleteAbsence);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);

    auto* layout = new QVBoxLayout(box);
    layout->addLayout(form);
    layout->addSpacing(8);
    layout->addWidget(new QLabel(QStringLiteral("Wählen Sie die Tage im Kalender mit der Maus\n"
                                                "oder mit Umschalt und den Pfeiltasten aus."),
                                 box));
    layout->addStretch(1);
    layout->addWidget(m_book);
    layout->addWidget(m_delete);
    layout->addWidget(closeButton);
    return box;
}

// Each reason carries its ANWABW_ID as item data, which BookAbsence reads back. m_kinds is kept
// because Refresh looks up names and colours in it.
void TFRmAbwesenheiten::fillKinds()
{
    m_kinds = m_absences.LoadKinds();
    QList<TYearPlanner::LegendEntry> legend;
    for (const TDataColor& kind : m_kinds) {
        m_reason->addItem(kind.ANWABW_BEZ, kind.ANWABW_ID);
        legend.append({kind.ANWABW_BEZ, TYearPlanner::FromColorValue(TAbwesenheiten::KindColor(m_kinds, kind.ANWABW_ID))});
    }
    // A combo box selects its first entry by itself once it is filled. Resetting it to -1 makes
    // the clerk choose a reason instead of booking the first one by accident.
    m_reason->setCurrentIndex(-1);
    m_planner->setLegend(legend);
}

// Following the employee and the year

void TFRmAbwesenheiten::employeeSelected()
{
    m_refreshTimer.stop();
    // A duration typed by the clerk stays as long as the week model does.
    const QString weekModel = m_picker->grid()->currentValue(QStringLiteral("MA_WMOD")).toString().trimmed();
    // An unset m_lastWeekModel differs from any string, even an empty one, so the first employee
    // selected fills the duration. After that, moving between two employees with the same week
    // model leaves a typed duration alone.
    if (m_picker->CurrentMaId() != 0 && weekModel != m_lastWeekModel) {
        const double hours = m_picker->DayTargetHours(QDate::currentDate());
        // One decimal in the notation of the default locale: 7.7 hours become "7,7" in German.
        // Zero hours leave the field empty, which its tool tip explains as a whole day.
        m_duration->setText(hours != 0 ? QLocale().toString(hours, 'f', 1) : QString());
        m_lastWeekModel = weekModel;
    }
    // The marks go at once, not when the timer fires, so the previous employee's absences are not
    // seen beside the new name during the wait.
    m_planner->clearMarks();
    m_refreshTimer.start();
}

// Reached from the planner itself and, by way of setYear, from the year box. The days off are
// reloaded immediately, while the absences of the new year wait for the timer.
void TFRmAbwesenheiten::yearChanged(int year)
{
    m_refreshTimer.stop();
    if (m_year->value() != year)
        m_year->setValue(year);
    ShowDaysOff(*m_planner, m_data.Sql);
    m_refreshTimer.start();
}

void TFRmAbwesenheiten::Refresh()
{
    // Booking and deleting call this directly, and a timer still pending from an earlier selection
    // would only read the same marks again.
    m_refreshTimer.stop();
    m_planner->clearMarks();
    const int employee = m_picker->CurrentMaId();
    if (employee != 0) {
        for (const TTagesmarke& mark : m_absences.Marks(employee, m_planner->year())) {
            // The kind can be null when the mark's value is not in m_kinds; the hint is then left
            // empty. Vacation without a kind is told apart by its own value and takes its colour
            // and text from the vacation constants instead of the list.
            const TDataColor* kind = TAbwesenheiten::FindKind(m_kinds, mark.value);
            const bool vacation = mark.value == kVacationWithoutKind;
            const int color = vacation ? kUrlaubGenommenColor : TAbwesenheiten::KindColor(m_kinds, mark.value);
            m_planner->setDayColor(mark.date, TYearPlanner::FromColorValue(color));
            m_planner->setDayHint(mark.date, vacation ? QString::fromUtf16(kUrlaubGenommenText)
                                                      : kind ? kind->ANWABW_BEZ : QString());
        }
    }
    m_planner->update();
}

// Booking and deleting

void TFRmAbwesenheiten::BookAbsence()
{
    // Without a chosen reason, 0 is passed as the kind.
    const int kind = m_reason->currentIndex() >= 0 ? m_reason->currentData().toInt() : 0;
    const QList<QDate> booked = m_absences.Book(m_picker->CurrentMaId(), kind, m_duration->text(),
                                                m_planner->selectionFirst(), m_planner->selectionLast());
    // An empty list means nothing was booked. Selection, reason and duration then stay as they
    // are, so the clerk can correct the input and press the button again.
    if (booked.isEmpty())
        return;
    m_planner->resetSelection();
    Refresh();
}

void TFRmAbwesenheiten::DeleteAbsence()
{
    // Works on the same selected range as booking, but needs neither reason nor duration. The
    // selection is given up only after a successful removal.
    if (!m_absences.Remove(m_picker->CurrentMaId(), m_planner->selectionFirst(), m_planner->selectionLast()))
        return;
    m_planner->resetSelection();
    Refresh();
}

void TFRmAbwesenheiten::closeEvent(QCloseEvent* event)
{
    // Without this a selection made just before closing could still fire Refresh on a window that
    // is already closed.
    m_refreshTimer.stop();
    TBaseForm::closeEvent(event);
}
