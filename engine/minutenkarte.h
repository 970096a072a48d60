#pragma once

#include "database/timevalue.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

// Two calendar days of one shift, one slot per minute from midnight of the shift's first
// day. Every slot carries flags (present, break, night), a wage type and the order, cost
// centre and cost unit of its work. The texts of a shift are few, so a slot keeps the index
// of its (order, cost centre, cost unit) triple. Only the range of slots a shift touched is
// cleared for the next one.
class TMinutenKarte
{
public:
    static constexpr int kSlots = 2880;
    static constexpr int kSlotsPerDay = 1440;
    // kLumpSum: a present minute of work that the day's lump-sum break takes off.
    static constexpr std::uint8_t kPresent = 1, kBreak = 2, kNight = 4, kLumpSum = 8;

    struct Texts { QString order, costCentre, costUnit; };

    TMinutenKarte();

    void Clear();
    // Day 1 of the map: midnight of `base`'s date.
    void SetBase(TimeMs base) { m_baseDay = tv::datePart(base); }
    TimeMs BaseDay() const { return m_baseDay; }

    // Slot of a moment: days from day 1 x 1440 + hour x 60 + minute (seconds ignored).
    int SlotOf(TimeMs t) const;
    // Whole minutes from a to b as a positive count, seconds ignored.
    static int MinutesBetween(TimeMs a, TimeMs b);

    // Adds flags to the slots from a (inclusive) to z, and sets their wage type (unless
    // keepWageType) and those texts that are not empty. Nothing is marked when the range
    // is empty or would reach the map's last slot.
    void MarkMinutes(std::uint8_t flags, bool keepWageType, int wageType, TimeMs a, TimeMs z, const QString& order,
                     const QString& costCentre, const QString& costUnit);
    // Marks the night window on every day of the map where the shift left a mark. A window
    // whose end is before its begin runs over midnight; equal ends mark nothing.
    void MarkNight(TimeMs nightBegin, TimeMs nightEnd);
    // Marks the fixed break window as break on every day of the map where the employee is
    // present, a window over midnight on both of its days.
    void MarkFixedBreak(TimeMs from, TimeMs to);
    void ExtendPresence();
    // Turns the last `minutes` minutes of work (present, neither break nor lump sum) of the
    // slots first .. last - 1 into lump-sum minutes; returns how many there were to turn.
    int MarkLumpSum(int first, int last, int minutes);
    // Sets the flags of slots first .. first + count - 1 to 0.
    void ClearSlots(int first, int count);

    std::uint8_t Flags(int slot) const { return m_flags[static_cast<size_t>(slot)]; }
    int WageType(int slot) const { return m_wage[static_cast<size_t>(slot)]; }
    int TextIndex(int slot) const { return m_text[static_cast<size_t>(slot)]; }
    const Texts& TextsOf(int slot) const { return m_texts[static_cast<qsizetype>(m_text[static_cast<size_t>(slot)])]; }
    // Slots with any flag lie within [UsedBegin, UsedEnd).
    int UsedBegin() const { return m_usedBegin; }
    int UsedEnd() const { return m_usedEnd; }

    struct Minutes { int work = 0, breaks = 0, night = 0; };
    // Work, break and night minutes of slots first .. last - 1; lump-sum minutes count as break.
    Minutes Count(int first, int last) const;

private:
    // Applies `apply` to every slot of the map that lies in the window from..to of some day.
    void forEachDailySlot(TimeMs from, TimeMs to, const std::function<void(std::uint8_t&)>& apply);
    void markRange(int first, int count, std::uint8_t flags);
    int textIndexFor(int slot, const QString& order, const QString& costCentre, const QString& costUnit);
    bool fits(int first, int count) const { return count > 0 && first >= 0 && first + count <= kSlots - 1; }

    TimeMs m_baseDay = 0;
    std::array<std::uint8_t, kSlots> m_flags{};
    std::array<int, kSlots> m_wage{};
    std::array<std::uint16_t, kSlots> m_text{};
    QList<Texts> m_texts;
    int m_usedBegin = kSlots;
    int m_usedEnd = 0;
};
