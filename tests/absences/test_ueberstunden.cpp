// Overtime approvals without the window: a new period approved by the logged-in user, the
// change stamp on stored periods only, the refused periods, the deletion with its question,
// and the evaluation counting a day's surplus as overtime only while an approval covers it.

#include "absences/ueberstunden.h"
#include "database/userdata.h"
#include "engine/abrechenlauf.h"
#include "engine/zeitmodell.h"
#include "tests/absences/absencefixture.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

constexpr int kAdler = AbsenceData::kAdler;
constexpr int kBerg = AbsenceData::kBerg;
// The day is handed to NewEntry and SetDate as an argument, so these tests use a fixed date and do
// not depend on the clock.
const QDate kToday(2024, 4, 10);

QDate d(int day, int month, int year = 2024) { return QDate(year, month, day); }

std::string joined(const QStringList& texts) { return texts.join(QStringLiteral(" | ")).toStdString(); }

class Approvals : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fixture.fill();
        t.data->BaseSettings.Anwender = QStringLiteral("Muster Metallbau GmbH");
        // The blanks around the name are deliberate: the stored rows below expect plain "Petra".
        user.Assign(7, QStringLiteral("  Petra  "), QString(), true);
    }

    // "begin end approved-on approver-id approver changed-on changer" of the employee's periods.
    QStringList stored(int employee)
    {
        // Seven fields, nulls shown as "-", dates without the year. Unlike the model, the table
        // does not contain edits that are still pending.
        QStringList found;
        for (const QVariantList& row :
             t.rows(QStringLiteral("SELECT UST_BEG, UST_END, UST_ERLDAT, UST_ERLMAID, UST_ERLNAME, UST_AEDAT, UST_AENDNAME "
                                   "FROM UEBERST WHERE UST_MAID = ? ORDER BY UST_BEG, UST_ID"),
                    {employee})) {
            QStringList fields;
            for (const QVariant& v : row)
                fields << (v.isNull() ? QStringLiteral("-")
                                      : v.typeId() == QMetaType::QDate ? v.toDate().toString(QStringLiteral("dd.MM."))
                                                                       : v.toString());
            found << fields.join(QLatin1Char(' '));
        }
        return found;
    }

    TestData t;
    AbsenceData fixture{t};
    TUserData user;
    // Built once for each test, yet later calls of user.Assign show in its results, so the
    // approver and changer are taken from the user as he is at that moment.
    TUeberstunden approvals{*t.data, user};
};

TEST_F(Approvals, ANewPeriodIsApprovedTodayByTheLoggedInUser)
{
    ASSERT_TRUE(approvals.SetEmployee(kAdler));
    const int row = approvals.NewEntry(kToday);
    // Adler has no periods yet, so the new one is row 0, and the later tests rely on that when
    // they pass 0 directly.
    ASSERT_EQ(row, 0);
    EXPECT_TRUE(approvals.model().isNewRow(row));
    // Dates typed into a period not yet stored stamp nothing.
    EXPECT_TRUE(approvals.SetDate(row, TUeberstunden::kEnd, d(12, 4), kToday));
    ASSERT_TRUE(approvals.Save());
    // Begin and approval day come from kToday and the end from the edit. The last two fields stay
    // empty although SetDate was called, because the row was still new.
    EXPECT_EQ(stored(kAdler), (texts({"10.04. 12.04. 10.04. 7 Petra - -"})));
    EXPECT_TRUE(stored(kBerg).isEmpty());
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << joined(t.msgs.texts());
}

TEST_F(Approvals, ChangingAStoredPeriodStampsTheChangerAndTheDay)
{
    approvals.SetEmployee(kAdler);
    approvals.NewEntry(kToday);
    ASSERT_TRUE(approvals.Save());
    // Another user logs in between the two saves, so approver and changer can be told apart in the
    // stored row.
    user.Assign(8, QStringLiteral("Bernd"), QString(), true);
    // The last argument is the day of the change and goes into the stamp. It differs from kToday
    // so that the two dates cannot be mixed up unnoticed.
    EXPECT_TRUE(approvals.SetDate(0, TUeberstunden::kEnd, d(30, 4), d(11, 4)));
    ASSERT_TRUE(approvals.Save());
    EXPECT_EQ(stored(kAdler), (texts({"10.04. 30.04. 10.04. 7 Petra 11.04. Bernd"})));
    // The same date again is no change.
    EXPECT_TRUE(approvals.SetDate(0, TUeberstunden::kEnd, d(30, 4), d(12, 4)));
    // The call succeeds but opens no edit. Otherwise merely leaving a date field would stamp the
    // period with a change that never happened.
    EXPECT_FALSE(approvals.model().isEditing());
    // SetDate takes the date columns of a period and refuses others, so the changer's name cannot
    // be overwritten through it.
    EXPECT_FALSE(approvals.SetDate(0, QStringLiteral("UST_AENDNAME"), d(30, 4), d(12, 4)));
    // A row that does not exist is refused with false.
    EXPECT_FALSE(approvals.SetDate(5, TUeberstunden::kEnd, d(30, 4), d(12, 4)));
}

