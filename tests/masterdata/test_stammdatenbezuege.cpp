// A wage type, group, cost centre, absence kind, tariff or time account still referred to
// is not deleted (nor a time account renumbered) silently:
// history that names it refuses the delete with a message naming it, references the delete
// empties or takes along are named in the question, and nothing is left pointing at a
// deleted key.

#include "masterdata/stammdatenbezuege.h"
#include "masterdata/zeitkonten.h"
#include "tests/support/testdata.h"

#include <gtest/gtest.h>

using testing_support::TestData;
using namespace Qt::Literals::StringLiterals;

namespace {

using Bezuege = TStammdatenBezuege;

// Keys differ from one master table to the next, so a reference counted against the wrong table's
// key finds nothing and the test fails.
constexpr int kEmployee = 500;
constexpr int kWageType = 10;
constexpr int kGroup = 20;
constexpr int kCostCentre = 30;
constexpr int kKind = 40;
constexpr int kTariff = 50;
// An account has two identities: other tables refer to it by its number 7, while 70 is the key of
// its own row. Different values reveal a mix-up.
constexpr int kAccountKey = 70, kAccount = 7;   // KNTO_ID, KNTO_NR

// One row per master table and one employee who refers to the wage type, the group and the cost
// centre, but to no tariff. The refusing tests add history on top; the others watch what becomes
// of the employee's own columns.
class References : public ::testing::Test
{
protected:
    void SetUp() override
    {
        t.insert(u"LOHNARTEN"_s, {u"LA_ID"_s, kWageType, u"LA_NR"_s, 5, u"LA_NAME"_s, u"Akkord"_s});
        t.insert(u"GRUPPEN"_s, {u"GRP_ID"_s, kGroup, u"ABT_NR"_s, 1, u"GRP_KURZ"_s, u"G1"_s, u"GRP_BEZ"_s, u"Lager"_s});
        t.insert(u"KOSTENST"_s, {u"KST_ID"_s, kCostCentre, u"KST_BEZ"_s, u"K1"_s});
        // KONTO_NR 0 means that this kind books to no account.
        t.insert(u"ANWESABW"_s, {u"ANWABW_ID"_s, kKind, u"KONTO_NR"_s, 0, u"ANWABW_TYP"_s, 0, u"ANWABW_BEZ"_s, u"Krank"_s});
        t.insert(u"TARIF"_s, {u"TARIF_ID"_s, kTariff, u"TARIF_KURZ"_s, u"T1"_s});
        t.insert(u"ZEITKONTEN"_s, {u"KNTO_ID"_s, kAccountKey, u"KNTO_NR"_s, kAccount, u"KNTO_NAME"_s, u"Gleitzeit"_s});
        t.insert(u"MITARBEITER"_s,
                 {u"MA_ID"_s, kEmployee, u"MA_NR"_s, 1, u"MA_NAME"_s, u"Weber"_s, u"MA_EINTDAT"_s, QDate(2020, 1, 1),
                  u"MA_AUSGESCHIE"_s, 0, u"MA_STANDARDLOHNARTID"_s, kWageType, u"MA_GRPNR"_s, kGroup, u"KST_NR"_s, kCostCentre});
    }

