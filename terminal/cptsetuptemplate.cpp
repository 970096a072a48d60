/*
 * Moves the booking behaviour and the timed presets between the settings file and the command
 * records of a terminal. Read builds a template with defaults filled in, Write stores it under the
 * same keys, and SettingRecords turns it into records. TCptSetupSender loads ClearingRecords first
 * and SettingRecords only after the terminal has worked those off. The record builders check no
 * number ranges themselves; they count on the limits that Read applies.
 */
#include "terminal/cptsetuptemplate.h"

#include "database/setup.h"
#include "database/setupsection.h"
#include "terminal/cptsettings.h"

#include <QSettings>

#include <algorithm>

namespace {

// Read and Write share these names, so a changed spelling would make values in existing files fall
// back to their defaults.
const QString kPlausibility = QStringLiteral("Plausibilität");
const QString kDisplay = QStringLiteral("AnzeigeDauer");
const QString kRelay = QStringLiteral("RelaisDauer");
const QString kRelayKommen = QStringLiteral("RelaisKommen");
const QString kRelayGehen = QStringLiteral("RelaisGehen");
const QString kRelayInPause = QStringLiteral("RelaisInPause");
const QString kRelayAusPause = QStringLiteral("RelaisAusPause");
const QString kRelayLohnartBegin = QStringLiteral("RelaisLohnartBegin");
const QString kRelayLohnartEnde = QStringLiteral("RelaisLohnartEnde");
const QString kAskCost = QStringLiteral("KSt/KTr");
const QString kCostCentreLength = QStringLiteral("KSt-länge");
const QString kCostCarrierLength = QStringLiteral("KTr-länge");

// Pads but never cuts: 5 gives "05", while 100 would give three digits and shift the rest of the
// record. The durations therefore have to stay within 0 to 99.
QByteArray twoDigits(int value)
{
    return QByteArray::number(value).rightJustified(2, '0');
}

char flag(bool on) { return on ? '1' : '0'; }

} // namespace

QString TCptSetupTemplate::SlotKey(int slot)
{
    return QStringLiteral("Befehl%1").arg(slot);
}

TCptSetupTemplate TCptSetupTemplate::Read(TSetup& setup)
{
    const TSetupSection section(setup, TCptSettings::SectionName());
    // An untouched template supplies the defaults, so they are stated only in the struct.
    const TCptSetupTemplate d;
    TCptSetupTemplate t;
    for (int slot = 1; slot <= kSlots; ++slot) {
        const TCptPreset preset = TCptPreset::FromSlotText(section.ReadString(SlotKey(slot), QString()));
        // The list closes up over gaps: with Befehl1 and Befehl3 set and Befehl2 empty it holds
        // two presets, and the next Write puts them into slots 1 and 2.
        if (!preset.IsEmpty())
            t.presets.append(preset);
    }
    // The file keeps whether the plausibility check is on; the box asks whether it is off.
    t.plausibilityOff = !section.ReadBool(kPlausibility, !d.plausibilityOff);
    t.displayDuration = section.ReadIntegerIn(kDisplay, d.displayDuration, kMinDisplay, kMaxDisplay);
    t.relayDuration = section.ReadIntegerIn(kRelay, d.relayDuration, kMinRelay, kMaxRelay);
    t.relayKommen = section.ReadBool(kRelayKommen, d.relayKommen);
    t.relayGehen = section.ReadBool(kRelayGehen, d.relayGehen);
    t.relayInPause = section.ReadBool(kRelayInPause, d.relayInPause);
    t.relayAusPause = section.ReadBool(kRelayAusPause, d.relayAusPause);
    t.relayLohnartBegin = section.ReadBool(kRelayLohnartBegin, d.relayLohnartBegin);
    t.relayLohnartEnde = section.ReadBool(kRelayLohnartEnde, d.relayLohnartEnde);
    t.askCostCentre = section.ReadBool(kAskCost, d.askCostCentre);
    t.costCentreLength = section.ReadIntegerIn(kCostCentreLength, d.costCentreLength, kMinLength, kMaxLength);
    t.costCarrierLength = section.ReadIntegerIn(kCostCarrierLength, d.costCarrierLength, kMinLength, kMaxLength);
    return t;
}

bool TCptSetupTemplate::Write(TSetup& setup) const
{
    // Every key is written through at once, so a file that cannot take the first key is
    // left as it was rather than taking some of them.
    if (!setup.settings().isWritable())
        return false;
    TSetupSection section(setup, TCptSettings::SectionName());
    for (int slot = 1; slot <= kSlots; ++slot) {
        // The slots after the last preset are overwritten too. With three presets, slots 4 to 10
        // get the empty preset, otherwise entries of an earlier, longer list would come back on
        // the next Read.
        const TCptPreset preset = slot <= presets.size() ? presets[slot - 1] : TCptPreset();
        section.WriteString(SlotKey(slot), preset.ToSlotText());
    }
    // Stored the other way round from the member, as Read expects it.
    section.WriteBool(kPlausibility, !plausibilityOff);
    section.WriteInteger(kDisplay, displayDuration);
    section.WriteInteger(kRelay, relayDuration);
    section.WriteBool(kRelayKommen, relayKommen);
    section.WriteBool(kRelayGehen, relayGehen);
    section.WriteBool(kRelayInPause, relayInPause);
    section.WriteBool(kRelayAusPause, relayAusPause);
    section.WriteBool(kRelayLohnartBegin, relayLohnartBegin);
    section.WriteBool(kRelayLohnartEnde, relayLohnartEnde);
    section.WriteBool(kAskCost, askCostCentre);
    section.WriteInteger(kCostCentreLength, costCentreLength);
    section.WriteInteger(kCostCarrierLength, costCarrierLength);
    return setup.settings().status() == QSettings::NoError;
}

QList<QByteArray> TCptSetupTemplate::ClearingRecords()
{
    return {QByteArrayLiteral("F-"), QByteArrayLiteral("U-"), QByteArrayLiteral("P-"), QByteArrayLiteral("K-")};
}

QByteArray TCptSetupTemplate::TimesRecord() const
{
    // The default values give "AT101000110000": 10 and 10 for the durations, the fixed "00", then
    // the six switches with only Kommen and Gehen on.
    QByteArray record = QByteArrayLiteral("AT") + twoDigits(displayDuration) + twoDigits(relayDuration) + "00";
    // The position alone tells the switches apart, and this order is not that of the struct: the
    // Lohnart pair comes before the pause pair.
    for (const bool on : {relayKommen, relayGehen, relayLohnartBegin, relayLohnartEnde, relayInPause, relayAusPause})
        record += flag(on);
    return record;
}

QList<QByteArray> TCptSetupTemplate::SettingRecords() const
{
    QList<QByteArray> records;
    // A check that stays on gets no record of its own; only switching it off is sent.
    if (plausibilityOff)
        records.append(QByteArrayLiteral("PL"));
    records.append(TimesRecord());
    // first() must not be asked for more than the list holds, hence the smaller of both numbers:
    // three presets give 3, twelve give 10. An empty preset is passed over because its Record() is
    // empty.
    for (const TCptPreset& preset : presets.first(std::min<qsizetype>(presets.size(), kSlots)))
        if (!preset.IsEmpty())
            records.append(preset.Record());
    // The two lengths follow each other without a separator, 5 and 4 as "KS54", which is clear
    // only while each is a single digit, as the range 1 to 5 ensures.
    if (askCostCentre)
        records.append(QByteArrayLiteral("KS") + QByteArray::number(costCentreLength)
                       + QByteArray::number(costCarrierLength));
    return records;
}
