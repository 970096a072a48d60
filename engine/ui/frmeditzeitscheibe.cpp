/*
 * Takes a single time booking from loading to commit. EditBooking must run before the dialog is
 * shown: it reads the row or template into m_loaded, fills the fields and begins the transaction.
 * Confirming runs validate, where checkedBooking collects the fields into a Booking and store
 * writes it; a failure in either leaves the dialog open. Closing runs reject, which compares the
 * fields with m_loaded and may take the same path. The chosen kind governs which fields are
 * enabled, checked and stored. m_storedKey is set only after a commit and decides the result.
 */
#include "engine/ui/frmeditzeitscheibe.h"

#include "database/bookingtexts.h"
#include "database/data.h"
#include "database/dberror.h"
#include "database/ibvaluelist.h"
#include "database/messages.h"
#include "engine/buchen.h"
#include "widgets/columnlimit.h"
#include "widgets/lookupcombo.h"
#include "widgets/periodpickers.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

QString u8(const char* text) { return QString::fromUtf8(text); }

const char* const kCloseQuestion = "Sollen die Änderungen jetzt in der\r\nDatenbank gespeichert werden ?";
const char* const kFutureQuestion = "Das Buchungsdatum liegt in der Zukunft.\r\nSoll die Buchung jetzt wirklich erfolgen ?";
const char* const kIdenticalQuestion = "Eine Buchung dieses Mitarbeiters mit gleichem Zeitpunkt und gleicher Buchungsart\r\nist schon gespeichert. Soll sie trotzdem ein zweites Mal gespeichert werden ?";

// The drop-down starts every kind with a capital ("Kommt", "Geht"); the first entry is
// the empty one (no kind chosen).
QStringList kindTexts()
{
    // The empty entry at index 0 makes every list position equal its kind, from Kommt at 1 to
    // AuftragEnde at 8. The other methods use currentIndex as the kind, so the list must not be
    // sorted or have gaps.
    QStringList texts{QString()};
    for (int kind = TFrmEditZeitscheibe::Kommt; kind <= TFrmEditZeitscheibe::AuftragEnde; ++kind) {
        QString text = BookingKindText(kind);
        text[0] = text[0].toUpper();
        texts << text;
    }
    return texts;
}

bool takesOrder(int kind) { return kind == TFrmEditZeitscheibe::AuftragBeginn || kind == TFrmEditZeitscheibe::AuftragEnde; }
bool showsWageType(int kind) { return kind >= TFrmEditZeitscheibe::LohnartBeginn && kind <= TFrmEditZeitscheibe::AuftragEnde; }
// Narrower than showsWageType: for AuftragEnde the list is enabled but its choice is not taken
// over, and the booking keeps wage type 0.
bool takesWageType(int kind) { return kind >= TFrmEditZeitscheibe::LohnartBeginn && kind <= TFrmEditZeitscheibe::AuftragBeginn; }
bool takesCosts(int kind) { return kind == TFrmEditZeitscheibe::LohnartBeginn; }

int validKind(int kind) { return kind >= TFrmEditZeitscheibe::Kommt && kind <= TFrmEditZeitscheibe::AuftragEnde ? kind : 0; }

} // namespace

TFrmEditZeitscheibe::TFrmEditZeitscheibe(TData& data, QWidget* parent, std::function<QDateTime()> clock)
    : TBaseDialog(QStringLiteral("TFrmEditZeitscheibe"), parent), m_data(data), m_clock(std::move(clock))
{
    if (!m_clock)
        m_clock = [] { return QDateTime::currentDateTime(); };
    setWindowTitle(QStringLiteral("Bearbeite Zeitbuchung"));
    buildFields();
    readLohnartErzwingen();
    // Adding the first entries changes the current index, and at that point the fields the slot
    // enables don't exist yet; so the connection waits until buildFields is done.
    connect(m_kind, &QComboBox::currentIndexChanged, this, &TFrmEditZeitscheibe::enableFieldsForKind);
}

QLabel* TFrmEditZeitscheibe::addRow(QFormLayout* form, const QString& caption, QWidget* field)
{
    auto* label = new QLabel(caption, this);
    label->setBuddy(field);
    form->addRow(label, field);
    return label;
}

