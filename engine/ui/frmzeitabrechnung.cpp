/*
 * Evaluates working hours for one employee or the whole list and shows the outcome in the same
 * grid. StartRun checks the period, locks the controls through setRunning and hands over to
 * runCurrent or runAll, which both do the work through evaluate. evaluate closes the list,
 * commits, evaluates and opens the list again, so a row number is valid only up to the next
 * evaluate and the MA_ID is what carries a place across. Events are processed between employees,
 * and while m_running is set a cancel or a close only leaves a request for the loop to find.
 */
#include "engine/ui/frmzeitabrechnung.h"

#include "database/data.h"
#include "database/messages.h"
#include "engine/abrechenlauf.h"
#include "engine/zeitmodell.h"
#include "widgets/cancelrequest.h"
#include "widgets/kindbutton.h"
#include "widgets/periodpickers.h"
#include "widgets/querygrid.h"

#include <QBrush>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QStringList kEmployeeList = {
    QStringLiteral("Select MA_ID, MA_NR, MA_NAME || ',' || MA_VNAME AS NAME, MA_FEHLER, MA_FEHLERVON, MA_FEHLERBIS,"),
    QStringLiteral("MA_LASTREDAT, MA_LASTRE FROM MITARBEITER ORDER BY MA_NAME")};

// MA_ID and MA_FEHLER are read by the statement but have no column here: the first finds rows
// again after a reopening, the second decides the red background in rowRole.
const QList<GridColumn> kEmployeeColumns = {
    {QStringLiteral("MA_NR"), 80, QStringLiteral("Mitarb. Nr."), {}},
    {QStringLiteral("NAME"), 220, QStringLiteral("Mitarbeiter"), {}},
    {QStringLiteral("MA_FEHLERVON"), 180, QStringLiteral("Fehler im Zeitraum von"), {}},
    {QStringLiteral("MA_FEHLERBIS"), 90, QStringLiteral("bis"), {}},
    {QStringLiteral("MA_LASTREDAT"), 170, QStringLiteral("Letzte Abrechnung"), {}},
    {QStringLiteral("MA_LASTRE"), 70, QStringLiteral("Stunden"), {}},
};


QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

// m_run is built on *m_timeModel, so m_timeModel has to stay declared before m_run in the class:
// members are initialised in that order and destroyed in reverse.
TFrmZeitabrechnung::TFrmZeitabrechnung(TData& data, QWidget* parent)
    : TBaseForm(QStringLiteral("TFrmZeitabrechnung"), parent), m_data(data),
      m_timeModel(std::make_unique<TZeitmodell>(data.Sql)), m_run(std::make_unique<TAbrechenlauf>(data, *m_timeModel))
{
    setWindowTitle(QStringLiteral("Zeitabrechnung"));
    resize(860, 520);
    // Creates the pickers, the grid and the cancel request, which the steps below already use.
    setCentralWidget(buildControls());
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lbStatus"));
    statusBar()->addWidget(m_status, 1);

    StartWithCurrentMonth(m_from, m_to);

    m_query.SQL = kEmployeeList;
    m_query.DisplayColumns = kEmployeeColumns;
    m_model.setRowRoles([this](int row, int role) { return rowRole(row, role); });
    // The transaction has to be open before openList reads the employees in it.
    m_data.BeginWork();
    openList();
    // Comes last because it needs the buttons and m_cancelRequest; it leaves the start controls
    // enabled and the cancel button disabled.
    setRunning(false);
}

TFrmZeitabrechnung::~TFrmZeitabrechnung()
{
    // The grid is a child widget and is deleted by the base class after m_model and m_query are
    // gone, so the model lets go of the query while all three still exist.
    m_model.setQuery(nullptr);
}

