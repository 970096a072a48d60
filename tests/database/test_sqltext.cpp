// Statement texts of the shared SQL operations and the small parsing and formatting helpers.

#include "database/bookingtexts.h"
#include "database/formatting.h"
#include "database/sqltext.h"
#include "database/tquery.h"

#include <QDate>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

// Runs a test with the decimal comma as the default of the whole process. TearDown goes back to
// the C locale rather than to the one found before, so tests that change the default have to leave
// it at C as well.
class GermanLocale : public ::testing::Test
{
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

TEST(SqlText, UpdateBuildsItsLinesWithTheConditionClause)
{
    // Both lists alternate between a name and its value. In the condition list the name carries
    // its own operator, as in "MIKAL_DATE=". The first assignment opens with SET and the later one
    // with a comma; texts are quoted and numbers are not.
    const QStringList lines = UpdateLines(QStringLiteral("MIKAL"),
        {QStringLiteral("MIKAL_IST"), 480, QStringLiteral("MIKAL_SOLL"), 480},
        {QStringLiteral("MIKAL_DATE="), QStringLiteral("01.03.2024"), QStringLiteral("MIKAL_MAID="), 7});
    EXPECT_EQ(lines, (QStringList{QStringLiteral("UPDATE MIKAL"), QStringLiteral(" SET MIKAL_IST = 480"),
                                  QStringLiteral(",MIKAL_SOLL = 480"),
                                  QStringLiteral(" WHERE MIKAL_DATE='01.03.2024' AND MIKAL_MAID=7")}));
}

TEST(SqlText, InsertDeleteSelectAndCountLines)
{
    EXPECT_EQ(InsertLines(QStringLiteral("GRUPPEN"), {QStringLiteral("GRP_ID"), 5, QStringLiteral("GRP_BEZ"), QStringLiteral("Lager")}),
              (QStringList{QStringLiteral("Insert INTO GRUPPEN"), QStringLiteral("(GRP_ID,GRP_BEZ)"), QStringLiteral("VALUES("),
                           QStringLiteral("5"), QStringLiteral(",'Lager'"), QStringLiteral(")")}));
    EXPECT_EQ(DeleteLines(QStringLiteral("ZEITBU"), {QStringLiteral("ZS_ID="), 9}),
              (QStringList{QStringLiteral("Delete from ZEITBU"), QStringLiteral(" WHERE ZS_ID=9")}));
    // An empty condition list adds no WHERE line, so the result is a single line.
    EXPECT_EQ(SelectLines(QStringLiteral("MITARBEITER"), QStringLiteral("MA_NAME"), {}),
              QStringList{QStringLiteral("SELECT MA_NAME FROM MITARBEITER")});
    // Here the condition is passed as finished text and becomes a line of its own, unlike the name
    // and value lists above.
    EXPECT_EQ(CountLines(QStringLiteral("MIKAL"), QStringLiteral("WHERE MIKAL_MAID = 3")),
              (QStringList{QStringLiteral("SELECT COUNT(*) FROM MIKAL"), QStringLiteral("WHERE MIKAL_MAID = 3")}));
}

TEST(SqlText, BuildWhereForms)
{
    struct Case { QVariantList list; QString clause; };
    // A list that is empty or holds only an empty text gives no clause. A text that already starts
    // with WHERE passes through unchanged, and an element without a value after it, such as
    // "MA_AUSGESCHIE = 0", is joined on as a complete condition.
    const Case cases[] = {
        {{}, QString()},
        {{QString()}, QString()},
        {{QStringLiteral(" WHERE A = 1 OR B = 2")}, QStringLiteral(" WHERE A = 1 OR B = 2")},
        {{QStringLiteral("MA_ID="), 7, QStringLiteral(" AND ZS_BUDATE >= "), QStringLiteral("01.01.2024")},
         QStringLiteral(" WHERE MA_ID=7 AND  AND ZS_BUDATE >= '01.01.2024'")},
        {{QStringLiteral("MA_ID="), 7, QStringLiteral("MA_AUSGESCHIE = 0")}, QStringLiteral(" WHERE MA_ID=7 AND MA_AUSGESCHIE = 0")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildWhere(c.list), c.clause) << c.clause.toStdString();
}

TEST_F(GermanLocale, SqlValueOfEveryKind)
{
    struct Case { QVariant value; QString sql; };
    // Under the German default 1.5 must still be written with a point, since a comma would make
    // two SQL values of it. Quotes inside a text are doubled, which keeps the text one literal to
    // its end. A null string becomes an empty literal, and only an invalid variant becomes NULL.
    const Case cases[] = {
        {42, QStringLiteral("42")},
        {-7, QStringLiteral("-7")},
        {true, QStringLiteral("1")},
        {false, QStringLiteral("0")},
        {QChar(QLatin1Char('A')), QStringLiteral("'A'")},
        {1.5, QStringLiteral("1.5")},
        {QStringLiteral("O'Neil"), QStringLiteral("'O''Neil'")},
        {QString(), QStringLiteral("''")},
        {QVariant(), QStringLiteral("NULL")},
        {QDate(2024, 3, 1), QStringLiteral("'01.03.2024'")},
        {QStringLiteral("x'; DELETE FROM MITARBEITER; --"), QStringLiteral("'x''; DELETE FROM MITARBEITER; --'")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SqlValue(c.value), c.sql) << c.sql.toStdString();
}

TEST(Formatting, FormatMinutesByKindIsGermanWhateverTheDefaultLocale)
{
    struct Case { int kind; int minutes; const char* text; };
    // Kind 1 gives hours and minutes, kind 2 decimal hours, and the other kinds here plain
    // minutes. Decimals are cut off, not rounded: 61 minutes are 1.0166 hours and read "1,01",
    // while -75 gives "-1,25". The minutes after the colon are padded to two digits, so 605 reads
    // "10:05".
    const Case cases[] = {
        {1, -75, "-1:15"}, {2, -75, "-1,25"}, {2, 61, "1,01"}, {0, -75, "-75"}, {1, 0, "0:00"},
        {1, 605, "10:05"}, {7, 90, "90"}, {2, 30, "0,50"},
    };
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::German, QLocale::Germany)}) {
        SCOPED_TRACE(locale.name().toStdString());
        QLocale::setDefault(locale);
        for (const Case& c : cases)
            EXPECT_EQ(FormatMinutes(c.kind, c.minutes), QString::fromUtf8(c.text)) << c.kind << " " << c.minutes;
    }
    // The default locale belongs to the process and would otherwise stay German for the tests that
    // run later.
    QLocale::setDefault(QLocale::c());
}

