#pragma once

#include "exchange/lohnexport.h"
#include "widgets/basedialog.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QStandardItemModel;
class QTableView;
class TData;
class TDateTimeField;

// "Export von Lohnabrechnung": the evaluated components of a period as the payroll text
// file, with a default wage type and order for components without one. The grid shows what
// will be written, with each row's status, and follows the two dates; the sums of work,
// break and absence hours stand below it.
class TfrmExportLohn : public TBaseDialog
{
    Q_OBJECT
public:
    explicit TfrmExportLohn(TData& data, QWidget* parent = nullptr);

    static void Execute(TData& data, QWidget* parent);

    // Asks for the file (the save dialog); empty when cancelled. Replaced by tests.
    std::function<QString(const QString& proposal)> askFileName;

    TDateTimeField* fromField() const { return m_from; }
    TDateTimeField* toField() const { return m_to; }
    QCheckBox* defaultWageTypeBox() const { return m_useWageType; }
    QComboBox* defaultWageType() const { return m_wageType; }
    QCheckBox* defaultOrderBox() const { return m_useOrder; }
    QLineEdit* defaultOrder() const { return m_order; }
    QTableView* grid() const { return m_grid; }
    QLabel* sumsLabel() const { return m_sums; }
    const QList<TLohnExportZeile>& rows() const { return m_rows; }

    // "Exportieren": true when the file was written. A period with faulty or unevaluated
    // bookings is written only when the clerk agrees; afterwards a message says what was
    // written.
    bool Export();

protected:
    bool validate() override { return Export(); }
    void readOwnSettings(TUserStore& store) override;
    void writeOwnSettings(TUserStore& store) override;

private:
    void requery();

    TData& m_data;
    TDateTimeField* m_from;
    TDateTimeField* m_to;
    QCheckBox* m_useWageType;
    QComboBox* m_wageType;
    QCheckBox* m_useOrder;
    QLineEdit* m_order;
    QTableView* m_grid;
    QLabel* m_sums;
    QStandardItemModel* m_model;
    QList<TLohnExportZeile> m_rows;
    QString m_folder;
};