QWidget* TFrmZeitabrechnung::buildControls()
{
    auto* central = new QWidget(this);

    m_from = NewDatePicker(central);
    m_from->setObjectName(QStringLiteral("dtVon"));
    m_to = NewDatePicker(central);
    m_to->setObjectName(QStringLiteral("dtBis"));
    auto* fromLabel = new QLabel(QStringLiteral("Abrechnen &von"), central);
    fromLabel->setBuddy(m_from);
    auto* toLabel = new QLabel(QStringLiteral("Abrechnen &bis"), central);
    toLabel->setBuddy(m_to);
    m_onlySelected = new QCheckBox(u8("Nur ausgewählten Mitarbeiter abrechnen"), central);
    m_onlySelected->setObjectName(QStringLiteral("cbNurAusgewaehlte"));

    auto* period = new QHBoxLayout;
    period->addWidget(fromLabel);
    period->addWidget(m_from);
    period->addSpacing(16);
    period->addWidget(toLabel);
    period->addWidget(m_to);
    period->addSpacing(24);
    period->addWidget(m_onlySelected);
    period->addStretch(1);

    auto* start = new TKindButton(central);
    start->setText(QStringLiteral("&Start Abrechnung"));
    start->setKind(TButtonKind::btnStarten);
    m_start = start;
    m_start->setObjectName(QStringLiteral("btStart"));
    m_start->setAutoDefault(false);
    m_startTool = new QToolButton(central);
    m_startTool->setObjectName(QStringLiteral("tbStart"));
    m_startTool->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    m_startTool->setToolTip(QStringLiteral("Start Abrechnung"));
    m_progress = new QProgressBar(central);
    m_progress->setObjectName(QStringLiteral("pbFortschritt"));
    m_progress->setValue(0);
    auto* cancel = new TKindButton(central);
    cancel->setText(QStringLiteral("Lauf &abbrechen"));
    cancel->setKind(TButtonKind::btnAbbrechen);
    m_cancel = cancel;
    m_cancel->setObjectName(QStringLiteral("btAbbrechen"));
    m_cancel->setAutoDefault(false);
    connect(m_start, &QPushButton::clicked, this, &TFrmZeitabrechnung::StartRun);
    connect(m_startTool, &QToolButton::clicked, this, &TFrmZeitabrechnung::StartRun);
    // Pressing the button notes the request; it is answered between two employees.
    m_cancelRequest = std::make_unique<TCancelRequest>(
        m_cancel, QStringLiteral("Soll der Abrechenlauf jetzt\r\nabgebrochen werden ?"));

    auto* run = new QHBoxLayout;
    run->addWidget(m_start);
    run->addWidget(m_startTool);
    run->addWidget(m_progress, 1);
    run->addWidget(m_cancel);

    m_grid = new TQueryGrid(&m_model, central);
    m_grid->setObjectName(QStringLiteral("IBGMitarbeiter"));

    auto* layout = new QVBoxLayout(central);
    layout->addLayout(period);
    layout->addLayout(run);
    layout->addWidget(m_grid, 1);
    return central;
}

void TFrmZeitabrechnung::Execute(TData& data, QWidget* parent)
{
    (new TFrmZeitabrechnung(data, parent))->ShowModal();
}

QVariant TFrmZeitabrechnung::rowRole(int row, int role) const
{
    // A missing error value converts to 0 and leaves the row uncoloured.
    if (role == Qt::BackgroundRole && m_model.value(row, QStringLiteral("MA_FEHLER")).toInt() > 0)
        return QBrush(Qt::red);
    return {};
}

// A failed read is reported and the closed query is attached all the same, so the window goes on
// without the list. Row 0 becomes current here; evaluate then moves back to its employee.
void TFrmZeitabrechnung::openList()
{
    try {
        m_query.Open(m_data.TrDef);
    } catch (const std::exception&) {
        m_query.Close();
        messages().error(QStringLiteral("Die Mitarbeiterliste kann nicht gelesen werden."));
    }
    m_model.setQuery(&m_query);
    m_grid->fitColumns();
    if (m_model.rowCount() > 0)
        m_grid->selectOnly(0);
}

void TFrmZeitabrechnung::closeList()
{
    // The model is detached first, so the grid cannot ask for rows of a closed query.
    m_model.setQuery(nullptr);
    m_query.Close();
}

int TFrmZeitabrechnung::currentEmployeeId() const
{
    return m_grid->currentValue(QStringLiteral("MA_ID")).toInt();
}

bool TFrmZeitabrechnung::selectEmployee(int employeeId)
{
    const int row = m_model.findRow(QStringLiteral("MA_ID"), employeeId);
    if (row < 0)
        return false;
    m_grid->selectOnly(row);
    return true;
}

