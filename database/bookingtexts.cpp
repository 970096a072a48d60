/*
 * Turns booking codes into fixed German display texts through two independent switches. The two
 * numberings must not be mixed: 1 is "kommt" as a kind but "Geht - Buchung" as a status.
 */
#include "database/bookingtexts.h"

QString BookingKindText(int code)
{
    switch (code) {
    case 1: return QStringLiteral("kommt");
    case 2: return QStringLiteral("geht");
    case 3: return QStringLiteral("In Pause");
    case 4: return QStringLiteral("Aus Pause");
    case 5: return QStringLiteral("Lohnart Beginn");
    case 6: return QStringLiteral("Lohnart Ende");
    case 7: return QStringLiteral("Auftrag Beginn");
    case 8: return QStringLiteral("Auftrag Ende");
    // Differs from the default only by the exclamation mark, which tells a stored 9 from an
    // unknown code.
    case 9: return QStringLiteral("Fehler !");
    default: return QStringLiteral("Fehler");
    }
}

QString BookingStatusText(int code)
{
    switch (code) {
    case 1: return QStringLiteral("Geht - Buchung");
    case 2: return QStringLiteral("Geht in Pause");
    case 3: return QStringLiteral("Kommt aus Pause");
    case 4: return QStringLiteral("Kommt Buchung");
    case 5: return QStringLiteral("Doppelt in Pause");
    case 6: return QStringLiteral("Lohnart Beginn");
    case 7: return QStringLiteral("Auftrag Beginn");
    default: return QString();
    }
}
