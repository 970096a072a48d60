#pragma once

#include "absences/kalendertage.h"
#include "absences/neuauswertung.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

class TData;

// One employee's vacation year (a row of URLAUB).
struct TUrlaubsjahr
{
    int UR_ID = 0;             // 0: no row
    int year = 0;              // URLB_JAHR
    double entitlement = 0;    // URLB_ANZTAGE, days
    int carriedOver = 0;       // URLB_VORJAHR, the previous year's remaining days
    double taken = 0;          // URLB_VERFG, days taken
    QDate expiry;              // URLB_VERFALL; invalid when none is stored
    QVariant rest;             // URLB_REST as the database computed it; null when a part is null
};

enum class TUrlaubsart { Geplant, Genommen };

// The values of the vacation marks in Marks().
inline constexpr int kUrlaubGeplant = 1;
inline constexpr int kUrlaubGenommen = 2;
// Their colours in the year planner (colour values: yellow and green) and hints.
inline constexpr int kUrlaubGeplantColor = 0x00FFFF;
inline constexpr int kUrlaubGenommenColor = 0x00FF00;
inline constexpr char16_t kUrlaubGeplantText[] = u"Urlaub geplant";
inline constexpr char16_t kUrlaubGenommenText[] = u"Urlaub";

inline constexpr char16_t kMsgNoEntitlement[] = u"Bitte geben Sie erst den Urlaubsanspruch ein.";
inline constexpr char16_t kMsgNoGroup[] = u"Bitte wählen Sie erst eine Gruppe aus.";
inline constexpr char16_t kMsgEntitlementUnreadable[] =
    u"Der Urlaubsanspruch \"%1\" kann nicht gelesen werden.\r\n"
    u"Bitte geben Sie die Anzahl der Urlaubstage zwischen 0 und 366 ein (z. B. 27,5).";

// The vacation accounts of the employees: a row per employee and year with the entitlement,
// the days carried over from the previous year, the days taken (always recounted from the
// calendar) and the expiry date; the remaining days are computed by the database. Vacation
// days are marked in the employee calendar as planned or taken. After every change of the
// marks the changed days are evaluated again, so that a taken day balances its target.
//
// The carried-over days of a year follow the remaining days of the year before: they are set
// when a year is opened and again whenever the days taken of the year before change, so that
// a late entry in the old year reaches the new one.
class TUrlaubsverwaltung
{
public:
    explicit TUrlaubsverwaltung(TData& data);

    // The expiry a new vacation year gets: 30 June of the following year.
    static QDate DefaultExpiry(int year);
    // An entitlement typed as days: "30", "27,5" or "27.5" (blanks around it allowed); an
    // empty text is 0. False for any other text and for a number outside 0..366.
    static bool ReadEntitlement(const QString& text, double& days);

    // The employee's row of the year, created first when there is none (with the previous
    // year's entitlement), its carried-over days brought in line with the previous year's
    // remaining days. UR_ID 0 after a reported error.
    TUrlaubsjahr OpenYear(int employeeId, int year);
    // The row as stored; UR_ID 0 when there is none (or after a reported error).
    TUrlaubsjahr ReadYear(int employeeId, int year);
    // Creates the employee's row of the year: the given entitlement, or the previous year's
    // when none is given; the previous year's remaining days, rounded to whole days, as
    // carried over (the column holds whole days); none taken; expiry 30 June of the next
    // year. Commits. The new UR_ID; 0 after a reported error.
    int CreateYear(int employeeId, int year, std::optional<double> entitlement = std::nullopt);
    // Stores the entitlement (as typed) and the expiry date (invalid: none) of the employee's
    // row of the year, brings the next year's carried-over days in line, and commits. An
    // unreadable entitlement is refused with a warning and nothing is written. False then,
    // or after a reported error.
    bool SaveEntitlement(int employeeId, int year, const QString& entitlementText, const QDate& expiry);

    // The vacation days of the employee's year, kUrlaubGeplant or kUrlaubGenommen each (a day
    // with both flags counts as taken), in date order.
    QList<TTagesmarke> Marks(int employeeId, int year);
    // The employee's calendar days of the year marked as taken.
    int CountTakenDays(int employeeId, int year);
    // URLB_VERFG of the employee's row of every year first..last set to the taken days,
    // and the following year's carried-over days to the new remaining days; in the caller's
    // transaction. False after a reported error.
    bool RecountTaken(int employeeId, int firstYear, int lastYear);

    // Marks every weekday of first..last as planned or taken (the other mark is removed),
    // creating the calendar years where needed, recounts the days taken, all in one
    // transaction; then evaluates the days again. A taken day carries the absence kind of
    // the class "Urlaub" (any other absence of the day gives way); a planned day loses it. Refused with a warning unless the typed
    // entitlement is a number above 0. Returns the marked days; empty when refused or failed.
    QList<QDate> Mark(int employeeId, const QString& entitlementText, const QDate& first, const QDate& last,
                      TUrlaubsart kind);
    // Asks whether the vacation of first..last is to be removed; on "Ja" removes both marks
    // and an absence kind of the class "Urlaub" from every weekday of the range and recounts
    // the days taken in one transaction, then evaluates the days again. True when removed.
    bool Remove(int employeeId, const QDate& first, const QDate& last);

    // Gives every listed employee the entitlement and expiry date in the year, creating his
    // row first where there is none; one transaction per employee. Refused with a warning
    // when the entitlement is unreadable or 0. The number of employees done; -1 when refused.
    int SetGroupEntitlement(const QList<int>& employeeIds, int year, const QString& entitlementText, const QDate& expiry);

private:
    // The statements of CreateYear, without commit; the new UR_ID or 0.
    int insertYear(int employeeId, int year, std::optional<double> entitlement);
    // Reads the entitlement for an action that needs one above 0; warns otherwise.
    bool entitlementForAction(const QString& text, double& days);
    // Sets URLB_VORJAHR of the year's row to the previous year's remaining days, rounded,
    // when both rows exist and the value differs.
    bool carryOver(int employeeId, int year);

    TData& m_data;
    TNeuauswertung m_reevaluation;
};
