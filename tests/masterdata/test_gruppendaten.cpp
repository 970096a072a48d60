// A group as its dialog edits it in the shared transaction: the numbering of a new group,
// the checks of "Übernehmen" in their order, members moving in and out, and "Abbrechen"
// taking all of it back.

#include "masterdata/gruppendaten.h"
#include "tests/support/testdata.h"

#include <gtest/gtest.h>

using testing_support::TestData;
using namespace Qt::Literals::StringLiterals;

namespace {

using Field = TGruppenDaten::Field;

// Runs TGruppenDaten on the database that TestData provides and reads the stored outcome back with
// plain SQL, so the object under test does not vouch for itself. A test seeds rows, starts an
// object with Create or Load, tries values with Check or moves people with Join and Leave, and
// ends in Save or Cancel. GRUPPEN and MITARBEITER then show what was kept or undone. googletest
// builds the fixture anew for each test, so each one works with its own TestData.
class Group : public ::testing::Test
{
protected:
    // Keys drawn from this generator start above 5000 and so stay clear of the small ids the tests
    // insert by hand.
    void SetUp() override { t.exec(u"SET GENERATOR GEN_AUTOLINK TO 5000"_s); }
    // The id doubles as personnel number, so one distinct value keeps both apart. A default group
    // or an invalid leaving date goes in as NULL.
    void addEmployee(int id, const QString& name, const QVariant& group = {}, int left = 0, const QDate& leaving = {})
    {
        t.insert(u"MITARBEITER"_s, {u"MA_ID"_s, id, u"MA_NR"_s, id, u"MA_NAME"_s, name, u"MA_VNAME"_s, u"A"_s,
                                    u"MA_EINTDAT"_s, QDate(2020, 1, 1), u"MA_AUSGESCHIE"_s, left, u"MA_GRPNR"_s, group,
                                    u"MA_AUSTDAT"_s, leaving.isValid() ? QVariant(leaving) : QVariant()});
    }
    QList<QVariantList> groups() { return t.rows(u"SELECT ABT_NR, GRP_KURZ, GRP_BEZ FROM GRUPPEN ORDER BY ABT_NR"_s); }
    // A null result means no group, but also no such employee, because value(0) yields an empty
    // entry for a missing row. Ask only for employees the test has inserted.
    QVariant groupOf(int employee)
    {
        return t.rows(u"SELECT MA_GRPNR FROM MITARBEITER WHERE MA_ID = ?"_s, {employee}).value(0).value(0);
    }
    // Keeps the order of the list, so comparing the result also checks how ReadPeople sorts.
    static QStringList names(const QList<TGruppenDaten::Person>& people)
    {
        QStringList result;
        for (const auto& p : people)
            result << p.name;
        return result;
    }

