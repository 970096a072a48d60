// Fills the program folder's database with demo data: time models, holidays, master
// tables, employees with badges and one month of bookings. Refuses a database that already
// holds employees.
//
//   tallwerk-demo [--employees N] [--seed S] [--month JJJJ-MM] [--state I]
//
// Exit codes: 0 done, 1 wrong arguments or database error, 2 the database holds employees.

#include "database/data.h"
#include "database/programfolder.h"
#include "engine/feiertagtabelle.h"
#include "tools/demodata.h"

#include <QCoreApplication>
#include <QLocale>

#include <cstdio>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kExitOk = 0, kExitError = 1, kExitHasEmployees = 2;
// With this cap the highest personnel number is 1001 + 100000 - 1 = 101000.
constexpr int kMaxEmployees = 100000;

// The 8-bit copy of the text lives until the end of the fputs statement, so its pointer may be
// passed on but not kept.
void printLine(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fputc('\n', stream);
}

QString usage()
{
    return u"Aufruf: tallwerk-demo [--employees N] [--seed S] [--month JJJJ-MM] [--state I]\n"
           u"  --employees N   Anzahl der Mitarbeiter (Vorgabe 20)\n"
           u"  --seed S        Startwert des Zufallsgenerators (Vorgabe 1); gleiche Werte ergeben gleiche Daten\n"
           u"  --month JJJJ-MM Monat der Buchungen (Vorgabe: der laufende Monat)\n"
           u"  --state I       Bundesland der Feiertage, 0 bis 16 (Vorgabe 12 = Sachsen)\n"
           u"Schreibt Demo-Daten in die Datenbank des Programmordners, wenn sie noch keine Mitarbeiter enthält."_s;
}

// Returns the number only when the whole text is an integer from low to high, both included. Empty
// text, letters and numbers too large for int all give nullopt.
std::optional<int> intIn(const QString& text, int low, int high)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

// Applies one option with its value; false for an unknown option or a wrong value.
bool applyOption(const QString& name, const QString& value, DemoOptions& options)
{
    bool ok = false;
    if (name == u"--employees"_s) {
        const auto n = intIn(value, 1, kMaxEmployees);
        // On a wrong value a 0 lands in the options; that does no harm because parseArguments
        // drops the whole set when this function returns false.
        options.employees = n.value_or(0);
        return n.has_value();
    }
    if (name == u"--seed"_s) {
        // Every unsigned 32-bit number is a seed, 0 included; a minus sign or a value above
        // 4294967295 clears ok.
        options.seed = value.toUInt(&ok);
        return ok;
    }
    if (name == u"--month"_s) {
        // "2024-05" becomes 2024-05-01, while "2024-13" gives an invalid date. The length test
        // holds the value to the form JJJJ-MM.
        options.month = QDate::fromString(value + u"-01"_s, Qt::ISODate);
        return value.size() == 7 && options.month.isValid();
    }
    if (name == u"--state"_s) {
        const auto state = intIn(value, 0, kFederalStateCount - 1);
        options.state = state.value_or(0);
        return state.has_value();
    }
    return false;
}

// Reads pairs of option and value after the program name. Options not given keep the defaults of
// DemoOptions, and a repeated option takes its last value.
std::optional<DemoOptions> parseArguments(const QStringList& args)
{
    DemoOptions options;
    for (int i = 1; i < args.size(); i += 2) {
        // The bounds test must come first, because it keeps args.at(i + 1) from reading past the
        // end when the last option has no value.
        if (i + 1 >= args.size() || !applyOption(args.at(i), args.at(i + 1), options)) {
            const QString value = i + 1 < args.size() ? args.at(i + 1) : QString();
            // A missing value is shown as empty text, and trimmed() then removes the blank left
            // before it.
            printLine(stderr, u"Unbekannte Option oder ungültiger Wert: %1 %2"_s.arg(args.at(i), value).trimmed());
            return std::nullopt;
        }
    }
    return options;
}

QString summaryLine(const DemoSummary& s, const DemoOptions& options)
{
    const QString month = QLocale(QLocale::German, QLocale::Germany).monthName(s.first.month()) + u' '
                          + QString::number(s.first.year());
    // Only numbers below kNoFederalState may index the name list; that value itself stands for no
    // state.
    const QString state = options.state < kNoFederalState ? FederalStateNames().at(options.state) : u"kein Bundesland"_s;
    // The arg calls fill the lowest marker left, so their order must follow %1 to %9. With 20
    // employees the range reads 1001 to 1020.
    return u"Demo-Daten erzeugt: %1 Mitarbeiter (Personal-Nr. %2 bis %3, %4 im Schichtmodell), %5 Buchungen an "
           u"%6 Arbeitstagen im %7, %8 unplausible Tage, Feiertage: %9."_s
        .arg(s.employees)
        .arg(kDemoFirstPersonnelNumber)
        .arg(kDemoFirstPersonnelNumber + s.employees - 1)
        .arg(s.shiftEmployees)
        .arg(s.bookings)
        .arg(s.workingDays)
        .arg(month)
        .arg(s.implausible)
        .arg(state);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Help is recognised only as the sole argument; next to other arguments it is treated as an
    // unknown option.
    if (args.size() == 2 && (args.at(1) == u"--help"_s || args.at(1) == u"-h"_s)) {
        printLine(stdout, usage());
        return kExitOk;
    }
    // The arguments are checked before the database is opened, so a typing error never touches it.
    const std::optional<DemoOptions> options = parseArguments(args);
    if (!options) {
        printLine(stderr, usage());
        return kExitError;
    }

    TData data(ProgramFolder());
    if (!data.DataModuleCreate())
        return kExitError;
    const int employees = data.Sql.Ibcount(u"MITARBEITER"_s, QString());
    // A failed count must not pass for an empty table, so the state of the query is checked before
    // the number is used.
    if (!data.Sql.LastOk())
        return kExitError;
    // GenerateDemoData does not look for existing employees itself and always numbers from 1001,
    // so this check has to stay in front of it.
    if (employees > 0) {
        printLine(stderr, u"Die Datenbank %1 enthält bereits %2 Mitarbeiter. Demo-Daten werden nur in eine "
                          u"Datenbank ohne Mitarbeiter geschrieben."_s.arg(data.databasePath()).arg(employees));
        return kExitHasEmployees;
    }

    const DemoSummary summary = GenerateDemoData(data, *options);
    if (!summary.ok)
        return kExitError;
    printLine(stdout, summaryLine(summary, *options));
    return kExitOk;
}
