/*
 * Collects export rows for a period and a set of employees, shows them in a grid and writes them
 * as an XML file. Control runs from the settings page to the data page: entering the latter calls
 * Requery(), which turns the widgets into a choice through Choice() and fills m_rows. Export()
 * writes those stored rows without reading them again, so the settings have to be followed by a
 * Requery() before they count. The OK button is therefore enabled only on the data page. The last
 * folder lives in the user's settings, while the version 4 mark is stored separately when the
 * dialog ends.
 */
#include "exchange/ui/frmexport2mebolohn.h"

#include "database/data.h"
#include "database/messages.h"
#include "database/userstore.h"
#include "exchange/batchexport.h"
#include "exchange/exportpruefung.h"
#include "exchange/lohnexport.h"
#include "widgets/datetimefield.h"
#include "widgets/lookupcombo.h"
#include "widgets/periodpickers.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>

namespace {

// Appended to the form's key, so each dialog class remembers a folder of its own.
const QString kFolderKey = QStringLiteral("/Ordner");
// Holds the employee's maId on list items and on the employee nodes of the tree; group nodes carry
// none.
constexpr int kIdRole = Qt::UserRole;

// The caller hands the item to the model with appendRow(), which takes ownership of it.
QStandardItem* cell(const QString& text, bool right = false)
{
    auto* item = new QStandardItem(text);
    if (right)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

Qt::CheckState mark(bool marked) { return marked ? Qt::Checked : Qt::Unchecked; }

} // namespace

TfrmExport2MeboLohn::TfrmExport2MeboLohn(TData& data, const QString& caption, QWidget* parent)
    : TBaseDialog(QStringLiteral("TfrmExport2MeboLohn"), parent), m_data(data), m_pages(new QTabWidget(this))
{
    setWindowTitle(caption);
    setHelpTopic(QStringLiteral("Export_nach_Mebo_Lohn.htm"));
    okButton()->setText(QStringLiteral("Exportieren"));
    // The dialog opens on the settings page, where no rows have been read yet.
    okButton()->setEnabled(false);
    m_pages->addTab(buildSettingsPage(), QStringLiteral("Einstellungen"));
    m_pages->addTab(buildDataPage(), QStringLiteral("Exportdaten"));
    contentLayout()->addWidget(m_pages, 1);
    // The page index is fixed by the order of the addTab() calls above: 1 is "Exportdaten". Each
    // visit reads the rows anew, so changes made on the settings page reach m_rows before the
    // button can be pressed.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int page) {
        okButton()->setEnabled(page == 1);
        if (page == 1)
            Requery();
    });
    askFileName = [this](const QString& proposal) {
        return QFileDialog::getSaveFileName(this, windowTitle(), proposal, QStringLiteral("XML-Dateien (*.xml)"));
    };
    // The check box exists only once buildSettingsPage() has run; done() writes its state back.
    m_version4->setChecked(ReadMeboVersion4(data));
    fillEmployees();
    resize(760, 580);
}

TfrmExport2MeboLohn::~TfrmExport2MeboLohn() = default;

