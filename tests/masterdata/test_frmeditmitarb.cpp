// The employee window driven as a clerk would: the record on its pages, typing and saving,
// a refused save, addresses and badges edited in their grids, the navigator, closing with
// pending edits, the leaving status and deleting from the window.

#include "masterdata/ui/frmeditmitarb.h"
#include "tests/masterdata/employeewindowfixture.h"
#include "widgets/datetimefield.h"
#include "widgets/editablegrid.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>

using namespace employee_windows;

namespace {

// Both questions are compared with the recorded texts character by character, line breaks
// included.
const QString kSaveQuestion = u"Sollen die vorgenommenen Änderungen\r\njetzt abgespeichert werden ?"_s;
const QString kDiscardQuestion =
    u"Alle an diesem Datensatz vorgenommenen\r\nÄnderungen gehen verloren!\r\nSoll die Aufgabe jetzt ausgeführt werden?"_s;

// Drives one window at a time through its actions, buttons and column-named fields. Every test
// calls open() before the other helpers, because they use window without checking it.
class EmployeeWindow : public Staff
{
protected:
    TFrmEditMitarb& open(int employee, const QList<int>& navigation = {kWeber, kKrause, kNeu})
    {
        // The new window is constructed before the assignment destroys the previous one, so a
        // second open() in a test shows what was stored, not what the old widgets held.
        window = std::make_unique<TFrmEditMitarb>(*t.data);
        // The list fixes the order the navigator walks through; the default leaves out kAlt, the
        // employee who left.
        window->setNavigation(navigation);
        window->setMayDelete(true);
        EXPECT_TRUE(window->LoadEmployee(employee)) << messages();
        window->show();
        // Typing and the focus checks rely on QApplication::focusWidget(), which needs an active
        // window.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return *window;
    }

    // Null when the column has no field or its widget is of another class; one test uses this to
    // show that a text field is absent.
    QLineEdit* line(const char* column) { return qobject_cast<QLineEdit*>(window->field(QString::fromLatin1(column))); }
    QComboBox* box(const char* column) { return qobject_cast<QComboBox*>(window->field(QString::fromLatin1(column))); }
    void trigger(const char* action) { window->action(QString::fromLatin1(action))->trigger(); }
    void click(const char* button)
    {
        auto* b = window->findChild<QPushButton*>(QString::fromLatin1(button));
        // A fatal assertion leaves only this helper, not the calling test, which carries on with
        // its next line.
        ASSERT_NE(b, nullptr) << button;
        b->click();
    }
    // Chooses a drop-down entry with the keyboard.
    static void choose(QComboBox* box, const QString& text)
    {
        box->setFocus();
        // An empty text finds the empty entry, which is how the tests choose "none".
        const int target = box->findText(text);
        ASSERT_GE(target, 0) << text.toStdString();
        // Home goes to entry 0 and each Down moves one further, so an entry at index 2 takes Home
        // and two Downs. The box thus changes through key events, not through a setter.
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = 0; i < target; ++i)
            QTest::keyClick(box, Qt::Key_Down);
    }
    // Types into a cell of a grid and leaves the editor with Tab (the row stays current).
    static void typeIntoCell(TEditableGrid* grid, int row, int column, const QString& text)
    {
        const QModelIndex cell = grid->model()->index(row, column);
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        // The open cell editor is reached through the focus, as the grid does not hand it out
        // here. No key follows the last character, so callers that want the value stored trigger
        // actSave next.
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        // The first character typed replaces the old content. An empty text would therefore change
        // nothing, unlike in typeInto.
        editor->selectAll();
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }

    // Belongs to the derived class, so it is destroyed before the members of Staff, including the
    // data module it was built on.
    std::unique_ptr<TFrmEditMitarb> window;
};

