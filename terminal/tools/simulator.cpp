// tallwerk-terminal: plays a time terminal below the terminal root. It sets a terminal up,
// appends raw records and bookings as the terminal would write them (an employee swiping
// a badge), shows chains, and makes the terminal answer with the library's error codes.
// Everything it does to records goes through the terminal library, as the program's does.

#include "database/timevalue.h"
#include "terminal/cpt.h"
#include "terminal/cptterminal.h"
#include "terminal/cpttexts.h"
#include "terminal/termencode.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QRegularExpression>

#include <cstdio>
#include <functional>
#include <map>

using namespace Qt::Literals::StringLiterals;

namespace {

// These values are the program's interface to scripts, and kUsage lists them. A bad command line
// is kept apart from a call the library refused.
enum ExitCode { kSuccess = 0, kLibraryFailed = 1, kBadCommandLine = 2 };

// The text is maintained by hand, so a new command or option has to be added here as well as in
// main.
const QString kUsage = u"Aufruf: tallwerk-terminal [--root ORDNER] [--system S] [--node K] BEFEHL ...\n"
                       "\n"
                       "Befehle:\n"
                       "  init --config NAME [--hardware HEX] [--version M.m]\n"
                       "                         richtet das Terminal ein oder ändert seine Konfiguration\n"
                       "  put KETTE ART HEX      hängt einen Satz an (Art wie 0x10, Text als Hex-Bytes)\n"
                       "  swipe MA_NR ART [TT.MM.JJJJ HH:mm]\n"
                       "                         bucht in Kette 2, wie das Terminal es kodiert\n"
                       "                         (ART: kommt, geht, pause, auspause oder wie 0x50)\n"
                       "  show KETTE             zeigt die Sätze einer Kette: Art, Text hex und als Text\n"
                       "  fail CODE [ANZAHL]     die nächsten ANZAHL Aufrufe (1) antworten mit CODE\n"
                       "\n"
                       "Optionen:\n"
                       "  --root ORDNER          Terminal-Wurzelordner (Vorgabe: TALLWERK_CPT_ROOT,\n"
                       "                         sonst <Programmordner>/Terminal)\n"
                       "  --system S             Systemnummer 0-9 (Vorgabe 1)\n"
                       "  --node K               Knotennummer 1-250 (Vorgabe 1)\n"
                       "\n"
                       "Exit-Codes: 0 erfolgreich, 1 ein Aufruf der Terminalbibliothek schlug fehl, "
                       "2 fehlerhafte Befehlszeile."_s;

void printLine(std::FILE* stream, const QString& text)
{
    // Converts to the local encoding so that umlauts reach the console in its own character set.
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fputc('\n', stream);
}

int badCommandLine(const QString& reason)
{
    // Goes to stderr so that stdout carries results alone. The exit code is returned to let
    // callers report and leave in one statement.
    printLine(stderr, reason);
    printLine(stderr, u"Hilfe: tallwerk-terminal --help"_s);
    return kBadCommandLine;
}

// Exit code of a library result, printing code and text when it failed.
int libraryResult(int code)
{
    if (code == cpt::Ok)
        return kSuccess;
    // CptErrorText is empty for a code it does not know, so the number is printed as well.
    printLine(stderr, u"Fehler Nr. %1 mit CPT Terminal: %2"_s.arg(code).arg(CptErrorText(code)));
    return kLibraryFailed;
}

// A number within [low, high]: decimal, or hexadecimal with "0x".
bool parseNumber(const QString& text, int low, int high, int& value)
{
    bool ok = false;
    const bool hex = text.startsWith(u"0x"_s, Qt::CaseInsensitive);
    // The value is written even when the check fails, so callers must not use it after false. Too
    // large a number clears ok.
    value = hex ? text.mid(2).toInt(&ok, 16) : text.toInt(&ok, 10);
    // toInt by itself would also take signs and surrounding blanks; the pattern limits the input
    // to plain digits with an optional "0x".
    static const QRegularExpression plain(u"^(0[xX][0-9A-Fa-f]+|[0-9]+)$"_s);
    return ok && plain.match(text).hasMatch() && value >= low && value <= high;
}

bool parseHexBytes(QString text, QByteArray& bytes)
{
    // Blanks between bytes are allowed, so "41 42" and "4142" mean the same. The parameter is a
    // copy and can be changed freely.
    text.remove(u' ');
    // Demands whole pairs, because fromHex would skip invalid characters instead of reporting
    // them. An empty argument matches and gives an empty text.
    static const QRegularExpression hexPairs(u"^([0-9A-Fa-f]{2})*$"_s);
    if (!hexPairs.match(text).hasMatch())
        return false;
    bytes = QByteArray::fromHex(text.toLatin1());
    // The text goes to cpt_load as a pointer without a length, so a zero byte inside it could not
    // be told from its end.
    return !bytes.contains('\0');
}

QString recordLine(int kind, const QByteArray& text)
{
    QString shown;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes outside printable ASCII show as dots. Packed records contain them too: the digit
        // pairs 95 to 99 are written as 127 to 131.
        shown += byte >= 32 && byte < 127 ? QChar(char16_t(byte)) : QLatin1Char('.');
    }
    // Kind 0x10 with the text "AB" gives 0x10, 4142 and "AB". The last two values are filled in by
    // a single arg call, so a "%1" within the record text is not taken for a placeholder.
    return u"0x%1  %2  \"%3\""_s.arg(kind, 2, 16, QLatin1Char('0')).arg(QString::fromLatin1(text.toHex().toUpper()), shown);
}

