// The stored look: every key of the section "Design" through the settings file, the two
// presets, and missing or unreadable keys that leave the built-in look.

#include "database/setup.h"
#include "shell/designlook.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class DesignLookFile : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString fileName() const { return m_dir.filePath(QStringLiteral("tallwerk.ini")); }

    void writeFile(const QByteArray& text)
    {
        QFile file(fileName());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // The key=value lines of the section "Design" as they stand in the file.
    QMap<QString, QString> storedLines()
    {
        QFile file(fileName());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QMap<QString, QString> lines;
        bool inSection = false;
        for (const QByteArray& raw : file.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw).trimmed();
            if (line.startsWith(QLatin1Char('[')))
                inSection = line == QStringLiteral("[Design]");
            else if (inSection && line.contains(QLatin1Char('=')))
                lines.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
        }
        return lines;
    }

    static TDesignLook builtIn() { return TDesignLook::BuiltIn(QStringLiteral("DejaVu Sans"), 9); }

private:
    QTemporaryDir m_dir;
};

// Every key differs from the built-in value, so a key that is not written or not read shows.
TDesignLook everyKeyChanged()
{
    TDesignLook look;
    look.pageControlHotTrack = true;
    look.pageControlStyle = 2;
    look.groupBoxCtl3D = false;
    look.groupBoxFont = {designcolor::kNavy, QStringLiteral("Times New Roman"), 11, fsItalic | fsUnderline};
    look.staticTextColor = 14858424;
    look.staticTextBorderStyle = 1;
    look.staticTextFont = {designcolor::System(13), QStringLiteral("Verdana"), 12, fsBold};
    look.editColor = designcolor::kAqua;
    look.editCtl3D = false;
    look.editFont = {designcolor::kWindowText, QStringLiteral("Courier New"), 10, fsStrikeOut};
    look.speedButtonCursor = kCursorHandPoint;
    look.speedButtonFlat = true;
    look.bitBtnCursor = kCursorHandPoint;
    look.bitBtnLayout = 1;
    look.bitBtnFont = {designcolor::kPurple, QStringLiteral("MS Sans Serif"), 8, fsBold | fsItalic};
    return look;
}

TEST_F(DesignLookFile, EveryKeyGoesThroughTheFileUnderItsOwnName)
{
    const TDesignLook written = everyKeyChanged();
    {
        TSetup setup(fileName());
        ASSERT_TRUE(written.Write(setup));
    }
    const QMap<QString, QString> lines = storedLines();
    const std::pair<const char*, const char*> keys[] = {
        {"PageControl.HotTrack", "1"},       {"PageControl.Style", "2"},
        {"GroupBox.Ctl3D", "0"},             {"StaticText.Color", "14858424"},
        {"StaticText.BorderStyle", "1"},     {"Edit.Color", "16776960"},
        {"Edit.Ctl3D", "0"},                 {"SpeedButton.Cursor", "-21"},
        {"SpeedButton.Flat", "1"},           {"BitBtn.Cursor", "-21"},
        {"BitBtn.Layout", "1"},
        {"GroupBox.Font.Color", "8388608"},  {"GroupBox.Font.Name", "Times New Roman"},
        {"GroupBox.Font.Size", "11"},        {"GroupBox.Font.Style", "6"},
        {"StaticText.Font.Color", "-2147483635"}, {"StaticText.Font.Name", "Verdana"},
        {"StaticText.Font.Size", "12"},      {"StaticText.Font.Style", "1"},
        {"Edit.Font.Color", "-2147483640"},  {"Edit.Font.Name", "Courier New"},
        {"Edit.Font.Size", "10"},            {"Edit.Font.Style", "8"},
        {"BitBtn.Font.Color", "8388736"},    {"BitBtn.Font.Name", "MS Sans Serif"},
        {"BitBtn.Font.Size", "8"},           {"BitBtn.Font.Style", "3"},
    };
    QMap<QString, QString> expected;
    for (const auto& [key, value] : keys)
        expected.insert(QString::fromLatin1(key), QString::fromLatin1(value));
    EXPECT_EQ(lines, expected);

    TSetup setup(fileName());
    TDesignLook read = builtIn();
    read.Read(setup);
    read.staticTextHeight = written.staticTextHeight;  // held in memory only
    EXPECT_EQ(read, written);
}

TEST_F(DesignLookFile, TheHeightOfTheCaptionFieldsIsNotStored)
{
    TDesignLook written = builtIn();
    written.staticTextHeight = 22;
    {
        TSetup setup(fileName());
        ASSERT_TRUE(written.Write(setup));
    }
    TSetup setup(fileName());
    TDesignLook read = builtIn();
    read.Read(setup);
    EXPECT_EQ(read.staticTextHeight, 0);
}

TEST_F(DesignLookFile, AnEmptyOrMissingFileLeavesTheBuiltInLook)
{
    for (bool exists : {false, true}) {
        SCOPED_TRACE(exists);
        if (exists)
            writeFile("[DataBase]\nLetzteBenutzer=Anna\n");
        TSetup setup(fileName());
        TDesignLook read = builtIn();
        read.Read(setup);
        EXPECT_EQ(read, builtIn());
    }
}

