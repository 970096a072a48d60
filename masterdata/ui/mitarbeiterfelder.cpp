/*
 * Builds the input widgets of the employee window and ties them to columns of the employee record.
 * Text, number and plain date fields are made by the shared row fields, while drop-downs and
 * optional dates register a show function through bind() and write through store() or a chooser.
 * ShowRecord() refreshes both groups, and m_showing stops the second group from writing back
 * meanwhile. The widgets are therefore built first and the record is shown afterwards.
 * CommitFocusedDate() takes in a date still being typed and then has the typed numbers checked.
 */
#include "masterdata/ui/mitarbeiterfelder.h"

#include "database/lookuplists.h"
#include "masterdata/mitarbeiterdaten.h"
#include "widgets/columnlimit.h"
#include "widgets/lookupcombo.h"
#include "widgets/periodpickers.h"
#include "widgets/rowfields.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include <climits>

namespace {

// Blanks alone count as no value, just like an invalid or null variant.
bool isBlank(const QVariant& value)
{
    return !value.isValid() || value.isNull() || value.toString().trimmed().isEmpty();
}

// Compares as trimmed text, so the entry "3" matches a stored number 3. Two blank values match
// each other, which lets a NULL column select an empty entry; a blank never matches a real value.
bool sameEntry(const QVariant& entry, const QVariant& stored, bool caseInsensitive)
{
    if (isBlank(entry) || isBlank(stored))
        return isBlank(entry) && isBlank(stored);
    const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    return entry.toString().trimmed().compare(stored.toString().trimmed(), cs) == 0;
}

// Label and field pairs in rows, two pairs a row.
class FieldGrid
{
public:
    // The layout installs itself on the page and belongs to it, so the FieldGrid can be a
    // short-lived local object. The page must not have a layout yet.
    explicit FieldGrid(QWidget* page) : m_layout(new QGridLayout(page)) {}

    void add(const QString& label, QWidget* field)
    {
        auto* caption = new QLabel(label);
        caption->setBuddy(field);
        // A pair takes two of the four columns. The fourth pair (m_count 3) goes to row 1, columns
        // 2 and 3; the fifth (m_count 4) starts row 2 at column 0.
        m_layout->addWidget(caption, m_count / 2, (m_count % 2) * 2);
        m_layout->addWidget(field, m_count / 2, (m_count % 2) * 2 + 1);
        ++m_count;
    }
    // Lets the rows below the pairs take the spare height.
    void stretchBelow() { m_layout->setRowStretch((m_count + 1) / 2, 1); }
    QGridLayout* layout() const { return m_layout; }

private:
    QGridLayout* m_layout;
    int m_count = 0;
};

// The shown texts may hold umlauts ("männlich") and are read as UTF-8; the stored values passed
// here are plain ASCII codes.
QList<LookupEntry> entries(std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    QList<LookupEntry> out;
    for (const auto& [text, value] : pairs)
        out.append({QString::fromUtf8(text), QString::fromLatin1(value)});
    return out;
}

} // namespace

// Data and record are held by reference and must outlive this object. The row fields are its child
// and are deleted with it.
TMitarbeiterFelder::TMitarbeiterFelder(TData& data, TMitarbeiterDaten& record, QObject* parent)
    : QObject(parent), m_data(data), m_record(record), m_rowFields(new TRowFields(data, record.employee(), this))
{
}

QWidget* TMitarbeiterFelder::General(QWidget* parent)
{
    auto* box = new QGroupBox(QStringLiteral("Allgemein"), parent);
    FieldGrid grid(box);
    grid.add(QStringLiteral("Name"), text(QStringLiteral("MA_NAME"), box));
    grid.add(QStringLiteral("Vorname"), text(QStringLiteral("MA_VNAME"), box));
    grid.add(QStringLiteral("Personal Nr."), number(QStringLiteral("MA_NR"), TNumberEdit::Kind::Integer, 1, INT_MAX, box));
    grid.add(QStringLiteral("Betriebstel."), text(QStringLiteral("MA_TELBET"), box));
    grid.add(QStringLiteral("Eintrittsdatum"), date(QStringLiteral("MA_EINTDAT"), box));
    return box;
}

