/*
 * Loads a week model and its day models from the database and works out which rules hold at a
 * given moment. LoadWeekModel reads the week row into Regeln, adds the day models if the row asks
 * for them, and finally copies Regeln to WeekDefaults. From then on WeekDefaults is the base:
 * RulesAt looks for the first day model that fits the weekday and time of day and lays its own
 * values over a copy of that base. SelectForTime stores the result in Regeln, which therefore
 * changes with the moment asked for, while WeekDefaults stays put until the next load.
 */
#include "engine/zeitmodell.h"

#include "database/sqlaccess.h"
#include "database/tquery.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>

namespace {

// Readers of one column of the current row, each with the value a NULL gives.
class Row
{
public:
    explicit Row(const TQuery& q) : m_q(q) {}

    // The caller chooses what an empty column means. The week's limits pass -1, so that a stored 0
    // remains a real limit of 0, while targets pass 0.
    double hours(const char* column, double ifNull) const
    {
        const QVariant v = value(column);
        return v.isValid() ? v.toDouble() : ifNull;
    }
    int integer(const char* column) const { return value(column).toInt(); }
    bool filled(const char* column) const { return value(column).isValid(); }
    bool anyFilled(std::initializer_list<const char*> columns) const
    {
        return std::any_of(columns.begin(), columns.end(), [this](const char* c) { return filled(c); });
    }
    // An empty column gives 00:00 unless the caller passes tv::kUnset, which is needed wherever
    // midnight is a valid entry and must be told apart from no entry.
    TimeMs time(const char* column, TimeMs ifNull = 0) const { return tv::fromVariant(value(column), ifNull); }
    // A TIME column read as a duration: hours x 60 + minutes, seconds dropped.
    int durationMinutes(const char* column) const { return tv::minuteOfDay(time(column)); }
    // An empty column converts to 0 and so reads as false, as does a number other than 1.
    bool flag(const char* column) const { return value(column).toInt() == 1; }
    QString text(const char* column) const { return value(column).toString(); }

private:
    QVariant value(const char* column) const { return m_q.FieldByName(QString::fromLatin1(column)); }
    // A reference, so the readers see the row on which the query stands at that moment. Once the
    // query is moved or reused for another statement, an existing Row no longer reads its old
    // record.
    const TQuery& m_q;
};

// This has to look at the database row itself, because readDayModel turns an empty column and a
// stored 0 into the same number. With TM_SOLLZEIT empty, target is false and a week target of 8
// hours stays in force; with a stored 0, target is true and the day's target becomes 0.
TModelldat::Own dayModelsOwnValues(const Row& r)
{
    TModelldat::Own own;
    own.target = r.filled("TM_SOLLZEIT");
    own.flexitimeCap = r.filled("TM_GLEIT1MAX");
    own.overtimeCap = r.filled("TM_UEBERSTMAX");
    // One filled column claims the whole group. If just TM_RUNDWERT is filled, with 15, dayRules
    // takes 15 together with a rounding window of 00:00 to 00:00, and the week's window is not
    // used.
    own.rounding = r.anyFilled({"TM_RUNDWERT", "TM_RUNDVON", "TM_RUNDBIS"});
    own.fixedBreaks = r.anyFilled({"TM_FIXPAUSE1VON", "TM_FIXPAUSE1BIS", "TM_FIXPAUSE2VON", "TM_FIXPAUSE2BIS",
                                   "TM_FIXPAUSE3VON", "TM_FIXPAUSE3BIS"});
    own.lumpSums = r.anyFilled({"TM_PAUSPAUS1SCHWELL", "TM_PAUSPAUS1DAUER", "TM_PAUSPAUS2SCHWELL",
                                "TM_PAUSPAUS2DAUER", "TM_PAUSPAUS3SCHWELL", "TM_PAUSPAUS3DAUER"});
    own.autoGo = r.anyFilled({"TM_AutoGehen", "TM_AutoGehenBis"});
    own.autoBreak = r.anyFilled({"TM_AutoPauseVon", "TM_AutoPauseBis"});
    return own;
}

TModelldat readDayModel(const Row& r)
{
    TModelldat d;
    d.TM_WTAG = r.integer("TM_WTAG");
    d.TM_SCHICHT = r.integer("TM_SCHICHT");
    d.TM_SOLLZEIT = r.hours("TM_SOLLZEIT", 0);
    d.TM_GLEIT1VON = r.time("TM_GLEIT1VON");
    d.TM_GLEIT1BIS = r.time("TM_GLEIT1BIS");
    d.TM_GLEIT1MAX = r.hours("TM_GLEIT1MAX", 0);
    d.TM_KERN1VON = r.time("TM_KERN1VON");
    d.TM_KERN1BIS = r.time("TM_KERN1BIS");
    d.TM_UEBERSTVON = r.time("TM_UEBERSTVON");
    d.TM_UEBERSTBIS = r.time("TM_UEBERSTBIS");
    d.TM_UEBERSTMAX = r.hours("TM_UEBERSTMAX", 0);
    d.TM_RUNDVON = r.time("TM_RUNDVON");
    d.TM_RUNDBIS = r.time("TM_RUNDBIS");
    d.TM_RUNDWERT = r.integer("TM_RUNDWERT");
    d.TM_KARENZVON = r.time("TM_KARENZVON");
    d.TM_KARENZBIS = r.time("TM_KARENZBIS");
    d.TM_KARENZWERT = r.time("TM_KARENZWERT");
    d.TM_VORHOLVON = r.time("TM_VORHOLVON");
    d.TM_VORHOLBIS = r.time("TM_VORHOLBIS");
    // Both ends need the unset mark, because HasRecognitionWindow compares them with it. Read as
    // 0, an empty window would look like one that recognises nothing but midnight.
    d.TM_SCHICHTVON = r.time("TM_SCHICHTVON", tv::kUnset);
    d.TM_SCHICHTBIS = r.time("TM_SCHICHTBIS", tv::kUnset);
    d.TM_FIXPAUSE1VON = r.time("TM_FIXPAUSE1VON");
    d.TM_FIXPAUSE1BIS = r.time("TM_FIXPAUSE1BIS");
    d.TM_FIXPAUSE2VON = r.time("TM_FIXPAUSE2VON");
    d.TM_FIXPAUSE2BIS = r.time("TM_FIXPAUSE2BIS");
    d.TM_FIXPAUSE3VON = r.time("TM_FIXPAUSE3VON");
    d.TM_FIXPAUSE3BIS = r.time("TM_FIXPAUSE3BIS");
    d.TM_VARPAUS1DAUER = r.integer("TM_VARPAUS1DAUER");
    d.TM_VARPAUS1SCHWELL = r.integer("TM_VARPAUS1SCHWELL");
    d.TM_VARPAUS2DAUER = r.integer("TM_VARPAUS2DAUER");
    d.TM_VARPAUS2SCHWELL = r.integer("TM_VARPAUS2SCHWELL");
    d.TM_VARPAUS3DAUER = r.integer("TM_VARPAUS3DAUER");
    d.TM_VARPAUS3SCHWELL = r.integer("TM_VARPAUS3SCHWELL");
    d.TM_VARPAUSRUND = r.integer("TM_VARPAUSRUND");
    d.TM_PAUSPAUS1DAUER = r.integer("TM_PAUSPAUS1DAUER");
    d.TM_PAUSPAUS2DAUER = r.integer("TM_PAUSPAUS2DAUER");
    d.TM_PAUSPAUS3DAUER = r.integer("TM_PAUSPAUS3DAUER");
    // The thresholds are stored as times of day but mean a length: 06:30 becomes 390 minutes. The
    // durations that go with them are plain integers already.
    d.TM_PAUSPAUS1SCHWELL = r.durationMinutes("TM_PAUSPAUS1SCHWELL");
    d.TM_PAUSPAUS2SCHWELL = r.durationMinutes("TM_PAUSPAUS2SCHWELL");
    d.TM_PAUSPAUS3SCHWELL = r.durationMinutes("TM_PAUSPAUS3SCHWELL");
    d.TM_AutoGehen = r.time("TM_AutoGehen", tv::kUnset);
    d.TM_AutoGehenBis = r.time("TM_AutoGehenBis");
    d.TM_AutoPauseVon = r.time("TM_AutoPauseVon");
    d.TM_AutoPauseBis = r.time("TM_AutoPauseBis");
    d.TM_Plausib = r.flag("TM_Plausib");
    d.own = dayModelsOwnValues(r);
    return d;
}

TModellRegeln readWeekRules(const Row& r)
{
    TModellRegeln g;
    // An empty limit becomes -1, which stands for no limit. A default of 0 would turn a limit
    // nobody entered into a cap of zero hours.
    g.MIN_GLZ = r.hours("WMOD_MIN_GLZ", -1);
    g.MAX_GLZ = r.hours("WMOD_MAX_GLZ", -1);
    g.MIN_UE = r.hours("WMOD_MIN_UE", -1);
    g.MAX_UE = r.hours("WMOD_MAX_UE", -1);
    g.TGSOLL = r.hours("WMOD_TGSOLL", 0);
    g.WOSOLL = r.hours("WMOD_WOSOLL", 0);
    g.MOSOLL = r.hours("WMOD_MOSOLL", 0);
    g.JASOLL = r.hours("WMOD_JASOLL", 0);
    g.RDWERT = r.integer("WMOD_RDWERT");
    g.RDBEG = r.time("WMOD_RDBEG");
    g.RDEND = r.time("WMOD_RDEND");
    g.PAUSEBEG = r.time("WMOD_PAUSEBEG");
    g.PAUSEEND = r.time("WMOD_PAUSEEND");
    g.PAUSEWERT = r.integer("WMOD_PAUSEWERT");
    g.FIXPAUSE1VON = r.time("WMOD_FIXPAUSE1VON");
    g.FIXPAUSE2VON = r.time("WMOD_FIXPAUSE2VON");
    g.FIXPAUSE3VON = r.time("WMOD_FIXPAUSE3VON");
    g.FIXPAUSE1BIS = r.time("WMOD_FIXPAUSE1BIS");
    g.FIXPAUSE2BIS = r.time("WMOD_FIXPAUSE2BIS");
    g.FIXPAUSE3BIS = r.time("WMOD_FIXPAUSE3BIS");
    g.PAUPAUS1SCHWELL = r.durationMinutes("WMOD_PAUPAUS1SCHWELL");
    g.PAUPAUS2SCHWELL = r.durationMinutes("WMOD_PAUPAUS2SCHWELL");
    g.PAUPAUS3SCHWELL = r.durationMinutes("WMOD_PAUPAUS3SCHWELL");
    g.PAUPAUS1DAUER = r.integer("WMOD_PAUPAUS1DAUER");
    g.PAUPAUS2DAUER = r.integer("WMOD_PAUPAUS2DAUER");
    g.PAUPAUS3DAUER = r.integer("WMOD_PAUPAUS3DAUER");
    // The night window counts in whole minutes; its seconds never matter.
    g.NACHTBEG = tv::wholeMinute(r.time("WMOD_NACHTBEG"));
    g.NACHTEND = tv::wholeMinute(r.time("WMOD_NACHTEND"));
    // Unset has to differ from 00:00 here, since TZeitscheibe inserts automatic goes as soon as
    // this value is anything but tv::kUnset.
    g.AutoGehen = r.time("WMOD_AutoGehen", tv::kUnset);
    g.AutoGehenBis = r.time("WMOD_AutoGehenBis");
    g.AutoPauseVon = r.time("WMOD_AutoPauseVon");
    g.AutoPauseBis = r.time("WMOD_AutoPauseBis");
    g.Plausib = r.flag("WMOD_Plausib");
    g.SCHICHTVON = r.time("WMOD_SCHICHTVON", tv::kUnset);
    g.SCHICHTBIS = r.time("WMOD_SCHICHTBIS", tv::kUnset);
    return g;
}

// A recognition window compares times of day; an unset end counts as 00:00. A day model
// without any window is recognised all day.
bool recognises(const TModelldat& d, TimeMs timeOfDay)
{
    if (!d.HasRecognitionWindow())
        return true;
    const TimeMs from = d.TM_SCHICHTVON == tv::kUnset ? 0 : d.TM_SCHICHTVON;
    const TimeMs to = d.TM_SCHICHTBIS == tv::kUnset ? 0 : d.TM_SCHICHTBIS;
    // Both ends belong to the window. With the start unset and the end at 14:00 it covers 00:00 to
    // 14:00. A window whose end lies before its start matches no time at all, which Problems
    // reports to the clerk.
    return from <= timeOfDay && timeOfDay <= to;
}

// The day model's own values over the week model's; what it leaves empty stays the week's.
// Its recognition window is its working-time window; without one, the week's stays.
TModellRegeln dayRules(const TModellRegeln& week, const TModelldat& d)
{
    // Starting from a copy keeps the week's values for which a day model has no counterpart: the
    // lower limits, the week, month and year targets, the night window and the rounding of breaks.
    TModellRegeln g = week;
    if (d.own.flexitimeCap)
        g.MAX_GLZ = d.TM_GLEIT1MAX;
    if (d.own.overtimeCap)
        g.MAX_UE = d.TM_UEBERSTMAX;
    if (d.own.target)
        g.TGSOLL = d.TM_SOLLZEIT;
    // The step and its window move together; a step from the day model combined with the week's
    // window would be a rule that neither model contains.
    if (d.own.rounding) {
        g.RDWERT = d.TM_RUNDWERT;
        g.RDBEG = d.TM_RUNDVON;
        g.RDEND = d.TM_RUNDBIS;
    }
    if (d.own.fixedBreaks) {
        g.FIXPAUSE1VON = d.TM_FIXPAUSE1VON;
        g.FIXPAUSE1BIS = d.TM_FIXPAUSE1BIS;
        g.FIXPAUSE2VON = d.TM_FIXPAUSE2VON;
        g.FIXPAUSE2BIS = d.TM_FIXPAUSE2BIS;
        g.FIXPAUSE3VON = d.TM_FIXPAUSE3VON;
        g.FIXPAUSE3BIS = d.TM_FIXPAUSE3BIS;
    }
    if (d.own.lumpSums) {
        g.PAUPAUS1SCHWELL = d.TM_PAUSPAUS1SCHWELL;
        g.PAUPAUS2SCHWELL = d.TM_PAUSPAUS2SCHWELL;
        g.PAUPAUS3SCHWELL = d.TM_PAUSPAUS3SCHWELL;
        g.PAUPAUS1DAUER = d.TM_PAUSPAUS1DAUER;
        g.PAUPAUS2DAUER = d.TM_PAUSPAUS2DAUER;
        g.PAUPAUS3DAUER = d.TM_PAUSPAUS3DAUER;
    }
    if (d.own.autoGo) {
        g.AutoGehen = d.TM_AutoGehen;
        g.AutoGehenBis = d.TM_AutoGehenBis;
    }
    if (d.own.autoBreak) {
        g.AutoPauseVon = d.TM_AutoPauseVon;
        g.AutoPauseBis = d.TM_AutoPauseBis;
    }
    // Copied without asking an own flag, so a day model with false switches off a true of the week
    // model.
    g.Plausib = d.TM_Plausib;
    // One filled end is enough to replace both. The other end then becomes tv::kUnset and does not
    // keep the week's value.
    if (d.HasRecognitionWindow()) {
        g.SCHICHTVON = d.TM_SCHICHTVON;
        g.SCHICHTBIS = d.TM_SCHICHTBIS;
    }
    return g;
}

} // namespace

