/*
 * Lets the user pick a CSV file, see its first rows and assign file columns to target fields, then
 * hands the parsed rows to the import. One mapping is the shared state: takeOptions copies the
 * option widgets into it, showOptions copies it back, and the field grid and the column drop-downs
 * are drawn from it. A changed option runs takeOptions, then readTable, which re-reads the preview
 * and redraws the values. Loading a file or applying a stored setting also maps columns by header,
 * and this must follow readTable because it works on the freshly read table. OpenRows reads the
 * file again with the finished mapping, independent of the preview.
 */
#include "exchange/ui/formcsvimport.h"

#include "database/messages.h"
#include "exchange/lohnexport.h"
#include "widgets/formbehaviour.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolBar>

namespace {

const QColor kDefaultMark(255, 215, 215);     // a field with a default value
const QColor kConversionMark(210, 245, 210);  // a field with a conversion table

// The delimiter as typed: "\t" or "Tab" stands for the tab.
QChar delimiterOf(const QString& text)
{
    // The field reports each keystroke, so typing "Tab" passes through "T" and "Ta", which give
    // the delimiter T, before the full word gives the tab. Text longer than one character
    // otherwise counts by its first character.
    if (text == QLatin1String("\\t") || text.compare(QLatin1String("Tab"), Qt::CaseInsensitive) == 0)
        return QLatin1Char('\t');
    // An emptied field means the semicolon, so there is a delimiter at every moment of typing.
    return text.isEmpty() ? QLatin1Char(';') : text.at(0);
}

// Reverse of delimiterOf: a tab would be invisible in the edit field, so it is shown as a word
// that delimiterOf reads back.
QString delimiterText(QChar c) { return c == QLatin1Char('\t') ? QStringLiteral("Tab") : QString(c); }

} // namespace

// Widgets are added to the layout from top to bottom, so the order of the build calls is the order
// on screen. No file is loaded here; the value grid stays empty until LoadFile.
TFormCSVImport::TFormCSVImport(TSetup& setup, const QString& title, const QStringList& fields, const QString& section,
                               QWidget* parent)
    : TBaseDialog(QStringLiteral("TFormCSVImport"), parent), m_setup(setup), m_title(title), m_section(section),
      m_mapping(fields)
{
    setWindowTitle(title.isEmpty() ? QStringLiteral("CSV Import") : title);
    okButton()->setText(QStringLiteral("Importieren"));
    // OK stays disabled until LoadFile has set a path, because OpenRows has nothing to open before
    // that.
    okButton()->setEnabled(false);
    buildToolBar();

    m_fieldGrid = new QTableWidget(1, int(fields.size()), this);
    m_fieldGrid->setObjectName(QStringLiteral("fieldGrid"));
    m_fieldGrid->setHorizontalHeaderLabels(fields);
    m_fieldGrid->setVerticalHeaderLabels({QStringLiteral("Position")});
    m_fieldGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_fieldGrid->setFixedHeight(m_fieldGrid->horizontalHeader()->sizeHint().height()
                                + m_fieldGrid->verticalHeader()->defaultSectionSize() + 24);
    m_fieldGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_fieldGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // columnAt gives -1 to the right of the last field; the menu then offers only the entry
        // that clears everything.
        const int field = m_fieldGrid->columnAt(at.x());
        QMenu menu(this);
        if (field >= 0) {
            menu.addAction(QStringLiteral("Standardwert"), this, [this, field] { editDefault(field); });
            QAction* table = menu.addAction(QStringLiteral("Konvertierungstabelle"), this, [this, field] { editConversions(field); });
            // Column numbers in the mapping count from 1 and 0 means unmapped. A conversion table
            // can be edited only for a field that has a file column.
            table->setEnabled(m_mapping.columns.value(field) > 0);
        }
        menu.addAction(QStringLiteral("alles löschen"), this, [this] {
            if (messages().confirm(QStringLiteral("Alle Standardwerte und Konvertierungstabellen wirklich löschen?"),
                                   MsgButton::Ok | MsgButton::Cancel, MsgButton::Cancel)
                != MsgButton::Ok)
                return;
            // Only default values and conversion tables go; the assigned columns stay.
            for (qsizetype f = 0; f < m_mapping.fields.size(); ++f) {
                m_mapping.defaults[f].clear();
                m_mapping.conversions[f].clear();
            }
            showFields();
        });
        menu.exec(m_fieldGrid->viewport()->mapToGlobal(at));
    });
    contentLayout()->addWidget(m_fieldGrid);
    buildOptions();
    m_valueGrid = new QTableWidget(this);
    m_valueGrid->setObjectName(QStringLiteral("valueGrid"));
    m_valueGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    contentLayout()->addWidget(m_valueGrid, 1);

    // The file questions are held as callables. The tool bar's actions look them up when clicked,
    // which is why they may be assigned after buildToolBar has run. An empty answer means the user
    // cancelled.
    askFileName = [this] {
        return QFileDialog::getOpenFileName(this, windowTitle(), QString(),
                                            QStringLiteral("Import-Datei (*.csv *.txt);;CSV-Datei (*.csv);;Text-Datei (*.txt);;"
                                                           "Alle Datei (*)"));
    };
    const QString cseFilter = QStringLiteral("CSV-Einstellungen (*.cse);;alle Datei (*)");
    askSettingsFileToWrite = [this, cseFilter](const QString& proposal) {
        // The question about an existing file is the program's own, below.
        return QFileDialog::getSaveFileName(this, windowTitle(), proposal, cseFilter, nullptr,
                                            QFileDialog::DontConfirmOverwrite);
    };
    askSettingsFileToRead = [this, cseFilter] { return QFileDialog::getOpenFileName(this, windowTitle(), QString(), cseFilter); };
    // Fills the one row of the field grid, which has no items until now.
    showFields();
    resize(900, 600);
}

