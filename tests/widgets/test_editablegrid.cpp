// The editable grid driven by keys and mouse in a window that takes Enter as its next-field
// key: Enter posts and moves on, leaving a row posts it and a row that cannot be posted stays
// current, Escape cancels, Insert and Ctrl+Delete, postPending before a window closes, and the
// editors of the columns (limited text, lookup box, date field, check box).

#include "widgets/baseform.h"
#include "widgets/datetimefield.h"
#include "widgets/editablegrid.h"
#include "tests/support/testdata.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using testing_support::TestData;
using namespace Qt::Literals::StringLiterals;

namespace {

// The columns of the tariff grid.
constexpr int kKurz = 0;
// The numbers follow the order of the addColumn calls in SetUp and must change with it. This is
// the last column, which the Tab cases depend on.
constexpr int kBez = 1;

// A window of the program around the grid, with a field after it that Enter would move to.
struct GridWindow
{
    // The form comes to own the page, and through its layout the grid and the field, so all of
    // them go with this object. The model is not owned and must outlive the window; the tests
    // therefore declare it first.
    TBaseForm form{u"TFrmEditableGridTest"_s};
    TEditableGrid* grid;
    QLineEdit* next = new QLineEdit;

    explicit GridWindow(TEditableRowModel* model) : grid(new TEditableGrid(model))
    {
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        layout->addWidget(grid);
        layout->addWidget(next);
        form.setCentralWidget(page);
        form.resize(520, 320);
        grid->fitColumns();
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.activateWindow();
        // Keys and focus checks need an active window, so the constructor waits for it before it
        // gives the grid the focus.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        grid->setFocus();
        // Each window starts on the first cell, whatever an earlier window over the same model had
        // as its current row.
        grid->setCurrentIndex(model->index(0, 0));
    }

    QModelIndex cell(int row, int column) const { return grid->model()->index(row, column); }

    // Opens the cell's editor and returns it (it has the focus).
    QWidget* openEditor(int row, int column)
    {
        grid->setCurrentIndex(cell(row, column));
        grid->edit(cell(row, column));
        return QApplication::focusWidget();
    }

    // Replaces the text of a cell as a clerk types it, without leaving the cell.
    QWidget* typeInto(int row, int column, const QString& text)
    {
        // The cast also accepts the date field, which is a line edit too. It fails for the lookup
        // box, and the caller then gets null.
        auto* editor = qobject_cast<QLineEdit*>(openEditor(row, column));
        EXPECT_NE(editor, nullptr);
        if (!editor)
            return nullptr;
        editor->selectAll();
        // Each character is sent as the text of an event without a real key code, so "Müller"
        // needs no key for its umlaut. The editor stays open, and the caller decides how the cell
        // is left.
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        return editor;
    }

    void clickCell(int row, int column)
    {
        // Cells are painted on the viewport and visualRect is in its coordinates, so the click has
        // to go there and not to the grid itself.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell(row, column)).center());
    }

    // The row of the focused cell editor, or the current row when the grid itself has the focus.
    int rowOfFocus() const
    {
        QWidget* focus = QApplication::focusWidget();
        if (focus == grid)
            return grid->currentRow();
        // An open editor is a child of the viewport, so the centre of its geometry can be looked
        // up as a cell position. A focus anywhere else gives -1, which matches no row.
        return focus && focus->parentWidget() == grid->viewport() ? grid->indexAt(focus->geometry().center()).row() : -1;
    }

