/*
 * Shows the employees in a sortable grid, narrowed by the start of the name and by tariff, group
 * and cost centre, and reports which employee is current. Each change of a filter or of the order
 * leads to reopen, which builds the statement anew, reads the list and puts the cursor back on the
 * same employee. followCurrentRow then compares the row's id with m_currentMaId and emits
 * EmployeeSelected only when it differs. m_reopening silences the grid's own row changes while the
 * list is being exchanged. Init has to fill the filter lists before the first read.
 */
#include "widgets/framemitarbeiter.h"

#include "database/data.h"
#include "database/dberror.h"
#include "widgets/columnlimit.h"
#include "widgets/lookupcombo.h"
#include "widgets/querygrid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

#include <iterator>
#include <utility>

namespace {

// The outer joins keep employees without tariff, group or cost centre in the list. The text ends
// inside the WHERE clause so that buildStatement can append each filter with AND.
const QStringList kListHead = {
    QStringLiteral("SELECT a.MA_ID, a.MA_NR, a.MA_NAME, a.MA_VNAME, a.MA_GEBDAT, a.MA_EINTDAT, a.MA_WMOD, a.MA_GRPNR,"),
    QStringLiteral("c.TARIF_BEZ, d.GRP_BEZ, f.KST_BEZ"),
    QStringLiteral("FROM MITARBEITER a"),
    QStringLiteral("LEFT JOIN TARIF c ON c.TARIF_ID = a.TRF_NR"),
    QStringLiteral("LEFT JOIN GRUPPEN d ON d.GRP_ID = a.MA_GRPNR"),
    QStringLiteral("LEFT JOIN KOSTENST f ON f.KST_ID = a.KST_NR"),
    QStringLiteral("WHERE a.MA_AUSGESCHIE = 0"),
};

// The grid's columns in the order of the sort orders 1 to 8.
struct Column { const char* field; const char* source; const char16_t* heading; int width; const char16_t* orderText; };
// The position of an entry links three things: grid column, sort order and sort expression. Grid
// column 3 is order 4 and sorts by a.MA_GEBDAT, so moving an entry renumbers the orders.
const Column kColumns[] = {
    {"MA_NR", "a.MA_NR", u"Pers. Nr.", 70, u"Personalnr."},
    {"MA_NAME", "a.MA_NAME", u"Name", 130, u"Mitarbeiter Name"},
    {"MA_VNAME", "a.MA_VNAME", u"Vorname", 120, u"Mitarbeiter Vorname"},
    {"MA_GEBDAT", "a.MA_GEBDAT", u"Geb. Datum", 80, u"Geburtsdatum"},
    {"MA_EINTDAT", "a.MA_EINTDAT", u"Eintrittsdatum", 88, u"Eintrittsdatum"},
    {"TARIF_BEZ", "c.TARIF_BEZ", u"Tarif", 90, u"Tarif"},
    {"GRP_BEZ", "d.GRP_BEZ", u"Gruppe", 110, u"Gruppe"},
    {"KST_BEZ", "f.KST_BEZ", u"Kostenstelle", 88, u"Kostenstelle"},
};
constexpr int kOrderCount = int(std::size(kColumns));

const Column& columnOfOrder(int order)
{
    // An order outside 1 to 8 falls back to the first column, so the index stays within the table.
    return kColumns[order >= 1 && order <= kOrderCount ? order - 1 : 0];
}

QComboBox* hiddenList(const QString& name, QWidget* parent)
{
    // The box is never laid out or shown by this code; it holds the filter choice, and a change of
    // its index still rereads the list.
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->hide();
    return box;
}

void fillList(QComboBox* box, const QList<LookupEntry>& entries)
{
    // Without the blocker, clearing and filling would each fire currentIndexChanged and reread the
    // list with a half-filled box.
    const QSignalBlocker quiet(box);
    box->clear();
    FillLookupStrings(box, entries);
    box->setCurrentIndex(0);
}

} // namespace

TFrameMitarbeiter::TFrameMitarbeiter(TData& data, QWidget* parent)
    : QFrame(parent), m_data(data), m_name(new QLineEdit(this)), m_grid(new TQueryGrid(&m_model, this)),
      m_tariffs(hiddenList(QStringLiteral("cbTarif"), this)), m_groups(hiddenList(QStringLiteral("cbGruppe"), this)),
      m_costCentres(hiddenList(QStringLiteral("cbKostenstelle"), this))
{
    setObjectName(QStringLiteral("FrameMitarbeiter"));
    m_name->setObjectName(QStringLiteral("edName"));
    LimitToColumn(m_name, m_data, QStringLiteral("MITARBEITER"), QStringLiteral("MA_NAME"));
    m_grid->setObjectName(QStringLiteral("grdMitarbeiter"));
    m_grid->horizontalHeader()->setSectionsClickable(true);
    m_grid->horizontalHeader()->setSortIndicatorShown(true);

    auto* filterLine = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("&Name"), this);
    label->setBuddy(m_name);
    filterLine->addWidget(label);
    filterLine->addWidget(m_name, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(filterLine);
    layout->addWidget(m_grid, 1);

    for (const Column& c : kColumns)
        m_query.DisplayColumns << GridColumn{QString::fromLatin1(c.field), c.width, QString::fromUtf16(c.heading), QString()};

    // The current employee's id is passed along, so the cursor stays on him as long as the new
    // filter still lists him.
    connect(m_name, &QLineEdit::textChanged, this, [this] { reopen(m_currentMaId); });
    for (QComboBox* box : {m_tariffs, m_groups, m_costCentres})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { reopen(m_currentMaId); });
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFrameMitarbeiter::headerClicked);
    // While the list is exchanged the current row jumps about; reopen calls followCurrentRow
    // itself once the final row is set.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!m_reopening)
            followCurrentRow();
    });
    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(m_grid)}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint& at) { showContextMenu(w->mapTo(this, at)); });
    }
}