TEST(Parsing, ParseNumberTakesTheLastSeparatorAsDecimal)
{
    struct Case { const char* text; double value; };
    // Whichever of comma and point comes last is the decimal separator and the other one only
    // groups digits, so "1.234,56" and "1,234.56" are the same number. Text after the number is
    // ignored, and a text without a number gives 0.
    const Case cases[] = {
        {" 12,5 ", 12.5}, {"1.234,56", 1234.56}, {"1,234.56", 1234.56}, {"-3,75", -3.75},
        {"abc", 0.0}, {"", 0.0}, {"7", 7.0}, {"12 Std.", 12.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ParseNumber(QString::fromUtf8(c.text)), c.value) << c.text;
}

// The one reader of typed numbers: the same reading, but a text that is no number is refused
// instead of read as 0.
TEST(Parsing, TryParseNumberReadsOnlyNumbers)
{
    struct Case { const char* text; std::optional<double> value; };
    // A digit may be missing on one side of the separator, as in ",5" and "8,", but not on both.
    // Units, exponents and digits of other scripts are refused.
    const Case cases[] = {
        {"27,5", 27.5}, {"27.5", 27.5}, {" 7,50 ", 7.5}, {" 27.5 ", 27.5}, {"1.234,56", 1234.56}, {"1,234.56", 1234.56},
        {"-3", -3.0}, {"+2", 2.0}, {"+2,25", 2.25}, {",5", 0.5}, {"8,", 8.0}, {"0", 0.0},
        {"", std::nullopt}, {"  ", std::nullopt}, {"abc", std::nullopt}, {"acht", std::nullopt}, {"12a", std::nullopt},
        {"12 Std.", std::nullopt}, {"27,5 Tage", std::nullopt}, {",", std::nullopt}, {"-", std::nullopt},
        {"3-4", std::nullopt}, {"1e3", std::nullopt}, {"٣", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<double> read = TryParseNumber(QString::fromUtf8(c.text));
        // Stops the case when only one side holds a number, so the expected value below is never
        // read while empty.
        ASSERT_EQ(read.has_value(), c.value.has_value());
        if (read)
            EXPECT_DOUBLE_EQ(*read, *c.value);
    }
}

TEST(Parsing, ParseLeadingIntSkipsToTheFirstNumber)
{
    struct Case { const char* text; int value; };
    // A sign counts when it stands directly before the digits, and reading ends at the first
    // character after them: "abc123def45" gives 123, not 12345.
    const Case cases[] = {
        {"17    Müller, Hans", 17}, {"Nr. -42 x", -42}, {"+8", 8}, {"keine Zahl", 0}, {"", 0}, {"abc123def45", 123},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseLeadingInt(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(GridColumns, LayoutsGiveWidthHeadingAndFormat)
{
    struct Case { const char* layout; int width; const char* heading; const char* format; };
    // A layout is width, heading and format, separated by commas. Blanks around the width and the
    // format are dropped, but the one before a heading stays. The word "cur" stands for the
    // currency format, other formats are put in upper case, and a missing part gives an empty
    // text.
    const Case cases[] = {
        {"120,Grund", 120, "Grund", ""},
        {"90,Soll Zeitfaktor", 90, "Soll Zeitfaktor", ""},
        {"80, Farbe", 80, " Farbe", ""},
        {"  60,Satz, cur ", 60, "Satz", "###,###,##0.00 €"},
        {"50,,hh:nn", 50, "", "HH:NN"},
    };
    for (const Case& c : cases) {
        const GridColumn col = ParseGridColumn(QStringLiteral("F"), QString::fromUtf8(c.layout));
        EXPECT_EQ(col.width, c.width) << c.layout;
        EXPECT_EQ(col.heading, QString::fromUtf8(c.heading)) << c.layout;
        EXPECT_EQ(col.format, QString::fromUtf8(c.format)) << c.layout;
    }
}

TEST(Rows, FindWhereLineAndCopyRowValues)
{
    // The result is the index of the line, found without regard to case, or -1 when there is none.
    EXPECT_EQ(FindWhereLine({QStringLiteral("SELECT * FROM X a"), QStringLiteral("where a.MA_AUSGESCHIE = 0"), QStringLiteral("ORDER BY 1")}), 1);
    EXPECT_EQ(FindWhereLine({QStringLiteral("SELECT * FROM X")}), -1);

    TRecord target({QStringLiteral("MA_ID"), QStringLiteral("MA_NAME"), QStringLiteral("MA_NR")}, {1, QStringLiteral("Alt"), 5});
    const TRecord source({QStringLiteral("ma_id"), QStringLiteral("MA_NAME"), QStringLiteral("MA_NR"), QStringLiteral("EXTRA")},
                         {2, QStringLiteral("Neu"), 6, 9});
    // Field names match without regard to case, both between the rows and in the list of fields to
    // leave out. MA_ID therefore keeps its 1 although the source has 2, and a field that only the
    // source has is not added.
    CopyRowValues(target, source, {QStringLiteral("Ma_Id")});
    EXPECT_EQ(target.value(QStringLiteral("MA_ID")).toInt(), 1);
    EXPECT_EQ(target.value(QStringLiteral("MA_NAME")).toString(), QStringLiteral("Neu"));
    EXPECT_EQ(target.value(QStringLiteral("MA_NR")).toInt(), 6);
    EXPECT_FALSE(target.contains(QStringLiteral("EXTRA")));
}

TEST(BookingTexts, KindsAndStatuses)
{
    EXPECT_EQ(BookingKindText(1), QStringLiteral("kommt"));
    EXPECT_EQ(BookingKindText(4), QStringLiteral("Aus Pause"));
    EXPECT_EQ(BookingKindText(8), QStringLiteral("Auftrag Ende"));
    // Numbers outside the known kinds still get a text, and 9 and 0 get different ones. A status
    // without a text, such as 0 or 8, gives an empty string instead.
    EXPECT_EQ(BookingKindText(9), QStringLiteral("Fehler !"));
    EXPECT_EQ(BookingKindText(0), QStringLiteral("Fehler"));
    EXPECT_EQ(BookingStatusText(0), QString());
    EXPECT_EQ(BookingStatusText(5), QStringLiteral("Doppelt in Pause"));
    EXPECT_EQ(BookingStatusText(8), QString());
}

} // namespace
