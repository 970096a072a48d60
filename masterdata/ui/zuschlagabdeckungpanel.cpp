/*
 * Shows, for one employee, month and year, how much time each surcharge rule would cover.
 * listChanged reloads the rules and computes; a change in one of the three choice fields computes
 * again with the rules already held in m_rules. Refresh does the work: it passes the choice and
 * the rules to ZuschlagAbdeckung and fills the table from the result, pairing m_rules and
 * m_coverage by position. Choose sets all three fields from code and computes once. The
 * constructor fills the fields but computes nothing.
 */
#include "masterdata/ui/zuschlagabdeckungpanel.h"

#include "database/data.h"
#include "database/formatting.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QSpinBox>
#include <QTableWidget>

namespace {

// Minutes as "h:mm", the way the evaluations show durations.
QString hoursText(int minutes)
{
    return FormatMinutes(1, minutes);
}

// Leaving out Qt::ItemIsEditable makes the item read-only while it can still be selected. The item
// has no owner until setItem hands it to the table.
QTableWidgetItem* cell(const QString& text, bool number = false)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (number)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

} // namespace

TZuschlagAbdeckungPanel::TZuschlagAbdeckungPanel(TData& data, QWidget* parent)
    : TStammdatenPanel(parent), m_data(data), m_employees(new QComboBox(this)), m_months(new QComboBox(this)),
      m_year(new QSpinBox(this)), m_table(new QTableWidget(this)), m_note(new QLabel(this))
{
    setObjectName(QStringLiteral("pnlAbdeckung"));
    m_employees->setObjectName(QStringLiteral("cbxMitarbeiter"));
    m_months->setObjectName(QStringLiteral("cbxMonat"));
    m_year->setObjectName(QStringLiteral("edtJahr"));
    const QLocale german(QLocale::German, QLocale::Germany);
    // The month number goes in as item data, which Refresh reads back. The index is one lower:
    // March has index 2 and data 3, hence the "month - 1" wherever a month is selected by index.
    for (int month = 1; month <= 12; ++month)
        m_months->addItem(german.monthName(month, QLocale::LongFormat), month);
    m_year->setRange(1990, 2100);
    const QDate today = QDate::currentDate();
    m_months->setCurrentIndex(today.month() - 1);
    m_year->setValue(today.year());
    fillEmployees();

    const QStringList headings{QStringLiteral("Zuschlag"), QStringLiteral("Konto"), QStringLiteral("Prozent"),
                               QStringLiteral("abgedeckt (Std.)"), QStringLiteral("angerechnet"),
                               QStringLiteral("Gutschrift")};
    m_table->setObjectName(QStringLiteral("grdAbdeckung"));
    m_table->setColumnCount(static_cast<int>(headings.size()));
    m_table->setHorizontalHeaderLabels(headings);
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->setStretchLastSection(true);
    // One width per heading. A further heading needs a further width here, or the loop below reads
    // past the end of the array.
    const int widths[] = {132, 120, 70, 110, 100, 90};
    for (int c = 0; c < m_table->columnCount(); ++c)
        m_table->setColumnWidth(c, widths[c]);
    m_table->setMinimumHeight(140);
    m_note->setWordWrap(true);
    m_note->setText(QStringLiteral("Aus den abgerechneten Tagen des Monats: so viel Zeit würde jeder Zuschlag erfassen "
                                   "(\"angerechnet\": nach \"nur der Maximale\"; Gutschrift: angerechnet mal Prozent). "
                                   "Gebucht wird dabei nichts."));

    auto* choice = new QHBoxLayout;
    choice->addWidget(new QLabel(QStringLiteral("Prüfen für"), this));
    choice->addWidget(m_employees, 1);
    choice->addWidget(new QLabel(QStringLiteral("im"), this));
    choice->addWidget(m_months);
    choice->addWidget(m_year);
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("<b>Zuschläge prüfen</b>"), this), 0, 0);
    layout->addLayout(choice, 1, 0);
    layout->addWidget(m_table, 2, 0);
    layout->addWidget(m_note, 3, 0);

    // While Choose changes several fields, m_choosing holds this back, so the table is not
    // computed for a half-set choice.
    auto refresh = [this] {
        if (!m_choosing)
            Refresh();
    };
    // Connected last, so that filling the lists and presetting today's month and year above does
    // not start a computation for each step.
    connect(m_employees, &QComboBox::currentIndexChanged, this, refresh);
    connect(m_months, &QComboBox::currentIndexChanged, this, refresh);
    connect(m_year, &QSpinBox::valueChanged, this, refresh);
}

// The employee id is stored as item data: Refresh computes with it and Choose finds the entry by
// it.
void TZuschlagAbdeckungPanel::fillEmployees()
{
    for (const ActiveEmployee& e : m_data.Lookups.ActiveEmployees())
        m_employees->addItem(QStringLiteral("%1 %2").arg(e.number).arg(e.name), e.id);
}

// Looks the account number up among the 'Z' lookup entries. A number without an entry is shown as
// the number itself, and 0 without an entry gives an empty cell.
QString TZuschlagAbdeckungPanel::accountName(int number) const
{
    for (const LookupEntry& entry : m_data.Lookups.Strings(QLatin1Char('Z'), false))
        if (entry.value.toInt() == number)
            return entry.text;
    return number == 0 ? QString() : QString::number(number);
}

// Reloads the rules before computing, because Refresh works on the copy in m_rules and would
// otherwise show the old rules.
void TZuschlagAbdeckungPanel::listChanged()
{
    m_rules = TZuschlagRegeln(m_data).LoadAll();
    Refresh();
}

// An id that is not in the list makes findData return -1, which clears the selection, and Refresh
// then shows an empty table. The spin box limits the year to 1990 to 2100.
void TZuschlagAbdeckungPanel::Choose(int employeeId, int year, int month)
{
    m_choosing = true;
    m_employees->setCurrentIndex(m_employees->findData(employeeId));
    m_year->setValue(year);
    m_months->setCurrentIndex(month - 1);
    m_choosing = false;
    Refresh();
}

void TZuschlagAbdeckungPanel::Refresh()
{
    // With no employee selected the item data is invalid and converts to 0, so the coverage
    // becomes an empty list and the table is just cleared.
    const int employee = m_employees->currentData().toInt();
    m_coverage = employee > 0 ? ZuschlagAbdeckung(m_data, employee, m_year->value(), m_months->currentData().toInt(), m_rules)
                              : QList<TZuschlagAbdeckung>();
    m_table->setRowCount(0);
    const QLocale german(QLocale::German, QLocale::Germany);
    // Entry i of the coverage belongs to rule i. Checking both sizes keeps the access within range
    // if the lists differ in length.
    for (qsizetype i = 0; i < m_coverage.size() && i < m_rules.size(); ++i) {
        const TZuschlagRegel& rule = m_rules[i];
        const TZuschlagAbdeckung& c = m_coverage[i];
        const int row = m_table->rowCount();
        m_table->insertRow(row);
        m_table->setItem(row, 0, cell(rule.name.trimmed()));
        m_table->setItem(row, 1, cell(accountName(rule.konto)));
        m_table->setItem(row, 2, cell(german.toString(rule.prozent, 'f', 2), true));
        m_table->setItem(row, 3, cell(hoursText(c.minuten), true));
        m_table->setItem(row, 4, cell(hoursText(c.angerechnet), true));
        m_table->setItem(row, 5, cell(hoursText(c.gutschrift()), true));
    }
}