// The address of the terminal a command works on. main replaces both values with the options,
// whose defaults are the same.
struct Terminal
{
    int system = 1;
    int node = 1;
};

// ---------------------------------------------------------------------------------------
// The commands

int runInit(const Terminal& t, const QCommandLineParser& parser, const QStringList& args)
{
    if (!args.isEmpty())
        return badCommandLine(u"init erwartet keine weiteren Argumente."_s);
    const QString name = parser.value(u"config"_s);
    // Blanks are allowed inside the name but not at its ends: one visible character, then
    // optionally up to seven of any printable kind and a visible last one. An empty name fails as
    // well.
    static const QRegularExpression validName(u"^[!-~]([ -~]{0,7}[!-~])?$"_s);
    if (!validName.match(name).hasMatch())
        return badCommandLine(u"--config braucht einen Namen aus 1 bis 9 druckbaren ASCII-Zeichen."_s);
    // -1 stands for an option not given. It lies outside the accepted ranges, so it cannot collide
    // with a real value such as 0.
    int hardware = -1, major = -1, minor = -1;
    if (parser.isSet(u"hardware"_s)) {
        QString hex = parser.value(u"hardware"_s);
        // parseNumber reads a number without prefix as decimal, so the prefix is added here: "20"
        // means 0x20, which is 32.
        if (!hex.startsWith(u"0x"_s, Qt::CaseInsensitive))
            hex.prepend(u"0x"_s);
        if (!parseNumber(hex, 0, 0xFFFF, hardware))
            return badCommandLine(u"--hardware erwartet eine Hexadezimalzahl von 0 bis FFFF."_s);
    }
    if (parser.isSet(u"version"_s)) {
        // "2.1" gives 2 and 1, while "2" and "2.1.0" fail on the number of parts.
        const QStringList parts = parser.value(u"version"_s).split(u'.');
        if (parts.size() != 2 || !parseNumber(parts[0], 0, 255, major) || !parseNumber(parts[1], 0, 255, minor))
            return badCommandLine(u"--version erwartet Haupt- und Unterversion wie 2.1 (je 0 bis 255)."_s);
    }
    CptTerminal terminal(CptRoot(), t.system, t.node);
    CptTerminalConfig written;
    // The callback changes just the fields the user named and leaves the others as Configure
    // passed them in. Running init again with a new name thus keeps the hardware code and version
    // it finds.
    const int result = terminal.Configure([&](CptTerminalConfig& c) {
        c.configName = name.toLatin1();
        if (hardware >= 0)
            c.hardware = static_cast<quint16>(hardware);
        // Both parts come from one option, so testing the major version covers the minor one.
        if (major >= 0) {
            c.versionMajor = static_cast<quint8>(major);
            c.versionMinor = static_cast<quint8>(minor);
        }
        // Copied last, after all changes, so that the message below can show the full
        // configuration once Configure has returned.
        written = c;
    });
    if (result != cpt::Ok)
        return libraryResult(result);
    // The hardware code is padded to at least two hex digits, so 5 appears as "05".
    printLine(stdout, u"Terminal %1: %2, Hardware %3, Version %4.%5, Speicher %6 Sätze (%7)"_s
                          .arg(CptTerminal::FolderName(t.system, t.node), QString::fromLatin1(written.configName))
                          .arg(QString::number(written.hardware, 16).toUpper().rightJustified(2, QLatin1Char('0')))
                          .arg(uint(written.versionMajor))
                          .arg(uint(written.versionMinor))
                          .arg(written.capacity)
                          .arg(terminal.Folder()));
    return kSuccess;
}

