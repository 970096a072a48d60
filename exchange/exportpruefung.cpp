/*
 * Collects what speaks against exporting a period and asks whether to export anyway.
 * ConfirmExportPeriod gets the objections as one text from ReadExportEinwaende, which joins the
 * doubtful days per employee found by ReadExportBedenken with the kinds whose wage type is gone.
 * An empty text means no objections, so a failed read has to be told by the return value, not by
 * the text. Employees in `excluded` are filtered out after reading, because the statements cover
 * all employees.
 */
#include "exchange/exportpruefung.h"

#include "database/messages.h"
#include "database/sqlaccess.h"
#include "exchange/exportgutschrift.h"

#include <QMap>
#include <QStringList>
#include <algorithm>

namespace {

// Days with a booking the last check marked.
const QString kFaultyDays = QStringLiteral(
    "SELECT B.ZS_MAID, B.ZS_BUDATE FROM ZEITBU B WHERE B.ZS_BUDATE >= ? AND B.ZS_BUDATE <= ? AND B.ZS_STAT > 0 "
    "GROUP BY B.ZS_MAID, B.ZS_BUDATE");

// Days with a booking that the evaluation has not seen: stored or changed after the
// evaluation last wrote the day, or on a day that no evaluation wrote. A day evaluated
// before the evaluation noted its moment has its model noted; its bookings count as seen
// unless they carry a moment of change.
const QString kChangedDays = QStringLiteral(
    "SELECT B.ZS_MAID, B.ZS_BUDATE FROM ZEITBU B WHERE B.ZS_BUDATE >= ? AND B.ZS_BUDATE <= ? "
    "AND NOT EXISTS (SELECT 1 FROM MIKAL K WHERE K.MIKAL_MAID = B.ZS_MAID AND K.MIKAL_DATE = B.ZS_BUDATE "
    "AND (K.MIKAL_LAST_UPDATE IS NOT NULL OR K.MIKAL_WMODID IS NOT NULL) "
    "AND (B.ZS_CHANGE IS NULL OR B.ZS_CHANGE <= K.MIKAL_LAST_UPDATE)) "
    "GROUP BY B.ZS_MAID, B.ZS_BUDATE");

// Days with components although no booking of theirs is left (the last ones deleted). A
// component from midnight on continues the night shift of the day before, which then has
// the bookings.
const QString kOrphanDays = QStringLiteral(
    "SELECT K.MAID, K.DATUM FROM ZBKOMP K WHERE K.DATUM >= ? AND K.DATUM <= ? "
    "AND NOT EXISTS (SELECT 1 FROM ZEITBU B WHERE B.ZS_MAID = K.MAID AND B.ZS_BUDATE = K.DATUM) "
    "AND (K.BEGIN_ZEIT > CAST(K.DATUM AS TIMESTAMP) OR NOT EXISTS (SELECT 1 FROM ZEITBU B "
    "WHERE B.ZS_MAID = K.MAID AND B.ZS_BUDATE = DATEADD(-1 DAY TO K.DATUM))) "
    "GROUP BY K.MAID, K.DATUM");

const QString kEmployees = QStringLiteral("SELECT MA_ID, MA_NR, MA_NAME, MA_VNAME FROM MITARBEITER");

constexpr int kDatesShown = 6;

using DaysOf = QMap<int, QList<QDate>>;

// Adds to `days` without clearing it, so several statements can fill one map. An employee gets a
// key only together with a first date, so a key in the map means at least one day.
bool readDays(TSqlAccess& sql, const QString& statement, const QDate& first, const QDate& last, DaysOf& days)
{
    const int count = sql.IBSelect(statement, {first, last});
    if (!sql.LastOk())
        return false;
    for (int row = 0; row < count; ++row) {
        QList<QDate>& list = days[sql.Query().Value(row, 0).toInt()];
        const QDate day = sql.Query().Value(row, 1).toDate();
        if (!list.contains(day))
            list.append(day);
    }
    sql.IBCloseSelect();
    return true;
}

// The dates come by value, so sorting leaves the caller's list alone. Sorting goes before the cut,
// so the earliest are shown: eight dates give the first six and "und 2 weitere".
QString datesText(QList<QDate> dates)
{
    std::sort(dates.begin(), dates.end());
    QStringList texts;
    for (qsizetype i = 0; i < dates.size() && i < kDatesShown; ++i)
        texts << dates[i].toString(QStringLiteral("dd.MM.yyyy"));
    QString text = texts.join(QStringLiteral(", "));
    if (dates.size() > kDatesShown)
        text += QStringLiteral(" und %1 weitere").arg(dates.size() - kDatesShown);
    return text;
}

} // namespace