void TFrmEditZeitscheibe::buildFields()
{
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    m_employee = new QLineEdit(this);
    m_employee->setObjectName(QStringLiteral("edMitarbeiter"));
    m_employee->setReadOnly(true);
    m_employee->setFocusPolicy(Qt::NoFocus);
    m_employee->setMinimumWidth(m_employee->fontMetrics().averageCharWidth() * 40);
    addRow(form, QStringLiteral("Mitarbeiter"), m_employee);

    m_date = NewDatePicker(this);
    m_date->setObjectName(QStringLiteral("dtDatum"));
    addRow(form, QStringLiteral("Datum"), m_date);

    m_time = NewTimePicker(this);
    m_time->setObjectName(QStringLiteral("dtUhrzeit"));
    addRow(form, QStringLiteral("Uhrzeit"), m_time);

    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("cbBuchungsart"));
    m_kind->addItems(kindTexts());
    addRow(form, QStringLiteral("Buchungsart"), m_kind);

    m_order = new QLineEdit(this);
    m_order->setObjectName(QStringLiteral("edAuftrag"));
    m_order->setMaxLength(kOrderNumberLength);  // until the database tells the declared length
    LimitToColumn(m_order, m_data, QStringLiteral("ZEITBU"), QStringLiteral("ZS_AUFTRAG"));
    m_orderLabel = addRow(form, QStringLiteral("Auftrags Nr."), m_order);

    m_wageType = new QComboBox(this);
    m_wageType->setObjectName(QStringLiteral("cbLohnart"));
    m_wageType->setMinimumContentsLength(30);
    m_wageType->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // "O" is the list of wage types by name ("L") with each entry carrying its LA_ID
    // instead of the name.
    FillLookupStrings(m_wageType, m_data.Lookups.Strings(QLatin1Char('O'), true));
    m_wageTypeLabel = addRow(form, QStringLiteral("Lohnart"), m_wageType);

    m_costCentre = new QLineEdit(this);
    m_costCentre->setObjectName(QStringLiteral("edKostenstelle"));
    m_costCentre->setMaxLength(10);  // until the database tells the declared length
    LimitToColumn(m_costCentre, m_data, QStringLiteral("ZEITBU"), QStringLiteral("ZS_KST"));
    m_costCentreLabel = addRow(form, QStringLiteral("Kostenstelle"), m_costCentre);

    m_costUnit = new QLineEdit(this);
    m_costUnit->setObjectName(QStringLiteral("edKostentraeger"));
    m_costUnit->setMaxLength(10);  // until the database tells the declared length
    LimitToColumn(m_costUnit, m_data, QStringLiteral("ZEITBU"), QStringLiteral("ZS_KTR"));
    m_costUnitLabel = addRow(form, u8("Kostenträger"), m_costUnit);

    contentLayout()->addLayout(form);
    contentLayout()->addStretch(1);
}

void TFrmEditZeitscheibe::readLohnartErzwingen()
{
    try {
        TIBValueList settings(m_data.IBDB);
        m_lohnartErzwingen = settings.ReadBool(QStringLiteral("Zeitscheibe"), QStringLiteral("LohnartErzwingen"), true);
    } catch (const db::DbError& e) {
        messages().error(e.message());  // the default (a wage type is required) stays
    }
}

void TFrmEditZeitscheibe::EditBooking(int bookingKey, const QString& personnelNumber, bool edit, int employeeId,
                                      const QString& displayName)
{
    m_bookingKey = bookingKey;
    m_edit = edit;
    m_employeeId = employeeId;
    setWindowTitle((edit ? QStringLiteral("Zeitbuchung für ") : QStringLiteral("Neue Zeitbuchung für ")) + displayName);
    m_employee->setText(personnelNumber + QStringLiteral("   ") + displayName);
    // Both modes read the row: when editing it is the booking itself, when adding it is the
    // template. A key below 1 leaves all values at their defaults.
    m_loaded = bookingKey >= 1 ? readBooking(bookingKey) : Loaded{};
    showLoaded();
    // Called directly because the combo box signals only a change of index; if the loaded kind
    // equals the one already shown, the slot would not run.
    enableFieldsForKind(m_kind->currentIndex());
    m_data.BeginWork();
    // The clerk starts typing at the date; the buttons are reached with Tab or F10.
    m_date->setFocus(Qt::OtherFocusReason);
    m_date->selectAll();
}

TFrmEditZeitscheibe::Loaded TFrmEditZeitscheibe::readBooking(int key)
{
    Loaded loaded;
    TSqlAccess& sql = m_data.Sql;
    // If the row isn't found, the defaults are returned and showLoaded falls back to the current
    // time.
    if (sql.IBSelect(QStringLiteral("SELECT * FROM ZEITBU WHERE ZS_ID=?"), {key}) == 0)
        return loaded;
    const TQuery& row = sql.Query();
    loaded.kind = row.FieldByName(QStringLiteral("ZS_ART")).toInt();
    loaded.order = row.FieldByName(QStringLiteral("ZS_AUFTRAG")).toString();
    loaded.moment = tv::fromVariant(row.FieldByName(QStringLiteral("ZS_BUTIME")));
    loaded.wageType = row.FieldByName(QStringLiteral("ZS_LAID")).toInt();
    loaded.costCentre = row.FieldByName(QStringLiteral("ZS_KST")).toString();
    loaded.costUnit = row.FieldByName(QStringLiteral("ZS_KTR")).toString();
    sql.IBCloseSelect();
    return loaded;
}

