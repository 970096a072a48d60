#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class TData;
class TSqlAccess;

// The statutory holidays of a German federal state, and the stored holiday table FEIERTAG:
// generating a year, entering and deleting the firm's own closing days.

// FEIERTAG.ART: 1 = statutory holiday written by the generator, 2 = closing day entered by hand.
inline constexpr int kArtGesetzlich = 1;
inline constexpr int kArtSchliesstag = 2;

// The number of federal-state entries, and the state index that means "no state".
inline constexpr int kFederalStateCount = 17;
inline constexpr int kNoFederalState = 16;

// The years the generator computes: the Gregorian calendar, four-digit years.
inline constexpr int kFirstHolidayYear = 1583;
inline constexpr int kLastHolidayYear = 9999;

// Longest name FEIERTAG.BEZ holds.
inline constexpr int kHolidayNameLength = 32;

// Texts of the holiday window's boxes. %1 is the year; for the delete question %1 is the
// name (BEZ) and %2 the date text (DATUM), to be filled in one QString::arg call.
inline constexpr char16_t kMsgYearNotInitialised[] =
    u"Das Jahr %1 ist in der\rFeiertagstabelle noch nicht initialisiert.\rSoll jetzt eine Initialisierung erfolgen ?";
inline constexpr char16_t kMsgYearInitialised[] =
    u"Das Jahr %1 ist in der\rFeiertagstabelle schon initialisiert.\rSoll jetzt eine neue Initialisierung erfolgen ?";
inline constexpr char16_t kMsgStatutoryNotDeletable[] =
    u"Der ausgewählte Feiertag ist ein gesetzlicher Feiertag.\rDas Löschen ist nicht möglich.\r"
    u"Soll dieser Tag ein normaler Arbeitstag sein, dann\rsetzen Sie diesen Tag auf nicht aktiv!";
inline constexpr char16_t kMsgDeleteClosingDay[] = u"Soll der Eintrag\r%1  %2\rjetzt gelöscht werden ?";

// One generated holiday: its name (BEZ), date, and whether it counts in the chosen state.
struct THolidayEntry
{
    QString Name;
    QDate Date;
    bool Active = false;

    bool operator==(const THolidayEntry&) const = default;
};

// Easter Sunday of `year` by Gauss's formula with its two exceptions; invalid outside
// kFirstHolidayYear..kLastHolidayYear.
QDate EasterSunday(int year);
// The fourth Sunday of Advent: the last Sunday before 25 December; invalid outside
// kFirstHolidayYear..kLastHolidayYear.
QDate FourthAdvent(int year);

// The holidays of `year` in their fixed order, active as the federal state `state` (index
// into FederalStateNames()) observes them in that year. The 19 long-standing holidays come
// first, then those of later law (listed every year, active from the year their law took
// effect); a one-off holiday is listed only in its years. Empty for a year or state out of
// range.
QList<THolidayEntry> GenerateHolidayTable(int year, int state);

// Number of entries GenerateHolidayTable gives for `year`, the same in every state: the
// statutory rows (ART 1) a generated year stores. 0 for a year out of range.
int HolidayTableSize(int year);

// The 17 federal-state entries by index; the last one (kNoFederalState) is empty.
const QStringList& FederalStateNames();

// Replaces the statutory holidays (ART 1) of `year` by the generated table for `state` in
// the shared transaction, keeps the closing days, then commits and restarts it. Returns
// false, with nothing changed, for a year or state out of range or after a reported
// statement or commit error (the transaction is then rolled back).
bool GenerateHolidayYear(TData& data, int year, int state);

// Stores a closing day (ART 2) of the date's year and commits. Returns the new FID; 0 for
// an invalid date or after a reported statement or commit error.
int InsertClosingDay(TData& data, const QString& name, const QDate& date, bool active, bool vacation,
                     bool shortTime, bool unpaid);

enum class TDeleteResult {
    Deleted,            // the row is gone (or was not there)
    StatutoryHoliday,   // ART 1: not deleted; the window shows kMsgStatutoryNotDeletable
    Failed,             // a statement or commit error, already reported
};
// Deletes the row `fid` and commits, unless it is a statutory holiday.
TDeleteResult DeleteClosingDay(TData& data, int fid);

// Number of statutory rows (ART 1) of `year`: 0 means the year is not initialised (also
// after a reported statement error).
int CountGeneratedRows(TData& data, int year);

// The federal state the holiday window keeps in BASIS.BUNDESLAND; kNoFederalState when none
// is stored (no BASIS row, an empty or unknown entry) or after a reported statement error.
int StoredFederalState(TSqlAccess& sql);