QWidget* TMitarbeiterFelder::PersonalPage(QWidget* parent)
{
    auto* page = new QWidget(parent);
    FieldGrid grid(page);
    grid.add(QStringLiteral("Anstellung"), text(QStringLiteral("MA_ANSTELL"), page));
    grid.add(QStringLiteral("letzte Firma"), text(QStringLiteral("MA_LETZTFIRMA"), page));
    grid.add(QStringLiteral("Name der Bank"), text(QStringLiteral("MA_BANK"), page));
    grid.add(QStringLiteral("Bankleitzahl"), text(QStringLiteral("MA_BLZ"), page));
    grid.add(QStringLiteral("Kontonummer"), text(QStringLiteral("MA_KONTO"), page));
    grid.add(QStringLiteral("Finanzamt"), text(QStringLiteral("MA_FINANZAMT"), page));
    grid.add(QStringLiteral("Steuerklasse"),
             list(QStringLiteral("MA_STEUERKLASS"),
                  entries({{"", ""}, {"1", "1"}, {"2", "2"}, {"3", "3"}, {"4", "4"}, {"5", "5"}, {"6", "6"}}), page));
    grid.add(QStringLiteral("Geburtstag"), optionalDate(QStringLiteral("MA_GEBDAT"), page));
    grid.add(QStringLiteral("Familienstand"),
             list(QStringLiteral("MA_FAMSTA"),
                  entries({{"", ""}, {"ledig", "l"}, {"verheiratet", "h"}, {"geschieden", "g"}, {"verwitwet", "w"}}),
                  page));
    grid.add(QStringLiteral("Religion"), text(QStringLiteral("MA_RELIGION"), page));
    grid.add(QStringLiteral("Behinderungsgrad [%]"),
             number(QStringLiteral("MA_BEHINDE"), TNumberEdit::Kind::Decimal, 0, 100, page));
    // There is no empty entry here, so a record without a value shows no selection at all instead
    // of a default.
    grid.add(QStringLiteral("Geschlecht"),
             list(QStringLiteral("MA_SEX"), entries({{"männlich", "M"}, {"weiblich", "W"}, {"divers", "D"}}), page));
    grid.stretchBelow();
    return page;
}

QGridLayout* TMitarbeiterFelder::SettingsFields(QWidget* page, const TLookupLists& lists)
{
    FieldGrid grid(page);
    // The closing true makes the search for the stored model name ignore case.
    grid.add(QStringLiteral("Zeitmodell"), list(QStringLiteral("MA_WMOD"), lists.Strings(QLatin1Char('M'), false), page, true));
    grid.add(QStringLiteral("Tarif"), list(QStringLiteral("TRF_NR"), lists.Strings(QLatin1Char('T'), false), page));
    grid.add(QStringLiteral("Startgruppe"), list(QStringLiteral("MA_GRPNR"), lists.Strings(QLatin1Char('G'), true), page));
    grid.add(QStringLiteral("Kostenstelle"), costCentre(lists.Strings(QLatin1Char('K'), true), page));
    grid.add(QStringLiteral("Stundensatz [EUR]"),
             number(QStringLiteral("MA_STDSATZ"), TNumberEdit::Kind::Decimal, 0, 999999, page));
    grid.add(QStringLiteral("Standardlohnart"),
             list(QStringLiteral("MA_STANDARDLOHNARTID"), lists.Strings(QLatin1Char('O'), true), page));
    grid.add(QStringLiteral("Kostenträger"), text(QStringLiteral("KOSTENTRAEGER"), page));
    return grid.layout();
}

// The show function keeps a raw pointer to its widget, so the widget must live as long as
// ShowRecord() can still be called. Binding a column twice replaces the widget in the map, but
// both show functions stay in the list.
void TMitarbeiterFelder::bind(const QString& field, QWidget* widget, std::function<void()> show)
{
    widget->setObjectName(field);
    m_fields.insert(field, widget);
    m_shows << std::move(show);
}

// Without the check, a signal raised while the record is being shown would write the shown value
// back into the record.
void TMitarbeiterFelder::store(const QString& field, const QVariant& value)
{
    if (!m_showing)
        m_record.setValue(field, value);
}

void TMitarbeiterFelder::ShowRecord()
{
    // Row -1 stands for "no employee" when the query is empty; otherwise the employee is row 0.
    m_rowFields->setRow(m_record.employee().rowCount() > 0 ? 0 : -1);
    m_showing = true;
    for (const auto& show : std::as_const(m_shows))
        show();
    m_showing = false;
    // Personnel number and entry date are entered once: only while they are empty, however
    // the record came to be shown again (a save, an undo, the status "ausgeschieden").
    for (const QString& once : {QStringLiteral("MA_NR"), QStringLiteral("MA_EINTDAT")}) {
        // fieldOf() returns null until both fields have been built, which General() does, so that
        // must happen before the first call of ShowRecord().
        const QVariant value = m_record.value(once);
        fieldOf(once)->setEnabled(!value.isValid() || value.isNull() || value.toString().trimmed().isEmpty());
    }
}