// Stores the current settings under a name as well as writing them to the file. Returns false when
// the user keeps the existing file or when writing fails; in the second case the stored setting
// remains.
bool TFormCSVImport::ExportSetting(const QString& path)
{
    if (QFileInfo::exists(path)
        && messages().confirm(QStringLiteral("Die Datei \"%1\" ist bereits vorhanden.\rWollen Sie vorhandene Datei ersetzen?")
                                  .arg(path),
                              MsgButton::Ok | MsgButton::Cancel, MsgButton::Cancel)
               != MsgButton::Ok)
        return false;
    // Must come before the encoding below: SaveSetting takes over the option widgets and renews
    // the header names in the mapping, and the file is written from that mapping. With no name
    // chosen, "lohn.cse" is stored as "lohn".
    SaveSetting(settingName().isEmpty() ? QFileInfo(path).completeBaseName() : settingName());
    // The returned text is the reason for a failure; an empty one means success.
    const QString reason = WriteFileAtomically(path, EncodeCsvSetting(m_mapping), FileAccess::Shared);
    if (!reason.isEmpty()) {
        messages().error(reason);
        return false;
    }
    return true;
}

// Adds the file's settings to the stored ones under a free name and then applies them, so an
// import replaces no existing setting.
bool TFormCSVImport::ImportSetting(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        messages().error(QStringLiteral("Die Datei %1 kann nicht gelesen werden:\n%2").arg(path, file.errorString()));
        return false;
    }
    // The file is applied to a copy, so that one without CSV settings leaves the dialog's mapping
    // untouched.
    TCsvMapping read = m_mapping;
    if (!ApplyCsvSetting(file.readAll(), read)) {
        messages().error(QStringLiteral("Die Datei %1 enthält keine CSV-Einstellungen.").arg(path));
        return false;
    }
    const QStringList taken = CsvSettingNames(m_setup, m_section);
    const QString base = QFileInfo(path).completeBaseName();
    QString name = base;
    // Counts up until the name is free: with "lohn" and "lohn (1)" taken, the file lohn.cse
    // becomes "lohn (2)".
    for (int n = 1; taken.contains(name); ++n)
        name = QStringLiteral("%1 (%2)").arg(base).arg(n);
    SaveCsvSetting(m_setup, m_section, name, read);
    if (m_settings->findText(name) < 0)
        m_settings->addItem(name);
    // Loads back what was just stored, so the import takes the same path as choosing a setting
    // from the list.
    return ApplySetting(name);
}

