// The editable row model over a real database: what a post writes (only changed columns, a
// new row with its key and fixed values), cancel, failed and refused posts, delete, lookups,
// check, date and number columns, text lengths and texts with quotes.

#include "database/editablerowmodel.h"
#include "database/fbstatement.h"
#include "tests/support/testdata.h"
#include "tests/support/testdatabase.h"

#include <QDate>
#include <QTime>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace Qt::Literals::StringLiterals;

namespace {

// What another connection sees: only committed rows.
QList<QVariantList> committedRows(TestData& t, const QString& statement)
{
    // A separate connection to the same database file does not see what the first one has left
    // uncommitted. The path has to be set before reopen(), which connects with it.
    TestDb other;
    other.path = t.databasePath;
    other.reopen();
    return other.rows(statement);
}

// The tariff grid of the master window over two stored tariffs.
struct TariffGrid
{
    // The data is declared before the model because the model is built from *t.data; in the
    // reverse order of destruction the model also goes first.
    TestData t;
    TEditableRowModel model{*t.data, u"TARIF"_s, u"TARIF_ID"_s};
    int kurz = -1;
    int bez = -1;
    QList<QVariant> posted;  // keys of rowPosted
    QList<QVariant> deleted;

    TariffGrid()
    {
        t.exec(u"SET GENERATOR GEN_AUTOLINK TO 1000"_s);  // new keys stay clear of the fixed ones
        t.insert(u"TARIF"_s, {u"TARIF_ID"_s, 11, u"TARIF_KURZ"_s, u"A"_s, u"TARIF_BEZ"_s, u"Alpha"_s});
        t.insert(u"TARIF"_s, {u"TARIF_ID"_s, 12, u"TARIF_KURZ"_s, u"B"_s, u"TARIF_BEZ"_s, u"Beta"_s});
        // The order by short name fixes the row numbers the tests use: tariff 11 (A) is row 0 and
        // tariff 12 (B) is row 1. The key is selected although no column shows it, because open()
        // refuses a select without it.
        model.setSelect(u"SELECT TARIF_ID, TARIF_KURZ, TARIF_BEZ FROM TARIF ORDER BY TARIF_KURZ"_s);
        kurz = model.addColumn(u"TARIF_KURZ"_s, u"80,Tarif"_s);
        bez = model.addColumn(u"TARIF_BEZ"_s, u"180,Tarif Beschreibung"_s);
        // A new row starts with this short name, so it can be posted without typing one although
        // the column is NOT NULL.
        model.setNewRowValue(u"TARIF_KURZ"_s, u"neu"_s);
        // The lambdas hold this, so a TariffGrid must stay where it was built and not be copied or
        // moved.
        QObject::connect(&model, &TEditableRowModel::rowPosted, [this](const QVariant& key, bool) { posted << key; });
        QObject::connect(&model, &TEditableRowModel::rowDeleted, [this](const QVariant& key) { deleted << key; });
        open();
    }

