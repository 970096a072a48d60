#pragma once

#include "reports/engine/reportdata.h"
#include "reports/engine/reporttemplate.h"
#include "reports/lists/csvwriter.h"
#include "widgets/basedialog.h"

#include <QDate>

class QCheckBox;
class QComboBox;
class QListWidget;
class TData;
class TDateTimeField;

// "Auswertung der Lohnarten": the evaluated work of the period per employee and wage type,
// as a list with cost centre and cost unit ("LohnartenKstKtr.fr3") or as an overview
// ("Lohnarten.fr3"), for the ticked employees (none ticked: all). "Übernehmen" prints and
// keeps the dialog open; "CSV speichern" saves the printed rows.
class TfrmAuswLohnart : public TBaseDialog
{
    Q_OBJECT
public:
    enum ListKind { WithCostCentres = 0, Overview = 1 };

    explicit TfrmAuswLohnart(TData& data, QWidget* parent = nullptr);
    static void Execute(TData& data, QWidget* parent);

    QDate From() const;
    QDate To() const;
    void SetPeriod(const QDate& from, const QDate& to);
    // The MA_IDs of the ticked employees.
    QList<int> TickedEmployees() const;
    void TickAll(bool ticked);

    bool PrepareReport(reports::ReportTemplate& report, reports::ReportData& values);
    reports::CsvTable CsvTable();
    void Print();
    void DesignFile();
    bool SaveCsv(const QString& path);

    TDateTimeField* fromEdit() const { return m_from; }
    TDateTimeField* toEdit() const { return m_to; }
    QComboBox* listKind() const { return m_kind; }
    QCheckBox* pageBreakBox() const { return m_pageBreak; }
    QListWidget* employeeList() const { return m_employees; }

private:
    void reloadEmployees();
    QList<QVariantMap> printRows();

    TData& m_data;
    TDateTimeField* m_from = nullptr;
    TDateTimeField* m_to = nullptr;
    QComboBox* m_kind = nullptr;
    QCheckBox* m_pageBreak = nullptr;
    QListWidget* m_employees = nullptr;
};