void TFormCSVImport::buildToolBar()
{
    auto* bar = new QToolBar(this);
    bar->addAction(QStringLiteral("Open CSV-Datei"), this, [this] {
        const QString path = askFileName();
        if (!path.isEmpty())
            LoadFile(path);
    });
    m_settings = new QComboBox(bar);
    m_settings->setObjectName(QStringLiteral("settings"));
    // Editable, so that a new name can be typed and then used for saving.
    m_settings->setEditable(true);
    m_settings->setMinimumWidth(180);
    m_settings->addItems(CsvSettingNames(m_setup, m_section));
    // No stored setting has been applied yet, so none may appear as chosen.
    m_settings->setCurrentIndex(-1);
    // activated comes from the user's choice only. ApplySetting can therefore set the text of this
    // box without calling itself again.
    connect(m_settings, &QComboBox::activated, this, [this](int index) { ApplySetting(m_settings->itemText(index)); });
    bar->addWidget(m_settings);
    bar->addAction(QStringLiteral("Einstellungen speichern"), this, [this] { SaveSetting(m_settings->currentText()); });
    QAction* remove = bar->addAction(QStringLiteral("Einstellungen löschen"), this, [this] {
        const QString name = m_settings->currentText().trimmed();
        if (name.isEmpty()
            || messages().confirm(QStringLiteral("Die Einstellungen \"%1\" wirklich löschen?").arg(name),
                                  MsgButton::Ok | MsgButton::Cancel, MsgButton::Cancel)
                   != MsgButton::Ok)
            return;
        RemoveCsvSetting(m_setup, m_section, name);
        // A typed name that is not in the list gives index -1, for which removeItem does nothing.
        m_settings->removeItem(m_settings->findText(name));
        // Without this the box could show a neighbouring setting as current although its mapping
        // was not applied.
        m_settings->setCurrentIndex(-1);
    });
    remove->setEnabled(m_settings->count() > 0);
    bar->addAction(QStringLiteral("Import"), this, [this] {
        const QString path = askSettingsFileToRead();
        if (!path.isEmpty())
            ImportSetting(path);
    });
    bar->addAction(QStringLiteral("Export"), this, [this] {
        const QString path = askSettingsFileToWrite(settingName() + QStringLiteral(".cse"));
        if (!path.isEmpty())
            ExportSetting(path);
    });
    bar->addAction(QStringLiteral("Hilfe"), this, [this] { behaviour().showHelp(); });
    connect(m_settings, &QComboBox::currentTextChanged, remove, [this, remove] { remove->setEnabled(m_settings->count() > 0); });
    contentLayout()->addWidget(bar);
}