QWidget* TfrmExport2MeboLohn::buildSettingsPage()
{
    auto* page = new QWidget(this);
    m_from = NewDatePicker(page);
    m_to = NewDatePicker(page);
    const QDate today = QDate::currentDate();
    // The period starts as the whole current month: on 15 February 2024 it runs from the 1st to
    // the 29th.
    m_from->setDate(QDate(today.year(), today.month(), 1));
    m_to->setDate(QDate(today.year(), today.month(), today.daysInMonth()));
    m_useWageType = new QCheckBox(QStringLiteral("Standardlohnart verwenden wenn keine Lohnart eingetragen ist"), page);
    m_wageType = new QComboBox(page);
    FillLookupStrings(m_wageType, m_data.Lookups.Strings(QLatin1Char('O'), true));
    m_wageType->setEnabled(false);
    connect(m_useWageType, &QCheckBox::toggled, m_wageType, &QWidget::setEnabled);
    m_grouped = new QCheckBox(QStringLiteral("Gleiche Datensätze zusammenfassen"), page);
    m_byGroup = new QCheckBox(QStringLiteral("Mitarbeiter nach Gruppen anzeigen"), page);
    m_exportNumber = new QCheckBox(QStringLiteral("Exportnummer der Lohnart verwenden, falls vorhanden"), page);
    m_version4 = new QCheckBox(QStringLiteral("Export für Mebo-Lohn Version 4 oder höher"), page);
    connect(m_byGroup, &QCheckBox::toggled, this, &TfrmExport2MeboLohn::showView);

    // A fixed-width font keeps the padded personnel numbers of the list in one column; the style
    // hint picks another typewriter font where Courier New is not installed.
    QFont fixed(QStringLiteral("Courier New"));
    fixed.setStyleHint(QFont::TypeWriter);
    m_list = new QListWidget(page);
    m_list->setObjectName(QStringLiteral("employeeList"));
    m_list->setFont(fixed);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tree = new QTreeWidget(page);
    m_tree->setObjectName(QStringLiteral("employeeTree"));
    m_tree->setHeaderHidden(true);
    m_tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_views = new QStackedWidget(page);
    m_views->addWidget(m_list);
    m_views->addWidget(m_tree);
    // Both views get their own pair of actions, which also form their context menu. The casts give
    // the braced list a single element type, without which the loop does not compile.
    for (QWidget* view : {static_cast<QWidget*>(m_list), static_cast<QWidget*>(m_tree)}) {
        view->setContextMenuPolicy(Qt::ActionsContextMenu);
        auto* all = new QAction(QStringLiteral("Alle Mitarbeiter markieren"), view);
        all->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
        // The shortcut acts only while this view has the focus. With a wider context the same keys
        // on list and tree could become ambiguous.
        all->setShortcutContext(Qt::WidgetShortcut);
        connect(all, &QAction::triggered, this, [this] { MarkAll(true); });
        auto* none = new QAction(QStringLiteral("Keinen Mitarbeiter markieren"), view);
        none->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
        none->setShortcutContext(Qt::WidgetShortcut);
        connect(none, &QAction::triggered, this, [this] { MarkAll(false); });
        view->addAction(all);
        view->addAction(none);
    }

    auto* period = new QHBoxLayout;
    period->addWidget(new QLabel(QStringLiteral(" Daten von"), page));
    period->addWidget(m_from);
    period->addWidget(new QLabel(QStringLiteral(" Datum bis"), page));
    period->addWidget(m_to);
    period->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(period);
    auto* wageType = new QFormLayout;
    wageType->addRow(m_useWageType);
    wageType->addRow(QStringLiteral("Standard-Lohnart"), m_wageType);
    layout->addLayout(wageType);
    for (QCheckBox* box : {m_grouped, m_byGroup, m_exportNumber, m_version4})
        layout->addWidget(box);
    layout->addWidget(m_views, 1);
    return page;
}

QWidget* TfrmExport2MeboLohn::buildDataPage()
{
    auto* page = new QWidget(this);
    m_model = new QStandardItemModel(this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("PersNr"), QStringLiteral("Name"), QStringLiteral("Vorname"),
                                        QStringLiteral("Datum"), QStringLiteral("LA Nr"), QStringLiteral("Lohnart"),
                                        QStringLiteral("AuftragNr"), QStringLiteral("Stunden"), QStringLiteral("Kst"),
                                        QStringLiteral("Ktr")});
    m_grid = new QTableView(page);
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_sums = new QLabel(page);
    m_sums->setObjectName(QStringLiteral("lblSummen"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_grid);
    layout->addWidget(m_sums);
    return page;
}