bool ReadExportBedenken(TSqlAccess& sql, const QDate& first, const QDate& last, const QList<int>& excluded,
                        QList<TExportBedenken>& findings)
{
    findings.clear();
    // Days changed since the evaluation and days with leftover components share one map, as both
    // are reported as not evaluated.
    DaysOf faulty, changed;
    if (!readDays(sql, kFaultyDays, first, last, faulty) || !readDays(sql, kChangedDays, first, last, changed)
        || !readDays(sql, kOrphanDays, first, last, changed))
        return false;
    // Without a doubtful day the employees need not be read.
    if (faulty.isEmpty() && changed.isEmpty())
        return true;
    const int count = sql.IBSelect(kEmployees + QStringLiteral(" ORDER BY MA_NR, MA_ID"));
    if (!sql.LastOk())
        return false;
    for (int row = 0; row < count; ++row) {
        const TQuery& q = sql.Query();
        const int id = q.Value(row, 0).toInt();
        // An id found in the days but absent from MITARBEITER gets no finding, as the loop runs
        // over the employees.
        if (excluded.contains(id) || (!faulty.contains(id) && !changed.contains(id)))
            continue;
        TExportBedenken finding;
        finding.maId = id;
        finding.personalNr = q.Value(row, 1).toInt();
        finding.name = q.Value(row, 2).toString().trimmed();
        finding.vorname = q.Value(row, 3).toString().trimmed();
        finding.fehlerhaft = faulty.value(id);
        finding.nichtAbgerechnet = changed.value(id);
        // The statements set no order, and `changed` joins the results of two of them.
        std::sort(finding.fehlerhaft.begin(), finding.fehlerhaft.end());
        std::sort(finding.nichtAbgerechnet.begin(), finding.nichtAbgerechnet.end());
        findings << finding;
    }
    sql.IBCloseSelect();
    return true;
}

QString ExportBedenkenText(const QList<TExportBedenken>& findings)
{
    // The heading is there even for an empty list, so the caller asks for this text only when
    // there are findings.
    QStringList lines{QStringLiteral("Im Zeitraum gibt es fehlerhafte Buchungen oder Tage, die seit der letzten "
                                     "Buchungsänderung nicht abgerechnet sind:")};
    for (const TExportBedenken& f : findings) {
        QStringList what;
        if (!f.fehlerhaft.isEmpty())
            what << QStringLiteral("fehlerhafte Buchungen am %1").arg(datesText(f.fehlerhaft));
        if (!f.nichtAbgerechnet.isEmpty())
            what << QStringLiteral("nicht abgerechnet: %1").arg(datesText(f.nichtAbgerechnet));
        QString who = f.name;
        if (!f.vorname.isEmpty())
            who += QStringLiteral(", ") + f.vorname;
        // A line reads like "Name, Vorname (17): fehlerhafte Buchungen am ...; nicht abgerechnet:
        // ...", with either half left out when it has no days.
        lines << QStringLiteral("%1 (%2): %3").arg(who).arg(f.personalNr).arg(what.join(QStringLiteral("; ")));
    }
    return lines.join(QLatin1Char('\n'));
}

bool ReadExportEinwaende(TSqlAccess& sql, const QDate& first, const QDate& last, const QList<int>& excluded,
                         QString& text)
{
    text.clear();
    QList<TExportBedenken> findings;
    QList<TExportGutschrift> credits;
    if (!ReadExportBedenken(sql, first, last, excluded, findings) || !ReadExportGutschriften(sql, first, last, credits))
        return false;
    // ReadExportGutschriften takes no exclusions, so the credits of excluded employees are dropped
    // here; otherwise a deleted wage type that only they use would raise an objection.
    credits.removeIf([&](const TExportGutschrift& c) { return excluded.contains(c.maId); });
    QStringList parts;
    if (!findings.isEmpty())
        parts << ExportBedenkenText(findings);
    if (const QStringList kinds = KindsWithoutWageType(credits); !kinds.isEmpty())
        parts << KindsWithoutWageTypeText(kinds);
    text = parts.join(QLatin1Char('\n'));
    return true;
}

// False covers both a failed read and any answer but Yes; a period without objections is confirmed
// without a question.
bool ConfirmExportPeriod(TSqlAccess& sql, const QDate& first, const QDate& last, const QList<int>& excluded)
{
    QString objections;
    if (!ReadExportEinwaende(sql, first, last, excluded, objections))
        return false;
    if (objections.isEmpty())
        return true;
    const QString question = objections + QStringLiteral("\n\nSoll trotzdem exportiert werden?");
    return messages().confirm(question, MsgButton::Yes | MsgButton::No, MsgButton::No, MsgKind::Warning) == MsgButton::Yes;
}
