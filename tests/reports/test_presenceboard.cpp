// The presence board: the state each employee is in at a moment, from the day's bookings,
// absences and holiday, and the one statement that reads them.
#include "reports/lists/presenceboard.h"
#include "tests/support/testdata.h"

#include <gtest/gtest.h>

using namespace reports;
using namespace Qt::Literals::StringLiterals;

namespace {

// Checks the presence board on three levels: the rule that turns a day's facts into a state and
// its text, the statement that reads those facts from the database, and the grouping with its
// counts. The rule runs through a table of cases. The reading tests fill a test database with
// small insert helpers and then ask for the board at a given moment, so no result depends on the
// clock. Rows are looked up by "name, first name", so employees in one test need distinct names.
// The grouping test needs no database and compares flattened text.
struct StateCase {
    const char* name;
    // Filled by position: kind of the last booking (0 when there is none), text of the absence,
    // name of the holiday.
    TPresenceFacts facts;
    TPresenceState state;
    QString text;
};

class PresenceState : public ::testing::TestWithParam<StateCase> {};

TEST_P(PresenceState, FollowsTheDaysLastBookingThenAbsenceThenHoliday)
{
    const StateCase& c = GetParam();
    EXPECT_EQ(PresenceStateOf(c.facts), c.state);
    // The text needs the facts as well as the state: Present or Gone has a fixed word, but Absent
    // and Holiday show the text from the facts, so {0, "Kur", "Neujahr"} gives Absent and "Kur".
    EXPECT_EQ(PresenceStateText(PresenceStateOf(c.facts), c.facts), c.text);
}

// The mixed cases fix the precedence: a booking beats an absence (kind 1 with "Urlaub" is Present)
// and an absence beats a holiday. The lambda at the end turns the case name into part of the test
// name, so names must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Facts, PresenceState,
    ::testing::Values(
        StateCase{"Come", {1, {}, {}}, TPresenceState::Present, u"anwesend"_s},
        StateCase{"BreakStart", {3, {}, {}}, TPresenceState::OnBreak, u"in Pause"_s},
        StateCase{"BreakEnd", {4, {}, {}}, TPresenceState::Present, u"anwesend"_s},
        StateCase{"Go", {2, {}, {}}, TPresenceState::Gone, u"gegangen"_s},
        StateCase{"AbsenceKind", {0, u"Krankheit"_s, {}}, TPresenceState::Absent, u"Krankheit"_s},
        StateCase{"Holiday", {0, {}, u"Neujahr"_s}, TPresenceState::Holiday, u"Neujahr"_s},
        StateCase{"AbsenceOnHoliday", {0, u"Kur"_s, u"Neujahr"_s}, TPresenceState::Absent, u"Kur"_s},
        StateCase{"CameDespiteAbsence", {1, u"Urlaub"_s, {}}, TPresenceState::Present, u"anwesend"_s},
        StateCase{"WentOnHoliday", {2, {}, u"Neujahr"_s}, TPresenceState::Gone, u"gegangen"_s},
        StateCase{"NoBooking", {0, {}, {}}, TPresenceState::NotYetIn, u"noch nicht da"_s}),
    [](const auto& info) { return std::string(info.param.name); });

// A day with employees in every state, read through the board's statement.
class PresenceBoardRead : public ::testing::Test
{
protected:
    const QDate day{2026, 3, 2};
    // Gives bookings distinct ZS_ID values; the fixture is built anew for each test, so counting
    // restarts at 5000.
    int nextBooking = 5000;

