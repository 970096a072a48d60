/*
 * Turns a press on one of eight kind buttons into one stored booking for the employee chosen in
 * the form. The constructor builds and fills the fields before it connects the drop-down, whose
 * changes then reach m_employeeId and the badge field through employeeChosen. Book settles the
 * moment first and then splits: kinds 1 to 6 go to InsertBooking and report in the two information
 * lines, kinds 7 and 8 go to InsertOrderBooking. Both paths end in resetForm, but return before it
 * when the database refuses the booking, so the input survives for another try.
 */
#include "engine/ui/frmhandbuchung.h"

#include "database/bookingtexts.h"
#include "database/data.h"
#include "database/messages.h"
#include "database/timevalue.h"
#include "engine/buchen.h"
#include "widgets/columnlimit.h"
#include "widgets/lookupcombo.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include "widgets/periodpickers.h"
#include <QEventLoop>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Entry i of the table below must hold kind i + 1: buildButtons stores its buttons in table order,
// and kindButton finds them again at kind - 1.
struct KindButton { int kind; const char* text; const char* name; };

// The booking kinds in the order of the buttons: the presence kinds in the first row, the
// wage type and order kinds in the second.
const KindButton kKindButtons[8] = {
    {1, "&Kommen", "btnKommen"},
    {2, "&Gehen", "btnGehen"},
    {3, "&In Pause", "btnInPause"},
    {4, "&Aus Pause", "btnAusPause"},
    {5, "&Lohnart Beginn", "btnLohnartBeginn"},
    {6, "Lohnart E&nde", "btnLohnartEnde"},
    {7, "Auftrag &Beginn", "btnAuftragBeginn"},
    {8, "Auftrag &Ende", "btnAuftragEnde"},
};

QString u8(const char* text) { return QString::fromUtf8(text); }

} // namespace

TFrmHandbuchung::TFrmHandbuchung(TData& data, QWidget* parent, std::function<QDateTime()> clock)
    : TBaseForm(QStringLiteral("TFrmHandbuchung"), parent), m_data(data), m_clock(std::move(clock))
{
    // Calling an empty std::function throws, so the default has to be in place before m_clock is
    // first asked at the end of this constructor.
    if (!m_clock)
        m_clock = [] { return QDateTime::currentDateTime(); };
    setWindowTitle(QStringLiteral("Terminal - Handbuchung"));
    setHelpTopic(QStringLiteral("Handbuchung.htm"));

    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("toolBar"));
    toolBar->setMovable(false);
    addToolBar(toolBar);
    m_close = toolBar->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), u8("Fenster schließen"));
    m_close->setObjectName(QStringLiteral("actClose"));
    m_close->setToolTip(m_close->text());
    m_close->setShortcut(QKeySequence(Qt::Key_Escape));
    // With the window as context, Escape works whichever field has the focus.
    m_close->setShortcutContext(Qt::WindowShortcut);
    connect(m_close, &QAction::triggered, this, &QWidget::close);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(buildFields());
    layout->addWidget(buildButtons());
    layout->addStretch(1);
    setCentralWidget(central);

    // Filling and selecting index 0 happen before the connect below, so employeeChosen does not
    // run for them and m_employeeId keeps its initial 0. Index 0 counts as "nothing chosen" in
    // both boxes: employeeChosen and Book accept only indexes above it.
    FillLookupStrings(m_employee, m_data.Lookups.ComboItems(QLatin1Char('A'), true));
    FillLookupStrings(m_wageType, m_data.Lookups.ComboItems(QLatin1Char('O'), true));
    m_employee->setCurrentIndex(0);
    m_wageType->setCurrentIndex(0);
    connect(m_employee, &QComboBox::currentIndexChanged, this, &TFrmHandbuchung::employeeChosen);
    connect(m_currentTime, &QCheckBox::toggled, this, &TFrmHandbuchung::currentTimeToggled);

    // The pickers show minutes only, so they start at the current whole minute: a typed
    // time must not carry seconds nobody can see.
    const QDateTime now = m_clock();
    m_date->setDate(now.date());
    // Opened at 14:37:52, the picker gets 14:37:00.
    m_time->setTime(QTime(now.time().hour(), now.time().minute()));
}