    // Also used to read the rows again, for example after a column was added. A failure is noted
    // with the recorded messages, but the test goes on.
    void open() { EXPECT_TRUE(model.open()) << t.msgs.texts().join(u'\n').toStdString(); }
    // Types a value the way an item view does, through setData() with the edit role. The result is
    // false if the model refuses the value or cannot leave another row that is being edited.
    bool type(int row, int column, const QVariant& value) { return model.setData(model.index(row, column), value); }
    // Reads through the connection of the test data, so rows still pending in its transaction are
    // included, unlike with committedRows(). The order is by key, not by short name as in the
    // grid.
    QList<QVariantList> stored() { return t.rows(u"SELECT TARIF_ID, TARIF_KURZ, TARIF_BEZ FROM TARIF ORDER BY TARIF_ID"_s); }
};

const QList<QVariantList> kTwoTariffs{{11, u"A"_s, u"Alpha"_s}, {12, u"B"_s, u"Beta"_s}};

// Posting an edit

TEST(EditableRowModelPost, AnEditWritesOnlyTheChangedColumnsAndIsCommitted)
{
    TariffGrid g;
    // Another workstation renames the short name after the grid was read.
    TestDb other;
    // The grid still holds the short name A while the database already has X. An UPDATE that wrote
    // all columns would put A back, so the X expected below shows that only TARIF_BEZ was written.
    other.path = g.t.databasePath;
    other.reopen();
    other.exec(u"UPDATE TARIF SET TARIF_KURZ = 'X' WHERE TARIF_ID = 11"_s);
    other.commit();

    ASSERT_TRUE(g.type(0, g.bez, u"Alpha neu"_s));
    EXPECT_TRUE(g.model.isEditing());
    EXPECT_EQ(g.model.editRow(), 0);
    ASSERT_TRUE(g.model.post()) << g.t.msgs.texts().join(u'\n').toStdString();

    EXPECT_FALSE(g.model.isEditing());
    EXPECT_EQ(committedRows(g.t, u"SELECT TARIF_ID, TARIF_KURZ, TARIF_BEZ FROM TARIF ORDER BY TARIF_ID"_s),
              (QList<QVariantList>{{11, u"X"_s, u"Alpha neu"_s}, {12, u"B"_s, u"Beta"_s}}));
    // The row shows what the database holds now, the other workstation's short name too.
    EXPECT_EQ(g.model.value(0, u"TARIF_KURZ"_s), u"X"_s);
    // The signal carries the key of the row, not its number in the grid, and comes once for the
    // post.
    EXPECT_EQ(g.posted, QList<QVariant>{11});
    EXPECT_TRUE(g.t.msgs.entries().isEmpty());
}

TEST(EditableRowModelPost, ARowWhoseValuesWereTypedBackUnchangedWritesNothing)
{
    TariffGrid g;
    // The first value puts the row into edit and the second takes the change back. What counts at
    // the post is the difference from the values read, not whether something was typed.
    ASSERT_TRUE(g.type(1, g.bez, u"Gamma"_s));
    ASSERT_TRUE(g.type(1, g.bez, u"Beta"_s));
    g.t.exec(u"DELETE FROM TARIF WHERE TARIF_ID = 12"_s);  // an UPDATE would now find no row

    EXPECT_TRUE(g.model.post());
    EXPECT_FALSE(g.model.isEditing());
    // The post succeeds, but since nothing was written rowPosted is not sent either.
    EXPECT_TRUE(g.posted.isEmpty());
    EXPECT_TRUE(g.t.msgs.entries().isEmpty());
}

TEST(EditableRowModelPost, EditingAnotherRowPostsThePendingOneFirst)
{
    TariffGrid g;
    ASSERT_TRUE(g.type(0, g.bez, u"Erster"_s));
    // Typing into row 1 while row 0 is in edit posts row 0 first, and only then does the edit move
    // on.
    ASSERT_TRUE(g.type(1, g.bez, u"Zweiter"_s));
    EXPECT_EQ(g.model.editRow(), 1);
    EXPECT_EQ(g.stored()[0], (QVariantList{11, u"A"_s, u"Erster"_s}));

    // A pending row that cannot be posted keeps its edit: the other row is not touched.
    ASSERT_TRUE(g.model.setValue(1, u"TARIF_KURZ"_s, QVariant()));  // NOT NULL
    // Row 1 now has a short name of NULL, so the post that typing into row 0 sets off fails.
    // setData() then returns false and leaves the edit on row 1, so no typed value is lost.
    EXPECT_FALSE(g.type(0, g.bez, u"Dritter"_s));
    EXPECT_EQ(g.model.editRow(), 1);
    EXPECT_EQ(g.model.value(0, u"TARIF_BEZ"_s), u"Erster"_s);
}

TEST(EditableRowModelPost, APostUndoesNothingThatWasPendingInTheSharedTransaction)
{
    TariffGrid g;
    // With this index the short name B, which tariff 12 already has, makes the post of row 0 fail
    // in the database.
    g.t.exec(u"CREATE UNIQUE INDEX TEST_TARIF_KURZ ON TARIF (TARIF_KURZ)"_s);
    // The transaction is begun here and not by the model, and tariff 13 waits in it uncommitted. A
    // failed post may take back only its own statement, not the work of whoever began the
    // transaction.
    g.t.data->BeginWork();
    db::execSql(g.t.data->TrDef, u"INSERT INTO TARIF (TARIF_ID, TARIF_KURZ) VALUES (13, 'C')"_s);
    ASSERT_TRUE(g.model.setValue(0, u"TARIF_KURZ"_s, u"B"_s));

    EXPECT_FALSE(g.model.post());
    // Three rows are tariffs 11 and 12 and the pending 13. A rollback of the whole transaction
    // would leave two.
    EXPECT_EQ(g.stored().size(), 3) << "the window's pending row was rolled back with the failed post";
}

// A new row

struct KeyCase
{
    const char* name;
    // Chooses how the model finds the key of a new row; it runs before open().
    std::function<void(TEditableRowModel&)> setUp;
    // A function and not a number, because the key drawn from the generator is known only after
    // the post.
    std::function<int(TestData&)> expectedKey;  // read after the post
};

TEST(EditableRowModelInsert, ANewRowGetsItsKeyAndTheFixedValuesOfTheDetailGrid)
{
    // GEN_ID with a step of 0 reads the generator without moving it, so it gives the key the post
    // has just drawn. In the second case 41 is the stored key 40 plus 1: the highest key is taken
    // over the whole table, although that address belongs to employee 5 and is not in the grid.
    const KeyCase cases[] = {
        {"NewId", [](TEditableRowModel&) {},
         [](TestData& t) { return t.rows(u"SELECT GEN_ID(GEN_AUTOLINK, 0) FROM RDB$DATABASE"_s)[0][0].toInt(); }},
        {"highest + 1", [](TEditableRowModel& m) { m.setKeyAsHighestPlusOne(); }, [](TestData&) { return 41; }},
        {"key maker", [](TEditableRowModel& m) { m.setKeyMaker([] { return QVariant(9001); }); },
         [](TestData&) { return 9001; }},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own database, so a key drawn or a row stored in one case cannot
        // change the expected key of the next.
        TestData t;
        // Another employee's address: the detail grid of employee 77 starts empty.
        t.insert(u"ADRESSEN"_s, {u"ADR_ID"_s, 40, u"ADR_MANR"_s, 5, u"ADR_NAME1"_s, u"Fremd"_s});
        TEditableRowModel model(*t.data, u"ADRESSEN"_s, u"ADR_ID"_s);
        model.setSelect(u"SELECT * FROM ADRESSEN WHERE ADR_MANR = ? ORDER BY ADR_ID"_s, {77});
        const int name = model.addColumn(u"ADR_NAME1"_s, u"120,Name"_s);
        model.addColumn(u"ADR_ORT"_s, u"120,Ort"_s);
        // Neither of these fields has a column in the grid, yet both are written with the new row.
        // Without the employee number the posted row would not match the select of its own detail
        // grid.
        model.setNewRowValue(u"ADR_MANR"_s, 77);
        model.setNewRowValue(u"ADR_KURZ"_s, u"privat"_s);
        c.setUp(model);
        ASSERT_TRUE(model.open());
        ASSERT_EQ(model.rowCount(), 0);

        const int row = model.insertNewRow();
        ASSERT_EQ(row, 0);
        EXPECT_TRUE(model.isNewRow(row));
        // The key is set by the post and not by the insert, so a row that is cancelled never had
        // one.
        EXPECT_FALSE(model.key(row).isValid());
        ASSERT_TRUE(model.setData(model.index(row, name), u"Müller"_s));
        ASSERT_TRUE(model.post()) << t.msgs.texts().join(u'\n').toStdString();

        const int key = c.expectedKey(t);
        EXPECT_EQ(model.key(row), key);
        EXPECT_FALSE(model.isNewRow(row));
        // The town was neither typed nor given a starting value, so it is stored as NULL and not
        // as an empty text.
        EXPECT_EQ(committedRows(t, u"SELECT ADR_ID, ADR_MANR, ADR_KURZ, ADR_NAME1, ADR_ORT FROM ADRESSEN "
                                   "WHERE ADR_MANR = 77"_s),
                  (QList<QVariantList>{{key, 77, u"privat"_s, u"Müller"_s, QVariant()}}));
        EXPECT_TRUE(t.msgs.entries().isEmpty());
    }
}

TEST(EditableRowModelInsert, ANewRowGoesToItsPositionWithItsStartingValues)
{
    TariffGrid g;
    // The new row takes position 1 and moves B from row 1 to row 2; the cancel below moves it
    // back.
    EXPECT_EQ(g.model.insertNewRow(1), 1);
    EXPECT_EQ(g.model.value(1, u"TARIF_KURZ"_s), u"neu"_s);
    EXPECT_EQ(g.model.value(2, u"TARIF_KURZ"_s), u"B"_s);
    g.model.cancel();
    // Called without a position, the new row goes behind the two stored ones, which makes it row
    // 2.
    EXPECT_EQ(g.model.insertNewRow(), 2) << "out of range means at the end";
}

TEST(EditableRowModelInsert, ThePostedRowShowsWhatTheDatabaseTriggersComputed)
{
    TestData t;
    TEditableRowModel model(*t.data, u"URLAUB"_s, u"UR_ID"_s);
    model.setSelect(u"SELECT * FROM URLAUB WHERE MA_ID = ? ORDER BY URLB_JAHR"_s, {7});
    model.addColumn(u"URLB_JAHR"_s, u"60,Jahr"_s, TEditableRowModel::Kind::Integer);
    const int days = model.addColumn(u"URLB_ANZTAGE"_s, u"60,Tage"_s, TEditableRowModel::Kind::Decimal);
    // The remaining days are only shown. Their value comes from the database, so the row has to be
    // read again after each post.
    model.addColumn(u"URLB_REST"_s, u"60,Resttage"_s, TEditableRowModel::Kind::ReadOnly);
    model.setNewRowValue(u"MA_ID"_s, 7);
    model.setNewRowValue(u"URLB_JAHR"_s, 2025);
    model.setNewRowValue(u"URLB_VORJAHR"_s, 5);
    model.setNewRowValue(u"URLB_VERFG"_s, 0);
    ASSERT_TRUE(model.open());

    const int row = model.insertNewRow();
    ASSERT_TRUE(model.setData(model.index(row, days), 30));
    ASSERT_TRUE(model.post()) << t.msgs.texts().join(u'\n').toStdString();
    // 5 days from the previous year plus 30 typed, less 0 in URLB_VERFG, make 35.
    EXPECT_EQ(model.value(row, u"URLB_REST"_s).toDouble(), 35.0);

    // setValue() reaches a field that has no column in the grid. With 12 in URLB_VERFG the rest
    // becomes 5 + 30 - 12 = 23, so an UPDATE brings back the computed value just as the insert
    // did.
    ASSERT_TRUE(model.setValue(row, u"URLB_VERFG"_s, 12));
    ASSERT_TRUE(model.post());
    EXPECT_EQ(model.value(row, u"URLB_REST"_s).toDouble(), 23.0);
}

// Cancel

TEST(EditableRowModelCancel, CancelOfAnEditRestoresTheStoredValuesAndWritesNothing)
{
    TariffGrid g;
    ASSERT_TRUE(g.type(1, g.kurz, u"Z"_s));
    ASSERT_TRUE(g.type(1, g.bez, u"Zeta"_s));
    g.model.revert();  // what an item view calls on Escape
    EXPECT_FALSE(g.model.isEditing());
    EXPECT_EQ(g.model.value(1, u"TARIF_KURZ"_s), u"B"_s);
    EXPECT_EQ(g.model.data(g.model.index(1, g.bez)).toString(), u"Beta"_s);
    EXPECT_EQ(g.stored(), kTwoTariffs);
    // A post without a pending edit is a success and not an error, so a caller need not ask
    // isEditing() first.
    EXPECT_TRUE(g.model.post()) << "nothing is pending any more";
    EXPECT_EQ(g.stored(), kTwoTariffs);
}

TEST(EditableRowModelCancel, CancelOfANewRowDropsIt)
{
    TariffGrid g;
    const int row = g.model.insertNewRow();
    // The typed value must not keep the row alive: cancelling a new row takes it out of the grid,
    // while cancelling an edit only restores its values.
    ASSERT_TRUE(g.type(row, g.bez, u"Gamma"_s));
    g.model.cancel();
    EXPECT_EQ(g.model.rowCount(), 2);
    EXPECT_FALSE(g.model.isEditing());
    EXPECT_EQ(g.stored(), kTwoTariffs);
}

// Failed and refused posts

struct FailCase
{
    const char* name;
    // Runs after the grid was opened and changes only the table's rules, not its rows, so the grid
    // still matches the database.
    std::function<void(TestData&)> fixture;
    // Types the faulty values into a fresh grid; returns the row.
    std::function<int(TEditableRowModel&)> typeFaulty;
    // In most cases a different field from the faulty one, which shows that the whole row is kept
    // and not just the rejected value.
    QString field;       // a field whose typed value must survive
    QVariant typed;
    // The word that the heading of the report names: Insert for a new row, Update for a stored
    // one.
    QString operation;   // of the report
    std::function<void(TEditableRowModel&, int row)> repair;
};

TEST(EditableRowModelFailure, AFailedPostKeepsTheTypedValuesAndShowsTheReport)
{
    const FailCase cases[] = {
        {"unique index",
         [](TestData& t) { t.exec(u"CREATE UNIQUE INDEX TEST_TARIF_KURZ ON TARIF (TARIF_KURZ)"_s); },
         [](TEditableRowModel& m) {
             // The harmless description is typed before the short name A, which belongs to tariff
             // 11. The UPDATE carries both fields, so its failure must leave the new description
             // in the grid as well as undo it in the table.
             m.setValue(1, u"TARIF_BEZ"_s, u"Beta neu"_s);
             m.setValue(1, u"TARIF_KURZ"_s, u"A"_s);
             return 1;
         },
         u"TARIF_BEZ"_s, u"Beta neu"_s, u"Update"_s,
         [](TEditableRowModel& m, int row) { m.setValue(row, u"TARIF_KURZ"_s, u"C"_s); }},
        {"check constraint",
         [](TestData& t) { t.exec(u"ALTER TABLE TARIF ADD CONSTRAINT TEST_TARIF_BEZ CHECK (TARIF_BEZ <> 'verboten')"_s); },
         [](TEditableRowModel& m) {
             // The stored texts Alpha and Beta satisfy the constraint, so it can be added; only
             // this value breaks it.
             m.setValue(0, u"TARIF_BEZ"_s, u"verboten"_s);
             return 0;
         },
         u"TARIF_BEZ"_s, u"verboten"_s, u"Update"_s,
         [](TEditableRowModel& m, int row) { m.setValue(row, u"TARIF_BEZ"_s, u"erlaubt"_s); }},
        {"not null in a new row",
         [](TestData&) {},
         [](TEditableRowModel& m) {
             const int row = m.insertNewRow();
             // This clears the starting value "neu", without which the row would be posted with a
             // valid short name.
             m.setValue(row, u"TARIF_KURZ"_s, QVariant());
             m.setValue(row, u"TARIF_BEZ"_s, u"ohne Kurzname"_s);
             return row;
         },
         u"TARIF_BEZ"_s, u"ohne Kurzname"_s, u"Insert"_s,
         [](TEditableRowModel& m, int row) { m.setValue(row, u"TARIF_KURZ"_s, u"K"_s); }},
        {"character outside ISO 8859-1",
         [](TestData&) {},
         [](TEditableRowModel& m) {
             // The euro sign has no code in ISO 8859-1. The post has to fail with a report like
             // any other and must not store a replacement character.
             m.setValue(0, u"TARIF_BEZ"_s, u"Preis in \u20AC"_s);
             return 0;
         },
         u"TARIF_BEZ"_s, u"Preis in \u20AC"_s, u"Update"_s,
         [](TEditableRowModel& m, int row) { m.setValue(row, u"TARIF_BEZ"_s, u"Preis in EUR"_s); }},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.name);
        TariffGrid g;
        c.fixture(g.t);
        const int row = c.typeFaulty(g.model);
        // Counted after typing, so it is 3 in the case with a new row and 2 in the others. The
        // failed post must not change it, and after the repair the table holds the same number.
        const int rows = g.model.rowCount();

        EXPECT_FALSE(g.model.post());
        EXPECT_TRUE(g.model.isEditing());
        EXPECT_EQ(g.model.editRow(), row);
        EXPECT_EQ(g.model.rowCount(), rows);
        EXPECT_EQ(g.model.value(row, c.field), c.typed);
        EXPECT_EQ(g.stored(), kTwoTariffs);
        EXPECT_TRUE(g.posted.isEmpty());
        // One failed post gives exactly one error, so the clerk does not see the same failure
        // twice.
        ASSERT_EQ(g.t.msgs.errors().size(), 1) << g.t.msgs.texts().join(u'\n').toStdString();
        EXPECT_TRUE(g.t.msgs.errors()[0].startsWith(u"Fehler bei SQL Befehl "_s + c.operation + u'\n'))
            << g.t.msgs.errors()[0].toStdString();
        EXPECT_TRUE(g.t.msgs.errors()[0].contains(u"TARIF"_s));
        EXPECT_FALSE(g.t.msgs.clipboard().isEmpty());

        // The clerk corrects the value and posts again.
        c.repair(g.model, row);
        // The repair changes one field only. That the post now succeeds shows that the failed one
        // left neither a stuck transaction nor a half-finished edit behind.
        EXPECT_TRUE(g.model.post()) << g.t.msgs.texts().join(u'\n').toStdString();
        EXPECT_FALSE(g.model.isEditing());
        EXPECT_EQ(g.stored().size(), rows);
    }
}

