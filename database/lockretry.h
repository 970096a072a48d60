#pragma once

#include "database/sqlaccess.h"

#include <QScopeGuard>

// How often a transaction that met a lock conflict is run in all.
constexpr int kLockAttempts = 8;

// True for the failures that only a concurrent transaction caused (a lock conflict, an
// update conflict, a deadlock, a row deleted by a transaction this one waited for): the same
// work run again a moment later can succeed. The engine reports the last one with its
// generic code and the text "cannot update erased record", hence the message.
bool IsLockConflict(long code, const QString& engineMessage = {});

// Waits a little before attempt `attempt` (1 for the first repeat): longer with each
// attempt and by a random share, so that two workstations that met do not meet again.
void PauseBeforeLockRetry(int attempt);

// While a retry runs, the shared SQL operations do not show or count a failure that only a
// concurrent transaction caused: they roll the shared transaction back, return their
// neutral result and keep the failure here. Holds nest; the outermost one decides. The
// program works on one thread, so there is one such state.
namespace lockretry {
void Hold();
void Release();
bool Holding();
// Called by the shared SQL operations with a failure; true when it is kept (not reported).
bool Keep(long code, const QString& operation, const QString& statement, const QString& engineMessage);
bool Conflicted();
void Clear();
// Reports the kept conflict through `sql` like any other failure (after the last attempt).
void ReportKept(TSqlAccess& sql);
} // namespace lockretry

// Runs `work`, one transaction that commits itself through the shared SQL operations, and
// runs it again after a short pause when it failed only because another workstation
// changed the same rows at the same time (a lock or update conflict, a deadlock). Such a
// failure is neither shown nor counted while attempts are left; after the last attempt it
// is reported like any other failure. Inside an outer retry the work runs once, the outer
// one repeats its whole transaction. Returns what the last run of `work` returned.
template <class Work>
auto RetryOnLockConflict(TSqlAccess& sql, Work&& work) -> decltype(work())
{
    if (lockretry::Holding())
        return work();
    for (int attempt = 1;; ++attempt) {
        lockretry::Clear();
        auto result = [&] {
            lockretry::Hold();
            const QScopeGuard release([] { lockretry::Release(); });
            return work();
        }();
        if (!lockretry::Conflicted())
            return result;
        if (attempt == kLockAttempts) {
            lockretry::ReportKept(sql);
            return result;
        }
        PauseBeforeLockRetry(attempt);
    }
}
