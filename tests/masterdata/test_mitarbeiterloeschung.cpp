// Deleting an employee removes every row that holds his MA_ID, in every table of the
// schema, as one transaction; the rows of other employees stay.

#include "masterdata/mitarbeiterloeschung.h"
#include "tests/support/testdata.h"

#include <QMap>
#include <gtest/gtest.h>

using testing_support::TestData;
using namespace Qt::Literals::StringLiterals;

namespace {

// The ids are far from any other integer the fixture stores, because holders() matches by value
// alone. Keys run from 1 to 18 and MA_NR becomes 1 and 2, so a column holding 900001 can only mean
// this employee.
constexpr int kLeaving = 900001;
constexpr int kStaying = 900002;

std::string joined(const QStringList& texts) { return texts.join(u" | "_s).toStdString(); }

// "TABLE.COLUMN: rows" per entry, for a readable failure.
std::string described(const QMap<QString, int>& holders)
{
    // QMap iterates in key order, so two equal maps give equal strings and an empty map gives "",
    // which the tests compare with.
    QStringList lines;
    for (auto it = holders.begin(); it != holders.end(); ++it)
        lines << it.key() + u": "_s + QString::number(it.value());
    return joined(lines);
}

class DeleteEmployee : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // One counter serves all the tables below. With nine keyed rows per employee it runs from
        // 1 to 9 for the first and from 10 to 18 for the second.
        int key = 1;
        for (int id : {kLeaving, kStaying}) {
            t.insert(u"MITARBEITER"_s, {u"MA_ID"_s, id, u"MA_NR"_s, id - 900000, u"MA_NAME"_s, u"Weber"_s,
                                        u"MA_EINTDAT"_s, QDate(2020, 1, 1), u"MA_AUSGESCHIE"_s, 0});
            t.insert(u"ADRESSEN"_s, {u"ADR_ID"_s, key++, u"ADR_MANR"_s, id, u"ADR_NAME1"_s, u"Weber"_s});
            t.insert(u"AUFDAT"_s, {u"AD_ID"_s, key++, u"AD_NR"_s, 5, u"AD_MAID"_s, id});
            t.insert(u"AUSWEIS"_s, {u"AW_ID"_s, key++, u"AW_MAID"_s, id, u"AW_NR"_s, u"77"_s});
            t.insert(u"KONTENDAT"_s, {u"KTD_ID"_s, key++, u"KTD_MANR"_s, id, u"KTD_NR"_s, 1});
            // The column that holds the employee's key differs by table: here it is MA_NR, which
            // in MITARBEITER holds the personnel number instead. A search by column name would
            // therefore miss rows or hit wrong ones.
            t.insert(u"KOSTAUF"_s, {u"KA_ID"_s, key++, u"KST_NR"_s, 1, u"MA_NR"_s, id});
            t.insert(u"UEBERST"_s, {u"UST_ID"_s, key++, u"UST_MAID"_s, id, u"UST_BEG"_s, QDate(2026, 3, 1)});
            t.insert(u"URLAUB"_s, {u"UR_ID"_s, key++, u"MA_ID"_s, id, u"URLB_JAHR"_s, 2026, u"URLB_ANZTAGE"_s, 30});
            t.insert(u"ZBKOMP"_s, {u"ID"_s, key++, u"MAID"_s, id, u"DATUM"_s, QDate(2026, 3, 2)});
            t.insert(u"ZEITBU"_s, {u"ZS_ID"_s, key++, u"ZS_MAID"_s, id, u"ZS_ART"_s, 1, u"ZS_BUTIME"_s,
                                   QDateTime(QDate(2026, 3, 2), QTime(8, 0), Qt::UTC)});
            t.data->CreateYearCalendar(id, 2026);  // with the monthly sums its triggers keep
        }
        // A message left over from the setup would be counted by the tests that expect none or
        // exactly one.
        ASSERT_TRUE(t.msgs.entries().isEmpty()) << joined(t.msgs.texts());
    }

    // Every integer column of every table of the schema with the number of rows holding the
    // value, where there are any: "TABLE.COLUMN" -> rows.
    QMap<QString, int> holders(int value)
    {
        QMap<QString, int> found;
        // The columns come from Firebird's system tables, so a table added to the schema later is
        // searched without a change here. Views and computed columns are left out, since they only
        // repeat stored values. TRIM removes the padding of the system names, which would
        // otherwise end up in the map's keys.
        const auto columns = t.rows(
            u"SELECT TRIM(rf.RDB$RELATION_NAME), TRIM(rf.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS rf "
            "JOIN RDB$RELATIONS r ON r.RDB$RELATION_NAME = rf.RDB$RELATION_NAME "
            "JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
            "WHERE COALESCE(r.RDB$SYSTEM_FLAG, 0) = 0 AND r.RDB$VIEW_BLR IS NULL AND f.RDB$COMPUTED_BLR IS NULL "
            "AND f.RDB$FIELD_TYPE IN (8, 16)"_s);
        for (const QVariantList& c : columns) {
            const QString table = c[0].toString();
            const QString column = c[1].toString();
            // Table and column names cannot be bound as parameters and are joined into the text;
            // only the value is bound. COUNT(*) yields one row even for an empty table, so [0][0]
            // exists.
            const int rows =
                t.rows(u"SELECT COUNT(*) FROM "_s + table + u" WHERE "_s + column + u" = ?"_s, {value})[0][0].toInt();
            if (rows > 0)
                found.insert(table + u'.' + column, rows);
        }
        return found;
    }

    TestData t;
};

