/*
 * Lets the user create or edit one surcharge rule through controls that mirror the fields of
 * TZuschlagRegel. Open() loads the rule into m_stored, showRule() spreads it over the controls,
 * typedRule() collects them into a copy of m_stored, and validate() checks and saves that copy.
 * m_stored is the state last loaded or saved, so reject() compares with it to see whether anything
 * changed. A new rule gets its row before the dialog is shown, and m_new tells reject() to delete
 * it. A field added to showRule() has to be added to typedRule() too.
 */
#include "masterdata/ui/frmeditzuschlag.h"

#include "database/data.h"
#include "database/messages.h"
#include "widgets/columnlimit.h"
#include "widgets/datetimefield.h"
#include "widgets/lookupcombo.h"
#include "widgets/numberedit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QString kCancelQuestion = QStringLiteral("Alle bereits vorgenommenen Änderungen werden\rrückgängig gemacht.\r"
                                               "Soll man die Aktion jetzt ausführen?");

QLabel* label(const QString& text, QWidget* parent)
{
    return new QLabel(text, parent);
}

TDateTimeField* timeField(QWidget* parent, const char* name)
{
    auto* field = new TDateTimeField(TDateTimeField::Kind::Time, parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setMaximumWidth(70);
    return field;
}

// Blank text gives an invalid QTime, which keeps "no time" apart from midnight, since 00:00 is a
// valid QTime. showTime() is the reverse step.
QTime typedTime(const TDateTimeField* field)
{
    return field->text().trimmed().isEmpty() ? QTime() : field->time();
}

// An invalid time clears the field, so nothing is left over from a rule shown before.
void showTime(TDateTimeField* field, const QTime& time)
{
    if (time.isValid())
        field->setTime(time);
    else
        field->clear();
}

// The order of the entries is part of the mapping: showRule() and typedRule() take index 1 as
// "nach" and index 0 as "vor", so an entry put in front would change what is stored.
QComboBox* beforeAfter(QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->addItems({QStringLiteral("vor"), QStringLiteral("nach")});
    return box;
}

// Keeps an empty limit apart from a typed 0: blank text gives nullopt, "0" gives the value 0.
// showHours() turns nullopt back into an empty field.
std::optional<int> typedHours(const TNumberEdit* field)
{
    if (field->text().trimmed().isEmpty())
        return std::nullopt;
    return field->intValue();
}

void showHours(TNumberEdit* field, const std::optional<int>& hours)
{
    if (hours)
        field->setValue(*hours);
    else
        field->clear();
}

} // namespace