TEST(EditableRowModelFailure, AnEditOfARowDeletedElsewhereIsRefusedWithAMessage)
{
    TariffGrid g;
    ASSERT_TRUE(g.type(1, g.bez, u"Beta neu"_s));
    // The row is deleted only after the typing, so the UPDATE of the post finds no row with key
    // 12. No SQL error arises from that; the model has to notice it by itself.
    g.t.exec(u"DELETE FROM TARIF WHERE TARIF_ID = 12"_s);

    EXPECT_FALSE(g.model.post());
    EXPECT_TRUE(g.model.isEditing());
    EXPECT_EQ(g.model.value(1, u"TARIF_BEZ"_s), u"Beta neu"_s);
    ASSERT_EQ(g.t.msgs.entries().size(), 1);
    // A warning and not an error report, because no statement failed.
    EXPECT_EQ(g.t.msgs.entries()[0].kind, MsgKind::Warning);
    EXPECT_TRUE(g.t.msgs.entries()[0].text.startsWith(u"Der Datensatz ist nicht mehr vorhanden"_s));
}

TEST(EditableRowModelFailure, ARefusedValidationKeepsTheRowInEditAndShowsTheMessage)
{
    TariffGrid g;
    QList<bool> askedForNew;
    // The validator gets the row as typed. A text that is not empty refuses the post and is shown
    // as the message; an empty one lets it pass.
    g.model.setValidator([&](const TRecord& row, bool isNew) {
        askedForNew << isNew;
        return row.value(u"TARIF_KURZ"_s).toString().trimmed().isEmpty() ? u"Der Kurzname muss angegeben werden."_s
                                                                         : QString();
    });
    // A single blank counts as empty only because the validator trims it. The database itself
    // would take it, so nothing but the validator stops this post.
    ASSERT_TRUE(g.type(0, g.kurz, u" "_s));
    EXPECT_FALSE(g.model.post());
    EXPECT_TRUE(g.model.isEditing());
    EXPECT_EQ(g.model.value(0, u"TARIF_KURZ"_s), u" "_s);
    EXPECT_EQ(g.stored(), kTwoTariffs);
    ASSERT_EQ(g.t.msgs.entries().size(), 1);
    EXPECT_EQ(g.t.msgs.entries()[0].kind, MsgKind::Warning);
    EXPECT_EQ(g.t.msgs.entries()[0].text, u"Der Kurzname muss angegeben werden."_s);

    ASSERT_TRUE(g.type(0, g.kurz, u"A2"_s));
    EXPECT_TRUE(g.model.post());
    const int row = g.model.insertNewRow();
    // Nothing was typed into this row. Its starting value satisfies the validator, which is asked
    // for it as well.
    EXPECT_TRUE(g.model.post());
    EXPECT_EQ(g.model.value(row, u"TARIF_KURZ"_s), u"neu"_s);
    // One entry for each post: the refused one and the corrected one of the stored row, then the
    // one of the new row.
    EXPECT_EQ(askedForNew, (QList<bool>{false, false, true}));
}

