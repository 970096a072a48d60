#pragma once

#include "terminal/cptpreset.h"

#include <QByteArray>
#include <QList>
#include <QString>

class TSetup;

// How a terminal behaves when an employee books, and its timed presets: the template kept
// in the section "CPT Termanal" of the settings file, and the command records that put it
// onto a terminal. One template serves every terminal.
struct TCptSetupTemplate
{
    static constexpr int kSlots = 10;
    static constexpr int kMinDisplay = 1, kMaxDisplay = 99;    // tenths of a second
    static constexpr int kMinRelay = 0, kMaxRelay = 99;        // tenths of a second
    static constexpr int kMinLength = 1, kMaxLength = 5;       // digits of cost centre and carrier

    // The listed presets in slot order, none of them empty, at most kSlots.
    QList<TCptPreset> presets;
    bool plausibilityOff = false;
    int displayDuration = 10;
    int relayDuration = 10;
    bool relayKommen = true;
    bool relayGehen = true;
    bool relayInPause = false;
    bool relayAusPause = false;
    bool relayLohnartBegin = false;
    bool relayLohnartEnde = false;
    bool askCostCentre = false;
    int costCentreLength = 5;
    int costCarrierLength = 5;

    // Reads the template; every missing or unreadable key, and every number outside its
    // range, gives its default. Empty slots are not listed.
    static TCptSetupTemplate Read(TSetup& setup);
    // Writes the template: the ten slots (those beyond the listed presets as empty slots)
    // and every other key. False when the settings file cannot be written; it then keeps
    // what it held.
    bool Write(TSetup& setup) const;

    // The settings key of a slot 1-10: "Befehl1" … "Befehl10".
    static QString SlotKey(int slot);

    // The records that clear the terminal's settings, sent first: "F-", "U-", "P-", "K-".
    static QList<QByteArray> ClearingRecords();
    // The records that set these values, sent once the terminal has worked off the clearing:
    // "PL" (plausibility off), the "AT" record, one record per preset, "KS" (cost prompts).
    QList<QByteArray> SettingRecords() const;
    // "AT", display and relay duration as two digits each, "00", then "1"/"0" for the relay
    // switches in the order Kommen, Gehen, Lohnart Begin, Lohnart Ende, In Pause, Aus Pause.
    QByteArray TimesRecord() const;

    friend bool operator==(const TCptSetupTemplate&, const TCptSetupTemplate&) = default;
};
