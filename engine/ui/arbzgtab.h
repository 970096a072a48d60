#pragma once

#include "database/querymodel.h"
#include "database/tquery.h"
#include "engine/arbeitszeitgesetz.h"
#include "reports/engine/reportdata.h"

#include <QDate>
#include <QList>
#include <QWidget>

class QLabel;
class QPushButton;
class TData;
class TQueryGrid;

// The tab "Arbeitszeitgesetz" of the checking screen: the findings of the working-time law
// check for the employees and period it was last asked for, printable as the report
// "Arbeitszeitgesetz.fr3". The list stays as checked while the clerk moves through the
// employees; "Auswahl prüfen" and the screen's refresh check again.
class TArbZgTab : public QWidget
{
    Q_OBJECT
public:
    explicit TArbZgTab(TData& data, QWidget* parent = nullptr);

    // Checks the employees over first..last and lists the findings.
    void Check(const QList<int>& employeeIds, const QDate& first, const QDate& last);
    // Forgets the findings; the next showing of the tab checks again.
    void Clear();
    bool HasResult() const { return m_checked; }
    const QList<TArbZgBefund>& Befunde() const { return m_befunde; }

    // The report's values: dataset "Befunde" and the standard variables.
    reports::ReportData ReportData() const;
    void Print();
    void Design();

    TQueryGrid* grid() const { return m_grid; }
    QLabel* summary() const { return m_summary; }
    QPushButton* checkButton() const { return m_check; }
    QPushButton* printButton() const { return m_print; }

    static const QString kReportFile;  // "Arbeitszeitgesetz.fr3"

signals:
    // "Auswahl prüfen": the screen answers with Check for its selected employees and period.
    void checkRequested();
    // A double click on a finding.
    void daySelected(int employeeId, const QDate& date);

private:
    void showFindings();

    TData& m_data;
    QList<TArbZgBefund> m_befunde;
    QDate m_first, m_last;
    int m_employees = 0;
    bool m_checked = false;
    TQuery m_rows;
    TQueryModel m_model;
    TQueryGrid* m_grid = nullptr;
    QLabel* m_summary = nullptr;
    QPushButton* m_check = nullptr;
    QPushButton* m_print = nullptr;
};