    // True only when the whole row is selected, not just its current cell.
    bool rowSelected(int row) const { return grid->selectionModel()->isRowSelected(row, QModelIndex()); }
};

class EditableGrid : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The directory disappears with the fixture, so TearDown unsets the variable again;
        // otherwise later tests would inherit a path that is gone.
        qputenv("TALLWERK_USER_CONFIG", QFile::encodeName(m_config.path()));
        t.exec(u"SET GENERATOR GEN_AUTOLINK TO 1000"_s);  // new keys stay clear of the fixed ones
        t.insert(u"TARIF"_s, {u"TARIF_ID"_s, 11, u"TARIF_KURZ"_s, u"A"_s, u"TARIF_BEZ"_s, u"Alpha"_s});
        t.insert(u"TARIF"_s, {u"TARIF_ID"_s, 12, u"TARIF_KURZ"_s, u"B"_s, u"TARIF_BEZ"_s, u"Beta"_s});
        t.insert(u"TARIF"_s, {u"TARIF_ID"_s, 13, u"TARIF_KURZ"_s, u"C"_s, u"TARIF_BEZ"_s, u"Gamma"_s});
        // Sorting by short name puts A, B and C in rows 0, 1 and 2, with the keys 11, 12 and 13.
        // The tests use these row numbers directly.
        tariffs.setSelect(u"SELECT TARIF_ID, TARIF_KURZ, TARIF_BEZ FROM TARIF ORDER BY TARIF_KURZ"_s);
        tariffs.addColumn(u"TARIF_KURZ"_s, u"80,Tarif"_s);
        tariffs.addColumn(u"TARIF_BEZ"_s, u"180,Tarif Beschreibung"_s);
        tariffs.setNewRowValue(u"TARIF_KURZ"_s, u"neu"_s);
        ASSERT_TRUE(tariffs.open());
    }
    void TearDown() override { qunsetenv("TALLWERK_USER_CONFIG"); }

    // Reads the table itself and not the model, so a value that is merely pending in the grid does
    // not appear here. The order by key keeps index 0 on key 11 even when a test changes its short
    // name.
    QList<QVariantList> stored()
    {
        return t.rows(u"SELECT TARIF_ID, TARIF_KURZ, TARIF_BEZ FROM TARIF ORDER BY TARIF_ID"_s);
    }
    // Expects the key to exist, because the first row of the result is taken without a check.
    QString storedText(int id) { return t.rows(u"SELECT TARIF_BEZ FROM TARIF WHERE TARIF_ID = ?"_s, {id})[0][0].toString(); }
    std::string messages() const { return t.msgs.texts().join(u'\n').toStdString(); }

    QTemporaryDir m_config;
    TestData t;
    // Declared after the test data whose database object it is given, so it is destroyed before
    // it.
    TEditableRowModel tariffs{*t.data, u"TARIF"_s, u"TARIF_ID"_s};
};

// Enter

TEST_F(EditableGrid, EnterPostsTheRowAndMovesToTheNextRowInsteadOfTheNextField)
{
    GridWindow w(&tariffs);
    // The apostrophe would end the string early if the text were pasted unescaped into the UPDATE.
    QWidget* editor = w.typeInto(0, kBez, u"O'Brien"_s);
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Return);

    EXPECT_EQ(storedText(11), u"O'Brien"_s) << messages();
    EXPECT_FALSE(tariffs.isEditing());
    EXPECT_EQ(w.grid->currentIndex(), w.cell(1, kBez));
    EXPECT_FALSE(w.next->hasFocus());
    EXPECT_TRUE(w.grid->hasFocus());

    // The keypad key arrives with its own modifier and must act like Return. No editor is open
    // now, so this also covers Enter on the grid itself, where the form would otherwise move on to
    // the next field.
    QTest::keyClick(w.grid, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(w.grid->currentIndex(), w.cell(2, kBez));
    QTest::keyClick(w.grid, Qt::Key_Return);
    EXPECT_EQ(w.grid->currentIndex(), w.cell(2, kBez)) << "the last row stays current";
    EXPECT_FALSE(w.next->hasFocus());
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << messages();
}

// Leaving a row

struct LeaveCase
{
    const char* name;
    std::function<void(GridWindow&, QWidget* editor)> leave;  // from row 0 to row 2
    // The row that is current once the row could be left: 2 for the mouse click, 1 for the keys,
    // which move by a single row.
    int target;
};

// Shared by the test where posting works and the one where it fails. Each case expects an open
// editor in the description of row 0; since that is the last column, Tab leaves the row from
// there.
const LeaveCase kLeaveCases[] = {
    {"mouse on another row", [](GridWindow& w, QWidget*) { w.clickCell(2, kKurz); }, 2},
    {"arrow key in the editor", [](GridWindow& w, QWidget* editor) { QTest::keyClick(editor, Qt::Key_Down); }, 1},
    {"Tab past the last column", [](GridWindow& w, QWidget* editor) { QTest::keyClick(editor, Qt::Key_Tab); }, 1},
    {"Enter", [](GridWindow& w, QWidget* editor) { QTest::keyClick(editor, Qt::Key_Return); }, 1},
};

