// A week model as the editor keeps it: the first opening creates shift 1, shifts are added
// and deleted, a day is copied from the one before, employees are moved on and off; nothing
// is stored before the save, which is one transaction, and undo goes back to it. A rename
// takes the employees along; a saved model is what the next evaluation uses.

#include "masterdata/zeitmodelldaten.h"
#include "tests/support/abrechenlauffixture.h"

using namespace evaluation_fixture;

namespace {

// Drives TZeitmodellDaten through the clerk's steps and compares what the object holds with what
// the tables hold. A test inserts its rows, opens the model with load(), edits it through
// setWeekValue, Assign, AddShift or the day rows, and ends with save() or Undo. The helpers
// dayRowCount and modelOf read the tables directly, which is how a pending edit is told from a
// stored one. Employees are tied to a model by its name in MA_WMOD, not by WMOD_ID, so renames and
// moves need tests of their own.
class ZeitmodellDaten : public Abrechenlauf
{
protected:
    TZeitmodellDaten model{*t.data};

    // ASSERT_TRUE returns from the function it stands in, so this must stay void, and after a
    // failure the calling test still runs on.
    void load(int id) { ASSERT_TRUE(model.Load(id, QDate(2024, 3, 1))) << t.msgs.texts().join(u'\n').toStdString(); }
    int dayRowCount(int modelId, int shift)
    {
        return rows(u"SELECT COUNT(*) FROM TAGESMODELL WHERE WMOD_ID = ? AND TM_SCHICHT = ?"_s, {modelId, shift})
            .value(0).value(0).toInt();
    }
    QVariant modelOf(int employee)
    {
        return rows(u"SELECT MA_WMOD FROM MITARBEITER WHERE MA_ID = ?"_s, {employee}).value(0).value(0);
    }
    void save()
    {
        ASSERT_TRUE(model.Save()) << t.msgs.texts().join(u'\n').toStdString();
        EXPECT_FALSE(model.IsModified());
    }
};

TEST_F(ZeitmodellDaten, TheFirstOpeningCreatesMondayToSundayOfShiftOneOnce)
{
    addModel({});
    load(m_modelId);
    EXPECT_EQ(dayRowCount(m_modelId, 1), 7);
    EXPECT_EQ(model.Shifts(), QList<int>{1});
    ASSERT_EQ(model.DayRows(1).size(), 7);
    EXPECT_EQ(model.days().data(model.days().index(model.DayRows(1).first(), 0)).toString(), u"Montag"_s);
    EXPECT_EQ(model.days().data(model.days().index(model.DayRows(1).last(), 0)).toString(), u"Sonntag"_s);
    EXPECT_FALSE(model.IsModified()) << "the created days are committed at once";

    // A second object has to find the seven stored rows and leave them; if Load created days
    // without looking, the count would be 14.
    TZeitmodellDaten again(*t.data);
    ASSERT_TRUE(again.Load(m_modelId));
    EXPECT_EQ(dayRowCount(m_modelId, 1), 7) << "opened again, no weekday is doubled";
}

TEST_F(ZeitmodellDaten, ShiftsAreAddedOnceAndStoredWithTheSave)
{
    addModel({});
    load(m_modelId);
    EXPECT_EQ(model.AddShift(0), TZeitmodellDaten::ShiftResult::NotAboveZero);
    EXPECT_EQ(model.AddShift(2), TZeitmodellDaten::ShiftResult::Added);
    EXPECT_EQ(model.AddShift(2), TZeitmodellDaten::ShiftResult::Exists);
    EXPECT_EQ(model.Shifts(), (QList<int>{1, 2}));
    EXPECT_EQ(model.HighestShift(), 2);
    EXPECT_EQ(dayRowCount(m_modelId, 2), 0) << "not before the save";
    save();
    EXPECT_EQ(dayRowCount(m_modelId, 2), 7);

    // Undo goes back to the last save and not to the first load: shift 2 was saved and stays,
    // shift 3 was not and goes.
    ASSERT_EQ(model.AddShift(3), TZeitmodellDaten::ShiftResult::Added);
    ASSERT_TRUE(model.Undo());
    EXPECT_EQ(model.Shifts(), (QList<int>{1, 2})) << "undo drops the new shift";
}

TEST_F(ZeitmodellDaten, DeletingAShiftRemovesItsRowsAtOnceButShiftOneStays)
{
    addModel({});
    load(m_modelId);
    // Shift 3 is saved first so that there are rows for DeleteShift to remove. No save follows the
    // deletion below, unlike with AddShift, whose rows wait for one.
    ASSERT_EQ(model.AddShift(3), TZeitmodellDaten::ShiftResult::Added);
    save();
    EXPECT_FALSE(model.DeleteShift(1));
    EXPECT_EQ(dayRowCount(m_modelId, 1), 7);
    ASSERT_TRUE(model.DeleteShift(3));
    EXPECT_EQ(dayRowCount(m_modelId, 3), 0);
    EXPECT_EQ(dayRowCount(m_modelId, 1), 7);
    EXPECT_EQ(model.Shifts(), QList<int>{1});
}

TEST_F(ZeitmodellDaten, ADayIsCopiedFromThePreviousDayOfItsShiftWithItsOwnKeys)
{
    addModel({});
    load(m_modelId);
    TEditableRowModel& days = model.days();
    // DayRow takes the shift and the weekday, counted from 1 for Monday, and gives the row to use
    // with days().
    const int tuesday = model.DayRow(1, 2);
    const int wednesday = model.DayRow(1, 3);
    days.setValue(tuesday, u"TM_SOLLZEIT"_s, 7.5);
    days.setValue(tuesday, u"TM_FIXPAUSE1VON"_s, QTime(12, 0));
    days.setValue(tuesday, u"TM_FIXPAUSE1BIS"_s, QTime(12, 30));
    ASSERT_TRUE(days.post());
    // The key is noted before the copy. Values such as TM_SOLLZEIT come over from Tuesday, but the
    // key and TM_WTAG must stay Wednesday's own, or the week would end up with two Tuesdays.
    const QVariant wednesdayKey = days.key(wednesday);

    EXPECT_EQ(model.CopyPreviousDay(model.DayRow(1, 1)), TZeitmodellDaten::CopyResult::FirstDay);
    ASSERT_EQ(model.CopyPreviousDay(wednesday), TZeitmodellDaten::CopyResult::Copied);
    EXPECT_EQ(days.value(wednesday, u"TM_SOLLZEIT"_s).toDouble(), 7.5);
    EXPECT_EQ(days.value(wednesday, u"TM_FIXPAUSE1BIS"_s).toTime(), QTime(12, 30));
    EXPECT_EQ(days.key(wednesday), wednesdayKey);
    EXPECT_EQ(days.value(wednesday, u"TM_WTAG"_s).toInt(), 3);
    save();
    EXPECT_EQ(rows(u"SELECT TM_WTAG, TM_SOLLZEIT FROM TAGESMODELL WHERE WMOD_ID = ? AND TM_SOLLZEIT IS NOT NULL "
                   "ORDER BY TM_WTAG"_s, {m_modelId}),
              (QList<QVariantList>{{2, 7.5}, {3, 7.5}}));

    // A shift whose previous weekday is missing copies nothing.
    t.exec(u"DELETE FROM TAGESMODELL WHERE WMOD_ID = ? AND TM_WTAG = 4"_s, {m_modelId});
    // The row was deleted past the model, so Undo is what makes it read the table again. Friday
    // then lacks Thursday, and the copy reports that instead of reaching back to Wednesday.
    ASSERT_TRUE(model.Undo());
    EXPECT_EQ(model.CopyPreviousDay(model.DayRow(1, 5)), TZeitmodellDaten::CopyResult::NoPreviousDay);
}

TEST_F(ZeitmodellDaten, EmployeesMovedOnAndOffAreStoredWithTheSaveAndUndoneByUndo)
{
    const QString name = addModel({});
    const int on = addEmployee(name);
    const int off = addEmployee(u"Anderes"_s);
    const int left = addEmployee(name, {u"MA_AUSGESCHIE"_s, 1, u"MA_AUSTDAT"_s, QDate(2024, 2, 1)});
    load(m_modelId);
    QList<int> listed;
    for (const auto& e : model.Employees()) {
        listed << e.id;
        EXPECT_EQ(e.assigned, e.id == on) << e.name.toStdString();
    }
    EXPECT_FALSE(listed.contains(left)) << "an employee who has left is not listed";

    model.Assign({off}, true);
    model.Assign({on}, false);
    ASSERT_TRUE(model.Undo());
    EXPECT_EQ(modelOf(on).toString(), name);
    EXPECT_EQ(modelOf(off).toString(), u"Anderes"_s);

    // Undo dropped the first pair of moves, so both are made again. Moving on writes the model's
    // name into MA_WMOD; moving off leaves it null and does not bring back some earlier model.
    model.Assign({off}, true);
    model.Assign({on}, false);
    EXPECT_TRUE(model.IsModified());
    save();
    EXPECT_TRUE(modelOf(on).isNull());
    EXPECT_EQ(modelOf(off).toString(), name);
}

TEST_F(ZeitmodellDaten, ARenameTakesTheEmployeesAlongInTheSameSave)
{
    const QString name = addModel({});
    const int worker = addEmployee(name);
    // Employees() leaves out those who have left, so the rename has to find its rows by the stored
    // name and not through that list.
    const int leaver = addEmployee(name, {u"MA_AUSGESCHIE"_s, 1, u"MA_AUSTDAT"_s, QDate(2023, 1, 1)});
    load(m_modelId);
    ASSERT_TRUE(model.setWeekValue(u"WMOD_NAME"_s, u"Frühschicht"_s));
    EXPECT_EQ(modelOf(worker).toString(), name) << "not before the save";
    save();
    EXPECT_EQ(modelOf(worker).toString(), u"Frühschicht"_s);
    EXPECT_EQ(modelOf(leaver).toString(), u"Frühschicht"_s) << "also one who has left keeps a model that exists";
    EXPECT_EQ(model.storedName(), u"Frühschicht"_s);
}

TEST_F(ZeitmodellDaten, ARenameOrAnEmptyNameThatWouldStrandEmployeesIsRefused)
{
    // Two rows share one name with adjoining periods, the first up to 31 December 2023 and the
    // second from 1 January 2024, and the worker is tied to the name alone. If the earlier row
    // became "Neu", the worker would lose one of the two periods, whichever name MA_WMOD then
    // held, so Save refuses.
    const QString name = addModel({u"WMOD_END"_s, QDate(2023, 12, 31)});
    const int earlier = m_modelId;
    insert(u"WOCHENMOD"_s, {u"WMOD_ID"_s, m_nextId++, u"WMOD_NAME"_s, name, u"WMOD_BEG"_s, QDate(2024, 1, 1)});
    const int worker = addEmployee(name);
    load(earlier);

    struct Case { const char* name; const char* message; };
    for (const Case& c : {Case{"", "Bitte geben Sie dem Zeitmodell einen Namen"},
                          Case{"  ", "Bitte geben Sie dem Zeitmodell einen Namen"},
                          Case{"Neu", "kann nicht umbenannt werden"}}) {
        SCOPED_TRACE(c.name);
        t.msgs.clear();
        // setWeekValue takes the bad name and Save judges it. The refused name stays in the model
        // until the next case overwrites it.
        ASSERT_TRUE(model.setWeekValue(u"WMOD_NAME"_s, QString::fromUtf8(c.name)));
        bool nameField = false;
        EXPECT_FALSE(model.Save(&nameField));
        EXPECT_TRUE(nameField);
        ASSERT_EQ(t.msgs.entries().size(), 1);
        EXPECT_TRUE(t.msgs.entries().first().text.contains(QString::fromUtf8(c.message)))
            << t.msgs.entries().first().text.toStdString();
        EXPECT_EQ(modelOf(worker).toString(), name);
        EXPECT_EQ(rows(u"SELECT WMOD_NAME FROM WOCHENMOD WHERE WMOD_ID = ?"_s, {earlier}).value(0).value(0).toString(), name);
        EXPECT_TRUE(model.IsModified()) << "the typed name stays for the clerk to correct";
    }
}

TEST_F(ZeitmodellDaten, AFailedSaveStoresNothingAndKeepsTheChanges)
{
    const QString name = addModel({});
    const int worker = addEmployee(name);
    load(m_modelId);
    // Two valid changes go first, a rename with its employee and a day value, so that the refused
    // WMOD_BEG shows whether they are held back with it.
    ASSERT_TRUE(model.setWeekValue(u"WMOD_NAME"_s, u"Spät"_s));
    model.days().setValue(model.DayRow(1, 1), u"TM_SOLLZEIT"_s, 6.0);
    ASSERT_TRUE(model.days().post());
    ASSERT_TRUE(model.setWeekValue(u"WMOD_BEG"_s, QVariant()));  // NOT NULL
    EXPECT_FALSE(model.Save());
    EXPECT_EQ(t.msgs.errors().size(), 1);
    EXPECT_EQ(modelOf(worker).toString(), name);
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM TAGESMODELL WHERE TM_SOLLZEIT IS NOT NULL"_s).value(0).value(0).toInt(), 0);
    EXPECT_TRUE(model.IsModified());
    EXPECT_EQ(model.weekValue(u"WMOD_NAME"_s).toString(), u"Spät"_s);

    ASSERT_TRUE(model.setWeekValue(u"WMOD_BEG"_s, QDate(2020, 1, 1)));
    t.msgs.clear();
    save();
    EXPECT_EQ(modelOf(worker).toString(), u"Spät"_s);
}

TEST_F(ZeitmodellDaten, TheNextEvaluationUsesTheSavedValues)
{
    const QString name = addModel(target(8.0));
    const int worker = addEmployee(name);
    bookAll(worker, "07:00 kommt | 15:00 geht");
    evaluate(worker, kDay, kDay);
    // 07:00 to 15:00 is 480 minutes, equal to the target of 8 hours, so gleit is 0.
    EXPECT_EQ(day(worker, kDay), u"ist=480 soll=480 ps=0 nacht=0 gleit=0 ue=0 sa=0 so=0 ft=0 07:00:00-15:00:00"_s);

    load(m_modelId);
    ASSERT_TRUE(model.setWeekValue(u"WMOD_TGSOLL"_s, 6.0));
    ASSERT_TRUE(model.setWeekValue(u"WMOD_FIXPAUSE1VON"_s, QTime(12, 0)));
    ASSERT_TRUE(model.setWeekValue(u"WMOD_FIXPAUSE1BIS"_s, QTime(12, 30)));
    save();
    evaluate(worker, kDay, kDay);
    // The fixed break takes 30 of the 480 minutes and leaves 450; against 6 x 60 = 360 the surplus
    // is 90.
    EXPECT_EQ(day(worker, kDay), u"ist=450 soll=360 ps=30 nacht=0 gleit=90 ue=0 sa=0 so=0 ft=0 07:00:00-15:00:00"_s);

    // The day model of Tuesday, once the model uses day models.
    ASSERT_TRUE(model.setWeekValue(u"WMOD_ISTAG"_s, 1));
    const int tuesday = model.DayRow(1, 2);
    model.days().setValue(tuesday, u"TM_SOLLZEIT"_s, 4.0);
    model.days().setValue(tuesday, u"TM_SCHICHTVON"_s, QTime(5, 0));  // recognised by the come at 07:00
    model.days().setValue(tuesday, u"TM_SCHICHTBIS"_s, QTime(16, 0));
    ASSERT_TRUE(model.days().post());
    save();
    evaluate(worker, kDay, kDay);
    // The day model's 4 hours replace the week's 6: 450 - 240 = 210.
    EXPECT_EQ(day(worker, kDay).toStdString(), "ist=450 soll=240 ps=30 nacht=0 gleit=210 ue=0 sa=0 so=0 ft=0 07:00:00-15:00:00")
        << "the day model leaves break and flexitime maximum empty: the week model's break counts, and no cap";
}

} // namespace