void TFrmEditZeitscheibe::showLoaded()
{
    // A stored kind outside 1 to 8 becomes 0 in m_loaded as well, so that it matches the index of
    // the list and closing an untouched dialog sees no change.
    m_loaded.kind = validKind(m_loaded.kind);
    m_kind->setCurrentIndex(m_loaded.kind);
    m_order->setText(m_loaded.order);
    m_wageType->setCurrentIndex(0);
    // Entries are matched by the id they carry. Wage type 0 skips the loop, and an id that is not
    // listed leaves index 0, which checkedBooking reads as no choice.
    for (int i = 1; i < m_wageType->count() && m_loaded.wageType != 0; ++i)
        if (m_wageType->itemData(i).toInt() == m_loaded.wageType)
            m_wageType->setCurrentIndex(i);
    m_costCentre->setText(m_loaded.costCentre);
    m_costUnit->setText(m_loaded.costUnit);

    if (m_loaded.moment == tv::kUnset) {
        // Without a stored moment (a new booking without template) the pickers start at the
        // current whole minute; that preset counts as loaded, so closing an untouched
        // dialog asks nothing.
        const QDateTime now = m_clock();
        // Seconds are dropped: 10:17:42 becomes 10:17:00. The preset thus lies at or before now
        // and raises no future question when saved as it is.
        m_loaded.moment = tv::fromDateAndTime(now.date(), QTime(now.time().hour(), now.time().minute()));
    }
    m_date->setDate(tv::toDate(m_loaded.moment));
    m_time->setTime(tv::toTime(m_loaded.moment));
}

void TFrmEditZeitscheibe::enableFieldsForKind(int kind)
{
    for (QWidget* w : {static_cast<QWidget*>(m_order), static_cast<QWidget*>(m_orderLabel)})
        w->setEnabled(takesOrder(kind));
    for (QWidget* w : {static_cast<QWidget*>(m_wageType), static_cast<QWidget*>(m_wageTypeLabel)})
        w->setEnabled(showsWageType(kind));
    for (QWidget* w : {static_cast<QWidget*>(m_costCentre), static_cast<QWidget*>(m_costCentreLabel),
                       static_cast<QWidget*>(m_costUnit), static_cast<QWidget*>(m_costUnitLabel)})
        w->setEnabled(takesCosts(kind));
}

TimeMs TFrmEditZeitscheibe::shownMoment() const
{
    return tv::fromDateAndTime(m_date->date(), m_time->time());
}

bool TFrmEditZeitscheibe::changedSinceLoaded() const
{
    // Wage type, cost centre and cost unit are left out: changing just these closes without a
    // question.
    return shownMoment() != m_loaded.moment || m_order->text() != m_loaded.order || m_kind->currentIndex() != m_loaded.kind;
}

bool TFrmEditZeitscheibe::validate()
{
    Booking booking;
    return checkedBooking(booking) && store(booking);
}

// The checks of "Übernehmen" in their order; each failing one tells the user and keeps the
// dialog open.
bool TFrmEditZeitscheibe::checkedBooking(Booking& booking) const
{
    booking.kind = m_kind->currentIndex();
    booking.moment = shownMoment();
    // Fields that the kind does not take keep the defaults of Booking, so text left in a disabled
    // field is not stored. An order number is demanded for AuftragBeginn, while AuftragEnde may go
    // without.
    if (takesOrder(booking.kind)) {
        booking.order = m_order->text().trimmed();
        if (booking.order.isEmpty() && booking.kind == AuftragBeginn) {
            messages().warning(u8("Sie müssen eine Auftragnummer eingeben!"));
            return false;
        }
    }
    if (takesWageType(booking.kind)) {
        if (m_wageType->currentIndex() > 0)
            booking.wageType = m_wageType->currentData().toInt();
        // LohnartBeginn needs a wage type whatever the setting, AuftragBeginn only with
        // LohnartErzwingen, and LohnartEnde can be stored without one.
        const bool required = booking.kind == LohnartBeginn || (booking.kind == AuftragBeginn && m_lohnartErzwingen);
        if (booking.wageType == 0 && required) {
            messages().warning(u8("Sie müssen eine Lohnart wählen!"));
            return false;
        }
    }
    // Only a moment strictly after now asks. No is the default button, and every answer except Yes
    // stops the saving.
    if (booking.moment > tv::fromDateTime(m_clock())
        && messages().confirm(u8(kFutureQuestion), MsgButton::Yes | MsgButton::No, MsgButton::No, MsgKind::Warning)
               != MsgButton::Yes)
        return false;
    // Kind 0 passes the order and wage type checks above because they don't apply to it, so it is
    // stopped here before the search for an identical booking uses it.
    if (booking.kind == NoKind) {
        messages().warning(u8("Sie müssen einen Buchungsgrund\r\nauswählen !"));
        return false;
    }
    // In edit mode the booking's own key goes along, since the row being changed may itself have
    // this moment and kind. In add mode 0 is passed and not the template's key, because the
    // template is a different booking.
    if (IdenticalBookingKey(m_data, m_employeeId, booking.moment, booking.kind, m_edit ? m_bookingKey : 0) != 0
        && messages().confirm(u8(kIdenticalQuestion), MsgButton::Yes | MsgButton::No, MsgButton::No, MsgKind::Warning)
               != MsgButton::Yes)
        return false;
    // For the other kinds both stay empty, and the update writes them all the same: changing a
    // LohnartBeginn into a Geht clears its cost centre and cost unit.
    if (takesCosts(booking.kind)) {
        booking.costCentre = m_costCentre->text();
        booking.costUnit = m_costUnit->text();
    }
    return true;
}