    TestData t;
};

TEST_F(Group, TheFirstGroupIsNumberOneAndANewOneFollowsTheHighest)
{
    TGruppenDaten first(*t.data);
    ASSERT_GT(first.Create(), 0);
    ASSERT_TRUE(first.Save(first.values()));
    EXPECT_EQ(groups(), (QList<QVariantList>{{1, u"G1"_s, u"Gruppe 1"_s}}));
    // With a single row numbered 7, the expected 8 can only come from the highest number; counting
    // the rows would give 2.
    t.exec(u"UPDATE GRUPPEN SET ABT_NR = 7"_s);
    TGruppenDaten next(*t.data);
    next.Create();
    EXPECT_EQ(next.values().number, u"8"_s);
    EXPECT_EQ(next.values().shortName, u"G8"_s);
}

TEST_F(Group, ChecksRefuseInTheirOrderAndFocusTheirField)
{
    t.insert(u"GRUPPEN"_s, {u"GRP_ID"_s, 1, u"ABT_NR"_s, 3, u"GRP_KURZ"_s, u"LAG"_s, u"GRP_BEZ"_s, u"Lager"_s, u"MAB_ID"_s, 0});
    TGruppenDaten group(*t.data);
    ASSERT_GT(group.Create(), 0);
    // The values are number, long name and short name. "taken number" also has an empty short
    // name, yet Number is expected: this fixes the order of the two checks. Two blanks count as an
    // empty short name.
    const struct { const char* name; TGruppenDaten::Values values; Field field; QString message; } cases[] = {
        {"empty number", {u""_s, u"x"_s, u"X"_s}, Field::Number, u"Die Gruppennummer muss einen positiven Wert haben!"_s},
        {"zero", {u"0"_s, u"x"_s, u"X"_s}, Field::Number, u"Die Gruppennummer muss einen positiven Wert haben!"_s},
        {"taken number", {u"3"_s, u"x"_s, u""_s}, Field::Number, u"Gruppe mit gleicher Nummer existiert schon."_s},
        {"empty short name", {u"4"_s, u"x"_s, u"  "_s}, Field::ShortName, u"Die Kurzbezeichnung muss erfasst sein."_s},
        {"taken short name", {u"4"_s, u"x"_s, u"LAG"_s}, Field::ShortName,
         u"Gruppe mit gleicher Kurzbezeichnung existiert schon."_s},
        {"good", {u"4"_s, u"Versand"_s, u"VER"_s}, Field::None, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString message;
        EXPECT_EQ(group.Check(c.values, &message), c.field);
        EXPECT_EQ(message, c.message);
    }
    // The group's own number and short name are no conflict.
    ASSERT_TRUE(group.Save({u"4"_s, u"Versand"_s, u"VER"_s}));
    EXPECT_EQ(group.Check({u"4"_s, u"Versand"_s, u"VER"_s}), Field::None);
}

TEST_F(Group, MembersAreTheActiveAndThoseLeavingLaterMovesAreUndoneByCancel)
{
    // A fixed day keeps the border between "leaves today" and "left yesterday" independent of the
    // clock.
    const QDate today(2026, 5, 1);
    t.insert(u"GRUPPEN"_s, {u"GRP_ID"_s, 9, u"ABT_NR"_s, 1, u"GRP_KURZ"_s, u"G1"_s, u"MAB_ID"_s, 0});
    addEmployee(101, u"Weber"_s, 9);
    addEmployee(102, u"Adler"_s);
    addEmployee(103, u"Zeller"_s, {}, 1, today);            // leaves today: still listed
    addEmployee(104, u"Alt"_s, {}, 1, today.addDays(-1));   // left yesterday: not listed
    TGruppenDaten group(*t.data);
    ASSERT_TRUE(group.Load(9));
    QList<TGruppenDaten::Person> members, others;
    ASSERT_TRUE(group.ReadPeople(members, others, today));
    EXPECT_EQ(names(members), QStringList{u"Weber, A"_s});
    EXPECT_EQ(names(others), (QStringList{u"Adler, A"_s, u"Zeller, A"_s}));

    ASSERT_TRUE(group.Join({102, 103}));
    ASSERT_TRUE(group.Leave({101}));
    // The lists are plain copies that Join and Leave cannot reach, so they must be read again.
    // ReadPeople has to replace their old content, or Weber would still be among the members.
    group.ReadPeople(members, others, today);
    EXPECT_EQ(names(members), (QStringList{u"Adler, A"_s, u"Zeller, A"_s}));
    group.Cancel();
    EXPECT_EQ(groupOf(101), QVariant(9));
    EXPECT_TRUE(groupOf(102).isNull());
    EXPECT_TRUE(groupOf(103).isNull());
}

TEST_F(Group, SaveCommitsTheMovesAndCancelOfANewGroupLeavesNoRow)
{
    addEmployee(101, u"Weber"_s);
    TGruppenDaten created(*t.data);
    const int key = created.Create();
    created.Join({101});
    created.Cancel();
    EXPECT_TRUE(groups().isEmpty());
    EXPECT_TRUE(groupOf(101).isNull());

    TGruppenDaten saved(*t.data);
    const int savedKey = saved.Create();
    // A generator is not set back by a rollback, so the second group gets a new key even though
    // the first was cancelled. Only with different keys does the last check prove that Weber
    // belongs to the saved group.
    ASSERT_NE(savedKey, key);
    saved.Join({101});
    ASSERT_TRUE(saved.Save({u"2"_s, u"Versand"_s, u"VER"_s}));
    EXPECT_EQ(groups(), (QList<QVariantList>{{2, u"VER"_s, u"Versand"_s}}));
    EXPECT_EQ(groupOf(101), QVariant(savedKey));
}

} // namespace
