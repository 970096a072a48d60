/*
 * Turns a Firebird open error into a German phrase by testing error codes and fragments of the
 * message text. The tests run from top to bottom and the first match wins, so their order decides
 * when an error fits several of them.
 */
#include "database/startfailure.h"

#include "database/dberror.h"

#include <ibase.h>
#include <iberror.h>

QString OpenFailureReason(const db::DbError& error)
{
    const QString text = error.message();
    // The search is case-sensitive and relies on the English wording of the engine's messages; a
    // changed wording falls through to the later tests.
    const auto says = [&](const char* words) { return text.contains(QLatin1String(words)); };
    if (says("already opened with engine instance") || says("\"lock\" operation"))
        return QStringLiteral("wird gerade von einem anderen Programm benutzt (ohne Datenbankserver kann nur ein "
                              "Programm zur Zeit sie öffnen)");
    if (error.isMissingFile())
        return QStringLiteral("ist nicht vorhanden");
    if (error.code() == isc_bad_db_format || says("is not a valid database"))
        return QStringLiteral("ist keine Datenbank (unbekanntes Dateiformat)");
    if (error.code() == isc_wrong_ods || says("unsupported on-disk structure"))
        return QStringLiteral("hat ein neueres Dateiformat, als dieser Datenbankserver kennt");
    if (says("File size is less than expected") || says("\"read\" operation"))
        return QStringLiteral("ist beschädigt: die Datei ist kürzer als erwartet oder nicht lesbar");
    if (says("Permission denied"))
        return QStringLiteral("darf von diesem Benutzer nicht gelesen oder geschrieben werden");
    if (error.code() == isc_login)
        return QStringLiteral("lehnt Benutzername oder Kennwort ab");
    if (error.code() == isc_network_error || error.code() == isc_net_connect_err || error.code() == isc_unavailable)
        return QStringLiteral("ist nicht erreichbar: der Datenbankserver antwortet nicht");
    // Only the first line is kept so that the reason stays on one line; an empty one is replaced
    // by a fixed text.
    const QString first = text.section(QLatin1Char('\n'), 0, 0).trimmed();
    return QStringLiteral("kann nicht geöffnet werden: ") + (first.isEmpty() ? QStringLiteral("unbekannter Fehler") : first);
}
