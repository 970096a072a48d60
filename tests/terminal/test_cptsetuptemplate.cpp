// The terminal settings template: a preset's slot text and command record, the records
// that put the template onto a terminal, and the template in the settings file, including
// files written by hand or by the older program (umlaut keys in a Windows code page, presets
// in its long time format).

#include "database/setup.h"
#include "terminal/cptpreset.h"
#include "terminal/cptsetuptemplate.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Texts are compared as UTF-8 std::string, so that a failed expectation prints them readably.
std::string str(const QString& text) { return text.toStdString(); }

// A single joined string checks the content, number and order of the records at once: four
// clearing records become "F-|U-|P-|K-", and a missing or swapped one changes the text.
std::string joined(const QList<QByteArray>& records)
{
    return records.join('|').toStdString();
}

TCptPreset preset(int command, int day, QTime from, QTime to)
{
    TCptPreset p;
    p.command = command;
    p.day = day;
    p.from = from;
    p.to = to;
    return p;
}

// ---------------------------------------------------------------------------------------
// One preset

TEST(CptPreset, RecordCarriesCodeTimesDayCharacterAndSuffix)
{
    const struct { int command; int day; QTime from; QTime to; const char* record; } cases[] = {
        {1, 0, QTime(6, 0), QTime(9, 30), "UK06000930A"},
        {8, 2, QTime(12, 0), QTime(12, 30), "UP120012302I"},
        {9, 1, QTime(12, 30), QTime(13, 0), "UP123013001A"},
        {7, 6, QTime(0, 0), QTime(23, 59, 59), "UP000023596"},
        {2, 7, QTime(17, 5), QTime(18, 0), "UG170518000"},     // Saturday is day character 0
        {3, 3, QTime(7, 0), QTime(8, 0), "UL070008003"},
        {4, 4, QTime(7, 0), QTime(8, 0), "UB070008004"},
        {5, 5, QTime(7, 0), QTime(8, 0), "UA070008005"},
        {6, 0, QTime(7, 0), QTime(8, 0), "UE07000800A"},
        {0, 0, QTime(7, 0), QTime(8, 0), ""},                   // the empty slot sends nothing
    };
    for (const auto& c : cases)
        EXPECT_EQ(preset(c.command, c.day, c.from, c.to).Record(), QByteArray(c.record)) << c.record;
}

TEST(CptPreset, SlotTextIsCommandTimesAsHoursMinutesSecondsAndDay)
{
    // The 15 seconds are there because the slot text keeps them, while the record sent to the
    // terminal does not.
    const TCptPreset inPause = preset(8, 2, QTime(12, 0), QTime(12, 30, 15));
    EXPECT_EQ(str(inPause.ToSlotText()), "8,12:00:00,12:30:15,2");
    EXPECT_EQ(TCptPreset::FromSlotText(inPause.ToSlotText()), inPause);
    // A default preset is the empty slot: command 0, the whole day, all days. Its text is also
    // what unused slots hold in the settings file.
    EXPECT_EQ(str(TCptPreset().ToSlotText()), "0,00:00:00,23:59:59,0");
}

TEST(CptPreset, SlotTextReadsBackWhateverItHolds)
{
    const QTime midnight(0, 0), endOfDay(23, 59, 59);
    // Each field falls back on its own, the others stay as read. In "5,24:00:00,07:61:00,8" the
    // command 5 survives, the two impossible times become 00:00:00 and 23:59:59, and day 8, beyond
    // 7, becomes 0. Text after a time, such as a zone name, is ignored, but AM and PM count:
    // 9:30:00 PM is 21:30 and 12:00:00 AM is 00:00. 13:00:00 AM contradicts itself and counts as
    // unreadable.
    const struct { const char16_t* text; int command; int day; QTime from; QTime to; } cases[] = {
        {u"1,06:00:00,09:30:00,0", 1, 0, QTime(6, 0), QTime(9, 30)},
        // the older program's long time texts
        {u"1,6:00:00,9:30:00,3", 1, 3, QTime(6, 0), QTime(9, 30)},
        {u"2,06:00:00 MEZ,09:30:00 MESZ,1", 2, 1, QTime(6, 0), QTime(9, 30)},
        {u"3,06:00:00 Mitteleuropäische Normalzeit,09:30,1", 3, 1, QTime(6, 0), QTime(9, 30)},
        {u"4,6:00:00 AM,9:30:00 PM,1", 4, 1, QTime(6, 0), QTime(21, 30)},
        {u"4,12:00:00 AM,12:15:00 p.m.,1", 4, 1, QTime(0, 0), QTime(12, 15)},
        // what cannot be read falls back to the defaults
        {u"10,06:00:00,09:30:00,1", 0, 1, QTime(6, 0), QTime(9, 30)},
        {u"-1,06:00:00,09:30:00,1", 0, 1, QTime(6, 0), QTime(9, 30)},
        {u"x,06:00:00,09:30:00,1", 0, 1, QTime(6, 0), QTime(9, 30)},
        {u"5,24:00:00,07:61:00,8", 5, 0, midnight, endOfDay},
        {u"5,13:00:00 AM,zwölf,-1", 5, 0, midnight, endOfDay},
        {u"6,,,", 6, 0, midnight, endOfDay},
        {u"6", 6, 0, midnight, endOfDay},
        {u"", 0, 0, midnight, endOfDay},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(TCptPreset::FromSlotText(text), preset(c.command, c.day, c.from, c.to)) << str(text);
    }
}

