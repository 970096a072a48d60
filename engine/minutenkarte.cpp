/*
 * Keeps one shift as a row of minute slots and turns the marks on them into work, break and night
 * minutes. MarkMinutes writes the bookings; the night, fixed-break, presence and lump-sum steps
 * only refine slots that already carry flags, so they have to run after it. For the same reason
 * only markRange widens the used bounds, which the later steps use to skip untouched slots.
 * SetBase must come before a moment is converted to a slot.
 */
#include "engine/minutenkarte.h"

#include "engine/zeitmodell.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

TMinutenKarte::TMinutenKarte()
{
    // Entry 0 is the empty triple that a zeroed text index points to, so Clear keeps it too.
    m_texts.append(Texts{});
}

void TMinutenKarte::Clear()
{
    // An untouched map has begin 2880 and end 0; without this test the negative count would turn
    // into a huge size_t.
    if (m_usedBegin < m_usedEnd) {
        const auto first = static_cast<size_t>(m_usedBegin);
        const auto count = static_cast<size_t>(m_usedEnd - m_usedBegin);
        std::fill_n(m_flags.begin() + first, count, std::uint8_t{0});
        std::fill_n(m_wage.begin() + first, count, 0);
        std::fill_n(m_text.begin() + first, count, std::uint16_t{0});
    }
    m_usedBegin = kSlots;
    m_usedEnd = 0;
    if (m_texts.size() > 1)
        m_texts.resize(1);
}

int TMinutenKarte::SlotOf(TimeMs t) const
{
    // 06:30 on the second day gives 1440 + 390 = 1830. A moment before the base day gives a
    // negative slot, which fits() rejects.
    const qint64 days = (tv::datePart(t) - m_baseDay) / tv::kMsPerDay;
    return static_cast<int>(days * kSlotsPerDay + tv::minuteOfDay(t));
}

int TMinutenKarte::MinutesBetween(TimeMs a, TimeMs b)
{
    const qint64 days = (tv::datePart(b) - tv::datePart(a)) / tv::kMsPerDay;
    return std::abs(static_cast<int>(days * kSlotsPerDay + tv::minuteOfDay(b) - tv::minuteOfDay(a)));
}

void TMinutenKarte::markRange(int first, int count, std::uint8_t flags)
{
    for (int i = first; i < first + count; ++i)
        m_flags[static_cast<size_t>(i)] |= flags;
    m_usedBegin = std::min(m_usedBegin, first);
    m_usedEnd = std::max(m_usedEnd, first + count);
}

int TMinutenKarte::textIndexFor(int slot, const QString& order, const QString& costCentre, const QString& costUnit)
{
    const Texts& old = m_texts[m_text[static_cast<size_t>(slot)]];
    // Holds copies because the append below may move the list's storage, leaving `old` dangling.
    // An empty argument keeps the slot's own text.
    const Texts wanted{order.isEmpty() ? old.order : order, costCentre.isEmpty() ? old.costCentre : costCentre,
                       costUnit.isEmpty() ? old.costUnit : costUnit};
    for (qsizetype i = 0; i < m_texts.size(); ++i) {
        const Texts& t = m_texts[i];
        if (t.order == wanted.order && t.costCentre == wanted.costCentre && t.costUnit == wanted.costUnit)
            return static_cast<int>(i);
    }
    m_texts.append(wanted);
    return static_cast<int>(m_texts.size() - 1);
}

void TMinutenKarte::MarkMinutes(std::uint8_t flags, bool keepWageType, int wageType, TimeMs a, TimeMs z,
                                const QString& order, const QString& costCentre, const QString& costUnit)
{
    const int first = SlotOf(a);
    const int count = MinutesBetween(a, z);
    // The range is refused as a whole, before any slot is written; 23:59 on the second day is the
    // latest end accepted.
    if (!fits(first, count))
        return;
    markRange(first, count, flags);
    const bool anyText = !order.isEmpty() || !costCentre.isEmpty() || !costUnit.isEmpty();
    // Neighbouring slots mostly share their texts: map each old triple to its new one once.
    int lastOld = -1;
    int lastNew = 0;
    for (int i = first; i < first + count; ++i) {
        const auto s = static_cast<size_t>(i);
        if (!keepWageType)
            m_wage[s] = wageType;
        if (!anyText)
            continue;
        if (m_text[s] != lastOld) {
            lastOld = m_text[s];
            lastNew = textIndexFor(i, order, costCentre, costUnit);
        }
        m_text[s] = static_cast<std::uint16_t>(lastNew);
    }
}

