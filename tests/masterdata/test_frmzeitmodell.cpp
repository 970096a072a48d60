// The time-model editor and the list it is opened from, as a clerk uses them: typed times,
// the day page and its shifts, copying a day, moving employees, save, undo and close; the
// list's new, copy and delete.

#include "masterdata/ui/frmeditstammdaten.h"
#include "masterdata/ui/frmzeitmodell.h"
#include "database/userdata.h"
#include "engine/ui/daytimelinewidget.h"
#include "tests/support/testdata.h"
#include "tests/support/whenshown.h"

#include <QAction>
#include <QCheckBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Makes one line of the messages for a failed assertion; std::string because GoogleTest prints
// that readably.
std::string joined(const QStringList& texts) { return texts.join(u" | "_s).toStdString(); }

// Opens the editor on model 7, "Normal", with Weber (11) on the model and Krause (12) on none.
// Employees refer to a model by its name in MA_WMOD, not by its key, which is why renaming and
// moving are checked in MITARBEITER as well.
class TimeModelEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Points the user configuration at a temporary directory before a window exists, so a test
        // neither reads nor changes the settings of whoever runs it. TearDown removes the variable
        // again.
        qputenv("TALLWERK_USER_CONFIG", QFile::encodeName(m_config.path()));
        // Keys drawn from the generator then lie above 5000 and cannot collide with the small ones
        // inserted by hand, such as 7, 8, 11 and 12.
        t.exec(u"SET GENERATOR GEN_AUTOLINK TO 5000"_s);
        t.insert(u"WOCHENMOD"_s, {u"WMOD_ID"_s, 7, u"WMOD_NAME"_s, u"Normal"_s, u"WMOD_BEG"_s, QDate(2020, 1, 1),
                                  u"WMOD_TGSOLL"_s, 8.0});
        addEmployee(11, u"Weber"_s, u"Normal"_s);
        addEmployee(12, u"Krause"_s, QString());
    }
    void TearDown() override { qunsetenv("TALLWERK_USER_CONFIG"); }

    // An empty model name is stored as NULL, not as an empty string, so "no model" looks the same
    // as after MoveOffModel and a save.
    void addEmployee(int id, const QString& name, const QString& model)
    {
        t.insert(u"MITARBEITER"_s, {u"MA_ID"_s, id, u"MA_NR"_s, id, u"MA_NAME"_s, name, u"MA_VNAME"_s, u"Anna"_s,
                                    u"MA_EINTDAT"_s, QDate(2020, 1, 1), u"MA_AUSGESCHIE"_s, 0, u"MA_WMOD"_s,
                                    model.isEmpty() ? QVariant() : QVariant(model)});
    }
    // Replaces a window opened earlier, so a reference from a previous call is no longer valid.
    // The checks are EXPECT because GoogleTest's ASSERT macros need a function returning void.
    TFrmZeitmodell& open(int id = 7)
    {
        m_window = std::make_unique<TFrmZeitmodell>(*t.data);
        EXPECT_TRUE(m_window->LoadModel(id)) << joined(t.msgs.texts());
        m_window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        return *m_window;
    }
    // Gives null for a column whose widget is not a line edit; the check box WMOD_ISTAG is
    // therefore fetched through field() with its own cast.
    QLineEdit* edit(const QString& column) { return qobject_cast<QLineEdit*>(m_window->field(column)); }
    // Replaces the field's content by key events and leaves with Tab, so the checks made on
    // leaving the field run as they do for a clerk. An empty text just clears the field.
    void typeInto(const QString& column, const QString& text)
    {
        QLineEdit* field = edit(column);
        m_window->activateWindow();
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        for (const QChar ch : text)  // umlauts included
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QTest::keyClick(field, Qt::Key_Tab);
        // Lets the event loop run briefly, so that work queued when the focus moved is done before
        // the test looks at the result.
        QTest::qWait(10);
    }
    // Reads the stored value, not what the window shows. The column name is joined into the
    // statement because a placeholder can stand only for a value; a missing row gives an invalid
    // QVariant.
    QVariant weekColumn(const QString& column)
    {
        return t.rows(u"SELECT "_s + column + u" FROM WOCHENMOD WHERE WMOD_ID = 7"_s).value(0).value(0);
    }
    QVariant modelOf(int employee)
    {
        return t.rows(u"SELECT MA_WMOD FROM MITARBEITER WHERE MA_ID = ?"_s, {employee}).value(0).value(0);
    }
    bool dayPageShown() { return m_window->pages()->isTabVisible(1); }

    QTemporaryDir m_config;
    testing_support::TestData t;
    // Declared last and so destroyed first, while the data it was built on and the configuration
    // directory still exist.
    std::unique_ptr<TFrmZeitmodell> m_window;
};

