// The record behind the employee window: loading with the vacation row of the year, the
// checks and posts of Save, the empty first name accepted consistently, the leaving status,
// empty drop-down entries stored as NULL, and the badge number that another active employee
// already holds.

#include "masterdata/mitarbeiterdaten.h"
#include "masterdata/neuermitarbeiter.h"
#include "tests/support/testdata.h"

#include <gtest/gtest.h>

using testing_support::TestData;
using namespace Qt::Literals::StringLiterals;

namespace {

// Follows one TMitarbeiterDaten from Load through edits to Save or Discard and compares what the
// record shows with what the tables hold. Edits stay in the record until Save, so a test can look
// at both sides in between. Messages collect in t.msgs, and the answer to a question has to be
// queued there before the call that asks it. The case tables run in loops on one record, so each
// pass loads again and clears the messages. This fixed day replaces the clock wherever a date
// matters.
const QDate kToday(2026, 3, 16);
// These are values of MA_ID. The personnel numbers 1001 to 1004 are separate, and messages to the
// user quote those.
constexpr int kWeber = 11;
constexpr int kKrause = 12;
constexpr int kAlt = 13;
constexpr int kNeu = 14;

// Makes a list of messages printable in the failure output of googletest, which writes to standard
// streams.
std::string joined(const QStringList& texts) { return texts.join(u" | "_s).toStdString(); }

class EmployeeRecord : public ::testing::Test
{
protected:
    void SetUp() override
    {
        t.exec(u"SET GENERATOR GEN_AUTOLINK TO 5000"_s);
        addEmployee(kWeber, 1001, u"Weber"_s, u"Anna"_s, false);
        addEmployee(kKrause, 1002, u"Krause"_s, u"Jonas"_s, false);
        // Alt is the only one who has left; his badge 4711 shows that a number held by a former
        // employee is free.
        addEmployee(kAlt, 1003, u"Alt"_s, u"Otto"_s, true);
        addEmployee(kNeu, 1004, u"Neu"_s, u"Nina"_s, false);
        addBadge(31, kWeber, u"AB12"_s, QDate(2020, 1, 1), QVariant());
        // Open at the start and ended on 31 December 2021: 0815 is taken for a badge reaching into
        // that time and free for a later one.
        addBadge(32, kKrause, u"0815"_s, QVariant(), QDate(2021, 12, 31));
        addBadge(33, kAlt, u"4711"_s, QDate(2020, 1, 1), QVariant());
        // The test of badge numbers spares this row by its key 34 when it cleans up.
        addBadge(34, kNeu, u"9999"_s, QDate(2020, 1, 1), QVariant());
        // Group 5 and wage type 6 are the entries an employee refers to before the test of empty
        // entries clears them.
        t.insert(u"GRUPPEN"_s, {u"GRP_ID"_s, 5, u"ABT_NR"_s, 1, u"GRP_KURZ"_s, u"L"_s, u"GRP_BEZ"_s, u"Lager"_s});
        t.insert(u"LOHNARTEN"_s, {u"LA_ID"_s, 6, u"LA_NR"_s, 1, u"LA_NAME"_s, u"Montage"_s});
    }

    void addEmployee(int id, const QVariant& number, const QString& name, const QVariant& firstName, bool left)
    {
        t.insert(u"MITARBEITER"_s, {u"MA_ID"_s, id, u"MA_NR"_s, number, u"MA_NAME"_s, name, u"MA_VNAME"_s, firstName,
                                    u"MA_EINTDAT"_s, QDate(2020, 1, 1), u"MA_AUSGESCHIE"_s, left ? 1 : 0});
    }
    // A null begin or end leaves the period open on that side.
    void addBadge(int id, int employee, const QString& number, const QVariant& begin, const QVariant& end)
    {
        t.insert(u"AUSWEIS"_s, {u"AW_ID"_s, id, u"AW_MAID"_s, employee, u"AW_NR"_s, number, u"AW_BEGIN"_s, begin,
                                u"AW_ENDE"_s, end});
    }

    // Reads the table and not the record, so while edits are pending it still gives the old value.
    // The employee must exist, since [0][0] has no fallback for an empty result.
    QVariant stored(const QString& column, int employee = kNeu)
    {
        return t.rows(u"SELECT "_s + column + u" FROM MITARBEITER WHERE MA_ID = ?"_s, {employee})[0][0];
    }
    int count(const QString& table, const QString& column, int employee)
    {
        return t.rows(u"SELECT COUNT(*) FROM "_s + table + u" WHERE "_s + column + u" = ?"_s, {employee})[0][0].toInt();
    }