int runPut(const Terminal& t, const QStringList& args)
{
    int chain = 0, kind = 0;
    QByteArray text;
    if (args.size() != 3)
        return badCommandLine(u"put erwartet KETTE ART HEX."_s);
    if (!parseNumber(args[0], 1, 255, chain))
        return badCommandLine(u"Die Kette \"%1\" ist keine Zahl von 1 bis 255."_s.arg(args[0]));
    // Decimal works too: "16" and "0x10" give the same kind.
    if (!parseNumber(args[1], 0, 255, kind))
        return badCommandLine(u"Die Art \"%1\" ist kein Byte (wie 0x10)."_s.arg(args[1]));
    if (!parseHexBytes(args[2], text))
        return badCommandLine(u"Der Text \"%1\" besteht nicht aus Hex-Bytes ohne 00."_s.arg(args[2]));
    // The bytes go out as typed, without TTermEncode, so this command can also write records that
    // do not decode as a booking.
    if (const int result = cpt_load(t.system, t.node, chain, text.constData(), kind); result != cpt::Ok)
        return libraryResult(result);
    // Shows the values handed to the library; nothing is read back from the chain.
    printLine(stdout, recordLine(kind, text));
    return kSuccess;
}

bool parseSwipeKind(const QString& text, int& kind)
{
    static const std::map<QString, int> named {
        {u"kommt"_s, termkind::Kommt}, {u"geht"_s, termkind::Geht},
        {u"pause"_s, termkind::InPause}, {u"auspause"_s, termkind::AusPause}};
    // The names are matched in lower case, so "Kommt" and "KOMMT" work as well.
    if (const auto it = named.find(text.toLower()); it != named.end()) {
        kind = it->second;
        return true;
    }
    // Requires the prefix, because "50" would otherwise pass as decimal 50, which is 0x32 and not
    // the kind 0x50 the user most likely has in mind.
    return text.startsWith(u"0x"_s, Qt::CaseInsensitive) && parseNumber(text, 0, 255, kind);
}