TEST_F(TimeModelEditor, OpensOnTheWeekPageWithItsCaptionAndTheDayPageOnlyWhenDayModelsAreUsed)
{
    TFrmZeitmodell& w = open();
    EXPECT_EQ(w.windowTitle(), u"Bearbeite Tagesdaten für Zeitmodell   \"Normal\""_s);
    EXPECT_EQ(w.pages()->currentIndex(), 0);
    EXPECT_EQ(edit(u"WMOD_NAME"_s)->text(), u"Normal"_s);
    // The 8.0 from the table is shown with a decimal comma and two places.
    EXPECT_EQ(edit(u"WMOD_TGSOLL"_s)->text(), u"8,00"_s);
    EXPECT_FALSE(dayPageShown());
    // click() toggles the box and sends its signals, as a mouse click would. The day page has to
    // appear at once, without a save, and already hold shift 1 with its seven weekdays.
    qobject_cast<QCheckBox*>(w.field(u"WMOD_ISTAG"_s))->click();
    EXPECT_TRUE(dayPageShown());
    EXPECT_EQ(w.shiftTabs()->count(), 1);
    EXPECT_EQ(w.shiftTabs()->tabText(0), u"Schicht 1"_s);
    EXPECT_EQ(w.dayList()->model()->rowCount(), 7);
    EXPECT_EQ(w.dayList()->model()->index(0, 0).data().toString(), u"Montag"_s);
}

TEST_F(TimeModelEditor, TypedTimesAreTakenRefusedOrClearedAndStoredWithTheSave)
{
    open();
    struct Case { const char* typed; QVariant stored; bool refused; };
    // The order matters: ":" follows 22:15 and so has a real value to clear, and "25:00" then
    // starts from an empty field. "7:" is completed to 07:00, and "2215" is split into 22 and 15.
    const Case cases[] = {
        {"7:", QTime(7, 0), false},
        {"2215", QTime(22, 15), false},
        {":", QVariant(), false},
        {"25:00", QVariant(), true},  // refused: the value before stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        t.msgs.clear();
        typeInto(u"WMOD_NACHTBEG"_s, QString::fromUtf8(c.typed));
        EXPECT_EQ(t.msgs.entries().size(), c.refused ? 1 : 0) << joined(t.msgs.texts());
        if (c.refused) {
            // Tab had moved on, so the refusal must bring the focus back to the field.
            EXPECT_TRUE(edit(u"WMOD_NACHTBEG"_s)->hasFocus());
            edit(u"WMOD_NACHTBEG"_s)->setText(QString());  // the clerk empties the field again
        }
        ASSERT_TRUE(m_window->Save()) << joined(t.msgs.texts());
        EXPECT_EQ(weekColumn(u"WMOD_NACHTBEG"_s), c.stored);
    }
}

