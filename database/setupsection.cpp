/*
 * Reads and writes the keys of one section through the QSettings object that TSetup owns, so the
 * TSetup must outlive it. Lookups go through storedKey, while numbers and booleans are parsed from
 * the text of ReadString and written through WriteString, which syncs at once.
 */
#include "database/setupsection.h"

#include "database/setup.h"

#include <QSettings>

namespace {

// A file in a single-byte code page is read as UTF-8: every byte outside ASCII becomes the
// replacement character.
QString asReadFromCodePage(const QString& key)
{
    QString mangled = key;
    for (QChar& c : mangled)
        if (c.unicode() > 0x7f)
            c = QChar::ReplacementCharacter;
    return mangled;
}

} // namespace

TSetupSection::TSetupSection(TSetup& setup, const QString& section) : m_setup(setup), m_section(section) {}

QString TSetupSection::storedKey(const QString& key) const
{
    const QSettings& settings = m_setup.settings();
    const QString full = m_section + QLatin1Char('/') + key;
    // The proper spelling wins when both exist. "Gerät" from a code page file is found as "Ger",
    // U+FFFD, "t"; an ASCII key has no second form to look up.
    if (settings.contains(full))
        return full;
    const QString mangled = m_section + QLatin1Char('/') + asReadFromCodePage(key);
    if (mangled != full && settings.contains(mangled))
        return mangled;
    return {};
}

bool TSetupSection::Contains(const QString& key) const
{
    return !storedKey(key).isEmpty();
}

QStringList TSetupSection::Keys() const
{
    QSettings& settings = m_setup.settings();
    settings.beginGroup(m_section);
    QStringList keys = settings.childKeys();
    // The QSettings object is shared: a group left open would prefix the keys of later calls.
    settings.endGroup();
    keys.sort(Qt::CaseInsensitive);
    return keys;
}

void TSetupSection::Remove(const QString& key)
{
    const QString stored = storedKey(key);
    // QSettings::remove with an empty key would delete the whole current group instead of nothing.
    if (stored.isEmpty())
        return;
    m_setup.settings().remove(stored);
    m_setup.settings().sync();
}

QString TSetupSection::ReadString(const QString& key, const QString& def) const
{
    const QString stored = storedKey(key);
    return stored.isEmpty() ? def : SettingText(m_setup.settings().value(stored));
}

void TSetupSection::WriteString(const QString& key, const QString& value)
{
    QSettings& settings = m_setup.settings();
    const QString full = m_section + QLatin1Char('/') + key;
    const QString stored = storedKey(key);
    if (!stored.isEmpty() && stored != full)
        settings.remove(stored);  // the unreadable spelling gives way to the proper one
    settings.setValue(full, value);
    settings.sync();
}

int TSetupSection::ReadInteger(const QString& key, int def) const
{
    bool ok = false;
    // A missing key gives empty text, which fails to parse just as "12,5" does, so both end in
    // def.
    const int value = ReadString(key, QString()).trimmed().toInt(&ok);
    return ok ? value : def;
}

int TSetupSection::ReadIntegerIn(const QString& key, int def, int low, int high) const
{
    const int value = ReadInteger(key, def);
    // With 0..2 and def 1, a stored 7 gives 1; def itself is not checked.
    return value >= low && value <= high ? value : def;
}

void TSetupSection::WriteInteger(const QString& key, int value)
{
    WriteString(key, QString::number(value));
}

bool TSetupSection::ReadBool(const QString& key, bool def) const
{
    bool ok = false;
    const int value = ReadString(key, QString()).trimmed().toInt(&ok);
    return ok ? value != 0 : def;
}

void TSetupSection::WriteBool(const QString& key, bool value)
{
    WriteString(key, value ? QStringLiteral("1") : QStringLiteral("0"));
}