TEST(CptPreset, ListTextsAreGerman)
{
    // The 59 seconds show that the list text cuts the time to minutes and does not round it:
    // 12:30:59 appears as 12:30.
    const TCptPreset inPause = preset(8, 2, QTime(12, 0), QTime(12, 30, 59));
    EXPECT_EQ(str(inPause.CommandName()), "In Pause");
    EXPECT_EQ(str(inPause.DayName()), "Montag");
    EXPECT_EQ(str(inPause.TimeText()), "12:00 - 12:30");
    // The position in the list is the day number, so "alle Tage" must stay at 0 and Montag at 2.
    EXPECT_EQ(str(TCptPreset::DayNames().join(u'|')),
              "alle Tage|Sonntag|Montag|Dienstag|Mittwoch|Donnerstag|Freitag|Samstag");
    // Command 0 has no entry here, so the names are shifted by one against the command numbers:
    // "In Pause" is command 8 but stands at index 7.
    EXPECT_EQ(str(TCptPreset::CommandNames().join(u'|')),
              "Kommen|Gehen|Letzte Taste|Automatisches Buchen|Lohnart Anfang|Lohnart Ende|Pause|In Pause|Aus Pause");
}

// ---------------------------------------------------------------------------------------
// The records of a template

TEST(CptSetupTemplate, ClearingComesFirstInItsOrder)
{
    EXPECT_EQ(joined(TCptSetupTemplate::ClearingRecords()), "F-|U-|P-|K-");
}

TEST(CptSetupTemplate, WithoutPresetsOnlyTimesAndTheChosenExtrasAreSent)
{
    TCptSetupTemplate t;
    // Neither PL nor KS appears, because both switches are off by default. The cost centre lengths
    // alone, 5 and 5, do not cause a record.
    EXPECT_EQ(joined(t.SettingRecords()), "AT101000110000");
    t.plausibilityOff = true;
    t.askCostCentre = true;
    t.costCentreLength = 3;
    t.costCarrierLength = 4;
    // PL goes before the times and KS after them. The digits behind KS are the two lengths, cost
    // centre first: 3 and 4 give KS34.
    EXPECT_EQ(joined(t.SettingRecords()), "PL|AT101000110000|KS34");
}

TEST(CptSetupTemplate, PresetsAreSentInListOrderBetweenTimesAndPrompts)
{
    TCptSetupTemplate t;
    t.askCostCentre = true;
    // The presets are deliberately not in order of time (12:00, 06:00, 16:00), so sorting them on
    // the way to the terminal would fail here.
    t.presets = {preset(8, 2, QTime(12, 0), QTime(12, 30)), preset(1, 0, QTime(6, 0), QTime(9, 30)),
                 preset(2, 7, QTime(16, 0), QTime(18, 0))};
    EXPECT_EQ(joined(t.SettingRecords()), "AT101000110000|UP120012302I|UK06000930A|UG160018000|KS55");
}

TEST(CptSetupTemplate, TimesRecordPlacesEachRelaySwitch)
{
    using Flag = bool TCptSetupTemplate::*;
    // After AT come two digits of display duration, two of relay duration, 00, and then one digit
    // per relay switch in the order of this table. The row without a switch is the base line the
    // others differ from in one digit.
    const struct { Flag on; const char* record; } cases[] = {
        {nullptr, "AT050000000000"},
        {&TCptSetupTemplate::relayKommen, "AT050000100000"},
        {&TCptSetupTemplate::relayGehen, "AT050000010000"},
        {&TCptSetupTemplate::relayLohnartBegin, "AT050000001000"},
        {&TCptSetupTemplate::relayLohnartEnde, "AT050000000100"},
        {&TCptSetupTemplate::relayInPause, "AT050000000010"},
        {&TCptSetupTemplate::relayAusPause, "AT050000000001"},
    };
    for (const auto& c : cases) {
        // A fresh template per row keeps the switch of the previous row from staying on.
        TCptSetupTemplate t;
        t.displayDuration = 5;
        t.relayDuration = 0;
        // These two are on by default and would otherwise put a 1 into every record of the table.
        t.relayKommen = t.relayGehen = false;
        if (c.on)
            t.*c.on = true;
        EXPECT_EQ(t.TimesRecord(), QByteArray(c.record));
    }
    // 99 is the largest value that fits the two digits of each duration. The default switches
    // account for the 11 further on.
    TCptSetupTemplate longest;
    longest.displayDuration = 99;
    longest.relayDuration = 99;
    EXPECT_EQ(longest.TimesRecord(), "AT999900110000");
}