// Fills list and tree from the same employees, all marked at first. The two views are not kept in
// step afterwards: a mark changed in one leaves the other as it was.
void TfrmExport2MeboLohn::fillEmployees()
{
    ReadExportEmployees(m_data.Sql, m_employees);
    bool anyGroup = false;
    QTreeWidgetItem* group = nullptr;
    int groupNumber = -1;
    for (const TExportMitarbeiter& e : std::as_const(m_employees)) {
        // The number is padded on the left to six characters, so 42 gets four leading spaces. Both
        // names go in through one arg() call, so a percent sign followed by a digit in the first
        // is not taken for a placeholder.
        auto* item = new QListWidgetItem(QStringLiteral("%1 %2, %3").arg(e.personalNr, 6).arg(e.name, e.vorname), m_list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
        item->setData(kIdRole, e.maId);
        anyGroup = anyGroup || e.abtNr != 0;
        // A new group node starts whenever abtNr differs from the row before, so employees of a
        // group must arrive next to each other: 0, 0, 3 gives two nodes, but 0, 3, 0 would give
        // three.
        if (!group || e.abtNr != groupNumber) {
            groupNumber = e.abtNr;
            group = new QTreeWidgetItem(m_tree, {e.abtNr == 0 ? QStringLiteral("<ohne Gruppe>")
                                                              : QStringLiteral("%1 %2").arg(e.abtNr).arg(e.gruppe)});
            // With auto-tristate the group's mark follows its children, and setting it passes the
            // mark on to them; MarkAll() relies on this.
            group->setFlags(group->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
            group->setCheckState(0, Qt::Checked);
            group->setExpanded(true);
        }
        auto* node = new QTreeWidgetItem(group, {e.name + QStringLiteral(", ") + e.vorname});
        node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
        node->setCheckState(0, Qt::Checked);
        node->setData(0, kIdRole, e.maId);
    }
    m_byGroup->setEnabled(anyGroup);
    // Without any group the tree would hold only "<ohne Gruppe>", so the box is then off and
    // locked. toggled fires only on a change; showView() is called directly below to cover the
    // case where the box was already off.
    m_byGroup->setChecked(anyGroup);
    showView();
}

void TfrmExport2MeboLohn::showView()
{
    // Both branches are cast because the conditional operator needs a common pointer type.
    m_views->setCurrentWidget(m_byGroup->isChecked() ? static_cast<QWidget*>(m_tree) : static_cast<QWidget*>(m_list));
}

void TfrmExport2MeboLohn::MarkAll(bool marked)
{
    if (m_byGroup->isChecked()) {
        // Only the group nodes are set; their employees follow through the auto-tristate flag.
        for (int g = 0; g < m_tree->topLevelItemCount(); ++g)
            m_tree->topLevelItem(g)->setCheckState(0, mark(marked));
    } else {
        for (int i = 0; i < m_list->count(); ++i)
            m_list->item(i)->setCheckState(mark(marked));
    }
}

// Turns the widgets into the selection for the query. Employees are passed as exclusions, not as a
// list of the chosen ones: with 11, 12 and 13 shown and 12 unmarked, excluded holds 12 and
// noneMarked is false.
TXmlExportAuswahl TfrmExport2MeboLohn::Choice() const
{
    TXmlExportAuswahl choice;
    choice.first = m_from->date();
    choice.last = m_to->date();
    choice.grouped = m_grouped->isChecked();
    choice.exportNumber = m_exportNumber->isChecked();
    int marked = 0;
    auto take = [&](int id, bool isMarked) {
        if (isMarked)
            ++marked;
        else
            choice.excluded << id;
    };
    // Only the visible view counts, so switching views can change the selection.
    if (m_byGroup->isChecked()) {
        for (int g = 0; g < m_tree->topLevelItemCount(); ++g)
            for (int i = 0; i < m_tree->topLevelItem(g)->childCount(); ++i) {
                const QTreeWidgetItem* node = m_tree->topLevelItem(g)->child(i);
                take(node->data(0, kIdRole).toInt(), node->checkState(0) == Qt::Checked);
            }
    } else {
        for (int i = 0; i < m_list->count(); ++i)
            take(m_list->item(i)->data(kIdRole).toInt(), m_list->item(i)->checkState() == Qt::Checked);
    }
    // Also true when there are no employees at all, a case the empty exclusion list alone would
    // not reveal.
    choice.noneMarked = marked == 0;
    return choice;
}

void TfrmExport2MeboLohn::Requery()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Removing the rows keeps the column headers, which clear() would drop as well.
    m_model->removeRows(0, m_model->rowCount());
    // After a failed read no rows of an earlier choice may remain, since Export() would write
    // them; an empty list makes it stop with a message.
    if (!ReadXmlExportRows(m_data.Sql, Choice(), m_rows))
        m_rows.clear();
    // The hours as the file will carry them: rounded so that each running total is exact.
    const QStringList hours = XmlArbeitsstunden(m_rows, defaultWageTypeNumber());
    // hours runs parallel to m_rows, so entry i belongs to row i and neither list may be sorted or
    // filtered on its own.
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const TXmlExportZeile& r = m_rows[i];
        // A missing wage type stays blank; converting the null value directly would show 0.
        const QString wageType = r.lohnart.isNull() ? QString() : QString::number(r.lohnart.toInt());
        m_model->appendRow({cell(QString::number(r.personalNr), true), cell(r.name), cell(r.vorname),
                            cell(r.datum.toString(QStringLiteral("dd.MM.yy"))), cell(wageType, true), cell(r.laName),
                            cell(r.auftrag), cell(hours[i], true), cell(r.kst), cell(r.ktr)});
    }
    m_grid->resizeColumnsToContents();
    m_sums->setText(ExportSummenText(XmlExportSumme(m_rows)));
    QApplication::restoreOverrideCursor();
}

