/*
 * Checks how a script is cut into statements and how the step number is read from a marker
 * comment. A helper reduces the split result to its texts, so tests can compare plain strings,
 * while the position test works on the split result itself. Some of the cut statements go on to
 * the marker reader, which relies on the comment surviving the cut.
 */
#include "database/meboibconnection.h"
#include "database/sqlscriptrunner.h"

#include <gtest/gtest.h>

namespace {

QStringList texts(const QString& script)
{
    QStringList out;
    for (const auto& st : SqlScriptRunner::split(script))
        out << st.text;
    return out;
}

TEST(ScriptSplit, StatementsEndAtTheTerminatorAndMaySpanLines)
{
    EXPECT_EQ(texts(QStringLiteral("CREATE TABLE A (X INTEGER);\n\nCREATE TABLE B\n(Y INTEGER)\n;\n")),
              (QStringList{QStringLiteral("CREATE TABLE A (X INTEGER)"), QStringLiteral("CREATE TABLE B\n(Y INTEGER)")}));
}

TEST(ScriptSplit, TerminatorsInCommentsAndStringsDoNotEndAStatement)
{
    const QStringList got = texts(QStringLiteral(
        "/* a; b */ INSERT INTO T VALUES ('x;y', 'it''s; fine');\n"
        "-- line comment; here\nUPDATE T SET A = \"B;\";"));
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(got[0], QStringLiteral("/* a; b */ INSERT INTO T VALUES ('x;y', 'it''s; fine')"));
    EXPECT_EQ(got[1], QStringLiteral("-- line comment; here\nUPDATE T SET A = \"B;\""));
}

TEST(ScriptSplit, SetTermChangesTheTerminatorAndIsNotSent)
{
    const QStringList got = texts(QStringLiteral(
        "CREATE TABLE A (X INTEGER);\n"
        "SET TERM !! ;\n"
        "/*$U 29*/\nCREATE PROCEDURE P AS BEGIN EXIT; END !!\n"
        "set term ; !!\n"
        "DROP TABLE A;"));
    ASSERT_EQ(got.size(), 3);
    // The semicolon after EXIT does not cut here, as "!!" is the terminator by then. Both SET TERM
    // lines are used up by the splitter, one of them in lower case, which leaves three statements.
    EXPECT_EQ(got[1], QStringLiteral("/*$U 29*/\nCREATE PROCEDURE P AS BEGIN EXIT; END"));
    EXPECT_EQ(got[2], QStringLiteral("DROP TABLE A"));
    EXPECT_EQ(TMeboIB_Connection::stepNumberOf(got[1]), 29);
}

TEST(ScriptSplit, MarkerBeforeSetTermCarriesOverToTheNextStatement)
{
    const QStringList got = texts(QStringLiteral("/*$U 7*/\nSET TERM ^ ;\nCREATE TRIGGER T FOR A BEFORE INSERT AS BEGIN END^\nSET TERM ; ^"));
    ASSERT_EQ(got.size(), 1);
    // SET TERM itself is dropped, but the marker in front of it has to reach the trigger, or the
    // step would lose its number.
    EXPECT_EQ(TMeboIB_Connection::stepNumberOf(got[0]), 7);
}

TEST(ScriptSplit, TrailingCommentsAloneRunNothingAndPositionsGrow)
{
    const auto sts = SqlScriptRunner::split(QStringLiteral("SELECT 1 FROM RDB$DATABASE;\nSELECT 2 FROM RDB$DATABASE;\n/* end */\n"));
    ASSERT_EQ(sts.size(), 2);
    EXPECT_LT(sts[0].endPosition, sts[1].endPosition);
    // The 26 characters of the first SELECT plus its terminator give 27.
    EXPECT_EQ(sts[0].endPosition, 27);  // just after the ";"
}

TEST(StepMarker, ReadsTheNumberCaseInsensitivelyAndZeroOtherwise)
{
    struct Case { const char* text; int step; };
    // A marker without digits reads as 0, the same as no marker at all.
    const Case cases[] = {
        {"/*$U 12*/ ALTER TABLE X ADD Y INTEGER", 12},
        {"/*$u 5*/\nALTER TABLE X ADD Y INTEGER", 5},
        {"/*$U abc*/ SELECT 1 FROM RDB$DATABASE", 0},
        {"ALTER TABLE X ADD Y INTEGER", 0},
        {"/* comment */ /*$U 36 */ ALTER PROCEDURE P AS BEGIN END", 36},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TMeboIB_Connection::stepNumberOf(QString::fromLatin1(c.text)), c.step) << c.text;
}

} // namespace
