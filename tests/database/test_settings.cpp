// The settings of the installation, of the database and of the user: the settings file and
// its base values, the database's VALUELIST, the per-user store and the protection of the
// database password.

#include "database/basesettings.h"
#include "database/dberror.h"
#include "database/fbstatement.h"
#include "database/ibvaluelist.h"
#include "database/meboibdb.h"
#include "database/secretstore.h"
#include "database/setup.h"
#include "database/setupsection.h"
#include "database/userstore.h"
#include "tests/support/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>
#include <sys/stat.h>

using testing_support::TestDb;

namespace {

// Converts to UTF-8, so that a result can be compared with a narrow literal and gtest prints a
// mismatch as readable text.
std::string str(const QString& text)
{
    return text.toStdString();
}

// A file that cannot be opened gives an empty array, the same result as an empty file.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed stat gives 0xFFFF. The mask below lets through at most 07777 (0xFFF), so this value can
// never equal the permissions of an existing file.
unsigned permissionsOf(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0xFFFF;
    // Drops the file type bits and keeps the permission bits together with setuid, setgid and
    // sticky, so an unexpected special bit makes a comparison with 0600 fail.
    return info.st_mode & 07777;
}

// Points the per-user folder at a fresh temporary folder for the lifetime of the object.
class UserConfigFolderForTest
{
public:
    // m_dir is already constructed when this body runs, so folder() is usable here. The variable
    // has to be set before the code under test asks for the per-user folder, hence tests hold the
    // object as a fixture member or create it first.
    UserConfigFolderForTest() { qputenv("TALLWERK_USER_CONFIG", folder().toLocal8Bit()); }
    // Removes the variable instead of restoring an earlier value. Two objects must not overlap:
    // the end of one would take the setting away from the other.
    ~UserConfigFolderForTest() { qunsetenv("TALLWERK_USER_CONFIG"); }
    // Only composes the path. The folder "config" below the temporary one does not exist at first,
    // so the code under test has to create it and its permissions can be checked.
    QString folder() const { return QDir(m_dir.path()).filePath(QStringLiteral("config")); }

private:
    // Removes the temporary folder with its contents, after the destructor body has unset the
    // variable.
    QTemporaryDir m_dir;
};

// ---------------------------------------------------------------------------------------
// Settings file

class SetupFile : public ::testing::Test
{
protected:
    // gtest builds a new fixture for each test, so the folder is new as well and the file is
    // missing until a test or the code under test writes it.
    QString iniPath() const { return QDir(dir.path()).filePath(QStringLiteral("tallwerk.ini")); }
    // Goes past TSetup to put any text under a key, also one that its setters would not produce.
    // The local QSettings writes the file when it is destroyed, so the value is on disk on return.
    void writeRaw(const QString& key, const QString& value)
    {
        QSettings ini(iniPath(), QSettings::IniFormat);
        ini.setValue(QStringLiteral("DataBase/") + key, value);
    }
    // Shows the stored text itself, without the conversions and defaults of the TSetup getters.
    QString readRaw(const QString& key) const
    {
        QSettings ini(iniPath(), QSettings::IniFormat);
        return ini.value(QStringLiteral("DataBase/") + key).toString();
    }

