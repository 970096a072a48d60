/*
 * Converts a preset between its comma-separated slot text, the bytes of a terminal record and the
 * German texts for display. Commands are numbered from 1, with 0 for none; day 0 means every day.
 * Reading a slot text replaces each unusable item by a default instead of rejecting the whole, so
 * the result may have no command, and Record then returns nothing.
 */
#include "terminal/cptpreset.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

const QString kSlotTimeFormat = QStringLiteral("HH:mm:ss");
const QString kListTimeFormat = QStringLiteral("HH:mm");
constexpr QLatin1Char kSeparator(',');

// What the terminal calls each command: its code and the suffix that tells the three kinds
// of break apart.
struct CommandCode
{
    const char16_t* name;
    const char* code;
    const char* suffix;
};

// The position is the number: command n stands at index n - 1. Slot texts hold that number, so
// moving a row would change the meaning of texts already written.
constexpr CommandCode kCommands[TCptPreset::kLastCommand] = {
    {u"Kommen", "UK", ""},
    {u"Gehen", "UG", ""},
    {u"Letzte Taste", "UL", ""},
    {u"Automatisches Buchen", "UB", ""},
    {u"Lohnart Anfang", "UA", ""},
    {u"Lohnart Ende", "UE", ""},
    {u"Pause", "UP", ""},
    {u"In Pause", "UP", "I"},
    {u"Aus Pause", "UP", "A"},
};

bool isCommand(int command) { return command >= 1 && command <= TCptPreset::kLastCommand; }
bool isDay(int day) { return day >= 0 && day <= TCptPreset::kLastDay; }

// The terminal counts Saturday as day 0 and marks "every day" with "A".
char dayCharacter(int day)
{
    if (day == 0)
        return 'A';
    // Sunday to Friday (1-6) keep their digit; only Saturday (7) becomes '0'.
    return day == 7 ? '0' : static_cast<char>('0' + day);
}

// Days 1-7 run from Sunday to Saturday.
Qt::DayOfWeek dayOfWeek(int day)
{
    // Qt counts Monday as 1 and Sunday as 7, so day 2 gives 1 (Monday) and day 7 gives 6
    // (Saturday); Sunday alone does not fit the subtraction.
    return day == 1 ? Qt::Sunday : static_cast<Qt::DayOfWeek>(day - 1);
}

QByteArray hoursMinutes(const QTime& time)
{
    // Seconds are dropped: 07:05:30 gives "0705".
    return time.toString(QStringLiteral("HHmm")).toLatin1();
}

// An item of a slot text as a number; `fallback` when missing or no number.
int numberAt(const QStringList& items, int index, int fallback)
{
    if (index >= items.size())
        return fallback;
    bool ok = false;
    const int value = items[index].trimmed().toInt(&ok);
    return ok ? value : fallback;
}

QTime timeAt(const QStringList& items, int index, const QTime& fallback)
{
    if (index >= items.size())
        return fallback;
    const QTime time = TCptPreset::ParseTime(items[index]);
    return time.isValid() ? time : fallback;
}

} // namespace

QString TCptPreset::ToSlotText() const
{
    return QStringList {QString::number(command), from.toString(kSlotTimeFormat), to.toString(kSlotTimeFormat),
                        QString::number(day)}
        .join(kSeparator);
}

TCptPreset TCptPreset::FromSlotText(const QString& text)
{
    // Each item falls back on its own: "3,06:00:00,25:00:00,x" gives command 3 from 06:00 until
    // EndOfDay() on all days.
    const QStringList items = text.split(kSeparator);
    TCptPreset preset;
    const int command = numberAt(items, 0, 0);
    preset.command = isCommand(command) ? command : 0;
    preset.from = timeAt(items, 1, QTime(0, 0));
    preset.to = timeAt(items, 2, EndOfDay());
    const int day = numberAt(items, 3, 0);
    preset.day = isDay(day) ? day : 0;
    return preset;
}

QTime TCptPreset::ParseTime(const QString& text)
{
    // Hours, minutes, optional seconds, then perhaps what a long time format adds: AM/PM
    // or the name of the time zone, which says nothing about the time of day itself.
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?(?:\\s+(\\S.*))?$"));
    // The marker must end at a space or the end of the text, so that a zone name such as "AMT" is
    // not taken for AM.
    static const QRegularExpression meridiem(QStringLiteral("^([AaPp])\\.?[Mm]\\.?(?:\\s|$)"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return {};
    int hours = match.captured(1).toInt();
    const int minutes = match.captured(2).toInt();
    const int seconds = match.captured(3).isEmpty() ? 0 : match.captured(3).toInt();
    const QRegularExpressionMatch half = meridiem.match(match.captured(4));
    if (half.hasMatch()) {
        if (hours < 1 || hours > 12)
            return {};
        const bool afternoon = half.captured(1).compare(QLatin1String("p"), Qt::CaseInsensitive) == 0;
        // The remainder turns 12 into 0 first: 12:30 AM becomes 00:30, 12:30 PM stays 12:30 and
        // 3:00 PM becomes 15:00.
        hours = hours % 12 + (afternoon ? 12 : 0);
    }
    return QTime(hours, minutes, seconds);  // invalid for 24:00, 07:61 and the like
}

QByteArray TCptPreset::Record() const
{
    if (!isCommand(command))
        return {};
    // Command 8 from 12:00 to 12:30 on day 2 gives "UP120012302I": code, both times, day
    // character, suffix.
    const CommandCode& code = kCommands[command - 1];
    return QByteArray(code.code) + hoursMinutes(from) + hoursMinutes(to) + dayCharacter(isDay(day) ? day : 0)
           + QByteArray(code.suffix);
}

QString TCptPreset::TimeText() const
{
    return from.toString(kListTimeFormat) + QStringLiteral(" - ") + to.toString(kListTimeFormat);
}

QString TCptPreset::CommandName(int command)
{
    return isCommand(command) ? QString::fromUtf16(kCommands[command - 1].name) : QString();
}

QString TCptPreset::DayName(int day)
{
    if (day == 0)
        return QStringLiteral("alle Tage");
    if (!isDay(day))
        return {};
    // The locale is fixed, so the day names stay German whatever language the system uses.
    return QLocale(QLocale::German, QLocale::Germany).dayName(dayOfWeek(day), QLocale::LongFormat);
}

QStringList TCptPreset::CommandNames()
{
    // The list starts with command 1, so index i holds command i + 1; in DayNames the index is the
    // day itself.
    QStringList names;
    for (int command = 1; command <= kLastCommand; ++command)
        names.append(CommandName(command));
    return names;
}

QStringList TCptPreset::DayNames()
{
    QStringList names;
    for (int day = 0; day <= kLastDay; ++day)
        names.append(DayName(day));
    return names;
}
