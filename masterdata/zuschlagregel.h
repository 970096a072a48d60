#pragma once

#include "database/tquery.h"

#include <QChar>
#include <QDate>
#include <QString>
#include <QTime>
#include <QVariantList>
#include <array>
#include <optional>

class TData;

// A surcharge rule as its dialog shows it, and its encoding into the columns of ZUSCHLAG:
// part of an employee's working time or overtime is credited once more, by a percentage,
// to a time account. Rules are kept here; the evaluation run does not apply them.
struct TZuschlagRegel
{
    // " Der Zuschlag hängt ab von": working time or overtime.
    enum class Basis { Arbeitszeit, Mehrarbeitszeit };
    // " Zuschlag gilt für ...": the overtime of a day, a week or a month.
    enum class Zeitraum { Tag, Woche, Monat };
    // "Arbeitstag" / "arbeitsfreier Tag": the kind of day the rule is bound to, if any.
    enum class Tagesart { Jeder, Arbeitstag, ArbeitsfreierTag };

    int id = 0;
    QString name;                          // ZUS_NAME
    Basis basis = Basis::Arbeitszeit;      // ZUS_TYP with zeitraum
    Zeitraum zeitraum = Zeitraum::Tag;
    bool dauerAktiv = false;               // ZUS_FLAGDAUER
    std::optional<int> dauerVon;           // ZUS_DAUERBEG, whole hours
    std::optional<int> dauerBis;           // ZUS_DAUEREND
    bool zeitfensterAktiv = false;         // ZUS_FLAGBEGEND
    QTime zeitVon, zeitBis;                // ZUS_ARZBEG, ZUS_ARZEND (invalid: NULL)
    bool beginnAktiv = false;              // ZUS_FLAGARBVOR
    bool beginnNach = false;               // ZUS_AREVOR: 0 before, 1 after
    QTime beginnZeit;                      // ZUS_ARBVOR
    bool endeAktiv = false;                // ZUS_FLAGNACH
    bool endeNach = false;                 // ZUS_ARENACH: 0 before, 1 after
    QTime endeZeit;                        // ZUS_ARBNACH
    Tagesart tagesart = Tagesart::Jeder;   // ZUS_ARBTAG: 1 working day, 2 day off, NULL either
    std::array<bool, 7> wochentage{};      // ZUS_WOTAG, Monday first
    bool feiertag = false;                 // ZUS_FTAG
    int feiertagId = 0;                    // GFTAG_NR, the holiday's FID (0: NULL)
    bool festerTag = false;                // ZUS_FLAGFIXDAT
    QDate festesDatum;                     // ZUS_FIXDAT
    bool jaehrlich = false;                // ZUS_FIXDATJHR
    bool immer = true;                     // ZUS_ART: 1 always, 0 only the highest applicable
    int konto = 0;                         // KTO_NR, the account's KNTO_NR
    double prozent = 0;                    // ZUS_PROZ

    bool operator==(const TZuschlagRegel&) const = default;

    // The letter of ZUS_TYP: 'A' working time, 'M', 'W', 'N' overtime per day, week, month.
    QChar typ() const;
    void setTyp(QChar typ);
    // Whether the rule looks at single days (working time, or the overtime of a day): only
    // then do the clock times, the kind of day, the weekdays, the holiday and the fixed date
    // apply.
    bool proTag() const { return basis == Basis::Arbeitszeit || zeitraum == Zeitraum::Tag; }
    bool aufWochentag(Qt::DayOfWeek day) const { return wochentage[day - 1]; }

    // The rule of a ZUSCHLAG row (any further columns of the row are ignored).
    static TZuschlagRegel FromRecord(const TRecord& row);
    // The columns the dialog edits, as column/value pairs for IBUpdate: every column can be
    // emptied again (NULL) that the dialog can fill.
    QVariantList ColumnValues() const;
};

// The weekday bits of ZUS_WOTAG: bit 0 Sunday, bit 1 Monday ... bit 6 Saturday.
int WeekdayBits(const std::array<bool, 7>& mondayFirst);
std::array<bool, 7> WeekdaysOfBits(int bits);
// ZUS_ARBTAG of the two boxes: 2 when "arbeitsfreier Tag" is ticked, 1 for "Arbeitstag",
// NULL when neither is; and back.
QVariant WorkingDayValue(TZuschlagRegel::Tagesart art);
TZuschlagRegel::Tagesart WorkingDayOfValue(const QVariant& value);

// The checks of "&Ok", in their order.
struct TZuschlagPruefung
{
    enum class Field { None, Name, Prozent, DauerBis };
    Field field = Field::None;
    QString message;
    bool warning = false;  // shown as a warning, else as an error
};
TZuschlagPruefung CheckZuschlagRegel(const TZuschlagRegel& regel);

// Reading and storing rules, each step its own committed transaction.
class TZuschlagRegeln
{
public:
    explicit TZuschlagRegeln(TData& data);

    // Inserts a new rule "neu" (working time, always, account 0, 0 percent, every flag 0)
    // and commits; returns its key, 0 after a reported error.
    int Create();
    // The rule; nullopt after a reported error or when it no longer exists (told).
    std::optional<TZuschlagRegel> Load(int key);
    // Every rule, ordered by name.
    QList<TZuschlagRegel> LoadAll(bool* ok = nullptr);
    // Stores the rule's columns and commits. False after a reported error, or when the rule
    // no longer exists (told): nothing is stored then.
    bool Save(const TZuschlagRegel& regel);
    bool Delete(int key);
    // "Neujahr (01.01.2024)" for a holiday's FID, for a rule bound to a holiday of another
    // year than the drop-down lists; empty when there is no such holiday.
    QString HolidayText(int holidayId);

private:
    TData& m_data;
};
