/*
 * Turns the answer of cpt_info into the texts the terminal window shows: Read does the exchange,
 * and FromInfo does the conversion without needing a terminal.
 */
#include "terminal/cptterminalinfo.h"

#include "terminal/cpt.h"

QString TCptTerminalInfo::UnknownText()
{
    return QStringLiteral("unbekannt");
}

TCptTerminalInfo::TCptTerminalInfo()
    : m_configName(UnknownText()), m_configuration(UnknownText()), m_hardware(UnknownText()),
      m_version(UnknownText()), m_freeSpace(UnknownText())
{
}

TCptTerminalInfo TCptTerminalInfo::Read(int system, int node)
{
    CptInfo info;
    open_system(system);
    const int result = cpt_info(system, node, &info);
    close_system(system);
    return FromInfo(result, info);
}

TCptTerminalInfo TCptTerminalInfo::FromInfo(int result, const CptInfo& info)
{
    TCptTerminalInfo shown;
    shown.m_result = result;
    // After a failure info is not looked at, so the texts keep the "unbekannt" set by the
    // constructor.
    if (result != cpt::Ok)
        return shown;
    shown.m_faulty = info.Faulty();
    shown.m_configName = QString::fromLatin1(info.ConfigName());
    shown.m_configuration = info.Faulty() ? QStringLiteral("Fehler") : QStringLiteral("Ok");
    // Padded to at least two digits: 1 becomes 01, 26 becomes 1A, and longer codes stay whole.
    shown.m_hardware = QString::number(info.Hardware(), 16).toUpper().rightJustified(2, QLatin1Char('0'));
    shown.m_version = QStringLiteral("%1.%2").arg(info.VersionMajor()).arg(info.VersionMinor());
    shown.m_freeSpace = QString::number(info.FreeMemory());
    return shown;
}