    QTemporaryDir dir;
};

TEST_F(SetupFile, ASectionWithBlanksAndUmlautsReadsBackFromAHandWrittenFileInEitherEncoding)
{
    struct Case { const char* name; QByteArray contents; };
    // The contents are given as bytes so that the encoding of the file is certain: "ö" is the two
    // bytes C3 B6 in UTF-8 and the single byte F6 in Windows-1252. The key X in [DataBase] is
    // there to show that writing to one section leaves another alone.
    const Case cases[] = {
        {"UTF-8", QByteArray("[DataBase]\r\nX=1\r\n[CPT Termanal]\r\nSystemNr=3\r\nNamenL\xc3\xb6schen=1\r\n"
                             "KSt-l\xc3\xa4nge=4\r\nKSt/KTr=1\r\nPlausibilit\xc3\xa4t=0\r\nBefehl1=1,06:00:00,09:30:00,0\r\n")},
        {"Windows-1252", QByteArray("[DataBase]\r\nX=1\r\n[CPT Termanal]\r\nSystemNr=3\r\nNamenL\xf6schen=1\r\n"
                                    "KSt-l\xe4nge=4\r\nKSt/KTr=1\r\nPlausibilit\xe4t=0\r\nBefehl1=1,06:00:00,09:30:00,0\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(iniPath());
        // Truncate matters for the second case, which would otherwise start on top of what the
        // first one wrote back.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.contents);
        file.close();
        {
            // The section works on this setup, so it is declared after it and goes first. Both end
            // with the block, which puts the changes into the file before it is opened again
            // below.
            TSetup setup(iniPath());
            TSetupSection section(setup, QStringLiteral("CPT Termanal"));
            // Each default given for a stored key differs from the stored value (here 1 against
            // 3), so a key that is not found cannot pass as read.
            EXPECT_EQ(section.ReadInteger(QStringLiteral("SystemNr"), 1), 3);
            // QSettings takes an unquoted value with commas apart into a list of strings. The
            // section has to return it as the one text that stands in the file.
            EXPECT_EQ(section.ReadString(QStringLiteral("Befehl1"), QString()), QStringLiteral("1,06:00:00,09:30:00,0"));
            EXPECT_TRUE(section.ReadBool(QStringLiteral("NamenLöschen"), false));
            EXPECT_EQ(section.ReadInteger(QStringLiteral("KSt-länge"), 5), 4);
            // The slash belongs to the key, although QSettings uses the same character to separate
            // groups.
            EXPECT_TRUE(section.ReadBool(QStringLiteral("KSt/KTr"), false));
            EXPECT_FALSE(section.ReadBool(QStringLiteral("Plausibilität"), true));
            // A missing key is told apart from a stored one by Contains; the read then yields the
            // caller's default.
            EXPECT_FALSE(section.Contains(QStringLiteral("KnotenNr")));
            EXPECT_EQ(section.ReadInteger(QStringLiteral("KnotenNr"), 1), 1);
            // Writing replaces the spelling the file had; the other sections stay.
            section.WriteBool(QStringLiteral("NamenLöschen"), false);
            section.WriteInteger(QStringLiteral("KnotenNr"), 7);
            EXPECT_EQ(setup.ReadInteger(QStringLiteral("X"), 0), 1);
        }
        // A second object on the same file, so these reads depend on what was really written and
        // not on values the first object held.
        TSetup reopened(iniPath());
        TSetupSection section(reopened, QStringLiteral("CPT Termanal"));
        EXPECT_FALSE(section.ReadBool(QStringLiteral("NamenLöschen"), true));
        EXPECT_EQ(section.ReadInteger(QStringLiteral("KnotenNr"), 1), 7);
        EXPECT_EQ(section.ReadInteger(QStringLiteral("KSt-länge"), 5), 4);
        // The prefix stops before the umlaut and so matches the key in whatever spelling it has.
        // If the write had added a key beside the old one, the count would be 2.
        int spellings = 0;
        for (const QString& key : reopened.settings().allKeys())
            spellings += key.startsWith(QStringLiteral("CPT Termanal/NamenL")) ? 1 : 0;
        EXPECT_EQ(spellings, 1);
    }
}

TEST_F(SetupFile, ReportZeitFormatOutsideZeroToTwoMeansMinutes)
{
    // A number outside 0 to 2 becomes 0, while a missing key gives the default 1. So "3" and "-1"
    // expect 0, and the nullptr row, which stores nothing, expects 1.
    const struct { const char* stored; int expected; } cases[] = {
        {"7", 0}, {"3", 0}, {"-1", 0}, {"0", 0}, {"1", 1}, {"2", 2}, {nullptr, 1},
    };
    for (const auto& c : cases) {
        // Removes the value of the previous row; without this the nullptr row would read the "2"
        // stored before it.
        QFile::remove(iniPath());
        if (c.stored)
            writeRaw(QStringLiteral("ReportZeitFormat"), QString::fromLatin1(c.stored));
        TSetup setup(iniPath());
        EXPECT_EQ(setup.ReportTimeFormat(), c.expected) << (c.stored ? c.stored : "(missing)");
    }
}

TEST_F(SetupFile, AMissingFileGivesEveryDefault)
{
    // The key for the database password lies in the per-user folder. This keeps the password read
    // below away from the folder of whoever runs the test.
    UserConfigFolderForTest config;
    TSetup setup(iniPath());
    // The default database path is built from the folder of the settings file, not from the
    // working directory.
    EXPECT_EQ(str(setup.DatenBankPfad()), str(QDir(dir.path()).filePath(QStringLiteral("Daten/ZeitDat.GDB"))));
    EXPECT_EQ(str(setup.DatenBankBenutzer()), "SYSDBA");
    EXPECT_EQ(str(setup.ReadDatabasePassword()), "");
    EXPECT_EQ(str(setup.LastUser()), "");
    EXPECT_EQ(setup.ReportTimeFormat(), 1);
    // The default is the home folder with a closing slash, a path without a file name.
    EXPECT_EQ(str(setup.BackupFileName()), str(QDir::homePath() + QLatin1Char('/')));
    EXPECT_EQ(str(setup.LetzteImportPersonal()), "");
    EXPECT_EQ(str(setup.LetzteImportLohnarten()), "");

    TBaseSettings base;
    // Two fields are moved away from their defaults first. ReadBaseSettings has to overwrite them
    // even though the file has no keys, not merely leave them alone.
    base.Vorschau = false;
    base.Anwender = QStringLiteral("vorher");
    ReadBaseSettings(setup, base);
    // Ties the defaults used for reading to the initial values of the struct, so the two cannot
    // drift apart. The lines after it fix the values themselves.
    EXPECT_EQ(base, TBaseSettings{});
    EXPECT_TRUE(base.Vorschau);
    EXPECT_FALSE(base.MaVisible);
    EXPECT_EQ(base.MinAbwesend, 5);
    EXPECT_EQ(base.MaxSchicht, 15);
    EXPECT_EQ(base.Pauschalab, 0);
    EXPECT_FALSE(base.Zuschlag);
    EXPECT_EQ(str(base.Anwender), "NoName");
    EXPECT_EQ(base.ZeitForm, 1);
    EXPECT_FALSE(QFile::exists(iniPath())) << "reading must not create the file";
}

TEST_F(SetupFile, BaseSettingsSurviveAReopen)
{
    // Every field is set to something other than its default, so one that is not written or not
    // read back comes out as the default and breaks the comparison.
    TBaseSettings written;
    written.Vorschau = false;
    written.MaVisible = true;
    // 7.25 and 10.5 have exact binary forms, so the comparison after the way through text needs no
    // tolerance.
    written.MinAbwesend = 7.25;
    written.MaxSchicht = 10.5;
    written.Pauschalab = 30;
    written.Zuschlag = true;
    written.Anwender = QStringLiteral("Bäckerei Müller & Söhne");
    written.ZeitForm = 2;
    {
        // The block ends the writing object before the file is opened again.
        TSetup setup(iniPath());
        WriteBaseSettings(setup, written);
    }
    TSetup reopened(iniPath());
    TBaseSettings read;
    ReadBaseSettings(reopened, read);
    EXPECT_EQ(read, written);
    // The settings file stores booleans as "0" and "1". The VALUELIST differs: there true is "-1".
    EXPECT_EQ(str(readRaw(QStringLiteral("VORSCHAU"))), "0");
    EXPECT_EQ(str(readRaw(QStringLiteral("MAVISIBLE"))), "1");
    EXPECT_EQ(str(readRaw(QStringLiteral("ZUSCHLAG"))), "1");
}

TEST_F(SetupFile, FloatsAreReadWithCommaOrPointAndUnreadableTextGivesTheDefault)
{
    // Both decimal signs give the same number and blanks around it are ignored. "sieben" is no
    // number and gives 5, as a missing key does.
    const struct { const char* stored; double expected; } cases[] = {
        {"7,5", 7.5}, {"7.5", 7.5}, {" 12 ", 12}, {"sieben", 5},
    };
    for (const auto& c : cases) {
        // QSettings puts quotes around a text with a comma when it writes it, so "7,5" stays one
        // value and is not split into two.
        writeRaw(QStringLiteral("MINABWESEND"), QString::fromLatin1(c.stored));
        TSetup setup(iniPath());
        EXPECT_EQ(setup.MinAbwesend(), c.expected) << c.stored;
    }
}

TEST_F(SetupFile, TextKeysSurviveAReopen)
{
    {
        TSetup setup(iniPath());
        setup.SetLastUser(QStringLiteral("Jürgen"));
        // A path with a server and port in front must come back as given; the folder of the
        // settings file is used only for the default.
        setup.SetDatenBankPfad(QStringLiteral("server/3051:/srv/zeit/ZeitDat.GDB"));
        setup.SetDatenBankBenutzer(QStringLiteral("ZEIT"));
        setup.SetBackupFileName(QStringLiteral("/media/sicherung/zeit.tbk"));
        // The semicolon here and the equals sign in the next value have a meaning of their own in
        // an INI file, so both check that values are escaped.
        setup.SetLetzteImportPersonal(QStringLiteral("Personal; neu"));
        setup.SetLetzteImportLohnarten(QStringLiteral("Lohn = alt"));
    }
    TSetup setup(iniPath());
    EXPECT_EQ(str(setup.LastUser()), "Jürgen");
    EXPECT_EQ(str(setup.DatenBankPfad()), "server/3051:/srv/zeit/ZeitDat.GDB");
    EXPECT_EQ(str(setup.DatenBankBenutzer()), "ZEIT");
    EXPECT_EQ(str(setup.BackupFileName()), "/media/sicherung/zeit.tbk");
    EXPECT_EQ(str(setup.LetzteImportPersonal()), "Personal; neu");
    EXPECT_EQ(str(setup.LetzteImportLohnarten()), "Lohn = alt");
}

// ---------------------------------------------------------------------------------------
// VALUELIST of the database

class ValueList : public ::testing::Test
{
protected:
    // Opens a second connection to the database of testDb. The list under test works through ibdb,
    // while the checks read through testDb and so see only what was committed.
    void SetUp() override
    {
        db::ConnectParams p;
        p.path = testDb.path;
        ibdb.open(p);
    }

    // Every stored entry as "SECTION|IDENT|DATA", committed state.
    QStringList entries()
    {
        // Ends the transaction of the checking connection, so the select below starts a new one
        // that includes what ibdb has committed since.
        testDb.tr.commit();
        QStringList out;
        for (const QVariantList& row : testDb.rows(QStringLiteral(
                 "select SECTION, IDENT, DATA from VALUELIST order by SECTION, IDENT"))) {
            out << row[0].toString() + QLatin1Char('|') + row[1].toString() + QLatin1Char('|') + row[2].toString();
        }
        return out;
    }

    // The list lives for this one write only. In these tests entries() is called when no list is
    // alive any more, and it then finds the write committed.
    void store(const QString& section, const QString& key, const QString& text)
    {
        TIBValueList list(ibdb);
        list.WriteString(section, key, text);
    }

    // Members are destroyed in reverse order: ibdb, the user of the database, has to go before
    // testDb, which provides it.
    TestDb testDb;
    TMeboIbDb ibdb;
};

TEST_F(ValueList, LohnartErzwingenIsTrueOnANewDatabaseAndStoredNormalised)
{
    {
        TIBValueList list(ibdb);
        // The table exists here, so the list really reads and writes. ValueListWithoutTable covers
        // the opposite case.
        EXPECT_FALSE(list.PassThrough());
        // Nothing is stored yet, so the answer is the default passed in.
        EXPECT_TRUE(list.ReadBool(QStringLiteral("Zeitscheibe"), QStringLiteral("LohnartErzwingen"), true));
        list.WriteBool(QStringLiteral("Zeitscheibe"), QStringLiteral("LohnartErzwingen"), false);
    }
    // The stored form is "TW" plus the section in capitals, the key in capitals, and "0" for
    // false.
    EXPECT_EQ(entries(), QStringList{QStringLiteral("TWZEITSCHEIBE|LOHNARTERZWINGEN|0")});
    {
        TIBValueList list(ibdb);
        // The default is true again, so false can only come from the stored "0".
        EXPECT_FALSE(list.ReadBool(QStringLiteral("Zeitscheibe"), QStringLiteral("LohnartErzwingen"), true));
        list.WriteBool(QStringLiteral("Zeitscheibe"), QStringLiteral("LohnartErzwingen"), true);
    }
    // True is stored as "-1". The list still has one entry, so the second write replaced the
    // first.
    EXPECT_EQ(entries(), QStringList{QStringLiteral("TWZEITSCHEIBE|LOHNARTERZWINGEN|-1")});
}

TEST_F(ValueList, SectionsAndKeysAreStoredInTheirNormalForm)
{
    // Written with one spelling, read with another of the same section and key.
    const struct { QString section, key, otherSection, otherKey, storedSection, storedKey; } cases[] = {
        {QStringLiteral("Zeitscheibe"), QStringLiteral("LohnartErzwingen"),
         QStringLiteral(" ZEITSCHEIBE "), QStringLiteral("lohnarterzwingen "),
         QStringLiteral("TWZEITSCHEIBE"), QStringLiteral("LOHNARTERZWINGEN")},
        {QStringLiteral("$Export_MeboLohn"), QStringLiteral("  Version4 "),
         QStringLiteral("  $export_mebolohn"), QStringLiteral("VERSION4"),
         QStringLiteral("TWEXPORT_MEBOLOHN"), QStringLiteral("VERSION4")},
        {QStringLiteral("Größe "), QStringLiteral("straße µ ÿ"),
         QStringLiteral("GRÖßE"), QStringLiteral("STRAßE µ ÿ"),
         QStringLiteral("TWGRÖßE"), QStringLiteral("STRAßE µ ÿ")},
    };
    // Blanks around the name go first, then a leading "$" of the section, then come capitals and
    // the "TW" in front: "  $export_mebolohn" becomes "TWEXPORT_MEBOLOHN". The letters ß, µ and ÿ
    // stay as they are, since ISO 8859-1 has no capital for them; QString::toUpper would turn ß
    // into SS.
    for (const auto& c : cases) {
        EXPECT_EQ(str(TIBValueList::NormalizedSection(c.section)), str(c.storedSection));
        EXPECT_EQ(str(TIBValueList::NormalizedKey(c.key)), str(c.storedKey));
        store(c.section, c.key, QStringLiteral("wert"));
        TIBValueList list(ibdb);
        // "fehlt" would come back if the second spelling led to another entry than the first.
        EXPECT_EQ(str(list.ReadString(c.otherSection, c.otherKey, QStringLiteral("fehlt"))), "wert") << str(c.section);
    }
    // One entry for each row of the table, in the order of SECTION that the select in entries()
    // asks for.
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("TWEXPORT_MEBOLOHN|VERSION4|wert"),
                                      QStringLiteral("TWGRÖßE|STRAßE µ ÿ|wert"),
                                      QStringLiteral("TWZEITSCHEIBE|LOHNARTERZWINGEN|wert")}));
}