QWidget* TFrmHandbuchung::buildFields()
{
    auto* box = new QGroupBox(this);
    auto* form = new QFormLayout(box);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    m_badge = new QLineEdit(box);
    m_badge->setObjectName(QStringLiteral("edAusweis"));
    // The badge number is output: employeeChosen sets it, resetForm clears it, and without focus
    // the field is skipped when tabbing.
    m_badge->setReadOnly(true);
    m_badge->setFocusPolicy(Qt::NoFocus);
    form->addRow(QStringLiteral("Ausweis Nr."), m_badge);

    m_employee = new QComboBox(box);
    m_employee->setObjectName(QStringLiteral("cbMitarbeiter"));
    m_employee->setMinimumContentsLength(30);
    // The width follows the 30 characters set above, not the longest entry, so a long name cannot
    // widen the window.
    m_employee->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    form->addRow(QStringLiteral("Mitarbeiter"), m_employee);

    m_order = new QLineEdit(box);
    m_order->setObjectName(QStringLiteral("edAuftrag"));
    // The limit acts while typing; Book still asks OrderNumberFits before it stores an order.
    LimitToColumn(m_order, kOrderNumberLength);
    form->addRow(QStringLiteral("Auftrag Nr."), m_order);

    m_date = NewDatePicker(box);
    m_date->setObjectName(QStringLiteral("dtDatum"));
    m_time = NewTimePicker(box);
    m_time->setObjectName(QStringLiteral("dtZeit"));
    m_currentTime = new QCheckBox(QStringLiteral("Aktuelle Zeit"), box);
    m_currentTime->setObjectName(QStringLiteral("cbAktuelleZeit"));
    auto* moment = new QHBoxLayout;
    moment->addWidget(m_date);
    auto* timeLabel = new QLabel(QStringLiteral("Zeit"), box);
    timeLabel->setBuddy(m_time);
    moment->addSpacing(12);
    moment->addWidget(timeLabel);
    moment->addWidget(m_time);
    moment->addSpacing(12);
    moment->addWidget(m_currentTime);
    moment->addStretch(1);
    form->addRow(QStringLiteral("Buchungsdatum"), moment);

    m_wageType = new QComboBox(box);
    m_wageType->setObjectName(QStringLiteral("cbLohnart"));
    m_wageType->setMinimumContentsLength(30);
    m_wageType->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    form->addRow(u8("Lohnart / Tätigkeit"), m_wageType);

    m_info = new QLabel(box);
    m_info->setObjectName(QStringLiteral("lbInfo"));
    QFont infoFont = m_info->font();
    infoFont.setBold(true);
    // pointSizeF is -1 for a font sized in pixels, and scaling that would give an invalid size. A
    // 10 point font becomes 12 point.
    if (infoFont.pointSizeF() > 0)
        infoFont.setPointSizeF(infoFont.pointSizeF() * 1.2);
    m_info->setFont(infoFont);
    // Both lines start empty; the reserved height, measured with the enlarged font, keeps the
    // layout from jumping when text appears.
    m_info->setMinimumHeight(m_info->fontMetrics().height() + 4);
    m_timeLine = new QLabel(box);
    m_timeLine->setObjectName(QStringLiteral("lbZeit"));
    m_timeLine->setFont(infoFont);
    m_timeLine->setMinimumHeight(m_timeLine->fontMetrics().height() + 4);
    form->addRow(m_info);
    form->addRow(m_timeLine);

    return box;
}

QWidget* TFrmHandbuchung::buildButtons()
{
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 8; ++i) {
        const KindButton& k = kKindButtons[i];
        auto* button = new QPushButton(QString::fromUtf8(k.text), box);
        button->setObjectName(QString::fromLatin1(k.name));
        button->setAutoDefault(false);
        button->setMinimumHeight(button->sizeHint().height() * 3 / 2);
        // Four buttons to a row: i = 5 lands in row 1, column 1.
        grid->addWidget(button, i / 4, i % 4);
        // The kind is copied into the lambda, because k is a reference that ends with this pass of
        // the loop.
        connect(button, &QPushButton::clicked, this, [this, kind = k.kind] { Book(kind); });
        m_buttons[i] = button;
    }
    return box;
}

void TFrmHandbuchung::Execute(TData& data, QWidget* parent)
{
    (new TFrmHandbuchung(data, parent))->ShowModal();
}

QPushButton* TFrmHandbuchung::kindButton(int kind) const
{
    return kind >= 1 && kind <= 8 ? m_buttons[kind - 1] : nullptr;
}