    // An active employee entered in 2020; `changes` replaces columns or adds them.
    void employee(int id, const QString& name, const QVariantList& changes = {})
    {
        // A flat list of column name, value, column name, value: the value belonging to a name
        // sits at the next index.
        QVariantList columns{u"MA_ID"_s, id, u"MA_NR"_s, QString::number(id), u"MA_NAME"_s, name, u"MA_VNAME"_s, u"Eva"_s,
                             u"MA_EINTDAT"_s, QDate(2020, 1, 1), u"MA_AUSGESCHIE"_s, 0};
        // The bound i + 1 skips a trailing name that has no value.
        for (qsizetype i = 0; i + 1 < changes.size(); i += 2) {
            // Finds a default to overwrite: MA_AUSGESCHIE is at index 10, so its value at 11 is
            // replaced, while MA_GRPNR is not found and is appended as a new pair. The search
            // covers values too, so no value may equal a column name.
            const qsizetype at = columns.indexOf(changes[i]);
            if (at >= 0)
                columns[at + 1] = changes[i + 1];
            else
                columns << changes[i] << changes[i + 1];
        }
        t.insert(u"MITARBEITER"_s, columns);
    }
    void booking(int id, int kind, const QDateTime& at)
    {
        // ZS_BUDATE is taken from the timestamp, so a booking placed on the previous day also
        // carries that day's date.
        t.insert(u"ZEITBU"_s, {u"ZS_ID"_s, nextBooking++, u"ZS_MAID"_s, id, u"ZS_ART"_s, kind, u"ZS_STAT"_s, 0,
                               u"ZS_BUTIME"_s, at, u"ZS_BUDATE"_s, at.date()});
    }
    void booking(int id, int kind, const QTime& at) { booking(id, kind, QDateTime(day, at)); }
    void calendar(int id, int kind, int vacation)
    {
        // Month and year are derived from the same day as the date, so the three columns cannot
        // disagree.
        t.insert(u"MIKAL"_s, {u"MIKAL_DATE"_s, day, u"MIKAL_MAID"_s, id, u"MIKAL_MONAT"_s, day.month(),
                              u"MIKAL_JAHR"_s, day.year(), u"MIKAL_ABW"_s, kind, u"MIKAL_UIST"_s, vacation});
    }
    // Reads the board and fails the test if the read reports failure or leaves an error message.
    // The map sorts by name, so the order of the statement is lost, and two rows with one name
    // would collapse into one.
    QMap<QString, TPresenceRow> board(const QDateTime& moment)
    {
        bool ok = false;
        QMap<QString, TPresenceRow> byName;
        for (const TPresenceRow& row : ReadPresenceBoard(*t.data, moment, &ok))
            byName.insert(row.name, row);
        EXPECT_TRUE(ok);
        EXPECT_TRUE(t.msgs.errors().isEmpty()) << t.msgs.errors().join(u'\n').toStdString();
        return byName;
    }

    testing_support::TestData t;
};

