/*
 * Maps the terminal window's values to keys of one settings section, all through m_section. The
 * step switches run over one table that reading and writing share, while the slot functions build
 * their keys from the slot number and turn away numbers outside 1 to kSlotCount.
 */
#include "terminal/cptsettings.h"

namespace {

// Pairs a settings key with the switch it stands for, as a pointer to member that is applied with
// steps.*s.step. A new switch in TCptSteps needs a row in kStepKeys, or it is neither read nor
// written.
struct StepKey
{
    const char16_t* key;
    bool TCptSteps::*step;
};

// The step switches under their keys, in the order of the window.
const StepKey kStepKeys[] = {
    {u"MitarbeiterAusweisImport", &TCptSteps::badgeImport},
    {u"MitarbeiterAusweis", &TCptSteps::employeeBadges},
    {u"LohnartAusweis", &TCptSteps::wageTypeBadges},
    {u"NamenLöschen", &TCptSteps::deleteNames},
    {u"MitarbeiterNamen", &TCptSteps::employeeNames},
    {u"LohnartNamen", &TCptSteps::wageTypeNames},
    {u"UhrSynchronisieren", &TCptSteps::clock},
    {u"Buchungen", &TCptSteps::bookings},
};

QString key(const char16_t* text) { return QString::fromUtf16(text); }
// slotKey(2, "Hardware") gives "Term2Hardware".
QString slotKey(int slot, const char* what) { return QStringLiteral("Term%1").arg(slot) + QLatin1String(what); }
bool validSlot(int slot) { return slot >= 1 && slot <= TCptSettings::kSlotCount; }

} // namespace

QString TCptSettings::SectionName()
{
    return QStringLiteral("CPT Termanal");
}

TCptSettings::TCptSettings(TSetup& setup) : m_section(setup, SectionName()) {}

int TCptSettings::System() const
{
    return m_section.ReadIntegerIn(QStringLiteral("SystemNr"), kDefaultSystem, kMinSystem, kMaxSystem);
}

int TCptSettings::Node() const
{
    return m_section.ReadIntegerIn(QStringLiteral("KnotenNr"), kDefaultNode, kMinNode, kMaxNode);
}

TCptSteps TCptSettings::Steps() const
{
    TCptSteps steps;
    // The switch still holds its initial value from TCptSteps here, which serves as the default
    // for a missing key.
    for (const StepKey& s : kStepKeys)
        steps.*s.step = m_section.ReadBool(key(s.key), steps.*s.step);
    return steps;
}

void TCptSettings::Write(int system, int node, const TCptSteps& steps)
{
    // Nothing checks the ranges here; System() and Node() do so on reading, so a node of 300 would
    // be stored and then ignored.
    m_section.WriteInteger(QStringLiteral("SystemNr"), system);
    m_section.WriteInteger(QStringLiteral("KnotenNr"), node);
    for (const StepKey& s : kStepKeys)
        m_section.WriteBool(key(s.key), steps.*s.step);
}

TCptSlot TCptSettings::Slot(int slot) const
{
    if (!validSlot(slot))
        return {};
    return {m_section.ReadString(slotKey(slot, "KonfName"), QString()),
            m_section.ReadString(slotKey(slot, "Hardware"), QString()),
            m_section.ReadString(slotKey(slot, "Version"), QString())};
}

bool TCptSettings::SlotExists(int slot) const
{
    // The Hardware key stands for the whole slot, so SaveSlot has to go on writing it.
    return validSlot(slot) && m_section.Contains(slotKey(slot, "Hardware"));
}

void TCptSettings::SaveSlot(int slot, const TCptSlot& texts)
{
    if (!validSlot(slot))
        return;
    m_section.WriteString(slotKey(slot, "KonfName"), texts.configName);
    m_section.WriteString(slotKey(slot, "Hardware"), texts.hardware);
    m_section.WriteString(slotKey(slot, "Version"), texts.version);
}

int TCptSettings::FindSlot(const TCptSlot& shown) const
{
    // SlotExists has to be asked as well: an unsaved slot reads as three empty texts and would
    // match an empty `shown`.
    for (int slot = 1; slot <= kSlotCount; ++slot)
        if (SlotExists(slot) && Slot(slot) == shown)
            return slot;
    return 0;
}