TEST_F(EditableGrid, LeavingTheRowPostsIt)
{
    for (const LeaveCase& c : kLeaveCases) {
        SCOPED_TRACE(c.name);
        // The text differs in each pass, so what an earlier pass stored in the same row cannot
        // satisfy the check.
        const QString text = u"Alpha "_s + QString::fromLatin1(c.name).left(10);
        GridWindow w(&tariffs);
        QWidget* editor = w.typeInto(0, kBez, text);
        ASSERT_NE(editor, nullptr);
        c.leave(w, editor);

        EXPECT_EQ(storedText(11), text) << messages();
        EXPECT_FALSE(tariffs.isEditing());
        EXPECT_EQ(w.grid->currentRow(), c.target);
        EXPECT_TRUE(w.rowSelected(c.target));
    }
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << messages();
}

TEST_F(EditableGrid, ARowThatCannotBePostedStaysCurrentWithWhatWasTyped)
{
    // The index makes the database itself refuse a second "B", so posting fails at the UPDATE and
    // not at a check in the editor.
    t.exec(u"CREATE UNIQUE INDEX TEST_TARIF_KURZ ON TARIF (TARIF_KURZ)"_s);
    for (const LeaveCase& c : kLeaveCases) {
        SCOPED_TRACE(c.name);
        // Messages pile up over the passes, and the check below expects exactly one error for each
        // way of leaving.
        t.msgs.clear();
        GridWindow w(&tariffs);
        QWidget* editor = w.typeInto(0, kKurz, u"B"_s);  // the short name of the second row
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_Tab);  // on to the description, still in the row
        editor = QApplication::focusWidget();
        ASSERT_EQ(w.grid->currentIndex(), w.cell(0, kBez));
        c.leave(w, editor);
        // Handles events still waiting in the queue, so that an editor opened late in another row
        // would be noticed.
        QTest::qWait(0);

        EXPECT_EQ(w.grid->currentRow(), 0);
        EXPECT_EQ(w.rowOfFocus(), 0) << "no editor opened in another row";
        EXPECT_TRUE(w.rowSelected(0));
        // The selection must come back together with the current row; otherwise a click could
        // highlight row 2 while row 0 is still being edited.
        EXPECT_FALSE(w.rowSelected(c.target));
        EXPECT_EQ(tariffs.editRow(), 0);
        // The row keeps the typed "B" for the clerk to correct, while the table still holds "A".
        EXPECT_EQ(tariffs.data(w.cell(0, kKurz)).toString(), u"B"_s);
        ASSERT_EQ(t.msgs.errors().size(), 1) << messages();
        EXPECT_TRUE(t.msgs.errors()[0].startsWith(u"Fehler bei SQL Befehl Update"_s));
        EXPECT_EQ(stored()[0], (QVariantList{11, u"A"_s, u"Alpha"_s}));

        // Escape gives the row its stored values back; then the row may be left.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(tariffs.isEditing());
        EXPECT_EQ(tariffs.data(w.cell(0, kKurz)).toString(), u"A"_s);
        // With nothing left to post, the same kind of click that was refused before now succeeds.
        // The pass also ends with no pending row, which the next window over this model needs.
        w.clickCell(2, kKurz);
        EXPECT_EQ(w.grid->currentRow(), 2);
    }
}

// Escape

TEST_F(EditableGrid, EscapeCancelsTheEditOfTheRow)
{
    GridWindow w(&tariffs);
    QWidget* editor = w.typeInto(1, kBez, u"Zeta"_s);
    ASSERT_NE(editor, nullptr);
    // A single Escape in the editor ends both the editor and the edit of the row; no second one is
    // needed on the grid.
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_FALSE(tariffs.isEditing());
    EXPECT_EQ(tariffs.data(w.cell(1, kBez)).toString(), u"Beta"_s);

    // A value already handed to the row (editor closed) is cancelled by Escape on the grid.
    editor = w.typeInto(1, kKurz, u"Z"_s);
    // Tab hands "Z" to the row without posting it, as the description belongs to the same row. The
    // edit is therefore still pending when the grid takes the focus.
    QTest::keyClick(editor, Qt::Key_Tab);
    ASSERT_TRUE(tariffs.isEditing());
    w.grid->setFocus();
    QTest::keyClick(w.grid, Qt::Key_Escape);
    EXPECT_FALSE(tariffs.isEditing());
    EXPECT_EQ(tariffs.data(w.cell(1, kKurz)).toString(), u"B"_s);

    // A new row disappears.
    QTest::keyClick(w.grid, Qt::Key_Insert);
    ASSERT_EQ(tariffs.rowCount(), 4);
    QTest::keyClick(w.grid, Qt::Key_Escape);
    EXPECT_EQ(tariffs.rowCount(), 3);
    // The new row existed in the model alone, so the table has three rows throughout.
    EXPECT_EQ(stored().size(), 3);
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << messages();
}

