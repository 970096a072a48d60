#pragma once

#include <QList>
#include <QString>
#include <QVariant>

class TSqlAccess;

// What a day is credited besides the time worked: the one definition that the evaluation
// writes into the employee calendar (MIKAL_URLGUT, MIKAL_ABWGUT, MIKAL_FTGUT) and that every
// screen, list and file reads from there.

// The class of an absence kind (ANWESABW.ANWABW_VRMODE). A kind without a class counts as
// another paid absence.
enum class TAbwesenheitsklasse
{
    Urlaub = 1,
    Krankheit = 2,
    SonstigeBezahlt = 3,
    Unbezahlt = 4,
};

// The class of a stored ANWABW_VRMODE value; NULL and unknown values give SonstigeBezahlt.
TAbwesenheitsklasse AbwesenheitsklasseOf(const QVariant& stored);
// "Urlaub", "Krankheit", "sonstige bezahlte Abwesenheit", "unbezahlte Abwesenheit".
QString AbwesenheitsklasseName(TAbwesenheitsklasse klasse);
QList<TAbwesenheitsklasse> Abwesenheitsklassen();

// The absence kind a vacation day without booked kind counts as (a day of the vacation
// window): the first kind of the class "Urlaub"; 0 when there is none or after a reported
// error (LastOk tells which).
int VacationKindId(TSqlAccess& sql);

// The factor ("Ist Zeitfaktor", ANWABW_ISTFKTR) that scales an absence's credit: empty is 1.
// False for a negative value or one that is no number.
bool ReadCreditFactor(const QVariant& stored, double& factor);

// The absence of one calendar day as booked: the vacation mark and the absence kind.
struct TTagesabwesenheit
{
    bool vacationTaken = false;   // MIKAL_UIST = 1
    int kindId = 0;               // MIKAL_ABW; 0 = none
    TAbwesenheitsklasse klasse = TAbwesenheitsklasse::SonstigeBezahlt;
    double factor = 1.0;          // ANWABW_ISTFKTR, empty = 1
    int durationMinutes = 0;      // MIKAL_ABWDAUER; 0 = the whole day

    bool isVacation() const { return kindId > 0 ? klasse == TAbwesenheitsklasse::Urlaub : vacationTaken; }
};

// The credited minutes of a day: vacation (the day's target) and absence (its duration, the
// whole day's target when it has none, scaled by the kind's factor). A day has one such
// credit: its absence kind decides, a vacation mark counts where no kind is booked. A day
// without target (weekend, holiday) is credited no vacation and no absence.
//
// A holiday on a working day is paid with the target the day would have without it. The
// holiday has already taken that target off the day, so this credit is paid but never
// balanced: flexitime counts only vacation and absence (total()).
struct TTagesgutschrift
{
    int vacation = 0;
    int absence = 0;
    int holiday = 0;

    // What flexitime counts as worked.
    int total() const { return vacation + absence; }
    // What the day pays besides the time worked.
    int paid() const { return vacation + absence + holiday; }
    bool operator==(const TTagesgutschrift&) const = default;
};

// `holidayTargetMinutes` is the target a holiday would have as a working day; 0 on any
// other day.
TTagesgutschrift DayCredit(int targetMinutes, const TTagesabwesenheit& absence, int holidayTargetMinutes);
