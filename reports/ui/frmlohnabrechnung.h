#pragma once

#include "reports/engine/reportdata.h"
#include "reports/engine/reporttemplate.h"
#include "reports/lists/csvwriter.h"
#include "reports/lists/evaluation.h"
#include "widgets/baseform.h"

#include <QDate>

class QButtonGroup;
class QComboBox;
class QProgressBar;
class QPushButton;
class QStandardItemModel;
class QTableView;
class TData;
class TDateTimeField;

// The evaluations that sum the employee calendar per employee over a period: the wage
// evaluation of a month ("Lohnabrechnung", report 6) and the period evaluation of any range
// of days ("Zeitraum Abrechnung", report 10). "Zeitraum abrechnen" sums, the grid shows the
// totals as "h:mm", printing hands them in the chosen time display to the template.
class TEvaluationWindow : public TBaseForm
{
    Q_OBJECT
public:
    ~TEvaluationWindow() override;

    // The first and last day of the period (both counted in full).
    virtual QDate From() const = 0;
    virtual QDate To() const = 0;
    // "Zeitraum abrechnen": reads the employees of the period and sums their days.
    void Run();
    bool hasRun() const { return m_hasRun; }
    const QList<reports::TLohn>& Totals() const { return m_totals; }
    // 0 minutes, 1 "Std:Min", 2 decimal hours.
    int TimeDisplay() const;
    void SetTimeDisplay(int kind);

    bool PrepareReport(reports::ReportTemplate& report, reports::ReportData& values);
    reports::CsvTable CsvTable() const;
    void Print();
    void Design();
    bool SaveCsv(const QString& path);

    QTableView* grid() const { return m_grid; }
    QProgressBar* progressBar() const { return m_progress; }
    QPushButton* runButton() const { return m_run; }

protected:
    struct Column {
        const char* heading;
        int width;
        qint32 (*value)(const reports::TLohn&);
    };
    TEvaluationWindow(TData& data, const QString& className, int reportNumber, const QString& deliveredFile,
                      QList<Column> columns, QWidget* parent);
    // Lays the window out with the period controls of the subclass.
    void build(QWidget* periodControls);
    virtual QString PeriodText() const = 0;
    virtual bool countsDown() const { return false; }
    void closeEvent(QCloseEvent* event) override;
    void periodChanged();

    TData& m_data;

private:
    void showTotals();

    int m_reportNumber;
    QString m_deliveredFile;
    QList<Column> m_columns;
    QList<reports::TLohn> m_totals;
    QList<reports::ReportData::Row> m_days;
    bool m_hasRun = false;
    int m_startDisplay = 1;
    QStandardItemModel* m_model = nullptr;
    QTableView* m_grid = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_run = nullptr;
    QButtonGroup* m_display = nullptr;
};

// "Lohnabrechnung": one calendar month chosen by "Monat" and "Jahr".
class TFRmLohnabrechnung : public TEvaluationWindow
{
    Q_OBJECT
public:
    explicit TFRmLohnabrechnung(TData& data, QWidget* parent = nullptr);
    static void Execute(TData& data, QWidget* parent);
    QDate From() const override;
    QDate To() const override;
    QComboBox* monthBox() const { return m_month; }
    QComboBox* yearBox() const { return m_year; }

protected:
    QString PeriodText() const override;

private:
    QComboBox* m_month = nullptr;
    QComboBox* m_year = nullptr;
};

// "Zeitraum Abrechnung": any range of days from "Zeitraum von" to "Zeitraum bis".
class TFRmZeitraumabrechnung : public TEvaluationWindow
{
    Q_OBJECT
public:
    explicit TFRmZeitraumabrechnung(TData& data, QWidget* parent = nullptr);
    static void Execute(TData& data, QWidget* parent);
    QDate From() const override;
    QDate To() const override;
    void SetPeriod(const QDate& from, const QDate& to);
    TDateTimeField* fromEdit() const { return m_from; }
    TDateTimeField* toEdit() const { return m_to; }

protected:
    QString PeriodText() const override;
    bool countsDown() const override { return true; }

private:
    TDateTimeField* m_from = nullptr;
    TDateTimeField* m_to = nullptr;
};
