#include "database/formatting.h"

#include <QLocale>
#include <algorithm>
#include <limits>
#include <cstdlib>

QString FormatMinutes(int kind, int minutes)
{
    const QString sign = minutes < 0 ? QStringLiteral("-") : QString();
    const int m = std::abs(minutes);
    switch (kind) {
    case 1:
        return sign + QStringLiteral("%1:%2").arg(m / 60).arg(m % 60, 2, 10, QLatin1Char('0'));
    case 2:
        return sign + QString::number(m / 60) + QLatin1Char(',')
             + QStringLiteral("%1").arg((m % 60) * 100 / 60, 2, 10, QLatin1Char('0'));
    default:
        return sign + QString::number(m);
    }
}

double ParseNumber(const QString& text)
{
    const QString trimmed = text.trimmed();
    const qsizetype decimal = std::max(trimmed.lastIndexOf(QLatin1Char('.')), trimmed.lastIndexOf(QLatin1Char(',')));
    QString cleaned;
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        const QChar c = trimmed[i];
        if (i == decimal)
            cleaned += QLatin1Char('.');
        else if (c.isDigit() && c.unicode() < 128)
            cleaned += c;
        else if (c == QLatin1Char('+') || c == QLatin1Char('-'))
            cleaned += c;
    }
    bool ok = false;
    const double value = cleaned.toDouble(&ok);
    return ok ? value : 0.0;
}

int ParseLeadingInt(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && !text[i].isDigit() && text[i] != QLatin1Char('+') && text[i] != QLatin1Char('-'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    qint64 value = 0;
    for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i) {
        value = value * 10 + (text[i].unicode() - '0');
        if (value > std::numeric_limits<int>::max())
            return 0;  // does not fit: no integer
    }
    return static_cast<int>(negative ? -value : value);
}

void UseGermanLocale()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}