TEST_F(Approvals, WithoutALoginTheInstallationsNameIsRecordedCutToTheColumn)
{
    user.Assign(0, QString(), QString(), true);
    EXPECT_EQ(approvals.UserName(), QStringLiteral("Muster Metallbau GmbH"));
    t.data->BaseSettings.Anwender = QStringLiteral("Muster Metallbau GmbH & Co. KG Niederlassung Süd");
    // The result is 32 characters long, which cuts the last word after its first letter.
    EXPECT_EQ(approvals.UserName(), QStringLiteral("Muster Metallbau GmbH & Co. KG N"));
    approvals.SetEmployee(kAdler);
    approvals.NewEntry(kToday);
    ASSERT_TRUE(approvals.Save());
    // Without a login the approver's id is stored as null and not as 0. The cut name takes the
    // place of the user's.
    EXPECT_EQ(stored(kAdler), (texts({"10.04. 10.04. 10.04. - Muster Metallbau GmbH & Co. KG N - -"})));
}

TEST_F(Approvals, APeriodEndingBeforeItBeginsIsRefusedAndStaysPending)
{
    approvals.SetEmployee(kAdler);
    approvals.NewEntry(kToday);
    // The end still stands on 10 April, so the period is reversed. SetDate lets this pass because
    // two dates can only be changed one after the other; Save makes the check.
    approvals.SetDate(0, TUeberstunden::kBegin, d(20, 4), kToday);
    EXPECT_FALSE(approvals.Save());
    EXPECT_EQ(t.msgs.texts(), (QStringList{QString::fromUtf16(kMsgPeriodReversed)}));
    // The refused edit stays open with its values, so the user can correct it without typing the
    // period again.
    EXPECT_TRUE(approvals.model().isEditing());
    EXPECT_TRUE(stored(kAdler).isEmpty());
    // Nor can the list move on to another employee while the period is wrong.
    EXPECT_FALSE(approvals.SetEmployee(kBerg));
    // SetEmployee saves pending changes first and gives up if that fails, so the list still
    // belongs to Adler.
    EXPECT_EQ(approvals.employeeId(), kAdler);
    approvals.SetDate(0, TUeberstunden::kEnd, d(24, 4), kToday);
    // Once the end is corrected, the same call stores the period and then moves on. No separate
    // Save is needed.
    EXPECT_TRUE(approvals.SetEmployee(kBerg));
    EXPECT_EQ(stored(kAdler), (texts({"20.04. 24.04. 10.04. 7 Petra - -"})));
}

TEST_F(Approvals, DeletingAsksFirst)
{
    approvals.SetEmployee(kAdler);
    approvals.NewEntry(kToday);
    approvals.Save();
    t.msgs.answer(MsgButton::No);
    // The return value tells whether the row was deleted, so No gives false and leaves the table
    // as it was.
    EXPECT_FALSE(approvals.DeleteEntry(0));
    // Checked before the second question, which would add another text to the list.
    EXPECT_EQ(t.msgs.texts(), (QStringList{QStringLiteral("Soll der ausgewählte Überstundeneintrag\rjetzt gelöscht werden ?")}));
    EXPECT_EQ(stored(kAdler).size(), 1);
    t.msgs.answer(MsgButton::Yes);
    EXPECT_TRUE(approvals.DeleteEntry(0));
    EXPECT_TRUE(stored(kAdler).isEmpty());
}