// The post hook: more statements in the post's transaction

TEST(EditableRowModelHook, TheHookRunsInThePostsTransactionAndItsFailureUndoesTheRow)
{
    // hookSucceeds is what the hook returns, posted what the whole post is expected to return.
    // They differ in the third case, where the hook agrees but its statement fails.
    struct Case { const char* name; bool hookSucceeds; const char* hookStatement; bool posted; };
    const Case cases[] = {
        {"hook writes", true, "INSERT INTO TARIF (TARIF_ID, TARIF_KURZ) VALUES (99, 'H')", true},
        {"hook refuses", false, "INSERT INTO TARIF (TARIF_ID, TARIF_KURZ) VALUES (99, 'H')", false},
        {"hook statement fails", true, "INSERT INTO TARIF (TARIF_ID, TARIF_KURZ) VALUES (11, 'H')", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TariffGrid g;
        g.model.setPostHook([&](const TRecord& row, bool isNew) {
            EXPECT_TRUE(isNew);
            EXPECT_EQ(row.value(u"TARIF_BEZ"_s), u"Gamma"_s);
            // The statement runs on the shared data object and so in the transaction of the post.
            // In the third case it uses the key 11 again, which is already stored.
            g.t.data->Sql.IBExec(QString::fromLatin1(c.hookStatement));
            return c.hookSucceeds;
        });
        const int row = g.model.insertNewRow();
        ASSERT_TRUE(g.type(row, g.bez, u"Gamma"_s));
        EXPECT_EQ(g.model.post(), c.posted);
        // Four rows are the two tariffs, the new one and the hook's 99. After a failure both the
        // new row and the hook's row are gone, which leaves two.
        const int expected = c.posted ? 4 : 2;
        EXPECT_EQ(committedRows(g.t, u"SELECT TARIF_ID FROM TARIF"_s).size(), expected);
        EXPECT_EQ(g.model.isEditing(), !c.posted);
        if (!c.posted) {
            // The key drawn for the failed insert is taken out of the row again, so the row still
            // counts as new.
            EXPECT_FALSE(g.model.key(row).isValid()) << "a later attempt draws a key of its own";
        }
    }
}

// Delete

TEST(EditableRowModelDelete, DeleteRemovesTheRowFromTableAndGrid)
{
    TariffGrid g;
    ASSERT_TRUE(g.type(0, g.bez, u"wird gelöscht"_s));  // a pending edit of the row itself goes with it
    ASSERT_TRUE(g.model.deleteRow(0));
    EXPECT_EQ(g.model.rowCount(), 1);
    EXPECT_FALSE(g.model.isEditing());
    // B has moved up to row 0, so row numbers kept from before a delete are no longer valid.
    EXPECT_EQ(g.model.value(0, u"TARIF_KURZ"_s), u"B"_s);
    EXPECT_EQ(committedRows(g.t, u"SELECT TARIF_ID, TARIF_KURZ, TARIF_BEZ FROM TARIF"_s),
              (QList<QVariantList>{{12, u"B"_s, u"Beta"_s}}));
    EXPECT_EQ(g.deleted, QList<QVariant>{11});

    const int row = g.model.insertNewRow();
    EXPECT_TRUE(g.model.deleteRow(row)) << "a new row is just dropped";
    EXPECT_EQ(g.model.rowCount(), 1);
    // Dropping a new row sends no rowDeleted, because nothing was stored under a key.
    EXPECT_EQ(g.deleted, QList<QVariant>{11});
    EXPECT_TRUE(g.t.msgs.entries().isEmpty());
}

TEST(EditableRowModelDelete, ARefusedDeleteKeepsTheRowAndShowsTheReport)
{
    TariffGrid g;
    // The reference to tariff 12 makes the database refuse to delete row 1. The grid may drop a
    // row only after the DELETE has succeeded.
    g.t.exec(u"CREATE TABLE TEST_TARIFREF (ID INTEGER NOT NULL PRIMARY KEY, "
              "TARIF INTEGER REFERENCES TARIF (TARIF_ID))"_s);
    g.t.exec(u"INSERT INTO TEST_TARIFREF (ID, TARIF) VALUES (1, 12)"_s);
    EXPECT_FALSE(g.model.deleteRow(1));
    EXPECT_EQ(g.model.rowCount(), 2);
    EXPECT_EQ(g.stored(), kTwoTariffs);
    EXPECT_TRUE(g.deleted.isEmpty());
    ASSERT_EQ(g.t.msgs.errors().size(), 1);
    // The second line of the report begins with the failed statement itself.
    EXPECT_TRUE(g.t.msgs.errors()[0].startsWith(u"Fehler bei SQL Befehl Delete\nDelete from TARIF"_s));
}

// Held posts: nothing is written until the window saves; then one transaction of its own.

TEST(EditableRowModelHeld, PostsInsertsAndDeletesWaitForWriteHeldAndOpenDropsThem)
{
    TariffGrid g;
    g.model.setHoldPosts(true);
    EXPECT_FALSE(g.model.hasHeldChanges());
    ASSERT_TRUE(g.type(0, g.bez, u"Alpha neu"_s));
    // With held posts this ends the edit and notes the change in the model; true does not mean
    // here that the database has accepted the row.
    ASSERT_TRUE(g.model.post());
    const int row = g.model.insertNewRow();
    ASSERT_TRUE(g.type(row, g.kurz, u"C"_s));
    ASSERT_TRUE(g.model.post());
    const QVariant newKey = g.model.key(row);
    EXPECT_GT(newKey.toInt(), 1000) << "a held new row gets its key when it is posted";
    // The new row stands at position 2, so row 1 is still B with the key 12.
    ASSERT_TRUE(g.model.deleteRow(1));  // B
    EXPECT_TRUE(g.model.hasHeldChanges());
    EXPECT_EQ(g.stored(), kTwoTariffs) << "nothing reached the database yet";
    // rowDeleted is sent when the row leaves the grid, before the DELETE is written. A listener
    // must not take it as proof that the row is gone from the table.
    EXPECT_TRUE(g.deleted == QList<QVariant>{12});

    // An undo: the rows as stored come back.
    ASSERT_TRUE(g.model.open());
    // Opening again discards the held update, insert and delete together, not just a pending edit.
    EXPECT_FALSE(g.model.hasHeldChanges());
    EXPECT_EQ(g.model.rowCount(), 2);
    EXPECT_EQ(g.model.value(0, u"TARIF_BEZ"_s), u"Alpha"_s);

    // The same changes saved: one transaction the caller commits.
    ASSERT_TRUE(g.type(0, g.bez, u"Alpha neu"_s));
    const int again = g.model.insertNewRow();
    ASSERT_TRUE(g.type(again, g.kurz, u"C"_s));  // left in edit state: writeHeld posts it
    // The new row is still unposted when the row above it goes, and moves from 2 to 1. What was
    // typed into it must follow it.
    ASSERT_TRUE(g.model.deleteRow(1));
    // The caller begins the transaction and commits it, so the held rows can be saved together
    // with other data of a window.
    g.t.data->BeginWork();
    ASSERT_TRUE(g.model.writeHeld()) << g.t.msgs.texts().join(u'\n').toStdString();
    // The other connection still sees the old state after writeHeld() has succeeded. Only the
    // commit below makes the changes visible to it.
    EXPECT_EQ(committedRows(g.t, u"SELECT TARIF_KURZ FROM TARIF ORDER BY TARIF_KURZ"_s),
              (QList<QVariantList>{{u"A"_s}, {u"B"_s}})) << "not committed by the model";
    g.t.data->CommitWork(true);
    EXPECT_EQ(committedRows(g.t, u"SELECT TARIF_KURZ, TARIF_BEZ FROM TARIF ORDER BY TARIF_KURZ"_s),
              (QList<QVariantList>{{u"A"_s, u"Alpha neu"_s}, {u"C"_s, QVariant()}}));
    EXPECT_TRUE(g.t.msgs.entries().isEmpty());
}

TEST(EditableRowModelHeld, AFailingStatementLeavesTheHeldRowsForAnotherTry)
{
    TariffGrid g;
    g.model.setHoldPosts(true);
    ASSERT_TRUE(g.type(0, g.bez, u"Alpha neu"_s));
    // Starting on row 1 posts row 0, here into the held changes. The NULL is accepted for now,
    // because only the database checks the column.
    ASSERT_TRUE(g.model.setValue(1, u"TARIF_KURZ"_s, QVariant()));  // NOT NULL
    ASSERT_TRUE(g.model.post()) << "a held post does not reach the database";
    g.t.data->BeginWork();
    EXPECT_FALSE(g.model.writeHeld());
    // The update of row 0 was valid, but it is undone with that of row 1, so the table never keeps
    // half of the held changes.
    EXPECT_EQ(g.stored(), kTwoTariffs) << "the first row's update went back with the failed one";
    EXPECT_EQ(g.t.msgs.errors().size(), 1);
    EXPECT_TRUE(g.model.hasHeldChanges());
    EXPECT_EQ(g.model.value(0, u"TARIF_BEZ"_s), u"Alpha neu"_s);

    ASSERT_TRUE(g.model.setValue(1, u"TARIF_KURZ"_s, u"B2"_s));
    // The work is begun anew for the second try. The update of row 0 has to be written again,
    // since the first try undid it; the model therefore keeps all held rows and not only the
    // failed one.
    g.t.data->BeginWork();
    ASSERT_TRUE(g.model.writeHeld());
    g.t.data->CommitWork(true);
    EXPECT_EQ(g.stored(), (QList<QVariantList>{{11, u"A"_s, u"Alpha neu"_s}, {12, u"B2"_s, u"Beta"_s}}));
}

// Columns: lookups, checks, dates, numbers, text lengths, quotes

TEST(EditableRowModelColumns, ALookupShowsTheTextAndStoresTheKey)
{
    TestData t;
    t.insert(u"ANWESABW"_s, {u"ANWABW_ID"_s, 31, u"KONTO_NR"_s, 2, u"ANWABW_TYP"_s, 0, u"ANWABW_BEZ"_s, u"Urlaub"_s});
    t.insert(u"ANWESABW"_s, {u"ANWABW_ID"_s, 32, u"KONTO_NR"_s, 8, u"ANWABW_TYP"_s, 0, u"ANWABW_BEZ"_s, u"Alt"_s});
    TEditableRowModel model(*t.data, u"ANWESABW"_s, u"ANWABW_ID"_s);
    model.setSelect(u"SELECT * FROM ANWESABW WHERE ANWABW_TYP = ? ORDER BY ANWABW_ID"_s, {0});
    // Each entry is a text and its key. The position in the list has no fixed relation to the key:
    // Urlaubskonto has key 2 but index 1.
    const QList<LookupEntry> accounts{{u"Gleitzeit"_s, 1}, {u"Urlaubskonto"_s, 2}, {u"Krankheit"_s, 3}};
    const int account = model.addLookupColumn(u"KONTO_NR"_s, u"110,Konto"_s, accounts);
    ASSERT_TRUE(model.open());

    EXPECT_EQ(model.data(model.index(0, account)).toString(), u"Urlaubskonto"_s);
    EXPECT_EQ(model.data(model.index(1, account)).toString(), QString()) << "a key missing from the list";
    // The edit role gives the stored key 2, and lookupIndex() turns it into the position an editor
    // has to select.
    EXPECT_EQ(model.lookupIndex(account, model.data(model.index(0, account), Qt::EditRole)), 1);

    // The value set is the key 3, not the text; the display follows from the list at once, before
    // the post.
    ASSERT_TRUE(model.setData(model.index(0, account), 3));
    EXPECT_EQ(model.data(model.index(0, account)).toString(), u"Krankheit"_s);
    ASSERT_TRUE(model.post());
    EXPECT_EQ(t.rows(u"SELECT KONTO_NR FROM ANWESABW WHERE ANWABW_ID = 31"_s)[0][0], 3);

    // The new list replaces the old one without another open(). Key 8, shown as empty until now,
    // finds its text.
    model.setLookupEntries(account, {{u"Altkonto"_s, 8}});
    EXPECT_EQ(model.data(model.index(1, account)).toString(), u"Altkonto"_s);
}

TEST(EditableRowModelColumns, CheckBoxesStoreTheValuesTheirColumnNeeds)
{
    struct Case
    {
        const char* name;
        QString table, key, field, select;
        // The pairs are given flat, each column name followed by its value, as insert() takes
        // them.
        QVariantList row;  // columns and values of the stored row
        // The same box has to write the text '1' or '0' in one table and the number 1 or 0 in the
        // other, so the column is told both values.
        QVariant checked, unchecked;
    };
    const Case cases[] = {
        {"character '1'/'0'", u"AUSWEIS"_s, u"AW_ID"_s, u"AW_TERM2"_s, u"SELECT * FROM AUSWEIS"_s,
         {u"AW_ID"_s, 5, u"AW_MAID"_s, 7, u"AW_NR"_s, u"K1"_s, u"AW_TERM2"_s, u"1"_s}, u"1"_s, u"0"_s},
        {"number 1/0", u"LOHNARTEN"_s, u"LA_ID"_s, u"LA_TERM"_s, u"SELECT * FROM LOHNARTEN"_s,
         {u"LA_ID"_s, 5, u"LA_NR"_s, 100, u"LA_NAME"_s, u"Normal"_s, u"LA_TERM"_s, 1}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestData t;
        t.insert(c.table, c.row);
        TEditableRowModel model(*t.data, c.table, c.key);
        model.setSelect(c.select);
        const int box = model.addCheckColumn(c.field, u"30,T"_s, c.checked, c.unchecked);
        ASSERT_TRUE(model.open());
        const QModelIndex cell = model.index(0, box);
        EXPECT_TRUE(model.flags(cell) & Qt::ItemIsUserCheckable);
        // The cell is ticked directly through the check state role; it must not open a text editor
        // as well.
        EXPECT_FALSE(model.flags(cell) & Qt::ItemIsEditable);
        EXPECT_EQ(model.data(cell, Qt::CheckStateRole), Qt::Checked);

        ASSERT_TRUE(model.setData(cell, Qt::Unchecked, Qt::CheckStateRole));
        EXPECT_EQ(model.data(cell, Qt::CheckStateRole), Qt::Unchecked);
        ASSERT_TRUE(model.post()) << t.msgs.texts().join(u'\n').toStdString();
        // No condition is needed, because the table holds only the one row inserted above.
        const QString read = u"SELECT "_s + c.field + u" FROM "_s + c.table;
        EXPECT_EQ(t.rows(read)[0][0], c.unchecked);

        // Checked again from the unchecked state, so that both values have been written by the
        // model and not just read from the inserted row.
        ASSERT_TRUE(model.setData(cell, Qt::Checked, Qt::CheckStateRole));
        ASSERT_TRUE(model.post());
        EXPECT_EQ(t.rows(read)[0][0], c.checked);
    }
}

TEST(EditableRowModelColumns, DatesTimesAndNumbersRoundTripAndEmptyCellsStoreNull)
{
    TestData t;
    t.insert(u"AUSWEIS"_s, {u"AW_ID"_s, 5, u"AW_MAID"_s, 7, u"AW_BEGIN"_s, QDate(2025, 1, 1), u"AW_ENDE"_s,
                            QDate(2025, 6, 30)});
    TEditableRowModel badges(*t.data, u"AUSWEIS"_s, u"AW_ID"_s);
    badges.setSelect(u"SELECT * FROM AUSWEIS"_s);
    const int begin = badges.addColumn(u"AW_BEGIN"_s, u"80,gültig von"_s, TEditableRowModel::Kind::Date);
    const int end = badges.addColumn(u"AW_ENDE"_s, u"80,gültig bis"_s, TEditableRowModel::Kind::Date);
    ASSERT_TRUE(badges.open());
    EXPECT_EQ(badges.data(badges.index(0, end)).toString(), u"30.06.2025"_s);
    // A text that is not a date is refused when it is typed and does not wait for the post.
    EXPECT_FALSE(badges.setData(badges.index(0, begin), u"kein Datum"_s));
    ASSERT_TRUE(badges.setData(badges.index(0, begin), QDate(2025, 10, 15)));
    // An invalid QVariant clears the cell and is stored as NULL.
    ASSERT_TRUE(badges.setData(badges.index(0, end), QVariant()));  // open-ended again
    ASSERT_TRUE(badges.post()) << t.msgs.texts().join(u'\n').toStdString();
    EXPECT_EQ(t.rows(u"SELECT AW_BEGIN, AW_ENDE FROM AUSWEIS"_s)[0], (QVariantList{QDate(2025, 10, 15), QVariant()}));
    EXPECT_EQ(badges.data(badges.index(0, begin)).toString(), u"15.10.2025"_s);

    t.insert(u"ZUSCHLAG"_s, {u"ZUS_ID"_s, 6, u"KTO_NR"_s, 1, u"ZUS_NAME"_s, u"Nacht"_s, u"ZUS_TYP"_s, u"N"_s,
                             u"ZUS_PROZ"_s, 25.0, u"ZUS_ART"_s, 0, u"ZUS_ARZBEG"_s, QTime(22, 0)});
    TEditableRowModel rules(*t.data, u"ZUSCHLAG"_s, u"ZUS_ID"_s);
    rules.setSelect(u"SELECT * FROM ZUSCHLAG"_s);
    const int from = rules.addColumn(u"ZUS_ARZBEG"_s, u"60,von"_s, TEditableRowModel::Kind::Time);
    const int percent = rules.addColumn(u"ZUS_PROZ"_s, u"60,Prozent"_s, TEditableRowModel::Kind::Decimal);
    const int weekday = rules.addColumn(u"ZUS_WOTAG"_s, u"60,Tag"_s, TEditableRowModel::Kind::Integer);
    ASSERT_TRUE(rules.open());
    EXPECT_EQ(rules.data(rules.index(0, from)).toString(), u"22:00"_s);
    EXPECT_EQ(rules.data(rules.index(0, percent)).toString(), u"25"_s);
    // An integer column refuses a word; it must not turn it into 0.
    EXPECT_FALSE(rules.setData(rules.index(0, weekday), u"Montag"_s));
    ASSERT_TRUE(rules.setData(rules.index(0, from), QTime(21, 30)));
    ASSERT_TRUE(rules.setData(rules.index(0, percent), 12.5));
    ASSERT_TRUE(rules.setData(rules.index(0, weekday), 3));
    ASSERT_TRUE(rules.post()) << t.msgs.texts().join(u'\n').toStdString();
    EXPECT_EQ(t.rows(u"SELECT ZUS_ARZBEG, ZUS_PROZ, ZUS_WOTAG FROM ZUSCHLAG"_s)[0],
              (QVariantList{QTime(21, 30), 12.5, 3}));
    // The display uses a decimal comma and no needless places: 25.0 appears as 25 and 12.5 as
    // 12,5. The stored value stays a number.
    EXPECT_EQ(rules.data(rules.index(0, percent)).toString(), u"12,5"_s);
    // An emptied editor delivers an empty text and not an invalid value. In a number column that
    // has to become NULL and not 0.
    ASSERT_TRUE(rules.setData(rules.index(0, weekday), u""_s));
    ASSERT_TRUE(rules.post());
    EXPECT_EQ(t.rows(u"SELECT ZUS_WOTAG FROM ZUSCHLAG"_s)[0][0], QVariant());
}

TEST(EditableRowModelColumns, TextColumnsTakeNoMoreThanTheirDeclaredLength)
{
    TariffGrid g;
    // The limits of 6 and 20 characters are those of the table's columns; the grid definition
    // above gives none.
    EXPECT_EQ(g.model.maxLength(g.kurz), 6);
    EXPECT_EQ(g.model.maxLength(g.bez), 20);
    // Seven characters are one too many. The value is refused as a whole and not cut, and the
    // refusal does not even put the row into edit.
    EXPECT_FALSE(g.type(0, g.kurz, u"1234567"_s));
    EXPECT_FALSE(g.model.isEditing());
    EXPECT_TRUE(g.type(0, g.kurz, u"123456"_s));
    EXPECT_TRUE(g.model.post());
    EXPECT_EQ(g.stored()[0][1], u"123456"_s);
}

TEST(EditableRowModelColumns, TextsAreStoredAsTyped)
{
    // Quotes, comment signs and blanks at both ends must come back exactly as typed. All the texts
    // fit into the 20 characters of the column, the longest with 19, and each differs from the one
    // before, so each post really writes.
    const QString texts[] = {u"O'Brien"_s, u"Müller-Lüdenscheidt"_s, u"x' OR '1'='1"_s, u"a'');--"_s, u"  Rand  "_s};
    TariffGrid g;
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        ASSERT_TRUE(g.type(0, g.bez, text));
        ASSERT_TRUE(g.model.post()) << g.t.msgs.texts().join(u'\n').toStdString();
        EXPECT_EQ(g.stored(), (QList<QVariantList>{{11, u"A"_s, text}, {12, u"B"_s, u"Beta"_s}}));
        EXPECT_EQ(g.model.value(0, u"TARIF_BEZ"_s), text);
    }
    EXPECT_TRUE(g.t.msgs.entries().isEmpty());
}

TEST(EditableRowModelColumns, ReadOnlyColumnsAndASelectWithoutTheKeyAreRefused)
{
    TariffGrid g;
    // The column is added after the grid was opened, so the rows are read again before it is used.
    const int shown = g.model.addColumn(u"TARIF_ID"_s, u"40,Nr"_s, TEditableRowModel::Kind::ReadOnly);
    g.open();
    EXPECT_FALSE(g.model.flags(g.model.index(0, shown)) & Qt::ItemIsEditable);
    EXPECT_FALSE(g.type(0, shown, 99));

    TEditableRowModel keyless(*g.t.data, u"TARIF"_s, u"TARIF_ID"_s);
    keyless.setSelect(u"SELECT TARIF_KURZ FROM TARIF"_s);
    // Without the key in the select the model could not tell which record a row belongs to, so it
    // refuses to open and stays empty instead of showing rows it cannot write.
    EXPECT_FALSE(keyless.open());
    EXPECT_EQ(keyless.rowCount(), 0);
    // The single error is that of the failed open; the refused typing into the read-only column
    // above gave no message.
    ASSERT_EQ(g.t.msgs.errors().size(), 1);
    EXPECT_TRUE(g.t.msgs.errors()[0].contains(u"TARIF_ID"_s));
}

} // namespace
