#pragma once

#include <QSettings>
#include <QString>
#include <memory>

// The settings file of the installation (<program folder>/tallwerk.ini). Every key lives in
// the section "DataBase". Writes go to the file at once.
class TSetup
{
public:
    explicit TSetup(const QString& fileName);

    QString fileName() const { return m_settings.fileName(); }

    QString ReadString(const QString& key, const QString& def) const;
    void WriteString(const QString& key, const QString& value);
    int ReadInteger(const QString& key, int def) const;
    void WriteInteger(const QString& key, int value);
    bool ReadBool(const QString& key, bool def) const;
    void WriteBool(const QString& key, bool value);
    double ReadFloat(const QString& key, double def) const;
    void WriteFloat(const QString& key, double value);

    QSettings& settings() { return m_settings; }

private:
    QString keyOf(const QString& key) const { return QStringLiteral("DataBase/") + key; }
    void flush();

    QSettings m_settings;
};