TEST_F(ValueList, ReadBoolAcceptsTheTextFormsOfABoolean)
{
    // Any whole number other than 0 is true, and blanks and the case of the words do not matter. A
    // row without a meaning, such as "ja" or "1.5", must give the caller's default.
    const struct { const char* stored; std::optional<bool> meaning; } cases[] = {
        {"0", false}, {"-1", true}, {"1", true}, {"42", true}, {" 0 ", false},
        {"True", true}, {"False", false}, {"true", true}, {"FALSE", false},
        {"ja", std::nullopt}, {"", std::nullopt}, {"1.5", std::nullopt},
    };
    for (const auto& c : cases) {
        store(QStringLiteral("Test"), QStringLiteral("Schalter"), QString::fromLatin1(c.stored));
        TIBValueList list(ibdb);
        // Both defaults are tried for each text. A readable one gives the same answer twice, an
        // unreadable one follows the default, which value_or expresses.
        for (const bool def : {false, true}) {
            EXPECT_EQ(list.ReadBool(QStringLiteral("Test"), QStringLiteral("Schalter"), def), c.meaning.value_or(def))
                << "stored \"" << c.stored << "\", default " << def;
        }
    }
}

TEST_F(ValueList, OverLongTextIsRefusedAndTheStoredEntryStaysUnchanged)
{
    const QString section = QStringLiteral("Zeitscheibe");
    const QString key = QStringLiteral("LohnartErzwingen");
    // An entry that must survive each refused write. The second and third reads of it below would
    // notice a delete without a matching insert.
    store(section, key, QStringLiteral("alt"));
    const QStringList before = entries();

    // "TW" counts towards SECTION; blanks around section and key are trimmed first.
    const struct { QString section, key, text; const char* message; } cases[] = {
        {QString(63, QLatin1Char('s')), key, QStringLiteral("neu"), "Länge für Feld SECTION (64) wurde überschritten"},
        {section, QString(65, QLatin1Char('k')), QStringLiteral("neu"), "Länge für Feld IDENT (64) wurde überschritten"},
        {section, key, QString(256, QLatin1Char('d')), "Länge für Feld DATA (255) wurde überschritten"},
    };
    // Each row breaks one limit by one character: 2 + 63 = 65 for SECTION, 65 for IDENT and 256
    // for DATA.
    for (const auto& c : cases) {
        {
            TIBValueList list(ibdb);
            // The exception is caught by hand because its message is compared as well; the message
            // has to name the field and its limit.
            try {
                list.WriteString(c.section, c.key, c.text);
                // Reached only when the write did not throw.
                ADD_FAILURE() << "no error for " << c.message;
            } catch (const TValueListLengthError& e) {
                EXPECT_EQ(str(e.message()), c.message);
            }
            // The same list must stay usable after the error and still read the old text.
            EXPECT_EQ(str(list.ReadString(section, key, QString())), "alt");
        }
        // Checked again once the list is gone, so that ending it has not committed a part of the
        // refused write.
        EXPECT_EQ(entries(), before) << c.message;
    }
}