// The build functions come first because fillLists() and updateVisibility() dereference the
// controls they create. No radio button is checked at this point, so updateVisibility() starts
// with the working time view: period group hidden, day panel shown.
TFrmEditZuschlag::TFrmEditZuschlag(TData& data, QWidget* parent)
    : TBaseDialog(QStringLiteral("TFrmEditZuschlag"), parent), m_data(data), m_rules(data)
{
    setHelpTopic(QStringLiteral("Zuschlaege.htm"));
    okButton()->setText(QStringLiteral("&Ok"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("ZUS_NAME"));
    LimitToColumn(m_name, data, QStringLiteral("ZUSCHLAG"), QStringLiteral("ZUS_NAME"));
    auto* nameRow = new QFormLayout;
    nameRow->addRow(QStringLiteral("Bezeichnung"), m_name);
    contentLayout()->addLayout(nameRow);
    contentLayout()->addWidget(buildKind());
    contentLayout()->addWidget(buildDuration());
    contentLayout()->addWidget(buildDayPanel());
    contentLayout()->addWidget(buildCredit());
    contentLayout()->addStretch(1);
    fillLists();
    updateVisibility();
}

QRadioButton* TFrmEditZuschlag::periodButton(TZuschlagRegel::Zeitraum period) const
{
    return m_periods[static_cast<size_t>(period)];
}

// Radio buttons exclude each other among siblings, so the basis and the period each get a group
// box of their own as parent. With one common parent, choosing "Woche" would uncheck
// "Mehrarbeitszeit".
QWidget* TFrmEditZuschlag::buildKind()
{
    auto* row = new QWidget(this);
    auto* basis = new QGroupBox(QStringLiteral(" Der Zuschlag hängt ab von"), row);
    m_workingTime = new QRadioButton(QStringLiteral("Arbeitszeit"), basis);
    m_overtime = new QRadioButton(QStringLiteral("Mehrarbeitszeit"), basis);
    auto* basisLayout = new QVBoxLayout(basis);
    basisLayout->addWidget(m_workingTime);
    basisLayout->addWidget(m_overtime);
    m_periodGroup = new QGroupBox(QStringLiteral(" Zuschlag gilt für ..."), row);
    auto* periodLayout = new QVBoxLayout(m_periodGroup);
    // The order has to match the values of TZuschlagRegel::Zeitraum: periodButton() and
    // typedRule() cast between enum value and index, and updateVisibility() takes index 0 as the
    // day.
    const char16_t* periodNames[] = {u"Tag", u"Woche", u"Monat"};
    for (size_t i = 0; i < m_periods.size(); ++i) {
        m_periods[i] = new QRadioButton(QString::fromUtf16(periodNames[i]), m_periodGroup);
        periodLayout->addWidget(m_periods[i]);
        connect(m_periods[i], &QRadioButton::toggled, this, &TFrmEditZuschlag::updateVisibility);
    }
    // One connection covers both basis buttons, because switching between them toggles each of
    // them. Checking m_overtime while neither is checked does not toggle m_workingTime; showRule()
    // covers that case with its own call at the end.
    connect(m_workingTime, &QRadioButton::toggled, this, &TFrmEditZuschlag::updateVisibility);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(basis);
    layout->addWidget(m_periodGroup);
    layout->addStretch(1);
    return row;
}

// This row lies outside the day panel, so the duration limits stay visible for weekly and monthly
// overtime as well. updateVisibility() replaces the text of the check box to suit the basis.
QWidget* TFrmEditZuschlag::buildDuration()
{
    auto* row = new QWidget(this);
    m_durationBox = new QCheckBox(QStringLiteral("Arb. Zeitdauer zw."), row);
    m_durationBox->setObjectName(QStringLiteral("ZUS_FLAGDAUER"));
    m_durationFrom = new TNumberEdit(TNumberEdit::Kind::Integer, row);
    m_durationFrom->setObjectName(QStringLiteral("ZUS_DAUERBEG"));
    m_durationTo = new TNumberEdit(TNumberEdit::Kind::Integer, row);
    m_durationTo->setObjectName(QStringLiteral("ZUS_DAUEREND"));
    for (TNumberEdit* hours : {m_durationFrom, m_durationTo}) {
        hours->setTotalLength(4);
        hours->setMaximumWidth(60);
    }
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_durationBox);
    layout->addWidget(m_durationFrom);
    layout->addWidget(label(QStringLiteral("und"), row));
    layout->addWidget(m_durationTo);
    layout->addWidget(label(QStringLiteral("Std."), row));
    layout->addStretch(1);
    return row;
}

