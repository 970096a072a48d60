#pragma once

#include "masterdata/ui/stammdatenvariant.h"
#include "masterdata/zuschlagabdeckung.h"

class QComboBox;
class QLabel;
class QSpinBox;
class QTableWidget;
class TData;

// The part of the surcharge list below the rules: for a chosen employee and month, how many
// minutes each rule would cover, computed from the evaluated days, so that a clerk can check
// a rule before payroll uses it. Nothing is booked.
class TZuschlagAbdeckungPanel : public TStammdatenPanel
{
    Q_OBJECT
public:
    TZuschlagAbdeckungPanel(TData& data, QWidget* parent = nullptr);

    void listChanged() override;
    // Computes the table for the chosen employee and month.
    void Refresh();
    // Chooses an employee and a month (and computes).
    void Choose(int employeeId, int year, int month);

    QComboBox* employeeList() const { return m_employees; }
    QComboBox* monthList() const { return m_months; }
    QSpinBox* yearField() const { return m_year; }
    QTableWidget* table() const { return m_table; }
    const QList<TZuschlagAbdeckung>& coverage() const { return m_coverage; }

private:
    void fillEmployees();
    QString accountName(int number) const;

    TData& m_data;
    QComboBox* m_employees;
    QComboBox* m_months;
    QSpinBox* m_year;
    QTableWidget* m_table;
    QLabel* m_note;
    QList<TZuschlagRegel> m_rules;
    QList<TZuschlagAbdeckung> m_coverage;
    bool m_choosing = false;
};