int runSwipe(const Terminal& t, const QStringList& args)
{
    // Date and time come as two arguments, or as one when quoted, which is why three are accepted
    // as well as four.
    if (args.size() < 2 || args.size() > 4)
        return badCommandLine(u"swipe erwartet MA_NR ART [TT.MM.JJJJ HH:mm]."_s);
    // The command line has no place for wage type, cost or order values, so they keep their
    // defaults. Kind 0x50 is booked with wage type 0 and no cost centre or carrier, kind 0x70 with
    // sixteen zeros.
    TTermBooking booking;
    // parseNumber would accept hexadecimal too; an employee number is meant to be decimal, so the
    // prefix is refused here.
    if (!parseNumber(args[0], 0, 999999, booking.maNr) || args[0].startsWith(u"0x"_s, Qt::CaseInsensitive))
        return badCommandLine(u"Die Mitarbeiternummer \"%1\" ist keine Zahl von 0 bis 999999."_s.arg(args[0]));
    if (!parseSwipeKind(args[1], booking.kind))
        return badCommandLine(u"Die Art \"%1\" ist weder kommt, geht, pause, auspause noch ein Byte wie 0x10."_s.arg(args[1]));
    QDateTime moment = QDateTime::currentDateTime();
    if (args.size() > 2) {
        // Joining with a blank restores the form the pattern expects, however the shell split it.
        // A date without a time fails the parse below.
        const QString text = args.mid(2).join(u' ');
        moment = QDateTime::fromString(text, u"dd.MM.yyyy HH:mm"_s);
        if (!moment.isValid())
            return badCommandLine(u"\"%1\" ist kein Zeitpunkt der Form TT.MM.JJJJ HH:mm."_s.arg(text));
    }
    booking.moment = tv::wholeMinute(tv::fromDateTime(moment));

    CptInfo info;
    // The terminal's own configuration name decides the record format, so it has to be read before
    // encoding. A terminal that reports an error here gets no record.
    if (const int result = cpt_info(t.system, t.node, &info); result != cpt::Ok)
        return libraryResult(result);
    int kindByte = 0;
    QByteArray text;
    QString error;
    // A booking that cannot be encoded counts as a wrong command line, with exit code 2, since the
    // cause is a value and nothing has been sent.
    if (!TTermEncode(QString::fromLatin1(info.ConfigName())).Encode(booking, kindByte, text, &error))
        return badCommandLine(error);
    constexpr int kBookingChain = 2;
    // Uses the encoded kind byte, not booking.kind: for "geht" on a TD192 terminal that is 251
    // instead of 0x20.
    if (const int result = cpt_load(t.system, t.node, kBookingChain, text.constData(), kindByte); result != cpt::Ok)
        return libraryResult(result);
    printLine(stdout, recordLine(kindByte, text));
    return kSuccess;
}

int runShow(const Terminal& t, const QStringList& args)
{
    int chain = 0;
    if (args.size() != 1 || !parseNumber(args[0], 1, 255, chain))
        return badCommandLine(u"show erwartet eine Kette von 1 bis 255."_s);
    CptRecord record;
    // Fetches ahead of the loop, so an empty chain skips the loop and ends with NoRecord.
    int result = cpt_getfirst(t.system, t.node, chain, &record);
    // A record cut short by a crash is shown too, marked as such.
    while ((result == cpt::Ok || result == cpt::BadMessage) && record.Delivered()) {
        // The line is built before the next call reuses the same record. BadMessage gets here only
        // together with a delivered record, so its readable part is printed with the mark.
        const QString line = recordLine(record.Kind(), record.Text());
        printLine(stdout, result == cpt::BadMessage ? line + u" (unvollständig)"_s : line);
        // The call names neither terminal nor chain, so it depends on the record that cpt_getfirst
        // filled; a fresh one would not do.
        result = cpt_getnext(&record);
    }
    // NoRecord is the normal end of a chain and counts as success, also when nothing was printed.
    // Any other code that stopped the loop is reported, including a BadMessage that delivered no
    // record.
    return libraryResult(result == cpt::NoRecord ? cpt::Ok : result);
}

