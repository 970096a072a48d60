#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTime>

// One timed preset of a terminal: between `from` and `to` on `day` the terminal books in the
// mode of `command` without the employee choosing it.
//
// Commands: 0 the empty slot, 1 "Kommen", 2 "Gehen", 3 "Letzte Taste", 4 "Automatisches
// Buchen", 5 "Lohnart Anfang", 6 "Lohnart Ende", 7 "Pause", 8 "In Pause", 9 "Aus Pause".
// Days: 0 every day, 1-7 Sunday to Saturday.
struct TCptPreset
{
    static constexpr int kLastCommand = 9;
    static constexpr int kLastDay = 7;

    int command = 0;
    int day = 0;
    QTime from = QTime(0, 0);
    QTime to = EndOfDay();

    bool IsEmpty() const { return command == 0; }

    // The last second of a day, the "to" of a slot that names none (slots keep whole seconds).
    static QTime EndOfDay() { return QTime(23, 59, 59); }

    // The text of a settings slot: "command,from,to,day" with the times as "HH:mm:ss".
    QString ToSlotText() const;
    // Reads a slot text. Never fails: a command outside 0-9 gives 0 (the empty slot), a
    // missing or unreadable "from" 00:00, a missing or unreadable "to" the end of the day, a
    // day outside 0-7 every day. Besides "HH:mm:ss" the times may be any long time text of
    // an older program ("6:00:00", "06:00:00 MEZ", "6:00:00 AM").
    static TCptPreset FromSlotText(const QString& text);

    // The command record that sets the preset on the terminal, such as "UK06000930A";
    // empty for the empty slot.
    QByteArray Record() const;

    // The texts of the preset list.
    QString CommandName() const { return CommandName(command); }
    QString DayName() const { return DayName(day); }
    // "HH:mm - HH:mm".
    QString TimeText() const;

    // "Kommen" … "Aus Pause" for 1-9; empty for anything else.
    static QString CommandName(int command);
    // "alle Tage" for 0, the German long day name for 1-7 (Sunday first); empty otherwise.
    static QString DayName(int day);
    // The nine command names in command order.
    static QStringList CommandNames();
    // "alle Tage" and the seven day names, in day order.
    static QStringList DayNames();

    // A time text as the settings hold it, or as an older program wrote it in its long time
    // format; an invalid QTime when it cannot be read.
    static QTime ParseTime(const QString& text);

    friend bool operator==(const TCptPreset&, const TCptPreset&) = default;
};