// The conditions that apply to a single day share this one box, so updateVisibility() can show or
// hide them together.
QWidget* TFrmEditZuschlag::buildDayPanel()
{
    m_dayPanel = new QGroupBox(QStringLiteral(" Tage und Uhrzeiten"), this);
    auto* grid = new QGridLayout(m_dayPanel);

    m_clockBox = new QCheckBox(QStringLiteral("Arbeitszeit zwischen"), m_dayPanel);
    m_clockFrom = timeField(m_dayPanel, "ZUS_ARZBEG");
    m_clockTo = timeField(m_dayPanel, "ZUS_ARZEND");
    grid->addWidget(m_clockBox, 0, 0);
    grid->addWidget(m_clockFrom, 0, 1);
    grid->addWidget(label(QStringLiteral("und"), m_dayPanel), 0, 2);
    grid->addWidget(m_clockTo, 0, 3);
    grid->addWidget(label(QStringLiteral("Uhr"), m_dayPanel), 0, 4);

    m_beginBox = new QCheckBox(QStringLiteral("Arbeitsbeginn"), m_dayPanel);
    m_beginWhen = beforeAfter(m_dayPanel);
    m_beginTime = timeField(m_dayPanel, "ZUS_ARBVOR");
    grid->addWidget(m_beginBox, 1, 0);
    grid->addWidget(m_beginWhen, 1, 1);
    // Column 2, which holds "und" in the row above, stays empty here, so the time lines up below
    // the end of the clock window.
    grid->addWidget(m_beginTime, 1, 3);
    grid->addWidget(label(QStringLiteral("Uhr"), m_dayPanel), 1, 4);

    m_endBox = new QCheckBox(QStringLiteral("Arbeitsende"), m_dayPanel);
    m_endWhen = beforeAfter(m_dayPanel);
    m_endTime = timeField(m_dayPanel, "ZUS_ARBNACH");
    grid->addWidget(m_endBox, 2, 0);
    grid->addWidget(m_endWhen, 2, 1);
    grid->addWidget(m_endTime, 2, 3);
    grid->addWidget(label(QStringLiteral("Uhr"), m_dayPanel), 2, 4);

    // One kind of day or none: both ticked would read back as only one of them.
    m_workingDay = new QCheckBox(QStringLiteral("Arbeitstag"), m_dayPanel);
    m_dayOff = new QCheckBox(QStringLiteral("arbeitsfreier Tag"), m_dayPanel);
    // Only ticking acts. Clearing the other box emits toggled(false), which its handler ignores,
    // so the two do not keep triggering each other. Both may be unticked, which typedRule() reads
    // as Tagesart::Jeder.
    connect(m_workingDay, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            m_dayOff->setChecked(false);
    });
    connect(m_dayOff, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            m_workingDay->setChecked(false);
    });
    grid->addWidget(m_workingDay, 3, 0);
    grid->addWidget(m_dayOff, 3, 1, 1, 3);

    auto* weekdays = new QHBoxLayout;
    // A fixed German locale keeps the day names in the language of the other texts, whatever the
    // system is set to.
    const QLocale german(QLocale::German, QLocale::Germany);
    // Qt::Monday is 1 and Qt::Sunday is 7, so day - 1 runs from 0 to 6, and QLocale::dayName()
    // counts the days the same way. showRule(), typedRule() and weekdayBox() use the same shift.
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day) {
        m_weekdays[day - 1] = new QCheckBox(german.dayName(day, QLocale::LongFormat), m_dayPanel);
        weekdays->addWidget(m_weekdays[day - 1]);
    }
    weekdays->addStretch(1);
    grid->addLayout(weekdays, 4, 0, 1, 6);

    m_holiday = new QCheckBox(QStringLiteral("Feiertag"), m_dayPanel);
    m_holidays = new QComboBox(m_dayPanel);
    m_holidays->setObjectName(QStringLiteral("GFTAG_NR"));
    grid->addWidget(m_holiday, 5, 0);
    grid->addWidget(m_holidays, 5, 1, 1, 4);

    m_fixedDay = new QCheckBox(QStringLiteral("festerTag"), m_dayPanel);
    m_fixedDate = new TDateTimeField(TDateTimeField::Kind::Date, m_dayPanel);
    m_fixedDate->setObjectName(QStringLiteral("ZUS_FIXDAT"));
    m_yearly = new QCheckBox(QStringLiteral("jährlich wiederholend"), m_dayPanel);
    grid->addWidget(m_fixedDay, 6, 0);
    grid->addWidget(m_fixedDate, 6, 1, 1, 2);
    grid->addWidget(m_yearly, 6, 3, 1, 3);
    // Column 5 takes the spare width, so the controls in the columns before it stay close together
    // when the dialog is wide.
    grid->setColumnStretch(5, 1);
    return m_dayPanel;
}