// Runs from validate(), with the checks that need no file first. Every refusal, cancelled dialog
// or write error returns false.
bool TfrmExport2MeboLohn::Export()
{
    if (m_rows.isEmpty()) {
        messages().error(QStringLiteral("Es sind keine Daten für den Export vorhanden"));
        return false;
    }
    QVariant defaultWageType;
    if (m_useWageType->isChecked()) {
        const QVariant id = m_wageType->currentData();
        if (!id.isValid() || id.isNull()) {
            // The combo box lies on the settings page, which must be in front before it can take
            // the focus. This also disables the button, and going back to the data page reads the
            // rows again.
            m_pages->setCurrentIndex(0);
            m_wageType->setFocus();
            messages().error(QStringLiteral("Wählen Sie eine Standardlohnart aus."));
            return false;
        }
        defaultWageType = defaultWageTypeNumber();
    }
    // The exclusions go along so that the check of the period is limited to the chosen employees.
    const TXmlExportAuswahl choice = Choice();
    if (!ConfirmExportPeriod(m_data.Sql, choice.first, choice.last, choice.excluded))
        return false;
    // March 2024 gives 20240301-20240331.xml.
    const QString proposal = m_from->date().toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('-')
                             + m_to->date().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".xml");
    const QString path = askFileName(QDir(m_folder.isEmpty() ? QDir::homePath() : m_folder).filePath(proposal));
    if (path.isEmpty())
        return false;
    // An empty reason means success; otherwise it is the text shown to the user.
    const QString reason = WriteFileAtomically(path, XmlExportDocument(m_rows, m_version4->isChecked(), defaultWageType));
    if (!reason.isEmpty()) {
        messages().error(reason);
        return false;
    }
    // Remembered only after a successful write, so a failed target does not become the next
    // proposal.
    m_folder = QFileInfo(path).absolutePath();
    messages().info(ExportGeschriebenText(QDir::toNativeSeparators(path), XmlExportSumme(m_rows)));
    return true;
}

// The combo box holds an id, which is looked up to get the number the file needs. The result stays
// invalid while the box is off or nothing is selected, so Requery() can call this without checking
// first.
QVariant TfrmExport2MeboLohn::defaultWageTypeNumber()
{
    QVariant number;
    QString name;
    const QVariant id = m_wageType->currentData();
    if (m_useWageType->isChecked() && id.isValid() && !id.isNull())
        ReadWageType(m_data.Sql, id, number, name);
    return number;
}

void TfrmExport2MeboLohn::readOwnSettings(TUserStore& store)
{
    m_folder = store.settings().value(TUserStore::FormKey(behaviour().className()) + kFolderKey).toString();
}

void TfrmExport2MeboLohn::writeOwnSettings(TUserStore& store)
{
    // Until a folder is known nothing is written, and the next proposal falls back to the home
    // directory.
    if (!m_folder.isEmpty())
        store.settings().setValue(TUserStore::FormKey(behaviour().className()) + kFolderKey, m_folder);
}

// Stores the version mark whatever the result, so it is kept even when the dialog is cancelled.
void TfrmExport2MeboLohn::done(int result)
{
    WriteMeboVersion4(m_data, m_version4->isChecked());
    TBaseDialog::done(result);
}

// Runs modally on the stack; data is held by reference and must outlive the dialog.
void TfrmExport2MeboLohn::Execute(TData& data, const QString& caption, QWidget* parent)
{
    TfrmExport2MeboLohn dialog(data, caption, parent);
    dialog.exec();
}
