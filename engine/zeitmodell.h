#pragma once

#include "database/timevalue.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class TSqlAccess;
class TQuery;

// The rules of a time model in force at one moment. Times of day are TimeMs on day 0;
// tv::kUnset (-1) marks AutoGehen, SCHICHTVON and SCHICHTBIS as not set and, for the four
// limits, no threshold or cap. Hours are decimal hours, the integer rules minutes.
struct TModellRegeln
{
    // Without a model the limits are not set: a cap of 0 would take every positive difference.
    double MIN_GLZ = -1, MAX_GLZ = -1, MIN_UE = -1, MAX_UE = -1;
    double TGSOLL = 0, WOSOLL = 0, MOSOLL = 0, JASOLL = 0;
    int RDWERT = 0;
    TimeMs RDBEG = 0, RDEND = 0;
    TimeMs PAUSEBEG = 0, PAUSEEND = 0;
    int PAUSEWERT = 0;
    TimeMs FIXPAUSE1VON = 0, FIXPAUSE2VON = 0, FIXPAUSE3VON = 0;
    TimeMs FIXPAUSE1BIS = 0, FIXPAUSE2BIS = 0, FIXPAUSE3BIS = 0;
    int PAUPAUS1SCHWELL = 0, PAUPAUS2SCHWELL = 0, PAUPAUS3SCHWELL = 0;
    int PAUPAUS1DAUER = 0, PAUPAUS2DAUER = 0, PAUPAUS3DAUER = 0;
    TimeMs NACHTBEG = 0, NACHTEND = 0;
    TimeMs AutoGehen = tv::kUnset, AutoGehenBis = 0;
    TimeMs AutoPauseVon = 0, AutoPauseBis = 0;
    bool Plausib = false;
    TimeMs SCHICHTVON = tv::kUnset, SCHICHTBIS = tv::kUnset;

    bool operator==(const TModellRegeln&) const = default;
};

// One day model (a TAGESMODELL row): weekday 1..7, shift, the values that replace the week
// model's when it is selected, and its shift-recognition window. A value left empty (NULL)
// is read as 0 (times -1 where marked) and is not the day model's own: the week model's
// value stays in force for it (see Own).
struct TModelldat
{
    // Which of the values the day model sets itself. Rounding, the fixed breaks, the lump
    // sums, the automatic go and the automatic break are taken as a whole: one filled field
    // of such a group makes the whole group the day model's, its empty fields counting 0.
    struct Own
    {
        bool target = false, flexitimeCap = false, overtimeCap = false, rounding = false, fixedBreaks = false,
             lumpSums = false, autoGo = false, autoBreak = false;

        bool operator==(const Own&) const = default;
    };

    int TM_WTAG = 0;
    int TM_SCHICHT = 0;
    double TM_GLEIT1MAX = 0;
    double TM_UEBERSTMAX = 0;     // whole hours
    double TM_SOLLZEIT = 0;
    int TM_RUNDWERT = 0;
    TimeMs TM_RUNDVON = 0, TM_RUNDBIS = 0;
    TimeMs TM_FIXPAUSE1VON = 0, TM_FIXPAUSE1BIS = 0, TM_FIXPAUSE2VON = 0, TM_FIXPAUSE2BIS = 0,
           TM_FIXPAUSE3VON = 0, TM_FIXPAUSE3BIS = 0;
    int TM_PAUSPAUS1SCHWELL = 0, TM_PAUSPAUS2SCHWELL = 0, TM_PAUSPAUS3SCHWELL = 0;
    int TM_PAUSPAUS1DAUER = 0, TM_PAUSPAUS2DAUER = 0, TM_PAUSPAUS3DAUER = 0;
    TimeMs TM_AutoGehen = tv::kUnset, TM_AutoGehenBis = 0;
    TimeMs TM_AutoPauseVon = 0, TM_AutoPauseBis = 0;
    bool TM_Plausib = false;      // never empty: always the day model's own
    // The recognition window; both ends empty: the whole weekday.
    TimeMs TM_SCHICHTVON = tv::kUnset, TM_SCHICHTBIS = tv::kUnset;
    Own own;
    // Kept with the day model; the evaluation does not read them.
    TimeMs TM_GLEIT1VON = 0, TM_GLEIT1BIS = 0, TM_KERN1VON = 0, TM_KERN1BIS = 0;
    TimeMs TM_UEBERSTVON = 0, TM_UEBERSTBIS = 0, TM_KARENZVON = 0, TM_KARENZBIS = 0, TM_KARENZWERT = 0;
    TimeMs TM_VORHOLVON = 0, TM_VORHOLBIS = 0;
    int TM_VARPAUS1DAUER = 0, TM_VARPAUS1SCHWELL = 0, TM_VARPAUS2DAUER = 0, TM_VARPAUS2SCHWELL = 0,
        TM_VARPAUS3DAUER = 0, TM_VARPAUS3SCHWELL = 0;
    int TM_VARPAUSRUND = 0;