// The year-first form does not depend on the regional settings of the workstation. The date must
// be valid, because an invalid QDate formats as an empty text.
QString SqlDateCast(const QDate& date)
{
    return QStringLiteral("CAST('") + date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("' AS DATE)");
}

TZeitmodell::TZeitmodell(TSqlAccess& sql) : m_sql(sql)
{
    ResetModel();
}

// Goes back to the state without a model: id 0, no day models, targets 0 and limits -1. The
// requested name and period are kept, as Problems quotes them. WeekDefaults is not touched here;
// LoadWeekModel copies Regeln into it after the reset.
void TZeitmodell::ResetModel()
{
    m_modelId = 0;
    m_modelName.clear();
    m_restDays = 0;
    m_useDayModels = false;
    m_dayModels.clear();
    Regeln = TModellRegeln{};
}

bool TZeitmodell::LoadWeekModel(const QString& name, const QDate& first, const QDate& last)
{
    // Recorded before the early return and before the query, so that Problems can name what was
    // asked for even when no model is found.
    m_requestedName = name;
    m_requestedFirst = first;
    m_requestedLast = last;
    // After an unsuccessful load ResetModel has emptied m_modelName, so asking for the same name
    // again runs the query again. An empty name with no model loaded returns here at once.
    if (name == m_modelName)
        return true;
    m_modelName = name;
    m_dayModels.clear();
    m_useDayModels = false;
    // The name is a parameter: whatever an employee record holds, it stays a value.
    const QString statement = QStringLiteral("SELECT * FROM WOCHENMOD WHERE WMOD_NAME = ?")
        + QStringLiteral(" AND  (WMOD_BEG IS NULL OR WMOD_BEG <= ") + SqlDateCast(first) + QStringLiteral(") ")
        + QStringLiteral(" AND  (WMOD_END IS NULL OR WMOD_END >= ") + SqlDateCast(last) + QStringLiteral(")");
    // The model has to cover the whole period: one that ends on 30 June is not found for 15 June
    // to 15 July, because its end lies before the last day. An empty begin or end counts as
    // unlimited. Should several rows match, the first one is taken.
    if (m_sql.IBSelect(statement, {name}) == 0) {
        ResetModel();
    } else {
        TQuery& q = m_sql.Query();
        q.First();
        readWeekRow(q);
    }
    m_sql.IBCloseSelect();
    // Done after both outcomes. When nothing was found this copies the empty rules, so no values
    // of the model loaded before remain as the base for RulesAt.
    WeekDefaults = Regeln;
    return false;
}