TEST_F(ValueList, TextsThatJustFitAreStoredWhole)
{
    // The largest sizes that pass: 2 + 62 = 64 for the section, 64 for the key and 255 for the
    // text. The blanks added at the write are trimmed before counting, or section and key would be
    // too long.
    const QString section(62, QLatin1Char('S'));
    const QString key(64, QLatin1Char('K'));
    const QString text(255, QLatin1Char('d'));
    store(QStringLiteral("  ") + section + QStringLiteral("  "), QStringLiteral(" ") + key + QStringLiteral(" "), text);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("TW") + section + QLatin1Char('|') + key + QLatin1Char('|') + text});
}

TEST_F(ValueList, AFailingWriteKeepsTheOldEntry)
{
    // A write replaces an entry by a delete and an insert. This old entry shows whether a failure
    // between the two undoes the delete.
    store(QStringLiteral("Zeitscheibe"), QStringLiteral("LohnartErzwingen"), QStringLiteral("alt"));
    {
        TIBValueList list(ibdb);
        // The delete runs, the insert is refused: ISO 8859-1 has no euro sign.
        EXPECT_THROW(list.WriteString(QStringLiteral("Zeitscheibe"), QStringLiteral("LohnartErzwingen"),
                                      QStringLiteral("5 €")),
                     db::DbError);
        // Read through the same list, so the delete has to be undone at once and not only when the
        // list ends.
        EXPECT_EQ(str(list.ReadString(QStringLiteral("Zeitscheibe"), QStringLiteral("LohnartErzwingen"), QString())), "alt");
    }
    // The other connection confirms that the old entry is also the committed one.
    EXPECT_EQ(entries(), QStringList{QStringLiteral("TWZEITSCHEIBE|LOHNARTERZWINGEN|alt")});
}

