#pragma once

#include <QString>
#include <QStringList>

class TSetup;

// One section of the settings file other than "DataBase" (the terminal's "CPT Termanal",
// for example), with the same typed reads and writes as TSetup. Sections and keys may hold
// blanks and umlauts; a file written by hand or by an older program in a Windows code page
// reads back as well as one this program wrote.
class TSetupSection
{
public:
    TSetupSection(TSetup& setup, const QString& section);

    bool Contains(const QString& key) const;
    // The keys of the section, sorted.
    QStringList Keys() const;
    void Remove(const QString& key);
    QString ReadString(const QString& key, const QString& def) const;
    void WriteString(const QString& key, const QString& value);
    int ReadInteger(const QString& key, int def) const;
    // A stored number outside low..high counts as unreadable: def.
    int ReadIntegerIn(const QString& key, int def, int low, int high) const;
    void WriteInteger(const QString& key, int value);
    // "1"/"0" as written; a missing or unreadable value gives def.
    bool ReadBool(const QString& key, bool def) const;
    void WriteBool(const QString& key, bool value);

private:
    // The key as stored: the key itself, or its form from a file in a Windows code page,
    // whose umlauts the settings reader cannot decode. Empty when neither exists.
    QString storedKey(const QString& key) const;

    TSetup& m_setup;
    QString m_section;
};
