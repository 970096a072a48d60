/*
 * Brackets a group of database statements on the one transaction the program shares, so that they
 * are stored together or undone together.
 */
#include "masterdata/sharedtransaction.h"

#include "database/data.h"
#include "database/dberror.h"

bool CommitShared(TData& data)
{
    try {
        data.TrDef.commit();
        return true;
    } catch (const std::exception& e) {
        data.TrDef.rollback();
        db::ShowError(e, QStringLiteral("Die Änderungen konnten nicht gespeichert werden."));
        return false;
    }
}

bool InOneTransaction(TData& data, const std::function<bool()>& statements)
{
    if (!CommitShared(data))
        return false;
    // A growing error count reveals a failed statement, so the group is undone even if the
    // callable ignores the failure and returns true.
    const int errorsBefore = data.Sql.ErrorCount();
    bool done = false;
    try {
        data.TrDef.ensureStarted();
        done = statements() && data.Sql.ErrorCount() == errorsBefore;
    } catch (const std::exception& e) {
        db::ShowError(e, QStringLiteral("Die Änderungen konnten nicht gespeichert werden."));
    }
    if (!done) {
        data.RollbackWork();
        return false;
    }
    return CommitShared(data);
}
