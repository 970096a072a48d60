// Dates and times as a clerk types them: read in one go, left with Tab, refused when
// impossible with the focus kept.

#include "widgets/datetimefield.h"
#include "widgets/periodpickers.h"
#include "database/formatting.h"
#include "database/messages.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

TEST(TypedDate, ReadsWhatAClerkTypesAgainstTheReferenceDay)
{
    // The reference day fills in what was not typed: "15" becomes 15.12.2026 and "1510" becomes
    // 15.10.2026. It also anchors two-digit years: 75 is 2075, exactly 49 years ahead, while 76
    // would be 50 ahead and so becomes 1976.
    const QDate reference(2026, 12, 16);
    struct Case { const char* typed; QDate expected; };
    // Without separators the number of digits decides the split: one or two are a day, four are
    // day and month, six or eight add the year. Three or five digits fit none of these and are
    // refused.
    const Case cases[] = {
        {"15.10.2025", QDate(2025, 10, 15)}, {"151025", QDate(2025, 10, 15)},
        {"15102025", QDate(2025, 10, 15)},   {"1510", QDate(2026, 10, 15)},
        {"15", QDate(2026, 12, 15)},         {"5", QDate(2026, 12, 5)},
        {"15.10.", QDate(2026, 10, 15)},     {"15.10", QDate(2026, 10, 15)},
        {"1.2.27", QDate(2027, 2, 1)},       {" 15-10-2025 ", QDate(2025, 10, 15)},
        {"29.02.2028", QDate(2028, 2, 29)},
        // two-digit years: at most 49 years ahead, otherwise the century before
        {"01.01.75", QDate(2075, 1, 1)},     {"01.01.76", QDate(1976, 1, 1)},
        // impossible
        {"31.02.2026", QDate()}, {"29.02.2027", QDate()}, {"32.01.2026", QDate()},
        {"15.13.2026", QDate()}, {"151", QDate()},        {"15102", QDate()},
        {"", QDate()},           {"ab", QDate()},         {"15.10.2025.1", QDate()},
        {"15.10.202", QDate()},  {"0.10.2026", QDate()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // An invalid QDate compares equal to another invalid one, so an expected QDate() means
        // that the text was refused.
        EXPECT_EQ(ParseTypedDate(QString::fromUtf8(c.typed), reference), c.expected);
    }
}

TEST(TypedTime, ReadsWhatAClerkTypes)
{
    struct Case { const char* typed; QTime expected; };
    // Three digits are read as one hour digit and two minute digits, so "730" is 7:30. After a
    // separator a single digit counts as plain minutes: "7:5" is 7:05, not 7:50. Missing minutes
    // are zero ("7:"), but a missing hour (":30") is refused, and so is 24:00.
    const Case cases[] = {
        {"14:00", QTime(14, 0)}, {"1400", QTime(14, 0)}, {"7:5", QTime(7, 5)}, {"730", QTime(7, 30)},
        {"7", QTime(7, 0)},      {"14", QTime(14, 0)},   {"0:00", QTime(0, 0)}, {"23.59", QTime(23, 59)},
        {"8,15", QTime(8, 15)},  {"7:", QTime(7, 0)},    {"07:", QTime(7, 0)},
        {"25:00", QTime()}, {":", QTime()}, {":30", QTime()}, {"2500", QTime()}, {"24:00", QTime()}, {"7:60", QTime()}, {"", QTime()},
        {"14:00:00", QTime()}, {"12345", QTime()}, {"ab", QTime()}, {"-1", QTime()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(ParseTypedTime(QString::fromUtf8(c.typed)), c.expected);
    }
}

// A dialog with a date, a time and a default button, as the booking windows have them.
struct FieldDialog
{
    QDialog dialog;
    // The dialog is the parent and deletes these widgets. Qt's default tab order follows the order
    // of creation, so date, time and button must be created in this order for the tests that leave
    // a field with Tab.
    TDateTimeField* date = NewDatePicker(&dialog);
    TDateTimeField* time = NewTimePicker(&dialog);
    QPushButton* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ScriptedMessages msgs;
    // Counts clicks on the default button, which is how a test sees whether Return got past the
    // field.
    int accepted = 0;

    FieldDialog()
    {
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(date);
        layout->addWidget(time);
        layout->addWidget(ok);
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, &dialog, [this] { ++accepted; });
        // Starting values that the tests rely on: after a refusal the fields must still hold
        // 16.12.2026 and 08:00.
        date->setDate(QDate(2026, 12, 16));
        time->setTime(QTime(8, 0));
        dialog.show();
        dialog.activateWindow();
        // hasFocus() is true only in the active window, so the focus checks would fail without
        // this wait. A constructor cannot use ASSERT, hence EXPECT.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }

    // Replaces the whole text but does not leave the field; the caller sends Tab or Return, or
    // calls commit(), to have the text read. An empty text needs the Delete key, because keyClicks
    // with an empty string sends nothing and the old value would stay.
    void typeInto(TDateTimeField* field, const QString& text)
    {
        field->setFocus();
        field->selectAll();
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
    }
};

TEST(DateTimeField, TypedInOneGoAndLeftWithTabTheValueIsTaken)
{
    FieldDialog d;
    d.typeInto(d.date, QStringLiteral("15.10.2025"));
    QTest::keyClick(d.date, Qt::Key_Tab);
    EXPECT_EQ(d.date->date(), QDate(2025, 10, 15));
    EXPECT_EQ(d.date->text(), QStringLiteral("15.10.2025"));
    EXPECT_TRUE(d.time->hasFocus()) << "Tab leaves the date field for the next one";

    QTest::keyClicks(d.time, QStringLiteral("1400"));  // the focus entered with the text selected
    QTest::keyClick(d.time, Qt::Key_Tab);
    EXPECT_EQ(d.time->time(), QTime(14, 0));
    EXPECT_EQ(d.time->text(), QStringLiteral("14:00"));
    EXPECT_TRUE(d.ok->hasFocus());
    EXPECT_TRUE(d.msgs.entries().isEmpty());
}

TEST(DateTimeField, AnImpossibleValueIsRefusedWithAMessageAndKeepsTheFocus)
{
    struct Case { bool dateField; const char* typed; const char* message; };
    const Case cases[] = {
        {false, "25:00", "\"25:00\" ist keine gültige Uhrzeit."},
        {false, "2500", "\"2500\" ist keine gültige Uhrzeit."},
        {true, "31.02.2026", "\"31.02.2026\" ist kein gültiges Datum."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        FieldDialog d;
        TDateTimeField* field = c.dateField ? d.date : d.time;
        d.typeInto(field, QString::fromUtf8(c.typed));
        QTest::keyClick(field, Qt::Key_Tab);
        // Lets the event loop run for a moment, so that a second message or a late change of focus
        // caused by the refusal would show up in the checks below.
        QTest::qWait(20);
        ASSERT_EQ(d.msgs.entries().size(), 1);
        // Compares just the beginning, so the message may go on after this sentence.
        EXPECT_TRUE(d.msgs.entries().first().text.startsWith(QString::fromUtf8(c.message)));
        EXPECT_TRUE(field->hasFocus());
        EXPECT_EQ(d.date->date(), QDate(2026, 12, 16)) << "the last valid value stays";
        EXPECT_EQ(d.time->time(), QTime(8, 0));
    }
}

TEST(DateTimeField, EnterOnAnImpossibleValueDoesNotReachTheDefaultButton)
{
    FieldDialog d;
    d.typeInto(d.time, QStringLiteral("7:60"));
    QTest::keyClick(d.time, Qt::Key_Return);
    // The refused Return must be used up by the field. If it travelled on to the dialog, the
    // default button would be clicked with the old time still in place.
    EXPECT_EQ(d.accepted, 0);
    EXPECT_EQ(d.msgs.entries().size(), 1);

    d.typeInto(d.time, QStringLiteral("7:5"));
    QTest::keyClick(d.time, Qt::Key_Return);
    // With a valid text the same key both takes the value and clicks the button, so one Return is
    // enough.
    EXPECT_EQ(d.accepted, 1);
    EXPECT_EQ(d.time->time(), QTime(7, 5));
}

TEST(DateTimeField, AnUntouchedTimeKeepsItsSecondsAndATypedOneHasNone)
{
    FieldDialog d;
    d.time->setTime(QTime(9, 15, 42));
    EXPECT_EQ(d.time->text(), QStringLiteral("09:15"));
    // The text shows "09:15" although the value has 42 seconds. Committing an untouched field must
    // not read the text back, or the seconds would be lost. Typing "0916" does replace the whole
    // value, giving 09:16:00.
    EXPECT_TRUE(d.time->commit());
    EXPECT_EQ(d.time->time(), QTime(9, 15, 42));
    d.typeInto(d.time, QStringLiteral("0916"));
    EXPECT_TRUE(d.time->commit());
    EXPECT_EQ(d.time->time(), QTime(9, 16));
}

TEST(DateTimeField, AnOptionalFieldIsClearedByAnEmptyTextOrALoneColon)
{
    for (const char* typed : {"", ":", " : "}) {
        SCOPED_TRACE(typed);
        FieldDialog d;
        d.time->setOptional(true);
        QList<QTime> changes;
        QObject::connect(d.time, &TDateTimeField::timeChanged, [&](const QTime& t) { changes << t; });
        d.typeInto(d.time, QString::fromUtf8(typed));
        QTest::keyClick(d.time, Qt::Key_Tab);
        EXPECT_TRUE(d.msgs.entries().isEmpty());
        EXPECT_TRUE(d.time->isEmptyValue());
        EXPECT_EQ(d.time->text(), QString());
        // Exactly one signal with an invalid time: the field went from 08:00 to empty, and
        // handling Tab and then losing the focus must not report that twice.
        EXPECT_EQ(changes, QList<QTime>{QTime()});
    }
    FieldDialog d;
    d.time->setOptional(true);
    d.time->setTime(QTime());
    EXPECT_TRUE(d.time->isEmptyValue());
    d.time->setFocus();
    QTest::keyClick(d.time, Qt::Key_Up);
    EXPECT_EQ(d.time->time(), QTime(0, 0)) << "an empty field steps from midnight";
}

TEST(DateTimeField, AFieldThatIsNotOptionalRefusesAnEmptyText)
{
    FieldDialog d;
    // The counterpart of the optional field: the same empty text is refused with one message, and
    // 08:00 stays.
    d.typeInto(d.time, QString());
    QTest::keyClick(d.time, Qt::Key_Tab);
    QTest::qWait(20);
    ASSERT_EQ(d.msgs.entries().size(), 1);
    EXPECT_EQ(d.time->time(), QTime(8, 0));
}

TEST(DateTimeField, UpAndDownStepByADayWithinTheRange)
{
    FieldDialog d;
    d.date->setDateRange(QDate(2026, 1, 1), QDate(2026, 12, 31));
    // Starts on the upper bound, so Up has nowhere to go and the date stays, while Down moves to
    // 30.12.2026.
    d.date->setDate(QDate(2026, 12, 31));
    d.date->setFocus();
    QTest::keyClick(d.date, Qt::Key_Up);
    EXPECT_EQ(d.date->date(), QDate(2026, 12, 31));
    QTest::keyClick(d.date, Qt::Key_Down);
    EXPECT_EQ(d.date->date(), QDate(2026, 12, 30));

    d.typeInto(d.date, QStringLiteral("01.01.2027"));
    // A typed date outside the range is refused, not pulled to the nearest bound, and the message
    // names both bounds.
    EXPECT_FALSE(d.date->commit());
    ASSERT_EQ(d.msgs.entries().size(), 1);
    EXPECT_EQ(d.msgs.entries().first().text,
              QStringLiteral("Das Datum 01.01.2027 liegt nicht zwischen 01.01.2026 und 31.12.2026."));
}

TEST(DateTimeField, TheCalendarSetsTheDate)
{
    FieldDialog d;
    d.date->showCalendar();
    ASSERT_NE(d.date->calendar(), nullptr);
    EXPECT_TRUE(d.date->calendar()->isVisible());
    EXPECT_EQ(d.date->calendar()->selectedDate(), QDate(2026, 12, 16));
    // Emits the calendar's signal directly, which spares the test from working out where the day
    // is painted. The choice must set the date and hide the calendar again.
    emit d.date->calendar()->clicked(QDate(2026, 11, 3));
    EXPECT_EQ(d.date->date(), QDate(2026, 11, 3));
    EXPECT_FALSE(d.date->calendar()->isVisible());
}

TEST(PeriodFields, AReversedPeriodIsRefusedWithTheFocusOnItsEnd)
{
    FieldDialog d;
    TDateTimeField* to = NewDatePicker(&d.dialog);
    // A child added to a dialog that is already visible stays hidden until it is shown, and a
    // hidden field could not take the focus checked below.
    to->show();
    d.date->setDate(QDate(2026, 12, 1));
    to->setDate(QDate(2026, 11, 30));
    EXPECT_FALSE(AcceptPeriod(d.date, to));
    ASSERT_EQ(d.msgs.entries().size(), 1);
    EXPECT_TRUE(d.msgs.entries().first().text.startsWith(
        QStringLiteral("Der Zeitraum endet am 30.11.2026 vor seinem Anfang am 01.12.2026.")));
    EXPECT_TRUE(to->hasFocus());

    // Equal ends are the boundary case: 01.12. to 01.12. is accepted, while an end one day earlier
    // was refused above.
    to->setDate(QDate(2026, 12, 1));
    EXPECT_TRUE(AcceptPeriod(d.date, to)) << "a single day is a period";
}

} // namespace