TEST_F(EmployeeWindow, ShowsTheRecordOnItsPages)
{
    open(kWeber);
    EXPECT_EQ(window->windowTitle(), u"Bearbeite Daten für Weber, Anna"_s);
    QStringList tabs;
    for (int i = 0; i < window->pages()->count(); ++i)
        tabs << window->pages()->tabText(i);
    // The doubled ampersand is Qt's way to show a literal one; a single "&" would mark a shortcut
    // letter. tabText() returns the raw form.
    EXPECT_EQ(tabs, (QStringList{u"persönliche Daten"_s, u"Einstellungen"_s, u"Adresse"_s, u"Ausweise && Terminals"_s}));
    EXPECT_EQ(window->pages()->currentIndex(), 0);

    EXPECT_EQ(line("MA_NAME")->text(), u"Weber"_s);
    EXPECT_EQ(line("MA_NR")->text(), u"1001"_s);
    EXPECT_FALSE(line("MA_NR")->isEnabled()) << "a personnel number is entered once";
    EXPECT_FALSE(window->field(u"MA_EINTDAT"_s)->isEnabled());
    EXPECT_EQ(box("MA_WMOD")->currentText(), u"Normal"_s) << "week model names match without regard to case";
    EXPECT_EQ(box("TRF_NR")->currentText(), u"Tarif A"_s);
    EXPECT_EQ(box("MA_GRPNR")->currentText(), u"Lager"_s);
    EXPECT_EQ(box("MA_STANDARDLOHNARTID")->currentText(), u"Montage"_s);
    // The record holds only the codes 'h' and 'W'; the boxes translate them into words.
    EXPECT_EQ(box("MA_FAMSTA")->currentText(), u"verheiratet"_s);
    EXPECT_EQ(box("MA_SEX")->currentText(), u"weiblich"_s);
    // Inserted as the integer 28 and shown with two decimals and a decimal comma.
    EXPECT_EQ(line("URLB_ANZTAGE")->text(), u"28,00"_s);
    EXPECT_EQ(window->addressGrid()->model()->rowCount(), 1);
    EXPECT_EQ(window->badgeGrid()->model()->rowCount(), 1);

    // Every text field holds no more than its column.
    EXPECT_EQ(line("MA_NAME")->maxLength(), 32);
    EXPECT_EQ(line("MA_TELBET")->maxLength(), 15);
    EXPECT_EQ(line("KOSTENTRAEGER")->maxLength(), 6);
    EXPECT_EQ(line("MA_BLZ")->maxLength(), 15);
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << messages();
}

// The employee's cost centre is one of the cost centres, kept in the field the lists, their
// filter and the cost centre's delete read; the old free text goes with the first choice.
TEST_F(EmployeeWindow, TheCostCentreIsChosenAmongTheCostCentres)
{
    t.insert(u"KOSTENST"_s, {u"KST_ID"_s, 8, u"KST_BEZ"_s, u"4711"_s, u"KST_BESCHR"_s, u"Lager"_s});
    t.insert(u"KOSTENST"_s, {u"KST_ID"_s, 9, u"KST_BEZ"_s, u"0815"_s, u"KST_BESCHR"_s, u"Büro"_s});
    t.exec(u"UPDATE MITARBEITER SET KST_NR = 8, KOSTENSTELLE = 'alt' WHERE MA_ID = ?"_s, {kWeber});
    // SetUp loaded the lists before these two cost centres existed, so without a second load the
    // box would not offer them.
    t.data->LoadLookupLists();
    open(kWeber);
    ASSERT_NE(box("KST_NR"), nullptr);
    EXPECT_EQ(line("KOSTENSTELLE"), nullptr) << "no free text beside the cost centre";
    // The entry is labelled with KST_BESCHR, not with the "4711" in KST_BEZ, while the record
    // keeps the key 8.
    EXPECT_EQ(box("KST_NR")->currentText(), u"Lager"_s);

    choose(box("KST_NR"), u"Büro"_s);
    trigger("actSave");
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << messages();
    EXPECT_EQ(stored(u"KST_NR"_s, kWeber).toInt(), 9);
    EXPECT_TRUE(stored(u"KOSTENSTELLE"_s, kWeber).isNull());

    choose(box("KST_NR"), QString());  // the empty entry: no cost centre
    trigger("actSave");
    EXPECT_TRUE(stored(u"KST_NR"_s, kWeber).isNull()) << messages();
}

// Whether the field is open depends on the stored number: with NULL it can be typed in, and the
// save that fills it locks it at once, without reopening the window.
TEST_F(EmployeeWindow, APersonnelNumberIsEnteredOnceWhileItIsMissing)
{
    t.exec(u"UPDATE MITARBEITER SET MA_NR = NULL WHERE MA_ID = ?"_s, {kNeu});
    open(kNeu);
    ASSERT_TRUE(line("MA_NR")->isEnabled());
    typeInto(line("MA_NR"), u"1010"_s);
    trigger("actSave");
    EXPECT_EQ(stored(u"MA_NR"_s, kNeu), 1010) << messages();
    EXPECT_FALSE(line("MA_NR")->isEnabled());
}