// Writes the booking and commits. A database error has been reported and rolled back by
// the SQL operation; the dialog then stays open with the values as typed.
bool TFrmEditZeitscheibe::store(const Booking& booking)
{
    TSqlAccess& sql = m_data.Sql;
    const QDateTime moment = tv::toDateTime(booking.moment);
    const QDateTime now = m_clock();
    int key = m_bookingKey;
    if (m_edit) {
        // ZS_BUDATE and ZS_BUTIME come from the same moment and must be written together, or the
        // row's day and time would disagree. ZS_MAID is not written, so editing leaves the booking
        // with its employee.
        sql.IBUpdate(QStringLiteral("ZEITBU"),
                     {QStringLiteral("ZS_ART"), booking.kind, QStringLiteral("ZS_AUFTRAG"), booking.order,
                      QStringLiteral("ZS_BUDATE"), moment.date(), QStringLiteral("ZS_BUTIME"), moment,
                      QStringLiteral("ZS_LAID"), booking.wageType, QStringLiteral("ZS_CHANGE"), now,
                      QStringLiteral("ZS_KST"), booking.costCentre, QStringLiteral("ZS_KTR"), booking.costUnit},
                     {QStringLiteral("ZS_ID="), key});
    } else {
        key = m_data.NewId();
        if (key == 0)
            return false;
        sql.IBInsert(QStringLiteral("ZEITBU"),
                     {QStringLiteral("ZS_ID"), key, QStringLiteral("ZS_MAID"), m_employeeId, QStringLiteral("ZS_ART"),
                      booking.kind, QStringLiteral("ZS_AUFTRAG"), booking.order, QStringLiteral("ZS_BUDATE"),
                      moment.date(), QStringLiteral("ZS_LAID"), booking.wageType, QStringLiteral("ZS_KST"),
                      booking.costCentre, QStringLiteral("ZS_KTR"), booking.costUnit, QStringLiteral("ZS_BUTIME"),
                      moment, QStringLiteral("ZS_CHANGE"), now});
    }
    if (!sql.LastOk()) {
        // The dialog stays open, so a new transaction is begun for the next attempt to save.
        m_data.BeginWork();
        return false;
    }
    m_data.CommitWork(true);
    // The transaction's state is the sign of success here: after a good CommitWork(true) it is
    // still active.
    if (!m_data.TrDef.isActive()) {  // the commit failed: reported and rolled back
        m_data.BeginWork();
        return false;
    }
    m_storedKey = key;
    return true;
}

// "Abbrechen", Escape and the close box: a changed moment, order number or kind may still
// be stored (with every check of "Übernehmen"); the dialog closes either way.
void TFrmEditZeitscheibe::reject()
{
    if (changedSinceLoaded()
        && messages().confirm(u8(kCloseQuestion), MsgButton::Yes | MsgButton::No, MsgButton::No, MsgKind::Confirmation)
               == MsgButton::Yes)
        validate();
    // The return value of validate isn't needed: a refused or failed save leaves m_storedKey at 0,
    // which makes the result Rejected.
    done(stored() ? Accepted : Rejected);
}

bool TFrmEditZeitscheibe::Execute(TData& data, int bookingKey, const QString& personnelNumber, bool edit,
                                  int employeeId, const QString& displayName, QWidget* parent)
{
    TFrmEditZeitscheibe dialog(data, parent);
    dialog.EditBooking(bookingKey, personnelNumber, edit, employeeId, displayName);
    dialog.exec();
    // stored() answers for both ways out, confirming and saving while closing, so the result of
    // exec is not needed.
    return dialog.stored();
}