// Insert and delete

TEST_F(EditableGrid, InsertAddsARowAfterTheCurrentOneAndEnterPostsIt)
{
    GridWindow w(&tariffs);
    w.grid->setCurrentIndex(w.cell(0, kBez));
    QTest::keyClick(w.grid, Qt::Key_Insert);
    ASSERT_EQ(tariffs.rowCount(), 4);
    // Inserted after row 0, the new row is row 1 and the former rows 1 and 2 move down.
    EXPECT_EQ(w.grid->currentRow(), 1);
    EXPECT_TRUE(tariffs.isNewRow(1));
    EXPECT_EQ(tariffs.data(w.cell(1, kKurz)).toString(), u"neu"_s);

    QWidget* editor = w.typeInto(1, kBez, u"Delta"_s);
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Return);
    const QVariant key = tariffs.key(1);
    // The key is read after posting. SetUp put the generator at 1000, so a key above that was
    // drawn from it and cannot be one of the fixed keys.
    EXPECT_GT(key.toInt(), 1000) << messages();
    EXPECT_EQ(storedText(key.toInt()), u"Delta"_s);
    // Enter posts the new row and then moves on as for any other row, here to "B", which the
    // insert had moved to row 2.
    EXPECT_EQ(w.grid->currentRow(), 2);

    // Four rows are there by now, numbered 0 to 3, so the appended one is row 4. Unlike Insert,
    // this ignores the current row, which was 2.
    EXPECT_EQ(w.grid->appendRow(), 4);
    EXPECT_EQ(w.grid->currentRow(), 4);
}

