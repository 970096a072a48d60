// A wage type, group, cost centre or absence kind still referred to is not deleted silently:
// history that names it refuses the delete with a message naming it, references the delete
// empties or takes along are named in the question, and nothing is left pointing at a
// deleted key.

#include "masterdata/stammdatenbezuege.h"
#include "tests/support/testdata.h"

#include <gtest/gtest.h>

using testing_support::TestData;
using namespace Qt::Literals::StringLiterals;

namespace {

using Bezuege = TStammdatenBezuege;

constexpr int kEmployee = 500;
constexpr int kWageType = 10;
constexpr int kGroup = 20;
constexpr int kCostCentre = 30;
constexpr int kKind = 40;

class References : public ::testing::Test
{
protected:
    void SetUp() override
    {
        t.insert(u"LOHNARTEN"_s, {u"LA_ID"_s, kWageType, u"LA_NR"_s, 5, u"LA_NAME"_s, u"Akkord"_s});
        t.insert(u"GRUPPEN"_s, {u"GRP_ID"_s, kGroup, u"ABT_NR"_s, 1, u"GRP_KURZ"_s, u"G1"_s, u"GRP_BEZ"_s, u"Lager"_s});
        t.insert(u"KOSTENST"_s, {u"KST_ID"_s, kCostCentre, u"KST_BEZ"_s, u"K1"_s});
        t.insert(u"ANWESABW"_s, {u"ANWABW_ID"_s, kKind, u"KONTO_NR"_s, 0, u"ANWABW_TYP"_s, 0, u"ANWABW_BEZ"_s, u"Krank"_s});
        t.insert(u"MITARBEITER"_s,
                 {u"MA_ID"_s, kEmployee, u"MA_NR"_s, 1, u"MA_NAME"_s, u"Weber"_s, u"MA_EINTDAT"_s, QDate(2020, 1, 1),
                  u"MA_AUSGESCHIE"_s, 0, u"MA_STANDARDLOHNARTID"_s, kWageType, u"MA_GRPNR"_s, kGroup, u"KST_NR"_s, kCostCentre});
    }

    int count(const QString& statement, const QVariantList& params = {})
    {
        return t.rows(statement, params).value(0).value(0).toInt();
    }
    bool exists(Bezuege::Table table, int key)
    {
        return count(u"SELECT COUNT(*) FROM %1 WHERE %2 = ?"_s.arg(Bezuege::MasterTable(table), Bezuege::KeyColumn(table)),
                     {key})
               > 0;
    }
    QVariant employeeColumn(const char* column)
    {
        return t.rows(u"SELECT %1 FROM MITARBEITER WHERE MA_ID = ?"_s.arg(QString::fromLatin1(column)), {kEmployee})
            .value(0)
            .value(0);
    }