void TFrameMitarbeiter::Init()
{
    fillList(m_tariffs, m_data.Lookups.Strings(QLatin1Char('T'), true));
    fillList(m_groups, m_data.Lookups.Strings(QLatin1Char('G'), true));
    fillList(m_costCentres, m_data.Lookups.Strings(QLatin1Char('K'), true));
    // The id 0 asks for no particular employee, so the first row becomes current.
    reopen(0);
    m_grid->fitColumns();
    m_grid->horizontalHeader()->setSortIndicator(m_order - 1, Qt::AscendingOrder);
}

void TFrameMitarbeiter::ResetFilter()
{
    {
        // With the signals blocked, four cleared filters cause the single reread below instead of
        // up to four.
        const QSignalBlocker quietName(m_name);
        const QSignalBlocker quietTariffs(m_tariffs);
        const QSignalBlocker quietGroups(m_groups);
        const QSignalBlocker quietCostCentres(m_costCentres);
        m_name->clear();
        m_tariffs->setCurrentIndex(0);
        m_groups->setCurrentIndex(0);
        m_costCentres->setCurrentIndex(0);
    }
    reopen(m_currentMaId);
}

void TFrameMitarbeiter::CloseList()
{
    // m_currentMaId is left as it is and no selection is reported, so OpenList can return to the
    // same employee.
    m_reopening = true;
    m_model.setQuery(nullptr);
    m_query.Close();
    m_reopening = false;
}

void TFrameMitarbeiter::OpenList()
{
    reopen(m_currentMaId);
}

// The statement of the list with the filters in force; their values go to `params`.
void TFrameMitarbeiter::buildStatement(QVariantList& params)
{
    m_query.SQL = kListHead;
    const QString name = m_name->text().trimmed();
    if (!name.isEmpty()) {
        // UPPER on both sides makes the comparison ignore case, and the CAST gives the bare
        // parameter a type. STARTING WITH takes the text literally, so % and _ are no wildcards.
        m_query.SQL << QStringLiteral("AND UPPER(a.MA_NAME) STARTING WITH UPPER(CAST(? AS VARCHAR(32)))");
        params << name;
    }
    const std::pair<QComboBox*, const char*> keyFilters[] = {
        {m_tariffs, "AND a.TRF_NR = ?"}, {m_groups, "AND a.MA_GRPNR = ?"}, {m_costCentres, "AND a.KST_NR = ?"}};
    for (const auto& [box, condition] : keyFilters) {
        // Index 0 means no filter. Values are added in the order of their placeholders: the name
        // "Mei" with group 7 gives the parameters "Mei", 7.
        if (box->currentIndex() > 0) {
            m_query.SQL << QString::fromLatin1(condition);
            params << box->currentData().toInt();
        }
    }
    // The id as last key gives employees with equal values a fixed sequence. DESC applies to the
    // chosen column alone: order 2 descending gives "ORDER BY a.MA_NAME DESC, a.MA_ID".
    m_query.SQL << QStringLiteral("ORDER BY ") + QString::fromLatin1(columnOfOrder(m_order).source)
                       + (m_descending ? QStringLiteral(" DESC") : QString()) + QStringLiteral(", a.MA_ID");
}

// Reads the list anew and makes the employee current again, or the first row when he is no
// longer listed.
void TFrameMitarbeiter::reopen(int keepEmployee)
{
    m_reopening = true;
    // The model lets go of the query before it is closed, so the grid does not read from a closed
    // result.
    m_model.setQuery(nullptr);
    m_query.Close();
    QVariantList params;
    buildStatement(params);
    try {
        m_data.BeginWork();
        m_query.Open(m_data.TrDef, params);
        m_model.setQuery(&m_query);
    } catch (const std::exception& e) {
        // A failed read is reported here and not passed on; the steps below still run, so
        // m_reopening is reset and the current employee brought up to date.
        m_query.Close();
        db::ShowError(e, QStringLiteral("Die Mitarbeiterliste kann nicht gelesen werden."));
    }
    int row = m_model.findRow(QStringLiteral("MA_ID"), keepEmployee);
    // In an empty list the row stays -1.
    if (row < 0 && m_model.rowCount() > 0)
        row = 0;
    m_grid->selectOnly(row);
    m_reopening = false;
    followCurrentRow();
}

