/*
 * Runs the working-time check from the command line and reports through two streams and an exit
 * code. Dates are checked before the database is opened, and findings are printed after the whole
 * read has succeeded, so a failed read leaves no partial list on `out`.
 */
#include "engine/arbzgbefehl.h"

#include "database/data.h"
#include "database/formatting.h"
#include "database/programfolder.h"
#include "database/startfailure.h"

#include <QTextStream>

namespace {

const QLatin1String kArbZgOption("--arbzg");

constexpr int kExitNoFinding = 0;
constexpr int kExitFindings = 1;
constexpr int kExitBadCommandLine = 2;
constexpr int kExitDatabaseFailed = 3;

QDate dateArgument(const QString& text)
{
    return QDate::fromString(text.trimmed(), QStringLiteral("dd.MM.yyyy"));
}

// Quotes inside a quoted cell are doubled: a"b becomes "a""b". A line break also forces quoting,
// as it would otherwise end the row.
QString cell(const QString& text)
{
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

QStringList ArbZgLines(const QList<TArbZgBefund>& befunde)
{
    QStringList lines{QStringLiteral("Personalnummer;Name;Datum;Regel;Wert;Grenze")};
    // Number and name are free text and go through cell(); the other columns are formatted here
    // from dates, minutes and fixed rule names.
    for (const TArbZgBefund& b : befunde)
        lines << QStringList{cell(b.persNr),
                             cell(b.name),
                             b.datum.toString(QStringLiteral("dd.MM.yyyy")),
                             ArbZgRegelText(b.regel),
                             FormatMinutes(1, b.wert),
                             FormatMinutes(1, b.grenze)}
                     .join(QLatin1Char(';'));
    return lines;
}

int RunArbZgCheck(const QStringList& dates, QTextStream& out, QTextStream& err)
{
    // A wrong number of arguments yields invalid dates, so it ends in the same message as an
    // unreadable date.
    const QDate first = dates.size() == 2 ? dateArgument(dates[0]) : QDate();
    const QDate last = dates.size() == 2 ? dateArgument(dates[1]) : QDate();
    if (!first.isValid() || !last.isValid() || last < first) {
        err << QString::fromUtf8("%1 erwartet <von> <bis>, die Tage als TT.MM.JJJJ, <bis> nicht vor <von>.")
                   .arg(kArbZgOption)
            << Qt::endl;
        return kExitBadCommandLine;
    }
    TData data(ProgramFolder());
    if (!OpenDatabaseForBatch(data))
        return kExitDatabaseFailed;
    QList<TArbZgBefund> befunde;
    // The empty list of ids asks for all employees with components.
    const bool read = PruefeArbeitszeitgesetz(data, {}, first, last, befunde);
    if (!read) {
        err << QString::fromUtf8("Die abgerechneten Zeiten konnten nicht gelesen werden.") << Qt::endl;
        return kExitDatabaseFailed;
    }
    for (const QString& line : ArbZgLines(befunde))
        out << line << '\n';
    out.flush();
    return befunde.isEmpty() ? kExitNoFinding : kExitFindings;
}