// "7.5" once became 75 hours: the dot was not taken and the range message did not stop the save.
TEST_F(TimeModelEditor, ATargetIsReadWithEitherDecimalMarkAndOneOutsideTheDayIsNeverSaved)
{
    // Set in the table before the window loads, so the day page is available from the start.
    t.exec(u"UPDATE WOCHENMOD SET WMOD_ISTAG = 1 WHERE WMOD_ID = 7"_s);
    TFrmZeitmodell& w = open();
    w.pages()->setCurrentIndex(1);
    w.selectWeekday(1);
    // A lambda rather than a value, because the table is read again after each save and after the
    // refused one.
    const auto stored = [&] {
        return t.rows(u"SELECT TM_SOLLZEIT FROM TAGESMODELL WHERE WMOD_ID = 7 AND TM_WTAG = 1"_s).value(0).value(0);
    };
    struct Case { const char* typed; double hours; };
    for (const Case& c : {Case{"7.5", 7.5}, Case{"6,25", 6.25}, Case{"8", 8.0}}) {
        SCOPED_TRACE(c.typed);
        typeInto(u"TM_SOLLZEIT"_s, QString::fromUtf8(c.typed));
        ASSERT_TRUE(w.Save()) << joined(t.msgs.texts());
        EXPECT_DOUBLE_EQ(stored().toDouble(), c.hours);
        EXPECT_TRUE(t.msgs.entries().isEmpty()) << joined(t.msgs.texts());
    }

    // 75 is outside 0 to 24 and is reported on leaving the field. The message is then cleared to
    // show that Save checks again by itself, reports the same and refuses.
    typeInto(u"TM_SOLLZEIT"_s, u"75"_s);
    const QString range = u"Der eingegebene Wert liegt nicht im vorbestimmten Werteberech. "
                          "Geben Sie einen Wert im Bereich von 0 bis 24 ein."_s;
    EXPECT_EQ(t.msgs.texts(), QStringList{range});
    t.msgs.clear();
    EXPECT_FALSE(w.Save());
    EXPECT_EQ(t.msgs.texts(), QStringList{range});
    EXPECT_TRUE(edit(u"TM_SOLLZEIT"_s)->hasFocus());
    // 8 is the last value saved in the loop, so the refused save has left the row alone.
    EXPECT_DOUBLE_EQ(stored().toDouble(), 8.0);

    typeInto(u"TM_SOLLZEIT"_s, u"7.75"_s);
    ASSERT_TRUE(w.Save()) << joined(t.msgs.texts());
    EXPECT_DOUBLE_EQ(stored().toDouble(), 7.75);
}

// The field once took up to 1440 like the minute fields around it, while the evaluation reads
// whole hours: "120" meant a cap of 120 hours.
TEST_F(TimeModelEditor, TheDaysOvertimeCapIsTypedInWholeHours)
{
    t.exec(u"UPDATE WOCHENMOD SET WMOD_ISTAG = 1 WHERE WMOD_ID = 7"_s);
    TFrmZeitmodell& w = open();
    w.pages()->setCurrentIndex(1);
    w.selectWeekday(1);
    QStringList captions;
    // Searches the captions of all labels, so the test does not depend on an object name for this
    // one.
    for (const QLabel* label : w.findChildren<QLabel*>())
        captions << label->text();
    EXPECT_TRUE(captions.contains(u"max. [Std]"_s)) << joined(captions);

    // 120 would fit a field counted in minutes; in hours it exceeds 24, so both leaving the field
    // and saving must refuse it.
    typeInto(u"TM_UEBERSTMAX"_s, u"120"_s);
    EXPECT_EQ(t.msgs.texts(), QStringList{u"Der eingegebene Wert liegt nicht im vorbestimmten Werteberech. "
                                          "Geben Sie einen Wert im Bereich von 0 bis 24 ein."_s});
    t.msgs.clear();
    EXPECT_FALSE(w.Save());
    typeInto(u"TM_UEBERSTMAX"_s, u"2"_s);
    ASSERT_TRUE(w.Save()) << joined(t.msgs.texts());
    EXPECT_EQ(t.rows(u"SELECT TM_UEBERSTMAX FROM TAGESMODELL WHERE WMOD_ID = 7 AND TM_WTAG = 1"_s).value(0).value(0).toInt(), 2);
}

