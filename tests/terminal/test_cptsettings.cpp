// The terminal window's settings as a clerk's settings file holds them (written by this
// program, by hand or by the older program in a Windows code page), the terminal slots that
// recognise a terminal, and the texts the window shows of a terminal's answer.

#include "database/setup.h"
#include "terminal/cpt.h"
#include "terminal/cptsettings.h"
#include "terminal/cptterminalinfo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Writes the eight switches as digits in the order of the list, so that a failed comparison shows
// which one differs. "01101111" means that only the badge import and the deleting of names are
// off.
std::string show(const TCptSteps& s)
{
    std::string out;
    for (const bool step : {s.badgeImport, s.employeeBadges, s.wageTypeBadges, s.deleteNames, s.employeeNames,
                            s.wageTypeNames, s.clock, s.bookings})
        out += step ? '1' : '0';
    return out;
}

// Gives each test a folder of its own. The settings file is there only after write(), so a test
// can also begin without one.
class CptSettingsFile : public ::testing::Test
{
protected:
    QString path() const { return QDir(dir.path()).filePath(u"tallwerk.ini"_s); }
    void write(const QByteArray& contents)
    {
        // Opened without text mode, so line ends and code page bytes reach the file exactly as the
        // test gives them.
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(contents);
    }

    QTemporaryDir dir;
};

