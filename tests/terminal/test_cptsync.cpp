// The synchronisation of a terminal with the database, step by step, on a terminal in a
// temporary root and a fresh database: the lists only send what differs, a full terminal and
// an overlong badge are reported and passed, badges registered at the terminal are taken in,
// bookings of every kind and both encodings are imported in the order recorded and never
// twice, rejected records are kept in the reject file, and however a run ends (cancelled,
// a terminal call failing, a statement failing) every record is stored once or still on the
// terminal.

#include "database/data.h"
#include "engine/buchen.h"
#include "terminal/cptrejectfile.h"
#include "tests/terminal/terminalfixture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

using namespace terminal_fixture;

namespace {

// These are database ids (MA_ID), as they appear in the stored bookings. The records on the
// terminal carry the personnel numbers 1001 and 1002 instead.
constexpr int kWeber = 101, kMueller = 102;

// Two employees with badges for slot 1 and two wage types sent to terminals, one with a
// badge.
class Sync : public TerminalFixture
{
protected:
    void SetUp() override
    {
        TerminalFixture::SetUp();
        employee(kWeber, 1001, u"Anna"_s, u"Weber"_s);
        employee(kMueller, 1002, u"Jörg"_s, u"Müller"_s);
        // The number is stored in lower case, while several tests put AB12 on the terminal,
        // because badges have to match regardless of case.
        badge(301, kWeber, u"ab12"_s);
        badge(302, kMueller, u"0815"_s);
        wageType(7, 7, u"Montage"_s);
        // With 18 characters the name is longer than the twelve that fit into one name record.
        wageType(12, 12, u"Reinigungsarbeiten"_s);
        // Only wage type 7 gets a badge. Wage type 12 stays without one, so that the placeholder
        // of ten "_" is covered.
        wageTypeBadge(401, 7, u"M7"_s, {u"LAAW_BEGIN"_s, QDate(2020, 1, 1), u"LAAW_TERM1"_s, u"1"_s});
    }
};

// ---------------------------------------------------------------------------------------
// The list steps

TEST_F(Sync, ListStepsSendOnlyWhatDiffers)
{
    struct Case
    {
        const char* name;
        // A pointer to the switch of the step lets one loop run all four list steps.
        bool TCptSteps::*step;
        int chain;
        QList<Record> before;   // on the terminal; the first is wanted, the second not, the third of another kind
        QList<Record> after;
        QStringList log;
    };
    // In each case the wanted record keeps its place and its spelling, the unwanted one goes, and
    // new ones are added at the end. A name that is too long takes two records: "Jörg Müller" is
    // cut after "Jörg Mülle" and the "r" follows with kind 0x20, "Reinigungsarbeiten" becomes
    // "Reinigungsar" and "beiten" with kind 0x40. That is why the name steps report two insertions
    // for one name. "0007alt" is deleted because "Montage" fits into one record and has no rest.
    const QList<Case> cases = {
        {"employee badges", &TCptSteps::employeeBadges, 1,
         {{0x10, "AB12______001001"}, {0x10, "9999______001003"}, {0x20, "M7________0007"}},
         {{0x10, "AB12______001001"}, {0x20, "M7________0007"}, {0x10, "0815______001002"}},
         {u"schwarz: !!! Mitarbeiterausweise"_s, u"rot: 9999______ 001003 - gelöscht!"_s,
          u"grün: 0815______ 001002 - eingefügt!"_s, u"blau: 1 - gelöscht!"_s, u"blau: 1 - eingefügt!"_s,
          u"schwarz: "_s}},
        {"wage-type badges: a wage type without badge gets ten \"_\"", &TCptSteps::wageTypeBadges, 1,
         {{0x20, "m7________0007"}, {0x20, "OLD_______0007"}, {0x10, "ab12______001001"}},
         {{0x20, "m7________0007"}, {0x10, "ab12______001001"}, {0x20, "__________0012"}},
         {u"schwarz: !!! Lohnartausweise"_s, u"rot: OLD_______ 0007 - gelöscht!"_s,
          u"grün: __________ 0012 - eingefügt!"_s, u"blau: 1 - gelöscht!"_s, u"blau: 1 - eingefügt!"_s,
          u"schwarz: "_s}},
        {"employee names: umlauts in terminal codes, cut after ten characters", &TCptSteps::employeeNames, 7,
         {{0x10, "001001Anna Weber"}, {0x10, "001003Otto"}, {0x30, "0007Montage"}},
         {{0x10, "001001Anna Weber"}, {0x30, "0007Montage"}, {0x10, "001002J\x17rg M\x19lle"}, {0x20, "001002r"}},
         {u"schwarz: !!! Mitarbeiternamen"_s, u"blau: 1 - gelöscht!"_s, u"blau: 2 - eingefügt!"_s, u"schwarz: "_s}},
        {"wage-type names: cut after twelve characters", &TCptSteps::wageTypeNames, 7,
         {{0x30, "0007Montage"}, {0x40, "0007alt"}, {0x10, "001001Anna Weber"}},
         {{0x30, "0007Montage"}, {0x10, "001001Anna Weber"}, {0x30, "0012Reinigungsar"}, {0x40, "0012beiten"}},
         {u"schwarz: !!! Lohnartennamen"_s, u"blau: 1 - gelöscht!"_s, u"blau: 2 - eingefügt!"_s, u"schwarz: "_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one terminal and use chain 1 or 7, so both are emptied before each.
        clearChain(1);
        clearChain(7);
        for (const Record& r : c.before)
            load(c.chain, r.kind, r.text);

        ASSERT_EQ(run(only(c.step)), TCptSyncOutcome::Completed);
        EXPECT_EQ(show(chain(c.chain)), show(c.after));
        // The end line is common to all cases and therefore not part of their logs.
        EXPECT_EQ(joined(lastLines), joined(c.log + QStringList{u"schwarz: !!! ENDE !!!"_s}));

        // The second run shows that the step recognises its own records. Comparing padded badges
        // or cut names wrongly would delete and send them again each time.
        ASSERT_EQ(run(only(c.step)), TCptSyncOutcome::Completed);
        EXPECT_EQ(show(chain(c.chain)), show(c.after)) << "the second run changed the terminal";
        EXPECT_TRUE(lastLines.contains(u"blau: 0 - gelöscht!"_s) && lastLines.contains(u"blau: 0 - eingefügt!"_s))
            << joined(lastLines);
    }
}

TEST_F(Sync, TheBadgeListHoldsTheCurrentBadgesOfItsSlot)
{
    // Everything for slot 2 on 11.03.2024.
    const QVariantList slot2{u"AW_TERM2"_s, u"1"_s};
    // The day itself counts on both sides: a badge or an employee whose last day is today is still
    // sent, one that begins tomorrow is not yet.
    const QDate yesterday = kToday.addDays(-1), tomorrow = kToday.addDays(1);
    employee(110, 1010, u"Eva"_s, u"Ist"_s);
    badge(1101, 110, u"ok"_s, slot2);
    badge(1102, 110, u"slot1"_s);
    badge(1103, 110, u"ab-morgen"_s, slot2 + QVariantList{u"AW_BEGIN"_s, tomorrow});
    badge(1104, 110, u"bis-gestern"_s, slot2 + QVariantList{u"AW_ENDE"_s, yesterday});
    // Begin and end on the same day leave exactly one valid day, today.
    badge(1105, 110, u"bis-heute"_s, slot2 + QVariantList{u"AW_BEGIN"_s, kToday, u"AW_ENDE"_s, kToday});
    // A badge row without a number must not reach the terminal as a padded, empty badge.
    badge(1106, 110, u""_s, slot2);
    // Ten characters fill the badge field completely, so nothing is padded. "ok" in contrast is
    // filled up with eight "_".
    badge(1107, 110, u"1234567890"_s, slot2);
    employee(111, 1011, u"Kommt"_s, u"Morgen"_s, {u"MA_EINTDAT"_s, tomorrow});
    badge(1111, 111, u"neu"_s, slot2);
    employee(112, 1012, u"Ging"_s, u"Gestern"_s, {u"MA_AUSTDAT"_s, yesterday});
    badge(1121, 112, u"alt"_s, slot2);
    employee(113, 1013, u"Geht"_s, u"Heute"_s, {u"MA_AUSTDAT"_s, kToday});
    badge(1131, 113, u"letzter"_s, slot2);
    // The personnel number has seven digits, one more than the record has room for. It is reported
    // and passed over.
    employee(114, 1000000, u"Zu"_s, u"Gross"_s);
    badge(1141, 114, u"gross"_s, slot2);
    // Wage types: one not sent to terminals, a badge without begin, a number beyond four digits.
    wageType(20, 20, u"Intern"_s, 0);
    // No begin date is given here, and the badge is still expected in the list as R12.
    wageTypeBadge(402, 12, u"R12"_s, {u"LAAW_TERM2"_s, u"1"_s});
    wageType(21, 10000, u"Zu gross"_s);

    RecordingView view;
    TCptSteps steps = only(&TCptSteps::employeeBadges);
    steps.wageTypeBadges = true;
    ASSERT_EQ(run(steps, view, 2), TCptSyncOutcome::Completed);
    // Employee 1010 has three valid badges and they come in the order of their numbers, not of
    // their ids 1101 to 1107. Wage type 7 appears with ten "_" because its badge M7 belongs to
    // slot 1.
    EXPECT_EQ(show(chain(1)), show({{0x10, "1234567890001010"},
                                    {0x10, "bis-heute_001010"},
                                    {0x10, "ok________001010"},
                                    {0x10, "letzter___001013"},
                                    {0x20, "__________0007"},
                                    {0x20, "R12_______0012"}}));
    EXPECT_TRUE(view.lines.contains(u"rot: Mitarbeiter \"1000000\" liegt nicht im Bereich von 0 bis 999999."_s))
        << joined(view.lines);
    EXPECT_TRUE(view.lines.contains(u"rot: Lohnart \"10000\" liegt nicht im Bereich von 1 bis 9999."_s))
        << joined(view.lines);
}

TEST_F(Sync, AFullTerminalAndAnOverlongBadgeAreReportedAndTheRunGoesOn)
{
    configure("CPT10", 2);
    employee(103, 1003, u"Lang"_s, u"Nummer"_s);
    // Thirteen characters do not fit the badge field. Together with the number 001003 the text has
    // 19 characters, and the log splits it at the usual places: ten characters as the badge, then
    // "KLM001", where the number would normally stand.
    badge(303, 103, u"ABCDEFGHIJKLM"_s);
    employee(104, 1004, u"Kein"_s, u"Platz"_s);
    badge(304, 104, u"77"_s);
    swipe(1001, termkind::Kommt, QDateTime(kMonday, QTime(8, 0)));

    TCptSteps steps = only(&TCptSteps::employeeBadges);
    steps.bookings = true;
    ASSERT_EQ(run(steps), TCptSyncOutcome::Completed);
    // The four badges are tried in turn: ab12 is stored, 0815 finds no room, the long one is
    // refused and 77 finds no room again. The count at the end covers only what really reached the
    // terminal, hence 1.
    EXPECT_EQ(joined(lastLines.mid(0, 7)),
              joined({u"schwarz: !!! Mitarbeiterausweise"_s, u"grün: ab12______ 001001 - eingefügt!"_s,
                      u"rot: kein Speicher auf CPT frei!"_s, u"rot: ABCDEFGHIJ KLM001 - Message zu lang."_s,
                      u"rot: kein Speicher auf CPT frei!"_s, u"blau: 0 - gelöscht!"_s, u"blau: 1 - eingefügt!"_s}));
    EXPECT_EQ(bookings(), QStringList{u"101 1 04.03.2024 08:00 la=0 kst= ktr= au="_s}) << "the bookings step did not run";
}

TEST_F(Sync, DeletingTheNameListEmptiesItAndLeavesOutTheNameSteps)
{
    load(7, 0x10, "001001Anna Weber");
    load(7, 0x30, "0007Montage");
    load(7, 0x40, "0007x");
    load(1, 0x10, "ab12______001001");
    TCptSteps steps = only(&TCptSteps::deleteNames);
    // Both name steps are requested together with the deletion. Neither their headings nor any
    // names may show up, since the deletion takes precedence.
    steps.employeeNames = steps.wageTypeNames = true;
    ASSERT_EQ(run(steps), TCptSyncOutcome::Completed);
    // All three kinds of records on chain 7 are gone, while the badge on chain 1 is not touched.
    EXPECT_TRUE(chain(7).isEmpty()) << show(chain(7));
    EXPECT_EQ(chain(1).size(), 1);
    EXPECT_EQ(joined(lastLines), joined({u"schwarz: !!! Namenliste löschen"_s, u"blau: 3 - gelöscht!"_s, u"schwarz: "_s,
                                         u"schwarz: !!! ENDE !!!"_s}));
}

TEST_F(Sync, TheClockIsSetAndTheTerminalToldToShowIt)
{
    // The second of slack keeps a clock value cut to whole seconds from lying before the start of
    // the test.
    const TimeMs before = tv::fromDateTime(QDateTime::currentDateTime().addSecs(-1));
    ASSERT_EQ(run(only(&TCptSteps::clock)), TCptSyncOutcome::Completed);
    CptTerminalConfig config;
    ASSERT_EQ(terminal().ReadConfig(config), cpt::Ok);
    EXPECT_GE(config.clockSet, before);
    // The instruction to show the time is a record of its own on chain 5. The next test relies on
    // it being absent when the clock was not set.
    EXPECT_EQ(show(chain(5)), show({{0x10, "SW"}}));
    EXPECT_EQ(joined(lastLines), joined({u"schwarz: !!! Uhr synchronisieren"_s, u"schwarz: "_s, u"schwarz: !!! ENDE !!!"_s}));
}

// Whatever keeps the terminal from setting its clock, the run goes on to the bookings:
// the failure is one red line, no message box.
TEST_F(Sync, AFailedClockSettingIsLoggedAndTheBookingsStillImported)
{
    // In the log the text of the error stands on one line. A message box shows the same text with
    // a line break after the first sentence, as the test with faults at every point expects.
    const struct { int code; const char* line; } cases[] = {
        {cpt::ReplyTimeout, "rot: Die Uhr wurde nicht gestellt: Fehler Nr. 199 mit CPT Terminal. Timeout in Reply Message."},
        {cpt::FileError, "rot: Die Uhr wurde nicht gestellt: Fehler Nr. 206 mit CPT Terminal. Dateilese oder -schreib Fehler."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Bookings and chain 5 are reset so that the second error code does not pass or fail on
        // what the first one left behind.
        t.exec(u"DELETE FROM ZEITBU"_s);
        clearChain(5);
        swipe(1001, termkind::Kommt, QDateTime(kMonday, QTime(8, 0)));
        TCptSteps steps = only(&TCptSteps::clock);
        steps.bookings = true;
        RecordingView view;
        // The condition in the callback can hold for several calls in a row, as long as no further
        // line is logged. The flag makes sure that only one fault is set.
        bool injected = false;
        // The fault answers the first terminal call after the step's heading: cpt_settime.
        view.onCallback = [&](int) {
            if (!injected && view.lines == QStringList{u"schwarz: !!! Uhr synchronisieren"_s}) {
                injected = true;
                ASSERT_EQ(terminal().InjectFault(c.code, 1), cpt::Ok);
            }
        };
        t.msgs.clear();
        ASSERT_EQ(run(steps, view), TCptSyncOutcome::Completed) << joined(view.lines);
        EXPECT_TRUE(view.finished);
        // The failure is the only red line, so the bookings step after it ran without an error of
        // its own.
        EXPECT_EQ(view.lines.filter(u"rot:"_s), QStringList{QString::fromUtf8(c.line)});
        EXPECT_TRUE(t.msgs.errors().isEmpty()) << joined(t.msgs.errors());
        EXPECT_TRUE(chain(5).isEmpty()) << "the terminal was told to show a time it was not given";
        EXPECT_EQ(bookings(), QStringList{u"101 1 04.03.2024 08:00 la=0 kst= ktr= au="_s});
        EXPECT_TRUE(view.lines.contains(u"blau: 1 Buchungen wurden importiert!"_s)) << joined(view.lines);
        EXPECT_TRUE(chain(2).isEmpty());
    }
}

// ---------------------------------------------------------------------------------------
// The badges registered at the terminal

TEST_F(Sync, RegisteredBadgesAreTakenInAndOnlyThenRemovedFromTheirChain)
{
    struct Case { const char* name; MsgButton answer; QStringList badges; const char* counts; };
    // Four records of kind 0x10 are read. 4711 is inserted, AB12 and 5555 are passed over, and
    // 0815 depends on the answer: Yes gives 2 passed over and 2 inserted, No gives 3 and 1.
    const Case cases[] = {
        {"the clerk takes the badge of another employee", MsgButton::Yes,
         {u"101 4711 1 11.03.2024"_s, u"101 0815 1 11.03.2024"_s}, "2 - übergangen!|2 - eingefügt!"},
        {"the clerk refuses it", MsgButton::No, {u"101 4711 1 11.03.2024"_s}, "3 - übergangen!|1 - eingefügt!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the two badges from SetUp stay. Otherwise 4711 would already belong to Weber in the
        // second round.
        t.exec(u"DELETE FROM AUSWEIS WHERE AW_ID NOT IN (301, 302)"_s);
        clearChain(1);
        clearChain(3);
        load(1, 0x10, "ab12______001001");
        load(3, 0x10, "4711______001001");   // new for Weber
        load(3, 0x10, "AB12______001001");   // Weber's already
        load(3, 0x10, "5555______009999");   // nobody's
        load(3, 0x10, "0815______001001");   // Müller's badge number
        load(3, 0x20, "M7________0007");     // another kind: left alone
        t.msgs.clear();
        // The answer has to be set before the run, because the question is asked in the middle of
        // it.
        t.msgs.answer(c.answer);

        ASSERT_EQ(run(only(&TCptSteps::badgeImport)), TCptSyncOutcome::Completed);
        QStringList stored;
        // Sorting by AW_ID lists the new badges in the order they were stored. Each is entered for
        // slot 1 and begins on the day of the run.
        for (const QVariantList& r : t.rows(u"SELECT AW_MAID, AW_NR, AW_TERM1, AW_BEGIN FROM AUSWEIS WHERE AW_ID NOT IN (301, 302) "
                                            "ORDER BY AW_ID"_s))
            stored << u"%1 %2 %3 %4"_s.arg(r[0].toInt()).arg(r[1].toString(), r[2].toString(),
                                                             r[3].toDate().toString(u"dd.MM.yyyy"_s));
        EXPECT_EQ(stored, c.badges);
        // There is exactly one question, for the badge number that belongs to someone else. Badges
        // that are new, already there or without an employee are decided without the clerk.
        EXPECT_EQ(t.msgs.texts(), QStringList{u"Sie wollen zum Mitarbeiter \"Anna Weber\" die AusweisNr \"0815\" "
                                              "einsetzen, die schon gehört anderem Mitarbeiter \"Jörg Müller\".\r"
                                              "Möchten Sie trotzdem einsetzen?"_s});
        EXPECT_TRUE(lastLines.contains(u"rot: Keine Mitarbeiter mit Nr 9999!"_s)) << joined(lastLines);
        EXPECT_EQ(lastLines.filter(u"blau:"_s).join(u'|').remove(u"blau: "_s).toStdString(), std::string(c.counts));
        // The records passed over leave the chain as well as the ones taken in. Only the record of
        // the other kind remains.
        EXPECT_EQ(show(chain(3)), show({{0x20, "M7________0007"}}));
        EXPECT_EQ(show(chain(1)), show({{0x10, "ab12______001001"}})) << "the badge list was touched";
    }
}

// ---------------------------------------------------------------------------------------
// Bookings

TEST_F(Sync, BookingsOfEveryKindAndBothEncodingsAreImported)
{
    const QDateTime at(kMonday, QTime(8, 0));
    struct Case
    {
        const char* name;
        QByteArray config;
        std::function<void()> book;
        QStringList stored;
        int leftStatus;         // the last record stays on the terminal with this status
    };
    // The stored text shows employee id, kind, date, time, wage type, cost centre, cost carrier
    // and order. The kinds are numbered 1 kommt, 2 geht, 3 and 4 for the pause, 5 and 6 for the
    // wage type, 7 and 8 for the order. A kind the program does not know is stored as 0 and not
    // thrown away.
    const QList<Case> cases = {
        {"packed digits", "CPT10",
         [&] {
             swipe(1001, termkind::Kommt, at);
             swipe(1001, termkind::InPause, at.addSecs(4 * 3600));
             swipe(1001, termkind::AusPause, at.addSecs(4 * 3600 + 1800));
             // The cost centre keeps its leading zeros as 007, while a cost carrier of zeros alone
             // counts as none and is stored empty.
             swipe(1001, termkind::LohnartBeginn, at.addSecs(5 * 3600), 7, u"007"_s, u"000"_s);
             swipe(1001, termkind::LohnartEnde, at.addSecs(6 * 3600));
             swipe(1001, termkind::AuftragBeginn, at.addSecs(6 * 3600 + 1800), 0, {}, {}, u"0000000000004711"_s);
             swipe(1001, termkind::AuftragEnde, at.addSecs(7 * 3600));
             swipe(1001, termkind::Geht, at.addSecs(8 * 3600));
             swipe(1001, 0x90, at.addSecs(9 * 3600));
         },
         {u"101 1 04.03.2024 08:00 la=0 kst= ktr= au="_s, u"101 3 04.03.2024 12:00 la=0 kst= ktr= au="_s,
          u"101 4 04.03.2024 12:30 la=0 kst= ktr= au="_s, u"101 5 04.03.2024 13:00 la=7 kst=007 ktr= au="_s,
          u"101 6 04.03.2024 14:00 la=0 kst= ktr= au="_s, u"101 7 04.03.2024 14:30 la=0 kst= ktr= au=0000000000004711"_s,
          u"101 8 04.03.2024 15:00 la=0 kst= ktr= au="_s, u"101 2 04.03.2024 16:00 la=0 kst= ktr= au="_s,
          u"101 0 04.03.2024 17:00 la=0 kst= ktr= au="_s},
         0x91},
        {"TD192: the digits as text, kommt and geht in byte 1", "TD192A",
         [&] {
             // The text is employee, day, month, year, hour and minute: 001002, 040324, 0800 is
             // Müller on 04.03.2024 at 08:00. The kind is not in the text but in the second
             // argument: 0 is stored as kommt, 251 as geht, and 7 is unknown.
             load(2, 0, "0010020403240800");
             load(2, 251, "0010020403241600");
             load(2, 7, "0010020403241700");
         },
         {u"102 1 04.03.2024 08:00 la=0 kst= ktr= au="_s, u"102 2 04.03.2024 16:00 la=0 kst= ktr= au="_s,
          u"102 0 04.03.2024 17:00 la=0 kst= ktr= au="_s},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.exec(u"DELETE FROM ZEITBU"_s);
        clearChain(2);
        configure(c.config);
        c.book();
        // The record is taken before the run, so the comparison afterwards shows that nothing but
        // its status has changed.
        Record left = chain(2).last();
        left.status = c.leftStatus;

        ASSERT_EQ(run(only(&TCptSteps::bookings)), TCptSyncOutcome::Completed);
        EXPECT_EQ(bookings(), c.stored);
        EXPECT_EQ(show(chain(2)), show({left})) << "a record of no known kind stays for the next run";
        EXPECT_TRUE(lastLines.contains(u"blau: %1 Buchungen wurden importiert!"_s.arg(c.stored.size()))) << joined(lastLines);

        // The record left behind is read again by this run. It has to be recognised as already
        // stored, otherwise each run would add another booking.
        ASSERT_EQ(run(only(&TCptSteps::bookings)), TCptSyncOutcome::Completed);
        EXPECT_EQ(bookings(), c.stored) << "the record left on the terminal was stored again";
        EXPECT_TRUE(lastLines.contains(u"blau: 1 Buchungen waren schon gespeichert!"_s)) << joined(lastLines);
    }
}

TEST_F(Sync, BookingsAreStoredInTheOrderTheTerminalRecordedThem)
{
    swipe(1001, termkind::Kommt, QDateTime(kMonday, QTime(8, 0)));
    swipe(1001, termkind::InPause, QDateTime(kMonday, QTime(12, 0)));
    swipe(1001, termkind::AusPause, QDateTime(kMonday, QTime(12, 30)));
    swipe(1001, termkind::Geht, QDateTime(kMonday, QTime(16, 0)));
    ASSERT_EQ(run(only(&TCptSteps::bookings)), TCptSyncOutcome::Completed);

    // The rows are sorted by the time of booking, and the loop then checks that the ids rise with
    // it. A booking stored too early or too late would break the rise.
    const auto rows = t.rows(u"SELECT ZS_ID, ZS_ART, ZS_STAT FROM ZEITBU ORDER BY ZS_BUTIME"_s);
    ASSERT_EQ(rows.size(), 4);
    for (int i = 1; i < rows.size(); ++i)
        EXPECT_GT(rows[i][0].toInt(), rows[i - 1][0].toInt()) << "booking " << i << " was stored before the one earlier";
    // Each stored booking moves the presence of the employee on, so the order matters beyond the
    // list itself. After kommt, pause and geht the employee must be absent, and MA_LASTBUID must
    // name the geht booking.
    const auto employee = t.rows(u"SELECT MA_STATUS, MA_LASTBUID FROM MITARBEITER WHERE MA_ID = ?"_s, {kWeber});
    EXPECT_EQ(employee[0][0].toInt(), 0) << "the presence does not follow the last booking (gone)";
    EXPECT_EQ(employee[0][1].toInt(), rows.last()[0].toInt());
}

TEST_F(Sync, NoBookingIsStoredTwice)
{
    const QDateTime come(kMonday, QTime(8, 0)), go(kMonday, QTime(16, 0));
    struct Case { const char* name; std::function<void()> before; int imported; int already; };
    // Each case adds kommt and geht to what its preparation left. The double record gives three
    // records with 2 imported and 1 known, the booking by hand gives 1 and 1, and the repeated
    // records give 0 and 2.
    const QList<Case> cases = {
        {"the same record twice on the terminal", [&] { swipe(1001, termkind::Kommt, come); }, 2, 1},
        {"a booking stored by hand", [&] {
             data().BeginWork();
             ASSERT_NE(InsertBooking(data(), 1, kWeber, 0, QString(), tv::fromDateTime(come), {}, {}), 0);
         }, 1, 1},
        {"the records of an earlier run still on the terminal", [&] {
             // The earlier run stores both bookings and clears the terminal. The two swipes in the
             // loop then put the same records there again.
             swipe(1001, termkind::Kommt, come);
             swipe(1001, termkind::Geht, go);
             ASSERT_EQ(run(only(&TCptSteps::bookings)), TCptSyncOutcome::Completed);
         }, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.exec(u"DELETE FROM ZEITBU"_s);
        c.before();
        swipe(1001, termkind::Kommt, come);
        swipe(1001, termkind::Geht, go);
        ASSERT_EQ(run(only(&TCptSteps::bookings)), TCptSyncOutcome::Completed);
        // The parentheses are needed: without them the macro would take the commas inside the
        // braces as separators between its arguments.
        EXPECT_EQ(bookings(), (QStringList{u"101 1 04.03.2024 08:00 la=0 kst= ktr= au="_s,
                                           u"101 2 04.03.2024 16:00 la=0 kst= ktr= au="_s}));
        EXPECT_TRUE(lastLines.contains(u"blau: %1 Buchungen wurden importiert!"_s.arg(c.imported))) << joined(lastLines);
        EXPECT_TRUE(lastLines.contains(u"blau: %1 Buchungen waren schon gespeichert!"_s.arg(c.already)))
            << joined(lastLines);
        EXPECT_TRUE(chain(2).isEmpty());
    }
}

TEST_F(Sync, RejectedRecordsAreKeptInTheRejectFile)
{
    const QDateTime at(kMonday, QTime(8, 0));
    // Three records are refused, each for a different reason: no personnel number, an unknown one
    // and an impossible date. A valid record follows as the last, to show that the run goes on
    // after them.
    swipe(0, termkind::Kommt, at);
    swipe(4711, termkind::Geht, at);
    // Employee 1001 on 31.02.24 at 08:00: every byte is two digits + 32.
    const QByteArray invalidDate = QByteArray::fromHex("202A213F22382820");
    // Less 32 the bytes are 00 10 01, 31 02 24 and 08 00. The log repeats the date and time part
    // as 3102240800.
    load(2, 0x10, invalidDate);
    swipe(1001, termkind::Kommt, at);

    ASSERT_EQ(run(only(&TCptSteps::bookings)), TCptSyncOutcome::Completed);
    const QString path = TCptRejectFile::DefaultPath(t.home.path());
    EXPECT_EQ(lastLines.filter(u"rot:"_s),
              (QStringList{u"rot: 000000 - MitarbeiterNr ist Null! - gelöscht!"_s,
                           u"rot: Keine Mitarbeiter mit Nr 4711! - gelöscht!"_s,
                           u"rot: Datum \"3102240800\" ist falsch! - gelöscht!"_s,
                           u"rot: 3 abgewiesene Sätze sind in \"%1\" gesichert."_s.arg(path)}));
    EXPECT_EQ(bookings(), QStringList{u"101 1 04.03.2024 08:00 la=0 kst= ktr= au="_s});
    EXPECT_TRUE(chain(2).isEmpty()) << show(chain(2));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The empty piece behind the last line break is skipped, so the number of parts is the number
    // of records.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    // A line has four fields separated by semicolons: time stamp, origin, the record in hex and
    // the reason.
    const QRegularExpression shape(u"^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d;1-1;[0-9A-F]+;.+$"_s);
    for (const QString& line : lines)
        EXPECT_TRUE(shape.match(line).hasMatch()) << line.toStdString();
    // The hex field begins with the kind of the record, 10 for kommt and 20 for geht, and the text
    // of the record follows. The log does not show these bytes, so the file is where the refused
    // record can still be read.
    EXPECT_TRUE(lines[0].section(u';', 2, 2).startsWith(u"10"_s)) << lines[0].toStdString();
    // From field 3 to the end of the line is the reason. It is the log text without its ending "-
    // gelöscht!".
    EXPECT_EQ(lines[0].section(u';', 3), u"000000 - MitarbeiterNr ist Null!"_s);
    EXPECT_TRUE(lines[1].section(u';', 2, 2).startsWith(u"20"_s)) << lines[1].toStdString();
    EXPECT_EQ(lines[1].section(u';', 3), u"Keine Mitarbeiter mit Nr 4711!"_s);
    EXPECT_EQ(lines[2].section(u';', 2, 2), u"10"_s + QString::fromLatin1(invalidDate.toHex().toUpper()));
    EXPECT_EQ(lines[2].section(u';', 3), u"Datum \"3102240800\" ist falsch!"_s);
    // The same QFile is opened again below and then reads from the beginning, including what the
    // next run has added.
    file.close();

    // A later run adds its rejects to those kept before.
    swipe(4712, termkind::Kommt, at);
    ASSERT_EQ(run(only(&TCptSteps::bookings)), TCptSyncOutcome::Completed);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts).size(), 4);
}

// A booking record the terminal cut short (a crash while it was written) is not guessed
// at: it is named in the log and kept in the reject file with what was written of it, and
// it leaves the terminal with the others.
TEST_F(Sync, ARecordCutShortIsNamedInTheLogAndTheRejectFile)
{
    swipe(1001, termkind::Kommt, QDateTime(kMonday, QTime(8, 0)));
    // The next record got as far as its kind, its length and five of its eight text bytes.
    const QByteArray written = QByteArray("\x02\x00\x00\x00\x00\x20\x08\x00", 8) + QByteArray::fromHex("202A212420");
    // The bytes go straight into the file of chain 2, behind the complete record. The length 8
    // given for the header is needed because it contains zero bytes, at which the literal would
    // otherwise end.
    QFile file(QDir(terminal().Folder()).filePath(u"chain2.dat"_s));
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(written);
    // Closing writes the buffered bytes to disk before the run reads the chain.
    file.close();

    ASSERT_EQ(run(only(&TCptSteps::bookings)), TCptSyncOutcome::Completed);
    const QString path = TCptRejectFile::DefaultPath(t.home.path());
    // The named text is the kind, 20, followed by the five bytes that were written, 20 2A 21 24
    // 20.
    const QString named = u"Unvollständiger Satz \"20202A212420\" auf Kette 2!"_s;
    // A single record is reported in the singular, several in the plural. Tests that look for this
    // line depend on the number of rejects.
    EXPECT_EQ(lastLines.filter(u"rot:"_s), (QStringList{u"rot: "_s + named + u" - gelöscht!"_s,
                                                        u"rot: 1 abgewiesener Satz ist in \"%1\" gesichert."_s.arg(path)}));
    EXPECT_EQ(bookings(), QStringList{u"101 1 04.03.2024 08:00 la=0 kst= ktr= au="_s});
    EXPECT_TRUE(chain(2).isEmpty()) << show(chain(2));
    QFile rejects(path);
    ASSERT_TRUE(rejects.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(rejects.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1);
    // The comparison starts at field 1, because the time stamp in field 0 differs from run to run.
    EXPECT_EQ(lines[0].section(u';', 1), u"1-1;20202A212420;"_s + named);
}

// The reject file is written before the records leave the terminal; a run that stops in
// between reads them again, and the file still holds each of them once.
TEST_F(Sync, TheRejectFileNeverGetsARecordTwice)
{
    const QDateTime at(kMonday, QTime(8, 0));
    // Two rejects are needed: the callback waits for the plural line "abgewiesene Sätze sind in",
    // which does not appear for a single one, and the fault would then never be set.
    swipe(4711, termkind::Kommt, at);
    swipe(4712, termkind::Kommt, at);
    swipe(1001, termkind::Kommt, at);
    RecordingView view;
    bool injected = false;
    // A fault answers the first terminal call after the file is written: the release.
    view.onCallback = [&](int) {
        if (!injected && !view.lines.isEmpty() && view.lines.last().contains(u"abgewiesene Sätze sind in"_s)) {
            injected = true;
            ASSERT_EQ(terminal().InjectFault(cpt::ReplyTimeout, 1), cpt::Ok);
        }
    };
    ASSERT_EQ(run(only(&TCptSteps::bookings), view), TCptSyncOutcome::LibraryFailed) << joined(view.lines);
    ASSERT_EQ(chain(2).size(), 3);
    // One new reject joins the two that are already in the file. The next run reads all four
    // records again and may add only this one, which makes three lines.
    swipe(4711, termkind::Geht, at.addSecs(3600));
    ASSERT_EQ(run(only(&TCptSteps::bookings)), TCptSyncOutcome::Completed) << joined(lastLines);
    EXPECT_TRUE(chain(2).isEmpty());

    QFile file(TCptRejectFile::DefaultPath(t.home.path()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList records;
    // Only origin and record are compared. The time stamp would make a record written twice look
    // like two different ones.
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts))
        records << line.section(u';', 1, 2);
    EXPECT_EQ(records.size(), 3) << joined(records);
    EXPECT_EQ(QSet<QString>(records.begin(), records.end()).size(), 3) << joined(records);
}

TEST_F(Sync, AnUnwritableRejectFileKeepsTheRecordsOnTheTerminal)
{
    const QDateTime at(kMonday, QTime(8, 0));
    swipe(4711, termkind::Kommt, at);
    swipe(1001, termkind::Kommt, at);
    rejectPath = root.path();   // a folder: the file cannot be written
    ASSERT_EQ(run(only(&TCptSteps::bookings)), TCptSyncOutcome::FileFailed);
    // The valid booking stays too, not just the rejected record: nothing is released until the
    // rejects are on disk.
    EXPECT_EQ(chain(2).size(), 2) << "records were released although the rejected one was not kept";
    ASSERT_EQ(t.msgs.errors().size(), 1);
    EXPECT_TRUE(t.msgs.errors().first().startsWith(u"Die abgewiesenen Sätze können nicht in"_s));

    // With a path that can be written, the same records are processed again. The booking must then
    // be there once, whatever the failed run had done with it.
    rejectPath = QDir(t.home.path()).filePath(u"abgewiesen.txt"_s);
    ASSERT_EQ(run(only(&TCptSteps::bookings)), TCptSyncOutcome::Completed);
    EXPECT_EQ(bookings(), QStringList{u"101 1 04.03.2024 08:00 la=0 kst= ktr= au="_s});
    EXPECT_TRUE(chain(2).isEmpty());
    EXPECT_TRUE(QFile::exists(rejectPath));
}

TEST_F(Sync, ASharedPersonnelNumberBooksForTheEmployeeStillThere)
{
    struct Case { const char* name; bool leaverFirst; };
    for (const Case& c : {Case{"leaver stored first", true}, Case{"leaver stored last", false}}) {
        SCOPED_TRACE(c.name);
        t.exec(u"DELETE FROM ZEITBU"_s);
        t.exec(u"DELETE FROM MITARBEITER WHERE MA_NR = 1005"_s);
        // The ids 201 and 203 put the leaver before or after the active employee 202. A lookup
        // that simply takes the first or the last match would fail in one of the two cases.
        const int leaver = c.leaverFirst ? 201 : 203, active = 202;
        // The leaver is marked as gone and has a leaving date before the booking, yet keeps the
        // personnel number 1005 in the table.
        employee(leaver, 1005, u"Alt"_s, u"Gegangen"_s, {u"MA_AUSGESCHIE"_s, 1, u"MA_AUSTDAT"_s, QDate(2023, 6, 30)});
        employee(active, 1005, u"Neu"_s, u"Da"_s);
        swipe(1005, termkind::Kommt, QDateTime(kMonday, QTime(8, 0)));
        ASSERT_EQ(run(only(&TCptSteps::bookings)), TCptSyncOutcome::Completed);
        EXPECT_EQ(bookings(), QStringList{u"202 1 04.03.2024 08:00 la=0 kst= ktr= au="_s});
    }
}

TEST_F(Sync, AnUnknownWageTypeIsImportedWithoutWageType)
{
    // Wage type 99 does not exist. Unlike an unknown employee, this does not reject the record:
    // the booking is kept with wage type 0, and its cost centre 12 is not lost.
    swipe(1001, termkind::LohnartBeginn, QDateTime(kMonday, QTime(10, 0)), 99, u"12"_s, u"000"_s);
    ASSERT_EQ(run(only(&TCptSteps::bookings)), TCptSyncOutcome::Completed);
    EXPECT_EQ(bookings(), QStringList{u"101 5 04.03.2024 10:00 la=0 kst=12 ktr= au="_s});
    EXPECT_TRUE(lastLines.contains(u"rot: Lohnart \"99\" ist falsch!"_s)) << joined(lastLines);
}

// ---------------------------------------------------------------------------------------
// Runs that end early

TEST_F(Sync, ACancelledRunRollsBackAndLeavesTheRecordsOnTheTerminal)
{
    // The number is the ask at which the run is cancelled, and the other two are what must be in
    // the database afterwards.
    struct Case { const char* name; int cancelAtAsk; int bookingsStored; int badgesStored; };
    // Asks: one per registered badge and one before their commit, then one per booking
    // read, then one per booking written.
    const Case cases[] = {
        {"while taking in badges", 2, 0, 0},
        {"while reading bookings", 4, 0, 2},
        {"after one booking was written", 7, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.exec(u"DELETE FROM ZEITBU"_s);
        t.exec(u"DELETE FROM AUSWEIS WHERE AW_ID NOT IN (301, 302)"_s);
        clearChain(2);
        clearChain(3);
        load(3, 0x10, "4711______001001");
        load(3, 0x10, "4712______001002");
        swipe(1001, termkind::Kommt, QDateTime(kMonday, QTime(8, 0)));
        swipe(1001, termkind::Geht, QDateTime(kMonday, QTime(16, 0)));
        TCptSteps steps = only(&TCptSteps::badgeImport);
        steps.bookings = true;

        RecordingView view;
        view.cancelAtAsk = c.cancelAtAsk;
        ASSERT_EQ(run(steps, view), TCptSyncOutcome::Cancelled);
        EXPECT_FALSE(view.finished);
        EXPECT_EQ(bookings().size(), c.bookingsStored);
        EXPECT_EQ(t.rows(u"SELECT COUNT(*) FROM AUSWEIS WHERE AW_ID NOT IN (301, 302)"_s)[0][0].toInt(), c.badgesStored);
        // Both records remain even when one booking is already stored, since the release comes
        // after the writing. The next run recognises the stored one and does not add it again.
        EXPECT_EQ(chain(2).size(), 2) << "a booking record left the terminal";

        // The run with the same steps and without a cancel must finish what the cancelled one
        // left, in each of the three states.
        ASSERT_EQ(run(steps), TCptSyncOutcome::Completed) << "the terminal was left locked";
        EXPECT_EQ(bookings().size(), 2);
        EXPECT_TRUE(chain(2).isEmpty() && chain(3).isEmpty());
    }
}

// A terminal fault (Timeout in Reply Message) injected at every point of a run, between any
// two calls that reach the view: whatever the run did before, each booking and each
// registered badge is stored at most once, and one that is not stored is still on the
// terminal; a second run then brings everything in exactly once.
TEST_F(Sync, AFaultAnywhereLeavesEveryRecordStoredOnceOrOnTheTerminal)
{
    const QList<QDateTime> moments = {QDateTime(kMonday, QTime(8, 0)), QDateTime(kMonday, QTime(12, 0)),
                                      QDateTime(kMonday, QTime(12, 30)), QDateTime(kMonday, QTime(16, 0))};
    // Kinds and moments belong together by index: swipe number i uses entry i of both lists.
    const int kinds[] = {termkind::Kommt, termkind::InPause, termkind::AusPause, termkind::Geht};
    TCptSteps steps = only(&TCptSteps::badgeImport);
    steps.bookings = true;
    // Brings database, terminal and reject file back to the same state before each round, so that
    // the position of the fault is the only difference between the rounds.
    const auto prepare = [&] {
        t.exec(u"DELETE FROM ZEITBU"_s);
        // The bookings have just been deleted, so the reference to the last one and the presence
        // derived from it are reset as well.
        t.exec(u"UPDATE MITARBEITER SET MA_LASTBUID = NULL, MA_STATUS = 0"_s);
        t.exec(u"DELETE FROM AUSWEIS WHERE AW_ID NOT IN (301, 302)"_s);
        ASSERT_EQ(terminal().InjectFault(0, 0), cpt::Ok);
        // A reject file of an earlier round would spoil the check that the rejected record is kept
        // exactly once.
        QFile::remove(TCptRejectFile::DefaultPath(t.home.path()));
        clearChain(2);
        clearChain(3);
        load(3, 0x10, "4711______001001");
        for (int i = 0; i < moments.size(); ++i)
            swipe(1001, kinds[i], moments[i]);
        // The rejected record is loaded last, so that the first four records on the chain line up
        // with the four expected bookings.
        swipe(4711, termkind::Kommt, moments[0]);   // rejected
    };
    prepare();
    // A run without a fault supplies two things: the bookings to expect and the number of view
    // calls, which is the number of places where a fault can be set.
    RecordingView clean;
    ASSERT_EQ(run(steps, clean), TCptSyncOutcome::Completed);
    const QStringList expected = bookings();
    ASSERT_EQ(expected.size(), 4);

    for (int at = 1; at <= clean.callbacks; ++at) {
        SCOPED_TRACE("fault after view call " + std::to_string(at));
        prepare();
        // Kept from before the run, to look up the original record of a booking that was not
        // stored.
        const QList<Record> onTerminal = chain(2);
        RecordingView view;
        view.onCallback = [&](int call) {
            if (call == at) {
                ASSERT_EQ(terminal().InjectFault(cpt::ReplyTimeout, 1), cpt::Ok);
            }
        };
        t.msgs.clear();
        const TCptSyncOutcome outcome = run(steps, view);
        // Every position has to end like this, even the last one, so a call to the terminal still
        // follows the final view call.
        EXPECT_TRUE(outcome == TCptSyncOutcome::LibraryFailed) << int(outcome);
        EXPECT_EQ(t.msgs.errors(), QStringList{u"Fehler Nr. 199 mit CPT Terminal.\rTimeout in Reply Message."_s});

        const QStringList stored = bookings();
        // Reading can change the status of a record that stays on the terminal. The marks are
        // taken off so that it compares equal to the record before the run.
        const QList<Record> left = unmarked(chain(2));
        for (int i = 0; i < expected.size(); ++i) {
            // A booking may be stored and still be on the terminal, because the release follows
            // the commit. What must not happen is twice in the database, or in neither place.
            const int times = int(stored.count(expected[i]));
            EXPECT_LE(times, 1) << expected[i].toStdString();
            if (times == 0) {
                EXPECT_TRUE(left.contains(onTerminal[i])) << expected[i].toStdString() << " is lost";
            }
        }
        const int badges = t.rows(u"SELECT COUNT(*) FROM AUSWEIS WHERE AW_NR = '4711'"_s)[0][0].toInt();
        EXPECT_LE(badges, 1);
        if (badges == 0) {
            EXPECT_EQ(chain(3).size(), 1) << "the registered badge is lost";
        }

        // No fault is set any more. Records that were stored but not released are recognised here,
        // and the missing ones are added.
        ASSERT_EQ(run(steps), TCptSyncOutcome::Completed);
        EXPECT_EQ(bookings(), expected);
        EXPECT_EQ(t.rows(u"SELECT COUNT(*) FROM AUSWEIS WHERE AW_NR = '4711'"_s)[0][0].toInt(), 1);
        EXPECT_TRUE(chain(2).isEmpty() && chain(3).isEmpty());
        QFile rejects(TCptRejectFile::DefaultPath(t.home.path()));
        ASSERT_TRUE(rejects.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(rejects.readAll()).count(u'\n'), 1) << "the rejected record is kept once";
    }
}

TEST_F(Sync, AFailingStatementReleasesNothing)
{
    swipe(1001, termkind::Kommt, QDateTime(kMonday, QTime(8, 0)));
    swipe(1001, termkind::Geht, QDateTime(kMonday, QTime(16, 0)));
    t.exec(u"CREATE EXCEPTION E_TEST 'abgelehnt'"_s);
    // The trigger refuses only kind 2, so the insert of kommt passes and that of geht fails. The
    // run breaks off between two bookings and not at the first statement.
    t.exec(u"CREATE TRIGGER T_TEST FOR ZEITBU BEFORE INSERT AS BEGIN IF (NEW.ZS_ART = 2) THEN EXCEPTION E_TEST; END"_s);
    ASSERT_EQ(run(only(&TCptSteps::bookings)), TCptSyncOutcome::DatabaseFailed);
    EXPECT_EQ(chain(2).size(), 2);
    EXPECT_FALSE(t.msgs.errors().isEmpty());

    // Prepared statements on ZEITBU can keep the trigger in use, so the cache is emptied before
    // the trigger is dropped.
    data().Sql.ClearStatementCache();
    t.exec(u"DROP TRIGGER T_TEST"_s);
    ASSERT_EQ(run(only(&TCptSteps::bookings)), TCptSyncOutcome::Completed);
    // Both bookings are there exactly once, although the first had already been inserted when the
    // earlier run failed.
    EXPECT_EQ(bookings().size(), 2);
    EXPECT_TRUE(chain(2).isEmpty());
}

TEST_F(Sync, WithoutTerminalNumberNothingIsDone)
{
    // The database knows no such badge, so the step would delete this record if it ran at all.
    // That it remains shows that the terminal was not touched.
    load(1, 0x10, "alt_______001001");
    RecordingView view;
    EXPECT_EQ(run(only(&TCptSteps::employeeBadges), view, 0), TCptSyncOutcome::NotAssigned);
    // Not even the heading of the step is logged, since the run ends before its first step.
    EXPECT_TRUE(view.lines.isEmpty());
    EXPECT_EQ(chain(1).size(), 1);
}

} // namespace
