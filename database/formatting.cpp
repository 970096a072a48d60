/*
 * Turns minutes into text and typed text into numbers, dates and times. The date and time readers
 * split the text at separators, or cut an unseparated run of digits by its length, check the parts
 * and leave the range check to QDate and QTime. The strict number reader only checks characters
 * and passes accepted text to the lenient one. Nothing here reads the default locale that
 * UseGermanLocale() sets: separators are written and recognised explicitly.
 */
#include "database/formatting.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QTime>
#include <algorithm>
#include <limits>
#include <cstdlib>

QString FormatMinutes(int kind, int minutes)
{
    // The sign is kept apart because -30 / 60 is 0 and would lose it; -30 minutes become "-0:30".
    const QString sign = minutes < 0 ? QStringLiteral("-") : QString();
    const int m = std::abs(minutes);
    switch (kind) {
    case 1:
        return sign + QStringLiteral("%1:%2").arg(m / 60).arg(m % 60, 2, 10, QLatin1Char('0'));
    case 2:
        // Hundredths are cut off, not rounded: 100 minutes give 40 * 100 / 60 = 66, so "1,66".
        return sign + QString::number(m / 60) + QLatin1Char(',')
             + QStringLiteral("%1").arg((m % 60) * 100 / 60, 2, 10, QLatin1Char('0'));
    default:
        return sign + QString::number(m);
    }
}

double ParseNumber(const QString& text)
{
    const QString trimmed = text.trimmed();
    // A missing separator yields -1, which matches no index below. In "1.234,56" the comma at 5
    // wins over the point at 1, giving 1234.56; a lone separator is taken as decimal, so "1.234"
    // is 1.234.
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

std::optional<double> TryParseNumber(const QString& text)
{
    const QString trimmed = text.trimmed();
    bool digits = false;
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        const QChar c = trimmed[i];
        const bool sign = (c == QLatin1Char('+') || c == QLatin1Char('-')) && i == 0;
        const bool separator = c == QLatin1Char('.') || c == QLatin1Char(',');
        const bool digit = c.isDigit() && c.unicode() < 128;
        if (!sign && !separator && !digit)
            return std::nullopt;
        digits = digits || digit;
    }
    // Text such as "-" passes the character check, and ParseNumber would turn it into 0.
    if (!digits)
        return std::nullopt;
    return ParseNumber(trimmed);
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
        // Checking after each digit also keeps the 64-bit accumulator from overflowing, however
        // long the run of digits is.
        if (value > std::numeric_limits<int>::max())
            return 0;  // does not fit: no integer
    }
    return static_cast<int>(negative ? -value : value);
}

void UseGermanLocale()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

namespace {

// Keeps empty parts, so "15.10." gives "15", "10" and "". The result has at least one part even
// for empty text, which lets the callers use first() unchecked.
QStringList typedParts(const QString& text, const QString& separators)
{
    QStringList parts;
    QString part;
    for (const QChar c : text.trimmed()) {
        if (separators.contains(c)) {
            parts.append(part);
            part.clear();
        } else {
            part.append(c);
        }
    }
    parts.append(part);
    return parts;
}

bool allDigits(const QString& text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

int yearNear(int typedYear, int digits, int referenceYear)
{
    if (digits > 2)
        return typedYear;
    // Starts in the reference year's century and shifts by at most one. With reference 2026 the
    // window is 1976 to 2075: 75 stays 2075, while 76 becomes 2076 and then 1976.
    int year = referenceYear - referenceYear % 100 + typedYear;
    if (year > referenceYear + 49)
        year -= 100;
    else if (year < referenceYear - 50)
        year += 100;
    return year;
}

// Splits a run of digits into day, month and year the way they are typed: dd, ddmm,
// ddmmyy, ddmmyyyy.
QStringList digitGroups(const QString& digits)
{
    switch (digits.size()) {
    case 1: case 2: return {digits};
    case 4: return {digits.left(2), digits.mid(2)};
    case 6: case 8: return {digits.left(2), digits.mid(2, 2), digits.mid(4)};
    // An empty list makes ParseTypedDate refuse the text, as with three digits, where the split
    // between day and month would be ambiguous.
    default: return {};
    }
}

} // namespace

QDate ParseTypedDate(const QString& text, const QDate& reference)
{
    QStringList parts = typedParts(text, QStringLiteral(".-/,"));
    if (parts.size() == 1)
        parts = digitGroups(parts.first());
    if (parts.size() == 3 && parts.last().isEmpty())
        parts.removeLast();  // "15.10."
    if (parts.isEmpty() || parts.size() > 3)
        return {};
    for (const QString& part : parts)
        if (!allDigits(part) || part.size() > 4)
            return {};
    // Day and month come first with at most two digits, so "2025-10-15" is refused.
    if (parts.at(0).size() > 2 || (parts.size() > 1 && parts.at(1).size() > 2))
        return {};
    const int day = parts.at(0).toInt();
    const int month = parts.size() > 1 ? parts.at(1).toInt() : reference.month();
    const int year = parts.size() > 2 ? yearNear(parts.at(2).toInt(), int(parts.at(2).size()), reference.year())
                                      : reference.year();
    // yearNear() passes three digits through as a literal year, so they are refused here.
    if (parts.size() > 2 && parts.at(2).size() == 3)
        return {};
    return QDate(year, month, day);
}

QTime ParseTypedTime(const QString& text)
{
    QStringList parts = typedParts(text, QStringLiteral(":.,"));
    if (parts.size() == 1) {
        const QString digits = parts.first();
        // The last two digits are the minutes: "730" becomes 7 and 30. One or two digits remain a
        // bare hour, and longer runs fail the length check below.
        if (digits.size() == 3 || digits.size() == 4)
            parts = {digits.left(digits.size() - 2), digits.right(2)};
    }
    if (parts.size() == 2 && parts.at(1).isEmpty())
        parts.removeLast();  // "7:" is the full hour
    if (parts.size() > 2)
        return {};
    for (const QString& part : parts)
        if (!allDigits(part) || part.size() > 2)
            return {};
    const int hour = parts.at(0).toInt();
    const int minute = parts.size() > 1 ? parts.at(1).toInt() : 0;
    return QTime(hour, minute);
}
