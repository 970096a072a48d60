// Text fields limited to their column: the declared length is read from the database and
// typing stops there.

#include "widgets/columnlimit.h"
#include "tests/support/testdata.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using testing_support::TestData;

namespace {

// Clears first, so the result depends on the limit alone and not on text left from an earlier
// call. The text arrives as key events, so the limit is met where a clerk would meet it.
QString typedInto(QLineEdit& field, const QString& text)
{
    field.clear();
    QTest::keyClicks(&field, text);
    return field.text();
}

TEST(ColumnLimit, TypingStopsAtTheDeclaredLengthOfTheColumn)
{
    TestData t;
    t.exec(QStringLiteral("CREATE TABLE TEST_LIMIT (KURZ VARCHAR(7), LANG CHAR(12), ZAHL INTEGER)"));
    struct Case { const char* table; const char* column; int length; };
    // The last two cases cover a table made here: the lower-case "test_limit" and "kurz" must find
    // the same table and column that the unquoted CREATE TABLE declared.
    const Case cases[] = {
        {"ZEITBU", "ZS_AUFTRAG", 20}, {"ZEITBU", "ZS_KST", 10}, {"FEIERTAG", "BEZ", 32},
        {"GRUPPEN", "GRP_KURZ", 6},   {"test_limit", "kurz", 7}, {"TEST_LIMIT", "LANG", 12},
    };
    // 36 characters, more than the longest column in the cases (32), so typing is cut short in
    // each of them.
    const QString typed = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.column);
        const QString table = QString::fromLatin1(c.table);
        const QString column = QString::fromLatin1(c.column);
        EXPECT_EQ(ColumnLength(*t.data, table, column), c.length);
        QLineEdit field;
        LimitToColumn(&field, *t.data, table, column);
        EXPECT_EQ(typedInto(field, typed), typed.left(c.length));
    }
    EXPECT_TRUE(t.msgs.entries().isEmpty());
}

TEST(ColumnLimit, AColumnWithoutTextLengthLeavesTheFieldAsItWas)
{
    TestData t;
    t.exec(QStringLiteral("CREATE TABLE TEST_NOTEXT (ZAHL INTEGER)"));
    struct Case { const char* table; const char* column; };
    // Three ways to have no text length: a number column, an unknown column and an unknown table.
    // Each gives 0 and none may raise a message.
    const Case cases[] = {{"TEST_NOTEXT", "ZAHL"}, {"TEST_NOTEXT", "NOPE"}, {"NOWHERE", "X"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.column);
        EXPECT_EQ(ColumnLength(*t.data, QString::fromLatin1(c.table), QString::fromLatin1(c.column)), 0);
        QLineEdit field;
        // A limit set beforehand shows that a length of 0 is not passed on: the field still takes
        // "abcde" out of "abcdefgh", where a maximum of 0 would take nothing.
        field.setMaxLength(5);
        LimitToColumn(&field, *t.data, QString::fromLatin1(c.table), QString::fromLatin1(c.column));
        EXPECT_EQ(typedInto(field, QStringLiteral("abcdefgh")), QStringLiteral("abcde"));
    }
    EXPECT_TRUE(t.msgs.entries().isEmpty());
}

TEST(ColumnLimit, AGivenLengthLimitsTheField)
{
    QLineEdit field;
    LimitToColumn(&field, 3);
    EXPECT_EQ(typedInto(field, QStringLiteral("abcdef")), QStringLiteral("abc"));
}

} // namespace