TEST_F(EmployeeWindow, WhatIsTypedIsSavedWithTheToolBar)
{
    open(kWeber);
    typeInto(line("MA_NAME"), u"Wägner"_s);
    typeInto(line("MA_RELIGION"), u"rk"_s);
    choose(box("MA_FAMSTA"), u"geschieden"_s);
    choose(box("MA_GRPNR"), QString());  // the empty entry: no group
    // The fixture gives Weber no birth date, so the box starts unticked. The click comes first
    // because the date field takes input only while its box is ticked.
    window->findChild<QCheckBox*>(u"cbMA_GEBDAT"_s)->click();
    auto* born = qobject_cast<TDateTimeField*>(window->field(u"MA_GEBDAT"_s));
    typeInto(born, u"03.02.1990"_s);
    trigger("actSave");

    EXPECT_TRUE(t.msgs.entries().isEmpty()) << messages();
    // Read from the table, not from the widgets: "geschieden" arrives as the code 'g', the empty
    // group as NULL, and 03.02.1990, day first, as 3 February.
    EXPECT_EQ(t.rows(u"SELECT MA_NAME, MA_RELIGION, MA_FAMSTA, MA_GRPNR, MA_GEBDAT FROM MITARBEITER WHERE MA_ID = ?"_s,
                     {kWeber}),
              (QList<QVariantList>{{u"Wägner"_s, u"rk"_s, u"g"_s, QVariant(), QDate(1990, 2, 3)}}));
    // The title follows the saved name while the window stays open.
    EXPECT_EQ(window->windowTitle(), u"Bearbeite Daten für Wägner, Anna"_s);
    EXPECT_FALSE(window->record().IsEditing());
}

// German law knows six tax classes and, since 2018, the sex "divers".
TEST_F(EmployeeWindow, TaxClassSixAndTheSexDiversAreOfferedAndStored)
{
    open(kWeber);
    choose(box("MA_STEUERKLASS"), u"6"_s);
    choose(box("MA_SEX"), u"divers"_s);
    trigger("actSave");
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << messages();
    EXPECT_EQ(t.rows(u"SELECT MA_STEUERKLASS, MA_SEX FROM MITARBEITER WHERE MA_ID = ?"_s, {kWeber}),
              (QList<QVariantList>{{u"6"_s, u"D"_s}}));
    // A fresh window, so "divers" must come from the stored 'D' and not from the choice made
    // above.
    open(kWeber);
    EXPECT_EQ(box("MA_SEX")->currentText(), u"divers"_s);
}

TEST_F(EmployeeWindow, AnOptionalDateIsRemovedWithItsBox)
{
    t.exec(u"UPDATE MITARBEITER SET MA_GEBDAT = ? WHERE MA_ID = ?"_s, {QDate(1990, 2, 3), kWeber});
    open(kWeber);
    auto* given = window->findChild<QCheckBox*>(u"cbMA_GEBDAT"_s);
    auto* born = qobject_cast<TDateTimeField*>(window->field(u"MA_GEBDAT"_s));
    ASSERT_TRUE(given->isChecked());
    EXPECT_EQ(born->text(), u"03.02.1990"_s);
    // Unticking both empties and locks the field; the save then writes NULL in place of the date.
    given->click();
    EXPECT_FALSE(born->isEnabled());
    EXPECT_TRUE(born->text().isEmpty());
    trigger("actSave");
    EXPECT_EQ(stored(u"MA_GEBDAT"_s, kWeber), QVariant()) << messages();
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << messages();
}

// One valid and one invalid edit are pending together. The refusal covers the whole record: the
// phone entry stays in its field as 99, while the table still holds 17.
TEST_F(EmployeeWindow, ARefusedSaveKeepsTheEditsAndFocusesTheField)
{
    open(kWeber);
    typeInto(line("MA_TELBET"), u"99"_s);
    typeInto(line("MA_NAME"), QString());
    trigger("actSave");

    ASSERT_EQ(t.msgs.texts(), (QStringList{u"Der Name des Mitarbeiters \r\nmuß angegeben werden."_s}));
    EXPECT_EQ(QApplication::focusWidget(), line("MA_NAME"));
    EXPECT_EQ(line("MA_TELBET")->text(), u"99"_s);
    EXPECT_EQ(stored(u"MA_TELBET"_s, kWeber), u"17"_s);
    EXPECT_TRUE(window->record().IsEditing());
}

