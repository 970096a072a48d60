/*
 * Keeps the program's settings in an INI file and gives each one a typed getter and setter with
 * its default. The getters and setters go through a few Read and Write methods that store numbers
 * and flags as text, and a value that does not parse gives the default. Every successful write is
 * synced to the file at once. The database password takes a way of its own through the secret
 * store, so the file holds it only encrypted.
 */
#include "database/setup.h"

#include "database/programfolder.h"
#include "database/secretstore.h"

#include <QDir>
#include <QFileInfo>

// QSettings takes an unquoted comma in an INI value for a list separator: a line with 1,5 arrives
// as the list "1", "5". Joining it gives "1,5" again, which ReadFloat can then read as 1.5.
QString SettingText(const QVariant& value)
{
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

TSetup::TSetup(const QString& fileName) : m_settings(fileName, QSettings::IniFormat) {}

// sync() also takes in what another process has written to the file, and it updates the status
// that WriteDatabasePassword checks.
void TSetup::flush()
{
    m_settings.sync();
}

// The default stands in for a missing key only; a key stored with an empty text gives the empty
// text.
QString TSetup::ReadString(const QString& key, const QString& def) const
{
    return SettingText(m_settings.value(keyOf(key), def));
}

void TSetup::WriteString(const QString& key, const QString& value)
{
    m_settings.setValue(keyOf(key), value);
    flush();
}

// A missing key becomes an empty text, which fails toInt just as "12abc" does, so both give `def`.
int TSetup::ReadInteger(const QString& key, int def) const
{
    bool ok = false;
    const int v = SettingText(m_settings.value(keyOf(key))).trimmed().toInt(&ok);
    return ok ? v : def;
}

void TSetup::WriteInteger(const QString& key, int value)
{
    m_settings.setValue(keyOf(key), QString::number(value));
    flush();
}

// Flags are read as numbers: "0" is false, "1" and "-1" are true. A word such as "true" is no
// number and gives `def`.
bool TSetup::ReadBool(const QString& key, bool def) const
{
    bool ok = false;
    const int v = SettingText(m_settings.value(keyOf(key))).trimmed().toInt(&ok);
    return ok ? v != 0 : def;
}

void TSetup::WriteBool(const QString& key, bool value)
{
    m_settings.setValue(keyOf(key), value ? QStringLiteral("1") : QStringLiteral("0"));
    flush();
}

double TSetup::ReadFloat(const QString& key, double def) const
{
    QString text = SettingText(m_settings.value(keyOf(key))).trimmed();
    // "7,5" and "7.5" both give 7.5. A thousands separator does not work: "1.234,5" becomes
    // "1.234.5", fails to parse and gives `def`.
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok ? v : def;
}

// With 15 significant digits the rounding noise of a double stays out of the file: 0.1 + 0.2 is
// written as 0,3.
void TSetup::WriteFloat(const QString& key, double value)
{
    // Written with a decimal comma, as a German installation writes it; read back either way.
    m_settings.setValue(keyOf(key), QString::number(value, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(',')));
    flush();
}

namespace {

// These are the names in existing settings files. After renaming one, the stored value is no
// longer found and the default applies.
const QString kKeyDatenBankPfad = QStringLiteral("DatenBankPfad");
const QString kKeyDatenBankBenutzer = QStringLiteral("DatenBankBenutzer");
const QString kKeyDatenBankKennwort = QStringLiteral("DatenBankKennwort");
const QString kKeyLetzteBenutzer = QStringLiteral("LetzteBenutzer");
const QString kKeyReportZeitFormat = QStringLiteral("ReportZeitFormat");
const QString kKeyVorschau = QStringLiteral("VORSCHAU");
const QString kKeyMaVisible = QStringLiteral("MAVISIBLE");
const QString kKeyMinAbwesend = QStringLiteral("MINABWESEND");
const QString kKeyMaxSchicht = QStringLiteral("MAXSCHICHT");
const QString kKeyPauschalab = QStringLiteral("PAUSCHALAB");
const QString kKeyZuschlag = QStringLiteral("ZUSCHLAG");
const QString kKeyAnwender = QStringLiteral("ANWENDER");
const QString kKeyZeitForm = QStringLiteral("ZEITFORM");
const QString kKeyBackupFileName = QStringLiteral("BackupFileName");
const QString kKeyLetzteImportPersonal = QStringLiteral("LetzteImportPersonal");
const QString kKeyLetzteImportLohnarten = QStringLiteral("LetzteImportLohnarten");

} // namespace

QString TSetup::DatenBankPfad() const
{
    // The settings file lives in the program folder, so its folder is the program folder.
    const QString programFolder = QFileInfo(fileName()).absolutePath();
    // The default is worked out on each call and not written to the file.
    return ReadString(kKeyDatenBankPfad, DefaultDatabasePath(programFolder));
}

void TSetup::SetDatenBankPfad(const QString& path)
{
    WriteString(kKeyDatenBankPfad, path);
}

QString TSetup::DatenBankBenutzer() const
{
    return ReadString(kKeyDatenBankBenutzer, QStringLiteral("SYSDBA"));
}

void TSetup::SetDatenBankBenutzer(const QString& user)
{
    WriteString(kKeyDatenBankBenutzer, user);
}

// Empty both when no password is stored and when the stored one cannot be decrypted, for example
// after the key file was lost; the caller cannot tell the two apart.
QString TSetup::ReadDatabasePassword() const
{
    const QString stored = ReadString(kKeyDatenBankKennwort, QString());
    if (stored.isEmpty())
        return {};
    return UnprotectSecret(stored).value_or(QString());
}

bool TSetup::WriteDatabasePassword(const QString& clear)
{
    // An empty password removes the entry instead of encrypting nothing, so no key file is needed
    // or created for it.
    if (clear.isEmpty()) {
        m_settings.remove(keyOf(kKeyDatenBankKennwort));
    } else {
        const QString protectedText = ProtectSecret(clear);
        // Returns before the settings are touched, so a password stored earlier stays.
        if (protectedText.isEmpty())
            return false;
        m_settings.setValue(keyOf(kKeyDatenBankKennwort), protectedText);
    }
    flush();
    // setValue() and remove() report no error themselves; a failed write shows in the status after
    // the sync.
    return m_settings.status() == QSettings::NoError;
}

QString TSetup::LastUser() const
{
    return ReadString(kKeyLetzteBenutzer, QString());
}

void TSetup::SetLastUser(const QString& user)
{
    WriteString(kKeyLetzteBenutzer, user);
}

int TSetup::ReportTimeFormat() const
{
    const int format = ReadInteger(kKeyReportZeitFormat, 1);
    // Two fallbacks apply: a missing or unreadable entry gives 1, while a number outside 0 to 2,
    // such as 7, gives 0.
    return format >= 0 && format <= 2 ? format : 0;
}

// Stores the number unchecked; the range is applied when it is read.
void TSetup::SetReportTimeFormat(int format)
{
    WriteInteger(kKeyReportZeitFormat, format);
}

bool TSetup::Vorschau() const { return ReadBool(kKeyVorschau, true); }
void TSetup::SetVorschau(bool value) { WriteBool(kKeyVorschau, value); }
bool TSetup::MaVisible() const { return ReadBool(kKeyMaVisible, false); }
void TSetup::SetMaVisible(bool value) { WriteBool(kKeyMaVisible, value); }
double TSetup::MinAbwesend() const { return ReadFloat(kKeyMinAbwesend, 5); }
void TSetup::SetMinAbwesend(double value) { WriteFloat(kKeyMinAbwesend, value); }
double TSetup::MaxSchicht() const { return ReadFloat(kKeyMaxSchicht, 15); }
void TSetup::SetMaxSchicht(double value) { WriteFloat(kKeyMaxSchicht, value); }
double TSetup::Pauschalab() const { return ReadFloat(kKeyPauschalab, 0); }
void TSetup::SetPauschalab(double value) { WriteFloat(kKeyPauschalab, value); }
bool TSetup::Zuschlag() const { return ReadBool(kKeyZuschlag, false); }
void TSetup::SetZuschlag(bool value) { WriteBool(kKeyZuschlag, value); }
QString TSetup::Anwender() const { return ReadString(kKeyAnwender, QStringLiteral("NoName")); }
void TSetup::SetAnwender(const QString& value) { WriteString(kKeyAnwender, value); }
// Unlike ReportTimeFormat, this hands on whatever integer is stored, without a range.
int TSetup::ZeitForm() const { return ReadInteger(kKeyZeitForm, 1); }
void TSetup::SetZeitForm(int value) { WriteInteger(kKeyZeitForm, value); }

QString TSetup::BackupFileName() const
{
    // There is no drive A: here; the user's home folder is the neutral first proposal.
    return ReadString(kKeyBackupFileName, QDir::homePath() + QLatin1Char('/'));
}

void TSetup::SetBackupFileName(const QString& fileName)
{
    WriteString(kKeyBackupFileName, fileName);
}

// For both import names an empty text means that none has been stored yet, or that an empty one
// was.
QString TSetup::LetzteImportPersonal() const { return ReadString(kKeyLetzteImportPersonal, QString()); }
void TSetup::SetLetzteImportPersonal(const QString& name) { WriteString(kKeyLetzteImportPersonal, name); }
QString TSetup::LetzteImportLohnarten() const { return ReadString(kKeyLetzteImportLohnarten, QString()); }
void TSetup::SetLetzteImportLohnarten(const QString& name) { WriteString(kKeyLetzteImportLohnarten, name); }
