/*
 * Lists the payroll rows of a period in a grid and writes them to a text file. A change of either
 * date runs requery(), which refills m_rows, the grid and the sums together. Export() then writes
 * exactly these stored rows, so every change of the period must pass through requery() first. The
 * default wage type and order are no part of the query: they are read from the widgets at export
 * time and handed to the text builder. The folder of the last successful export is kept in the
 * user's settings.
 */
#include "exchange/ui/frmexportlohn.h"

#include "database/data.h"
#include "database/messages.h"
#include "database/userstore.h"
#include "exchange/exportpruefung.h"
#include "widgets/datetimefield.h"
#include "widgets/lookupcombo.h"
#include "widgets/periodpickers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardItemModel>
#include <QTableView>

namespace {

// Appended to the form's key in both readOwnSettings() and writeOwnSettings(), which must agree on
// it.
const QString kFolderKey = QStringLiteral("/Ordner");

// The item has no owner until appendRow() gives it to the model.
QStandardItem* cell(const QString& text, bool right = false)
{
    auto* item = new QStandardItem(text);
    if (right)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

} // namespace

TfrmExportLohn::TfrmExportLohn(TData& data, QWidget* parent)
    : TBaseDialog(QStringLiteral("TfrmExportLohn"), parent), m_data(data), m_from(NewDatePicker(this)),
      m_to(NewDatePicker(this)), m_useWageType(new QCheckBox(QStringLiteral("Standard-Lohnart verwenden wenn keine Lohnart eingetragen ist"), this)),
      m_wageType(new QComboBox(this)),
      m_useOrder(new QCheckBox(QStringLiteral("Standard-Auftrag verwenden wenn kein Auftrag angegeben ist"), this)),
      m_order(new QLineEdit(this)), m_grid(new QTableView(this)), m_sums(new QLabel(this)),
      m_model(new QStandardItemModel(this))
{
    setWindowTitle(QStringLiteral("Export von Lohnabrechnung"));
    setHelpTopic(QStringLiteral("Export_von_Zeitabrechnung.htm"));
    okButton()->setText(QStringLiteral("Exportieren"));
    const QDate today = QDate::currentDate();
    // Preset to the whole current month, for example 1 to 30 April.
    m_from->setDate(QDate(today.year(), today.month(), 1));
    m_to->setDate(QDate(today.year(), today.month(), today.daysInMonth()));
    FillLookupStrings(m_wageType, data.Lookups.Strings(QLatin1Char('O'), true));
    m_wageType->setEnabled(false);
    m_order->setEnabled(false);
    m_order->setMaxLength(20);  // the component's order column
    // Each default can be edited only while its box is checked; both start disabled to match the
    // unchecked boxes.
    connect(m_useWageType, &QCheckBox::toggled, m_wageType, &QWidget::setEnabled);
    connect(m_useOrder, &QCheckBox::toggled, m_order, &QWidget::setEnabled);

    auto* period = new QHBoxLayout;
    period->addWidget(new QLabel(QStringLiteral("Daten von"), this));
    period->addWidget(m_from);
    period->addWidget(new QLabel(QStringLiteral("Daten bis"), this));
    period->addWidget(m_to);
    period->addStretch();
    auto* defaults = new QFormLayout;
    defaults->addRow(m_useWageType);
    defaults->addRow(QStringLiteral("Standard-Lohnart"), m_wageType);
    defaults->addRow(m_useOrder);
    defaults->addRow(QStringLiteral("Standard-Auftrag"), m_order);
    contentLayout()->addLayout(period);
    contentLayout()->addLayout(defaults);
    contentLayout()->addWidget(m_grid, 1);
    m_sums->setObjectName(QStringLiteral("lblSummen"));
    contentLayout()->addWidget(m_sums);

    m_model->setHorizontalHeaderLabels({QStringLiteral("PersNr"), QStringLiteral("Name"), QStringLiteral("Vorname"),
                                        QStringLiteral("Datum"), QStringLiteral("LA Nr"), QStringLiteral("Lohnart"),
                                        QStringLiteral("AuftragNr"), QStringLiteral("Auftrag"), QStringLiteral("Status"),
                                        QStringLiteral("Stunden")});
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    // Connected only after the dates were preset above, so the presets do not each start a query;
    // the call at the end of the constructor does the first read once.
    connect(m_from, &TDateTimeField::dateChanged, this, &TfrmExportLohn::requery);
    connect(m_to, &TDateTimeField::dateChanged, this, &TfrmExportLohn::requery);
    askFileName = [this](const QString& proposal) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Export-Datei"), proposal,
                                            QStringLiteral("Text-Dateien (*.TXT *.txt);;CSV-Dateien (*.CSV *.csv);;Alle Dateien (*)"));
    };
    resize(820, 560);
    requery();
}