void TZeitmodell::readWeekRow(const TQuery& q)
{
    const Row r(q);
    m_modelId = r.integer("WMOD_ID");
    m_modelName = r.text("WMOD_NAME");
    m_restDays = r.hours("WMOD_ANZ_RUHE", 0);
    Regeln = readWeekRules(r);
    // This must be read before LoadDayModels runs. That call reuses the query behind r, and
    // afterwards r would no longer read the week row.
    const bool useDayModels = r.integer("WMOD_ISTAG") == 1;
    if (useDayModels) {
        m_useDayModels = true;
        LoadDayModels(m_modelId);
    }
}

// The sort order decides which day model wins: RulesAt and RulesOfWeekday take the first match in
// the list, which is the one with the lowest shift number of the weekday.
void TZeitmodell::LoadDayModels(int weekModelId)
{
    m_dayModels.clear();
    const QString statement = QStringLiteral("SELECT * FROM TAGESMODELL WHERE  WMOD_ID = %1 ORDER BY TM_WTAG, TM_SCHICHT")
                                  .arg(weekModelId);
    // The list stays empty while m_useDayModels is true. RulesAt then falls through to the week's
    // values, and Problems tells the clerk.
    if (m_sql.IBSelect(statement) == 0)
        return;
    // The week row's query is no longer needed once the rules are read; this reuses it.
    TQuery& q = m_sql.Query();
    for (q.First(); !q.Eof(); q.Next())
        m_dayModels.append(readDayModel(Row(q)));
    m_sql.IBCloseSelect();
}