void TFrmZeitabrechnung::setRunning(bool running)
{
    m_running = running;
    // The request is reset at the start and at the end of a run, so a press that came too late for
    // one run does not stop the next.
    m_cancelRequest->reset();
    for (QWidget* w : std::initializer_list<QWidget*>{m_start, m_startTool, m_from, m_to, m_onlySelected})
        w->setEnabled(!running);
    m_cancel->setEnabled(running);
}

void TFrmZeitabrechnung::StartRun()
{
    // The start controls are disabled during a run, but StartRun is public and events are
    // processed between employees, so a second start is refused here too. A rejected period
    // changes nothing.
    if (m_running || !AcceptPeriod(m_from, m_to))
        return;
    setRunning(true);
    if (m_onlySelected->isChecked())
        runCurrent();
    else
        runAll();
    setRunning(false);
    // The controls are free and the list is open again before the outcome is reported.
    m_log.Report();
    m_status->clear();
    // After either kind of run the first row is current, not the employee evaluated last.
    if (m_model.rowCount() > 0)
        m_grid->selectOnly(0);
}

void TFrmZeitabrechnung::runCurrent()
{
    if (m_grid->currentRow() < 0)
        return;
    m_progress->setMaximum(1);
    m_progress->setValue(0);
    // The bar reaches its end only for an employee whose results were written; after a failure it
    // stays at 0.
    if (evaluate(currentEmployeeId(), m_grid->currentValue(QStringLiteral("NAME")).toString()))
        m_progress->setValue(1);
}

void TFrmZeitabrechnung::runAll()
{
    // A QProgressBar whose minimum and maximum are both 0 shows an endless busy animation, so an
    // empty table still counts as 1.
    m_progress->setMaximum(std::max(1, m_data.Sql.Ibcount(QStringLiteral("MITARBEITER"), QString())));
    m_progress->setValue(0);
    // rowCount is asked on every pass, because each evaluation reopens the list and its length may
    // change.
    for (int row = 0; row < m_model.rowCount(); ++row) {
        if (!m_cancelRequest->shouldContinue())
            return;
        // The id is read before evaluate replaces the rows it came from.
        const int employeeId = m_model.value(row, QStringLiteral("MA_ID")).toInt();
        evaluate(employeeId, m_model.value(row, QStringLiteral("NAME")).toString());
        // The maximum was counted once before the loop, while the list can grow with a reopening;
        // the limit keeps the value in range.
        m_progress->setValue(std::min(m_progress->maximum(), row + 1));
        // Delivers a click on the cancel button, which shouldContinue then sees at the top of the
        // next pass.
        QCoreApplication::processEvents();
        // The list was reopened; carry on after this employee's row.
        const int reopenedRow = m_model.findRow(QStringLiteral("MA_ID"), employeeId);
        // If the employee was at row 4 and a new name now sorts before it, it is found at row 5
        // and the loop goes on with 6, so nobody is evaluated twice. An employee no longer listed
        // leaves the row number as it was.
        if (reopenedRow >= 0)
            row = reopenedRow;
    }
}

// Evaluates one employee with the list closed. False when its results could not be
// written; they are then as before, and the log of the run names the employee.
bool TFrmZeitabrechnung::evaluate(int employeeId, const QString& name)
{
    m_status->setText(name);
    // The list was read in the shared transaction, so it is closed before that transaction is
    // committed.
    closeList();
    m_data.CommitWork(true);
    const bool ok = EvaluateEmployee(m_data, *m_run, employeeId, m_from->date(), m_to->date());
    // Noted at once, while m_run is still as this employee's evaluation left it.
    m_log.Note(name, ok, *m_run);
    openList();
    // openList has put the first row in front; this returns to the evaluated employee.
    selectEmployee(employeeId);
    return ok;
}

void TFrmZeitabrechnung::RequestCancel()
{
    // Without a run there is nobody to answer a request, so it is dropped.
    if (!m_running)
        return;
    m_cancelRequest->request();
}

// Closing during a run only asks the run to stop; the window closes when it is idle.
void TFrmZeitabrechnung::closeEvent(QCloseEvent* event)
{
    if (m_running) {
        RequestCancel();
        event->ignore();
        return;
    }
    m_data.CommitWork(true);
    TBaseForm::closeEvent(event);
}
