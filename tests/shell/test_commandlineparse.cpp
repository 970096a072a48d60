// Which mode a command line asks for. A start with a display keeps the old behaviour for
// arguments that name no mode (the windows open); without one they are a bad command line.

#include "shell/commandline.h"

#include <gtest/gtest.h>

using commandline::Mode;

namespace {

// Builds the list that Parse() takes from plain literals, which keeps the tables below readable.
// The strings are read as UTF-8, so umlauts would survive.
QStringList args(std::initializer_list<const char*> list)
{
    QStringList result;
    for (const char* a : list)
        result << QString::fromUtf8(a);
    return result;
}

TEST(CommandLineParse, EveryArgumentListGetsOneMode)
{
    struct Case
    {
        // An initializer_list does not own its strings. The braces that initialise cases keep the
        // arrays behind the lists alive as long as cases itself; a list stored by other means
        // could be left pointing at nothing.
        std::initializer_list<const char*> args;
        bool display;
        Mode mode;
        // A fragment of the expected message, so the wording around it may change without touching
        // the table.
        const char* error = "";
    };
    // The display decides just for arguments that name no mode: {"0"} gives Windows with one and
    // Invalid without. An unknown "--" option, a period that ends before it begins and surplus
    // arguments after a valid evaluation call are Invalid either way. For --restore, "--user" may
    // stand before or after the file, and its value does not count as the file; a blank name
    // counts as missing.
    const Case cases[] = {
        {{}, true, Mode::Windows},
        {{}, false, Mode::Invalid, "Ohne grafische Oberfläche"},
        {{"--help"}, false, Mode::Help},
        {{"-h"}, false, Mode::Help},
        {{"--help", "x"}, true, Mode::Invalid, "--help erwartet keine weiteren Argumente"},
        {{"--bogus"}, true, Mode::Invalid, "Unbekannte Option \"--bogus\""},
        {{"--bogus"}, false, Mode::Invalid, "Unbekannte Option"},
        {{"--terminal-sync"}, false, Mode::TerminalSync},
        {{"--terminal-sync", "jetzt"}, false, Mode::Invalid, "keine weiteren Argumente"},
        {{"--export-lohn", "01.03.2026", "31.03.2026", "a.txt"}, false, Mode::ExportLohn},
        {{"--export-xml", "01.03.2026", "31.03.2026"}, false, Mode::Invalid, "--export-xml erwartet <von> <bis> <Datei>"},
        {{"--backup", "s.bak"}, false, Mode::Backup},
        {{"--backup"}, false, Mode::Invalid, "--backup erwartet <Datei>"},
        {{"--restore", "s.bak", "x"}, false, Mode::Invalid, "--restore erwartet <Datei>"},
        {{"--restore", "s.bak", "--user", "Chefin"}, false, Mode::Restore},
        {{"--restore", "--user", "Chefin", "s.bak"}, false, Mode::Restore},
        {{"--restore", "s.bak", "--user"}, false, Mode::Invalid, "--user erwartet den Namen eines Benutzers"},
        {{"--restore", "s.bak", "--user", " "}, false, Mode::Invalid, "--user erwartet den Namen eines Benutzers"},
        {{"--restore", "--user", "Chefin"}, false, Mode::Invalid, "--restore erwartet <Datei>"},
        {{"--restore", "s.bak", "--user", "A", "--user", "B"}, false, Mode::Invalid, "nur einmal"},
        {{"--restore", "s.bak", "--user", "A", "--password", "geheim"}, false, Mode::Invalid, "--restore erwartet"},
        {{"--backup", "s.bak", "--user", "Chefin"}, false, Mode::Invalid, "--user gilt nur für --restore"},
        {{"--terminal-sync", "--user", "Chefin"}, false, Mode::Invalid, "--user gilt nur für --restore"},
        {{"--arbzg", "01.03.2026", "31.03.2026"}, false, Mode::Arbzg},
        {{"0", "05.03.2024"}, false, Mode::Evaluate},
        {{"12", "2024-03-05", "06.03.2024"}, false, Mode::Evaluate},
        {{"12", "05.03.2024", "04.03.2024"}, true, Mode::Invalid, "liegt vor dem Anfangsdatum"},
        {{"12", "05.03.2024", "06.03.2024", "x"}, true, Mode::Invalid, "Zu viele Argumente"},
        // Not an evaluation call: the windows where there is a display, an error where not.
        {{"0"}, true, Mode::Windows},
        {{"0"}, false, Mode::Invalid, "ist kein Aufruf ohne Fenster"},
        {{"abc", "01.01.2026"}, false, Mode::Invalid, "ist kein Aufruf ohne Fenster"},
        {{"0", "31.02.2026"}, false, Mode::Invalid, "ist kein Aufruf ohne Fenster"},
        {{"0", "31.02.2026"}, true, Mode::Windows},
        {{"-1", "05.03.2024"}, true, Mode::Windows},
        {{"-1", "05.03.2024"}, false, Mode::Invalid, "ist kein Aufruf ohne Fenster"},
    };
    for (const Case& c : cases) {
        const QStringList a = args(c.args);
        // Puts the display into the trace because the same arguments appear with and without one.
        SCOPED_TRACE((a.join(u' ') + QString::fromLatin1(c.display ? " (display)" : " (no display)")).toStdString());
        const commandline::Call call = commandline::Parse(a, c.display);
        EXPECT_EQ(call.mode, c.mode) << call.error.toStdString();
        // Compared as UTF-8 because messages such as "Ohne grafische Oberfläche" contain umlauts.
        EXPECT_TRUE(call.error.contains(QString::fromUtf8(c.error))) << call.error.toStdString();
        // Whoever gets Invalid must also get a reason, so that the program has something to print.
        if (c.mode == Mode::Invalid) {
            EXPECT_FALSE(call.error.isEmpty());
        }
    }
}

TEST(CommandLineParse, OnlyTheExportsTakeForceAfterTheirArguments)
{
    struct Case
    {
        std::initializer_list<const char*> args;
        Mode mode;
        // Expected for refused calls as well: "--backup s.bak --force" is Invalid and must not
        // report force as set.
        bool force;
    };
    // The flag may stand before or after the arguments of an export but does not count as one of
    // them: two dates and "--force" still lack the file, so that call is Invalid.
    const Case cases[] = {
        {{"--export-lohn", "01.03.2026", "31.03.2026", "a.txt"}, Mode::ExportLohn, false},
        {{"--export-lohn", "01.03.2026", "31.03.2026", "a.txt", "--force"}, Mode::ExportLohn, true},
        {{"--export-xml", "--force", "01.03.2026", "31.03.2026", "a.xml"}, Mode::ExportXml, true},
        {{"--export-xml", "01.03.2026", "31.03.2026", "--force"}, Mode::Invalid, false},
        {{"--backup", "s.bak", "--force"}, Mode::Invalid, false},
        {{"--arbzg", "01.03.2026", "31.03.2026", "--force"}, Mode::Invalid, false},
    };
    for (const Case& c : cases) {
        const QStringList a = args(c.args);
        SCOPED_TRACE(a.join(u' ').toStdString());
        const commandline::Call call = commandline::Parse(a, false);
        EXPECT_EQ(call.mode, c.mode) << call.error.toStdString();
        EXPECT_EQ(call.force, c.force);
        // The arguments are compared for accepted calls alone. They must be the two dates and the
        // file in this order, wherever the flag stood, which shows that "--force" was taken out of
        // the list.
        if (c.mode != Mode::Invalid) {
            // The dates stay text here, exactly as typed. The parentheses around the expected list
            // are needed because the preprocessor would otherwise split the macro argument at the
            // commas inside the braces.
            EXPECT_EQ(call.arguments, (QStringList{QStringLiteral("01.03.2026"), QStringLiteral("31.03.2026"),
                                                   c.mode == Mode::ExportLohn ? QStringLiteral("a.txt") : QStringLiteral("a.xml")}));
        }
    }
}

TEST(CommandLineParse, AnEvaluationCallCarriesItsEmployeeAndPeriod)
{
    // Mixes the ISO and the German form in one call, since each day is read on its own. Unlike the
    // exports, an evaluation hands over its days as QDate values and the id as a number.
    const commandline::Call call = commandline::Parse(args({"12", "2024-03-05", "06.03.2024"}), false);
    EXPECT_EQ(call.employeeId, 12);
    EXPECT_EQ(call.first, QDate(2024, 3, 5));
    EXPECT_EQ(call.last, QDate(2024, 3, 6));
}

TEST(CommandLineParse, ARestoreCarriesTheUserItNamesAndTheFile)
{
    // Both orders must give the same call: the name goes into user, and the file alone remains in
    // arguments.
    for (const auto& list : {args({"--restore", "s.bak", "--user", "Chefin"}), args({"--restore", "--user", "Chefin", "s.bak"})}) {
        SCOPED_TRACE(list.join(u' ').toStdString());
        const commandline::Call call = commandline::Parse(list, false);
        EXPECT_EQ(call.user, QStringLiteral("Chefin"));
        EXPECT_EQ(call.arguments, QStringList{QStringLiteral("s.bak")});
    }
    // Without "--user" the name stays empty, which is how a caller can tell that none was given.
    EXPECT_TRUE(commandline::Parse(args({"--restore", "s.bak"}), false).user.isEmpty());
}

TEST(CommandLineParse, TheUsageNamesEveryModeWithItsArguments)
{
    const QString usage = commandline::Usage();
    // The fragments include the argument lists, so a mode whose arguments change in the parser
    // needs the same change in the usage text and here. The last one belongs to the explanation of
    // the exit codes, not to a mode.
    for (const char* expected : {"<Mitarbeiter-ID> <Tag> [<Tag>]", "--terminal-sync", "--export-lohn <von> <bis> <Datei> [--force]",
                                 "--export-xml <von> <bis> <Datei> [--force]", "--arbzg <von> <bis>", "--backup <Datei>",
                                 "--restore <Datei> [--user <Name>]", "--help", "3 wenn die Datenbank"})
        EXPECT_TRUE(usage.contains(QString::fromUtf8(expected))) << expected << "\n" << usage.toStdString();
}

} // namespace