int runFail(const Terminal& t, const QStringList& args)
{
    // A count left out means one failing call.
    int code = 0, count = 1;
    if (args.isEmpty() || args.size() > 2)
        return badCommandLine(u"fail erwartet CODE [ANZAHL]."_s);
    if (!parseNumber(args[0], 0, 255, code))
        return badCommandLine(u"Der Code \"%1\" ist keine Zahl von 0 bis 255."_s.arg(args[0]));
    if (args.size() == 2 && !parseNumber(args[1], 0, 1000000, count))
        return badCommandLine(u"Die Anzahl \"%1\" ist keine Zahl von 0 bis 1000000."_s.arg(args[1]));
    // The exit code tells whether the fault was stored, not the code to be injected: "fail 5 3"
    // ends with 0 when InjectFault succeeds.
    return libraryResult(CptTerminal(CptRoot(), t.system, t.node).InjectFault(code, count));
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    // Declared by hand so that help prints kUsage with the commands and exit codes instead of the
    // option list Qt would generate.
    const QCommandLineOption help({u"h"_s, u"help"_s}, u"Zeigt diese Hilfe."_s);
    parser.addOptions({
        help,
        {u"root"_s, u"Terminal-Wurzelordner (Vorgabe: TALLWERK_CPT_ROOT, sonst <Programmordner>/Terminal)."_s, u"ORDNER"_s},
        {u"system"_s, u"Systemnummer 0-9 (Vorgabe 1)."_s, u"S"_s, u"1"_s},
        {u"node"_s, u"Knotennummer 1-250 (Vorgabe 1)."_s, u"K"_s, u"1"_s},
        {u"config"_s, u"init: Name der Konfiguration."_s, u"NAME"_s},
        {u"hardware"_s, u"init: Hardwarecode hexadezimal."_s, u"HEX"_s},
        {u"version"_s, u"init: Version als Haupt.Unter."_s, u"M.m"_s},
    });
    // parse reports a failure back, whereas process would end the program itself and bypass the
    // exit code 2 promised in kUsage.
    if (!parser.parse(app.arguments()))
        return badCommandLine(parser.errorText());
    // Checked ahead of the other options, so help also appears without a command or next to a
    // wrong value.
    if (parser.isSet(help)) {
        printLine(stdout, kUsage);
        return kSuccess;
    }

    Terminal t;
    // An option left out supplies its default "1" as text and passes through the same check.
    if (!parseNumber(parser.value(u"system"_s), 0, 9, t.system))
        return badCommandLine(u"--system erwartet eine Zahl von 0 bis 9."_s);
    if (!parseNumber(parser.value(u"node"_s), 1, 250, t.node))
        return badCommandLine(u"--node erwartet eine Zahl von 1 bis 250."_s);
    // The library takes its root from this variable before anything else.
    if (parser.isSet(u"root"_s))
        qputenv("TALLWERK_CPT_ROOT", parser.value(u"root"_s).toLocal8Bit());

    QStringList args = parser.positionalArguments();
    if (args.isEmpty())
        return badCommandLine(u"Es fehlt der Befehl: init, put, swipe, show oder fail."_s);
    // Takes the command off the list, so the commands see their own arguments starting at index 0.
    const QString command = args.takeFirst();
    const bool initOptions = parser.isSet(u"config"_s) || parser.isSet(u"hardware"_s) || parser.isSet(u"version"_s);
    // init is handled apart because it needs the parser for its options, while the other commands
    // share one signature and go through the table below.
    if (command == u"init"_s) {
        if (!parser.isSet(u"config"_s))
            return badCommandLine(u"init braucht --config NAME."_s);
        return runInit(t, parser, args);
    }
    // Refused rather than ignored, so that nobody believes a "put --config X" has changed the
    // configuration.
    if (initOptions)
        return badCommandLine(u"--config, --hardware und --version gehören zu init."_s);
    // A new command without options of its own needs an entry here, and its name in kUsage and in
    // the two messages that list the commands.
    const std::map<QString, std::function<int(const Terminal&, const QStringList&)>> commands {
        {u"put"_s, runPut}, {u"swipe"_s, runSwipe}, {u"show"_s, runShow}, {u"fail"_s, runFail}};
    const auto it = commands.find(command);
    if (it == commands.end())
        return badCommandLine(u"Unbekannter Befehl \"%1\": init, put, swipe, show oder fail."_s.arg(command));
    return it->second(t, args);
}
