#pragma once

#include "database/setupsection.h"

#include <QString>

class TSetup;

// The steps of a synchronisation run, one switch per check box of the terminal window.
struct TCptSteps
{
    bool badgeImport = false;       // "Import von CPT"
    bool employeeBadges = true;     // "Ausweise" - "Mitarbeiter"
    bool wageTypeBadges = true;     // "Ausweise" - "Lohnarten"
    bool deleteNames = false;       // "Namen" - "löschen"
    bool employeeNames = true;      // "Namen" - "Mitarbeiter"
    bool wageTypeNames = true;      // "Namen" - "Lohnarten"
    bool clock = true;              // "Uhr synchronisieren"
    bool bookings = true;           // "Buchungen"

    bool operator==(const TCptSteps&) const = default;
};

// What a terminal reported about itself when its slot was saved, as the window shows it.
struct TCptSlot
{
    QString configName;
    QString hardware;
    QString version;

    bool operator==(const TCptSlot&) const = default;
};

// The terminal window's settings in the section "CPT Termanal" of the settings file: system
// and node number, the step switches and the four terminal slots. Every read falls back to
// its default when the key is missing or its value unreadable; a stored system or node
// number outside its range is ignored. Files written by hand or by an older program (keys
// with umlauts in a Windows code page) read back as well.
class TCptSettings
{
public:
    static constexpr int kMinSystem = 0, kMaxSystem = 9, kDefaultSystem = 1;
    static constexpr int kMinNode = 1, kMaxNode = 250, kDefaultNode = 1;
    static constexpr int kSlotCount = 4;

    // The section's name, spelt as the program has always spelt it.
    static QString SectionName();

    explicit TCptSettings(TSetup& setup);

    int System() const;
    int Node() const;
    TCptSteps Steps() const;
    // Writes system, node and every step switch.
    void Write(int system, int node, const TCptSteps& steps);

    // The slot's stored texts (empty when none); slot 1..4.
    TCptSlot Slot(int slot) const;
    // Whether the slot was saved before (its key "Term<n>Hardware" exists).
    bool SlotExists(int slot) const;
    void SaveSlot(int slot, const TCptSlot& texts);
    // The first slot 1..4 whose three texts equal `shown` exactly; 0 when none does.
    int FindSlot(const TCptSlot& shown) const;

private:

    TSetupSection m_section;
};