// The two radio buttons exclude each other through their shared group box, so typedRule() needs to
// read only m_always.
QWidget* TFrmEditZuschlag::buildCredit()
{
    auto* area = new QWidget(this);
    auto* kind = new QGroupBox(QStringLiteral("Der Zuschlag erfolgt"), area);
    m_always = new QRadioButton(QStringLiteral("immer"), kind);
    m_highestOnly = new QRadioButton(QStringLiteral("nur der Maximale"), kind);
    auto* kindLayout = new QHBoxLayout(kind);
    kindLayout->addWidget(m_always);
    kindLayout->addWidget(m_highestOnly);
    kindLayout->addStretch(1);

    m_accounts = new QComboBox(area);
    m_accounts->setObjectName(QStringLiteral("KTO_NR"));
    m_percent = new TNumberEdit(TNumberEdit::Kind::Decimal, area);
    m_percent->setObjectName(QStringLiteral("ZUS_PROZ"));
    m_percent->setTotalLength(10);
    m_percent->setMaximumWidth(80);
    auto* grid = new QGridLayout;
    grid->addWidget(label(QStringLiteral("Der Zuschlag wird auf Konto "), area), 0, 0);
    grid->addWidget(m_accounts, 0, 1, 1, 2);
    grid->addWidget(label(QStringLiteral("mit einem Wert von"), area), 1, 0);
    grid->addWidget(m_percent, 1, 1);
    grid->addWidget(label(QStringLiteral("Prozent gebucht"), area), 1, 2);
    grid->setColumnStretch(3, 1);

    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(kind);
    layout->addLayout(grid);
    return area;
}

// Has to run before a rule is shown, because showRule() finds the holiday and the account by the
// data of their entries.
void TFrmEditZuschlag::fillLists()
{
    // The empty entry takes a holiday away again.
    m_holidays->addItem(QString(), 0);
    FillLookupStrings(m_holidays, m_data.Lookups.Strings(QLatin1Char('F'), false));
    FillLookupStrings(m_accounts, m_data.Lookups.Strings(QLatin1Char('Z'), false));
}

// Selects the holiday by id and adds an entry when the list lacks it; without that, typedRule()
// would read id 0 and the rule would lose its holiday. With 12 entries and an unlisted id 57, the
// new entry gets index 12 and is selected, and a later call for 57 finds it instead of adding
// another.
void TFrmEditZuschlag::selectHoliday(int holidayId)
{
    int entry = m_holidays->findData(holidayId);
    if (entry < 0 && holidayId > 0) {
        // A holiday of another year than the listed one is shown by its name and date.
        const QString text = m_rules.HolidayText(holidayId);
        m_holidays->addItem(text.isEmpty() ? QStringLiteral("(Feiertag %1 fehlt)").arg(holidayId) : text, holidayId);
        entry = m_holidays->count() - 1;
    }
    // Id 0 matches the empty entry directly. A negative id is not found and gives -1, which max()
    // turns into the empty entry too.
    m_holidays->setCurrentIndex(std::max(entry, 0));
}

// Derives the visible parts from the radio buttons: working time, or overtime per "Tag", shows the
// day panel, while overtime per "Woche" or "Monat" hides it. Hiding clears nothing. typedRule()
// still reads the hidden controls, so switching back and forth loses no input.
void TFrmEditZuschlag::updateVisibility()
{
    const bool overtime = m_overtime->isChecked();
    m_periodGroup->setVisible(overtime);
    const bool perDay = !overtime || m_periods[0]->isChecked();
    m_dayPanel->setVisible(perDay);
    m_durationBox->setText(overtime ? QStringLiteral("Mehrzeitdauer zw.") : QStringLiteral("Arb. Zeitdauer zw."));
    // Fits the window to what is visible now; otherwise a hidden panel would leave its space
    // empty.
    adjustSize();
}