// Index 0 and the -1 of an empty box both give id 0 and an empty badge. This also runs when
// resetForm moves the box back to index 0; the id is 0 then, so a line that Book has just shown
// stays visible.
void TFrmHandbuchung::employeeChosen(int index)
{
    m_employeeId = index > 0 ? m_employee->itemData(index).toInt() : 0;
    m_badge->setText(m_employeeId ? m_data.Lookups.EmployeeBadge(m_employeeId) : QString());
    // The red line said the last press had no employee; with one chosen it no longer holds.
    if (m_employeeId != 0 && m_infoIsError) {
        showInfo(QString(), Qt::black);
        m_infoIsError = false;
    }
}

void TFrmHandbuchung::currentTimeToggled(bool ticked)
{
    m_date->setEnabled(!ticked);
    m_time->setEnabled(!ticked);
}

void TFrmHandbuchung::showInfo(const QString& text, const QColor& colour)
{
    QPalette palette = m_info->palette();
    palette.setColor(QPalette::WindowText, colour);
    m_info->setPalette(palette);
    m_info->setText(text);
}

// setCurrentIndex emits its signal only when the index changes, so the id and badge are cleared
// here directly as well. Date, time, the "Aktuelle Zeit" tick and the wage type keep their values
// for the next booking, and so do both information lines.
void TFrmHandbuchung::resetForm()
{
    m_employee->setCurrentIndex(0);
    m_employeeId = 0;
    m_badge->clear();
    m_order->clear();
}

void TFrmHandbuchung::Book(int kind)
{
    if (kind < 1 || kind > 8)
        return;
    // With the box ticked the clock is asked at this press, not at the opening of the window;
    // otherwise both pickers together give the moment.
    const TimeMs moment = m_currentTime->isChecked() ? tv::fromDateTime(m_clock())
                                                     : tv::fromDateAndTime(m_date->date(), m_time->time());
    // 0 stands for a moment that could not be formed; nothing is stored and the form stays as it
    // is.
    if (moment == 0) {
        messages().error(QStringLiteral("Falsche Zeitzeile!"));
        return;
    }

    if (kind <= 6) {
        int wageType = 0;
        // Starting a wage type (5) needs one chosen. Ending it (6) does not: with nothing chosen
        // it passes 0 on. Kinds 1 to 4 pass 0 whatever the box shows.
        if (kind == 5 && m_wageType->currentIndex() <= 0) {
            messages().warning(u8("Bitte wählen Sie erst eine Lohnart ein!"));
            return;
        }
        if (kind == 5 || kind == 6)
            wageType = m_wageType->currentIndex() > 0 ? m_wageType->currentData().toInt() : 0;
        const QString text = m_data.Lookups.EmployeeName(m_employeeId) + QStringLiteral("  -  ") + BookingKindText(kind);
        // Without an employee nothing is stored. The red line still names the pressed kind, the
        // time line is emptied so that no earlier booking seems confirmed, and the flag lets
        // employeeChosen remove the red line later. The form is reset all the same.
        if (m_employeeId == 0) {
            showInfo(text, Qt::red);
            m_infoIsError = true;
            m_timeLine->clear();
        } else {
            // A booking the database refused keeps the form for another try.
            if (InsertBooking(m_data, kind, m_employeeId, wageType, QString(), moment, QString(), QString()) == 0)
                return;
            showInfo(text, Qt::black);
            m_infoIsError = false;
            // A stored booking is confirmed in the form "05.03.2024 07:30".
            m_timeLine->setText(tv::toDate(moment).toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(' ')
                                + tv::toTime(moment).toString(QStringLiteral("HH:mm")));
        }
        resetForm();
        return;
    }

    const QString order = m_order->text();
    // Only the start of an order (7) insists on a number; the end (8) goes on with an empty one.
    // Trimming serves this test alone, the number is passed on as typed.
    if (order.trimmed().isEmpty() && kind == 7) {
        messages().warning(QStringLiteral("Bitte geben Sie erst eine Auftragnummer ein!"));
        return;
    }
    if (!OrderNumberFits(order))
        return;
    // A refusal is recognised by the error count having moved during the call, so the count must
    // be taken immediately before it.
    const int errorsBefore = m_data.Sql.ErrorCount();
    InsertOrderBooking(m_data, order, kind, m_employeeId, moment);
    if (m_data.Sql.ErrorCount() != errorsBefore)
        return;  // the database refused the booking: the form keeps what was typed
    resetForm();
}