TEST_F(PresenceBoardRead, EveryActiveEmployeeHasTheStateOfTheMoment)
{
    // Employee 1 refers to group 7 and cost centre 8; the board is expected to show GRP_BEZ
    // "Lager", not the short form "LAG".
    t.insert(u"GRUPPEN"_s, {u"GRP_ID"_s, 7, u"ABT_NR"_s, 0, u"MAB_ID"_s, 0, u"GRP_KURZ"_s, u"LAG"_s, u"GRP_BEZ"_s, u"Lager"_s});
    t.insert(u"KOSTENST"_s, {u"KST_ID"_s, 8, u"KST_BEZ"_s, u"K100"_s});
    t.insert(u"ANWESABW"_s, {u"ANWABW_ID"_s, 901, u"KONTO_NR"_s, 0, u"ANWABW_TYP"_s, 0, u"ANWABW_BEZ"_s, u"Schulung"_s});
    employee(1, u"Kommt"_s, {u"MA_GRPNR"_s, 7, u"KST_NR"_s, 8});
    booking(1, 1, QTime(7, 0));
    employee(2, u"Pause"_s);
    booking(2, 1, QTime(6, 30));
    booking(2, 3, QTime(9, 0));
    employee(3, u"Geht"_s);
    booking(3, 1, QTime(6, 0));
    booking(3, 2, QTime(8, 45));
    employee(4, u"Lohnart"_s);   // a wage-type start after the come: present, its time is the last
    booking(4, 1, QTime(7, 0));
    booking(4, 5, QTime(8, 0));
    employee(5, u"Schulung"_s);
    calendar(5, 901, 0);
    employee(6, u"Urlaub"_s);    // vacation mark without kind
    calendar(6, 0, 1);
    employee(7, u"Nichts"_s);
    booking(7, 2, QDateTime(day.addDays(-1), QTime(16, 0)));   // yesterday's go does not count
    employee(8, u"Spaeter"_s);
    booking(8, 1, QTime(11, 0));   // after the moment
    // Employees 9 and 10 must stay off the board: one has left, the other enters only the next
    // day. Ten inserted employees therefore give eight rows.
    employee(9, u"Ausgeschieden"_s, {u"MA_AUSGESCHIE"_s, 1});
    employee(10, u"Neu"_s, {u"MA_EINTDAT"_s, day.addDays(1)});

    const QMap<QString, TPresenceRow> rows = board(QDateTime(day, QTime(10, 0)));
    const struct {
        QString name;
        QString state;
        QString last;
    } expected[] = {{u"Kommt, Eva"_s, u"anwesend"_s, u"07:00"_s},     {u"Pause, Eva"_s, u"in Pause"_s, u"09:00"_s},
                    {u"Geht, Eva"_s, u"gegangen"_s, u"08:45"_s},      {u"Lohnart, Eva"_s, u"anwesend"_s, u"08:00"_s},
                    {u"Schulung, Eva"_s, u"Schulung"_s, {}},          {u"Urlaub, Eva"_s, u"Urlaub"_s, {}},
                    {u"Nichts, Eva"_s, u"noch nicht da"_s, {}},       {u"Spaeter, Eva"_s, u"noch nicht da"_s, {}}};
    // The loop below looks only for expected names, so this count is what catches a surplus row.
    EXPECT_EQ(rows.size(), std::size(expected)) << rows.keys().join(u", "_s).toStdString();
    for (const auto& e : expected) {
        // Checked first because a const QMap returns a default row for a missing key, which would
        // show up as a misleading state mismatch.
        ASSERT_TRUE(rows.contains(e.name)) << e.name.toStdString();
        const TPresenceRow& row = rows[e.name];
        EXPECT_EQ(row.stateText, e.state) << e.name.toStdString();
        // An invalid time becomes an empty string, matching the {} of employees without a counted
        // booking.
        EXPECT_EQ(row.lastBooking.isValid() ? row.lastBooking.toString(u"HH:mm"_s) : QString(), e.last)
            << e.name.toStdString();
    }
    EXPECT_EQ(rows[u"Kommt, Eva"_s].group, u"Lager"_s);
    EXPECT_EQ(rows[u"Kommt, Eva"_s].costCentre, u"K100"_s);
    // Without a group the row stays empty; the caption "ohne Gruppe" only appears once rows are
    // grouped.
    EXPECT_EQ(rows[u"Pause, Eva"_s].group, QString());
}