// Creates the option widgets and connects them last, so that filling them here does not trigger a
// reading of the file.
void TFormCSVImport::buildOptions()
{
    auto* options = new QGridLayout;
    m_skipStart = new QSpinBox(this);
    m_skipEnd = new QSpinBox(this);
    m_delimiter = new QLineEdit(delimiterText(m_mapping.delimiter), this);
    m_delimiter->setMaxLength(3);
    m_delimiter->setToolTip(QStringLiteral("Ein Zeichen, oder \"Tab\" für den Tabulator"));
    m_quote = new QLineEdit(QString(m_mapping.quote), this);
    m_quote->setMaxLength(1);
    m_encoding = new QComboBox(this);
    // The enum value travels as item data; takeOptions and showOptions go by it and do not depend
    // on the order of the list.
    for (CsvEncoding e : CsvEncodings())
        m_encoding->addItem(CsvEncodingName(e), int(e));
    m_dos = new QCheckBox(QStringLiteral("konvertieren DOS-->Win bei Dateieröffnung"), this);
    m_firstRowNames = new QCheckBox(QStringLiteral("erste Zeile als Name von Feldern"), this);
    options->addWidget(new QLabel(QStringLiteral("Zeilen ignorieren im Anfang"), this), 0, 0);
    options->addWidget(m_skipStart, 0, 1);
    options->addWidget(new QLabel(QStringLiteral("Zeilen ignorieren im Ende"), this), 1, 0);
    options->addWidget(m_skipEnd, 1, 1);
    options->addWidget(new QLabel(QStringLiteral("Trennzeichen"), this), 0, 2);
    options->addWidget(m_delimiter, 0, 3);
    options->addWidget(new QLabel(QStringLiteral("Anführungszeichen"), this), 1, 2);
    options->addWidget(m_quote, 1, 3);
    options->addWidget(new QLabel(QStringLiteral("Zeichensatz"), this), 0, 4);
    options->addWidget(m_encoding, 0, 5);
    options->addWidget(m_dos, 1, 4, 1, 2);
    options->addWidget(m_firstRowNames, 2, 0, 1, 4);
    options->setColumnStretch(6, 1);
    contentLayout()->addLayout(options);
    auto changed = [this] {
        // The spin boxes and check boxes also signal when the program sets them. Without this
        // guard the first value set by showOptions would make takeOptions copy the other widgets'
        // old values over the new mapping.
        if (m_showing)
            return;
        takeOptions();
        readTable();
    };
    connect(m_skipStart, &QSpinBox::valueChanged, this, changed);
    connect(m_skipEnd, &QSpinBox::valueChanged, this, changed);
    connect(m_delimiter, &QLineEdit::textEdited, this, changed);
    connect(m_quote, &QLineEdit::textEdited, this, changed);
    connect(m_encoding, &QComboBox::activated, this, changed);
    connect(m_dos, &QCheckBox::toggled, this, [this, changed] {
        // DOS characters are the OEM code page; switching back keeps the chosen encoding.
        if (m_dos->isChecked())
            m_encoding->setCurrentIndex(m_encoding->findData(int(CsvEncoding::Oem850)));
        // Setting the encoding by code does not emit activated, so the new encoding reaches the
        // mapping and the preview through this call.
        changed();
    });
    connect(m_firstRowNames, &QCheckBox::toggled, this, changed);
}

// Covers only the option widgets. Columns, default values and conversion tables are written to the
// mapping directly by their own handlers. An empty quote field means the double quote.
void TFormCSVImport::takeOptions()
{
    m_mapping.skipStart = m_skipStart->value();
    m_mapping.skipEnd = m_skipEnd->value();
    m_mapping.delimiter = delimiterOf(m_delimiter->text());
    m_mapping.quote = m_quote->text().isEmpty() ? QLatin1Char('"') : m_quote->text().at(0);
    m_mapping.encoding = CsvEncoding(m_encoding->currentData().toInt());
    m_mapping.dosConversion = m_dos->isChecked();
    m_mapping.firstRowNames = m_firstRowNames->isChecked();
}

// Counterpart of takeOptions. The flag must be set around all of the setters, since several of
// them signal a change at once.
void TFormCSVImport::showOptions()
{
    m_showing = true;
    m_skipStart->setValue(m_mapping.skipStart);
    m_skipEnd->setValue(m_mapping.skipEnd);
    m_delimiter->setText(delimiterText(m_mapping.delimiter));
    m_quote->setText(QString(m_mapping.quote));
    m_encoding->setCurrentIndex(m_encoding->findData(int(m_mapping.encoding)));
    m_dos->setChecked(m_mapping.dosConversion);
    m_firstRowNames->setChecked(m_mapping.firstRowNames);
    m_showing = false;
}

// A file that cannot be opened leaves the path, the preview and the mapping as they were.
bool TFormCSVImport::LoadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        messages().error(QStringLiteral("Die Datei %1 kann nicht gelesen werden:\n%2").arg(path, file.errorString()));
        return false;
    }
    // The ticked DOS option decides the encoding; the content of the file is consulted only
    // without it. This must precede showOptions and readTable, which both use the result.
    m_mapping.encoding = m_mapping.dosConversion ? CsvEncoding::Oem850 : GuessCsvEncoding(file);
    file.close();
    // readTable does nothing while the path is empty, so the path is set first.
    m_path = path;
    showOptions();
    readTable();
    m_mapping.mapByHeaders(m_table);
    showFields();
    // readTable has already drawn the values, but before the headers were mapped; drawing again
    // puts the mapped fields into the drop-downs.
    showValues();
    setWindowTitle((m_title.isEmpty() ? QStringLiteral("CSV Import") : m_title) + QStringLiteral(": ") + path);
    okButton()->setEnabled(true);
    return true;
}

