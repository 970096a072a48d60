#pragma once

#include "exchange/csvimport.h"
#include "widgets/basedialog.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QTableWidget;
class TSetup;

// "CSV Import": a delimited file is opened, previewed and its columns mapped onto the
// target fields of an import, with a default value and a conversion table per field; the
// mapping can be kept under a name. "Importieren" builds the rows the import writes.
class TFormCSVImport : public TBaseDialog
{
    Q_OBJECT
public:
    // `section` is the settings-file section of the named settings of this import kind.
    TFormCSVImport(TSetup& setup, const QString& title, const QStringList& fields, const QString& section,
                   QWidget* parent = nullptr);

    // Loads a file: its encoding guessed (and offered), its lines split and shown, fields
    // mapped by the remembered header names. False (after a message) when it cannot be read.
    bool LoadFile(const QString& path);
    // Applies a named setting; false when there is none of that name.
    bool ApplySetting(const QString& name);
    void SaveSetting(const QString& name);
    // A setting to and from a ".cse" file: the export stores it under the current name too;
    // the import names it after the file (with " (n)" while that name is taken) and applies it.
    bool ExportSetting(const QString& path);
    bool ImportSetting(const QString& path);
    // The setting applied or saved last.
    QString settingName() const;

    TCsvMapping& mapping() { return m_mapping; }
    // Maps a field onto a file column (1-based; 0 unmaps), as the column's drop-down does.
    void MapColumn(int column, const QString& field);
    // The data rows of the loaded file under the mapping, read from the file as the import
    // asks for them; null after a message when the file cannot be read any more.
    std::unique_ptr<ICsvRows> OpenRows();
    // All data rows at once, for a small file.
    QList<QStringList> rows();
    // How many rows of the file the preview shows at most.
    static constexpr int kPreviewRows = 500;

    // Ask for the file to open, and for the settings file to write or read; replaced by tests.
    std::function<QString()> askFileName;
    std::function<QString(const QString& proposal)> askSettingsFileToWrite;
    std::function<QString()> askSettingsFileToRead;

    QTableWidget* fieldGrid() const { return m_fieldGrid; }
    QTableWidget* valueGrid() const { return m_valueGrid; }
    QComboBox* encodingBox() const { return m_encoding; }
    QComboBox* settingsBox() const { return m_settings; }
    QLineEdit* delimiterField() const { return m_delimiter; }
    QCheckBox* firstRowNamesBox() const { return m_firstRowNames; }
    QSpinBox* skipStartBox() const { return m_skipStart; }
    QSpinBox* skipEndBox() const { return m_skipEnd; }

protected:
    bool validate() override;

private:
    void buildToolBar();
    void buildOptions();
    void readTable();
    void showFields();
    void showValues();
    void showFieldBoxes();
    void takeOptions();
    void showOptions();
    void editDefault(int field);
    void editConversions(int field);

    TSetup& m_setup;
    QString m_title;
    QString m_section;
    TCsvMapping m_mapping;
    QString m_path;
    QList<QStringList> m_table;  // the first rows of the file
    int m_totalRows = 0;         // the rows of the whole file
    QComboBox* m_settings = nullptr;
    QTableWidget* m_fieldGrid = nullptr;
    QTableWidget* m_valueGrid = nullptr;
    QSpinBox* m_skipStart = nullptr;
    QSpinBox* m_skipEnd = nullptr;
    QLineEdit* m_delimiter = nullptr;
    QLineEdit* m_quote = nullptr;
    QComboBox* m_encoding = nullptr;
    QCheckBox* m_dos = nullptr;
    QCheckBox* m_firstRowNames = nullptr;
    bool m_showing = false;
};