TEST_F(ValueList, QuotesSemicolonsAndCommentMarkersAreStoredLiterally)
{
    // A bystander entry: one of the texts below would empty the table if it were run as SQL, and
    // this entry would be missing at the end.
    store(QStringLiteral("Zeitscheibe"), QStringLiteral("LohnartErzwingen"), QStringLiteral("-1"));
    const QString texts[] = {
        QStringLiteral("O'Brien"),
        QStringLiteral("a'; delete from VALUELIST; --"),
        QStringLiteral("x' or '1'='1"),
        QStringLiteral("/* kommentar */"),
        QStringLiteral("-- rest"),
        QStringLiteral("\"doppelt\"; ?"),
    };
    QStringList expected{QStringLiteral("TWZEITSCHEIBE|LOHNARTERZWINGEN|-1")};
    int n = 0;
    for (const QString& text : texts) {
        // The keys k0 to k5 keep the entries apart. Each text is stored three times, so with the
        // bystander the table ends with 1 + 6 * 3 = 19 entries.
        const QString key = QStringLiteral("k%1").arg(n++);
        store(QStringLiteral("Literal"), key, text);   // as value
        store(text, key, QStringLiteral("section"));   // as section
        store(QStringLiteral("Literal"), text, QStringLiteral("key"));  // as key
        TIBValueList list(ibdb);
        EXPECT_EQ(str(list.ReadString(QStringLiteral("Literal"), key, QString())), str(text));
        EXPECT_EQ(str(list.ReadString(text, key, QString())), "section");
        EXPECT_EQ(str(list.ReadString(QStringLiteral("Literal"), text, QString())), "key");
        // A text used as value keeps its case, while the same text used as section or key is put
        // into capitals.
        expected << QStringLiteral("TWLITERAL|") + key.toUpper() + QStringLiteral("|") + text
                 << QStringLiteral("TW") + text.toUpper() + QLatin1Char('|') + key.toUpper() + QStringLiteral("|section")
                 << QStringLiteral("TWLITERAL|") + text.toUpper() + QStringLiteral("|key");
    }
    // Both sides are sorted by QStringList, because the database may order punctuation differently
    // from QString.
    expected.sort();
    QStringList stored = entries();
    stored.sort();
    EXPECT_EQ(stored, expected);
}