TEST_F(PresenceBoardRead, AHolidayExplainsOnlyThoseWithoutBookingOrAbsence)
{
    t.insert(u"FEIERTAG"_s, {u"FID"_s, 4000, u"ART"_s, 1, u"JAHR"_s, day.year(), u"BEZ"_s, u"Betriebsfest"_s,
                             u"SORTDATE"_s, QDateTime(day, QTime(0, 0)), u"DATUM"_s, day.toString(u"dd.MM.yyyy"_s),
                             u"AKTIV"_s, 1});
    // Placed on the following day so that the same employees can be read once with an active and
    // once with an inactive holiday.
    t.insert(u"FEIERTAG"_s, {u"FID"_s, 4001, u"ART"_s, 1, u"JAHR"_s, day.year(), u"BEZ"_s, u"Abgeschafft"_s,
                             u"SORTDATE"_s, QDateTime(day.addDays(1), QTime(0, 0)), u"DATUM"_s,
                             day.addDays(1).toString(u"dd.MM.yyyy"_s), u"AKTIV"_s, 0});
    employee(1, u"Frei"_s);
    employee(2, u"Arbeitet"_s);
    booking(2, 1, QTime(8, 0));
    employee(3, u"Urlaub"_s);
    calendar(3, 0, 1);

    const QMap<QString, TPresenceRow> today = board(QDateTime(day, QTime(12, 0)));
    EXPECT_EQ(today[u"Frei, Eva"_s].state, TPresenceState::Holiday);
    EXPECT_EQ(today[u"Frei, Eva"_s].stateText, u"Betriebsfest"_s);
    EXPECT_EQ(today[u"Arbeitet, Eva"_s].state, TPresenceState::Present);
    EXPECT_EQ(today[u"Urlaub, Eva"_s].state, TPresenceState::Absent);

    // An inactive holiday is no holiday.
    const QMap<QString, TPresenceRow> tomorrow = board(QDateTime(day.addDays(1), QTime(12, 0)));
    EXPECT_EQ(tomorrow[u"Frei, Eva"_s].state, TPresenceState::NotYetIn);
}

TEST_F(PresenceBoardRead, ADeletedKindIsNoAbsenceUnlessTheDayIsVacation)
{
    employee(1, u"Geloescht"_s);
    // No ANWESABW row is inserted for kind 777 and the vacation mark is 0, so nothing is left to
    // explain the day. With the mark set, as for "Urlaub" above, the day would count as absence.
    calendar(1, 777, 0);
    const QMap<QString, TPresenceRow> rows = board(QDateTime(day, QTime(12, 0)));
    EXPECT_EQ(rows[u"Geloescht, Eva"_s].state, TPresenceState::NotYetIn);
}

} // namespace

namespace {

TPresenceRow line(const char* name, const char* group, const char* costCentre, TPresenceState state)
{
    TPresenceRow row;
    row.name = QString::fromUtf8(name);
    row.group = QString::fromUtf8(group);
    row.costCentre = QString::fromUtf8(costCentre);
    row.state = state;
    return row;
}

// Flattens groups to "name count: members", so one comparison covers the order of groups, the
// count at work and the order of rows.
QStringList groupsText(const QList<TPresenceGroup>& groups)
{
    QStringList out;
    for (const TPresenceGroup& g : groups) {
        QStringList names;
        for (const TPresenceRow& r : g.rows)
            names << r.name;
        out << u"%1 %2: %3"_s.arg(g.name).arg(g.atWork).arg(names.join(u' '));
    }
    return out;
}

TEST(PresenceGroups, ByGroupOrCostCentreNamelessLastCountingThoseAtWork)
{
    const QList<TPresenceRow> rows = {line("Adam", "Lager", "K2", TPresenceState::Present),
                                      line("Berta", "", "K1", TPresenceState::OnBreak),
                                      line("Carl", "Büro", "", TPresenceState::Gone),
                                      line("Dora", "Lager", "K1", TPresenceState::Absent),
                                      line("Emil", "Lager", "K2", TPresenceState::OnBreak)};
    // Present and OnBreak count as at work: in "Lager" Adam and Emil do and the absent Dora does
    // not, which gives 2. Berta's nameless group comes last although she is second in the input.
    EXPECT_EQ(groupsText(GroupPresenceRows(rows, TPresenceGrouping::Group)),
              (QStringList{u"Büro 0: Carl"_s, u"Lager 2: Adam Dora Emil"_s, u"ohne Gruppe 1: Berta"_s}));
    // The same rows by cost centre: K1 has Berta on break and Dora absent, so 1 of them counts;
    // Carl has gone, so his group shows 0.
    EXPECT_EQ(groupsText(GroupPresenceRows(rows, TPresenceGrouping::CostCentre)),
              (QStringList{u"K1 1: Berta Dora"_s, u"K2 2: Adam Emil"_s, u"ohne Kostenstelle 0: Carl"_s}));
}

} // namespace