TEST_F(EmployeeWindow, AddressesAreAddedEditedAndDeletedInTheirGrid)
{
    open(kWeber);
    window->pages()->setCurrentIndex(2);
    click("btnAdresseNeu");
    TEditableGrid* grid = window->addressGrid();
    // The new row is appended below the existing one and becomes the current row.
    ASSERT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(grid->currentRow(), 1);
    typeIntoCell(grid, 1, 0, u"Büro"_s);
    trigger("actSave");
    // Only the short name was typed. The new address takes its two name lines from the employee's
    // last and first name, whereas the fixture's row has no second line.
    EXPECT_EQ(t.rows(u"SELECT ADR_KURZ, ADR_NAME1, ADR_NAME2 FROM ADRESSEN WHERE ADR_MANR = ? ORDER BY ADR_ID"_s, {kWeber}),
              (QList<QVariantList>{{u"Privat"_s, u"Weber"_s, QVariant()}, {u"Büro"_s, u"Weber"_s, u"Anna"_s}}))
        << messages();

    // The delete button works on the current row, so the selection decides which address the
    // question names.
    grid->setCurrentIndex(grid->model()->index(0, 0));
    // Answers are queued before the step that asks, because the question is answered while that
    // step is still running.
    t.msgs.answer(MsgButton::Yes);
    click("btnAdresseLoeschen");
    EXPECT_EQ(t.msgs.texts(), (QStringList{u"Soll die Adresse \"Privat\"\r\njetzt wirklich gelöscht werden?"_s}));
    EXPECT_EQ(count(u"ADRESSEN"_s, u"ADR_MANR"_s, kWeber), 1);
}

TEST_F(EmployeeWindow, ABadgeNumberOfAnotherActiveEmployeeIsRefusedInTheGrid)
{
    open(kKrause);
    window->pages()->setCurrentIndex(3);
    click("btnAusweisNeu");
    TEditableGrid* grid = window->badgeGrid();
    // The button has already opened the cell, so the test types into the focused editor instead of
    // calling typeIntoCell.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr) << "the number cell opens for typing";
    // Weber's badge is stored as "AB12": the comparison ignores case, and the message quotes the
    // number as it was typed.
    QTest::keyClicks(editor, u"ab12"_s);
    QTest::keyClick(editor, Qt::Key_Return);

    ASSERT_EQ(t.msgs.texts().size(), 1) << messages();
    EXPECT_EQ(t.msgs.texts()[0], u"Die Ausweisnummer \"ab12\" ist bereits an den Mitarbeiter \"Weber, Anna\" "
                                 "(Personal Nr. 1001) vergeben.\rBitte geben Sie eine andere Ausweisnummer ein."_s);
    EXPECT_EQ(count(u"AUSWEIS"_s, u"AW_MAID"_s, kKrause), 0);
    // The refused row stays current, so another number can be typed straight into it.
    EXPECT_EQ(grid->currentRow(), 0);

    typeIntoCell(grid, 0, 0, u"K7"_s);
    trigger("actSave");
    // Nothing here touches the terminal columns, so the two "1" values are what a new badge starts
    // with.
    EXPECT_EQ(t.rows(u"SELECT AW_NR, AW_TERM1, AW_TERM4 FROM AUSWEIS WHERE AW_MAID = ?"_s, {kKrause}),
              (QList<QVariantList>{{u"K7"_s, u"1"_s, u"1"_s}}))
        << messages();
}

TEST_F(EmployeeWindow, TheVacationEntitlementEditsTheSelectedYear)
{
    open(kWeber);
    window->pages()->setCurrentIndex(1);
    typeInto(line("URLB_ANZTAGE"), u"30"_s);
    trigger("actSave");
    // The rest is entitlement plus carry-over minus days used: 30 + 2 - 5 = 27. Only the 30 was
    // typed; the other two come from the fixture.
    EXPECT_EQ(t.rows(u"SELECT URLB_ANZTAGE, URLB_REST FROM URLAUB WHERE UR_ID = 41"_s),
              (QList<QVariantList>{{30.0, 27.0}}))
        << messages();
    const QAbstractItemModel* years = window->vacationGrid()->model();
    // The grid must show the row as it is after the save, since the rest is computed in the
    // database and not in the window.
    EXPECT_EQ(years->data(years->index(0, 3)).toString(), u"27"_s) << "the rest as the trigger computed it";
}