void TMinutenKarte::forEachDailySlot(TimeMs from, TimeMs to, const std::function<void(std::uint8_t&)>& apply)
{
    const int length = DailyWindowMinutes(from, to);
    if (length == 0)
        return;
    // The window of the day before reaches into day 1 when it runs over midnight; the last
    // slot of the map stays unmarked, as for every other range.
    for (int day = -1; day <= 1; ++day) {
        // A window from 22:00 to 06:00 (480 minutes) covers slots 0 to 359, 1320 to 1799 and 2760
        // to 2878.
        const int first = std::max(0, day * kSlotsPerDay + tv::minuteOfDay(from));
        const int end = std::min(kSlots - 1, day * kSlotsPerDay + tv::minuteOfDay(from) + length);
        for (int i = first; i < end; ++i)
            apply(m_flags[static_cast<size_t>(i)]);
    }
}

void TMinutenKarte::MarkNight(TimeMs nightBegin, TimeMs nightEnd)
{
    // Night only matters where the shift is present; marking other slots changes no count.
    forEachDailySlot(nightBegin, nightEnd, [](std::uint8_t& f) {
        if (f != 0)
            f |= kNight;
    });
}

void TMinutenKarte::MarkFixedBreak(TimeMs from, TimeMs to)
{
    if (DailyWindowMinutes(from, to) > kLongestFixedBreakMinutes)
        return;  // begin and end swapped: no break of the model is that long
    forEachDailySlot(from, to, [](std::uint8_t& f) {
        if (f & kPresent)
            f |= kBreak;
    });
}

// Makes a break that overlaps the start or end of the presence count in full. With a break in
// slots 360 to 389 and presence from 375, slots 360 to 374 become present too. A break that merely
// touches the presence is left alone, because the outermost present slot must itself be a break.
void TMinutenKarte::ExtendPresence()
{
    auto isSet = [this](int i, std::uint8_t bit) { return (m_flags[static_cast<size_t>(i)] & bit) != 0; };
    int first = m_usedBegin;
    while (first < m_usedEnd && !isSet(first, kPresent))
        ++first;
    if (first >= m_usedEnd)
        return;  // nothing present
    if (isSet(first, kBreak))
        for (int i = first; i >= 0 && isSet(i, kBreak); --i)
            m_flags[static_cast<size_t>(i)] |= kPresent;
    int last = m_usedEnd - 1;
    while (last > 0 && !isSet(last, kPresent))
        --last;
    if (last <= 0)
        return;
    if (isSet(last, kBreak))
        for (int i = last; i < kSlots && isSet(i, kBreak); ++i)
            m_flags[static_cast<size_t>(i)] |= kPresent;
}

int TMinutenKarte::MarkLumpSum(int first, int last, int minutes)
{
    int marked = 0;
    // Works backwards, passing over breaks: 30 minutes before slot 960, with a break in 950 to
    // 959, turn slots 920 to 949. Breaks must be marked first, or a minute could carry both flags
    // and be counted once.
    for (int i = std::min(last, m_usedEnd) - 1; i >= std::max(first, m_usedBegin) && marked < minutes; --i) {
        std::uint8_t& f = m_flags[static_cast<size_t>(i)];
        if ((f & (kPresent | kBreak | kLumpSum)) == kPresent) {
            f |= kLumpSum;
            ++marked;
        }
    }
    return marked;
}

void TMinutenKarte::ClearSlots(int first, int count)
{
    const int from = std::max(first, 0);
    const int to = std::min(first + count, kSlots);
    // Wage type, texts and used bounds stay as they are, so Clear still resets these slots.
    for (int i = from; i < to; ++i)
        m_flags[static_cast<size_t>(i)] = 0;
}

TMinutenKarte::Minutes TMinutenKarte::Count(int first, int last) const
{
    Minutes m;
    const int from = std::max(first, m_usedBegin);
    const int to = std::min(last, m_usedEnd);
    for (int i = from; i < to; ++i) {
        const std::uint8_t f = m_flags[static_cast<size_t>(i)];
        if (!(f & kPresent))
            continue;
        // Break wins over work, so work plus breaks equals the present minutes, and night is a
        // part of work.
        if (f & (kBreak | kLumpSum)) {
            ++m.breaks;
        } else {
            ++m.work;
            if (f & kNight)
                ++m.night;
        }
    }
    return m;
}