TEST_F(CptSettingsFile, HandWrittenFilesReadBackWithDefaultsForWhatIsMissingOrOutOfRange)
{
    struct Case { const char* name; QByteArray contents; int system; int node; const char* steps; };
    // Seven switches set against their defaults. The eighth, for deleting names, is added by the
    // cases themselves because its key contains an umlaut and is spelled in both encodings.
    const QByteArray allOpposite = "MitarbeiterAusweisImport=1\r\nMitarbeiterAusweis=0\r\nLohnartAusweis=0\r\n"
                                   "MitarbeiterNamen=0\r\nLohnartNamen=0\r\nUhrSynchronisieren=0\r\nBuchungen=0\r\n";
    // Systems run from 0 to 9 and nodes from 1 to 250; a number outside falls back to 1. The
    // umlaut is the two bytes C3 B6 in UTF-8 and the single byte F6 in Windows-1252, and both
    // spellings must switch the same step.
    const Case cases[] = {
        {"no file: the defaults", QByteArray(), 1, 1, "01101111"},
        {"every key, UTF-8", "[CPT Termanal]\r\nSystemNr=3\r\nKnotenNr=17\r\nNamenL\xc3\xb6schen=1\r\n" + allOpposite,
         3, 17, "10010000"},
        {"every key, Windows-1252", "[CPT Termanal]\r\nSystemNr=3\r\nKnotenNr=17\r\nNamenL\xf6schen=1\r\n" + allOpposite,
         3, 17, "10010000"},
        {"the edges of the ranges", "[CPT Termanal]\nSystemNr=0\nKnotenNr=250\n", 0, 250, "01101111"},
        {"numbers outside the ranges are ignored", "[CPT Termanal]\nSystemNr=10\nKnotenNr=0\n", 1, 1, "01101111"},
        {"beyond the node range", "[CPT Termanal]\nSystemNr=-1\nKnotenNr=251\n", 1, 1, "01101111"},
        {"unreadable values", "[CPT Termanal]\nSystemNr=drei\nKnotenNr=\nBuchungen=ja\nNamenL\xc3\xb6schen=x\n", 1, 1,
         "01101111"},
        {"another section's keys do not count", "[DataBase]\nSystemNr=5\nBuchungen=0\n", 1, 1, "01101111"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's file; empty contents then mean that there is no file at all.
        QFile::remove(path());
        if (!c.contents.isEmpty())
            write(c.contents);
        TSetup setup(path());
        const TCptSettings settings(setup);
        EXPECT_EQ(settings.System(), c.system);
        EXPECT_EQ(settings.Node(), c.node);
        EXPECT_EQ(show(settings.Steps()), c.steps);
    }
}

TEST_F(CptSettingsFile, WrittenSettingsReadBackAndReplaceTheCodePageSpelling)
{
    // The file switches the deleting of names on under the code page spelling, and the test writes
    // it as off. An old key left behind could bring the 1 back.
    write("[CPT Termanal]\r\nNamenL\xf6schen=1\r\nTerm1Hardware=01\r\n");
    TCptSteps steps;
    steps.badgeImport = true;
    steps.deleteNames = false;
    steps.clock = false;
    {
        // The block ends this TSetup before the file is opened again, so the checks read what was
        // written to disk.
        TSetup setup(path());
        TCptSettings(setup).Write(9, 250, steps);
    }
    TSetup reopened(path());
    const TCptSettings settings(reopened);
    EXPECT_EQ(settings.System(), 9);
    EXPECT_EQ(settings.Node(), 250);
    EXPECT_EQ(show(settings.Steps()), show(steps));
    EXPECT_TRUE(settings.SlotExists(1)) << "writing the switches lost the slot";
    // Counts the keys by the part before the umlaut, which finds either spelling. Two would mean
    // that the old key stayed beside the new one.
    int spellings = 0;
    for (const QString& key : reopened.settings().allKeys())
        spellings += key.startsWith(u"CPT Termanal/NamenL"_s) ? 1 : 0;
    EXPECT_EQ(spellings, 1);
}

TEST_F(CptSettingsFile, ATerminalIsRecognisedByTheFirstSlotWithItsThreeTextsExactly)
{
    write("[CPT Termanal]\nTerm1KonfName=TD192A\nTerm1Hardware=1A2B\nTerm1Version=2.1\n");
    TSetup setup(path());
    TCptSettings settings(setup);
    // Slot 2 is left out on purpose: the search must go past the gap to find slot 3.
    settings.SaveSlot(3, {u"CPT10"_s, u"01"_s, u"1.0"_s});
    settings.SaveSlot(4, {u"CPT10"_s, u"01"_s, u"1.0"_s});
    struct Case { const char* name; TCptSlot shown; int slot; };
    // Slot 0 stands for no match. Empty texts would equal those of a slot never saved, so a slot
    // has to exist before it can match.
    const Case cases[] = {
        {"the hand-written slot", {u"TD192A"_s, u"1A2B"_s, u"2.1"_s}, 1},
        {"two slots alike: the first", {u"CPT10"_s, u"01"_s, u"1.0"_s}, 3},
        {"another version", {u"CPT10"_s, u"01"_s, u"1.1"_s}, 0},
        {"case counts", {u"cpt10"_s, u"01"_s, u"1.0"_s}, 0},
        {"empty texts match no slot that was never saved", {}, 0},
        {"a terminal that did not answer", {u"unbekannt"_s, u"unbekannt"_s, u"unbekannt"_s}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(settings.FindSlot(c.shown), c.slot);
    }
    EXPECT_TRUE(settings.SlotExists(1));
    EXPECT_FALSE(settings.SlotExists(2));
    EXPECT_FALSE(settings.SlotExists(5));
    // A second settings object on the same setup sees slot 3, so saving puts it into the setup and
    // not just into the object that saved it.
    EXPECT_EQ(TCptSettings(setup).Slot(3), (TCptSlot{u"CPT10"_s, u"01"_s, u"1.0"_s}));
}

TEST(CptTerminalInfo, TheWindowShowsTheAnswerOrUnknownEverywhere)
{
    struct Case
    {
        const char* name;
        int result;
        QByteArray config;
        bool faulty;
        quint16 hardware;
        int major, minor;
        quint16 free;
        QStringList shown;      // name, configuration, hardware, version, free space
        bool ok;
    };
    // Hardware is shown in hexadecimal with at least two digits: 0x0A as "0A", 0x1A2B as "1A2B".
    // The last case fills the answer with good values, yet the failed result code alone turns
    // every text into "unbekannt".
    const Case cases[] = {
        {"answered", cpt::Ok, "CPT10", false, 0x0A, 2, 1, 3999,
         {u"CPT10"_s, u"Ok"_s, u"0A"_s, u"2.1"_s, u"3999"_s}, true},
        {"four hexadecimal digits, full name", cpt::Ok, "TD192ABCD", false, 0x1A2B, 10, 0, 0,
         {u"TD192ABCD"_s, u"Ok"_s, u"1A2B"_s, u"10.0"_s, u"0"_s}, true},
        {"a faulty configuration", cpt::Ok, "CPT10", true, 0x01, 1, 0, 12,
         {u"CPT10"_s, u"Fehler"_s, u"01"_s, u"1.0"_s, u"12"_s}, false},
        {"no answer", cpt::NoNode, "CPT10", false, 0x01, 1, 0, 12,
         {u"unbekannt"_s, u"unbekannt"_s, u"unbekannt"_s, u"unbekannt"_s, u"unbekannt"_s}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CptInfo info;
        info.SetConfigName(c.config);
        info.SetFaulty(c.faulty);
        info.SetHardware(c.hardware);
        info.SetVersion(c.major, c.minor);
        info.SetFreeMemory(c.free);
        const TCptTerminalInfo shown = TCptTerminalInfo::FromInfo(c.result, info);
        EXPECT_EQ((QStringList{shown.ConfigName(), shown.Configuration(), shown.Hardware(), shown.Version(),
                               shown.FreeSpace()}),
                  c.shown);
        // True only if the terminal answered and its configuration is not faulty; the faulty case
        // still shows all its texts.
        EXPECT_EQ(shown.Ok(), c.ok);
        // A slot takes the name, hardware and version, the entries 0, 2 and 3. Configuration state
        // and free space change during use and would keep a terminal from being recognised.
        EXPECT_EQ(shown.Slot(), (TCptSlot{c.shown[0], c.shown[2], c.shown[3]}));
    }
}

} // namespace
