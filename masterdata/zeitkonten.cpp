/*
 * Keeps account numbers positive and unique. NextAccountNumber proposes a number,
 * AccountNumberRefusal checks a typed one, and AccountRenumberRefusal checks whether a stored
 * account may change its number. The refusals return a message for the clerk, or an empty string
 * when nothing stands against the number.
 */
#include "masterdata/zeitkonten.h"

#include "database/data.h"
#include "masterdata/stammdatenbezuege.h"

#include <algorithm>

int NextAccountNumber(TData& data)
{
    // The floor of 0 makes 1 the lowest proposal, even if the highest stored number were negative.
    return std::max(data.Sql.IBMax(QStringLiteral("ZEITKONTEN"), QStringLiteral("KNTO_NR")), 0) + 1;
}

QString AccountNumberRefusal(TData& data, const QVariant& number, const QVariant& key)
{
    bool isNumber = false;
    const int value = number.toInt(&isNumber);
    if (!number.isValid() || number.isNull() || !isNumber || value <= 0)
        return QStringLiteral("Die Kontonummer muss einen positiven Wert haben!\r"
                              "(0 bedeutet bei Abwesenheiten und Zuschlägen \"kein Konto\".)");
    QVariantList where{QStringLiteral("KNTO_NR="), value};
    // A stored account is left out of the count, or it would collide with its own number.
    if (key.isValid() && !key.isNull())
        where << QStringLiteral("KNTO_ID<>") << key.toInt();
    const int holders = data.Sql.Ibcount(QStringLiteral("ZEITKONTEN"), where);
    // Asked before the count is used, so that a failed query is not taken for a free number.
    if (!data.Sql.LastOk())
        return QStringLiteral("Die Kontonummer konnte nicht geprüft werden.");
    if (holders > 0)
        return QStringLiteral("Ein Zeitkonto mit der Nummer %1 existiert schon.").arg(value);
    return {};
}

QString AccountSubject(const QString& name)
{
    return QStringLiteral("Das Zeitkonto ") + name.trimmed();
}

QString AccountRenumberRefusal(TData& data, const QVariant& key, const QVariant& number, const QString& name)
{
    if (!key.isValid() || key.isNull())
        return {};
    const int stored = data.Sql.IB_Read(QStringLiteral("ZEITKONTEN"), QStringLiteral("KNTO_NR"),
                                        {QStringLiteral("KNTO_ID="), key.toInt()});
    if (!data.Sql.LastOk())
        return QStringLiteral("Die Kontonummer konnte nicht geprüft werden.");
    // A stored 0 means there is no number that others could refer to, so any change may pass.
    if (stored == 0 || stored == number.toInt())
        return {};
    using Bezuege = TStammdatenBezuege;
    return Bezuege(data, Bezuege::Table::Zeitkonto).RenumberRefusal(stored, AccountSubject(name));
}
