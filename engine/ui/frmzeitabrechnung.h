#pragma once

#include "database/querymodel.h"
#include "database/tquery.h"
#include "engine/abrechnungsprotokoll.h"
#include "widgets/baseform.h"

#include <QDate>
#include <memory>

class QCheckBox;
class TDateTimeField;
class QLabel;
class QProgressBar;
class QPushButton;
class TCancelRequest;
class TQueryGrid;
class QToolButton;
class TAbrechenlauf;
class TData;
class TZeitmodell;

// The window "Zeitabrechnung": evaluates the current employee or every employee for the
// period "Abrechnen von" .. "Abrechnen bis" and lists all employees with their error period
// and their last evaluation. Each employee's results are committed on their own, so a
// cancelled run keeps the employees done so far.
class TFrmZeitabrechnung : public TBaseForm
{
    Q_OBJECT
public:
    // Presets the period to the current month, starts the shared transaction and opens the
    // list at its first row.
    explicit TFrmZeitabrechnung(TData& data, QWidget* parent = nullptr);
    ~TFrmZeitabrechnung() override;

    // Shows the window modally; it is freed when it closes.
    static void Execute(TData& data, QWidget* parent);

    // "Start Abrechnung": the current employee with "Nur ausgewählten Mitarbeiter abrechnen"
    // ticked, otherwise every listed employee from the first row on.
    void StartRun();
    // "Lauf abbrechen": the run asks at the next employee whether to stop.
    void RequestCancel();
    bool isRunning() const { return m_running; }

    // The MA_ID of the current row; 0 when none.
    int currentEmployeeId() const;
    // Makes the employee's row current; false when it is not listed.
    bool selectEmployee(int employeeId);

    TDateTimeField* fromPicker() const { return m_from; }
    TDateTimeField* toPicker() const { return m_to; }
    QCheckBox* onlySelectedBox() const { return m_onlySelected; }
    QPushButton* startButton() const { return m_start; }
    QToolButton* startToolButton() const { return m_startTool; }
    QPushButton* cancelButton() const { return m_cancel; }
    QProgressBar* progressBar() const { return m_progress; }
    QLabel* statusLine() const { return m_status; }
    TQueryGrid* grid() const { return m_grid; }
    const TQueryModel& model() const { return m_model; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildControls();
    void setRunning(bool running);
    void openList();
    void closeList();
    void runCurrent();
    void runAll();
    bool evaluate(int employeeId, const QString& name);
    QVariant rowRole(int row, int role) const;

    TData& m_data;
    std::unique_ptr<TZeitmodell> m_timeModel;
    std::unique_ptr<TAbrechenlauf> m_run;
    TAbrechnungsProtokoll m_log;
    TQuery m_query;
    TQueryModel m_model;
    bool m_running = false;
    std::unique_ptr<TCancelRequest> m_cancelRequest;
    TDateTimeField* m_from = nullptr;
    TDateTimeField* m_to = nullptr;
    QCheckBox* m_onlySelected = nullptr;
    QPushButton* m_start = nullptr;
    QToolButton* m_startTool = nullptr;
    QPushButton* m_cancel = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_status = nullptr;
    TQueryGrid* m_grid = nullptr;
};
