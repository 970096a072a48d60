/*
 * Turns result codes of the terminal library into German messages and recodes text into the
 * terminal's character set. The two functions are independent and keep no state, so they can be
 * called in any order.
 */
#include "terminal/cpttexts.h"

#include "terminal/cpt.h"

QString CptErrorText(int code)
{
    switch (code) {
    case cpt::BadMessage: return QStringLiteral("Falscher Aufbau der Message.");
    case cpt::BadCommand: return QStringLiteral("Falsches BitBus Kommando.");
    case cpt::MessageTooLong: return QStringLiteral("Message zu lang.");
    case cpt::NoSystem: return QStringLiteral("BBS-System nicht vorhanden.");
    case cpt::NoNode: return QStringLiteral("BBS-Node nicht vorhanden.");
    case cpt::BadPortAddress: return QStringLiteral("Ungültige Portadresse.");
    case cpt::OrderTimeout: return QStringLiteral("Timeout in Order Message.");
    case cpt::ReplyTimeout: return QStringLiteral("Timeout in Reply Message.");
    case cpt::ApplicationTimeout: return QStringLiteral("Timeout in User Application.");
    case cpt::BadParameter: return QStringLiteral("Parameter ungültig.");
    case cpt::HexChecksum: return QStringLiteral("Chk-Summenfehler in Hex-File.");
    case cpt::FileError: return QStringLiteral("Dateilese oder -schreib Fehler.");
    case cpt::NoRecord: return QStringLiteral("Kein Datensatz vorhanden.");
    // A code without a case, success included, gives a null string, so a caller that shows the
    // text should print the number beside it.
    default: return QString();
    }
}

QString CptTerminalText(const QString& text)
{
    QString result = text;
    for (QChar& c : result) {
        switch (c.unicode()) {
        // Both cases of an umlaut share one code, so the step cannot be undone. One character
        // replaces one character, which keeps the length: "Müller" stays at six.
        case 0x00E4: case 0x00C4: c = QChar(0x15); break;   // ä Ä
        case 0x00F6: case 0x00D6: c = QChar(0x17); break;   // ö Ö
        case 0x00FC: case 0x00DC: c = QChar(0x19); break;   // ü Ü
        case 0x00DF: c = QChar(0x06); break;                // ß
        default: break;
        }
    }
    return result;
}
