#include "database/setup.h"

TSetup::TSetup(const QString& fileName) : m_settings(fileName, QSettings::IniFormat) {}

void TSetup::flush()
{
    m_settings.sync();
}

QString TSetup::ReadString(const QString& key, const QString& def) const
{
    return m_settings.value(keyOf(key), def).toString();
}

void TSetup::WriteString(const QString& key, const QString& value)
{
    m_settings.setValue(keyOf(key), value);
    flush();
}

int TSetup::ReadInteger(const QString& key, int def) const
{
    bool ok = false;
    const int v = m_settings.value(keyOf(key)).toString().trimmed().toInt(&ok);
    return ok ? v : def;
}

void TSetup::WriteInteger(const QString& key, int value)
{
    m_settings.setValue(keyOf(key), QString::number(value));
    flush();
}

bool TSetup::ReadBool(const QString& key, bool def) const
{
    bool ok = false;
    const int v = m_settings.value(keyOf(key)).toString().trimmed().toInt(&ok);
    return ok ? v != 0 : def;
}

void TSetup::WriteBool(const QString& key, bool value)
{
    m_settings.setValue(keyOf(key), value ? QStringLiteral("1") : QStringLiteral("0"));
    flush();
}

double TSetup::ReadFloat(const QString& key, double def) const
{
    QString text = m_settings.value(keyOf(key)).toString().trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok ? v : def;
}

void TSetup::WriteFloat(const QString& key, double value)
{
    // Written with a decimal comma, as a German installation writes it; read back either way.
    m_settings.setValue(keyOf(key), QString::number(value, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(',')));
    flush();
}