// The box for the number of a new shift proposes the next number and has German buttons even
// where Qt's own catalogue is missing; cancelling it adds no shift.
TEST_F(TimeModelEditor, TheNewShiftBoxProposesTheNextNumberWithGermanButtons)
{
    t.exec(u"UPDATE WOCHENMOD SET WMOD_ISTAG = 1 WHERE WMOD_ID = 7"_s);
    TFrmZeitmodell& w = open();
    int proposed = 0;
    QStringList buttons;
    // Registered before NewShift, which waits for the box. Number and button texts are copied
    // inside the callback, while the box surely exists; reject() then lets NewShift return.
    testing_support::whenShown<QInputDialog>([&](QInputDialog* box) {
        proposed = box->intValue();
        for (const QPushButton* button : box->findChildren<QPushButton*>())
            buttons << button->text();
        box->reject();
    });
    w.NewShift();
    EXPECT_EQ(proposed, 2);
    // The order of dialog buttons differs between platforms, so the texts are sorted before
    // comparing.
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{u"Abbrechen"_s, u"OK"_s}));
    EXPECT_EQ(w.shiftTabs()->count(), 1);
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << joined(t.msgs.texts());
}

TEST_F(TimeModelEditor, ShiftsAreAddedOnceAndOnlyLaterShiftsAreDeleted)
{
    t.exec(u"UPDATE WOCHENMOD SET WMOD_ISTAG = 1 WHERE WMOD_ID = 7"_s);
    TFrmZeitmodell& w = open();
    // Replaces the input box with a function that accepts the proposal. One shift exists, so the
    // proposal is 2.
    w.askShiftNumber = [](int proposal) { return proposal; };
    t.msgs.answer(MsgButton::Yes);
    w.NewShift();
    ASSERT_EQ(w.shiftTabs()->count(), 2);
    EXPECT_EQ(w.selectedShift(), 2);
    EXPECT_EQ(w.dayList()->model()->rowCount(), 7);

    t.msgs.clear();
    // Two inputs that must add nothing: 2, which is taken and gives an error, and 0, which is no
    // shift number. The count is still 2 after both.
    w.askShiftNumber = [](int) { return 2; };
    w.NewShift();
    EXPECT_EQ(t.msgs.errors(), QStringList{u"Die Schicht 2 ist bereits vorhanden!"_s});
    w.askShiftNumber = [](int) { return 0; };
    w.NewShift();
    EXPECT_EQ(w.shiftTabs()->count(), 2);

    t.msgs.clear();
    // Shift 1 is protected even while a second one exists; the refusal comes in place of the
    // question, not after it.
    w.selectShift(1);
    w.DeleteShift();
    EXPECT_EQ(t.msgs.texts(), QStringList{u"Die erste Schicht kann nicht gelöscht werden !"_s});
    w.selectShift(2);
    t.msgs.clear();
    t.msgs.answer(MsgButton::Yes);
    w.DeleteShift();
    EXPECT_EQ(t.msgs.texts(), QStringList{u"Soll jetzt die Schicht Nr. 2\rgelöscht werden ?"_s});
    EXPECT_EQ(w.shiftTabs()->count(), 1);
    EXPECT_EQ(w.selectedShift(), 1);
    // Seven rows are one per weekday of shift 1, so nothing of shift 2 is left in the table.
    EXPECT_EQ(t.rows(u"SELECT COUNT(*) FROM TAGESMODELL WHERE WMOD_ID = 7"_s)[0][0].toInt(), 7);
}

