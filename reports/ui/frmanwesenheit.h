#pragma once

#include "database/querymodel.h"
#include "database/tquery.h"
#include "reports/engine/reportdata.h"
#include "reports/engine/reporttemplate.h"
#include "reports/lists/attendance.h"
#include "reports/lists/csvwriter.h"
#include "widgets/baseform.h"

class QCheckBox;
class QComboBox;
class QRadioButton;
class TData;
class TDateTimeField;
class TQueryGrid;

// "An- und Abwesenheitsliste": the employees who booked (or, as absence list, did not book)
// between Von and Bis, with the bookings of the employee under the cursor; printed as the
// presences from come to go (report 2) or as the absent employees (report 4), and saved as CSV.
class TFrmAnwesenheit : public TBaseForm
{
    Q_OBJECT
public:
    explicit TFrmAnwesenheit(TData& data, QWidget* parent = nullptr);
    ~TFrmAnwesenheit() override;
    static void Execute(TData& data, QWidget* parent);

    // The moments Von and Bis from the dates and the time condition.
    QPair<QDateTime, QDateTime> Period() const;
    bool AbsenceVariant() const;
    // The presences of the listed employees, paired from their bookings (attendance variant).
    QList<reports::TDaten> Presences();

    bool PrepareReport(reports::ReportTemplate& report, reports::ReportData& values);
    reports::CsvTable CsvTable();
    void Print();
    void Design();
    bool SaveCsv(const QString& path);

    TDateTimeField* fromEdit() const { return m_from; }
    TDateTimeField* toEdit() const { return m_to; }
    QRadioButton* presentButton() const { return m_present; }
    QRadioButton* absentButton() const { return m_absent; }
    QCheckBox* timeBox() const { return m_useTime; }
    QComboBox* timeKind() const { return m_timeKind; }
    TDateTimeField* firstTime() const { return m_firstTime; }
    TDateTimeField* secondTime() const { return m_secondTime; }
    TQueryGrid* employeeGrid() const { return m_employeeGrid; }
    TQueryGrid* bookingGrid() const { return m_bookingGrid; }

private:
    QWidget* buildControls();
    void requery();
    void requeryBookings();

    TData& m_data;
    TQuery m_employees;
    TQueryModel m_employeeModel;
    TQuery m_bookings;
    TQueryModel m_bookingModel;
    TDateTimeField* m_from = nullptr;
    TDateTimeField* m_to = nullptr;
    QRadioButton* m_present = nullptr;
    QRadioButton* m_absent = nullptr;
    QCheckBox* m_useTime = nullptr;
    QComboBox* m_timeKind = nullptr;
    TDateTimeField* m_firstTime = nullptr;
    TDateTimeField* m_secondTime = nullptr;
    TQueryGrid* m_employeeGrid = nullptr;
    TQueryGrid* m_bookingGrid = nullptr;
};