// Only the first rows of the file are held for showing; the import reads the file itself.
void TFormCSVImport::readTable()
{
    // Options changed before a file is chosen are only kept in the mapping and take effect when
    // LoadFile reads.
    if (m_path.isEmpty())
        return;
    TCsvPreview preview;
    QString error;
    if (!ReadCsvPreview(m_path, m_mapping, kPreviewRows, preview, error))
        messages().error(error);
    m_table = preview.table;
    m_totalRows = preview.totalRows;
    // At least one data row stays.
    const int most = std::max(0, m_totalRows - (m_mapping.firstRowNames ? 1 : 0) - 1);
    // Lowering a maximum can lower the value too, and the spin box then signals a change, which
    // would start readTable again from within itself.
    m_showing = true;
    // Each limit leaves room for the other one. With 10 rows, one of them the field names, 8 may
    // be skipped in total; if 2 are skipped at the end, at most 6 can be skipped at the start.
    m_skipStart->setMaximum(std::max(0, most - m_mapping.skipEnd));
    m_skipEnd->setMaximum(std::max(0, most - m_mapping.skipStart));
    m_showing = false;
    showValues();
}

void TFormCSVImport::showFields()
{
    for (int f = 0; f < m_mapping.fields.size(); ++f) {
        const int column = m_mapping.columns.value(f);
        auto* item = new QTableWidgetItem(column > 0 ? QString::number(column) : QString());
        // A field with both a conversion table and a default value gets the conversion colour; the
        // tool tip names both.
        if (!m_mapping.conversions.value(f).isEmpty())
            item->setBackground(kConversionMark);
        else if (!m_mapping.defaults.value(f).isEmpty())
            item->setBackground(kDefaultMark);
        QStringList tip;
        if (!m_mapping.defaults.value(f).isEmpty())
            tip << QStringLiteral("Standardwert: ") + m_mapping.defaults.value(f);
        if (!m_mapping.conversions.value(f).isEmpty())
            tip << QStringLiteral("mit Konvertierungstabelle");
        item->setToolTip(tip.join(QLatin1Char('\n')));
        // The grid owns the item and deletes the one it replaces, so the row can be redrawn any
        // number of times.
        m_fieldGrid->setItem(0, f, item);
    }
    m_fieldGrid->resizeColumnsToContents();
}

// Row 0 holds one drop-down per file column to choose its field, then the file's first rows;
// the field-name row is marked "Feldname", and a last row tells how many more the file has.
void TFormCSVImport::showValues()
{
    // Rows may differ in length; the widest one sets the number of columns and shorter rows leave
    // their last cells empty.
    int width = 0;
    for (const QStringList& row : std::as_const(m_table))
        width = std::max(width, int(row.size()));
    const int more = m_totalRows - int(m_table.size());
    m_valueGrid->clear();
    m_valueGrid->setColumnCount(width);
    m_valueGrid->setRowCount(int(m_table.size()) + 1 + (more > 0 ? 1 : 0));
    QStringList numbers, rowLabels{QString()};
    for (int c = 0; c < width; ++c)
        numbers << QString::number(c + 1);
    m_valueGrid->setHorizontalHeaderLabels(numbers);
    int dataRow = 0;
    for (int r = 0; r < m_table.size(); ++r) {
        // Rows skipped at the end are counted from the end of the whole file, not of the preview:
        // with 10 rows and 2 skipped, those from index 8 on are grey, if the preview reaches that
        // far.
        const bool skipped = r < m_mapping.skipStart || r >= m_totalRows - m_mapping.skipEnd;
        const bool names = !skipped && m_mapping.firstRowNames && r == m_mapping.skipStart;
        // The counter advances only for data rows. With one row skipped at the start and a
        // field-name row, the labels run blank, "Feldname", 1, 2.
        rowLabels << (skipped ? QString() : names ? QStringLiteral("Feldname") : QString::number(++dataRow));
        for (int c = 0; c < m_table[r].size(); ++c) {
            auto* item = new QTableWidgetItem(m_table[r][c]);
            if (skipped || names)
                item->setForeground(Qt::gray);
            m_valueGrid->setItem(r + 1, c, item);
        }
    }
    if (more > 0 && width > 0) {
        rowLabels << QStringLiteral("…");
        auto* item = new QTableWidgetItem(QStringLiteral("%1 weitere Zeilen").arg(more));
        item->setForeground(Qt::gray);
        m_valueGrid->setItem(int(m_table.size()) + 1, 0, item);
    }
    m_valueGrid->setVerticalHeaderLabels(rowLabels);
    for (int c = 0; c < width; ++c) {
        auto* box = new QComboBox(m_valueGrid);
        connect(box, &QComboBox::activated, this, [this, c, box] {
            const QString field = box->currentText();
            // Mapping refills all the drop-downs, including the one sending this signal, so it is
            // queued until the box has finished. The field name is copied beforehand because the
            // refill changes the box's text.
            QMetaObject::invokeMethod(this, [this, c, field] { MapColumn(c + 1, field); }, Qt::QueuedConnection);
        });
        // The grid takes ownership of the box and deletes the one previously set in the cell.
        m_valueGrid->setCellWidget(0, c, box);
    }
    showFieldBoxes();
    m_valueGrid->resizeColumnsToContents();
    // Keeps narrow columns wide enough for a drop-down and stops long texts from pushing the
    // others out of view.
    for (int c = 0; c < width; ++c)
        m_valueGrid->setColumnWidth(c, std::clamp(m_valueGrid->columnWidth(c), 48, 200));
}