TEST_F(TimeModelEditor, CopyingTakesThePreviousDayButNeverOntoMonday)
{
    t.exec(u"UPDATE WOCHENMOD SET WMOD_ISTAG = 1 WHERE WMOD_ID = 7"_s);
    TFrmZeitmodell& w = open();
    w.pages()->setCurrentIndex(1);
    w.selectWeekday(1);
    w.CopyPreviousDay();
    EXPECT_EQ(t.msgs.texts(), QStringList{u"Der erste Tag kann nicht kopiert werden.\rBitte geben Sie die Parameter ein."_s});

    // Tuesday's entries are not saved before the change to Wednesday, so the copy must take them
    // from the window's own data. It covers the shift times as well as the target.
    w.selectWeekday(2);
    typeInto(u"TM_SOLLZEIT"_s, u"7,5"_s);
    typeInto(u"TM_SCHICHTVON"_s, u"6"_s);
    w.selectWeekday(3);
    w.CopyPreviousDay();
    EXPECT_EQ(edit(u"TM_SOLLZEIT"_s)->text(), u"7,50"_s);
    EXPECT_EQ(edit(u"TM_SCHICHTVON"_s)->text(), u"06:00"_s);
    // Row 2 counts from zero and is weekday 3; column 1 holds the target.
    EXPECT_EQ(w.dayList()->model()->index(2, 1).data().toString(), u"7,50"_s) << "the list shows the copied day";
    ASSERT_TRUE(w.Save());
    // Tuesday and Wednesday alone have a target: the refused copy on Monday wrote nothing, and the
    // later days stay empty.
    EXPECT_EQ(t.rows(u"SELECT TM_WTAG, TM_SOLLZEIT FROM TAGESMODELL WHERE TM_SOLLZEIT IS NOT NULL ORDER BY TM_WTAG"_s),
              (QList<QVariantList>{{2, 7.5}, {3, 7.5}}));
}

TEST_F(TimeModelEditor, ThePreviewDrawsTheTypedWindowsBeforeTheyAreSaved)
{
    t.exec(u"UPDATE WOCHENMOD SET WMOD_ISTAG = 1 WHERE WMOD_ID = 7"_s);
    TFrmZeitmodell& w = open();
    w.pages()->setCurrentIndex(1);
    w.selectWeekday(1);
    typeInto(u"TM_SCHICHTVON"_s, u"6"_s);
    typeInto(u"TM_SCHICHTBIS"_s, u"14"_s);
    typeInto(u"TM_FIXPAUSE1VON"_s, u"12"_s);
    typeInto(u"TM_FIXPAUSE1BIS"_s, u"1230"_s);
    const QList<TimelineDay>& days = w.preview()->days();
    ASSERT_EQ(days.size(), 8);  // the week, then Monday to Sunday
    EXPECT_EQ(days[1].label, u"Montag"_s);
    // Bars are in minutes from midnight: 6:00 is 360, 12:00 is 720, 12:30 is 750 and 14:00 is 840.
    // The break splits the shift into two stretches of work.
    EXPECT_EQ(days[1].bars, (QList<TimelineBar>{{360, 720, TimelineBar::Work}, {720, 750, TimelineBar::Break},
                                                {750, 840, TimelineBar::Work}}));
}

