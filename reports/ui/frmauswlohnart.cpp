/*
 * Collects a period, a list kind and a set of ticked employees, and turns the matching wage type
 * rows into a report or a CSV table. A date change reloads the employee list and carries the ticks
 * over by MA_ID. printRows reads the components for the current settings and reduces them to rows;
 * PrepareReport and CsvTable each call it, so each output queries the database afresh. The list
 * kind decides the template file, the shape of the rows and whether the page break setting counts,
 * and these must agree. Failed reads are reported to the user and yield an empty list.
 */
#include "reports/ui/frmauswlohnart.h"

#include "database/data.h"
#include "database/dberror.h"
#include "reports/lists/wagetypes.h"
#include "reports/ui/listwindow.h"
#include "reports/ui/reportactions.h"
#include "widgets/datetimefield.h"
#include "widgets/periodpickers.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace {

QString u8(const char* text) { return QString::fromUtf8(text); }

// The action sits in no menu or toolbar; adding it to the owner is what makes its shortcut work.
// The owner is also its parent and deletes it.
QAction* addShortcut(QWidget* owner, const char* name, const QString& text, const QKeySequence& key)
{
    auto* action = new QAction(text, owner);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    owner->addAction(action);
    return action;
}

} // namespace

TfrmAuswLohnart::TfrmAuswLohnart(TData& data, QWidget* parent)
    : TBaseDialog(QStringLiteral("TfrmAuswLohnart"), parent), m_data(data)
{
    setWindowTitle(QStringLiteral("Auswertung der Lohnarten"));
    setHelpTopic(QStringLiteral("Auswertung_der_Lohnarten.htm"));
    resize(560, 520);

    auto* settings = new QGroupBox(QStringLiteral(" Einstellungen "), this);
    m_from = NewDatePicker(settings);
    m_from->setObjectName(QStringLiteral("dtVon"));
    m_to = NewDatePicker(settings);
    m_to->setObjectName(QStringLiteral("dtBis"));
    m_kind = new QComboBox(settings);
    m_kind->setObjectName(QStringLiteral("cbxListenart"));
    // The order must match ListKind, because the current index is compared with WithCostCentres
    // (0) directly.
    m_kind->addItems({u8("Liste mit Kostenstelle und Kostenträger"), QStringLiteral("Übersicht")});
    m_pageBreak = new QCheckBox(QStringLiteral("jeden Mitarbeiter auf einer neuen Seite beginnen"), settings);
    m_pageBreak->setObjectName(QStringLiteral("cbSeitenwechsel"));
    auto* grid = new QGridLayout(settings);
    grid->addWidget(new QLabel(QStringLiteral("Datum von"), settings), 0, 0);
    grid->addWidget(m_from, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("bis"), settings), 0, 2);
    grid->addWidget(m_to, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Listenart"), settings), 1, 0);
    grid->addWidget(m_kind, 1, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Seitenwechsel"), settings), 2, 0);
    grid->addWidget(m_pageBreak, 2, 1, 1, 3);
    grid->setColumnStretch(4, 1);

    auto* selection = new QGroupBox(QStringLiteral(" Auswahl "), this);
    m_employees = new QListWidget(selection);
    m_employees->setObjectName(QStringLiteral("lbMitarbeiter"));
    QFont fixed(QStringLiteral("Courier New"));
    // If Courier New is not installed, the hint asks for another monospaced font.
    fixed.setStyleHint(QFont::Monospace);
    m_employees->setFont(fixed);
    // With this policy the two actions added below also form the list's context menu.
    m_employees->setContextMenuPolicy(Qt::ActionsContextMenu);
    QAction* all = new QAction(QStringLiteral("Alle Mitarbeiter markieren"), m_employees);
    all->setObjectName(QStringLiteral("actAlleMarkieren"));
    all->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    // Limits the key to the list, so Ctrl+A does not tick employees while another field has the
    // focus.
    all->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    QAction* none = new QAction(QStringLiteral("Keinen Mitarbeiter markieren"), m_employees);
    none->setObjectName(QStringLiteral("actKeinenMarkieren"));
    none->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
    none->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_employees->addAction(all);
    m_employees->addAction(none);
    connect(all, &QAction::triggered, this, [this] { TickAll(true); });
    connect(none, &QAction::triggered, this, [this] { TickAll(false); });
    auto* selectionLayout = new QVBoxLayout(selection);
    selectionLayout->addWidget(m_employees);

    auto* csv = new QPushButton(QStringLiteral("CSV speichern"), this);
    csv->setObjectName(QStringLiteral("btCsv"));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then press
    // this one.
    csv->setAutoDefault(false);
    connect(csv, &QPushButton::clicked, this, [this] {
        SaveCsvWithDialog(this, QStringLiteral("Lohnarten"), CsvTable());
    });
    contentLayout()->addWidget(settings);
    contentLayout()->addWidget(selection, 1);
    contentLayout()->addWidget(csv, 0, Qt::AlignLeft);

    connect(addShortcut(this, "actReportBearbeiten", QStringLiteral("Report bearbeiten"), QKeySequence(Qt::CTRL | Qt::Key_F2)),
            &QAction::triggered, this, &TfrmAuswLohnart::DesignFile);
    // "Übernehmen" prints and keeps the dialog open for the next list.
    disconnect(okButton(), nullptr, this, nullptr);
    // Must follow the disconnect above, which removes every connection from this button to the
    // dialog and would drop this one too.
    connect(okButton(), &QPushButton::clicked, this, &TfrmAuswLohnart::Print);
    // Connected after addItems, so the change to index 0 goes unseen here; the box starts enabled,
    // which fits that index.
    connect(m_kind, &QComboBox::currentIndexChanged, this,
            [this](int kind) { m_pageBreak->setEnabled(kind == WithCostCentres); });
    connect(m_from, &TDateTimeField::dateChanged, this, [this] { reloadEmployees(); });
    connect(m_to, &TDateTimeField::dateChanged, this, [this] { reloadEmployees(); });

    const QDate today = QDate::currentDate();
    SetPeriod(QDate(today.year(), today.month(), 1), QDate(today.year(), today.month(), today.daysInMonth()));
    // reloadEmployees ticks only employees that were ticked before, and the list was empty until
    // now, so without this call everyone would start unticked.
    TickAll(true);
}

void TfrmAuswLohnart::Execute(TData& data, QWidget* parent)
{
    // exec() returns only when the dialog is closed, so the dialog can live on the stack.
    TfrmAuswLohnart dialog(data, parent);
    dialog.exec();
}

QDate TfrmAuswLohnart::From() const { return m_from->date(); }
QDate TfrmAuswLohnart::To() const { return m_to->date(); }

void TfrmAuswLohnart::SetPeriod(const QDate& from, const QDate& to)
{
    {
        // Setting the two dates would otherwise reload twice, the first time with the new start
        // and the old end. Moving from March to April, that first reload would ask for 1 April to
        // 31 March.
        const QSignalBlocker quietFrom(m_from);
        const QSignalBlocker quietTo(m_to);
        m_from->setDate(from);
        m_to->setDate(to);
    }
    reloadEmployees();
}

// The ids come from Qt::UserRole, where reloadEmployees stored them, and keep the order of the
// list.
QList<int> TfrmAuswLohnart::TickedEmployees() const
{
    QList<int> ids;
    for (int i = 0; i < m_employees->count(); ++i)
        if (m_employees->item(i)->checkState() == Qt::Checked)
            ids.append(m_employees->item(i)->data(Qt::UserRole).toInt());
    return ids;
}

void TfrmAuswLohnart::TickAll(bool ticked)
{
    for (int i = 0; i < m_employees->count(); ++i)
        m_employees->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

// The employees of the new period, ticked again when they were ticked before.
void TfrmAuswLohnart::reloadEmployees()
{
    // The ticks must be read before clear() deletes the items. With 3, 5 and 8 ticked and 5, 8 and
    // 9 in the new period, 5 and 8 come back ticked and 9 comes unticked; 3 is forgotten, even if
    // a later period lists it again.
    const QList<int> ticked = TickedEmployees();
    const QSet<int> keep(ticked.begin(), ticked.end());
    m_employees->clear();
    TQuery query;
    query.SQL = reports::WageTypeEmployeeStatement();
    try {
        m_data.BeginWork();
        query.Open(m_data.TrDef, {From(), To()});
    } catch (const std::exception& e) {
        // The list is already cleared at this point, so after a failed read it stays empty and the
        // earlier ticks are gone.
        db::ShowError(e, QStringLiteral("Die Mitarbeiterliste kann nicht gelesen werden."));
        return;
    }
    for (query.First(); !query.Eof(); query.Next()) {
        const int id = query.FieldByName(QStringLiteral("MA_ID")).toInt();
        // Passing the list as parent appends the item and hands over its ownership.
        auto* item = new QListWidgetItem(reports::WageTypeEmployeeText(query.FieldByName(QStringLiteral("MA_NR")).toString(),
                                                                       query.FieldByName(QStringLiteral("MA_NAME")).toString(),
                                                                       query.FieldByName(QStringLiteral("MA_VNAME")).toString()),
                                         m_employees);
        item->setData(Qt::UserRole, id);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // A check box is drawn only once a check state is set, so both cases set one.
        item->setCheckState(keep.contains(id) ? Qt::Checked : Qt::Unchecked);
    }
}

QList<QVariantMap> TfrmAuswLohnart::printRows()
{
    // The ticks are read once, so that the count given to the statement and the ids given as
    // parameters match: three ticked employees mean a count of 3 and three ids.
    const QList<int> employees = TickedEmployees();
    TQuery query;
    query.SQL = reports::WageTypeComponentStatement(int(employees.size()));
    try {
        m_data.BeginWork();
        query.Open(m_data.TrDef, reports::WageTypeComponentParams(From(), To(), employees));
    } catch (const std::exception& e) {
        db::ShowError(e, QStringLiteral("Die Lohnarten können nicht gelesen werden."));
        // An empty result does not stop the callers: the report is still prepared, without rows,
        // and the CSV has its headings only.
        return {};
    }
    QList<reports::TComponent> components;
    for (int r = 0; r < query.RecordCount(); ++r) {
        // ComponentOf gets one map per record, so the values are first stored under the query's
        // field names.
        QVariantMap row;
        for (int f = 0; f < query.FieldNames().size(); ++f)
            row.insert(query.FieldNames()[f], query.Value(r, f));
        components.append(reports::ComponentOf(row));
    }
    // The same test as in PrepareReport, so the rows fit the template chosen there.
    return reports::WageTypeRows(components, m_kind->currentIndex() == WithCostCentres);
}

bool TfrmAuswLohnart::PrepareReport(reports::ReportTemplate& report, reports::ReportData& values)
{
    const bool list = m_kind->currentIndex() == WithCostCentres;
    if (!LoadReportFromFolder(list ? QStringLiteral("LohnartenKstKtr.fr3") : QStringLiteral("Lohnarten.fr3"), report))
        return false;
    values = reports::ReportData();
    // "Seitenwechsel" also tests the list kind, because a disabled box keeps its tick: ticked
    // first and then switched to the overview, it still gives "0".
    SetStandardVariables(m_data, values,
                         {{QStringLiteral("Titel"), QStringLiteral("Mitarbeiterauswertung nach Lohnarten")},
                          {QStringLiteral("ZeitRaum"), reports::PeriodText(From(), To())},
                          {QStringLiteral("VON"), From().toString(QStringLiteral("dd.MM.yyyy"))},
                          {QStringLiteral("BIS"), To().toString(QStringLiteral("dd.MM.yyyy"))},
                          {QStringLiteral("Seitenwechsel"), list && m_pageBreak->isChecked() ? QStringLiteral("1") : QStringLiteral("0")}});
    values.setDataset(QStringLiteral("Komprimiert"), printRows());
    return true;
}

reports::CsvTable TfrmAuswLohnart::CsvTable()
{
    reports::CsvTable table;
    table.headings = {QStringLiteral("Pers.Nr."), QStringLiteral("Mitarbeiter"), QStringLiteral("Lohnart"),
                      QStringLiteral("Bezeichnung"), QStringLiteral("Kostenstelle"), u8("Kostenträger"),
                      QStringLiteral("Stunden"), QStringLiteral("Prozent")};
    for (const QVariantMap& row : printRows()) {
        // A field that is missing from the row gives an empty text, so both list kinds can share
        // the same columns.
        const auto text = [&](const char* f) { return row.value(QString::fromLatin1(f)).toString(); };
        // Where a row has no NAME, its GRUPPE fills the employee column.
        table.rows.append({text("MA_NR"), text("NAME").isEmpty() ? text("GRUPPE") : text("NAME"), text("LA_NR"),
                           text("LA_NAME"), text("KST"), text("KTR"),
                           reports::CsvHours(row.value(QStringLiteral("MINUTEN")).toLongLong()), text("PROZENT")});
    }
    return table;
}

void TfrmAuswLohnart::Print()
{
    reports::ReportTemplate report;
    reports::ReportData values;
    if (PrepareReport(report, values))
        ShowReport(m_data, report, values, this);
}

void TfrmAuswLohnart::DesignFile()
{
    reports::ReportTemplate report;
    reports::ReportData values;
    // The loaded template is not passed on; the call fills the data and stops when the file cannot
    // be loaded. The file names below must stay the same as those in PrepareReport.
    if (PrepareReport(report, values))
        DesignReportFile(m_kind->currentIndex() == WithCostCentres ? QStringLiteral("LohnartenKstKtr.fr3")
                                                                   : QStringLiteral("Lohnarten.fr3"),
                         values, this);
}

bool TfrmAuswLohnart::SaveCsv(const QString& path)
{
    return SaveCsvFile(path, CsvTable());
}