// Fills each column's drop-down with the fields still free and its own, in place, so that
// mapping a field leaves the grid where the user scrolled it.
void TFormCSVImport::showFieldBoxes()
{
    for (int c = 0; c < m_valueGrid->columnCount(); ++c) {
        auto* box = qobject_cast<QComboBox*>(m_valueGrid->cellWidget(0, c));
        if (!box)
            continue;
        QStringList free;
        // A field mapped to column 3 is offered in the drop-down of column 3 and in no other, so
        // it cannot be picked for two columns.
        for (int f = 0; f < m_mapping.fields.size(); ++f)
            if (m_mapping.columns[f] == 0 || m_mapping.columns[f] == c + 1)
                free << m_mapping.fields[f];
        free.sort(Qt::CaseInsensitive);
        const QSignalBlocker quiet(box);
        box->clear();
        // The blank entry comes first and serves to unmap the column.
        box->addItem(QString());
        box->addItems(free);
        const qsizetype mapped = m_mapping.columns.indexOf(c + 1);
        box->setCurrentText(mapped >= 0 ? m_mapping.fields[mapped] : QString());
    }
}

// Releases whatever field held the column before assigning the new one, so a column feeds at most
// one field. If column 3 held one field and another is chosen, the first goes back to 0. An empty
// field name only releases.
void TFormCSVImport::MapColumn(int column, const QString& field)
{
    for (int f = 0; f < m_mapping.fields.size(); ++f)
        if (m_mapping.columns[f] == column)
            m_mapping.columns[f] = 0;
    if (!field.isEmpty())
        m_mapping.map(field, column);
    showFields();
    showFieldBoxes();
}

// Loads the stored setting straight into the dialog's mapping and brings the widgets into line.
// Returns false, with the display unchanged, if it cannot be loaded.
bool TFormCSVImport::ApplySetting(const QString& name)
{
    if (!LoadCsvSetting(m_setup, m_section, name, m_mapping))
        return false;
    m_settings->setCurrentText(name);
    showOptions();
    if (!m_path.isEmpty()) {
        // The table must be split with the loaded delimiter, quote and skipped rows before headers
        // are looked up in it; the previous preview may have other columns.
        readTable();
        m_mapping.mapByHeaders(m_table);
    }
    showFields();
    showValues();
    return true;
}

// Stores the mapping under the trimmed name, replacing nothing in the dialog but the header names.
// A blank name is ignored without a message.
void TFormCSVImport::SaveSetting(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return;
    takeOptions();
    // The header names are taken from the field-name row as it is now.
    const qsizetype nameRow = m_mapping.skipStart;
    for (qsizetype f = 0; f < m_mapping.fields.size(); ++f) {
        const int column = m_mapping.columns[f];
        // Column 3 takes its header from index 2 of the name row. The header is left empty when
        // the field is unmapped, the file has no name row, or that row lies outside the preview,
        // as it does with no file loaded.
        m_mapping.headers[f] = m_mapping.firstRowNames && column > 0 && nameRow < m_table.size()
                                   ? m_table[nameRow].value(column - 1).trimmed()
                                   : QString();
    }
    SaveCsvSetting(m_setup, m_section, trimmed, m_mapping);
    if (m_settings->findText(trimmed) < 0)
        m_settings->addItem(trimmed);
    m_settings->setCurrentText(trimmed);
}

