/*
 * Lets the user pick a day for a line edit in a modal pop-up. The calendar holds the state: the
 * arrows, the month menu and the year box all ask it for another page, and its currentPageChanged
 * signal leads to pageShown, which brings the selected day, the month caption and the year box
 * into line. Activating a day runs choose, which writes the field and ends the dialog, so Pick can
 * report the result.
 */
#include "widgets/kalenderform.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QLocale german()
{
    return QLocale(QLocale::German, QLocale::Germany);
}

QToolButton* stepButton(Qt::ArrowType arrow, const QString& hint, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    return button;
}

} // namespace

TKalenderForm::TKalenderForm(QLineEdit* edit, QWidget* parent)
    : QDialog(parent), m_edit(edit), m_calendar(new QCalendarWidget(this)),
      m_previous(stepButton(Qt::LeftArrow, QStringLiteral("vorheriger Monat"), this)), m_month(new QToolButton(this)),
      m_year(new QSpinBox(this)), m_next(stepButton(Qt::RightArrow, QStringLiteral("nächster Monat"), this)),
      m_today(new QLabel(this))
{
    setWindowTitle(QStringLiteral("Datum auswählen"));
    m_calendar->setLocale(german());
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    m_calendar->setNavigationBarVisible(false);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setMinimumSize(280, 190);
    const QDate today = QDate::currentDate();
    m_today->setText(QStringLiteral("Heute: ") + german().toString(today, QStringLiteral("dddd, dd.MM.yyyy")));
    m_today->setAlignment(Qt::AlignCenter);
    // QLabel has no signal for a double click, so the event filter catches it.
    m_today->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(navigationBar());
    layout->addWidget(m_calendar);
    layout->addWidget(m_today);

    connect(m_calendar, &QCalendarWidget::currentPageChanged, this, &TKalenderForm::pageShown);
    connect(m_calendar, &QCalendarWidget::activated, this, &TKalenderForm::choose);
    const QDate start = ParseDate(edit ? edit->text() : QString());
    m_calendar->setSelectedDate(start.isValid() ? start : today);
    // The calendar reports page changes only, and a start date in the month it already shows is
    // none. Without this call the month button would then stay without a caption.
    pageShown(m_calendar->yearShown(), m_calendar->monthShown());
    m_calendar->setFocus();
}

QWidget* TKalenderForm::navigationBar()
{
    auto* bar = new QWidget(this);
    auto* months = new QMenu(m_month);
    for (int month = 1; month <= 12; ++month)
        months->addAction(german().standaloneMonthName(month), this, [this, month] { showPage(m_calendar->yearShown(), month); });
    m_month->setMenu(months);
    m_month->setPopupMode(QToolButton::InstantPopup);
    m_month->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_year->setRange(1900, 2999);
    m_year->setToolTip(QStringLiteral("wechsle Jahr"));
    // A typed year is reported when the entry is finished, not digit by digit, so the calendar
    // does not jump about during typing.
    m_year->setKeyboardTracking(false);
    connect(m_previous, &QToolButton::clicked, this, [this] { m_calendar->showPreviousMonth(); });
    connect(m_next, &QToolButton::clicked, this, [this] { m_calendar->showNextMonth(); });
    connect(m_year, &QSpinBox::valueChanged, this, [this](int year) { showPage(year, m_calendar->monthShown()); });
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_previous);
    layout->addStretch();
    layout->addWidget(m_month);
    layout->addWidget(m_year);
    layout->addStretch();
    layout->addWidget(m_next);
    return bar;
}

// Blocks until the pop-up closes. Leaving it without a choice returns false and does not touch the
// field.
bool TKalenderForm::Pick(QLineEdit* edit, const QPoint& screenPos)
{
    TKalenderForm form(edit, edit ? edit->window() : nullptr);
    form.move(screenPos);
    return form.exec() == QDialog::Accepted;
}

QDate TKalenderForm::ParseDate(const QString& text)
{
    const QString trimmed = text.trimmed();
    QDate date = QDate::fromString(trimmed, QStringLiteral("d.M.yyyy"));
    if (date.isValid())
        return date;
    // Qt reads two-digit years as 19yy here, so years before 1930 move up a century: "5.3.25"
    // gives 1925 and becomes 2025, while "5.3.85" stays 1985. The four-digit form is tried first,
    // which leaves a written "1925" as it is.
    date = QDate::fromString(trimmed, QStringLiteral("d.M.yy"));
    return date.isValid() && date.year() < 1930 ? date.addYears(100) : date;
}

QDate TKalenderForm::selectedDate() const
{
    return m_calendar->selectedDate();
}

void TKalenderForm::showPage(int year, int month)
{
    m_calendar->setCurrentPage(year, month);
}

// The chosen day follows the page, so that Enter takes a day of the month shown.
void TKalenderForm::pageShown(int year, int month)
{
    const QDate first(year, month, 1);
    // The day is cut to the length of the month: from 31 January to February 2025 it becomes 28. A
    // further step to March keeps 28, since the earlier day is not remembered.
    const int day = qMin(m_calendar->selectedDate().day(), first.daysInMonth());
    if (m_calendar->selectedDate() != QDate(year, month, day))
        m_calendar->setSelectedDate(QDate(year, month, day));
    m_month->setText(german().standaloneMonthName(month));
    // Without the blocker, setting the year would come back through valueChanged as a new request
    // for a page.
    const QSignalBlocker quiet(m_year);
    m_year->setValue(year);
}

void TKalenderForm::choose(const QDate& date)
{
    if (m_edit)
        m_edit->setText(date.toString(QStringLiteral("dd.MM.yyyy")));
    accept();
}

bool TKalenderForm::eventFilter(QObject* watched, QEvent* event)
{
    // Selects today without accepting, so the pop-up stays open and the field is unchanged until a
    // day is activated.
    if (watched == m_today && event->type() == QEvent::MouseButtonDblClick) {
        m_calendar->setSelectedDate(QDate::currentDate());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