    int count(const QString& statement, const QVariantList& params = {})
    {
        // value() instead of [] gives an empty entry when no row came back, which turns into 0.
        return t.rows(statement, params).value(0).value(0).toInt();
    }
    bool exists(Bezuege::Table table, int key)
    {
        // Table and key column come from the class under test. For a time account the key is its
        // number, so callers pass kAccount and not kAccountKey.
        return count(u"SELECT COUNT(*) FROM %1 WHERE %2 = ?"_s.arg(Bezuege::MasterTable(table), Bezuege::KeyColumn(table)),
                     {key})
               > 0;
    }
    QVariant employeeColumn(const char* column)
    {
        // The result is also null when the employee's row is missing, not just when the column is
        // empty.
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
    // The line expected in the refusal, with the number of referring rows at its end.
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
        // Nothing refuses yet, although the employee already has this wage type as standard and
        // this cost centre: such references are emptied by the delete and do not block it. The
        // refusal after the insert is therefore due to the new row alone.
        EXPECT_TRUE(references.Refusal(c.key, u"Der Eintrag"_s).isEmpty());
        t.insert(c.referringTable, c.referringRow);
        const QString refusal = references.Refusal(c.key, u"Der Eintrag"_s);
        EXPECT_TRUE(refusal.startsWith(u"Der Eintrag kann nicht gelöscht werden"_s)) << refusal.toStdString();
        EXPECT_TRUE(refusal.contains(c.label)) << refusal.toStdString();

        // Delete counts again, in its own transaction: a booking that came after the
        // question still refuses.
        t.msgs.clear();
        // The delete is tried without regard to the refusal just received, as if the row had
        // arrived in between. It must return false, keep the master row and report the same text.
        EXPECT_FALSE(references.Delete(c.key, u"Der Eintrag"_s));
        EXPECT_TRUE(exists(c.table, c.key));
        ASSERT_EQ(t.msgs.entries().size(), 1);
        EXPECT_EQ(t.msgs.entries().first().text, refusal);
        // The first two cases use the same wage type. If the booking stayed, the second case would
        // find a refusal before its own row is inserted.
        t.exec(u"DELETE FROM %1"_s.arg(c.referringTable));
    }
}

// Employees name their tariff by its key; absence kinds, surcharge rules and postings name
// their time account by its number. While any of them does, the row is not deleted and the
// account keeps its number.
TEST_F(References, ATariffOrTimeAccountInUseIsNeitherDeletedNorRenumbered)
{
    const struct
    {
        const char* name;
        Bezuege::Table table;
        int key;
        // The statement that creates the reference, the one that takes it away again, and the line
        // expected in the refusal. The updates need no WHERE because the fixture has one employee
        // and one absence kind. Numbers in the texts repeat the constants: 50 is kTariff, 7 is
        // kAccount, 500 is kEmployee.
        QString refer, undo, label;
    } cases[] = {
        {"employee with the tariff", Bezuege::Table::Tarif, kTariff, u"UPDATE MITARBEITER SET TRF_NR = 50"_s,
         u"UPDATE MITARBEITER SET TRF_NR = NULL"_s, u"Mitarbeiter mit diesem Tarif: 1"_s},
        {"absence kind booking to the account", Bezuege::Table::Zeitkonto, kAccount,
         u"UPDATE ANWESABW SET KONTO_NR = 7"_s, u"UPDATE ANWESABW SET KONTO_NR = 0"_s,
         u"Anwesen-/Abwesenheitsgründe, die auf dieses Konto buchen: 1"_s},
        {"surcharge rule on the account", Bezuege::Table::Zeitkonto, kAccount,
         u"INSERT INTO ZUSCHLAG (ZUS_ID, KTO_NR, ZUS_NAME, ZUS_TYP, ZUS_PROZ, ZUS_ART) VALUES (80, 7, 'Nacht', 'A', 25, 1)"_s,
         u"DELETE FROM ZUSCHLAG"_s, u"Zuschläge, die auf dieses Konto gehen: 1"_s},
        {"postings on the account", Bezuege::Table::Zeitkonto, kAccount,
         u"INSERT INTO KONTENDAT (KTD_ID, KTD_MANR, KTD_NR, KTD_DATE, KTD_DAUER) VALUES (90, 500, 7, '05.03.2024', 60)"_s,
         u"DELETE FROM KONTENDAT"_s, u"Buchungen auf diesem Konto: 1"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bezuege references(*t.data, c.table);
        t.exec(c.refer);
        const QString refusal = references.Refusal(c.key, u"Der Eintrag"_s);
        EXPECT_TRUE(refusal.startsWith(u"Der Eintrag kann nicht gelöscht werden"_s)) << refusal.toStdString();
        EXPECT_TRUE(refusal.contains(c.label)) << refusal.toStdString();
        t.msgs.clear();
        // For a time account the key is its number, so the key of the row itself is passed as a
        // third argument. The other tables are identified by the key alone and pass 0.
        EXPECT_FALSE(references.Delete(c.key, u"Der Eintrag"_s, c.table == Bezuege::Table::Zeitkonto ? kAccountKey : 0));
        EXPECT_TRUE(exists(c.table, c.key));
        ASSERT_EQ(t.msgs.entries().size(), 1);
        EXPECT_EQ(t.msgs.entries().first().text, refusal);
        // Renumbering exists for time accounts only. The move from 7 to 8 must be refused for the
        // same reason as the delete, because the referring rows would keep naming 7.
        if (c.table == Bezuege::Table::Zeitkonto) {
            const QString renumber = AccountRenumberRefusal(*t.data, kAccountKey, 8, u"Gleitzeit"_s);
            EXPECT_TRUE(renumber.startsWith(u"Das Zeitkonto Gleitzeit kann nicht umnummeriert werden"_s))
                << renumber.toStdString();
            EXPECT_TRUE(renumber.contains(c.label)) << renumber.toStdString();
            // The account is still in use here; the text is empty only because old and new number
            // are the same.
            EXPECT_TRUE(AccountRenumberRefusal(*t.data, kAccountKey, kAccount, u"Gleitzeit"_s).isEmpty())
                << "keeping its number is no renumbering";
        }
        // Once the reference is gone, delete and renumbering must both be free again. This also
        // leaves a clean start for the next case, which may use the same account.
        t.exec(c.undo);
        EXPECT_TRUE(references.Refusal(c.key, u"Der Eintrag"_s).isEmpty());
        EXPECT_TRUE(AccountRenumberRefusal(*t.data, kAccountKey, 8, u"Gleitzeit"_s).isEmpty());
    }
}

// "No account" (0) is no reference to an account that has the number 0.
TEST_F(References, NoAccountIsNoReferenceToAnAccount)
{
    // Gives the account the very value the fixture's absence kind holds in KONTO_NR. A plain
    // comparison would count that kind as a reference and refuse.
    t.exec(u"UPDATE ZEITKONTEN SET KNTO_NR = 0"_s);
    Bezuege references(*t.data, Bezuege::Table::Zeitkonto);
    EXPECT_TRUE(references.Refusal(0, u"x"_s).isEmpty());
}

TEST_F(References, AWageTypeGoesWithItsBadgesAndEmptiesTheStandardWageType)
{
    // Two badges for one wage type, so that the note has to show a real count, 2, next to the 1
    // for the employee.
    t.insert(u"LA_AUSWEIS"_s, {u"LAAW_ID"_s, 60, u"LAAW_LAID"_s, kWageType, u"LAAW_NR"_s, u"A1"_s});
    t.insert(u"LA_AUSWEIS"_s, {u"LAAW_ID"_s, 61, u"LAAW_LAID"_s, kWageType, u"LAAW_NR"_s, u"A2"_s});
    Bezuege references(*t.data, Bezuege::Table::Lohnart);
    // The note has one line per kind of reference that occurs, separated by \r, and says what the
    // delete will do with it. It does not stop the delete, unlike a refusal.
    EXPECT_EQ(references.Note(kWageType),
              u"Mitarbeiter mit dieser Standardlohnart (ihre Standardlohnart wird geleert): 1\r"
              "Lohnart-Ausweise (werden mit gelöscht): 2"_s);
    ASSERT_TRUE(references.Delete(kWageType, u"Die Lohnart 5, Akkord"_s));
    EXPECT_FALSE(exists(Bezuege::Table::Lohnart, kWageType));
    // The badges belong to the wage type and are deleted with it, whereas the employee stays and
    // only loses the entry in his column.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM LA_AUSWEIS"_s), 0);
    EXPECT_TRUE(employeeColumn("MA_STANDARDLOHNARTID").isNull());
}

TEST_F(References, AGroupEmptiesItsMembersGroup)
{
    Bezuege references(*t.data, Bezuege::Table::Gruppe);
    // Membership is a reference that can be emptied, so it appears in the note and the delete goes
    // through.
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
    // If the delete removed only the master row, the employee would go on holding key 30, which no
    // longer exists.
    ASSERT_TRUE(references.Delete(kCostCentre, u"Die Kostenstelle K1"_s));
    EXPECT_FALSE(exists(Bezuege::Table::Kostenstelle, kCostCentre));
    EXPECT_TRUE(employeeColumn("KST_NR").isNull());
}

TEST_F(References, ARowNothingRefersToHasNoNoteAndIsDeleted)
{
    // Takes away the three references that SetUp gave the employee. The tariff and the account
    // have none from the start, since the absence kind's 0 is not counted.
    t.exec(u"UPDATE MITARBEITER SET MA_STANDARDLOHNARTID = NULL, MA_GRPNR = NULL, KST_NR = NULL"_s);
    const QList<std::pair<Bezuege::Table, int>> rows = {
        {Bezuege::Table::Lohnart, kWageType}, {Bezuege::Table::Gruppe, kGroup},
        {Bezuege::Table::Kostenstelle, kCostCentre}, {Bezuege::Table::AnwesenheitsArt, kKind},
        {Bezuege::Table::Tarif, kTariff}, {Bezuege::Table::Zeitkonto, kAccount}};
    // Runs through all six master tables, so that none of them refuses or reports something when
    // nothing refers to the row.
    for (const auto& [table, key] : rows) {
        Bezuege references(*t.data, table);
        SCOPED_TRACE(Bezuege::MasterTable(table).toStdString());
        EXPECT_TRUE(references.Note(key).isEmpty());
        EXPECT_TRUE(references.Refusal(key, u"x"_s).isEmpty());
        EXPECT_TRUE(references.Delete(key, u"x"_s, table == Bezuege::Table::Zeitkonto ? kAccountKey : 0));
        EXPECT_FALSE(exists(table, key));
    }
    // A delete that succeeds is silent; this covers all six passes, as the messages are not
    // cleared in between.
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << t.msgs.texts().join(u" | "_s).toStdString();
}

} // namespace
