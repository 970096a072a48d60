/*
 * Turns failures of the database into what a clerk reads on screen. ShowError() takes whatever
 * exception was caught, asks ErrorSentence() for advice matching its code and hands both to the
 * message interface. The engine's own text goes into the details.
 */
#include "database/dberror.h"

#include "database/messages.h"

#include <ibase.h>
#include <iberror.h>

namespace db {

// The parameter is moved into m_message, so m_what has to be built from the member. That works
// because m_message is declared before m_what. It keeps the bytes that what() points to alive as
// long as the exception.
DbError::DbError(QString message, long code, bool missingFile)
    : m_message(std::move(message)), m_code(code), m_missingFile(missingFile),
      m_what(m_message.toLocal8Bit())
{
}

QString ErrorSentence(long code)
{
    switch (code) {
    case isc_deadlock:
    case isc_lock_conflict:
    case isc_update_conflict:
    case isc_lock_timeout:
        return QStringLiteral("Ein anderer Arbeitsplatz bearbeitet gerade dieselben Daten. "
                              "Nichts wurde gespeichert. Bitte den Vorgang in einem Moment wiederholen.");
    case isc_io_error:
    case isc_io_create_err:
    case isc_io_open_err:
    case isc_io_read_err:
    case isc_io_write_err:
        return QStringLiteral("Die Datenbankdatei konnte nicht gelesen oder geschrieben werden. "
                              "Bitte prüfen, ob das Laufwerk erreichbar ist und freien Platz hat, "
                              "und den Vorgang dann wiederholen.");
    case isc_att_shutdown:
    case isc_shutdown:
    case isc_shutinprog:
    case isc_conn_lost:
    case isc_network_error:
    case isc_net_connect_err:
    case isc_net_read_err:
    case isc_net_write_err:
    case isc_lost_db_connection:
    case isc_unavailable:
        return QStringLiteral("Die Verbindung zur Datenbank ist unterbrochen. "
                              "Bitte prüfen, ob der Datenbankserver läuft und erreichbar ist, "
                              "und das Programm dann neu starten.");
    default:
        return {};
    }
}

void ShowError(const std::exception& error, const QString& context)
{
    // Other exceptions have no code or statement: they show just the context, with what() as
    // details.
    const auto* dbError = dynamic_cast<const DbError*>(&error);
    QString details = dbError ? dbError->message() : QString::fromLocal8Bit(error.what());
    if (dbError && !dbError->statement().isEmpty())
        details += QLatin1Char('\n') + dbError->statement();
    // Code 0 matches no case, so errors of this layer show the context alone.
    const QString sentence = dbError ? ErrorSentence(dbError->code()) : QString();
    messages().errorDetails(sentence.isEmpty() ? context : context + QLatin1Char('\n') + sentence, details);
}

} // namespace db