TEST(ValueListWithoutTable, ReadsGiveTheDefaultAndWritesDoNothing)
{
    QTemporaryDir dir;
    TMeboIbDb ibdb;
    db::ConnectParams p;
    p.path = QDir(dir.path()).filePath(QStringLiteral("alt.gdb"));
    // A newly created database has no VALUELIST table, which is what puts the list into
    // pass-through.
    ibdb.create(p);
    {
        TIBValueList list(ibdb);
        EXPECT_TRUE(list.PassThrough());
        // 300 characters are more than DATA can hold, yet no TValueListLengthError comes: in
        // pass-through a write ends before it has any effect, the length check included.
        list.WriteString(QStringLiteral("Zeitscheibe"), QStringLiteral("LohnartErzwingen"), QString(300, QLatin1Char('x')));
        list.WriteBool(QStringLiteral("Zeitscheibe"), QStringLiteral("LohnartErzwingen"), false);
        EXPECT_EQ(str(list.ReadString(QStringLiteral("Zeitscheibe"), QStringLiteral("LohnartErzwingen"), QStringLiteral("vorgabe"))),
                  "vorgabe");
        // False was written just above, so true shows that the write was not kept in memory
        // either.
        EXPECT_TRUE(list.ReadBool(QStringLiteral("Zeitscheibe"), QStringLiteral("LohnartErzwingen"), true));
    }
    db::FbTransaction tr(ibdb, db::Isolation::ReadCommitted);
    tr.start();
    // RDB$RELATIONS is Firebird's own catalogue of tables. A count of 0 shows that the list did
    // not create the missing table on its own.
    EXPECT_EQ(db::selectValue(tr, QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = 'VALUELIST'")).toInt(), 0);
}

// ---------------------------------------------------------------------------------------
// Per-user store

class UserStore : public ::testing::Test
{
protected:
    // A second view of the store's file, to check the exact key names. QSettings objects on the
    // same file within one process share their values, so a change is visible here at once.
    // QSettings cannot be copied; returning a temporary works because C++17 constructs it directly
    // in the caller.
    QSettings raw() const { return QSettings(TUserStore().fileName(), QSettings::IniFormat); }

    // Set up before the test body runs, so each TUserStore and raw() use the temporary folder.
    UserConfigFolderForTest config;
};

TEST_F(UserStore, BoundsAreFourLittleEndianIntegersLeftTopRightBottom)
{
    // Right and bottom are stored as left plus width and top plus height: -10 + 300 = 290 and 20 +
    // 200 = 220. QRect::right() and bottom() give one less, 289 and 219, so they cannot be encoded
    // as they are.
    const QRect bounds(QPoint(-10, 20), QSize(300, 200));   // right 290, bottom 220
    const QByteArray expected = QByteArray::fromHex("f6ffffff" "14000000" "22010000" "dc000000");
    EXPECT_EQ(TUserStore::EncodeBounds(bounds).toHex().toStdString(), expected.toHex().toStdString());

    TUserStore store;
    ASSERT_TRUE(store.WriteFormPlacement(QStringLiteral("TFrmMain"), bounds, true));
    const QSettings file = raw();
    // The key is written out in full instead of taken from FormKey, so a change of the stored
    // layout is noticed.
    EXPECT_EQ(file.value(QStringLiteral("Software/Mebo GmbH/Tallwerk/Formular/TFrmMain/BOUNDS")).toByteArray().toHex().toStdString(),
              expected.toHex().toStdString());
    EXPECT_TRUE(file.value(QStringLiteral("Software/Mebo GmbH/Tallwerk/Formular/TFrmMain/WSMAX")).toBool());
}

TEST_F(UserStore, PlacementsSurviveAReopen)
{
    // Covers negative coordinates and the smallest rectangle: with a size of 1 by 1, right is left
    // + 1 and bottom is top + 1, which still counts as valid.
    const struct { const char* className; QRect bounds; bool maximized; } cases[] = {
        {"TFrmMain", QRect(0, 0, 1024, 768), false},
        {"TFormUsers", QRect(-1920, -50, 640, 480), true},
        {"TdlgCPTSetup", QRect(100, 200, 1, 1), false},
    };
    {
        TUserStore store;
        for (const auto& c : cases)
            ASSERT_TRUE(store.WriteFormPlacement(QString::fromLatin1(c.className), c.bounds, c.maximized));
    }
    TUserStore store;
    for (const auto& c : cases) {
        const auto placement = store.ReadFormPlacement(QString::fromLatin1(c.className));
        ASSERT_TRUE(placement.has_value()) << c.className;
        EXPECT_EQ(placement->Bounds, c.bounds) << c.className;
        EXPECT_EQ(placement->Maximized, c.maximized) << c.className;
    }
    // A form that was never stored gives no placement at all, so a caller can tell it from an
    // empty rectangle.
    EXPECT_FALSE(store.ReadFormPlacement(QStringLiteral("TFrmUnbekannt")).has_value());
}

TEST_F(UserStore, DamagedBoundsAreIgnored)
{
    // Bounds count only with exactly 16 bytes, right greater than left and bottom greater than
    // top. The last two rows have the right length and fail by their values alone.
    const QByteArray damaged[] = {
        QByteArray(),
        QByteArray::fromHex("0000000000000000"),                                  // 8 bytes
        QByteArray::fromHex("00000000" "00000000" "00000000" "00000000" "00"),     // 17 bytes
        QByteArray::fromHex("64000000" "64000000" "0a000000" "c8000000"),          // right < left
        QByteArray::fromHex("00000000" "00000000" "64000000" "00000000"),          // no height
    };
    TUserStore store;
    for (const QByteArray& bytes : damaged) {
        // Written through the settings of the same store, so the read that follows meets the
        // damaged bytes directly.
        store.settings().setValue(TUserStore::FormKey(QStringLiteral("TFrmMain")) + QStringLiteral("/BOUNDS"), bytes);
        EXPECT_FALSE(store.ReadFormPlacement(QStringLiteral("TFrmMain")).has_value()) << bytes.toHex().toStdString();
    }
}

TEST_F(UserStore, FormSizeIsKeptPerProgramAndClassAndMissingValuesKeepTheCurrentOnes)
{
    TUserStore store;
    // Both are input and output: LoadFormSize overwrites them only with a stored value, so the
    // caller puts the current size in first.
    int width = 800, height = 600;
    store.LoadFormSize(QStringLiteral("TFrmCSVImport"), QStringLiteral("tallwerk"), width, height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);

    ASSERT_TRUE(store.SaveFormSize(QStringLiteral("TFrmCSVImport"), QStringLiteral("tallwerk"), 1024, 700));
    EXPECT_EQ(raw().value(QStringLiteral("Software/Mebo-Software/tallwerk/TFrmCSVImport/Width")).toInt(), 1024);
    EXPECT_EQ(raw().value(QStringLiteral("Software/Mebo-Software/tallwerk/TFrmCSVImport/Height")).toInt(), 700);

    // Spoils the height alone. The two values are handled separately: the width becomes 1024,
    // while the unreadable height leaves the 600 passed in.
    store.settings().setValue(QStringLiteral("Software/Mebo-Software/tallwerk/TFrmCSVImport/Height"), QStringLiteral("hoch"));
    TUserStore reopened;
    reopened.LoadFormSize(QStringLiteral("TFrmCSVImport"), QStringLiteral("tallwerk"), width, height);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 600);
}

TEST_F(UserStore, TheRegistrationIsListedWithTheMakersOtherPrograms)
{
    {
        // The entry of another program is written by hand, in a block so that this QSettings has
        // ended before the store is used.
        QSettings file = raw();
        file.setValue(QStringLiteral("Software/Mebo GmbH/Mebo-Lohn/Name"), QStringLiteral("Mebo Lohn"));
        file.setValue(QStringLiteral("Software/Mebo GmbH/Mebo-Lohn/Pfad"), QStringLiteral("/opt/mebolohn/lohn"));
    }
    TUserStore store;
    ASSERT_TRUE(store.RegisterProgram(QStringLiteral("/opt/tallwerk/bin/tallwerk")));
    EXPECT_EQ(str(raw().value(QStringLiteral("Software/Mebo GmbH/Tallwerk/Name")).toString()), "Tallwerk");

    const QList<TMakerProgram> programs = store.MakerPrograms();
    // The list holds the program's own registration beside the one entered by hand. The checks
    // below also fix the order of the two.
    ASSERT_EQ(programs.size(), 2);
    EXPECT_EQ(str(programs[0].Key), "Mebo-Lohn");
    EXPECT_EQ(str(programs[0].Name), "Mebo Lohn");
    EXPECT_EQ(str(programs[0].Pfad), "/opt/mebolohn/lohn");
    EXPECT_EQ(str(programs[1].Key), "Tallwerk");
    EXPECT_EQ(str(programs[1].Name), "Tallwerk");
    EXPECT_EQ(str(programs[1].Pfad), "/opt/tallwerk/bin/tallwerk");
}

// ---------------------------------------------------------------------------------------
// Protection of the database password

class SecretStore : public ::testing::Test
{
protected:
    UserConfigFolderForTest config;
};

TEST_F(SecretStore, ProtectedTextsDecodeToTheClearText)
{
    // The euro sign lies outside ISO 8859-1, so the text must not pass through that encoding on
    // its way. The empty text is a valid secret too.
    const QString clears[] = {
        QStringLiteral("masterkey"), QStringLiteral("Kennwort mit Ümlaut, ß und €"), QString(),
        QString(1000, QLatin1Char('x')),
    };
    for (const QString& clear : clears) {
        const QString stored = ProtectSecret(clear);
        // An empty result means failure, so even an empty clear text has to produce some stored
        // text.
        ASSERT_FALSE(stored.isEmpty());
        // Every string contains the empty one, so the empty clear text is exempt from this check.
        EXPECT_FALSE(stored.contains(clear) && !clear.isEmpty());
        const std::optional<QString> back = UnprotectSecret(stored);
        // Success is checked apart from the text, because an empty text is a proper result while a
        // failure has no value.
        ASSERT_TRUE(back.has_value()) << str(clear);
        EXPECT_EQ(str(*back), str(clear));
    }
}

TEST_F(SecretStore, EveryProtectionUsesAFreshNonce)
{
    const QByteArray first = QByteArray::fromBase64(ProtectSecret(QStringLiteral("geheim")).toLatin1());
    const QByteArray second = QByteArray::fromBase64(ProtectSecret(QStringLiteral("geheim")).toLatin1());
    // The decoded bytes are the nonce (12), the ciphertext, as long as the text (6 for "geheim"),
    // and the tag (16), 34 in all.
    EXPECT_EQ(first.size(), 12 + 6 + 16);
    EXPECT_NE(first.left(12), second.left(12));
    // The same text under the same key must also differ behind the nonce, so equal passwords
    // cannot be recognised by their stored form.
    EXPECT_NE(first.mid(12), second.mid(12));
}

TEST_F(SecretStore, DamagedTextIsRefused)
{
    const QString good = ProtectSecret(QStringLiteral("geheim"));
    QByteArray bytes = QByteArray::fromBase64(good.toLatin1());
    // Works on a copy, so each damaged sample differs from the good bytes in a single bit. Index
    // 13 falls into the ciphertext, which takes the places 12 to 17.
    auto flipped = [&](int index) {
        QByteArray b = bytes;
        b[index] = static_cast<char>(b[index] ^ 0x01);
        return QString::fromLatin1(b.toBase64());
    };
    const QString damaged[] = {
        flipped(0),                                            // nonce
        flipped(13),                                           // ciphertext
        flipped(static_cast<int>(bytes.size()) - 1),           // tag
        QString::fromLatin1(bytes.left(bytes.size() - 1).toBase64()),
        QString::fromLatin1(bytes.left(27).toBase64()),        // shorter than nonce and tag
        QStringLiteral("kein Base64!"),
        QString(),
    };
    // Each sample must be refused without a value; a partly decoded text would be wrong as well.
    // The limit for the short one is 12 + 16 = 28 bytes, and it has 27.
    for (const QString& text : damaged)
        EXPECT_FALSE(UnprotectSecret(text).has_value()) << str(text);
}

TEST_F(SecretStore, TextProtectedWithAnotherKeyIsRefused)
{
    const QString stored = ProtectSecret(QStringLiteral("geheim"));
    // Without its key file the text cannot be decoded, and the attempt must not quietly create a
    // new key. Only the ProtectSecret further down does that.
    ASSERT_TRUE(QFile::remove(SecretKeyFilePath()));
    EXPECT_FALSE(UnprotectSecret(stored).has_value()) << "a missing key decodes nothing";
    ASSERT_FALSE(ProtectSecret(QStringLiteral("anderes")).isEmpty());   // makes a new key
    // Now a key exists, but it is not the one the text was made with, so the tag does not match.
    EXPECT_FALSE(UnprotectSecret(stored).has_value());
}

TEST_F(SecretStore, TheKeyFileIsReadableByTheUserOnly)
{
    // The first protection creates both the folder and the key file; the checks below look at what
    // it left behind.
    ASSERT_FALSE(ProtectSecret(QStringLiteral("geheim")).isEmpty());
    EXPECT_EQ(permissionsOf(SecretKeyFilePath()), 0600u);
    EXPECT_EQ(QFileInfo(SecretKeyFilePath()).size(), 32);
    EXPECT_EQ(permissionsOf(config.folder()), 0700u);
    // Hidden files are listed too, so a left-over temporary file with a leading dot would show up.
    EXPECT_EQ(QDir(config.folder()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("tallwerk.key")})
        << "no temporary file is left";
}

TEST_F(SecretStore, AKeyFileOthersCanReadIsNeverUsed)
{
    const QString stored = ProtectSecret(QStringLiteral("geheim"));
    // Changes only the mode and leaves the key intact. The two refusals below are therefore due to
    // the permissions alone: protecting gives an empty text and decoding gives no value.
    ASSERT_EQ(::chmod(QFile::encodeName(SecretKeyFilePath()).constData(), 0644), 0);
    EXPECT_TRUE(ProtectSecret(QStringLiteral("geheim")).isEmpty());
    EXPECT_FALSE(UnprotectSecret(stored).has_value());
}

TEST_F(SecretStore, TheSettingsFileHoldsOnlyTheProtectedPassword)
{
    QTemporaryDir dir;
    const QString iniPath = QDir(dir.path()).filePath(QStringLiteral("tallwerk.ini"));
    const QString clear = QStringLiteral("Sehr-Geheim_42");
    {
        TSetup setup(iniPath);
        ASSERT_TRUE(setup.WriteDatabasePassword(clear));
    }
    const QByteArray file = fileBytes(iniPath);
    // Shows that the file was read and holds the entry, so the two absences checked next mean
    // something.
    EXPECT_TRUE(file.contains("DatenBankKennwort="));
    EXPECT_FALSE(file.contains(clear.toUtf8()));
    // Base64 alone would hide the password from the line above, so the merely encoded form is
    // excluded too.
    EXPECT_FALSE(file.contains(clear.toUtf8().toBase64()));

    TSetup setup(iniPath);
    EXPECT_EQ(str(setup.ReadDatabasePassword()), str(clear));

    // A value that ProtectSecret did not make is not taken as a password: the read gives an empty
    // text instead of passing the clear text on.
    setup.WriteString(QStringLiteral("DatenBankKennwort"), clear);   // clear text put in by hand
    EXPECT_EQ(str(setup.ReadDatabasePassword()), "");

    // An empty password removes the key instead of storing a protected empty text. The setup is
    // still alive when the file is read, so the removal must have reached the disk already.
    ASSERT_TRUE(setup.WriteDatabasePassword(QString()));
    EXPECT_FALSE(fileBytes(iniPath).contains("DatenBankKennwort"));
}

} // namespace