// Without day models nothing is assigned, so Regeln keeps what the load or the caller put there.
// Code that holds a reference to Regeln sees the new rules right after this call.
void TZeitmodell::SelectForTime(TimeMs t)
{
    if (m_useDayModels)
        Regeln = RulesAt(t);
}

TModellRegeln TZeitmodell::RulesAt(TimeMs t) const
{
    if (!m_useDayModels)
        return WeekDefaults;
    const int weekday = tv::isoWeekday(t);
    const TimeMs timeOfDay = tv::timeOfDay(t);
    // Where windows overlap, the first one wins. With shift 1 from 06:00 to 14:00 and shift 2 from
    // 13:00 to 22:00, a booking at 13:30 gets the rules of shift 1. The overlay starts from
    // WeekDefaults and not from Regeln, so nothing carries over from a day model selected earlier.
    for (const TModelldat& d : m_dayModels)
        if (d.TM_WTAG == weekday && recognises(d, timeOfDay))
            return dayRules(WeekDefaults, d);
    return WeekDefaults;
}

TModellRegeln TZeitmodell::RulesOfWeekday(int weekday) const
{
    if (!m_useDayModels)
        return WeekDefaults;
    // There is no time of day to compare, so the recognition window is ignored and the lowest
    // shift stands for the day.
    for (const TModelldat& d : m_dayModels)
        if (d.TM_WTAG == weekday)
            return dayRules(WeekDefaults, d);
    return WeekDefaults;
}

