/*
 * Builds the lists of badges and names a terminal should hold from the employee and wage type
 * tables. Each public list method reads its rows through one select helper, which closes the
 * statement and hands the error check to the run, then formats the rows into entries of a
 * TCptWantedList. Badge lists use the default keying by text, name lists key by kind as well. The
 * order of each SQL result becomes the order of the list.
 */
#include "terminal/cptwantedlists.h"

#include "database/data.h"
#include "terminal/cpttexts.h"
#include "terminal/cptsyncrun.h"

namespace {

// Ten badge characters and six digits fill the 16 bytes a record text may have; wage types use
// four digits and reach 14.
constexpr int kBadgeLength = 10;
constexpr int kMaxEmployeeNumber = 999999;   // six digits
constexpr int kMinWageType = 1, kMaxWageType = 9999;   // four digits

// The width is a minimum, so a larger number would come out longer and shift the record. Callers
// check or select the range first.
QString digits(int number, int width)
{
    return QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0'));
}

// Rows of a select on the shared transaction; a reported error ends the step.
QList<QVariantList> select(TCptSyncRun& run, const QString& statement, const QVariantList& params)
{
    // Taken before the statement runs, so that CheckDatabase is given the error count from before
    // this select.
    const int errors = run.DatabaseErrors();
    TSqlAccess& sql = run.Data().Sql;
    QList<QVariantList> rows;
    if (sql.IBSelect(statement, params) > 0)
        rows = sql.Query().Rows();
    // The rows are copied out by now. Closing comes ahead of CheckDatabase because that call may
    // end the step.
    sql.IBCloseSelect();
    run.CheckDatabase(errors);
    return rows;
}

// The date conditions of a current employee and his badges for this terminal.
QString currentEmployeeBadges(int terminal)
{
    // The fragment relies on the aliases m and a and holds four placeholders, filled by fourTimes.
    // The terminal number goes into the text because it is part of a column name, which cannot be
    // bound. An open begin or end date sets no limit.
    return QStringLiteral("m.MA_EINTDAT <= ? AND (m.MA_AUSTDAT IS NULL OR m.MA_AUSTDAT >= ?) "
                          "AND (a.AW_BEGIN IS NULL OR a.AW_BEGIN <= ?) AND (a.AW_ENDE IS NULL OR a.AW_ENDE >= ?) "
                          "AND a.AW_TERM%1 = '1' AND a.AW_NR IS NOT NULL AND TRIM(a.AW_NR) <> ''")
        .arg(terminal);
}

QVariantList fourTimes(const QDate& day) { return {day, day, day, day}; }

bool employeeNumberFits(TCptSyncRun& run, int number, bool log)
{
    if (number >= 0 && number <= kMaxEmployeeNumber)
        return true;
    if (log)
        run.Line(QStringLiteral("Mitarbeiter \"%1\" liegt nicht im Bereich von %2 bis %3.")
                     .arg(number).arg(0).arg(kMaxEmployeeNumber),
                 TCptLogColour::Red);
    return false;
}

// A name as the terminal displays it, cut into parts of the given lengths; empty parts are
// not sent.
void addNameParts(TCptWantedList& list, const QString& prefix, const QString& name, const int kinds[2],
                  const int lengths[2])
{
    // Recoding keeps the character count, so the cuts below count characters as displayed.
    const QString shown = CptTerminalText(name);
    int from = 0;
    for (int part = 0; part < 2; ++part) {
        // With lengths 10 and 10, "Anna Müller" gives "Anna Mülle" and "r", the umlaut already
        // recoded. Beyond the end mid returns an empty piece, which is skipped, and characters
        // after both lengths are dropped.
        const QString piece = shown.mid(from, lengths[part]);
        from += lengths[part];
        if (!piece.isEmpty())
            list.Add({kinds[part], (prefix + piece).toLatin1(), QString()});
    }
}

} // namespace

QByteArray TCptWantedLists::BadgeText(const QString& badge, int number, int width)
{
    // Badge "4711" with number 42 and width 6 gives "4711______000042".
    return (badge.leftJustified(kBadgeLength, QLatin1Char('_')) + digits(number, width)).toLatin1();
}

TCptWantedList TCptWantedLists::EmployeeBadges(TCptSyncRun& run, bool logSkipped)
{
    // The join gives one row per badge, so an employee with two current badges gets two entries.
    // The 2 in ORDER BY means the second column, the trimmed badge number.
    const QString statement =
        QStringLiteral("SELECT m.MA_NR, TRIM(a.AW_NR), m.MA_VNAME, m.MA_NAME FROM MITARBEITER m "
                       "JOIN AUSWEIS a ON a.AW_MAID = m.MA_ID WHERE ")
        + currentEmployeeBadges(run.Target().terminalNumber) + QStringLiteral(" ORDER BY m.MA_NR, 2");
    TCptWantedList list;
    for (const QVariantList& row : select(run, statement, fourTimes(run.Today()))) {
        const int number = row[0].toInt();
        if (!employeeNumberFits(run, number, logSkipped))
            continue;
        const QString owner = row[2].toString() + QLatin1Char(' ') + row[3].toString();
        list.Add({0x10, BadgeText(row[1].toString(), number, 6), owner});
    }
    return list;
}

