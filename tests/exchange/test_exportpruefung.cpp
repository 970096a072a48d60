// The check before a payroll export, over the evaluation's own results: faulty bookings, and
// days the evaluation has not seen since their bookings changed (stored, deleted, or never
// evaluated); the answer of the clerk in the export windows.

#include "engine/buchen.h"
#include "exchange/exportpruefung.h"
#include "tests/support/abrechenlauffixture.h"

#include <QThread>

using namespace evaluation_fixture;

namespace {

const QDate kFirst(2024, 3, 1);
const QDate kLast(2024, 3, 31);

class ExportPruefung : public Abrechenlauf
{
protected:
    // The findings of March, one per employee: "<MA_ID> f=<days> n=<days>".
    std::string findings(const QList<int>& excluded = {})
    {
        QList<TExportBedenken> found;
        EXPECT_TRUE(ReadExportBedenken(t.data->Sql, kFirst, kLast, excluded, found));
        QStringList out;
        const auto days = [](const QList<QDate>& list) {
            QStringList texts;
            for (const QDate& d : list)
                texts << d.toString(u"dd.MM"_s);
            return texts.join(u',');
        };
        for (const TExportBedenken& f : found) {
            QString s = QString::number(f.maId);
            if (!f.fehlerhaft.isEmpty())
                s += u" f="_s + days(f.fehlerhaft);
            if (!f.nichtAbgerechnet.isEmpty())
                s += u" n="_s + days(f.nichtAbgerechnet);
            out << s;
        }
        return out.join(u" | "_s).toStdString();
    }
    // A moment later than every stamp so far, on the database's clock.
    static void later() { QThread::msleep(20); }
};

TEST_F(ExportPruefung, NamesTheDaysTheEvaluationHasNotSeen)
{
    const QString model = addModel(target(8));
    const int clean = addEmployee(model);
    const int faulty = addEmployee(model);
    const int added = addEmployee(model);
    const int deleted = addEmployee(model);
    const int never = addEmployee(model);
    bookAll(clean, "08:00 kommt | 16:00 geht");
    bookAll(faulty, "08:00 kommt | 12:00 ausPause | 16:00 geht");
    bookAll(added, "08:00 kommt | 16:00 geht");
    bookAll(deleted, "08:00 kommt | 16:00 geht | +1 08:00 kommt | +1 16:00 geht | +3 08:00 kommt | +3 16:00 geht");
    bookAll(never, "08:00 kommt | 16:00 geht");
    for (const int employee : {clean, faulty, added, deleted})
        evaluate(employee, kFirst, kLast);
    const std::string faultyDay = std::to_string(faulty) + " f=05.03";
    EXPECT_EQ(findings(), faultyDay + " | " + std::to_string(never) + " n=05.03");

    later();
    t.data->BeginWork();
    ASSERT_NE(InsertBooking(*t.data, 3, added, 0, QString(), tv::fromDateAndTime(kDay, QTime(12, 0)), {}, {}), 0);
    const int lastOfItsDay = rows(u"SELECT ZS_ID FROM ZEITBU WHERE ZS_MAID = ? AND ZS_BUDATE = ? AND ZS_ART = 2"_s,
                                  {deleted, kDay.addDays(3)})[0][0].toInt();
    ASSERT_TRUE(RemoveBooking(*t.data, lastOfItsDay));
    t.data->CommitWork(false);
    // The booking added, and the deleted one's day with the days beside it that have bookings.
    EXPECT_EQ(findings(), faultyDay + " | " + std::to_string(added) + " n=05.03 | " + std::to_string(deleted)
                              + " n=08.03 | " + std::to_string(never) + " n=05.03");
    EXPECT_EQ(findings({added, never}), faultyDay + " | " + std::to_string(deleted) + " n=08.03");

    for (const int employee : {added, deleted, never})
        evaluate(employee, kFirst, kLast);
    EXPECT_EQ(findings(), faultyDay) << "evaluated again: only the faulty bookings stay";

    // Both bookings of a day deleted: the day before is stamped, the day itself is left with
    // components and no booking.
    later();
    t.data->BeginWork();
    for (const QVariantList& r : rows(u"SELECT ZS_ID FROM ZEITBU WHERE ZS_MAID = ? AND ZS_BUDATE = ?"_s,
                                      {deleted, kDay.addDays(1)}))
        ASSERT_TRUE(RemoveBooking(*t.data, r[0].toInt()));
    t.data->CommitWork(false);
    EXPECT_EQ(findings(), faultyDay + " | " + std::to_string(deleted) + " n=05.03,06.03");
}

TEST_F(ExportPruefung, ANightShiftsSecondDayNeedsNoBookingOfItsOwn)
{
    const int employee = addEmployee(addModel(target(8)));
    bookAll(employee, "22:00 kommt | +1 06:00 geht");
    evaluate(employee, kFirst, kLast);
    EXPECT_EQ(findings(), "");
    // Without the go the day after is evaluated from nothing of its own: a component from
    // midnight with the come the day before is still a night shift, and is not named.
    exec(u"DELETE FROM ZEITBU WHERE ZS_MAID = ? AND ZS_ART = 2"_s, {employee});
    EXPECT_EQ(findings(), "");
    exec(u"DELETE FROM ZEITBU WHERE ZS_MAID = ?"_s, {employee});
    EXPECT_EQ(findings(), std::to_string(employee) + " n=05.03,06.03");
}

TEST_F(ExportPruefung, TheClerkIsNamedTheEmployeesAndDecides)
{
    const QString model = addModel(target(8));
    const int employee = addEmployee(model);
    exec(u"UPDATE MITARBEITER SET MA_NR = 17, MA_VNAME = 'Olga' WHERE MA_ID = ?"_s, {employee});
    bookAll(employee, "08:00 kommt | 12:00 ausPause | 16:00 geht | +1 08:00 kommt");
    evaluate(employee, kFirst, QDate(2024, 3, 5));

    t.msgs.clear();
    t.msgs.answer(MsgButton::No);
    EXPECT_FALSE(ConfirmExportPeriod(t.data->Sql, kFirst, kLast));
    ASSERT_EQ(t.msgs.entries().size(), 1);
    EXPECT_EQ(t.msgs.entries().first().kind, MsgKind::Warning) << "a question with a warning";
    EXPECT_EQ(t.msgs.entries().first().text,
              u"Im Zeitraum gibt es fehlerhafte Buchungen oder Tage, die seit der letzten Buchungsänderung nicht "
              "abgerechnet sind:\nKrause %1, Olga (17): fehlerhafte Buchungen am 05.03.2024; nicht abgerechnet: "
              "06.03.2024\n\nSoll trotzdem exportiert werden?"_s.arg(employee));
    t.msgs.answer(MsgButton::Yes);
    EXPECT_TRUE(ConfirmExportPeriod(t.data->Sql, kFirst, kLast));
    t.msgs.clear();
    EXPECT_TRUE(ConfirmExportPeriod(t.data->Sql, kFirst, kLast, {employee})) << "not chosen: not asked";
    EXPECT_TRUE(t.msgs.entries().isEmpty());
}

TEST(ExportBedenkenText, ALongListOfDaysIsCut)
{
    TExportBedenken f;
    f.personalNr = 4;
    f.name = u"Weiß"_s;
    for (int day = 1; day <= 9; ++day)
        f.nichtAbgerechnet << QDate(2024, 3, day);
    EXPECT_TRUE(ExportBedenkenText({f}).endsWith(
        u"\nWeiß (4): nicht abgerechnet: 01.03.2024, 02.03.2024, 03.03.2024, 04.03.2024, 05.03.2024, 06.03.2024 "
        "und 3 weitere"_s));
}

} // namespace