    // Must be declared before the record, which is built from *t.data: members are created in this
    // order and destroyed in reverse.
    TestData t;
    TMitarbeiterDaten record{*t.data};
};

// Loading

TEST_F(EmployeeRecord, LoadingCreatesTheVacationRowOfTheYearOnce)
{
    // Last year's row has no values in the other columns, and they must still be null afterwards:
    // Load adds a row for 2026 and leaves 2025 alone.
    t.insert(u"URLAUB"_s, {u"UR_ID"_s, 40, u"MA_ID"_s, kNeu, u"URLB_JAHR"_s, 2025, u"URLB_ANZTAGE"_s, 28});
    ASSERT_TRUE(record.Load(kNeu, kToday)) << joined(t.msgs.texts());
    // The second Load finds the 2026 row of the first. If it added another, the query below would
    // return three rows.
    ASSERT_TRUE(record.Load(kNeu, kToday));

    EXPECT_EQ(t.rows(u"SELECT URLB_JAHR, URLB_ANZTAGE, URLB_VORJAHR, URLB_VERFG, URLB_REST FROM URLAUB WHERE MA_ID = ? "
                     "ORDER BY URLB_JAHR"_s, {kNeu}),
              (QList<QVariantList>{{2025, 28.0, QVariant(), QVariant(), QVariant()}, {2026, 0.0, 0, 0.0, 0.0}}));
    EXPECT_EQ(record.vacation().rowCount(), 2);
    EXPECT_EQ(record.value(u"MA_NAME"_s), u"Neu"_s);
    EXPECT_EQ(record.badges().rowCount(), 1);
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << joined(t.msgs.texts());
}

TEST_F(EmployeeRecord, AnEmployeeDeletedMeanwhileIsNotLoaded)
{
    // No employee has this key. Load must stop before it creates the vacation row, or URLAUB would
    // keep a row without an owner.
    EXPECT_FALSE(record.Load(4242, kToday));
    ASSERT_EQ(t.msgs.texts().size(), 1);
    EXPECT_TRUE(t.msgs.texts()[0].startsWith(u"Der Mitarbeiter ist nicht mehr vorhanden"_s));
    EXPECT_EQ(count(u"URLAUB"_s, u"MA_ID"_s, 4242), 0) << "no vacation row for nobody";
}

// The checks of Save

struct SaveCase
{
    const char* name;
    const char* column;
    QVariant typed;
    TMitarbeiterDaten::Field field;
    const char* message;
};

// Three blanks count as no name. The emptied first name is the one case that is a question,
// refused only because the answer is No. 1001 is the number of Weber, who is active, and the
// message names her.
const SaveCase kRefusedSaves[] = {
    {"no name", "MA_NAME", QVariant(), TMitarbeiterDaten::Field::Name,
     "Der Name des Mitarbeiters \r\nmuß angegeben werden."},
    {"blank name", "MA_NAME", u"   "_s, TMitarbeiterDaten::Field::Name,
     "Der Name des Mitarbeiters \r\nmuß angegeben werden."},
    {"first name emptied, Nein", "MA_VNAME", QVariant(), TMitarbeiterDaten::Field::FirstName,
     "Soll der Mitarbeiter \"Neu\" jetzt ohne Vornamen\rabgespeichert werden."},
    {"no entry date", "MA_EINTDAT", QVariant(), TMitarbeiterDaten::Field::EntryDate,
     "Das Eintrittsdatum des Mitarbeiters \r\nmuß angegeben werden."},
    {"no personnel number", "MA_NR", QVariant(), TMitarbeiterDaten::Field::Number,
     "Die Personalnummer des Mitarbeiters \r\nmuß angegeben werden."},
    {"number of another active employee", "MA_NR", 1001, TMitarbeiterDaten::Field::Number,
     "Die Personalnummer \"1001\" wurde bereits vergeben.\r(Weber,Anna)"},
};

TEST_F(EmployeeRecord, ARefusedSaveNamesTheFieldAndPostsNothing)
{
    for (const SaveCase& c : kRefusedSaves) {
        SCOPED_TRACE(c.name);
        // Brings back the stored values, so the edits of the pass before are gone. Otherwise the
        // emptied name of the first case would be refused again in all later ones.
        ASSERT_TRUE(record.Load(kNeu, kToday));
        t.msgs.clear();
        t.msgs.answer(MsgButton::No);
        // A valid edit as a witness: the table must not hold it afterwards, which shows that Save
        // stores no part of a refused record.
        record.setValue(u"MA_TELBET"_s, u"4711"_s);
        record.setValue(QString::fromLatin1(c.column), c.typed);

        TMitarbeiterDaten::Field focus = TMitarbeiterDaten::Field::None;
        EXPECT_FALSE(record.Save(&focus));
        EXPECT_EQ(focus, c.field);
        ASSERT_EQ(t.msgs.texts().size(), 1) << joined(t.msgs.texts());
        EXPECT_EQ(t.msgs.texts()[0], QString::fromUtf8(c.message));
        EXPECT_TRUE(record.IsEditing()) << "the edits stay pending";
        EXPECT_EQ(stored(u"MA_TELBET"_s), QVariant());
    }
}

TEST_F(EmployeeRecord, AnEmployeeCreatedWithoutFirstNameSavesAgainWithoutQuestion)
{
    // Queued in advance for a question about the first name, which is left unset below.
    t.msgs.answer(MsgButton::Yes);
    TNeuerMitarbeiter created(*t.data);
    created.name = u"Krüger"_s;
    created.number = u"2001"_s;
    created.entryDate = kToday;
    ASSERT_EQ(created.Check(), TNeuerMitarbeiter::Field::None);
    const int id = created.Create(kToday);
    ASSERT_NE(id, 0) << joined(t.msgs.texts());
    // Drops what the creation reported, so the check at the end sees only messages of Load and
    // Save.
    t.msgs.clear();

    ASSERT_TRUE(record.Load(id, kToday));
    record.setValue(u"MA_TELBET"_s, u"0351 123"_s);
    // No answer is queued for this Save. The first name was already empty when the record was
    // loaded, and only emptying it now calls for the question.
    EXPECT_TRUE(record.Save()) << joined(t.msgs.texts());
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << joined(t.msgs.texts());
    EXPECT_EQ(stored(u"MA_TELBET"_s, id), u"0351 123"_s);
}

TEST_F(EmployeeRecord, AFirstNameEmptiedNowIsSavedAfterJaAndNotAskedAgain)
{
    ASSERT_TRUE(record.Load(kNeu, kToday));
    t.msgs.answer(MsgButton::Yes);
    record.setValue(u"MA_VNAME"_s, QVariant());
    ASSERT_TRUE(record.Save()) << joined(t.msgs.texts());
    EXPECT_EQ(t.msgs.entries().size(), 1);
    EXPECT_EQ(stored(u"MA_VNAME"_s), QVariant());

    t.msgs.clear();
    // Saved again without a new Load: after the first Save the empty first name counts as the
    // stored state, so there is nothing left to ask.
    record.setValue(u"MA_TELBET"_s, u"12"_s);
    EXPECT_TRUE(record.Save());
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << joined(t.msgs.texts());
}

TEST_F(EmployeeRecord, TheEmptyEntriesOfWageTypeAndGroupStoreNull)
{
    t.exec(u"UPDATE MITARBEITER SET MA_GRPNR = 5, MA_STANDARDLOHNARTID = 6 WHERE MA_ID = ?"_s, {kNeu});
    // The three shapes an empty entry can have: the text "0", the number 0 and null. Each has to
    // end up as NULL, as no group or wage type has the key 0.
    for (const QVariant& empty : {QVariant(u"0"_s), QVariant(0), QVariant()}) {
        SCOPED_TRACE(empty.toString().toStdString());
        ASSERT_TRUE(record.Load(kNeu, kToday));
        record.setValue(u"MA_GRPNR"_s, empty);
        record.setValue(u"MA_STANDARDLOHNARTID"_s, empty);
        ASSERT_TRUE(record.Save()) << joined(t.msgs.texts());
        EXPECT_EQ(stored(u"MA_GRPNR"_s), QVariant());
        EXPECT_EQ(stored(u"MA_STANDARDLOHNARTID"_s), QVariant());
        // Restores both references for the next pass; with NULL already in the table, it would
        // pass without Save doing anything.
        t.exec(u"UPDATE MITARBEITER SET MA_GRPNR = 5, MA_STANDARDLOHNARTID = 6 WHERE MA_ID = ?"_s, {kNeu});
    }
}

TEST_F(EmployeeRecord, TheLeavingStatusTakesTheEmployeeOffTheActiveList)
{
    ASSERT_TRUE(record.Load(kNeu, kToday));
    // Changes the record only; the table keeps 0 until Save writes the status together with the
    // leaving date.
    record.SetLeft(kToday);
    EXPECT_EQ(stored(u"MA_AUSGESCHIE"_s), 0) << "stored by Save only";
    ASSERT_TRUE(record.Save()) << joined(t.msgs.texts());
    EXPECT_EQ(stored(u"MA_AUSGESCHIE"_s), 1);
    EXPECT_EQ(stored(u"MA_AUSTDAT"_s), kToday);

    // The list is a copy in memory. Loading it here makes the check depend on the stored status
    // and not on whether Save refreshes the list.
    t.data->LoadLookupLists();
    QList<int> active;
    for (const ActiveEmployee& e : t.data->Lookups.ActiveEmployees())
        active << e.id;
    // Neu is gone because of this Save, Alt because he had left from the start.
    EXPECT_EQ(active, (QList<int>{kWeber, kKrause}));
}

TEST_F(EmployeeRecord, DiscardDropsEveryPendingEdit)
{
    ASSERT_TRUE(record.Load(kNeu, kToday));
    record.setValue(u"MA_NAME"_s, u"Anders"_s);
    // Adds a pending row in a second table, so Discard has to reset the addresses as well as the
    // employee.
    ASSERT_GE(record.AddAddress(), 0);
    record.Discard();
    EXPECT_FALSE(record.IsEditing());
    EXPECT_EQ(record.value(u"MA_NAME"_s), u"Neu"_s);
    EXPECT_EQ(record.addresses().rowCount(), 0);
    EXPECT_EQ(count(u"ADRESSEN"_s, u"ADR_MANR"_s, kNeu), 0);
    EXPECT_EQ(stored(u"MA_NAME"_s), u"Neu"_s);
}

TEST_F(EmployeeRecord, ANewAddressIsNamedLikeTheEmployeeAsTyped)
{
    ASSERT_TRUE(record.Load(kNeu, kToday));
    // Changed but not saved before the address is added: its name must come from the record
    // ("Neumann"), not from the table ("Neu").
    record.setValue(u"MA_NAME"_s, u"Neumann"_s);
    const int row = record.AddAddress();
    ASSERT_GE(row, 0);
    record.addresses().setValue(row, u"ADR_ORT"_s, u"Görlitz"_s);
    // The address is never posted by itself; Save has to store it along with the employee.
    ASSERT_TRUE(record.Save()) << joined(t.msgs.texts());
    EXPECT_EQ(t.rows(u"SELECT ADR_NAME1, ADR_NAME2, ADR_ORT FROM ADRESSEN WHERE ADR_MANR = ?"_s, {kNeu}),
              (QList<QVariantList>{{u"Neumann"_s, u"Nina"_s, u"Görlitz"_s}}));
    EXPECT_EQ(stored(u"MA_NAME"_s), u"Neumann"_s);
}

// Badge numbers

struct BadgeCase
{
    const char* name;
    const char* number;
    QVariant begin;
    QVariant end;
    const char* refusal;  // "" when the badge is taken
};

// A number is refused if another active employee holds it in an overlapping period; blanks around
// it and upper or lower case make no difference. 0815 ended on 31 December 2021, so a begin on 16
// March 2026 is free and one on 1 June 2021 is not. AB12 began on 1 January 2020: a badge for 2019
// passes, but one ending on 1 January 2020 shares that single day and is refused. Former
// employees, the employee's own badges and an empty number cause no conflict.
const BadgeCase kBadgeCases[] = {
    {"number of an active employee, other case and blanks", " ab12 ", kToday, QVariant(),
     "Die Ausweisnummer \"ab12\" ist bereits an den Mitarbeiter \"Weber, Anna\" (Personal Nr. 1001) vergeben.\r"
     "Bitte geben Sie eine andere Ausweisnummer ein."},
    {"badge of an active employee that ended before", "0815", kToday, QVariant(), ""},
    {"overlapping the ended badge", "0815", QDate(2021, 6, 1), QVariant(),
     "Die Ausweisnummer \"0815\" ist bereits an den Mitarbeiter \"Krause, Jonas\" (Personal Nr. 1002) vergeben.\r"
     "Bitte geben Sie eine andere Ausweisnummer ein."},
    {"ending before the other began", "AB12", QDate(2019, 1, 1), QDate(2019, 12, 31), ""},
    {"open start reaching into the other", "AB12", QVariant(), QDate(2020, 1, 1),
     "Die Ausweisnummer \"AB12\" ist bereits an den Mitarbeiter \"Weber, Anna\" (Personal Nr. 1001) vergeben.\r"
     "Bitte geben Sie eine andere Ausweisnummer ein."},
    {"number of an employee who left", "4711", kToday, QVariant(), ""},
    {"the employee's own other badge", "9999", kToday, QVariant(), ""},
    {"empty number", "", kToday, QVariant(), ""},
    {"ending before it begins", "5555", kToday, QDate(2026, 3, 15),
     "Der Ausweis ist nur bis zum 15.03.2026 gültig, das liegt vor seinem Beginn am 16.03.2026.\r"
     "Bitte korrigieren Sie \"gültig von\" oder \"gültig bis\"."},
};

TEST_F(EmployeeRecord, ABadgeNumberAnotherActiveEmployeeHoldsIsRefused)
{
    for (const BadgeCase& c : kBadgeCases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(record.Load(kNeu, kToday));
        t.msgs.clear();
        const int row = record.AddBadge(kToday);
        ASSERT_GE(row, 0);
        TEditableRowModel& badges = record.badges();
        badges.setValue(row, u"AW_NR"_s, QString::fromUtf8(c.number));
        badges.setValue(row, u"AW_BEGIN"_s, c.begin);
        badges.setValue(row, u"AW_ENDE"_s, c.end);

        const bool posted = badges.post();
        // An empty text marks a case where the badge must be accepted.
        if (*c.refusal) {
            EXPECT_FALSE(posted);
            ASSERT_EQ(t.msgs.texts().size(), 1) << joined(t.msgs.texts());
            EXPECT_EQ(t.msgs.texts()[0], QString::fromUtf8(c.refusal));
            EXPECT_EQ(badges.editRow(), row) << "the typed badge stays";
            // Only the badge from SetUp is stored; the refused one exists in the model alone.
            EXPECT_EQ(count(u"AUSWEIS"_s, u"AW_MAID"_s, kNeu), 1);
        } else {
            EXPECT_TRUE(posted) << joined(t.msgs.texts());
            EXPECT_TRUE(t.msgs.entries().isEmpty()) << joined(t.msgs.texts());
            EXPECT_EQ(count(u"AUSWEIS"_s, u"AW_MAID"_s, kNeu), 2);
            // Removes the badge just accepted, so the next pass again starts with one stored badge
            // and the counts of 1 and 2 hold.
            t.exec(u"DELETE FROM AUSWEIS WHERE AW_MAID = ? AND AW_ID <> 34"_s, {kNeu});
        }
        // After a refusal the typed row is still being edited; this drops it before the next Load.
        badges.cancel();
    }
}

TEST_F(EmployeeRecord, ANewBadgeStartsEmptyValidFromTodayAtAllTerminalGroups)
{
    ASSERT_TRUE(record.Load(kNeu, kToday));
    const int row = record.AddBadge(kToday);
    // Save also posts the pending badge. It has no number yet, which is allowed and stored as an
    // empty text, not as NULL.
    ASSERT_TRUE(record.Save()) << joined(t.msgs.texts());
    const QVariant key = record.badges().key(row);
    EXPECT_EQ(t.rows(u"SELECT AW_MAID, AW_NR, AW_BEGIN, AW_ENDE, AW_TERM1, AW_TERM2, AW_TERM3, AW_TERM4 FROM AUSWEIS "
                     "WHERE AW_ID = ?"_s, {key}),
              (QList<QVariantList>{{kNeu, u""_s, kToday, QVariant(), u"1"_s, u"1"_s, u"1"_s, u"1"_s}}));
}

} // namespace