TCptWantedList TCptWantedLists::WageTypeBadges(TCptSyncRun& run)
{
    // The badge conditions stand in the ON clause on purpose: in WHERE they would drop wage types
    // without a current badge. Such a type comes back with a NULL badge, read as an empty string,
    // so number 120 gives "__________0120".
    const QString statement =
        QStringLiteral("SELECT l.LA_NR, TRIM(w.LAAW_NR) FROM LOHNARTEN l LEFT JOIN LA_AUSWEIS w ON w.LAAW_LAID = l.LA_ID "
                       "AND (w.LAAW_BEGIN IS NULL OR w.LAAW_BEGIN <= ?) AND (w.LAAW_ENDE IS NULL OR w.LAAW_ENDE >= ?) "
                       "AND w.LAAW_TERM%1 = '1' WHERE l.LA_TERM = 1 ORDER BY l.LA_NR, 2")
            .arg(run.Target().terminalNumber);
    TCptWantedList list;
    int reported = 0;
    bool anyReported = false;
    for (const QVariantList& row : select(run, statement, {run.Today(), run.Today()})) {
        const int number = row[0].toInt();
        if (number < kMinWageType || number > kMaxWageType) {
            // Rows arrive sorted by number, so comparing with the last reported one is enough. The
            // flag is needed because 0 is itself out of range and would equal the start value of
            // reported.
            if (!anyReported || reported != number)   // once for a wage type with several badges
                run.Line(QStringLiteral("Lohnart \"%1\" liegt nicht im Bereich von %2 bis %3.")
                             .arg(number).arg(kMinWageType).arg(kMaxWageType),
                         TCptLogColour::Red);
            reported = number;
            anyReported = true;
            continue;
        }
        list.Add({0x20, BadgeText(row[1].toString(), number, 4), QString()});
    }
    return list;
}

TCptWantedList TCptWantedLists::EmployeeNames(TCptSyncRun& run)
{
    // EXISTS instead of a join gives one row per employee however many badges he has. The four
    // placeholders again take the same day.
    const QString statement =
        QStringLiteral("SELECT m.MA_NR, m.MA_VNAME, m.MA_NAME FROM MITARBEITER m WHERE m.MA_EINTDAT <= ? "
                       "AND (m.MA_AUSTDAT IS NULL OR m.MA_AUSTDAT >= ?) AND EXISTS (SELECT 1 FROM AUSWEIS a "
                       "WHERE a.AW_MAID = m.MA_ID AND (a.AW_BEGIN IS NULL OR a.AW_BEGIN <= ?) "
                       "AND (a.AW_ENDE IS NULL OR a.AW_ENDE >= ?) AND a.AW_TERM%1 = '1' "
                       "AND a.AW_NR IS NOT NULL AND TRIM(a.AW_NR) <> '') ORDER BY m.MA_NR")
            .arg(run.Target().terminalNumber);
    static const int kinds[2] = {0x10, 0x20};
    // Six digits and ten characters make 16 bytes for either part.
    static const int lengths[2] = {10, 10};
    // Both parts of a name begin with the same number, so the kind has to be in the key to tell
    // them apart.
    TCptWantedList list(TCptWantedList::Keying::KindAndText);
    for (const QVariantList& row : select(run, statement, fourTimes(run.Today()))) {
        const int number = row[0].toInt();
        if (!employeeNumberFits(run, number, true))
            continue;
        const QString name = row[1].toString() + QLatin1Char(' ') + row[2].toString();
        addNameParts(list, digits(number, 6), name, kinds, lengths);
    }
    return list;
}

TCptWantedList TCptWantedLists::WageTypeNames(TCptSyncRun& run)
{
    // Numbers out of range are filtered in the statement and leave no log line here;
    // WageTypeBadges reports them.
    const QString statement = QStringLiteral("SELECT LA_NR, LA_NAME FROM LOHNARTEN WHERE LA_TERM = 1 "
                                             "AND LA_NR BETWEEN ? AND ? ORDER BY LA_NR");
    static const int kinds[2] = {0x30, 0x40};
    // Four digits plus 12 or 8 characters give texts of at most 16 and 12 bytes. Kinds and lengths
    // belong together by index.
    static const int lengths[2] = {12, 8};
    TCptWantedList list(TCptWantedList::Keying::KindAndText);
    for (const QVariantList& row : select(run, statement, {kMinWageType, kMaxWageType}))
        addNameParts(list, digits(row[0].toInt(), 4), row[1].toString(), kinds, lengths);
    return list;
}
