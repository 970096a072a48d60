/*
 * Holds the state behind RetryOnLockConflict: a count of nested holds and at most one conflict.
 * While the count is above zero, Keep stores a concurrency failure instead of leaving it to be
 * reported, and ReportKept can later pass it to ReportError.
 */
#include "database/lockretry.h"

#include "database/dberror.h"

#include <QRandomGenerator>
#include <QThread>

#include <ibase.h>
#include <iberror.h>
#include <optional>

namespace {

struct Kept
{
    QString operation, statement, engineMessage;
    long code = 0;
};

int g_holds = 0;
std::optional<Kept> g_kept;

} // namespace

bool IsLockConflict(long code, const QString& engineMessage)
{
    if (code == isc_random)
        return engineMessage.contains(QLatin1String("cannot update erased record"));
    return code == isc_deadlock || code == isc_lock_conflict || code == isc_update_conflict || code == isc_lock_timeout;
}

void PauseBeforeLockRetry(int attempt)
{
    // The first repeat waits 30 to 79 ms, the seventh 210 to 259.
    const int ms = 30 * attempt + static_cast<int>(QRandomGenerator::global()->bounded(50));
    QThread::msleep(static_cast<unsigned long>(ms));
}

namespace lockretry {

void Hold() { ++g_holds; }
void Release() { --g_holds; }
bool Holding() { return g_holds > 0; }
bool Conflicted() { return g_kept.has_value(); }
void Clear() { g_kept.reset(); }

bool Keep(long code, const QString& operation, const QString& statement, const QString& engineMessage)
{
    if (g_holds == 0 || !IsLockConflict(code, engineMessage))
        return false;
    // The first conflict stays; later ones still return true, so they are not reported either.
    if (!g_kept)
        g_kept = Kept{operation, statement, engineMessage, code};
    return true;
}

void ReportKept(TSqlAccess& sql)
{
    if (!g_kept)
        return;
    // Copied and cleared first, so that ReportError starts with no conflict kept.
    const Kept kept = *g_kept;
    g_kept.reset();
    sql.ReportError(kept.operation, kept.statement, db::ErrorSentence(kept.code) + QLatin1Char('\n') + kept.engineMessage);
}

} // namespace lockretry