    TestData t;
};

struct RefusingCase
{
    const char* name;
    Bezuege::Table table;
    int key;
    QString referringTable;
    QVariantList referringRow;
    QString label;
};

TEST_F(References, HistoryThatNamesTheRowRefusesItsDelete)
{
    const RefusingCase cases[] = {
        {"booking with the wage type", Bezuege::Table::Lohnart, kWageType, u"ZEITBU"_s,
         {u"ZS_ID"_s, 901, u"ZS_MAID"_s, kEmployee, u"ZS_LAID"_s, kWageType}, u"Zeitbuchungen mit dieser Lohnart: 1"_s},
        {"component with the wage type", Bezuege::Table::Lohnart, kWageType, u"ZBKOMP"_s,
         {u"ID"_s, 902, u"MAID"_s, kEmployee, u"LAID"_s, kWageType},
         u"ausgewertete Buchungsbestandteile mit dieser Lohnart: 1"_s},
        {"cost share", Bezuege::Table::Kostenstelle, kCostCentre, u"KOSTAUF"_s,
         {u"KA_ID"_s, 903, u"KST_NR"_s, kCostCentre, u"MA_NR"_s, kEmployee}, u"Kostenanteile von Mitarbeitern: 1"_s},
        {"calendar day with the absence", Bezuege::Table::AnwesenheitsArt, kKind, u"MIKAL"_s,
         {u"MIKAL_DATE"_s, QDate(2024, 3, 5), u"MIKAL_MONAT"_s, 3, u"MIKAL_JAHR"_s, 2024, u"MIKAL_MAID"_s, kEmployee,
          u"MIKAL_ABW"_s, kKind},
         u"Kalendertage, an denen dieser Grund gebucht ist: 1"_s},
    };
    for (const RefusingCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bezuege references(*t.data, c.table);
        EXPECT_TRUE(references.Refusal(c.key, u"Der Eintrag"_s).isEmpty());
        t.insert(c.referringTable, c.referringRow);
        const QString refusal = references.Refusal(c.key, u"Der Eintrag"_s);
        EXPECT_TRUE(refusal.startsWith(u"Der Eintrag kann nicht gelöscht werden"_s)) << refusal.toStdString();
        EXPECT_TRUE(refusal.contains(c.label)) << refusal.toStdString();

        // Delete counts again, in its own transaction: a booking that came after the
        // question still refuses.
        t.msgs.clear();
        EXPECT_FALSE(references.Delete(c.key, u"Der Eintrag"_s));
        EXPECT_TRUE(exists(c.table, c.key));
        ASSERT_EQ(t.msgs.entries().size(), 1);
        EXPECT_EQ(t.msgs.entries().first().text, refusal);
        t.exec(u"DELETE FROM %1"_s.arg(c.referringTable));
    }
}

TEST_F(References, AWageTypeGoesWithItsBadgesAndEmptiesTheStandardWageType)
{
    t.insert(u"LA_AUSWEIS"_s, {u"LAAW_ID"_s, 60, u"LAAW_LAID"_s, kWageType, u"LAAW_NR"_s, u"A1"_s});
    t.insert(u"LA_AUSWEIS"_s, {u"LAAW_ID"_s, 61, u"LAAW_LAID"_s, kWageType, u"LAAW_NR"_s, u"A2"_s});
    Bezuege references(*t.data, Bezuege::Table::Lohnart);
    EXPECT_EQ(references.Note(kWageType),
              u"Mitarbeiter mit dieser Standardlohnart (ihre Standardlohnart wird geleert): 1\r"
              "Lohnart-Ausweise (werden mit gelöscht): 2"_s);
    ASSERT_TRUE(references.Delete(kWageType, u"Die Lohnart 5, Akkord"_s));
    EXPECT_FALSE(exists(Bezuege::Table::Lohnart, kWageType));
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM LA_AUSWEIS"_s), 0);
    EXPECT_TRUE(employeeColumn("MA_STANDARDLOHNARTID").isNull());
}

TEST_F(References, AGroupEmptiesItsMembersGroup)
{
    Bezuege references(*t.data, Bezuege::Table::Gruppe);
    EXPECT_EQ(references.Note(kGroup), u"Mitarbeiter der Gruppe (ihre Gruppe wird geleert): 1"_s);
    ASSERT_TRUE(references.Delete(kGroup, u"Die Gruppe Lager"_s));
    EXPECT_FALSE(exists(Bezuege::Table::Gruppe, kGroup));
    EXPECT_TRUE(employeeColumn("MA_GRPNR").isNull());
}

// The schema keeps no reference from an employee to his cost centre: the delete empties it.
TEST_F(References, ACostCentreIsTakenFromItsEmployeesInTheSameTransaction)
{
    Bezuege references(*t.data, Bezuege::Table::Kostenstelle);
    EXPECT_EQ(references.Note(kCostCentre), u"Mitarbeiter mit dieser Kostenstelle (ihre Kostenstelle wird geleert): 1"_s);
    ASSERT_TRUE(references.Delete(kCostCentre, u"Die Kostenstelle K1"_s));
    EXPECT_FALSE(exists(Bezuege::Table::Kostenstelle, kCostCentre));
    EXPECT_TRUE(employeeColumn("KST_NR").isNull());
}

TEST_F(References, ARowNothingRefersToHasNoNoteAndIsDeleted)
{
    t.exec(u"UPDATE MITARBEITER SET MA_STANDARDLOHNARTID = NULL, MA_GRPNR = NULL, KST_NR = NULL"_s);
    for (Bezuege::Table table : {Bezuege::Table::Lohnart, Bezuege::Table::Gruppe, Bezuege::Table::Kostenstelle,
                                 Bezuege::Table::AnwesenheitsArt}) {
        const int key = table == Bezuege::Table::Lohnart ? kWageType
                        : table == Bezuege::Table::Gruppe ? kGroup
                        : table == Bezuege::Table::Kostenstelle ? kCostCentre
                                                                : kKind;
        Bezuege references(*t.data, table);
        SCOPED_TRACE(Bezuege::MasterTable(table).toStdString());
        EXPECT_TRUE(references.Note(key).isEmpty());
        EXPECT_TRUE(references.Refusal(key, u"x"_s).isEmpty());
        EXPECT_TRUE(references.Delete(key, u"x"_s));
        EXPECT_FALSE(exists(table, key));
    }
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << t.msgs.texts().join(u" | "_s).toStdString();
}

} // namespace