TEST_F(EditableGrid, CtrlDeleteAsksAndDeletesOnlyOnJa)
{
    GridWindow w(&tariffs);
    // The question is built from the row about to be deleted, so the clerk sees its short name.
    // The "\r" separates the two lines of the message.
    w.grid->setDeleteQuestion([this](int row) {
        return u"Soll der Tarif "_s + tariffs.value(row, u"TARIF_KURZ"_s).toString() + u"\rwirklich gelöscht werden?"_s;
    });
    w.grid->setCurrentIndex(w.cell(1, kKurz));

    // The answer must be set before the key is sent, because the question is asked while the key
    // is being handled.
    t.msgs.answer(MsgButton::No);
    QTest::keyClick(w.grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(tariffs.rowCount(), 3);
    EXPECT_EQ(stored().size(), 3);

    t.msgs.answer(MsgButton::Yes);
    QTest::keyClick(w.grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(tariffs.rowCount(), 2);
    EXPECT_EQ(stored(), (QList<QVariantList>{{11, u"A"_s, u"Alpha"_s}, {13, u"C"_s, u"Gamma"_s}}));

    ASSERT_EQ(t.msgs.entries().size(), 2);
    // The text is the same both times, which also shows that "B" stayed the current row after the
    // No.
    for (const auto& entry : t.msgs.entries()) {
        EXPECT_EQ(entry.kind, MsgKind::Warning);
        EXPECT_EQ(entry.text, u"Soll der Tarif B\rwirklich gelöscht werden?"_s);
    }

    // A new row not yet posted goes without a question.
    QTest::keyClick(w.grid, Qt::Key_Insert);
    QTest::keyClick(w.grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(tariffs.rowCount(), 2);
    // Still the two questions from above: dropping the unposted row added none.
    EXPECT_EQ(t.msgs.entries().size(), 2);
}

// Closing a window

TEST_F(EditableGrid, PostPendingTakesTheTextOfTheOpenEditor)
{
    GridWindow w(&tariffs);
    ASSERT_NE(w.typeInto(2, kBez, u"Müller"_s), nullptr);
    // The editor is still open and its text not yet handed to the row. Posting has to fetch it
    // first, or closing a window would lose the last cell typed.
    EXPECT_TRUE(w.grid->postPending()) << messages();
    EXPECT_EQ(storedText(13), u"Müller"_s);

    t.exec(u"CREATE UNIQUE INDEX TEST_TARIF_KURZ ON TARIF (TARIF_KURZ)"_s);
    ASSERT_NE(w.typeInto(2, kKurz, u"A"_s), nullptr);
    // "A" already belongs to key 11, so posting fails. The result false and the row still in edit
    // let a caller keep its window open with the typed text in place.
    EXPECT_FALSE(w.grid->postPending());
    EXPECT_EQ(tariffs.editRow(), 2);
    EXPECT_EQ(t.msgs.errors().size(), 1);
}

// Editors of the columns

TEST_F(EditableGrid, TheTextEditorTakesNoMoreThanTheColumnHolds)
{
    GridWindow w(&tariffs);
    auto* editor = qobject_cast<QLineEdit*>(w.openEditor(0, kKurz));
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, u"ABCDEFGHIJ"_s);
    // Ten letters are typed and six remain, the length of the short name column. Without the limit
    // the excess would not be noticed until the row is posted.
    EXPECT_EQ(editor->text(), u"ABCDEF"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(stored()[0][1], u"ABCDEF"_s) << messages();
}

TEST_F(EditableGrid, ALookupCellIsChosenFromItsTextsAndStoresTheKey)
{
    t.insert(u"ANWESABW"_s, {u"ANWABW_ID"_s, 31, u"KONTO_NR"_s, 2, u"ANWABW_TYP"_s, 0, u"ANWABW_BEZ"_s, u"Urlaub"_s});
    TEditableRowModel kinds(*t.data, u"ANWESABW"_s, u"ANWABW_ID"_s);
    kinds.setSelect(u"SELECT * FROM ANWESABW WHERE ANWABW_TYP = ?"_s, {0});
    kinds.addColumn(u"ANWABW_BEZ"_s, u"120,Grund"_s);
    // Each choice pairs a shown text with the key to store. The row inserted above has key 2, so
    // its cell shows "Urlaubskonto". The call returns the number of the new column.
    const int account = kinds.addLookupColumn(u"KONTO_NR"_s, u"110,Konto"_s,
                                              {{u"Gleitzeit"_s, 1}, {u"Urlaubskonto"_s, 2}, {u"Krankheit"_s, 3}});
    ASSERT_TRUE(kinds.open());
    GridWindow w(&kinds);
    EXPECT_EQ(kinds.data(w.cell(0, account)).toString(), u"Urlaubskonto"_s);

    auto* box = qobject_cast<QComboBox*>(w.openEditor(0, account));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->count(), 3);
    EXPECT_EQ(box->currentText(), u"Urlaubskonto"_s);
    // Down moves the choice inside the box from the second entry to the third; it must not leave
    // the row as it does in a text editor.
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(box->currentText(), u"Krankheit"_s);
    // One Return takes the choice and posts the row, so the table has key 3 and the cell shows its
    // text.
    QTest::keyClick(box, Qt::Key_Return);

    EXPECT_EQ(t.rows(u"SELECT KONTO_NR FROM ANWESABW WHERE ANWABW_ID = 31"_s)[0][0], 3) << messages();
    EXPECT_EQ(kinds.data(w.cell(0, account)).toString(), u"Krankheit"_s);
}

TEST_F(EditableGrid, DateCellsUseTheDateFieldAndRefuseAnImpossibleDate)
{
    t.insert(u"AUSWEIS"_s, {u"AW_ID"_s, 5, u"AW_MAID"_s, 7, u"AW_NR"_s, u"K1"_s, u"AW_BEGIN"_s, QDate(2025, 1, 1),
                            u"AW_ENDE"_s, QDate(2025, 6, 30), u"AW_TERM1"_s, u"1"_s});
    TEditableRowModel badges(*t.data, u"AUSWEIS"_s, u"AW_ID"_s);
    badges.setSelect(u"SELECT * FROM AUSWEIS WHERE AW_MAID = ?"_s, {7});
    const int begin = badges.addColumn(u"AW_BEGIN"_s, u"90,gültig von"_s, TEditableRowModel::Kind::Date);
    const int end = badges.addColumn(u"AW_ENDE"_s, u"90,gültig bis"_s, TEditableRowModel::Kind::Date);
    const int term = badges.addCheckColumn(u"AW_TERM1"_s, u"40,T 1"_s);
    ASSERT_TRUE(badges.open());
    GridWindow w(&badges);
    // Hides the fixture's function of the same name and returns the single badge as start, end and
    // check value, in that order.
    const auto stored = [this] { return t.rows(u"SELECT AW_BEGIN, AW_ENDE, AW_TERM1 FROM AUSWEIS"_s)[0]; };

    // Six digits without separators are enough: the cell uses the field's own reading of typed
    // dates and shows 15.10.2025 afterwards.
    QWidget* editor = w.typeInto(0, begin, u"151025"_s);
    ASSERT_NE(qobject_cast<TDateTimeField*>(editor), nullptr);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(stored(), (QVariantList{QDate(2025, 10, 15), QDate(2025, 6, 30), u"1"_s})) << messages();
    EXPECT_EQ(badges.data(w.cell(0, begin)).toString(), u"15.10.2025"_s);

    editor = w.typeInto(0, end, u"31.02.2025"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    // The refusal must not close the editor. The same pointer is used again below to correct the
    // entry.
    EXPECT_EQ(QApplication::focusWidget(), editor) << "the field keeps the focus";
    ASSERT_EQ(t.msgs.entries().size(), 1);
    EXPECT_EQ(t.msgs.entries()[0].kind, MsgKind::Warning);
    EXPECT_TRUE(t.msgs.entries()[0].text.contains(u"kein gültiges Datum"_s));
    EXPECT_EQ(stored()[1], QDate(2025, 6, 30));

    // An emptied end date makes the badge open-ended.
    qobject_cast<QLineEdit*>(editor)->clear();
    QTest::keyClick(editor, Qt::Key_Return);
    // The emptied date is stored as NULL, which comes back as an invalid QVariant, and not as some
    // substitute date.
    EXPECT_EQ(stored()[1], QVariant()) << messages();
    EXPECT_EQ(badges.data(w.cell(0, end)).toString(), QString());

    // The check box toggles with a click on it and stores '0'.
    w.grid->setCurrentIndex(w.cell(0, term));
    QStyleOptionViewItem option;
    option.initFrom(w.grid->viewport());
    option.rect = w.grid->visualRect(w.cell(0, term));
    // Without this flag the style would reserve no room for a check box, and the rectangle asked
    // for below would not be where the box is painted.
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = w.grid->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, w.grid);
    // Clicks the centre of the box and not of the cell, as the box need not lie in the middle of a
    // cell 40 wide.
    QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, box.center());
    EXPECT_EQ(badges.data(w.cell(0, term), Qt::CheckStateRole), Qt::Unchecked);
    // Posts whatever the toggle left pending, so the check below reads the stored value: the badge
    // began with "1" and now has "0".
    EXPECT_TRUE(w.grid->postPending());
    EXPECT_EQ(stored()[2], u"0"_s);
}

// A number cell reads the German decimal comma; what is no number ("," or "-" alone) is
// refused with a message and never stored as 0: the cell keeps its value.
TEST_F(EditableGrid, NumberCellsReadTheDecimalCommaAndRefuseWhatIsNoNumber)
{
    t.insert(u"KOSTENST"_s, {u"KST_ID"_s, 5, u"KST_BEZ"_s, u"K1"_s, u"KST_STDSATZ"_s, 10.0});
    TEditableRowModel centres(*t.data, u"KOSTENST"_s, u"KST_ID"_s);
    centres.setSelect(u"SELECT * FROM KOSTENST"_s);
    const int rate = centres.addColumn(u"KST_STDSATZ"_s, u"110,Stundensatz,CUR"_s, TEditableRowModel::Kind::Decimal);
    ASSERT_TRUE(centres.open());
    GridWindow w(&centres);
    // Reads the rate from the table as a number, so the comparison does not depend on how the cell
    // formats it.
    const auto stored = [this] { return t.rows(u"SELECT KST_STDSATZ FROM KOSTENST"_s)[0][0].toDouble(); };

    QWidget* editor = w.typeInto(0, rate, u"27,5"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    // The comma is the decimal separator: "27,5" replaces 10.0 by 27.5, neither 275 nor 27.
    EXPECT_DOUBLE_EQ(stored(), 27.5) << messages();

    for (const QString& typed : {u","_s, u"-"_s}) {
        SCOPED_TRACE(typed.toStdString());
        // The window is kept for both texts, so the messages of one pass must be removed before
        // the next one is counted.
        t.msgs.clear();
        editor = w.typeInto(0, rate, typed);
        QTest::keyClick(editor, Qt::Key_Return);
        ASSERT_EQ(t.msgs.entries().size(), 1) << messages();
        EXPECT_EQ(t.msgs.entries()[0].kind, MsgKind::Warning);
        EXPECT_EQ(t.msgs.entries()[0].text, u"\"%1\" ist keine Zahl.\rDer Wert der Zelle bleibt unverändert."_s.arg(typed));
        EXPECT_DOUBLE_EQ(stored(), 27.5);
        // Ends the edit that the refused text left behind, so the next pass opens its editor on a
        // row with nothing pending.
        w.grid->cancelPending();
    }
}

} // namespace
