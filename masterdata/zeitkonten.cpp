#include "masterdata/zeitkonten.h"

#include "database/data.h"

#include <algorithm>

int NextAccountNumber(TData& data)
{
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
    if (key.isValid() && !key.isNull())
        where << QStringLiteral("KNTO_ID<>") << key.toInt();
    const int holders = data.Sql.Ibcount(QStringLiteral("ZEITKONTEN"), where);
    if (!data.Sql.LastOk())
        return QStringLiteral("Die Kontonummer konnte nicht geprüft werden.");
    if (holders > 0)
        return QStringLiteral("Ein Zeitkonto mit der Nummer %1 existiert schon.").arg(value);
    return {};
}