void TFrameMitarbeiter::followCurrentRow()
{
    const int id = m_grid->currentValue(QStringLiteral("MA_ID")).toInt();
    // A reread that ends on the same employee is not reported, which spares the listeners a reload
    // at each keystroke in the filter.
    if (id == m_currentMaId)
        return;
    // Stored before the signal, so a listener that asks for the current employee gets the new one.
    m_currentMaId = id;
    emit EmployeeSelected(id);
}

bool TFrameMitarbeiter::SelectEmployee(int employeeId)
{
    // Searches only the rows now listed; an employee hidden by a filter gives false, and neither
    // filters nor cursor change.
    const int row = m_model.findRow(QStringLiteral("MA_ID"), employeeId);
    if (row < 0)
        return false;
    m_grid->selectOnly(row);
    return true;
}

void TFrameMitarbeiter::headerClicked(int column)
{
    const int order = column + 1;
    // A second click on the same heading turns the direction: with order 2 ascending, column 1
    // gives order 2 descending, and another click ascending again. A different heading starts
    // ascending.
    SetOrder(order, order == m_order && !m_descending);
}

void TFrameMitarbeiter::SetOrder(int order, bool descending)
{
    m_order = order >= 1 && order <= kOrderCount ? order : ByNumber;
    m_descending = descending;
    // Set here as well as by the header's own click handling, so the arrow is right when the order
    // is changed from code.
    m_grid->horizontalHeader()->setSortIndicator(m_order - 1, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    reopen(m_currentMaId);
}

void TFrameMitarbeiter::showContextMenu(const QPoint& position)
{
    QMenu menu(this);
    menu.addAction(QStringLiteral("Filter rücksetzen"), this, &TFrameMitarbeiter::ResetFilter);
    menu.exec(mapToGlobal(position));
}

QString TFrameMitarbeiter::CurrentEmployeeName() const
{
    // Gives "Meier, Anna", or an empty text when no employee is current.
    if (m_currentMaId == 0)
        return {};
    return m_grid->currentValue(QStringLiteral("MA_NAME")).toString().trimmed() + QStringLiteral(", ")
           + m_grid->currentValue(QStringLiteral("MA_VNAME")).toString().trimmed();
}

QString TFrameMitarbeiter::OrderText() const
{
    // Order 0 gets the text of the first column, matching the fallback of columnOfOrder; other
    // values out of range give an empty text.
    if (m_order == 0)
        return QString::fromUtf16(kColumns[0].orderText);
    if (m_order < 1 || m_order > kOrderCount)
        return {};
    return QString::fromUtf16(columnOfOrder(m_order).orderText);
}

QString TFrameMitarbeiter::FilterText() const
{
    // Uses the same tests as buildStatement, so the text names just the filters in force, for
    // example: Namensfilter : "Mei" , Gruppe : "Lager". Without filters it is empty.
    const auto quoted = [](const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); };
    QStringList parts;
    if (const QString name = m_name->text().trimmed(); !name.isEmpty())
        parts << QStringLiteral("Namensfilter : ") + quoted(name);
    const std::pair<QComboBox*, const char*> lists[] = {
        {m_tariffs, "Tarifgruppe : "}, {m_groups, "Gruppe : "}, {m_costCentres, "Kostenstelle : "}};
    for (const auto& [box, label] : lists)
        if (box->currentIndex() > 0)
            parts << QString::fromLatin1(label) + quoted(box->currentText());
    return parts.join(QStringLiteral(" , "));
}

double TFrameMitarbeiter::DayTargetHours(const QDate& date)
{
    // The week model comes from the grid's current row, so the result belongs to the employee
    // selected at the time of the call. No employee, no model or no matching period all give 0.
    const QString model = m_grid->currentValue(QStringLiteral("MA_WMOD")).toString().trimmed();
    if (m_currentMaId == 0 || model.isEmpty())
        return 0;
    TSqlAccess& sql = m_data.Sql;
    // The newest validity period that covers the day, should periods overlap.
    const int found = sql.IBSelect(
        QStringLiteral("SELECT FIRST 1 WMOD_TGSOLL FROM WOCHENMOD "
                       "WHERE UPPER(WMOD_NAME) = UPPER(CAST(? AS VARCHAR(32))) "
                       "AND (WMOD_BEG IS NULL OR WMOD_BEG <= ?) AND (WMOD_END IS NULL OR WMOD_END >= ?) "
                       "ORDER BY WMOD_BEG DESC"),
        {model, date, date});
    if (found == 0)
        return 0;
    // The value is copied out before the select is closed.
    const double hours = sql.Query().Value(0, 0).toDouble();
    sql.IBCloseSelect();
    return hours;
}