// ---------------------------------------------------------------------------------------
// The template in the settings file

class TemplateFile : public ::testing::Test
{
protected:
    // The path lies in the test's own temporary folder. The file does not exist until a test
    // writes it.
    QString iniPath() const { return m_dir.filePath(u"tallwerk.ini"_s); }
    // ASSERT_TRUE can only be used in a function returning void, and it leaves just this helper,
    // not the test that called it. The file is closed when the helper returns, so the contents are
    // on disk before a TSetup opens them.
    void writeFile(const QByteArray& contents)
    {
        QFile file(iniPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(contents);
    }
    QByteArray fileContents() const
    {
        QFile file(iniPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
};

TEST_F(TemplateFile, AMissingFileGivesTheDefaults)
{
    TSetup setup(iniPath());
    const TCptSetupTemplate t = TCptSetupTemplate::Read(setup);
    EXPECT_EQ(t, TCptSetupTemplate());
    // The comparison above would pass with any defaults, so the values themselves are pinned from
    // here on.
    EXPECT_TRUE(t.presets.isEmpty());
    EXPECT_FALSE(t.plausibilityOff);
    EXPECT_EQ(t.displayDuration, 10);
    EXPECT_EQ(t.relayDuration, 10);
    EXPECT_TRUE(t.relayKommen && t.relayGehen);
    EXPECT_FALSE(t.relayInPause || t.relayAusPause || t.relayLohnartBegin || t.relayLohnartEnde || t.askCostCentre);
    EXPECT_EQ(t.costCentreLength, 5);
    EXPECT_EQ(t.costCarrierLength, 5);
}

TEST_F(TemplateFile, WrittenTemplateReadsBackWithTenSlots)
{
    TCptSetupTemplate t;
    // The values set here differ from the defaults, so a setting that is not stored reads back as
    // its default and breaks the comparison. The second preset carries 5 seconds for the same
    // reason.
    t.presets = {preset(9, 7, QTime(12, 30), QTime(13, 0)), preset(1, 0, QTime(6, 0), QTime(9, 30, 5))};
    t.plausibilityOff = true;
    t.displayDuration = 1;
    t.relayDuration = 0;
    t.relayKommen = false;
    t.relayInPause = t.relayLohnartEnde = true;
    t.askCostCentre = true;
    t.costCentreLength = 1;
    t.costCarrierLength = 2;
    {
        // This TSetup ends with the block, before the file is opened again for reading.
        TSetup setup(iniPath());
        ASSERT_TRUE(t.Write(setup));
    }
    TSetup reopened(iniPath());
    EXPECT_EQ(TCptSetupTemplate::Read(reopened), t);
    QSettings raw(iniPath(), QSettings::IniFormat);
    // QSettings splits an unquoted value at its commas into a list, for which toString() gives an
    // empty text. The full text here therefore also shows that the slot was stored as one string.
    EXPECT_EQ(str(raw.value(u"CPT Termanal/Befehl1"_s).toString()), "9,12:30:00,13:00:00,7");
    EXPECT_EQ(str(raw.value(u"CPT Termanal/Befehl2"_s).toString()), "1,06:00:00,09:30:05,0");
    // Unused slots are written out as empty ones and not left away, so presets of a longer list
    // saved earlier cannot survive in them.
    for (int slot = 3; slot <= 10; ++slot)
        EXPECT_EQ(str(raw.value(u"CPT Termanal/Befehl%1"_s.arg(slot)).toString()), "0,00:00:00,23:59:59,0") << slot;
    // The key is stored the other way round from the field: plausibilityOff = true is written as
    // 0.
    EXPECT_EQ(str(raw.value(u"CPT Termanal/Plausibilität"_s).toString()), "0");
}

// A file as the older program left it: written by hand or in a Windows code page, its
// presets in the long time format, gaps between the slots, numbers outside their ranges.
TEST_F(TemplateFile, AFileOfTheOlderProgramReadsBack)
{
    // The slot values are unquoted, so QSettings by itself would hand them over as lists. Slot 2
    // is empty, slots 4 to 6 are absent, and slot 7 has an unreadable end time and a day beyond 7.
    const QByteArray body = QByteArray("[DataBase]\r\nANWENDER=Firma\r\n[CPT Termanal]\r\n"
                                       "Befehl1=1,6:00:00,9:30:00,0\r\n"
                                       "Befehl2=0,00:00:00,00:00:00,0\r\n"
                                       "Befehl3=8,12:00:00 MEZ,12:30:00 MEZ,2\r\n"
                                       "Befehl7=2,16:00,unbekannt,9\r\n"
                                       "AnzeigeDauer=0\r\nRelaisDauer=25\r\nRelaisKommen=0\r\nRelaisAusPause=1\r\n"
                                       "KSt/KTr=1\r\nSystemNr=3\r\n");
    // The same three keys in both encodings. The single byte e4 is not valid UTF-8, so the second
    // file cannot be read as the first one is.
    const struct { const char* name; QByteArray umlautKeys; } encodings[] = {
        {"UTF-8", "Plausibilit\xc3\xa4t=0\r\nKSt-l\xc3\xa4nge=3\r\nKTr-l\xc3\xa4nge=9\r\n"},
        {"Windows-1252", "Plausibilit\xe4t=0\r\nKSt-l\xe4nge=3\r\nKTr-l\xe4nge=9\r\n"},
    };
    for (const auto& e : encodings) {
        SCOPED_TRACE(e.name);
        // The file is truncated, so the second encoding does not start from what the first round
        // saved.
        writeFile(body + e.umlautKeys);
        TSetup setup(iniPath());
        const TCptSetupTemplate t = TCptSetupTemplate::Read(setup);
        // The gaps close up: slots 1, 3 and 7 become list positions 0, 1 and 2.
        ASSERT_EQ(t.presets.size(), 3);
        EXPECT_EQ(t.presets[0], preset(1, 0, QTime(6, 0), QTime(9, 30)));
        EXPECT_EQ(t.presets[1], preset(8, 2, QTime(12, 0), QTime(12, 30)));
        // 16:00 is accepted without seconds, "unbekannt" becomes the end of the day, and day 9
        // becomes 0, all days.
        EXPECT_EQ(t.presets[2], preset(2, 0, QTime(16, 0), QTime(23, 59, 59)));
        EXPECT_TRUE(t.plausibilityOff);
        EXPECT_EQ(t.displayDuration, 10) << "0 lies outside 1-99";
        EXPECT_EQ(t.relayDuration, 25);
        EXPECT_FALSE(t.relayKommen);
        EXPECT_TRUE(t.relayGehen);
        EXPECT_TRUE(t.relayAusPause);
        EXPECT_TRUE(t.askCostCentre);
        EXPECT_EQ(t.costCentreLength, 3);
        EXPECT_EQ(t.costCarrierLength, 5) << "9 lies outside 1-5";

        // Saving it again keeps one spelling of each key and the rest of the file.
        ASSERT_TRUE(t.Write(setup));
        TSetup reopened(iniPath());
        EXPECT_EQ(TCptSetupTemplate::Read(reopened), t);
        EXPECT_EQ(str(reopened.Anwender()), "Firma");
        EXPECT_EQ(reopened.settings().value(u"CPT Termanal/SystemNr"_s).toInt(), 3);
        int lengthKeys = 0;
        // The prefix ends before the umlaut and so matches both spellings of the key. If the old
        // spelling stayed beside the new one, the count would be 2.
        for (const QString& key : reopened.settings().allKeys())
            lengthKeys += key.startsWith(u"CPT Termanal/KSt-l"_s) ? 1 : 0;
        EXPECT_EQ(lengthKeys, 1);
    }
}

TEST_F(TemplateFile, AFileThatCannotBeWrittenIsLeftAsItWas)
{
    // The settings file lies below a plain file, so neither it nor its folder can be made.
    QFile blocker(m_dir.filePath(u"kein-ordner"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TSetup setup(m_dir.filePath(u"kein-ordner/tallwerk.ini"_s));
    TCptSetupTemplate t;
    t.presets = {preset(1, 0, QTime(6, 0), QTime(9, 30))};
    EXPECT_FALSE(t.Write(setup));
    // The plain file must still be empty: the failed write has neither replaced it nor put the
    // settings into it.
    QFile untouched(blocker.fileName());
    ASSERT_TRUE(untouched.open(QIODevice::ReadOnly));
    EXPECT_TRUE(untouched.readAll().isEmpty());
}

} // namespace
