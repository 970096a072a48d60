#pragma once

#include "masterdata/zuschlagregel.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

class TData;

// How many minutes each surcharge rule would cover for an employee in a period, computed
// from what the evaluation stored (the work components and the calendar days), so that a
// clerk can check a rule before payroll uses it. Nothing is credited to any account.
//
// How a rule reads:
// - A working-time rule ('A') covers the day's counted work; a daily overtime rule ('M')
//   the day's overtime, taken as the last minutes of the day's work.
// - Their days: the ticked weekdays, the holiday (any active holiday, or the one chosen, by
//   its name in every year) and the fixed date are alternatives; with none of them every
//   day counts. "Arbeitstag" is a day with target time, "arbeitsfreier Tag" one without.
//   "Arbeitsbeginn vor/nach" and "Arbeitsende vor/nach" compare the day's first begin and
//   last end with the time; "Arbeitszeit zwischen" keeps the minutes of that clock window
//   (across midnight when it ends before it begins; equal times: the whole day).
// - "Arb. Zeitdauer zw." / "Mehrzeitdauer zw." keeps the minutes from the first to the
//   second number of hours of the day's work (or overtime).
// - Weekly and monthly overtime rules ('W', 'N') add the overtime of the days from the
//   week's Monday or the month's first day on and keep what lies within the duration
//   window; it counts on the day it arose.
// - "nur der Maximale": of the rules so marked that cover the same minute of a day, only
//   the one with the highest percentage counts it. Weekly and monthly rules, which cover
//   amounts rather than minutes, always count in full.

// One day of an employee as the evaluation stored it.
struct TAusgewerteterTag
{
    QDate date;
    QList<QPair<int, int>> arbeit;  // counted work as minutes of the day [from, to)
    int soll = 0;                   // MIKAL_SOLL
    int ueberstunden = 0;           // MIKAL_UEBERST
    QString feiertag;               // the day's active holiday; empty when none
};

struct TZuschlagAbdeckung
{
    int regelId = 0;
    int minuten = 0;       // minutes the rule covers
    int angerechnet = 0;   // of them counted after "nur der Maximale"
    double prozent = 0;

    // The minutes the rule would credit: counted minutes x percentage, rounded.
    int gutschrift() const;
};

// The coverage of each rule, in the order of the rules, over the days first..last. `tage`
// holds the evaluated days in date order, from the Monday before `first` on for the weekly
// rules; `feiertagNamen` the names of the holidays rules are bound to, by FID.
QList<TZuschlagAbdeckung> BerechneAbdeckung(const QList<TZuschlagRegel>& regeln, const QList<TAusgewerteterTag>& tage,
                                            const QDate& first, const QDate& last,
                                            const QHash<int, QString>& feiertagNamen);

// Reads what BerechneAbdeckung needs for an employee and a month and computes it. False in
// *ok after a reported read error.
QList<TZuschlagAbdeckung> ZuschlagAbdeckung(TData& data, int employeeId, int year, int month,
                                            const QList<TZuschlagRegel>& regeln, bool* ok = nullptr);

// The evaluated days of an employee from..to, every day of the period listed.
QList<TAusgewerteterTag> LoadAusgewerteteTage(TData& data, int employeeId, const QDate& from, const QDate& to,
                                              bool* ok = nullptr);
