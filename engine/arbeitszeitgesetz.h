#pragma once

#include "engine/abrechnung.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <vector>

class TData;

// The limits of the Working Hours Act that the check holds every day against. They are
// kept in the value list (section "Arbeitszeitgesetz") so that a collective agreement can
// set others; the defaults are the law's. Durations in minutes.
struct TArbZgGrenzen
{
    int maxTag = 600;            // "HoechstarbeitszeitTag": work of one working day
    int maxSchnitt = 480;        // "HoechstarbeitszeitSchnitt": average per working day (Mon-Sat)
    int ausgleichWochen = 24;    // "Ausgleichswochen": the weeks of that average, ending with the day
    int pause1Ab = 360;          // "PauseAb1": more work than this needs
    int pause1 = 30;             // "Pause1": this much break,
    int pause2Ab = 540;          // "PauseAb2": more work than this needs
    int pause2 = 45;             // "Pause2": this much
    int pausenteil = 15;         // "Pausenteil": shorter interruptions are no break
    int amStueck = 360;          // "ArbeitAmStueck": longest work without a break
    int ruhezeit = 660;          // "Ruhezeit": from the end of one working day to the next
    bool sonnFeiertag = true;    // "SonnUndFeiertage": whether work on Sundays and holidays is a finding

    // The break the law asks for after `worked` minutes.
    int requiredBreak(int worked) const { return worked > pause2Ab ? pause2 : worked > pause1Ab ? pause1 : 0; }
};

// The value-list section of the limits.
extern const QString kArbZgSection;

// The limits of the database: each key that holds a readable value replaces its default
// ("h:mm" for durations, a number for the weeks, a boolean for Sundays and holidays).
TArbZgGrenzen ReadArbZgGrenzen(TData& data);

enum class TArbZgRegel { Hoechstarbeitszeit, Pause, Ruhezeit, SonnFeiertag };

// "Höchstarbeitszeit", "Pause", "Ruhezeit", "Sonn- und Feiertagsarbeit".
QString ArbZgRegelText(TArbZgRegel regel);

// One day of one employee that breaks a rule: what was measured against which limit, and
// in `hinweis` which part of the rule (a day can break one rule in two ways).
struct TArbZgBefund
{
    int employeeId = 0;
    QString persNr;
    QString name;          // "Name, Vorname"
    QDate datum;
    TArbZgRegel regel = TArbZgRegel::Hoechstarbeitszeit;
    int wert = 0;          // minutes
    int grenze = 0;        // minutes
    QString hinweis;

    bool operator==(const TArbZgBefund&) const = default;
};

// The findings of one employee over first..last from the evaluated components, sorted by
// begin. A working day is the work that begins on one date: a stretch of presence (work
// and breaks one after the other) that runs over midnight belongs wholly to the date it
// began, so a night shift counts once, on its first day. Every interruption of work
// within a working day is a break; parts shorter than the limit do not count. Work on a
// Sunday or holiday is counted by the calendar date it falls on. The components must reach
// back far enough for the average and the rest before `first` (see ArbZgLesebereich).
QList<TArbZgBefund> PruefeArbeitszeiten(const std::vector<TKomponente>& komponenten, const QDate& first,
                                        const QDate& last, const QHash<QDate, QString>& feiertage,
                                        const TArbZgGrenzen& grenzen);

// The dates of components the check of first..last needs.
QPair<QDate, QDate> ArbZgLesebereich(const QDate& first, const QDate& last, const TArbZgGrenzen& grenzen);

// The check over the database, read-only: the components and active holidays of the
// period, the limits of the value list, the employees given (empty: every employee with
// components). The findings are ordered by personnel number, date and rule. False when a
// statement failed (reported through the shared SQL operations); the findings are then
// incomplete.
bool PruefeArbeitszeitgesetz(TData& data, const QList<int>& employeeIds, const QDate& first, const QDate& last,
                             QList<TArbZgBefund>& befunde);
