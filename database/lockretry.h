#pragma once

#include "database/sqlaccess.h"

#include <QScopeGuard>

// How often a transaction that met a lock conflict is run in all.
constexpr int kLockAttempts = 8;

// Waits a little before attempt `attempt` (1 for the first repeat): longer with each
// attempt and by a random share, so that two workstations that met do not meet again.
void PauseBeforeLockRetry(int attempt);

// Runs `work`, one transaction that commits itself through the shared SQL operations, and
// runs it again after a short pause when it failed only because another workstation
// changed the same rows at the same time (a lock or update conflict, a deadlock). Such a
// failure is neither shown nor counted while attempts are left; after the last attempt it
// is reported like any other failure. Inside an outer retry the work runs once, the outer
// one repeats its whole transaction. Returns what the last run of `work` returned.
template <class Work>
auto RetryOnLockConflict(TSqlAccess& sql, Work&& work) -> decltype(work())
{
    if (sql.HoldingLockConflicts())
        return work();
    for (int attempt = 1;; ++attempt) {
        sql.ClearLockConflict();
        auto result = [&] {
            sql.HoldLockConflicts();
            const QScopeGuard release([&sql] { sql.ReleaseLockConflicts(); });
            return work();
        }();
        if (!sql.LockConflicted())
            return result;
        if (attempt == kLockAttempts) {
            sql.ReportHeldLockConflict();
            return result;
        }
        PauseBeforeLockRetry(attempt);
    }
}
