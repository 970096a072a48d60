/*
 * Translates the program's arguments into a Call that names the mode and carries its checked
 * parameters, and builds the usage text. A leading dash sends the arguments to the option parser,
 * other arguments are tried as an evaluation call, and what fits neither opens the windows or
 * becomes an error, depending on the display. Errors travel as a Call with mode Invalid and a
 * German message. The option table feeds both the parser and the usage, so a new row appears in
 * both.
 */
#include "shell/commandline.h"

#include <QtGlobal>

namespace commandline {
namespace {

// The two flags come last and default to false, so most rows omit them. A row that sets takesUser
// must also spell out takesForce, as the one for --restore does.
struct Option
{
    const char* name;
    Mode mode;
    // The exact number of arguments left after --force and --user with its name have been taken
    // out.
    int argumentCount;
    // Also quoted in the error for a wrong argument count. It is converted as Latin-1, unlike the
    // description, which is read as UTF-8 and may hold umlauts.
    const char* synopsis;   // the arguments as the usage shows them
    const char* description;
    bool takesForce = false;  // "--force" may follow the arguments
    bool takesUser = false;   // "--user <Name>" may follow the arguments
};

const QString kForce = QStringLiteral("--force");
const QString kUserOption = QStringLiteral("--user");

// Every mode that is chosen by an option, in the order the usage lists them.
const Option kOptions[] = {
    {"--terminal-sync", Mode::TerminalSync, 0, "",
     "gleicht das Terminal der Einstellungen ohne Fenster mit der Datenbank ab\n"
     "(die dort angehakten Schritte: Ausweise, Namen, Uhr, Buchungen)"},
    {"--export-lohn", Mode::ExportLohn, 3, "<von> <bis> <Datei> [--force]",
     "schreibt den Lohnexport (Textdatei) der abgerechneten Buchungsanteile des Zeitraums;\n"
     "bei fehlerhaften oder seit ihrer Änderung nicht abgerechneten Buchungen nur mit --force", true},
    {"--export-xml", Mode::ExportXml, 3, "<von> <bis> <Datei> [--force]",
     "schreibt den XML-Export für das Lohnprogramm (alle Mitarbeiter); --force wie oben", true},
    {"--arbzg", Mode::Arbzg, 2, "<von> <bis>",
     "prüft die Arbeitszeiten aller Mitarbeiter gegen das Arbeitszeitgesetz und gibt die\n"
     "Verstöße als Text mit Semikolon getrennt aus (Exit-Code 1, wenn es welche gibt)"},
    {"--backup", Mode::Backup, 1, "<Datei>",
     "sichert die Datenbank in die Datensicherungsdatei (ein Datenträger)"},
    {"--restore", Mode::Restore, 1, "<Datei> [--user <Name>]",
     "sichert die Datenbank aus der Datensicherungsdatei zurück (nur wenn niemand\n"
     "sonst mit der Datenbank arbeitet); hat die Datenbank Benutzer mit Kennwort, nur\n"
     "mit --user und dem Namen eines Administrators, dessen Kennwort von der\n"
     "Standardeingabe gelesen wird (eine Zeile)",
     false, true},
    {"--help", Mode::Help, 0, "", "zeigt diese Hilfe"},
};

// Matches the whole name, case-sensitively, and returns null for an unknown one. The short form -h
// is mapped here instead of having a row, so the usage does not list it.
const Option* optionNamed(const QString& name)
{
    if (name == QLatin1String("-h"))
        return optionNamed(QStringLiteral("--help"));
    for (const Option& option : kOptions)
        if (name == QLatin1String(option.name))
            return &option;
    return nullptr;
}

// The other fields keep their defaults. An empty error is a signal of its own: it tells Parse that
// the arguments are no evaluation call, so that it can still open the windows.
Call invalid(const QString& error)
{
    Call call;
    call.mode = Mode::Invalid;
    call.error = error;
    return call;
}

QString dayText(const QDate& day)
{
    return day.toString(QStringLiteral("dd.MM.yyyy"));
}

// Needs at least one argument, which Parse ensures. The optional switches are removed first, so
// that the count check sees only the real arguments.
Call optionCall(const QStringList& args)
{
    const Option* option = optionNamed(args.first());
    if (!option)
        return invalid(QStringLiteral("Unbekannte Option \"%1\".").arg(args.first()));
    QStringList rest = args.mid(1);
    // --force is removed only where the option takes it, at any position and even when repeated.
    // Elsewhere it stays in the list and counts as a surplus argument: "--backup x --force" leaves
    // two arguments where one is expected.
    const bool force = option->takesForce && rest.removeAll(kForce) > 0;
    QString user;
    // Searched for with every option, so that a misplaced --user gets its own message instead of
    // the one about the argument count.
    const qsizetype userAt = rest.indexOf(kUserOption);
    if (userAt >= 0) {
        if (!option->takesUser)
            return invalid(QStringLiteral("%1 gilt nur für --restore.").arg(kUserOption));
        // The size is tested first because at() must not be called past the end of the list.
        if (userAt + 1 >= rest.size() || rest.at(userAt + 1).trimmed().isEmpty())
            return invalid(QStringLiteral("%1 erwartet den Namen eines Benutzers.").arg(kUserOption));
        user = rest.at(userAt + 1).trimmed();
        // Takes out the switch together with its name; a --user still left after that was given
        // twice. "--restore f --user Meier" shrinks from three arguments to the one expected.
        rest.remove(userAt, 2);
        if (rest.contains(kUserOption))
            return invalid(QStringLiteral("%1 darf nur einmal angegeben werden.").arg(kUserOption));
    }
    if (rest.size() != option->argumentCount) {
        // Options without arguments have an empty synopsis, which would leave a gap in the general
        // message.
        if (option->argumentCount == 0)
            return invalid(QStringLiteral("%1 erwartet keine weiteren Argumente.").arg(QLatin1String(option->name)));
        return invalid(QStringLiteral("%1 erwartet %2.").arg(QLatin1String(option->name), QLatin1String(option->synopsis)));
    }
    Call call;
    call.mode = option->mode;
    // Still plain texts: dates and file names are not checked here.
    call.arguments = rest;
    call.force = force;
    call.user = user;
    return call;
}

// "<employee id> <first day> [<last day>]". Arguments that do not even start like an
// evaluation call give Invalid with an empty error.
Call evaluationCall(const QStringList& args)
{
    bool ok = false;
    // value() yields an empty string for a missing argument, so a short list fails the conversion
    // instead of being read past its end.
    const int id = args.value(0).trimmed().toInt(&ok);
    const QDate first = DateArgument(args.value(1));
    if (args.size() < 2 || !ok || id < 0 || !first.isValid())
        return invalid(QString());
    Call call;
    call.mode = Mode::Evaluate;
    call.employeeId = id;
    call.first = first;
    // Without a second date the evaluation covers just this one day.
    call.last = first;
    // From here on the call has an ID and a valid first day, so mistakes get a message instead of
    // falling back to the windows.
    if (args.size() > 3)
        return invalid(QStringLiteral("Zu viele Argumente: erwartet <Mitarbeiter-ID> <erster Tag> [<letzter Tag>]."));
    if (args.size() == 3) {
        call.last = DateArgument(args[2]);
        if (!call.last.isValid())
            return invalid(QStringLiteral("Ungültiges Enddatum \"%1\" (erwartet TT.MM.JJJJ).").arg(args[2]));
        // The same day twice is accepted; only an earlier end is refused.
        if (call.last < call.first)
            return invalid(QStringLiteral("Das Enddatum %1 liegt vor dem Anfangsdatum %2.")
                               .arg(dayText(call.last), dayText(call.first)));
    }
    return call;
}

QString usageLine(const QString& command, const QString& description)
{
    constexpr int kColumn = 44;
    const QStringList lines = description.split(QLatin1Char('\n'));
    QString text = QStringLiteral("  ") + command;
    // Keeps at least one blank before the description: 43 characters are padded to 44, while 44 or
    // more push the description onto its own line.
    if (text.size() + 1 > kColumn)
        text += QLatin1Char('\n') + QString(kColumn, QLatin1Char(' '));
    else
        text = text.leftJustified(kColumn);
    text += lines.first() + QLatin1Char('\n');
    for (const QString& line : lines.mid(1))
        text += QString(kColumn, QLatin1Char(' ')) + line + QLatin1Char('\n');
    return text;
}

} // namespace

Call Parse(const QStringList& args, bool displayAvailable)
{
    const QString noDisplay = QStringLiteral("Ohne grafische Oberfläche (DISPLAY) kann das Programm keine Fenster öffnen.");
    if (args.isEmpty())
        return displayAvailable ? Call{} : invalid(noDisplay);
    const QString& first = args.first();
    // Keeps "-5" from being taken for an option. It goes to evaluationCall, which rejects negative
    // IDs with an empty error. A lone "-" has no second character and counts as an unknown option.
    const bool negativeNumber = first.size() > 1 && first.at(1).isDigit();
    if (first.startsWith(QLatin1Char('-')) && !negativeNumber)
        return optionCall(args);
    Call call = evaluationCall(args);
    // Only Invalid with an empty error goes on; a recognised call or a specific message is final.
    if (call.mode == Mode::Evaluate || !call.error.isEmpty())
        return call;
    if (displayAvailable)
        return Call{};
    return invalid(QStringLiteral("\"%1\" ist kein Aufruf ohne Fenster. %2").arg(args.join(QLatin1Char(' ')), noDisplay));
}

// Looks only at the environment and opens no connection, so a stale DISPLAY still counts. A
// variable that is set but empty counts as missing.
bool DisplayAvailable()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
           || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

// Surrounding blanks are ignored and the German form is tried first. Callers have to check
// isValid() on the result.
QDate DateArgument(const QString& text)
{
    QDate day = QDate::fromString(text.trimmed(), QStringLiteral("dd.MM.yyyy"));
    if (!day.isValid())
        day = QDate::fromString(text.trimmed(), Qt::ISODate);
    return day;
}

QString Usage()
{
    QString text = QStringLiteral("Aufruf:\n");
    text += usageLine(QStringLiteral("tallwerk"), QStringLiteral("startet das Programm mit seinen Fenstern"));
    text += usageLine(QStringLiteral("tallwerk <Mitarbeiter-ID> <Tag> [<Tag>]"),
                      QStringLiteral("wertet die Tage vom ersten bis zum letzten Tag ohne Fenster aus\n"
                                     "(ID 0: alle Mitarbeiter; Tage als TT.MM.JJJJ oder JJJJ-MM-TT)"));
    for (const Option& option : kOptions) {
        QString command = QStringLiteral("tallwerk ") + QLatin1String(option.name);
        // Adds the synopsis only where there is one, so that options without arguments get no
        // trailing blank.
        if (option.argumentCount > 0 || option.takesUser)
            command += QLatin1Char(' ') + QLatin1String(option.synopsis);
        text += usageLine(command, QString::fromUtf8(option.description));
    }
    // Fixed text that is not derived from the option table, so a new row there does not change the
    // exit codes described here.
    text += QStringLiteral(
        "\n"
        "Tage als TT.MM.JJJJ. Ohne grafische Oberfläche startet nur ein Aufruf ohne Fenster.\n"
        "\n"
        "Exit-Code: 0 ohne Fehler; 1 wenn die Arbeit scheiterte: fehlerhafte Buchungen oder\n"
        "unbekannter Mitarbeiter, beim Terminal-Abgleich kein passender Terminalplatz oder ein\n"
        "Fehler der Terminalbibliothek, beim Export keine Daten im Zeitraum, fehlerhafte oder\n"
        "nicht abgerechnete Buchungen (ohne --force) oder eine Datei, die nicht geschrieben\n"
        "werden konnte, bei --arbzg gefundene Verstöße, bei der Daten-\n"
        "sicherung eine Datei, die nicht geschrieben oder gelesen werden konnte; 2 bei falschem\n"
        "Aufruf und bei --restore ohne die nötige Anmeldung eines Administrators;\n"
        "3 wenn die Datenbank nicht erreichbar oder nicht vorhanden war (ohne Fenster wird\n"
        "keine angelegt) oder ein Befehl scheiterte.\n");
    return text;
}

} // namespace commandline
