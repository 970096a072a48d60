// The grid variants of the master-table window (tariffs, cost centres, time accounts,
// absence and attendance kinds) driven as a clerk would: new rows stored at once with their
// starting values, typing into the cells, numbers with a decimal comma, the account drop-down
// and the colour cell, deleting with the references checked, discarding, closing, the rights,
// and the lookup lists reloaded after the window closed.

#include "database/editablerowmodel.h"
#include "masterdata/ui/farbzelle.h"
#include "tests/masterdata/masterwindowfixture.h"
#include "widgets/editablegrid.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>

using namespace master_windows;

namespace {

// Shortcuts on top of the window fixture for tests that work in the grid. They all go through
// m_window, so a test calls open() with a variant code before using them.
class MasterTables : public MasterWindows
{
protected:
    // Fetched anew on each call instead of being kept, because several tests open more than one
    // window and a stored pointer would still belong to the earlier one.
    TEditableGrid* grid() { return m_window->editableGrid(); }
    TEditableRowModel* model() { return m_window->rowModel(); }
    QStringList headings()
    {
        QStringList list;
        for (int c = 0; c < model()->columnCount(); ++c)
            list << model()->headerData(c, Qt::Horizontal).toString();
        return list;
    }
    // Finds the column by its database field, so tests don't depend on the order of the columns.
    // Gives -1 when the open variant has no such field; enter() passes that on unchecked.
    int column(const char* field)
    {
        for (int c = 0; c < model()->columnCount(); ++c)
            if (model()->fieldOf(c) == QLatin1String(field))
                return c;
        return -1;
    }
    // Types into a cell and posts the row with Enter.
    void enter(int row, const char* field, const QString& text)
    {
        QLineEdit* editor = typeIntoCell(grid(), row, column(field), text);
        ASSERT_NE(editor, nullptr) << field;
        QTest::keyClick(editor, Qt::Key_Return);
    }
};

TEST_F(MasterTables, EachGridVariantShowsItsCaptionColumnsAndHelp)
{
    // The lists are compared whole, so the order and number of columns count too. The blank before
    // "Farbe" is part of the heading.
    const struct { char code; const char* caption; QStringList headings; const char* help; } cases[] = {
        {'T', "Bearbeite Tarife", {u"Tarif"_s, u"Tarif Beschreibung"_s}, "Tarife.htm"},
        {'K', "Bearbeite Kostenstelle", {u"Kst. Stelle"_s, u"Kostenstelle Beschreibung"_s, u"Stundensatz"_s}, "Kostenstellen.htm"},
        {'Z', "Bearbeite Zeitkonten", {u"Konto Nr."_s, u"Konto Bezeichnung"_s, u"Sortierung"_s}, "Zeitkonten.htm"},
        {'A', "Bearbeite Abwesenheiten",
         {u"Grund"_s, u"Art"_s, u"Lohnart"_s, u"Soll Zeitfaktor"_s, u"Ist Zeitfaktor"_s, u"Konto"_s, u" Farbe"_s},
         "Abwesenheiten.htm"},
        {'X', "Bearbeite Anwesenheiten",
         {u"Grund"_s, u"Soll Zeitfaktor"_s, u"Ist Zeitfaktor"_s, u"Konto"_s, u" Farbe"_s}, "Anwesenheiten.htm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        TFrmEditStammdaten& w = open(c.code);
        EXPECT_TRUE(w.isGridVariant());
        EXPECT_EQ(w.windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(headings(), c.headings);
        // In a grid the cells themselves are edited, so the separate edit action must stay hidden.
        EXPECT_FALSE(w.action(u"actEdit"_s)->isVisible());
        EXPECT_EQ(w.behaviour().helpTopic(), QString::fromLatin1(c.help));
        // TALLWERK_SOURCE_DIR has to be a string literal, as it is joined to the path at compile
        // time. The help page is looked for in the source tree, so renaming a page without
        // changing its topic fails here.
        EXPECT_TRUE(QFile::exists(QStringLiteral(TALLWERK_SOURCE_DIR "/shell/Dokumentation/") + QString::fromLatin1(c.help)));
    }
}

TEST_F(MasterTables, ANewTariffIsStoredAsNeuAndGetsItsNameInTheGrid)
{
    open('T');
    trigger("actNew");
    // The row is in the table before anything has been typed: "Neu" stores it at once with "neu"
    // as its short name.
    EXPECT_EQ(rows(u"SELECT TARIF_KURZ FROM TARIF"_s), (QList<QVariantList>{{u"neu"_s}}));
    // Taken once for both entries, so the second one relies on the row keeping its place after the
    // first was posted.
    const int row = grid()->currentRow();
    ASSERT_GE(row, 0);
    enter(row, "TARIF_KURZ", u"TVöD"_s);
    enter(row, "TARIF_BEZ", u"öffentlicher Dienst"_s);
    // One row in the result shows that both entries updated the row stored by "Neu" and that
    // neither inserted another.
    EXPECT_EQ(rows(u"SELECT TARIF_KURZ, TARIF_BEZ FROM TARIF"_s), (QList<QVariantList>{{u"TVöD"_s, u"öffentlicher Dienst"_s}}));
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << messages();
}

// After a row is added, every grid still shows its columns whole and no row numbers.
TEST_F(MasterTables, AfterARowIsAddedEveryColumnIsWholeAndNoRowNumbersAreShown)
{
    for (const char code : {'T', 'K', 'Z', 'A', 'X'}) {
        SCOPED_TRACE(code);
        open(code);
        trigger("actNew");
        // A negative row means no new row became current; the messages then show what was refused.
        // The assertion ends the whole test, so the remaining variants are not run.
        ASSERT_GE(grid()->currentRow(), 0) << messages();
        expectWholeColumnsWithoutRowNumbers(grid());
    }
}

TEST_F(MasterTables, ARequiredNameLeftEmptyIsRefusedAndTheRowStaysInEdit)
{
    t.insert(u"TARIF"_s, {u"TARIF_ID"_s, 1, u"TARIF_KURZ"_s, u"A"_s});
    open('T');
    QLineEdit* editor = typeIntoCell(grid(), 0, column("TARIF_KURZ"), QString());
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(t.msgs.texts(), QStringList{u"Das Feld \"Tarif\" muss erfasst sein."_s});
    // A refusal does not throw the entry away: the row stays in edit for the clerk to correct,
    // while the table keeps the old name.
    EXPECT_TRUE(model()->isEditing());
    EXPECT_EQ(value(u"SELECT TARIF_KURZ FROM TARIF"_s), QVariant(u"A"_s));
}

// Fault of the old numbering: a new account had the number 0, the value of "no account".
TEST_F(MasterTables, ANewAccountGetsTheNextFreeNumberAndZeroIsRefused)
{
    open('Z');
    trigger("actNew");
    // The new number follows the highest one and does not fill gaps: with 1 and 3 present it is 4,
    // not 2.
    EXPECT_EQ(rows(u"SELECT KNTO_NR, KNTO_NAME FROM ZEITKONTEN ORDER BY KNTO_NR"_s),
              (QList<QVariantList>{{1, u"Gleitzeit"_s}, {3, u"Zuschläge"_s}, {4, u"neu"_s}}));
    // Looked up by its number, since the place of the new row in the grid is not assumed.
    const int row = model()->findRow(u"KNTO_NR"_s, 4);
    ASSERT_GE(row, 0);
    enter(row, "KNTO_NR", u"0"_s);
    ASSERT_EQ(t.msgs.texts().size(), 1);
    EXPECT_TRUE(t.msgs.texts().first().startsWith(u"Die Kontonummer muss einen positiven Wert haben!"_s)) << messages();
    t.msgs.clear();
    // The row is still in edit after the refused 0, so this entry replaces it. Number 3 belongs to
    // "Zuschläge", which makes it a duplicate.
    enter(row, "KNTO_NR", u"3"_s);
    EXPECT_EQ(t.msgs.texts(), QStringList{u"Ein Zeitkonto mit der Nummer 3 existiert schon."_s});
    // A count of 1 covers both refusals: the new account still has its 4, and nothing was stored
    // under 0.
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM ZEITKONTEN WHERE KNTO_NR IN (0, 4)"_s), QVariant(1));
    t.msgs.clear();
    enter(row, "KNTO_NR", u"7"_s);
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << messages();
    EXPECT_EQ(value(u"SELECT KNTO_NAME FROM ZEITKONTEN WHERE KNTO_NR = 7"_s), QVariant(u"neu"_s));

    // The grid's own insert key numbers its row the same way.
    QTest::keyClick(grid(), Qt::Key_Insert);
    // The highest number is now 7, so the next row gets 8.
    EXPECT_EQ(value(u"SELECT MAX(KNTO_NR) FROM ZEITKONTEN"_s), QVariant(8));
}

TEST_F(MasterTables, ARateTypedWithADecimalCommaIsStoredAndNoNumberIsRefused)
{
    t.insert(u"KOSTENST"_s, {u"KST_ID"_s, 1, u"KST_BEZ"_s, u"K1"_s, u"KST_STDSATZ"_s, 10.0});
    open('K');
    enter(0, "KST_STDSATZ", u"27,5"_s);
    EXPECT_DOUBLE_EQ(value(u"SELECT KST_STDSATZ FROM KOSTENST"_s).toDouble(), 27.5);
    // Storage and display differ: the table holds the plain number 27.5, the cell shows it with a
    // decimal comma, two places and the currency sign.
    EXPECT_EQ(model()->data(model()->index(0, column("KST_STDSATZ"))).toString(), u"27,50 €"_s);

    // A point is taken as a decimal sign just like the comma, not as a separator of thousands.
    enter(0, "KST_STDSATZ", u"38.75"_s);  // once stored as 3875
    EXPECT_DOUBLE_EQ(value(u"SELECT KST_STDSATZ FROM KOSTENST"_s).toDouble(), 38.75);
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << messages();

    // A comma without digits is no number. It must be refused and not read as 0, so the rate
    // stored before has to survive.
    enter(0, "KST_STDSATZ", u","_s);
    ASSERT_EQ(t.msgs.texts().size(), 1) << messages();
    EXPECT_TRUE(t.msgs.texts().first().startsWith(u"\",\" ist keine Zahl."_s)) << messages();
    EXPECT_DOUBLE_EQ(value(u"SELECT KST_STDSATZ FROM KOSTENST"_s).toDouble(), 38.75);
}

// "Neu" and then F2 once typed into the cell of the row that was current before.
TEST_F(MasterTables, AfterNeuTheCursorStandsOnTheFirstCellOfTheNewRow)
{
    t.insert(u"KOSTENST"_s, {u"KST_ID"_s, 1, u"KST_BEZ"_s, u"Büro"_s, u"KST_STDSATZ"_s, 38.75});
    open('K');
    // Puts the cursor on another row and another column than the expected ones, so that a cursor
    // that did not move would be noticed.
    grid()->setCurrentIndex(model()->index(0, column("KST_STDSATZ")));
    trigger("actNew");
    const QModelIndex current = grid()->currentIndex();
    ASSERT_TRUE(current.isValid());
    EXPECT_EQ(current.column(), 0);
    // Compared by key and not by position, as the new row could stand before or after the old one.
    EXPECT_TRUE(model()->value(current.row(), u"KST_ID"_s) != QVariant(1));

    QTest::keyClick(grid(), Qt::Key_F2);
    // The keys go to whichever editor F2 gave the focus, not to a chosen cell; that way the test
    // sees where a clerk's typing would land.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    // Selected first so that the typed name replaces the starting value instead of being added to
    // it.
    editor->selectAll();
    QTest::keyClicks(editor, u"Lager"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    // Sorted by key, the row with KST_ID 1 comes first; it must have kept both its name and its
    // rate.
    EXPECT_EQ(rows(u"SELECT KST_BEZ, KST_STDSATZ FROM KOSTENST ORDER BY KST_ID"_s).value(0),
              (QVariantList{u"Büro"_s, 38.75}));
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM KOSTENST WHERE KST_BEZ = 'Lager'"_s), QVariant(1));
}

TEST_F(MasterTables, AnAbsenceKindTakesItsAccountFromTheDropDownAndItsColourFromTheCell)
{
    open('A');
    trigger("actNew");
    // A new absence kind starts with type 0, an empty name and account 0, which means no account.
    EXPECT_EQ(rows(u"SELECT ANWABW_TYP, ANWABW_BEZ, KONTO_NR FROM ANWESABW"_s), (QList<QVariantList>{{0, u""_s, 0}}));
    const int row = grid()->currentRow();
    enter(row, "ANWABW_BEZ", u"Krank"_s);
    enter(row, "ANWABW_SOLLFKTR", u"0,5"_s);

    const QModelIndex account = model()->index(row, column("KONTO_NR"));
    grid()->setCurrentIndex(account);
    grid()->edit(account);
    auto* box = qobject_cast<QComboBox*>(QApplication::focusWidget());
    ASSERT_NE(box, nullptr);
    QStringList entries;
    for (int i = 0; i < box->count(); ++i)
        entries << box->itemText(i);
    EXPECT_EQ(entries, (QStringList{QString(), u"Gleitzeit"_s, u"Zuschläge"_s}));
    // The entries are the empty one, "Gleitzeit" and "Zuschläge", so index 2 picks "Zuschläge".
    // What gets stored is that account's number 3, neither the index nor its key 2.
    box->setCurrentIndex(2);
    QTest::keyClick(box, Qt::Key_Return);

    const QModelIndex colour = model()->index(row, column("COLOR"));
    grid()->setCurrentIndex(colour);
    grid()->edit(colour);
    // The colour list is looked up by its object name below the grid, not through the focus as the
    // account list is.
    auto* colours = grid()->findChild<QComboBox*>(u"cbxFarbe"_s);
    ASSERT_NE(colours, nullptr);
    const int red = colours->findText(u"Rot"_s);
    ASSERT_GE(red, 0);
    colours->setCurrentIndex(red);
    // setCurrentIndex() does not emit activated(), which Qt sends only when a user picks an entry,
    // so the test sends it itself.
    emit colours->activated(red);
    // No Enter was pressed in the colour cell, so the row is posted explicitly before the table is
    // read.
    ASSERT_TRUE(grid()->postPending());
    EXPECT_EQ(rows(u"SELECT ANWABW_BEZ, ANWABW_SOLLFKTR, KONTO_NR, COLOR FROM ANWESABW"_s),
              (QList<QVariantList>{{u"Krank"_s, 0.5, 3, 0x0000FF}}));
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << messages();
}

// The wage type that pays an absence kind's hours is chosen from the wage types; the empty
// entry stores none.
TEST_F(MasterTables, AnAbsenceKindNamesItsWageTypeFromTheDropDown)
{
    t.insert(u"LOHNARTEN"_s, {u"LA_ID"_s, 30, u"LA_NR"_s, 30, u"LA_NAME"_s, u"Lohnfortzahlung"_s});
    t.insert(u"LOHNARTEN"_s, {u"LA_ID"_s, 12, u"LA_NR"_s, 12, u"LA_NAME"_s, u"Normalstunden"_s});
    // The drop-down takes its entries from the lookup lists, so they are reloaded after the
    // inserts and before the window opens.
    t.data->LoadLookupLists();
    open('A');
    trigger("actNew");
    const int row = grid()->currentRow();
    enter(row, "ANWABW_BEZ", u"Krank"_s);
    // Picks by text, so the order of the wage types does not matter. A failed assertion leaves
    // only the lambda; the checks after the call still run.
    const auto choose = [&](const QString& text) {
        const QModelIndex cell = model()->index(row, column("ANWABW_LAID"));
        grid()->setCurrentIndex(cell);
        grid()->edit(cell);
        auto* box = qobject_cast<QComboBox*>(QApplication::focusWidget());
        ASSERT_NE(box, nullptr);
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
        QTest::keyClick(box, Qt::Key_Return);
        ASSERT_TRUE(grid()->postPending());
    };
    choose(u"Lohnfortzahlung"_s);
    EXPECT_EQ(rows(u"SELECT ANWABW_BEZ, ANWABW_LAID FROM ANWESABW"_s), (QList<QVariantList>{{u"Krank"_s, 30}}));
    choose(QString());
    // No wage type is stored as NULL, unlike the account column, where none is 0.
    EXPECT_TRUE(rows(u"SELECT ANWABW_LAID FROM ANWESABW"_s).value(0).value(0).isNull());
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << messages();
}

TEST_F(MasterTables, AnAbsenceKindHasAClassAndNoNegativeFactor)
{
    open('A');
    trigger("actNew");
    const int row = grid()->currentRow();
    enter(row, "ANWABW_BEZ", u"Erholung"_s);
    const QModelIndex klasse = model()->index(row, column("ANWABW_VRMODE"));
    grid()->setCurrentIndex(klasse);
    grid()->edit(klasse);
    auto* box = qobject_cast<QComboBox*>(QApplication::focusWidget());
    ASSERT_NE(box, nullptr);
    QStringList entries;
    for (int i = 0; i < box->count(); ++i)
        entries << box->itemText(i);
    // There is no empty entry here, unlike in the account and wage type lists: an absence kind has
    // to have one of the four classes.
    EXPECT_EQ(entries, (QStringList{u"Urlaub"_s, u"Krankheit"_s, u"sonstige bezahlte Abwesenheit"_s,
                                    u"unbezahlte Abwesenheit"_s}));
    box->setCurrentIndex(0);
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_TRUE(grid()->postPending());
    // The stored class is not the list index: "Urlaub" stands at index 0 and is stored as 1.
    EXPECT_EQ(rows(u"SELECT ANWABW_BEZ, ANWABW_VRMODE FROM ANWESABW"_s), (QList<QVariantList>{{u"Erholung"_s, 1}}));

    enter(row, "ANWABW_ISTFKTR", u"-0,5"_s);
    ASSERT_EQ(t.msgs.texts().size(), 1) << messages();
    EXPECT_EQ(t.msgs.texts().first(), u"Der Ist Zeitfaktor muss eine Zahl von 0 an sein (leer bedeutet 1)."_s);
    // The refused row is still in edit, so the entry is dropped before the table is read. The
    // factor is then still NULL, as it was in the new row.
    grid()->cancelPending();
    EXPECT_TRUE(rows(u"SELECT ANWABW_ISTFKTR FROM ANWESABW"_s).value(0).value(0).isNull());
    t.msgs.clear();
    // The lower limit itself is allowed. 0 and empty must stay apart, because an empty factor
    // counts as 1.
    enter(row, "ANWABW_ISTFKTR", u"0"_s);
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << messages();
    EXPECT_EQ(rows(u"SELECT ANWABW_ISTFKTR FROM ANWESABW"_s), (QList<QVariantList>{{0.0}}));
}

TEST(ColourValues, RedIsTheLowByteAndZeroIsNoColour)
{
    // The value is laid out as blue, green, red from the high byte down: 0x0000FF is red, 0xFF0000
    // blue, and 0x00FFFF has red and green set, which gives yellow.
    EXPECT_EQ(ValueOfColour(QColor(255, 0, 0)), 0x0000FF);
    EXPECT_EQ(ValueOfColour(QColor(0, 0, 255)), 0xFF0000);
    EXPECT_EQ(ColourOfValue(0x00FFFF), QColor(255, 255, 0));
    // Because 0 stands for no colour, a stored 0 does not come back as black.
    EXPECT_FALSE(ColourOfValue(0).isValid());
    EXPECT_FALSE(ColourOfValue(QVariant()).isValid());
    // The literal does not fit into a signed 32-bit int, hence the cast; the function receives a
    // negative number.
    EXPECT_FALSE(ColourOfValue(static_cast<int>(0x80000005)).isValid());  // a system colour
}

TEST_F(MasterTables, AnAbsenceKindBookedOnCalendarDaysIsNotDeleted)
{
    t.insert(u"ANWESABW"_s, {u"ANWABW_ID"_s, 40, u"KONTO_NR"_s, 0, u"ANWABW_TYP"_s, 0, u"ANWABW_BEZ"_s, u"Krank"_s});
    t.insert(u"ANWESABW"_s, {u"ANWABW_ID"_s, 41, u"KONTO_NR"_s, 0, u"ANWABW_TYP"_s, 0, u"ANWABW_BEZ"_s, u"Kur"_s});
    // One booked day refers to kind 40 and none to 41, so the same action must refuse the first
    // and ask about the second.
    t.insert(u"MIKAL"_s, {u"MIKAL_DATE"_s, QDate(2024, 3, 5), u"MIKAL_MONAT"_s, 3, u"MIKAL_JAHR"_s, 2024, u"MIKAL_MAID"_s,
                          kEmployee, u"MIKAL_ABW"_s, 40});
    TFrmEditStammdaten& w = open('A');
    w.selectKey(40);
    trigger("actDelete");
    // A single message: the warning takes the place of the question, so a kind in use is never
    // offered for deletion.
    ASSERT_EQ(t.msgs.entries().size(), 1);
    EXPECT_EQ(t.msgs.entries().first().kind, MsgKind::Warning);
    EXPECT_EQ(t.msgs.texts().first(), u"Der Anwesen-/Abwesenheitsgrund Krank kann nicht gelöscht werden, weil noch Daten "
                                       "darauf verweisen:\rKalendertage, an denen dieser Grund gebucht ist: 1"_s);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM ANWESABW"_s), QVariant(2));

    t.msgs.clear();
    w.selectKey(41);
    // Answers are set before the action is triggered, because the question comes up and is
    // answered inside trigger().
    t.msgs.answer(MsgButton::No);
    trigger("actDelete");
    EXPECT_EQ(t.msgs.texts(), QStringList{u"Soll der Anwesen-/Abwesenheitsgrund Kur\rwirklich gelöscht werden?"_s});
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM ANWESABW"_s), QVariant(2));
    t.msgs.answer(MsgButton::Yes);
    trigger("actDelete");
    EXPECT_EQ(rows(u"SELECT ANWABW_ID FROM ANWESABW"_s), (QList<QVariantList>{{40}}));
    // The row has to leave the grid as well as the table.
    EXPECT_EQ(model()->rowCount(), 1);
}

TEST_F(MasterTables, DeletingACostCentreNamesAndEmptiesItsEmployees)
{
    t.insert(u"KOSTENST"_s, {u"KST_ID"_s, 30, u"KST_BEZ"_s, u"K1"_s});
    // Without a WHERE clause this reaches every employee; the count of 1 in the question below is
    // the single one of the fixture.
    t.exec(u"UPDATE MITARBEITER SET KST_NR = 30"_s);
    TFrmEditStammdaten& w = open('K');
    w.selectKey(30);
    t.msgs.answer(MsgButton::Yes);
    trigger("actDelete");
    // A cost centre in use does not block the deletion as a tariff or an account does. The
    // question names how many employees lose theirs, and after a yes their field is set to NULL.
    EXPECT_EQ(t.msgs.texts(), QStringList{u"Soll die Kostenstelle K1\rwirklich gelöscht werden?\r\r"
                                          "Mitarbeiter mit dieser Kostenstelle (ihre Kostenstelle wird geleert): 1"_s});
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM KOSTENST"_s), QVariant(0));
    EXPECT_TRUE(value(u"SELECT KST_NR FROM MITARBEITER"_s).isNull());
}

// An account that an absence kind books to keeps its number and stays; an account nothing
// names is renumbered; a tariff that an employee has stays.
TEST_F(MasterTables, ATariffOrAccountInUseIsNeitherDeletedNorRenumbered)
{
    t.insert(u"ANWESABW"_s, {u"ANWABW_ID"_s, 40, u"KONTO_NR"_s, 1, u"ANWABW_TYP"_s, 0, u"ANWABW_BEZ"_s, u"Urlaub"_s});
    TFrmEditStammdaten& accounts = open('Z');
    // Renumbering and deletion are refused for the same reference, so both messages end in this
    // line.
    const QString named = u"\rAnwesen-/Abwesenheitsgründe, die auf dieses Konto buchen: 1"_s;
    enter(model()->findRow(u"KNTO_NR"_s, 1), "KNTO_NR", u"5"_s);
    EXPECT_EQ(t.msgs.texts(),
              QStringList{u"Das Zeitkonto Gleitzeit kann nicht umnummeriert werden, weil noch Daten darauf verweisen:"_s + named});
    // Read by key, because the number is the very value that might have changed.
    EXPECT_EQ(value(u"SELECT KNTO_NR FROM ZEITKONTEN WHERE KNTO_ID = 1"_s), QVariant(1));
    // The refused number is still pending in the row and has to be dropped before another row is
    // edited.
    model()->cancel();
    t.msgs.clear();
    enter(model()->findRow(u"KNTO_NR"_s, 3), "KNTO_NR", u"6"_s);
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << messages();
    EXPECT_EQ(value(u"SELECT KNTO_NR FROM ZEITKONTEN WHERE KNTO_ID = 2"_s), QVariant(6));

    accounts.selectKey(1);
    trigger("actDelete");
    EXPECT_EQ(t.msgs.texts(),
              QStringList{u"Das Zeitkonto Gleitzeit kann nicht gelöscht werden, weil noch Daten darauf verweisen:"_s + named});
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM ZEITKONTEN"_s), QVariant(2));
    t.msgs.clear();
    // The key stays 2 although the account's number went from 3 to 6, so the row is still found.
    accounts.selectKey(2);
    t.msgs.answer(MsgButton::Yes);
    trigger("actDelete");
    EXPECT_EQ(rows(u"SELECT KNTO_ID FROM ZEITKONTEN"_s), (QList<QVariantList>{{1}}));

    t.insert(u"TARIF"_s, {u"TARIF_ID"_s, 7, u"TARIF_KURZ"_s, u"A"_s});
    t.exec(u"UPDATE MITARBEITER SET TRF_NR = 7"_s);
    t.msgs.clear();
    open('T').selectKey(7);
    trigger("actDelete");
    EXPECT_EQ(t.msgs.texts(), QStringList{u"Der Tarif A kann nicht gelöscht werden, weil noch Daten darauf verweisen:\r"
                                          "Mitarbeiter mit diesem Tarif: 1"_s});
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM TARIF"_s), QVariant(1));
}

TEST_F(MasterTables, DiscardTakesBackWhatWasTypedIntoTheRow)
{
    t.insert(u"TARIF"_s, {u"TARIF_ID"_s, 1, u"TARIF_KURZ"_s, u"A"_s, u"TARIF_BEZ"_s, u"alt"_s});
    open('T');
    // Typed without Enter, so nothing has been posted when the row is discarded.
    ASSERT_NE(typeIntoCell(grid(), 0, column("TARIF_BEZ"), u"neu getippt"_s), nullptr);
    grid()->setCurrentIndex(model()->index(0, 0));  // the editor closes, the row stays in edit
    ASSERT_TRUE(model()->isEditing());
    t.msgs.answer(MsgButton::Yes);
    trigger("actDiscard");
    EXPECT_EQ(t.msgs.texts(), QStringList{u"Alle bereits vorgenommenen Änderungen gehen jetzt verloren !\r"
                                          "Soll die Aktion jetzt wirklich ausgeführt werden ?"_s});
    EXPECT_FALSE(model()->isEditing());
    // Both places are checked: the grid must show the old text again, and the table must never
    // have received the new one.
    EXPECT_EQ(model()->value(0, u"TARIF_BEZ"_s), QVariant(u"alt"_s));
    EXPECT_EQ(value(u"SELECT TARIF_BEZ FROM TARIF"_s), QVariant(u"alt"_s));
}

TEST_F(MasterTables, ClosingStoresThePendingRowOrAsksWhenItCannotBeStored)
{
    t.insert(u"TARIF"_s, {u"TARIF_ID"_s, 1, u"TARIF_KURZ"_s, u"A"_s});
    TFrmEditStammdaten& w = open('T');
    ASSERT_NE(typeIntoCell(grid(), 0, column("TARIF_BEZ"), u"beim Schließen"_s), nullptr);
    // Moving within the same row closes the editor without posting; the change is then held by the
    // model alone.
    grid()->setCurrentIndex(model()->index(0, 0));
    ASSERT_TRUE(model()->isEditing());
    // A row that can be stored is posted on closing without a question.
    EXPECT_TRUE(w.close());
    EXPECT_EQ(value(u"SELECT TARIF_BEZ FROM TARIF"_s), QVariant(u"beim Schließen"_s));

    TFrmEditStammdaten& again = open('T');
    // An empty short name is refused on storing, so this time closing cannot post the row and has
    // to ask.
    ASSERT_NE(typeIntoCell(grid(), 0, column("TARIF_KURZ"), QString()), nullptr);
    grid()->setCurrentIndex(model()->index(0, 1));
    ASSERT_TRUE(model()->isEditing());
    t.msgs.clear();
    t.msgs.answer(MsgButton::No);
    // "No" keeps the window open with the row still pending, which is why the second close() asks
    // again. "Yes" closes it and gives up the entry, so the table keeps "A".
    EXPECT_FALSE(again.close());
    EXPECT_TRUE(again.isVisible());
    t.msgs.answer(MsgButton::Yes);
    EXPECT_TRUE(again.close());
    EXPECT_EQ(value(u"SELECT TARIF_KURZ FROM TARIF"_s), QVariant(u"A"_s));
}

TEST_F(MasterTables, WithoutRightsTheGridNeitherInsertsNorEditsNorDeletes)
{
    t.insert(u"TARIF"_s, {u"TARIF_ID"_s, 1, u"TARIF_KURZ"_s, u"A"_s});
    // Assigned before open(), so that the window comes up with these rights.
    current.Assign(1, u"Leser"_s, u"001"_s, false);  // area 2 (tariffs): read only
    TFrmEditStammdaten& w = open('T');
    EXPECT_FALSE(w.action(u"actNew"_s)->isEnabled());
    EXPECT_FALSE(w.action(u"actDelete"_s)->isEnabled());
    // Disabled actions alone are not enough, since the grid has insert and delete keys of its own;
    // it needs the focus to receive them.
    grid()->setFocus();
    QTest::keyClick(grid(), Qt::Key_Insert);
    QTest::keyClick(grid(), Qt::Key_Delete, Qt::ControlModifier);
    grid()->setCurrentIndex(model()->index(0, 0));
    QTest::keyClicks(grid(), u"B"_s);  // typing opens no editor
    // An opened editor would have taken the focus, so the focus still being on the grid shows that
    // none was opened.
    EXPECT_EQ(QApplication::focusWidget(), grid());
    EXPECT_FALSE(model()->isEditing());
    EXPECT_EQ(model()->rowCount(), 1);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM TARIF"_s), QVariant(1));
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << messages();
}

TEST_F(MasterTables, TheLookupListsAreReloadedWhenTheWindowCloses)
{
    EXPECT_TRUE(t.data->Lookups.Strings(QLatin1Char('T'), false).isEmpty());
    // Set up beforehand because EditMasterTable() returns only after the window has closed, so the
    // steps in the window must run from within that call.
    whenShown<TFrmEditStammdaten>([](TFrmEditStammdaten* w) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        w->action(u"actNew"_s)->trigger();
        // Goes through w and not the fixture's helpers, as this window was not opened with open().
        // Column 1 is the description, the text that the lookup list shows further down.
        QLineEdit* editor = typeIntoCell(w->editableGrid(), w->editableGrid()->currentRow(), 1, u"Metall"_s);
        // A check without an assertion, so that close() is reached even if no editor opened;
        // otherwise the window would stay open and the call below would not return.
        if (editor)
            QTest::keyClick(editor, Qt::Key_Return);
        w->close();
    });
    TFrmEditStammdaten::EditMasterTable(*t.data, current, QLatin1Char('T'), nullptr);
    const QList<LookupEntry> tariffs = t.data->Lookups.Strings(QLatin1Char('T'), false);
    ASSERT_EQ(tariffs.size(), 1);
    EXPECT_EQ(tariffs.first().text, u"Metall"_s);
}

} // namespace
