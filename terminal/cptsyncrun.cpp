/*
 * Gives the steps of a run their common tools: log and progress, checked terminal calls, and
 * lookups of employees and wage types. Database errors are found by comparing the error counter
 * before and after a statement, terminal errors by CptCheck; both end the step with an exception.
 * ReadChain walks a chain and calls back for each record, and Mark belongs inside that callback.
 * IDs found by number are kept for the life of the object.
 */
#include "terminal/cptsyncrun.h"

#include "database/data.h"
#include "database/dberror.h"
#include "database/messages.h"
#include "terminal/cpt.h"
#include "terminal/cptaccess.h"
#include "terminal/cptrejectfile.h"

TCptSyncRun::TCptSyncRun(TData& data, ICptSyncView& view, const TCptSyncTarget& target, const QDate& today)
    : m_data(data), m_view(view), m_target(target), m_today(today)
{
}

void TCptSyncRun::StartProgress(int maximum)
{
    m_maximum = maximum;
    m_position = 0;
    m_view.SetMaximum(m_maximum);
    m_view.SetProgress(m_position);
}

void TCptSyncRun::Advance()
{
    m_view.SetProgress(++m_position);
}

// Shrinks the range and leaves the position alone: 5 of 10 becomes 5 of 9.
void TCptSyncRun::LowerMaximum()
{
    m_view.SetMaximum(--m_maximum);
}

void TCptSyncRun::CheckCancelled()
{
    if (m_view.Cancelled())
        throw TCptCancelled();
}

int TCptSyncRun::DatabaseErrors() const
{
    return m_data.Sql.ErrorCount();
}

void TCptSyncRun::CheckDatabase(int errorsBefore) const
{
    if (m_data.Sql.ErrorCount() != errorsBefore)
        throw TCptStepFailed(TCptStepFailed::Reason::Database);
}

void TCptSyncRun::Commit()
{
    try {
        // Without an active transaction this does nothing, so a step may commit even if it opened
        // none.
        if (m_data.TrDef.isActive())
            m_data.TrDef.commit();
    } catch (const db::DbError& e) {
        m_data.TrDef.rollback();
        messages().error(e.message());
        throw TCptStepFailed(TCptStepFailed::Reason::Database);
    }
}

int TCptSyncRun::ChainCount(int chain)
{
    int count = 0;
    CptCheck(cpt_chain(m_target.system, m_target.node, chain, &count));
    return count;
}

// The end of a chain is a record buffer without delivery and the answer NoRecord; any other
// answer means the terminal failed, and the records not yet read must not count as absent.
// A record delivered with BadMessage was cut short by the terminal.
void TCptSyncRun::ReadChain(int chain, const std::function<void(const CptRecord&)>& each,
                            const std::function<void(const CptRecord&)>& cutShort)
{
    CptRecord record;
    int result = cpt_getfirst(m_target.system, m_target.node, chain, &record);
    for (;;) {
        // BadMessage with a delivered record is a damaged record, and reading goes on; BadMessage
        // without one is a failure, and CptCheck throws.
        const bool wasCutShort = result == cpt::BadMessage && record.Delivered();
        if (result != cpt::Ok && result != cpt::NoRecord && !wasCutShort)
            CptCheck(result);
        if (!record.Delivered())
            return;
        if (wasCutShort && cutShort) {
            cutShort(record);
        } else {
            if (wasCutShort)
                Line(CutShortText(chain, record), TCptLogColour::Red);
            each(record);
        }
        // Moves on only after the callback has returned, because Mark names no record and acts on
        // the one delivered last.
        result = cpt_getnext(&record);
    }
}

QString TCptSyncRun::CutShortText(int chain, const CptRecord& record)
{
    return QStringLiteral("Unvollständiger Satz \"%1\" auf Kette %2!").arg(TCptRejectFile::RecordHex(record)).arg(chain);
}

void TCptSyncRun::Mark(int status)
{
    CptCheck(cpt_setstatus(status));
}

void TCptSyncRun::Release(int chain, int status)
{
    CptCheck(cpt_release(m_target.system, m_target.node, chain, status));
}

int TCptSyncRun::Load(int chain, const QByteArray& text, int kind)
{
    const int result = cpt_load(m_target.system, m_target.node, chain, text.constData(), kind);
    if (result != cpt::NoRecord && result != cpt::MessageTooLong)
        CptCheck(result);
    return result;
}

int TCptSyncRun::firstId(const QString& statement, const QVariantList& params)
{
    const int errors = DatabaseErrors();
    TSqlAccess& sql = m_data.Sql;
    int id = 0;
    if (sql.IBSelect(statement, params) > 0) {
        id = sql.Query().Value(0, 0).toInt();
        sql.IBCloseSelect();
    }
    // A failed select and an empty one can both leave id at 0; the error counter tells them apart,
    // and only the empty one returns.
    CheckDatabase(errors);
    return id;
}

// A personnel number given twice (a leaver's number handed on) books for the employee who
// is still there; among leavers the one who left last.
int TCptSyncRun::EmployeeId(int number)
{
    if (const auto known = m_employees.constFind(number); known != m_employees.constEnd())
        return *known;
    // Current employees sort first, then leavers by descending leaving date. Of one who left in
    // March and one who left in April, the latter is taken; a leaver without a date comes before
    // both, and the lower MA_ID settles a tie.
    const int id = firstId(QStringLiteral("SELECT FIRST 1 MA_ID FROM MITARBEITER WHERE MA_NR = ? ORDER BY "
                                          "CASE WHEN MA_AUSGESCHIE = 0 AND (MA_AUSTDAT IS NULL OR MA_AUSTDAT >= ?) "
                                          "THEN 0 ELSE 1 END, MA_AUSTDAT DESC NULLS FIRST, MA_ID"),
                           {number, m_today});
    // The 0 of an unknown number is kept too, so it is queried once per run. After a database
    // error firstId has thrown and nothing is kept.
    m_employees.insert(number, id);
    return id;
}

// Queries on each call, unlike the number lookups. An ID without a row gives an empty string.
QString TCptSyncRun::EmployeeName(int employeeId)
{
    const int errors = DatabaseErrors();
    TSqlAccess& sql = m_data.Sql;
    QString name;
    if (sql.IBSelect(QStringLiteral("SELECT MA_VNAME, MA_NAME FROM MITARBEITER WHERE MA_ID = ?"), {employeeId}) > 0) {
        name = sql.Query().Value(0, 0).toString() + QLatin1Char(' ') + sql.Query().Value(0, 1).toString();
        sql.IBCloseSelect();
    }
    CheckDatabase(errors);
    return name;
}

int TCptSyncRun::WageTypeId(int number)
{
    if (const auto known = m_wageTypes.constFind(number); known != m_wageTypes.constEnd())
        return *known;
    // A number used twice resolves to the lowest LA_ID, which keeps the choice the same from run
    // to run.
    const int id = firstId(QStringLiteral("SELECT FIRST 1 LA_ID FROM LOHNARTEN WHERE LA_NR = ? ORDER BY LA_ID"), {number});
    m_wageTypes.insert(number, id);
    return id;
}
