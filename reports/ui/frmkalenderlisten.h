#pragma once

#include "database/querymodel.h"
#include "database/tquery.h"
#include "reports/engine/reportdata.h"
#include "reports/engine/reporttemplate.h"
#include "reports/lists/csvwriter.h"
#include "reports/store/reportstore.h"
#include "widgets/baseform.h"

class QCheckBox;
class QLabel;
class TData;
class TDateTimeField;
class TQueryGrid;

// A list of employee calendar days in a period ("Zeitraum von" … "bis"): the grid, printing
// through a stored report template, Ctrl+W to design it, and saving as CSV. Every change of a
// date requeries the list; the days are compared as whole days, the last one included.
class TCalendarListWindow : public TBaseForm
{
    Q_OBJECT
public:
    ~TCalendarListWindow() override;

    QDate From() const;
    QDate To() const;
    void SetPeriod(const QDate& from, const QDate& to);
    TDateTimeField* fromEdit() const { return m_from; }
    TDateTimeField* toEdit() const { return m_to; }
    TQueryGrid* grid() const { return m_grid; }
    const TQueryModel& model() const { return m_model; }

    // Loads the template (stored under the window's number, else the delivered file) and
    // fills the data as printing does; false when the template cannot be had.
    bool PrepareReport(reports::ReportTemplate& report, reports::ReportData& values);
    // The list as a CSV table: the grid's columns as shown.
    reports::CsvTable CsvTable() const;
    void Print();
    void Design();
    bool SaveCsv(const QString& path);

protected:
    TCalendarListWindow(TData& data, const QString& className, int reportNumber, const QString& deliveredFile,
                        QWidget* parent);
    // Lays the window out with the period fields, the window's own controls and the grid.
    void build(QWidget* ownControls);
    // Runs the list statement with the period; called on every change.
    void requery();
    TQuery& query() { return m_query; }
    // The window's own report variables besides "Anwender", "ReportUnterTitel" and "Zeitraum".
    virtual reports::ValuePairs extraVariables() const { return {}; }
    virtual QString singleDayText() const = 0;
    virtual QString csvName() const = 0;

    TData& m_data;

private:
    int m_reportNumber;
    QString m_deliveredFile;
    TQuery m_query;
    TQueryModel m_model;
    TDateTimeField* m_from = nullptr;
    TDateTimeField* m_to = nullptr;
    TQueryGrid* m_grid = nullptr;
};

// "Abwesenheiten": the calendar days with an absence, with the absence kind; report 3.
class TFRmAbwensenheitsliste : public TCalendarListWindow
{
    Q_OBJECT
public:
    explicit TFRmAbwensenheitsliste(TData& data, QWidget* parent = nullptr);
    static void Execute(TData& data, QWidget* parent);

protected:
    QString singleDayText() const override { return QStringLiteral("Abwesenheitsliste am "); }
    QString csvName() const override { return QStringLiteral("Abwesenheitsliste"); }
};

// "Urlaubsliste": the working days with planned ("Urlaub geplant") or taken ("Urlaub
// genommen") vacation; the two boxes exclude each other. Report 7.
class TFrmUrlaubsliste : public TCalendarListWindow
{
    Q_OBJECT
public:
    explicit TFrmUrlaubsliste(TData& data, QWidget* parent = nullptr);
    static void Execute(TData& data, QWidget* parent);
    QCheckBox* plannedBox() const { return m_planned; }
    QCheckBox* takenBox() const { return m_taken; }

protected:
    reports::ValuePairs extraVariables() const override;
    QString singleDayText() const override { return QStringLiteral("Urlaub am "); }
    QString csvName() const override { return QStringLiteral("Urlaubsliste"); }

private:
    void kindChanged(QCheckBox* ticked);
    QCheckBox* m_planned = nullptr;
    QCheckBox* m_taken = nullptr;
};
