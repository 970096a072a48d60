#pragma once

#include "exchange/xmlexport.h"
#include "widgets/basedialog.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QStackedWidget;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QTreeWidget;
class TData;
class TDateTimeField;

// "Export nach Mebo-Lohn/Brisol": the export rows of a period for the chosen employees as
// the XML file of the payroll program. The employees are marked in a list or, by group, in a
// tree; the page "Exportdaten" shows what will be written and its sums of hours.
class TfrmExport2MeboLohn : public TBaseDialog
{
    Q_OBJECT
public:
    TfrmExport2MeboLohn(TData& data, const QString& caption, QWidget* parent = nullptr);
    ~TfrmExport2MeboLohn() override;

    static void Execute(TData& data, const QString& caption, QWidget* parent);

    // Asks for the file (the save dialog); empty when cancelled. Replaced by tests.
    std::function<QString(const QString& proposal)> askFileName;

    QTabWidget* pages() const { return m_pages; }
    TDateTimeField* fromField() const { return m_from; }
    TDateTimeField* toField() const { return m_to; }
    QCheckBox* defaultWageTypeBox() const { return m_useWageType; }
    QComboBox* defaultWageType() const { return m_wageType; }
    QCheckBox* groupedBox() const { return m_grouped; }
    QCheckBox* byGroupBox() const { return m_byGroup; }
    QCheckBox* exportNumberBox() const { return m_exportNumber; }
    QCheckBox* version4Box() const { return m_version4; }
    QListWidget* employeeList() const { return m_list; }
    QTreeWidget* employeeTree() const { return m_tree; }
    const QList<TXmlExportZeile>& rows() const { return m_rows; }
    QTableView* grid() const { return m_grid; }
    QLabel* sumsLabel() const { return m_sums; }

    // The choice as the marks of the visible view give it.
    TXmlExportAuswahl Choice() const;
    // Marks or unmarks every employee of the visible view.
    void MarkAll(bool marked);
    // Reads the rows for the page "Exportdaten".
    void Requery();
    // "Exportieren": true when the file was written. A period with faulty or unevaluated
    // bookings of the chosen employees is written only when the clerk agrees; afterwards a
    // message says what was written.
    bool Export();

protected:
    bool validate() override { return Export(); }
    void readOwnSettings(TUserStore& store) override;
    void writeOwnSettings(TUserStore& store) override;
    void done(int result) override;

private:
    QWidget* buildSettingsPage();
    QWidget* buildDataPage();
    void fillEmployees();
    void showView();
    // The number of the chosen default wage type; invalid when none applies.
    QVariant defaultWageTypeNumber();

    TData& m_data;
    QTabWidget* m_pages;
    TDateTimeField* m_from = nullptr;
    TDateTimeField* m_to = nullptr;
    QCheckBox* m_useWageType = nullptr;
    QComboBox* m_wageType = nullptr;
    QCheckBox* m_grouped = nullptr;
    QCheckBox* m_byGroup = nullptr;
    QCheckBox* m_exportNumber = nullptr;
    QCheckBox* m_version4 = nullptr;
    QStackedWidget* m_views = nullptr;
    QListWidget* m_list = nullptr;
    QTreeWidget* m_tree = nullptr;
    QTableView* m_grid = nullptr;
    QLabel* m_sums = nullptr;
    QStandardItemModel* m_model = nullptr;
    QList<TExportMitarbeiter> m_employees;
    QList<TXmlExportZeile> m_rows;
    QString m_folder;
};