QString TFormCSVImport::settingName() const
{
    return m_settings->currentText().trimmed();
}

// Cancelling keeps the old value; confirming an empty text removes the default, since an empty one
// counts as none.
void TFormCSVImport::editDefault(int field)
{
    bool ok = false;
    const QString value = QInputDialog::getText(this, QStringLiteral("Standardwert"),
                                                QStringLiteral("Feld \"%1\"").arg(m_mapping.fields[field]), QLineEdit::Normal,
                                                m_mapping.defaults[field], &ok);
    if (!ok)
        return;
    m_mapping.defaults[field] = value;
    showFields();
}

// Edits the pairs in a table of its own; the mapping changes only when the dialog is accepted, and
// then the whole list is replaced.
void TFormCSVImport::editConversions(int field)
{
    TBaseDialog dialog(QStringLiteral("TFormKonvertierung"), this);
    dialog.setWindowTitle(QStringLiteral("Konvertierungstabelle, Feld \"%1\"").arg(m_mapping.fields[field]));
    auto* table = new QTableWidget(0, 2, &dialog);
    table->setHorizontalHeaderLabels({QStringLiteral("alter Wert"), QStringLiteral("neuer Wert")});
    table->horizontalHeader()->setStretchLastSection(true);
    for (const auto& [from, to] : m_mapping.conversions[field]) {
        table->insertRow(table->rowCount());
        table->setItem(table->rowCount() - 1, 0, new QTableWidgetItem(from));
        table->setItem(table->rowCount() - 1, 1, new QTableWidgetItem(to));
    }
    table->insertRow(table->rowCount());  // the row for a new pair
    // Connected after the existing pairs are filled in, so that filling adds no blank rows. From
    // then on an entry in the last row appends another, leaving room for one more pair.
    connect(table, &QTableWidget::cellChanged, table, [table](int row) {
        if (row == table->rowCount() - 1)
            table->insertRow(table->rowCount());
    });
    dialog.contentLayout()->addWidget(table);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QList<QPair<QString, QString>> pairs;
    QStringList keys;
    for (int r = 0; r < table->rowCount(); ++r) {
        // A cell nobody has filled has no item and counts as empty text. Keys are trimmed, while
        // new values keep their spaces as typed.
        const QString from = table->item(r, 0) ? table->item(r, 0)->text().trimmed() : QString();
        // The comparison ignores case and the upper row wins: of "m" to "1" and "M" to "2" only
        // the first is kept.
        if (from.isEmpty() || keys.contains(from, Qt::CaseInsensitive))
            continue;  // blank keys are dropped, a key counts once
        keys << from;
        pairs.append({from, table->item(r, 1) ? table->item(r, 1)->text() : QString()});
    }
    m_mapping.conversions[field] = pairs;
    showFields();
}

// Takes the option widgets over once more and refuses nothing; whether the needed fields are
// mapped is not checked here.
bool TFormCSVImport::validate()
{
    takeOptions();
    return true;
}

// Each call opens the file anew and returns a reader built with the mapping as it stands, owned by
// the caller. On failure the reason is shown and the result is null, so callers must test it.
std::unique_ptr<ICsvRows> TFormCSVImport::OpenRows()
{
    auto rows = std::make_unique<TCsvFileRows>(m_mapping);
    QString error;
    if (!rows->open(m_path, error)) {
        messages().error(error);
        return nullptr;
    }
    return rows;
}

// Collects in memory what OpenRows delivers row by row. An empty list can mean a file without data
// rows or one that could not be opened; in the second case the message has already been shown.
QList<QStringList> TFormCSVImport::rows()
{
    QList<QStringList> all;
    const std::unique_ptr<ICsvRows> source = OpenRows();
    QStringList row;
    while (source && source->next(row))
        all << row;
    return all;
}