// Each condition's check box and its values are set independently, so an inactive condition still
// shows the limits stored with it and hands them back through typedRule().
void TFrmEditZuschlag::showRule(const TZuschlagRegel& r)
{
    m_name->setText(r.name);
    (r.basis == TZuschlagRegel::Basis::Arbeitszeit ? m_workingTime : m_overtime)->setChecked(true);
    periodButton(r.zeitraum)->setChecked(true);
    m_durationBox->setChecked(r.dauerAktiv);
    showHours(m_durationFrom, r.dauerVon);
    showHours(m_durationTo, r.dauerBis);
    m_clockBox->setChecked(r.zeitfensterAktiv);
    showTime(m_clockFrom, r.zeitVon);
    showTime(m_clockTo, r.zeitBis);
    m_beginBox->setChecked(r.beginnAktiv);
    m_beginWhen->setCurrentIndex(r.beginnNach ? 1 : 0);
    showTime(m_beginTime, r.beginnZeit);
    m_endBox->setChecked(r.endeAktiv);
    m_endWhen->setCurrentIndex(r.endeNach ? 1 : 0);
    showTime(m_endTime, r.endeZeit);
    m_workingDay->setChecked(r.tagesart == TZuschlagRegel::Tagesart::Arbeitstag);
    m_dayOff->setChecked(r.tagesart == TZuschlagRegel::Tagesart::ArbeitsfreierTag);
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
        m_weekdays[day - 1]->setChecked(r.wochentage[day - 1]);
    m_holiday->setChecked(r.feiertag);
    selectHoliday(r.feiertagId);
    m_fixedDay->setChecked(r.festerTag);
    if (r.festesDatum.isValid())
        m_fixedDate->setDate(r.festesDatum);
    else
        m_fixedDate->clear();
    m_yearly->setChecked(r.jaehrlich);
    (r.immer ? m_always : m_highestOnly)->setChecked(true);
    // An account that is not in the list gives index -1 and leaves the box without a selection.
    // typedRule() then keeps the stored account instead of replacing it with 0.
    m_accounts->setCurrentIndex(m_accounts->findData(r.konto));
    m_percent->setValue(r.prozent);
    // The buttons emit toggled() only when their state changes, so the view is brought up to date
    // here in any case.
    updateVisibility();
}

// Starts from m_stored, so the id and any field without a control carry over. Saving to the right
// row and the comparison in reject() both depend on that.
TZuschlagRegel TFrmEditZuschlag::typedRule() const
{
    TZuschlagRegel r = m_stored;
    r.name = m_name->text();
    r.basis = m_overtime->isChecked() ? TZuschlagRegel::Basis::Mehrarbeitszeit : TZuschlagRegel::Basis::Arbeitszeit;
    // With no period button checked, the stored period stays.
    for (size_t i = 0; i < m_periods.size(); ++i)
        if (m_periods[i]->isChecked())
            r.zeitraum = static_cast<TZuschlagRegel::Zeitraum>(i);
    // For working time the period buttons are hidden but may still hold an earlier choice. With
    // "Monat" checked and the basis Arbeitszeit, the loop gives Monat and this step sets it back
    // to Tag.
    if (r.basis == TZuschlagRegel::Basis::Arbeitszeit)
        r.zeitraum = TZuschlagRegel::Zeitraum::Tag;
    r.dauerAktiv = m_durationBox->isChecked();
    r.dauerVon = typedHours(m_durationFrom);
    r.dauerBis = typedHours(m_durationTo);
    r.zeitfensterAktiv = m_clockBox->isChecked();
    r.zeitVon = typedTime(m_clockFrom);
    r.zeitBis = typedTime(m_clockTo);
    r.beginnAktiv = m_beginBox->isChecked();
    r.beginnNach = m_beginWhen->currentIndex() == 1;
    r.beginnZeit = typedTime(m_beginTime);
    r.endeAktiv = m_endBox->isChecked();
    r.endeNach = m_endWhen->currentIndex() == 1;
    r.endeZeit = typedTime(m_endTime);
    r.tagesart = m_dayOff->isChecked()      ? TZuschlagRegel::Tagesart::ArbeitsfreierTag
                 : m_workingDay->isChecked() ? TZuschlagRegel::Tagesart::Arbeitstag
                                             : TZuschlagRegel::Tagesart::Jeder;
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
        r.wochentage[day - 1] = m_weekdays[day - 1]->isChecked();
    r.feiertag = m_holiday->isChecked();
    r.feiertagId = m_holidays->currentData().toInt();
    r.festerTag = m_fixedDay->isChecked();
    r.festesDatum = m_fixedDate->text().trimmed().isEmpty() ? QDate() : m_fixedDate->date();
    r.jaehrlich = m_yearly->isChecked();
    r.immer = m_always->isChecked();
    if (m_accounts->currentIndex() >= 0)
        r.konto = m_accounts->currentData().toInt();
    // An emptied percentage counts as 0, unlike the hour limits, where empty and 0 are different
    // values.
    r.prozent = m_percent->text().trimmed().isEmpty() ? 0 : m_percent->value();
    return r;
}