TEST_F(DesignLookFile, AMissingKeyLeavesItsValueAndTheOthersAreTaken)
{
    writeFile("[Design]\nEdit.Color=255\nBitBtn.Font.Name=Arial\n");
    TSetup setup(fileName());
    TDesignLook read = builtIn();
    read.Read(setup);
    TDesignLook expected = builtIn();
    expected.editColor = designcolor::Rgb(255, 0, 0);
    expected.bitBtnFont.name = QStringLiteral("Arial");
    EXPECT_EQ(read, expected);
}

TEST_F(DesignLookFile, UnreadableValuesLeaveTheBuiltInValue)
{
    writeFile("[Design]\n"
              "PageControl.Style=3\nStaticText.BorderStyle=-1\nBitBtn.Layout=2\n"
              "SpeedButton.Cursor=5\nBitBtn.Cursor=abc\nGroupBox.Ctl3D=ja\n"
              "Edit.Color=rot\nStaticText.Color=99999999999\n"
              "Edit.Font.Size=0\nEdit.Font.Style=16\nEdit.Font.Name=\nGroupBox.Font.Size=-8\n");
    TSetup setup(fileName());
    TDesignLook read = builtIn();
    read.Read(setup);
    EXPECT_EQ(read, builtIn());
}

TEST_F(DesignLookFile, AColourWrittenAsUnsignedNumberReadsAsTheSameColour)
{
    writeFile("[Design]\nEdit.Color=2147483663\nGroupBox.Font.Color=-2147483640\n");
    TSetup setup(fileName());
    TDesignLook read = builtIn();
    read.Read(setup);
    EXPECT_EQ(read.editColor, designcolor::kButtonFace);
    EXPECT_TRUE(designcolor::IsSystem(read.editColor));
    EXPECT_EQ(designcolor::SystemIndex(read.editColor), 15);
    EXPECT_EQ(read.groupBoxFont.color, designcolor::kWindowText);
}

TEST(DesignColours, RedIsTheLowByte)
{
    EXPECT_EQ(designcolor::Rgb(0xB8, 0xB8, 0xE2), 14858424);
    EXPECT_EQ(designcolor::Red(14858424), 0xB8);
    EXPECT_EQ(designcolor::Blue(14858424), 0xE2);
    EXPECT_EQ(designcolor::kNavy, 0x800000);
    EXPECT_EQ(designcolor::kAqua, 0xFFFF00);
    EXPECT_FALSE(designcolor::IsSystem(designcolor::kWhite));
}

TEST(DesignPresets, TheMakersStandard)
{
    const TDesignLook look = TDesignLook::StandardPreset();
    EXPECT_TRUE(look.pageControlHotTrack);
    EXPECT_EQ(look.pageControlStyle, 0);
    EXPECT_TRUE(look.groupBoxCtl3D);
    EXPECT_EQ(look.groupBoxFont, (TDesignFont{designcolor::kNavy, QStringLiteral("Times New Roman"), 9, fsItalic}));
    EXPECT_EQ(look.staticTextBorderStyle, 2);
    EXPECT_EQ(look.staticTextHeight, 21);
    EXPECT_EQ(look.staticTextColor, 14858424);
    EXPECT_EQ(look.staticTextFont.name, QStringLiteral("Verdana"));
    EXPECT_EQ(look.staticTextFont.size, 10);
    EXPECT_EQ(look.staticTextFont.style, 0);
    EXPECT_EQ(look.editColor, designcolor::kWhite);
    EXPECT_TRUE(look.editCtl3D);
    EXPECT_EQ(look.editFont, (TDesignFont{designcolor::kWindowText, QStringLiteral("Courier New"), 10, 0}));
    EXPECT_FALSE(look.speedButtonFlat);
    EXPECT_EQ(look.speedButtonCursor, kCursorHandPoint);
    EXPECT_EQ(look.bitBtnCursor, kCursorHandPoint);
    EXPECT_EQ(look.bitBtnFont, (TDesignFont{designcolor::kBlack, QStringLiteral("MS Sans Serif"), 8, 0}));
    EXPECT_EQ(look.bitBtnLayout, 0);
}

TEST(DesignPresets, LikeMeboLohn)
{
    const TDesignLook look = TDesignLook::MeboLohnPreset();
    EXPECT_TRUE(look.pageControlHotTrack);
    EXPECT_EQ(look.pageControlStyle, 0);
    EXPECT_TRUE(look.groupBoxCtl3D);
    EXPECT_EQ(look.groupBoxFont, (TDesignFont{designcolor::kPurple, QStringLiteral("MS Sans Serif"), 8, 0}));
    EXPECT_EQ(look.staticTextBorderStyle, 1);
    EXPECT_EQ(look.staticTextHeight, 22);
    EXPECT_EQ(look.staticTextColor, designcolor::kAqua);
    EXPECT_EQ(look.staticTextFont, (TDesignFont{designcolor::kBlack, QStringLiteral("Arial"), 10, 0}));
    EXPECT_EQ(look.editColor, designcolor::kWhite);
    EXPECT_TRUE(look.editCtl3D);
    EXPECT_EQ(look.editFont, (TDesignFont{designcolor::kBlack, QStringLiteral("Courier New"), 10, 0}));
    EXPECT_FALSE(look.speedButtonFlat);
    EXPECT_EQ(look.speedButtonCursor, kCursorDefault);
    EXPECT_EQ(look.bitBtnCursor, kCursorDefault);
    EXPECT_EQ(look.bitBtnFont, (TDesignFont{designcolor::kBlack, QStringLiteral("MS Sans Serif"), 8, 0}));
    EXPECT_EQ(look.bitBtnLayout, 0);
}

} // namespace