namespace {

QString clock(TimeMs t) { return tv::toTime(t).toString(QStringLiteral("HH:mm")); }

// The empty entry at index 0 lets the weekday numbers 1 to 7 index the table directly.
const char* const kWeekdays[] = {"", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"};

// A break from 12:30 to 12:00 is taken as running over midnight, which gives 24 hours less 30
// minutes, or 1410. That exceeds the limit of 720 and is reported. A break from 23:45 to 00:15
// gives 30 minutes and passes, and an empty one gives 0.
void checkFixedBreaks(QStringList& problems, const QString& where, const std::array<std::pair<TimeMs, TimeMs>, 3>& breaks)
{
    for (const auto& [from, to] : breaks)
        if (DailyWindowMinutes(from, to) > kLongestFixedBreakMinutes)
            problems << QStringLiteral("%1: Die feste Pause %2 - %3 endet vor ihrem Beginn und wird nicht abgezogen.")
                            .arg(where, clock(from), clock(to));
}

} // namespace

QStringList TZeitmodell::Problems() const
{
    QStringList problems;
    // Id 0 means that no model is loaded. There is nothing further to examine then, so the single
    // sentence is returned alone.
    if (m_modelId == 0) {
        problems << (m_requestedName.isEmpty()
                         ? QStringLiteral("Kein Wochenmodell zugeordnet: Sollzeit 0, keine Pausen und Grenzen.")
                         : QStringLiteral("Das Wochenmodell \"%1\" gilt nicht für den ganzen Zeitraum %2 - %3: "
                                          "Sollzeit 0, keine Pausen und Grenzen.")
                               .arg(m_requestedName, m_requestedFirst.toString(QStringLiteral("dd.MM.yyyy")),
                                    m_requestedLast.toString(QStringLiteral("dd.MM.yyyy"))));
        return problems;
    }
    const QString model = QStringLiteral("Wochenmodell \"%1\"").arg(m_modelName);
    // Checks WeekDefaults, because Regeln may hold the values of a day model selected earlier.
    checkFixedBreaks(problems, model,
                     {{{WeekDefaults.FIXPAUSE1VON, WeekDefaults.FIXPAUSE1BIS},
                       {WeekDefaults.FIXPAUSE2VON, WeekDefaults.FIXPAUSE2BIS},
                       {WeekDefaults.FIXPAUSE3VON, WeekDefaults.FIXPAUSE3BIS}}});
    if (!m_useDayModels)
        return problems;
    if (m_dayModels.isEmpty())
        problems << model + QStringLiteral(" rechnet mit Tagesmodellen, hat aber keine: es gelten seine eigenen Werte.");
    for (const TModelldat& d : m_dayModels) {
        // The clamp keeps a weekday outside 0 to 7 from reading past the name table.
        const QString day = QStringLiteral("%1, Tagesmodell %2 Schicht %3")
                                .arg(model, QString::fromLatin1(kWeekdays[std::clamp(d.TM_WTAG, 0, 7)]))
                                .arg(d.TM_SCHICHT);
        // The same replacement of unset ends as in recognises, so what is reported here is exactly
        // what can never match there. With both ends unset the two values are equal and nothing is
        // reported.
        const TimeMs from = d.TM_SCHICHTVON == tv::kUnset ? 0 : d.TM_SCHICHTVON;
        const TimeMs to = d.TM_SCHICHTBIS == tv::kUnset ? 0 : d.TM_SCHICHTBIS;
        if (to < from)
            problems << QStringLiteral("%1: Das Erkennungsfenster %2 - %3 endet vor seinem Beginn, "
                                       "das Tagesmodell wird nie erkannt.")
                            .arg(day, clock(from), clock(to));
        checkFixedBreaks(problems, day,
                         {{{d.TM_FIXPAUSE1VON, d.TM_FIXPAUSE1BIS},
                           {d.TM_FIXPAUSE2VON, d.TM_FIXPAUSE2BIS},
                           {d.TM_FIXPAUSE3VON, d.TM_FIXPAUSE3BIS}}});
    }
    return problems;
}