// A new rule is created first and then read like an existing one, so m_stored starts with what the
// database holds, including the id. Any key of 0 or less asks for a new rule.
bool TFrmEditZuschlag::Open(int key)
{
    m_new = key <= 0;
    const int id = m_new ? m_rules.Create() : key;
    if (id <= 0)
        return false;
    const std::optional<TZuschlagRegel> rule = m_rules.Load(id);
    // A row that was just created but cannot be read is removed again, so no unused rule stays
    // behind. An existing rule is left alone.
    if (!rule) {
        if (m_new)
            m_rules.Delete(id);
        return false;
    }
    m_stored = *rule;
    showRule(m_stored);
    setWindowTitle(m_new ? QStringLiteral("Zuschlag neu anlegen")
                         : QStringLiteral("Zuschlag '%1' bearbeiten").arg(m_stored.name.trimmed()));
    return true;
}

// An existing rule returns its key even when the dialog is cancelled or the rule cannot be read; a
// new one returns its key only after saving, otherwise 0. With isNew set, the key passed in is
// ignored: key 12 still opens a new rule.
int TFrmEditZuschlag::EditSurcharge(TData& data, QWidget* parent, int key, bool isNew)
{
    TFrmEditZuschlag dialog(data, parent);
    if (!dialog.Open(isNew ? 0 : key))
        return isNew ? 0 : key;
    const bool saved = dialog.exec() == QDialog::Accepted;
    return saved || !isNew ? dialog.key() : 0;
}

bool TFrmEditZuschlag::validate()
{
    // A time or date typed but not yet taken by its field is taken now, or refused.
    for (TDateTimeField* field : {m_clockFrom, m_clockTo, m_beginTime, m_endTime, m_fixedDate})
        if (!field->text().trimmed().isEmpty() && !field->commit())
            return false;
    // Read only after the commits above, because typedRule() takes the times and the date from the
    // fields' values.
    const TZuschlagRegel rule = typedRule();
    const TZuschlagPruefung check = CheckZuschlagRegel(rule);
    // Warnings and errors differ only in the kind of message; both refuse the rule. The cursor
    // then goes to the name, the percentage or, for any other refused field, the upper duration
    // limit.
    if (check.field != TZuschlagPruefung::Field::None) {
        if (check.warning)
            messages().warning(check.message);
        else
            messages().error(check.message);
        QLineEdit* field = check.field == TZuschlagPruefung::Field::Name      ? m_name
                           : check.field == TZuschlagPruefung::Field::Prozent ? static_cast<QLineEdit*>(m_percent)
                                                                              : m_durationTo;
        field->setFocus(Qt::OtherFocusReason);
        field->selectAll();
        return false;
    }
    if (!m_rules.Save(rule))
        return false;
    // Reached only after a successful save. From here on the row has to stay, so m_new is cleared
    // to keep reject() from deleting it, and m_stored takes over the saved values.
    m_stored = rule;
    m_new = false;
    return true;
}

// An unchanged rule closes without a question. "Nein" is the default answer and leaves the dialog
// open with its input.
void TFrmEditZuschlag::reject()
{
    if (typedRule() != m_stored
        && messages().confirm(kCancelQuestion, MsgButton::Yes | MsgButton::No, MsgButton::No, MsgKind::Warning)
               != MsgButton::Yes)
        return;
    // A new rule's row goes even when nothing was typed, since it has existed since Open().
    // Clearing m_new afterwards prevents a second deletion.
    if (m_new)
        m_rules.Delete(m_stored.id);
    m_new = false;
    TBaseDialog::reject();
}
