#pragma once

#include "terminal/cptsettings.h"

#include <QString>

struct CptInfo;

// What a terminal reports about itself, as the terminal window shows it: configuration
// name, "Ok"/"Fehler", hardware code in hexadecimal, version "major.minor" and free memory.
// When the terminal did not answer, every text reads "unbekannt".
class TCptTerminalInfo
{
public:
    // Nothing read yet: every text "unbekannt".
    TCptTerminalInfo();

    // Asks the terminal (open_system, cpt_info, close_system) without CptCheck: a terminal
    // that does not answer is a state the window shows, not an error.
    static TCptTerminalInfo Read(int system, int node);
    // The texts of a cpt_info result and its buffer.
    static TCptTerminalInfo FromInfo(int result, const CptInfo& info);

    // The library's result of cpt_info (0: the terminal answered).
    int Result() const { return m_result; }
    bool Answered() const { return m_result == 0; }
    bool Faulty() const { return m_faulty; }
    // Answered with a sound configuration: only then may the terminal be synchronised.
    bool Ok() const { return Answered() && !m_faulty; }

    QString ConfigName() const { return m_configName; }
    QString Configuration() const { return m_configuration; }
    QString Hardware() const { return m_hardware; }
    QString Version() const { return m_version; }
    QString FreeSpace() const { return m_freeSpace; }
    // The three texts a terminal slot keeps.
    TCptSlot Slot() const { return {m_configName, m_hardware, m_version}; }

    static QString UnknownText();

private:
    int m_result = -1;
    bool m_faulty = false;
    QString m_configName;
    QString m_configuration;
    QString m_hardware;
    QString m_version;
    QString m_freeSpace;
};