// Plain text, number and date fields are the shared row fields over the employee row; the
// drop-downs and the optional date with its box are this window's own.
QLineEdit* TMitarbeiterFelder::text(const QString& field, QWidget* parent)
{
    QLineEdit* edit = m_rowFields->text(field, parent);
    // Entered in the map directly and not through bind(): fieldOf() can find the field, while
    // showing it is left to setRow() of the row fields.
    m_fields.insert(field, edit);
    return edit;
}

TNumberEdit* TMitarbeiterFelder::number(const QString& field, TNumberEdit::Kind kind, double minimum, double maximum,
                                        QWidget* parent)
{
    TNumberEdit* edit = m_rowFields->number(field, kind, minimum, maximum, parent);
    m_fields.insert(field, edit);
    return edit;
}

TDateTimeField* TMitarbeiterFelder::date(const QString& field, QWidget* parent)
{
    TDateTimeField* picker = m_rowFields->date(field, parent);
    // Besides serving fieldOf(), this entry is how CommitFocusedDate() recognises the picker as
    // one of its own.
    m_fields.insert(field, picker);
    return picker;
}

// The box stands for "a date is given". Unticking it stores an invalid variant, ticking it stores
// today's date at once, and later changes of the date are stored as they come.
QWidget* TMitarbeiterFelder::optionalDate(const QString& field, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* given = new QCheckBox(box);
    given->setObjectName(QStringLiteral("cb") + field);
    TDateTimeField* picker = NewDatePicker(box);
    layout->addWidget(given);
    layout->addWidget(picker, 1);
    // clicked comes only from the user's action, not from setChecked(), so showing a record does
    // not run this handler.
    connect(given, &QCheckBox::clicked, this, [this, field, picker](bool ticked) {
        picker->setEnabled(ticked);
        if (ticked) {
            // The box is already ticked here, so without the blocker setDate() would also store
            // the date through the dateChanged handler, ahead of the store() below.
            const QSignalBlocker quiet(picker);
            picker->setDate(QDate::currentDate());
        } else {
            picker->clear();
        }
        store(field, ticked ? QVariant(picker->date()) : QVariant());
    });
    // The check covers the clear() after unticking: a change reported then must not put a date
    // back into the column.
    connect(picker, &TDateTimeField::dateChanged, this, [this, field, given](const QDate& day) {
        if (given->isChecked())
            store(field, day);
    });
    // Only the picker is bound, so fieldOf() gives the picker and not the box or the surrounding
    // widget.
    bind(field, picker, [this, picker, given, field] {
        const QDate stored = m_record.value(field).toDate();
        const QSignalBlocker quiet(picker);
        given->setChecked(stored.isValid());
        picker->setEnabled(stored.isValid());
        // Without a date the field stays empty; it is disabled, so it never checks that text.
        if (stored.isValid())
            picker->setDate(stored);
        else
            picker->clear();
    });
    return box;
}

QComboBox* TMitarbeiterFelder::list(const QString& field, const QList<LookupEntry>& entries, QWidget* parent,
                                    bool caseInsensitive, std::function<void(const QVariant&)> choose)
{
    auto* box = new QComboBox(parent);
    FillLookupStrings(box, entries);
    // activated is raised by the user's choice and not by setCurrentIndex(), so selecting the
    // stored entry below does not store it again.
    connect(box, &QComboBox::activated, this, [this, box, field, choose](int index) {
        if (choose)
            choose(box->itemData(index));
        else
            store(field, box->itemData(index));
    });
    bind(field, box, [this, box, field, caseInsensitive] {
        const QVariant stored = m_record.value(field);
        // The first matching entry wins. If none matches, the index stays -1 and the drop-down
        // shows nothing, so an unknown stored value is not passed off as another entry.
        int found = -1;
        for (int i = 0; i < box->count() && found < 0; ++i)
            if (sameEntry(box->itemData(i), stored, caseInsensitive))
                found = i;
        box->setCurrentIndex(found);
    });
    return box;
}

QComboBox* TMitarbeiterFelder::costCentre(const QList<LookupEntry>& entries, QWidget* parent)
{
    // A chooser replaces store(), and with it the m_showing check, which is why the lambda tests
    // the flag itself. The choice goes through setCostCentre() instead of a plain setValue().
    return list(QStringLiteral("KST_NR"), entries, parent, false, [this](const QVariant& value) {
        if (!m_showing)
            m_record.setCostCentre(value);
    });
}

bool TMitarbeiterFelder::CommitFocusedDate()
{
    auto* picker = qobject_cast<TDateTimeField*>(QApplication::focusWidget());
    // Passes at once when the focus is not in a date field or is in one that this object did not
    // build; otherwise commit() decides. A refused date also skips the number check below, so the
    // clerk deals with one complaint at a time.
    const bool dateTaken = !picker || !m_fields.values().contains(picker) || picker->commit();
    return dateTaken && m_rowFields->CheckTypedNumbers();
}