    bool HasRecognitionWindow() const { return TM_SCHICHTVON != tv::kUnset || TM_SCHICHTBIS != tv::kUnset; }
};

// The time model in force: the employee's week model valid for a period and, when the
// model uses them, its day models. One object serves the whole program; the bookings
// check and the evaluation switch the rules in force with SelectForTime and read Regeln.
class TZeitmodell
{
public:
    explicit TZeitmodell(TSqlAccess& sql);

    // Loads the model named `name` that covers first..last. Returns true, reading nothing,
    // when the name equals the loaded one; false after a load (found or not).
    bool LoadWeekModel(const QString& name, const QDate& first, const QDate& last);
    void LoadDayModels(int weekModelId);
    // Puts the day model recognised at t, or the week defaults, in force.
    void SelectForTime(TimeMs t);
    // The rules SelectForTime(t) puts in force, without changing those in force: the day
    // model recognised at t over the week defaults, or the week defaults alone.
    TModellRegeln RulesAt(TimeMs t) const;
    // The rules of a weekday (1 = Monday) seen without a booking: its first day model over
    // the week defaults, or the week defaults alone.
    TModellRegeln RulesOfWeekday(int weekday) const;
    // What keeps the model loaded last from working as the clerk meant it, one sentence
    // each: no model for the period, day models switched on but none there, a day model
    // that is never recognised, a fixed break longer than half a day (not deducted).
    QStringList Problems() const;
    void ResetModel();

    int ModelId() const { return m_modelId; }
    const QString& ModelName() const { return m_modelName; }
    double RestDays() const { return m_restDays; }
    bool UsesDayModels() const { return m_useDayModels; }
    const QList<TModelldat>& DayModels() const { return m_dayModels; }

    // The rules in force and the week model's own values.
    TModellRegeln Regeln;
    TModellRegeln WeekDefaults;

private:
    void readWeekRow(const TQuery& q);

    TSqlAccess& m_sql;
    QString m_requestedName;
    QDate m_requestedFirst, m_requestedLast;
    int m_modelId = 0;
    QString m_modelName;
    double m_restDays = 0;
    bool m_useDayModels = false;
    QList<TModelldat> m_dayModels;
};

// A fixed break window longer than this (its end before its begin by more than half a
// day) is taken for an entry with begin and end swapped and is not deducted.
inline constexpr int kLongestFixedBreakMinutes = 12 * 60;

// The minutes of a daily window from..to (times of day); a window whose end is before its
// begin runs over midnight.
inline int DailyWindowMinutes(TimeMs from, TimeMs to)
{
    const int length = tv::minuteOfDay(to) - tv::minuteOfDay(from);
    return length < 0 ? length + 24 * 60 : length;
}

// "CAST('yyyy-mm-dd' AS DATE)": the form in which a date is written into a statement text.
QString SqlDateCast(const QDate& date);