TEST_F(TimeModelEditor, ADayModelWithoutRecognitionWindowIsShownAsAppliedAllDayWithinTheWeeksWindow)
{
    // Only the week gets a window, 07:00 to 17:00, and a break; the day models are left empty, so
    // whatever the preview draws for a day must come from the week.
    t.exec(u"UPDATE WOCHENMOD SET WMOD_ISTAG = 1, WMOD_SCHICHTVON = '07:00', WMOD_SCHICHTBIS = '17:00', "
           "WMOD_FIXPAUSE1VON = '12:00', WMOD_FIXPAUSE1BIS = '12:30' WHERE WMOD_ID = 7"_s);
    TFrmZeitmodell& w = open();
    w.pages()->setCurrentIndex(1);
    const auto* hint = w.findChild<QLabel*>(u"dayModelHint"_s);
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_TRUE(hint->text().contains(u"Ohne Schichterkennung gilt das Tagesmodell für den ganzen Wochentag"_s))
        << hint->text().toStdString();

    // Every day of the new model is empty: the week's window and break, not a whole day of work.
    const QList<TimelineBar> weekBars{{420, 720, TimelineBar::Work}, {720, 750, TimelineBar::Break},
                                      {750, 1020, TimelineBar::Work}};
    // 07:00 is minute 420 and 17:00 is minute 1020. Entry 0 is the week and entry 1 Monday, and
    // both must show the same bars.
    ASSERT_EQ(w.preview()->days().size(), 8);
    EXPECT_EQ(w.preview()->days()[0].bars, weekBars);
    EXPECT_EQ(w.preview()->days()[1].bars, weekBars);
    // A day model's own break replaces the week's.
    w.selectWeekday(1);
    typeInto(u"TM_FIXPAUSE1VON"_s, u"9"_s);
    typeInto(u"TM_FIXPAUSE1BIS"_s, u"915"_s);
    // The break now runs from 9:00 (540) to 9:15 (555) and the one at noon is gone, while the
    // outer limits 420 and 1020 still come from the week.
    EXPECT_EQ(w.preview()->days()[1].bars,
              (QList<TimelineBar>{{420, 540, TimelineBar::Work}, {540, 555, TimelineBar::Break},
                                  {555, 1020, TimelineBar::Work}}));
}

TEST_F(TimeModelEditor, MovedEmployeesAreUndoneByUndoAndStoredBySave)
{
    TFrmZeitmodell& w = open();
    EXPECT_EQ(w.onList()->count(), 1);
    EXPECT_EQ(w.offList()->count(), 1);
    // Krause is the only entry in this list, so item 0 is employee 12.
    w.offList()->item(0)->setSelected(true);
    w.MoveToModel();
    EXPECT_EQ(w.onList()->count(), 2);
    // Moves stay in the window until Save, so Undo can take them back and Krause's row still has
    // no model.
    w.Undo();
    EXPECT_EQ(w.onList()->count(), 1);
    EXPECT_TRUE(modelOf(12).isNull());

    // After the undo Weber is alone on the model again, so item 0 is employee 11; this time the
    // move is saved and clears his MA_WMOD.
    w.onList()->item(0)->setSelected(true);
    w.MoveOffModel();
    ASSERT_TRUE(w.Save());
    EXPECT_TRUE(modelOf(11).isNull());
}

TEST_F(TimeModelEditor, ARenameKeepsTheEmployeesOnTheModelAndClosingSaves)
{
    open();
    typeInto(u"WMOD_NAME"_s, u"Frühdienst"_s);
    // Closing saves without a separate call. As employees are linked by the model's name, the save
    // has to write the new name to Weber's row too, or he would point to a model that no longer
    // exists.
    m_window->close();
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_EQ(weekColumn(u"WMOD_NAME"_s).toString(), u"Frühdienst"_s);
    EXPECT_EQ(modelOf(11).toString(), u"Frühdienst"_s);
}

TEST_F(TimeModelEditor, AWindowWhoseChangesCannotBeSavedStaysOpen)
{
    open();
    // A model without a name cannot be saved, so the close is refused with one message and the
    // table keeps "Normal".
    typeInto(u"WMOD_NAME"_s, QString());
    m_window->close();
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_EQ(t.msgs.entries().size(), 1);
    EXPECT_EQ(weekColumn(u"WMOD_NAME"_s).toString(), u"Normal"_s);
}

// The list of the models