TEST_F(Approvals, AnApprovalTurnsTheDaysSurplusIntoOvertime)
{
    // Adler works 535 minutes on 1 March against a target of 480; approved overtime counts
    // from half an hour up to two hours.
    t.exec(QStringLiteral("UPDATE WOCHENMOD SET WMOD_MIN_UE = 0.5, WMOD_MAX_UE = 2 WHERE WMOD_NAME = 'Normal'"));
    // The weekly model is changed above before these two objects are created, so the limits are in
    // place when they first read it.
    TZeitmodell model(t.data->Sql);
    TAbrechenlauf run(*t.data, model);
    // Evaluates 1 March again on each call and reads back the result. A missing row would give
    // zero for both numbers, which matches none of the expected texts.
    auto evaluated = [&] {
        EXPECT_TRUE(EvaluateEmployee(*t.data, run, kAdler, d(1, 3), d(1, 3)));
        const QVariantList row =
            t.rows(QStringLiteral("SELECT MIKAL_UEBERST, MIKAL_GLEIT FROM MIKAL WHERE MIKAL_MAID = ? AND MIKAL_DATE = ?"),
                   {kAdler, d(1, 3)})
                .value(0);
        return QStringLiteral("overtime %1, flexitime %2").arg(row.value(0).toInt()).arg(row.value(1).toInt());
    };
    // 535 - 480 = 55 minutes of surplus. Without an approval they all go to flexitime, although
    // they exceed the half hour.
    EXPECT_EQ(evaluated(), QStringLiteral("overtime 0, flexitime 55"));

    approvals.SetEmployee(kAdler);
    const int row = approvals.NewEntry(kToday);
    approvals.SetDate(row, TUeberstunden::kBegin, d(26, 2), kToday);
    // The evaluated day is the last day of the period, so this also proves that the end date is
    // included.
    approvals.SetDate(row, TUeberstunden::kEnd, d(1, 3), kToday);
    ASSERT_TRUE(approvals.Save());
    // 55 minutes lie between the limits of 30 and 120, so the whole surplus counts as overtime and
    // nothing is left for flexitime.
    EXPECT_EQ(evaluated(), QStringLiteral("overtime 55, flexitime 0"));

    // Ending the period the day before takes the approval away again.
    approvals.SetDate(0, TUeberstunden::kEnd, d(29, 2), kToday);
    ASSERT_TRUE(approvals.Save());
    // The period now ends on 29 February, one day short, and the surplus returns to flexitime in
    // full.
    EXPECT_EQ(evaluated(), QStringLiteral("overtime 0, flexitime 55"));
    EXPECT_TRUE(t.msgs.errors().isEmpty()) << joined(t.msgs.errors());
}

TEST_F(Approvals, AChangedApprovalTakesEffectWithoutEvaluatingAgain)
{
    t.exec(QStringLiteral("UPDATE WOCHENMOD SET WMOD_MIN_UE = 0.5, WMOD_MAX_UE = 2 WHERE WMOD_NAME = 'Normal'"));
    TZeitmodell model(t.data->Sql);
    TAbrechenlauf run(*t.data, model);
    // The only explicit evaluation in this test. Every later change in the calendar has to come
    // from Save or DeleteEntry.
    ASSERT_TRUE(EvaluateEmployee(*t.data, run, kAdler, d(1, 3), d(8, 3)));
    // Hides the fixture's function of the same name. This one reads a calendar day as
    // "overtime/flexitime", so "0/55" means that the surplus is not approved.
    const auto stored = [&](int day) {
        const QVariantList row =
            t.rows(QStringLiteral("SELECT MIKAL_UEBERST, MIKAL_GLEIT FROM MIKAL WHERE MIKAL_MAID = ? AND MIKAL_DATE = ?"),
                   {kAdler, d(day, 3)})
                .value(0);
        return QStringLiteral("%1/%2").arg(row.value(0).toInt()).arg(row.value(1).toInt());
    };
    ASSERT_EQ(stored(4), QStringLiteral("0/55"));

    approvals.SetEmployee(kAdler);
    const int row = approvals.NewEntry(kToday);
    approvals.SetDate(row, TUeberstunden::kBegin, d(4, 3), kToday);
    approvals.SetDate(row, TUeberstunden::kEnd, d(5, 3), kToday);
    ASSERT_TRUE(approvals.Save());
    EXPECT_EQ(stored(4), QStringLiteral("55/0"));
    EXPECT_EQ(stored(5), QStringLiteral("55/0"));
    // The period covers 4 and 5 March; the 6th shows that the days after it are left alone.
    EXPECT_EQ(stored(6), QStringLiteral("0/55"));

    // Moved to later days: the old days lose the approval, the new ones get it.
    approvals.SetDate(0, TUeberstunden::kBegin, d(7, 3), kToday);
    // Between these two calls the period runs from 7 to 5 March, which is allowed as long as it is
    // not saved in that state.
    approvals.SetDate(0, TUeberstunden::kEnd, d(8, 3), kToday);
    ASSERT_TRUE(approvals.Save());
    // Saving a moved period has to recalculate the days it used to cover as well as the new ones.
    // With the new days alone, the 4th would keep its 55 minutes of overtime.
    EXPECT_EQ(stored(4), QStringLiteral("0/55"));
    EXPECT_EQ(stored(7), QStringLiteral("55/0"));

    t.msgs.answer(MsgButton::Yes);
    ASSERT_TRUE(approvals.DeleteEntry(0));
    // Deleting recalculates the covered days too, so the 8th loses its approval without a Save.
    EXPECT_EQ(stored(8), QStringLiteral("0/55"));
    EXPECT_TRUE(t.msgs.errors().isEmpty()) << joined(t.msgs.errors());
}

} // namespace