// Keeps m_rows, grid and sums in step. The defaults are not applied here, so a component without a
// wage type shows an empty cell even when a default is chosen.
void TfrmExportLohn::requery()
{
    m_model->removeRows(0, m_model->rowCount());
    // A failed read must not leave the rows of the previous period behind, because Export() would
    // write them under the new dates.
    if (!ReadLohnExportRows(m_data.Sql, m_from->date(), m_to->date(), m_rows))
        m_rows.clear();
    for (const TLohnExportZeile& r : std::as_const(m_rows)) {
        // Null becomes an empty text, as toInt() would turn it into 0.
        const QString wageType = r.lohnart.isNull() ? QString() : QString::number(r.lohnart.toInt());
        // A Gutschrift row is shown with its own titel in place of the order.
        const QString title = r.art == TExportArt::Gutschrift ? r.titel : r.auftrag;
        m_model->appendRow({cell(QString::number(r.personalNr), true), cell(r.name), cell(r.vorname),
                            cell(r.datum.toString(QStringLiteral("dd.MM.yyyy"))), cell(wageType, true), cell(r.laName),
                            cell(r.auftrag), cell(title), cell(ExportStatusText(r.status, r.art, r.titel)),
                            cell(r.stunden.toString(QStringLiteral("HH:mm:ss")), true)});
    }
    m_grid->resizeColumnsToContents();
    m_sums->setText(ExportSummenText(LohnExportSumme(m_rows)));
}

// Checks first, then asks, then writes: missing rows or a missing wage type are reported before
// the user has to confirm the period or pick a file. Any false reaches the base dialog through
// validate().
bool TfrmExportLohn::Export()
{
    if (m_rows.isEmpty()) {
        messages().error(QStringLiteral("Keine Daten für den Export vorhanden"));
        return false;
    }
    TLohnExportVorgaben vorgaben;
    vorgaben.mitStandardLohnart = m_useWageType->isChecked();
    if (vorgaben.mitStandardLohnart) {
        const QVariant id = m_wageType->currentData();
        // A checked box without a selected entry is refused, as there would be no id to look up.
        if (!id.isValid() || id.isNull()) {
            m_wageType->setFocus();
            messages().error(QStringLiteral("Wählen Sie eine Standardlohnart aus."));
            return false;
        }
        // Fills both the number and the name, since the text builder receives the two together.
        ReadWageType(m_data.Sql, id, vorgaben.standardLohnartNr, vorgaben.standardLohnartName);
    }
    vorgaben.mitStandardAuftrag = m_useOrder->isChecked();
    // The text is passed along even when the box is off; mitStandardAuftrag carries the box's
    // state.
    vorgaben.standardAuftrag = m_order->text();
    // Uses the dates in the fields, which match m_rows because each change of date has already run
    // requery().
    if (!ConfirmExportPeriod(m_data.Sql, m_from->date(), m_to->date()))
        return false;
    // Before the first successful export no folder is known and the home directory is proposed.
    const QString folder = m_folder.isEmpty() ? QDir::homePath() : m_folder;
    const QString path = askFileName(QDir(folder).filePath(QStringLiteral("Export.txt")));
    if (path.isEmpty())
        return false;
    // Returns an empty text on success and otherwise the reason to show.
    const QString reason = WriteFileAtomically(path, LohnExportText(m_rows, vorgaben));
    if (!reason.isEmpty()) {
        messages().error(reason);
        return false;
    }
    // Set only once the file is written, so cancelling or failing leaves the remembered folder
    // alone.
    m_folder = QFileInfo(path).absolutePath();
    messages().info(ExportGeschriebenText(QDir::toNativeSeparators(path), LohnExportSumme(m_rows)));
    return true;
}

void TfrmExportLohn::readOwnSettings(TUserStore& store)
{
    m_folder = store.settings().value(TUserStore::FormKey(behaviour().className()) + kFolderKey).toString();
}

void TfrmExportLohn::writeOwnSettings(TUserStore& store)
{
    // An empty folder is not stored, so the settings get no entry before there is something to
    // remember.
    if (!m_folder.isEmpty())
        store.settings().setValue(TUserStore::FormKey(behaviour().className()) + kFolderKey, m_folder);
}

// exec() blocks until the dialog closes, so the reference to data is needed only for the length of
// this call.
void TfrmExportLohn::Execute(TData& data, QWidget* parent)
{
    TfrmExportLohn dialog(data, parent);
    dialog.exec();
}