class TimeModelList : public TimeModelEditor
{
protected:
    // 'W' selects the time models among the master data this window can edit. The window is built
    // on current, which is therefore filled first and declared ahead of m_list, so it also
    // outlives it.
    TFrmEditStammdaten& openList()
    {
        current.Assign(1, u"Admin"_s, QString(), true);
        m_list = std::make_unique<TFrmEditStammdaten>(*t.data, current);
        EXPECT_TRUE(m_list->SetupFor(QLatin1Char('W')));
        m_list->show();
        return *m_list;
    }
    // Returns the names in the order of the rows, so comparing the list checks the sorting too.
    QStringList names()
    {
        QStringList out;
        for (int row = 0; row < m_list->model().rowCount(); ++row)
            out << m_list->model().value(row, u"WMOD_NAME"_s).toString();
        return out;
    }

    TUserData current;
    std::unique_ptr<TFrmEditStammdaten> m_list;
};

TEST_F(TimeModelList, ListsTheModelsStillValidAndCreatesNewOnesNamedAfterTheirKey)
{
    // Model 8 ended yesterday and must be missing from the list; model 7 has no end date and
    // stays.
    t.insert(u"WOCHENMOD"_s, {u"WMOD_ID"_s, 8, u"WMOD_NAME"_s, u"Alt"_s, u"WMOD_BEG"_s, QDate(2020, 1, 1), u"WMOD_END"_s,
                              QDate::currentDate().addDays(-1)});
    TFrmEditStammdaten& list = openList();
    EXPECT_EQ(list.windowTitle(), u"Bearbeite Zeitmodell"_s);
    EXPECT_EQ(names(), QStringList{u"Normal"_s});
    // The new row is in the table at once, without a save. Its name starts with the key, so it is
    // listed ahead of "Normal"; it is valid from today and has day models switched off.
    list.NewRow();
    const int key = list.selectedKey();
    EXPECT_EQ(names(), (QStringList{u"%1 neues Modell"_s.arg(key), u"Normal"_s}));
    EXPECT_EQ(t.rows(u"SELECT WMOD_BEG, WMOD_ISTAG FROM WOCHENMOD WHERE WMOD_ID = ?"_s, {key}),
              (QList<QVariantList>{{QDate::currentDate(), 0}}));
}

TEST_F(TimeModelList, AModelStillUsedIsNotDeletedAndAFreeOneGoesWithItsDays)
{
    TFrmEditStammdaten& list = openList();
    list.selectKey(7);
    // Weber still uses "Normal", so the deletion ends with a single refusal and no question.
    list.DeleteRow();
    ASSERT_EQ(t.msgs.entries().size(), 1);
    EXPECT_TRUE(t.msgs.entries()[0].text.startsWith(u"Das Zeitmodell \"Normal\" kann nicht gelöscht werden"_s))
        << joined(t.msgs.texts());
    EXPECT_EQ(names(), QStringList{u"Normal"_s});

    list.ExtraAction();  // copy
    EXPECT_TRUE(names().contains(u"Kopie von Normal"_s)) << joined(names());
    // No employee carries the copy's name, which makes it free to delete. Its key is generated, so
    // it is looked up by name.
    const int copy = t.rows(u"SELECT WMOD_ID FROM WOCHENMOD WHERE WMOD_NAME = 'Kopie von Normal'"_s)[0][0].toInt();
    TZeitmodellDaten days(*t.data);
    // Without these rows the count of zero at the end would prove nothing about deleting the days.
    ASSERT_TRUE(days.Load(copy));  // creates its seven days
    list.selectKey(copy);
    t.msgs.clear();
    t.msgs.answer(MsgButton::Yes);
    list.DeleteRow();
    EXPECT_EQ(t.msgs.texts(), QStringList{u"Soll das Zeitmodell Kopie von Normal\rwirklich gelöscht werden?"_s});
    EXPECT_EQ(names(), QStringList{u"Normal"_s});
    EXPECT_EQ(t.rows(u"SELECT COUNT(*) FROM TAGESMODELL WHERE WMOD_ID = ?"_s, {copy})[0][0].toInt(), 0);
}

} // namespace