TEST_F(EmployeeWindow, TheNavigatorAsksBeforeItLeavesPendingEdits)
{
    open(kWeber);
    // Weber is first in the navigation list, so there is nothing before him; at Neu, the last one,
    // actLast is disabled in the same way.
    EXPECT_FALSE(window->action(u"actPrior"_s)->isEnabled());
    trigger("actNext");
    EXPECT_EQ(window->employeeId(), kKrause);
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << "nothing pending, nothing asked";

    typeInto(line("MA_TELBET"), u"55"_s);
    // "No" drops the edits and still moves on. Unlike closing, the navigator asks no second
    // question about discarding.
    t.msgs.answer(MsgButton::No);
    trigger("actNext");
    EXPECT_EQ(t.msgs.texts(), QStringList{kSaveQuestion});
    EXPECT_EQ(window->employeeId(), kNeu);
    EXPECT_EQ(stored(u"MA_TELBET"_s, kKrause), QVariant());
    EXPECT_FALSE(window->action(u"actLast"_s)->isEnabled());

    typeInto(line("MA_TELBET"), u"66"_s);
    t.msgs.answer(MsgButton::Yes);
    // "Yes" stores the edit under the employee being left, Neu, before Weber is loaded; the field
    // then shows Weber's own 17, not 66.
    trigger("actFirst");
    EXPECT_EQ(window->employeeId(), kWeber);
    EXPECT_EQ(stored(u"MA_TELBET"_s, kNeu), u"66"_s);
    EXPECT_EQ(line("MA_TELBET")->text(), u"17"_s);
}

TEST_F(EmployeeWindow, ClosingWithPendingEditsSavesOrDiscardsOnlyWhenTheClerkSaysSo)
{
    open(kWeber);
    // Counts over all three attempts to close: the two that leave the window open must not emit
    // the signal, so exactly one is expected at the end.
    QSignalSpy closed(window.get(), &TFrmEditMitarb::closedOn);

    typeInto(line("MA_TELBET"), u"21"_s);
    t.msgs.answer(MsgButton::No);   // not saved ...
    t.msgs.answer(MsgButton::No);   // ... and not discarded either: the window stays
    EXPECT_FALSE(window->close());
    EXPECT_EQ(t.msgs.texts(), (QStringList{kSaveQuestion, kDiscardQuestion}));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(line("MA_TELBET")->text(), u"21"_s);

    // Forgets the first attempt's messages, so the next count covers the second attempt alone.
    t.msgs.clear();
    t.msgs.answer(MsgButton::Yes);
    typeInto(line("MA_NAME"), QString());
    EXPECT_FALSE(window->close()) << "a refused save keeps the window open";
    // The save question and the refusal for the empty name; the question about discarding does not
    // come up after a failed save.
    EXPECT_EQ(t.msgs.texts().size(), 2) << messages();

    t.msgs.clear();
    t.msgs.answer(MsgButton::Yes);
    typeInto(line("MA_NAME"), u"Weiß"_s);
    EXPECT_TRUE(window->close());
    EXPECT_EQ(stored(u"MA_NAME"_s, kWeber), u"Weiß"_s);
    // Typed before the first attempt, so the edit has survived both the declined and the refused
    // close.
    EXPECT_EQ(stored(u"MA_TELBET"_s, kWeber), u"21"_s);
    ASSERT_EQ(closed.size(), 1);
    EXPECT_EQ(closed[0][0].toInt(), kWeber);
    EXPECT_EQ(t.data->Lookups.EmployeeName(kWeber), u"Weiß, Anna"_s) << "the active-employee list is rebuilt";
}

