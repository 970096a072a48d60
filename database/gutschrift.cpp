/*
 * Works out the minutes a day is credited and interprets the stored values behind them.
 * AbwesenheitsklasseOf() and ReadCreditFactor() turn raw column values into the class and factor
 * that DayCredit() expects in its absence argument. DayCredit() is pure arithmetic; only
 * VacationKindId() queries the database.
 */
#include "database/gutschrift.h"

#include "database/sqlaccess.h"

#include <algorithm>
#include <cmath>

TAbwesenheitsklasse AbwesenheitsklasseOf(const QVariant& stored)
{
    bool ok = false;
    const int value = stored.toInt(&ok);
    if (stored.isNull() || !ok)
        return TAbwesenheitsklasse::SonstigeBezahlt;
    // Only listed classes are recognised: a new enumerator must also be added to
    // Abwesenheitsklassen(), or its stored value falls back to SonstigeBezahlt.
    for (TAbwesenheitsklasse klasse : Abwesenheitsklassen())
        if (static_cast<int>(klasse) == value)
            return klasse;
    return TAbwesenheitsklasse::SonstigeBezahlt;
}

QString AbwesenheitsklasseName(TAbwesenheitsklasse klasse)
{
    switch (klasse) {
    case TAbwesenheitsklasse::Urlaub: return QStringLiteral("Urlaub");
    case TAbwesenheitsklasse::Krankheit: return QStringLiteral("Krankheit");
    case TAbwesenheitsklasse::SonstigeBezahlt: return QStringLiteral("sonstige bezahlte Abwesenheit");
    case TAbwesenheitsklasse::Unbezahlt: return QStringLiteral("unbezahlte Abwesenheit");
    }
    return QString();
}

QList<TAbwesenheitsklasse> Abwesenheitsklassen()
{
    return {TAbwesenheitsklasse::Urlaub, TAbwesenheitsklasse::Krankheit, TAbwesenheitsklasse::SonstigeBezahlt,
            TAbwesenheitsklasse::Unbezahlt};
}

int VacationKindId(TSqlAccess& sql)
{
    int kindId = 0;
    if (sql.IBSelect(QStringLiteral("SELECT FIRST 1 ANWABW_ID FROM ANWESABW WHERE ANWABW_TYP = 0 AND ANWABW_VRMODE = ? "
                                    "ORDER BY ANWABW_ID"),
                     {static_cast<int>(TAbwesenheitsklasse::Urlaub)})
        > 0)
        kindId = sql.Query().Value(0, 0).toInt();
    sql.IBCloseSelect();
    return kindId;
}

bool ReadCreditFactor(const QVariant& stored, double& factor)
{
    // Set before any check, so the caller has a usable 1.0 even when the result is false.
    factor = 1.0;
    if (stored.isNull() || !stored.isValid())
        return true;
    bool ok = false;
    const double value = stored.toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 0)
        return false;
    factor = value;
    return true;
}

TTagesgutschrift DayCredit(int targetMinutes, const TTagesabwesenheit& absence, int holidayTargetMinutes)
{
    TTagesgutschrift credit;
    // Must precede the target check: a holiday arrives with target 0 and, say, 480 holiday
    // minutes, which are still credited.
    credit.holiday = std::max(holidayTargetMinutes, 0);
    if (targetMinutes <= 0)
        return credit;
    if (absence.kindId <= 0) {
        if (absence.vacationTaken)
            credit.vacation = targetMinutes;
        return credit;
    }
    // With target 455, no duration and factor 0.5, 227.5 is rounded to 228. A booked vacation kind
    // is scaled this way too, unlike the bare vacation mark above, which gives the full target.
    const int booked = absence.durationMinutes > 0 ? absence.durationMinutes : targetMinutes;
    const int minutes = static_cast<int>(std::lround(booked * absence.factor));
    if (absence.klasse == TAbwesenheitsklasse::Urlaub)
        credit.vacation = minutes;
    else
        credit.absence = minutes;
    return credit;
}
