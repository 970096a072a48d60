/*
 * Turns library result codes into a shown message followed by an exception, and opens and closes
 * terminal exchanges with that check.
 */
#include "terminal/cptaccess.h"

#include "database/messages.h"
#include "terminal/cpt.h"
#include "terminal/cpttexts.h"

QString CptCheckMessage(int code)
{
    return QStringLiteral("Fehler Nr. %1 mit CPT Terminal.").arg(code) + QLatin1Char('\r') + CptErrorText(code);
}

void CptCheck(int result)
{
    if (result == 0)
        return;
    messages().error(CptCheckMessage(result));
    throw TCptAbort(result);
}

void CptOpen(int system, int node)
{
    CptCheck(open_system(system));
    // Not checked at once, because CptCheck throws and would skip the close_system that has to
    // follow a failed lock.
    const int locked = cpt_lock(system, node);
    if (locked != 0)
        close_system(system);
    CptCheck(locked);
}

void CptClose(int system, int node)
{
    const int unlocked = cpt_unlock(system, node);
    const int closed = close_system(system);
    CptCheck(unlocked);
    CptCheck(closed);
}