TEST_F(DeleteEmployee, NoTableHoldsTheIdAfterwardsAndOthersKeepTheirRows)
{
    // Taken before the delete, to show that there was something to remove. Without the check
    // below, a table the fixture forgot would pass as emptied.
    const QMap<QString, int> before = holders(kLeaving);
    // The fixture gives the employee a row in every referring table.
    for (const TMitarbeiterLoeschung::Reference& r : TMitarbeiterLoeschung::References())
        EXPECT_TRUE(before.contains(r.table + u'.' + r.column)) << r.table.toStdString();
    const QMap<QString, int> othersBefore = holders(kStaying);

    ASSERT_TRUE(TMitarbeiterLoeschung(*t.data).Delete(kLeaving)) << joined(t.msgs.texts());

    EXPECT_EQ(described(holders(kLeaving)), "") << "rows left behind";
    // Compares the number of rows per column, so one row too many removed from the other employee
    // shows up with its table and column.
    EXPECT_EQ(described(holders(kStaying)), described(othersBefore));
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << joined(t.msgs.texts());
}

TEST_F(DeleteEmployee, AFailingDeleteLeavesEverythingInPlace)
{
    // The exception has to exist before the trigger that raises it. ZEITBU holds a booking of the
    // employee, so the delete is bound to meet the trigger.
    t.exec(u"CREATE EXCEPTION TEST_REFUSED 'refused for the test'"_s);
    t.exec(u"CREATE TRIGGER TEST_REFUSE_DELETE FOR ZEITBU BEFORE DELETE AS BEGIN EXCEPTION TEST_REFUSED; END"_s);
    // The trigger changed the schema behind the data layer, so its cached statements are dropped
    // before the delete runs.
    t.data->Sql.ClearStatementCache();
    const QMap<QString, int> before = holders(kLeaving);

    EXPECT_FALSE(TMitarbeiterLoeschung(*t.data).Delete(kLeaving));

    // Rows of other tables may already have been deleted when ZEITBU refuses; equal counts show
    // that they came back with the rollback.
    EXPECT_EQ(described(holders(kLeaving)), described(before));
    ASSERT_EQ(t.msgs.errors().size(), 1) << joined(t.msgs.texts());
    EXPECT_TRUE(t.msgs.errors()[0].startsWith(u"Fehler bei SQL Befehl Delete"_s)) << joined(t.msgs.texts());
}

TEST_F(DeleteEmployee, BookingsAreFoundPerEmployee)
{
    TMitarbeiterLoeschung deletion(*t.data);
    EXPECT_TRUE(deletion.HasBookings(kLeaving));
    // The booking is removed behind the back of the same object, so the next answer must come from
    // a new query and not from the first one.
    t.exec(u"DELETE FROM ZEITBU WHERE ZS_MAID = ?"_s, {kLeaving});
    EXPECT_FALSE(deletion.HasBookings(kLeaving));
    EXPECT_TRUE(deletion.HasBookings(kStaying));
}

} // namespace
