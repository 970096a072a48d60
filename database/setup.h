#pragma once

#include <QSettings>
#include <QString>
#include <memory>

// The settings file of the installation (<program folder>/tallwerk.ini). Every key lives in
// the section "DataBase". Writes go to the file at once. Booleans are written "1"/"0",
// floating-point numbers with a decimal comma. Every reader returns its default when the
// file or the key is missing or the stored text cannot be read as the key's type.
// A stored value as text. The settings reader turns an unquoted "a,b,c" (as older
// installations wrote lists and times) into a list; it is joined back as it stood.
QString SettingText(const QVariant& value);

class TSetup
{
public:
    explicit TSetup(const QString& fileName);

    QString fileName() const { return m_settings.fileName(); }

    // Untyped access to any key of the section "DataBase".
    QString ReadString(const QString& key, const QString& def) const;
    void WriteString(const QString& key, const QString& value);
    int ReadInteger(const QString& key, int def) const;
    void WriteInteger(const QString& key, int value);
    bool ReadBool(const QString& key, bool def) const;
    void WriteBool(const QString& key, bool value);
    double ReadFloat(const QString& key, double def) const;
    void WriteFloat(const QString& key, double value);

    // "DatenBankPfad"; default <folder of this file>/Daten/ZeitDat.GDB.
    QString DatenBankPfad() const;
    void SetDatenBankPfad(const QString& path);
    // "DatenBankBenutzer"; default "SYSDBA".
    QString DatenBankBenutzer() const;
    void SetDatenBankBenutzer(const QString& user);

    // "DatenBankKennwort", decoded in memory; empty when none is stored or the stored value
    // cannot be decoded (damaged, or protected with another user's key).
    QString ReadDatabasePassword() const;
    // Stores only the protected form; an empty password removes the key. Returns false,
    // leaving the stored value as it was, when the text cannot be protected (no usable
    // per-user key) or the file cannot be written.
    bool WriteDatabasePassword(const QString& clear);

    // "LetzteBenutzer"; default empty.
    QString LastUser() const;
    void SetLastUser(const QString& user);

    // "ReportZeitFormat": 0 minutes, 1 hours:minutes, 2 decimal hours. Default 1; a stored
    // value outside 0..2 gives 0.
    int ReportTimeFormat() const;
    void SetReportTimeFormat(int format);

    // Base values (see basesettings.h). Defaults: true, false, 5, 15, 0, false, "NoName", 1.
    bool Vorschau() const;
    void SetVorschau(bool value);
    bool MaVisible() const;
    void SetMaVisible(bool value);
    double MinAbwesend() const;
    void SetMinAbwesend(double value);
    double MaxSchicht() const;
    void SetMaxSchicht(double value);
    double Pauschalab() const;
    void SetPauschalab(double value);
    bool Zuschlag() const;
    void SetZuschlag(bool value);
    QString Anwender() const;
    void SetAnwender(const QString& value);
    int ZeitForm() const;
    void SetZeitForm(int value);

    // "BackupFileName": the last successful backup; default the user's home folder.
    QString BackupFileName() const;
    void SetBackupFileName(const QString& fileName);
    // "LetzteImportPersonal" / "LetzteImportLohnarten": last mapping of the CSV imports;
    // default empty.
    QString LetzteImportPersonal() const;
    void SetLetzteImportPersonal(const QString& name);
    QString LetzteImportLohnarten() const;
    void SetLetzteImportLohnarten(const QString& name);

    QSettings& settings() { return m_settings; }

private:
    QString keyOf(const QString& key) const { return QStringLiteral("DataBase/") + key; }
    void flush();

    QSettings m_settings;
};