TEST_F(EmployeeWindow, DiscardGivesBackTheStoredRecord)
{
    open(kWeber);
    typeInto(line("MA_NAME"), u"Falsch"_s);
    t.msgs.answer(MsgButton::Yes);
    trigger("actDiscard");
    EXPECT_EQ(t.msgs.entries().size(), 1);
    // Discarding is confirmed as a warning, and "Yes" here means losing the edits, whereas in the
    // save question it means keeping them.
    EXPECT_EQ(t.msgs.entries()[0].kind, MsgKind::Warning);
    EXPECT_EQ(line("MA_NAME")->text(), u"Weber"_s);
    EXPECT_FALSE(window->record().IsEditing());
}

TEST_F(EmployeeWindow, TheLeavingStatusIsSetAfterTheQuestionAndStoredBySave)
{
    open(kWeber);
    t.msgs.answer(MsgButton::Yes);
    click("btnAusgeschieden");
    EXPECT_EQ(t.msgs.texts(),
              (QStringList{u"Soll für den Mitarbeiter jetzt wirklich der\r\nStatus \"ausgeschieden\" gesetzt werden ?"_s}));
    // No step ticks this box: confirming the status does it and sets today as the leaving date,
    // which the last check reads back.
    EXPECT_TRUE(window->findChild<QCheckBox*>(u"cbMA_AUSTDAT"_s)->isChecked());
    // Personnel number and entry date stay as they were entered once.
    for (const char* once : {"MA_NR", "MA_EINTDAT"})
        EXPECT_FALSE(window->findChild<QWidget*>(QString::fromLatin1(once))->isEnabled()) << once;
    // The confirmed status is an edit like any other and reaches the table through this save.
    trigger("actSave");
    EXPECT_EQ(stored(u"MA_AUSGESCHIE"_s, kWeber), 1) << messages();
    EXPECT_EQ(stored(u"MA_AUSTDAT"_s, kWeber), QDate::currentDate());
}

TEST_F(EmployeeWindow, DeletingAnEmployeeWithBookingsIsRefused)
{
    open(kKrause);
    t.msgs.answer(MsgButton::Yes);
    trigger("actDelete");
    // The confirmation comes first and the refusal second, so the bookings stop the deletion even
    // after a "Yes".
    ASSERT_EQ(t.msgs.texts().size(), 2) << messages();
    // The blank at the end belongs to the expected text.
    EXPECT_EQ(t.msgs.texts()[1], u"Löschen ist nicht möglich.\r\nFür den Mitarbeiter liegen Zeitbuchungen vor.\r\n\r\n"
                                 "Bitte setzen Sie den Schalter Austritt/Austrittsdatum. "_s);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(count(u"MITARBEITER"_s, u"MA_ID"_s, kKrause), 1);
}

TEST_F(EmployeeWindow, DeletingRemovesTheEmployeeWithHisRowsAndClosesTheWindow)
{
    open(kWeber);
    QSignalSpy closed(window.get(), &TFrmEditMitarb::closedOn);
    // Left pending on purpose: once the record is deleted, closing must not ask about saving, so
    // the confirmation stays the only message and one answer is enough.
    typeInto(line("MA_TELBET"), u"pending"_s);
    t.msgs.answer(MsgButton::Yes);
    trigger("actDelete");
    EXPECT_EQ(t.msgs.texts(),
              (QStringList{u"Soll der Mitarbeiter \"Weber\"\rjetzt wirklich aus der Datenbank gelöscht werden ?\r"
                           "Verwenden Sie diese Funktion nur bei fehlerhaften Eingaben\r\n"
                           "Bei ausgeschiedenen Mitarbeitern sollte das Austrittsdatum gesetzt werden."_s}));
    EXPECT_TRUE(window->deleted());
    EXPECT_FALSE(window->isVisible());
    // The fixture gives Weber a row in each of these tables, so every zero is a real removal. Only
    // the first entry names std::pair; the list's type is deduced from it and the others convert.
    for (const auto& [table, column] : {std::pair{"MITARBEITER", "MA_ID"}, {"ADRESSEN", "ADR_MANR"},
                                        {"AUSWEIS", "AW_MAID"}, {"URLAUB", "MA_ID"}})
        EXPECT_EQ(count(QString::fromLatin1(table), QString::fromLatin1(column), kWeber), 0) << table;
    // Closing after a deletion reports the employee's id just as an ordinary close does.
    ASSERT_EQ(closed.size(), 1);
    EXPECT_EQ(closed[0][0].toInt(), kWeber);
}

} // namespace
