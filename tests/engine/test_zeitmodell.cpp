// The time model over a real database: loading the week model valid for a period, the NULL
// rules of its columns, the name cache, the day models and which of their values replace the
// week values when SelectForTime recognises a shift (an empty one never does).

#include "database/fbstatement.h"
#include "database/timevalue.h"
#include "engine/zeitmodell.h"
#include "tests/support/testdata.h"

#include <QDate>
#include <QTime>
#include <array>
#include <gtest/gtest.h>
#include <ostream>

using namespace testing_support;
using namespace Qt::Literals::StringLiterals;

// Readable failure output for whole rule sets.
void PrintTo(const TModellRegeln& r, std::ostream* os)
{
    *os << "{MIN_GLZ " << r.MIN_GLZ << ", MAX_GLZ " << r.MAX_GLZ << ", MIN_UE " << r.MIN_UE << ", MAX_UE " << r.MAX_UE
        << ", TGSOLL " << r.TGSOLL << ", WOSOLL " << r.WOSOLL << ", MOSOLL " << r.MOSOLL << ", JASOLL " << r.JASOLL
        << ", RDWERT " << r.RDWERT << ", RDBEG " << r.RDBEG << ", RDEND " << r.RDEND << ", PAUSEBEG " << r.PAUSEBEG
        << ", PAUSEEND " << r.PAUSEEND << ", PAUSEWERT " << r.PAUSEWERT << ", FIXPAUSE1VON " << r.FIXPAUSE1VON
        << ", FIXPAUSE2VON " << r.FIXPAUSE2VON << ", FIXPAUSE3VON " << r.FIXPAUSE3VON << ", FIXPAUSE1BIS "
        << r.FIXPAUSE1BIS << ", FIXPAUSE2BIS " << r.FIXPAUSE2BIS << ", FIXPAUSE3BIS " << r.FIXPAUSE3BIS
        << ", PAUPAUS1SCHWELL " << r.PAUPAUS1SCHWELL << ", PAUPAUS2SCHWELL " << r.PAUPAUS2SCHWELL
        << ", PAUPAUS3SCHWELL " << r.PAUPAUS3SCHWELL << ", PAUPAUS1DAUER " << r.PAUPAUS1DAUER << ", PAUPAUS2DAUER "
        << r.PAUPAUS2DAUER << ", PAUPAUS3DAUER " << r.PAUPAUS3DAUER << ", NACHTBEG " << r.NACHTBEG << ", NACHTEND "
        << r.NACHTEND << ", AutoGehen " << r.AutoGehen << ", AutoGehenBis " << r.AutoGehenBis << ", AutoPauseVon "
        << r.AutoPauseVon << ", AutoPauseBis " << r.AutoPauseBis << ", Plausib " << r.Plausib << ", SCHICHTVON "
        << r.SCHICHTVON << ", SCHICHTBIS " << r.SCHICHTBIS << "}";
}

namespace {

// Seconds are added as milliseconds, so hms(6, 30, 20) is the value of 06:30 plus 20000. Expected
// values are built this way because several columns are stored with seconds that the reading must
// either keep or cut.
TimeMs hms(int h, int m, int s = 0) { return tv::fromHM(h, m) + s * 1000; }

// A moment on a given day.
TimeMs at(const QDate& day, int h, int m, int s = 0) { return tv::fromDateAndTime(day, QTime(h, m, s)); }

// The weekday numbers of the day models depend on these being real calendar days: 4 March 2024 is
// a Monday (weekday 1) and 10 March 2024 a Sunday (weekday 7). Moving a date without checking its
// weekday would make the selection tests look for the wrong day model.
const QDate kMonday(2024, 3, 4);
const QDate kTuesday(2024, 3, 5);
const QDate kSaturday(2024, 3, 9);
const QDate kSunday(2024, 3, 10);
// The two ends of the period that most tests load for. A week model beginning on 1 January 2024
// with no end date covers it, as it also covers the April period that the cache tests ask for
// afterwards.
const QDate kMarch1(2024, 3, 1);
const QDate kMarch31(2024, 3, 31);

// Every field written out, so that a comparison never leans on the struct's own defaults.
TModellRegeln rules(double minGlz, double maxGlz, double minUe, double maxUe, double tgSoll, TimeMs autoGehen,
                    TimeMs schichtVon, TimeMs schichtBis)
{
    // The members are assigned one after another below. A field added to TModellRegeln needs a
    // line here as well, and one in PrintTo, or comparisons would rest on its default and a
    // mismatch in it would not show in the failure output.
    TModellRegeln r;
    r.MIN_GLZ = minGlz;
    r.MAX_GLZ = maxGlz;
    r.MIN_UE = minUe;
    r.MAX_UE = maxUe;
    r.TGSOLL = tgSoll;
    // The zeros from here on are the neutral values of an empty column. A test that expects
    // something else overwrites them after the call, as fullWeekRules() does.
    r.WOSOLL = r.MOSOLL = r.JASOLL = 0;
    r.RDWERT = 0;
    r.RDBEG = r.RDEND = 0;
    r.PAUSEBEG = r.PAUSEEND = 0;
    r.PAUSEWERT = 0;
    r.FIXPAUSE1VON = r.FIXPAUSE2VON = r.FIXPAUSE3VON = 0;
    r.FIXPAUSE1BIS = r.FIXPAUSE2BIS = r.FIXPAUSE3BIS = 0;
    r.PAUPAUS1SCHWELL = r.PAUPAUS2SCHWELL = r.PAUPAUS3SCHWELL = 0;
    r.PAUPAUS1DAUER = r.PAUPAUS2DAUER = r.PAUPAUS3DAUER = 0;
    r.NACHTBEG = r.NACHTEND = 0;
    r.AutoGehen = autoGehen;
    // AutoGehenBis is neutral at 0, whereas AutoGehen is a parameter because its empty state is
    // tv::kUnset: a stored 00:00 is a real time for AutoGehen and has to stay distinguishable from
    // an empty column.
    r.AutoGehenBis = 0;
    r.AutoPauseVon = r.AutoPauseBis = 0;
    r.Plausib = false;
    r.SCHICHTVON = schichtVon;
    r.SCHICHTBIS = schichtBis;
    return r;
}

// The state without a model: hours, minutes and times 0; AutoGehen and the working-time
// window not set.
// Without a model there is a target of 0 and no thresholds or caps at all (a cap of 0 would
// take away every positive difference).
TModellRegeln noModelRules() { return rules(-1, -1, -1, -1, 0, tv::kUnset, tv::kUnset, tv::kUnset); }

// A week model row with every rule column set; the values are distinct so that a column read
// into the wrong field shows. Seconds are present where the reading must keep or drop them.
QVariantList fullWeekColumns(int useDayModels)
{
    // The list is flat, with each column name directly followed by its value. It is appended to
    // the fixed columns in addWeekModel, and one test replaces the value behind WMOD_ISTAG by
    // position, so the pairs must stay intact. Pause thresholds are stored as times of day, pause
    // durations as plain numbers.
    return {u"WMOD_ANZ_RUHE"_s, 1.5, u"WMOD_MIN_GLZ"_s, 2.25, u"WMOD_MAX_GLZ"_s, 20.5, u"WMOD_MIN_UE"_s, 0.5,
            u"WMOD_MAX_UE"_s, 30.75, u"WMOD_TGSOLL"_s, 7.75, u"WMOD_WOSOLL"_s, 38.5, u"WMOD_MOSOLL"_s, 167.25,
            u"WMOD_JASOLL"_s, 2002.5, u"WMOD_RDWERT"_s, 15, u"WMOD_RDBEG"_s, QTime(6, 30, 20),
            u"WMOD_RDEND"_s, QTime(8, 15), u"WMOD_ISTAG"_s, useDayModels, u"WMOD_PAUSEBEG"_s, QTime(11, 45),
            u"WMOD_PAUSEEND"_s, QTime(13, 15), u"WMOD_PAUSEWERT"_s, 5,
            u"WMOD_FIXPAUSE1VON"_s, QTime(9, 0), u"WMOD_FIXPAUSE2VON"_s, QTime(12, 0),
            u"WMOD_FIXPAUSE3VON"_s, QTime(15, 0), u"WMOD_FIXPAUSE1BIS"_s, QTime(9, 15),
            u"WMOD_FIXPAUSE2BIS"_s, QTime(12, 30), u"WMOD_FIXPAUSE3BIS"_s, QTime(15, 10),
            u"WMOD_PAUPAUS1SCHWELL"_s, QTime(6, 0, 30), u"WMOD_PAUPAUS2SCHWELL"_s, QTime(9, 0, 59),
            u"WMOD_PAUPAUS3SCHWELL"_s, QTime(10, 45), u"WMOD_PAUPAUS1DAUER"_s, 30, u"WMOD_PAUPAUS2DAUER"_s, 15,
            u"WMOD_PAUPAUS3DAUER"_s, 20, u"WMOD_NACHTBEG"_s, QTime(22, 0, 45), u"WMOD_NACHTEND"_s, QTime(5, 59, 59),
            u"WMOD_AutoGehen"_s, QTime(18, 30, 15), u"WMOD_AutoPauseVon"_s, QTime(12, 5),
            u"WMOD_AutoPauseBis"_s, QTime(12, 35), u"WMOD_Plausib"_s, 1, u"WMOD_AutoGehenBis"_s, QTime(23, 0),
            u"WMOD_SCHICHTVON"_s, QTime(6, 10), u"WMOD_SCHICHTBIS"_s, QTime(19, 50)};
}

// What fullWeekColumns must read as.
TModellRegeln fullWeekRules()
{
    // The call fills the eight values that rules() takes, and the lines below replace its
    // remaining zeros, so a column that was not read shows up as 0 against a set value.
    // WMOD_ANZ_RUHE has no field here; it is checked through RestDays().
    TModellRegeln r = rules(2.25, 20.5, 0.5, 30.75, 7.75, hms(18, 30, 15), hms(6, 10), hms(19, 50));
    r.WOSOLL = 38.5;
    r.MOSOLL = 167.25;
    r.JASOLL = 2002.5;
    r.RDWERT = 15;
    r.RDBEG = hms(6, 30, 20);
    r.RDEND = hms(8, 15);
    r.PAUSEBEG = hms(11, 45);
    r.PAUSEEND = hms(13, 15);
    r.PAUSEWERT = 5;
    r.FIXPAUSE1VON = hms(9, 0);
    r.FIXPAUSE2VON = hms(12, 0);
    r.FIXPAUSE3VON = hms(15, 0);
    r.FIXPAUSE1BIS = hms(9, 15);
    r.FIXPAUSE2BIS = hms(12, 30);
    r.FIXPAUSE3BIS = hms(15, 10);
    r.PAUPAUS1SCHWELL = 360;  // 06:00:30 read as a duration, seconds dropped
    // 9 * 60 = 540: the 59 seconds are cut off, not rounded up to 541.
    r.PAUPAUS2SCHWELL = 540;  // 09:00:59
    r.PAUPAUS3SCHWELL = 645;  // 10:45
    r.PAUPAUS1DAUER = 30;
    r.PAUPAUS2DAUER = 15;
    r.PAUPAUS3DAUER = 20;
    r.NACHTBEG = hms(22, 0);  // 22:00:45 taken to the whole minute
    // Cut as well, not rounded: the nearest minute would have been 06:00, which would lengthen the
    // night window by a minute.
    r.NACHTEND = hms(5, 59);  // 05:59:59
    r.AutoGehenBis = hms(23, 0);
    r.AutoPauseVon = hms(12, 5);
    r.AutoPauseBis = hms(12, 35);
    r.Plausib = true;
    return r;
}

// Gives each test its own TestData and helpers that write week and day models to its database. The
// usual order is to insert the week model, hang day models on the returned id, and only then
// create a TZeitmodell on sql() and load by name. Rows written after the load are not seen while
// the name stays cached.
class Zeitmodell : public ::testing::Test
{
protected:
    // The TZeitmodell objects under test are built on this same access object, so they work on the
    // database the helpers write to, and what they report lands in t.msgs.
    TSqlAccess& sql() { return t.data->Sql; }

    // Inserts a week model row and commits; returns its id.
    int addWeekModel(const QString& name, const QDate& begin, const QVariant& end = {}, const QVariantList& more = {})
    {
        // The id is taken before the insert and returned even if the insert fails; the failed
        // expectation below then marks the test as failed.
        const int id = m_nextId++;
        // An invalid QVariant as the end stands for NULL, which means a model without an end date.
        // This is the default of the parameter.
        QVariantList columns{u"WMOD_ID"_s, id, u"WMOD_NAME"_s, name, u"WMOD_BEG"_s, begin, u"WMOD_END"_s, end};
        // The extra columns must not name one of the four above again, because an INSERT may list
        // a column only once.
        columns += more;
        sql().IBInsert(u"WOCHENMOD"_s, columns);
        // EXPECT and not ASSERT, since the ASSERT macros of GoogleTest return without a value and
        // so do not compile in a function that returns int. The collected messages are printed to
        // show why the database refused the row.
        EXPECT_TRUE(sql().LastOk()) << t.msgs.texts().join(u'\n').toStdString();
        t.data->CommitWork(true);
        return id;
    }

    int addDayModel(int weekModelId, int weekday, int shift, const QVariantList& more)
    {
        const int id = m_nextId++;
        // WMOD_ID ties the row to its week model, TM_WTAG runs from 1 for Monday to 7 for Sunday,
        // and TM_SCHICHT orders several models of one weekday. When two windows include the same
        // moment, the lower shift number wins.
        QVariantList columns{u"TM_ID"_s, id, u"WMOD_ID"_s, weekModelId, u"TM_WTAG"_s, weekday, u"TM_SCHICHT"_s, shift};
        columns += more;
        sql().IBInsert(u"TAGESMODELL"_s, columns);
        EXPECT_TRUE(sql().LastOk()) << t.msgs.texts().join(u'\n').toStdString();
        t.data->CommitWork(true);
        return id;
    }

    // A day model whose only values are its target and its recognition window.
    int addShift(int weekModelId, int weekday, int shift, double target, const QVariant& from, const QVariant& to)
    {
        // The target is always filled and, by the tests' choice of numbers, differs from the
        // week's, so a look at Regeln.TGSOLL tells which day model is in force. An invalid
        // QVariant for from or to stores NULL.
        return addDayModel(weekModelId, weekday, shift,
                           {u"TM_SOLLZEIT"_s, target, u"TM_SCHICHTVON"_s, from, u"TM_SCHICHTBIS"_s, to});
    }

    // Changes rows directly, past the object under test. The tests use it to alter or delete data
    // beneath a loaded model and so prove that a second load under the same name reads nothing.
    void exec(const QString& statement, const QVariantList& params = {})
    {
        db::execSql(t.data->TrDef, statement, params);
        t.data->CommitWork(true);
    }

    int count(const QString& statement, const QVariantList& params = {})
    {
        // The question marks in the statement are filled from params in order. The first value of
        // the result is converted to int, which fits the SELECT COUNT statements used here.
        return db::selectValue(t.data->TrDef, statement, params).toInt();
    }

    // Several loops below name their moment t as well and thereby hide this member. Inside such a
    // loop the messages or the database would have to be reached through this->t.
    TestData t;
    // Both tables draw from this one counter, so a day model never has the same id as a week model
    // in a test. Code that mixed up the two ids would find nothing instead of passing by chance.
    int m_nextId = 1000;
};

// ---------------------------------------------------------------------------------------------
// SqlDateCast

TEST(SqlDateCast, WritesTheDateAsAnIsoLiteral)
{
    // The cases cover a month and a day that need a leading zero, the last day of a year and a
    // leap day.
    const std::pair<QDate, const char*> cases[] = {
        {QDate(2024, 3, 5), "CAST('2024-03-05' AS DATE)"},
        {QDate(1999, 12, 31), "CAST('1999-12-31' AS DATE)"},
        {QDate(2024, 2, 29), "CAST('2024-02-29' AS DATE)"},
    };
    for (const auto& [date, expected] : cases)
        EXPECT_EQ(SqlDateCast(date), QString::fromLatin1(expected)) << date.toString(Qt::ISODate).toStdString();
}

TEST_F(Zeitmodell, TheLiteralSelectsTheDayInTheDatabase)
{
    // RDB$DATABASE holds exactly one row in Firebird, so the count is 1 if the condition is true
    // and 0 if not. The comparison date is in the dotted form, which Firebird reads as day, month,
    // year. Day and month are both below 13 on purpose: if they were swapped, 5 March would become
    // 3 May and the count 0.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM RDB$DATABASE WHERE "_s + SqlDateCast(QDate(2024, 3, 5))
                    + u" = CAST('05.03.2024' AS DATE)"_s),
              1);
}

// ---------------------------------------------------------------------------------------------
// No model

TEST_F(Zeitmodell, AFreshObjectHasNoModel)
{
    TZeitmodell zm(sql());
    EXPECT_EQ(zm.ModelId(), 0);
    EXPECT_TRUE(zm.ModelName().isEmpty());
    EXPECT_FALSE(zm.UsesDayModels());
    EXPECT_EQ(zm.Regeln, noModelRules());
}

// A model is loaded and a shift selected first, so that the object holds values that must
// disappear. On a fresh object the same expectations would hold without anything having been
// cleared.
TEST_F(Zeitmodell, AnEmptyOrUnknownNameGivesTargetZeroAndNoModel)
{
    const int schicht = addWeekModel(u"Schicht"_s, QDate(2024, 1, 1), {}, fullWeekColumns(1));
    addShift(schicht, 1, 1, 6.0, QTime(0, 0), QTime(23, 59, 59));

    for (const QString& name : {QString(), u"Unbekannt"_s}) {
        SCOPED_TRACE(name.toStdString());
        TZeitmodell zm(sql());
        ASSERT_FALSE(zm.LoadWeekModel(u"Schicht"_s, kMarch1, kMarch31));
        zm.SelectForTime(at(kMonday, 8, 0));
        // 6.0 is the day model's target, against 7.75 in the week row. This makes sure that a day
        // model really is in force before the next load has to remove it.
        ASSERT_EQ(zm.Regeln.TGSOLL, 6.0);

        EXPECT_FALSE(zm.LoadWeekModel(name, kMarch1, kMarch31));
        EXPECT_EQ(zm.ModelId(), 0);
        EXPECT_TRUE(zm.ModelName().isEmpty());
        EXPECT_FALSE(zm.UsesDayModels());
        EXPECT_TRUE(zm.DayModels().isEmpty());
        EXPECT_EQ(zm.Regeln, noModelRules());
        // A load that finds nothing clears the week defaults too. ResetModel behaves differently
        // here: it leaves WeekDefaults as they were.
        EXPECT_EQ(zm.WeekDefaults, noModelRules());
        // Without a model no day model is ever put in force.
        zm.SelectForTime(at(kMonday, 8, 0));
        EXPECT_EQ(zm.Regeln, noModelRules());
    }
    // An unknown name is an ordinary outcome and must not produce a message.
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << t.msgs.texts().join(u'\n').toStdString();
}

TEST_F(Zeitmodell, AnEmptyNameOnAFreshObjectIsTheCachedEmptyName)
{
    TZeitmodell zm(sql());
    // The result true means that the name equals the one already held and nothing was read. A
    // fresh object holds the empty name, so the first load with an empty name counts as a repeat,
    // whereas after a loaded model the same call returns false.
    EXPECT_TRUE(zm.LoadWeekModel(QString(), kMarch1, kMarch31));
    EXPECT_EQ(zm.ModelId(), 0);
    EXPECT_EQ(zm.Regeln, noModelRules());
}

// ---------------------------------------------------------------------------------------------
// Validity period: the model must cover the whole period

TEST_F(Zeitmodell, TheModelMustCoverTheWholePeriod)
{
    struct Case { QDate begin; QVariant end; QDate first; QDate last; bool found; };
    // A row is found if it begins on or before the first day and has no end or one on or after the
    // last day; both borders count. With an end of 15 March, the period 1 to 15 March is found,
    // but 1 to 31 March is not, although the model is valid for half of it.
    const Case cases[] = {
        {kMarch1, {}, QDate(2024, 2, 28), QDate(2024, 3, 5), false},
        {kMarch1, {}, kMarch1, kMarch31, true},
        {kMarch1, {}, QDate(2024, 3, 2), QDate(2024, 3, 2), true},
        {kMarch1, {}, QDate(2024, 2, 29), QDate(2024, 2, 29), false},
        {QDate(2024, 1, 1), QDate(2024, 3, 15), kMarch1, kMarch31, false},
        {QDate(2024, 1, 1), QDate(2024, 3, 15), kMarch1, QDate(2024, 3, 15), true},
        {QDate(2024, 1, 1), QDate(2024, 3, 15), QDate(2024, 3, 15), QDate(2024, 3, 15), true},
        {QDate(2024, 1, 1), QDate(2024, 3, 15), QDate(2024, 3, 16), QDate(2024, 3, 20), false},
        {kMarch1, kMarch31, kMarch1, kMarch31, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A separate name for each case keeps the rows of earlier cases, which stay in the
        // database, from answering the query of a later one.
        const QString name = u"Gueltig%1"_s.arg(n++);
        SCOPED_TRACE(name.toStdString());
        const int id = addWeekModel(name, c.begin, c.end, {u"WMOD_TGSOLL"_s, 8.0});
        TZeitmodell zm(sql());
        // The expectation is false for found and not found alike, because the return value only
        // tells whether the cached name was used. Whether a model was found is read from
        // ModelId(), which is 0 if not.
        EXPECT_FALSE(zm.LoadWeekModel(name, c.first, c.last));
        EXPECT_EQ(zm.ModelId(), c.found ? id : 0);
        EXPECT_EQ(zm.Regeln.TGSOLL, c.found ? 8.0 : 0.0);
        EXPECT_EQ(zm.ModelName(), c.found ? name : QString());
    }
}

TEST_F(Zeitmodell, ANameNotFoundIsNotCachedAndIsReadAgain)
{
    addWeekModel(u"Spaet"_s, QDate(2024, 4, 1), {}, {u"WMOD_TGSOLL"_s, 8.0});
    TZeitmodell zm(sql());
    EXPECT_FALSE(zm.LoadWeekModel(u"Spaet"_s, kMarch1, kMarch31));
    EXPECT_EQ(zm.ModelId(), 0);
    // After a miss the object holds no name, so the same name does not match the cache and the row
    // is looked up for the new period. If the missed name were kept, this call would return true
    // and leave the target at 0.
    EXPECT_FALSE(zm.LoadWeekModel(u"Spaet"_s, QDate(2024, 4, 1), QDate(2024, 4, 30)));
    EXPECT_NE(zm.ModelId(), 0);
    EXPECT_EQ(zm.Regeln.TGSOLL, 8.0);
}

// ---------------------------------------------------------------------------------------------
// Reading the week model row

TEST_F(Zeitmodell, EveryWeekColumnReachesItsRule)
{
    // The day model switch is 0 here, so Regeln and WeekDefaults must both show the bare week row.
    const int id = addWeekModel(u"Voll"_s, QDate(2024, 1, 1), {}, fullWeekColumns(0));
    TZeitmodell zm(sql());
    EXPECT_FALSE(zm.LoadWeekModel(u"Voll"_s, kMarch1, kMarch31));
    EXPECT_EQ(zm.ModelId(), id);
    EXPECT_EQ(zm.ModelName(), u"Voll"_s);
    // The number of rest days belongs to the model and not to the rules, so comparing Regeln would
    // not cover it.
    EXPECT_EQ(zm.RestDays(), 1.5);
    EXPECT_FALSE(zm.UsesDayModels());
    EXPECT_EQ(zm.Regeln, fullWeekRules());
    EXPECT_EQ(zm.WeekDefaults, fullWeekRules());
}

TEST_F(Zeitmodell, NullWeekColumnsGiveTheirNeutralValues)
{
    // Only id, name, begin and an empty end are written, so the rule columns are all NULL. The
    // resulting rules have the same values as those without a model; what tells the two states
    // apart is ModelId().
    const int id = addWeekModel(u"Leer"_s, QDate(2024, 1, 1));
    TZeitmodell zm(sql());
    EXPECT_FALSE(zm.LoadWeekModel(u"Leer"_s, kMarch1, kMarch31));
    EXPECT_EQ(zm.ModelId(), id);
    EXPECT_EQ(zm.RestDays(), 0.0);
    EXPECT_FALSE(zm.UsesDayModels());
    // Thresholds and caps -1 (none), AutoGehen and the working-time window -1, all else 0/00:00.
    const TModellRegeln expected = rules(-1, -1, -1, -1, 0, tv::kUnset, tv::kUnset, tv::kUnset);
    EXPECT_EQ(zm.Regeln, expected);
    EXPECT_EQ(zm.WeekDefaults, expected);
}

TEST_F(Zeitmodell, TimeColumnsAreReadAsTheRulesNeedThem)
{
    // Thresholds are durations in whole minutes, the night window counts in whole minutes,
    // other times of day keep their seconds.
    struct Case { QTime stored; int threshold; TimeMs night; TimeMs autoGehen; };
    // 23:59:59 gives 23 * 60 + 59 = 1439 as a threshold, 23:59 for the night window and the
    // unchanged time for AutoGehen. The last row matters for AutoGehen: a stored 00:00 is read as
    // 0 and must not turn into tv::kUnset.
    const Case cases[] = {
        {QTime(6, 0, 30), 360, hms(6, 0), hms(6, 0, 30)},
        {QTime(0, 45, 59), 45, hms(0, 45), hms(0, 45, 59)},
        {QTime(1, 30), 90, hms(1, 30), hms(1, 30)},
        {QTime(23, 59, 59), 1439, hms(23, 59), hms(23, 59, 59)},
        {QTime(0, 0), 0, 0, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString name = u"Zeit%1"_s.arg(n++);
        SCOPED_TRACE(c.stored.toString().toStdString());
        addWeekModel(name, QDate(2024, 1, 1), {},
                     {u"WMOD_PAUPAUS1SCHWELL"_s, c.stored, u"WMOD_PAUPAUS2SCHWELL"_s, c.stored,
                      u"WMOD_PAUPAUS3SCHWELL"_s, c.stored, u"WMOD_NACHTBEG"_s, c.stored, u"WMOD_NACHTEND"_s, c.stored,
                      u"WMOD_AutoGehen"_s, c.stored});
        TZeitmodell zm(sql());
        zm.LoadWeekModel(name, kMarch1, kMarch31);
        EXPECT_EQ(zm.Regeln.PAUPAUS1SCHWELL, c.threshold);
        EXPECT_EQ(zm.Regeln.PAUPAUS2SCHWELL, c.threshold);
        EXPECT_EQ(zm.Regeln.PAUPAUS3SCHWELL, c.threshold);
        EXPECT_EQ(zm.Regeln.NACHTBEG, c.night);
        EXPECT_EQ(zm.Regeln.NACHTEND, c.night);
        EXPECT_EQ(zm.Regeln.AutoGehen, c.autoGehen);
    }
}

// ---------------------------------------------------------------------------------------------
// Two rows of one name, and the name cache

TEST_F(Zeitmodell, OfTwoOverlappingRowsOneIsLoadedWhole)
{
    // Both rows are valid for the whole of March, and the test leaves open which of them is taken.
    // What it demands is that all values and the day models come from the same row, so each value
    // differs between the two.
    const int a = addWeekModel(u"Doppelt"_s, QDate(2024, 1, 1), {},
                               {u"WMOD_TGSOLL"_s, 8.0, u"WMOD_MAX_GLZ"_s, 10.0, u"WMOD_NACHTBEG"_s, QTime(22, 0),
                                u"WMOD_ISTAG"_s, 1});
    const int b = addWeekModel(u"Doppelt"_s, QDate(2024, 2, 1), {},
                               {u"WMOD_TGSOLL"_s, 6.0, u"WMOD_MAX_GLZ"_s, 3.0, u"WMOD_NACHTBEG"_s, QTime(23, 0),
                                u"WMOD_ISTAG"_s, 1});
    addShift(a, 1, 1, 4.0, QTime(0, 0), QTime(23, 59, 59));
    addShift(b, 1, 1, 5.0, QTime(0, 0), QTime(23, 59, 59));

    TZeitmodell zm(sql());
    EXPECT_FALSE(zm.LoadWeekModel(u"Doppelt"_s, kMarch1, kMarch31));
    ASSERT_TRUE(zm.ModelId() == a || zm.ModelId() == b) << zm.ModelId();
    // From here on the id decides which set of numbers is expected: 8.0, 10.0, 22:00 and a Monday
    // target of 4.0 for the first row, or 6.0, 3.0, 23:00 and 5.0 for the second.
    const bool isA = zm.ModelId() == a;
    EXPECT_EQ(zm.Regeln.TGSOLL, isA ? 8.0 : 6.0);
    EXPECT_EQ(zm.Regeln.MAX_GLZ, isA ? 10.0 : 3.0);
    EXPECT_EQ(zm.Regeln.NACHTBEG, isA ? hms(22, 0) : hms(23, 0));
    ASSERT_EQ(zm.DayModels().size(), 1);
    zm.SelectForTime(at(kMonday, 9, 0));
    EXPECT_EQ(zm.Regeln.TGSOLL, isA ? 4.0 : 5.0);

    // The same name again, for another period and after both rows changed: nothing is read.
    exec(u"UPDATE WOCHENMOD SET WMOD_TGSOLL = 1, WMOD_MAX_GLZ = 1 WHERE WMOD_NAME = 'Doppelt'"_s);
    const TModellRegeln before = zm.Regeln;
    // The period is not part of the cache key. A caller that moves to another period under the
    // same name keeps the model loaded before, even if a different row would be valid then.
    EXPECT_TRUE(zm.LoadWeekModel(u"Doppelt"_s, QDate(2024, 4, 1), QDate(2024, 4, 30)));
    EXPECT_EQ(zm.ModelId(), isA ? a : b);
    EXPECT_EQ(zm.Regeln, before);
    // Tuesday has no day model, so the selection falls back to the week defaults held in memory.
    // They still show 8.0 or 6.0 and not the 1 that the table contains by now.
    zm.SelectForTime(at(kTuesday, 9, 0));
    EXPECT_EQ(zm.Regeln.TGSOLL, isA ? 8.0 : 6.0);
    EXPECT_EQ(zm.Regeln.MAX_GLZ, isA ? 10.0 : 3.0);
}

TEST_F(Zeitmodell, TheSameNameReadsNothingAndKeepsTheSelectedDayModel)
{
    const int schicht = addWeekModel(u"Schicht"_s, QDate(2024, 1, 1), {},
                                     {u"WMOD_TGSOLL"_s, 8.0, u"WMOD_ISTAG"_s, 1});
    addShift(schicht, 1, 1, 7.0, QTime(5, 0), QTime(13, 0));
    addShift(schicht, 1, 2, 6.5, QTime(13, 0), QTime(21, 0));
    const int normal = addWeekModel(u"Normal"_s, QDate(2024, 1, 1), {}, {u"WMOD_TGSOLL"_s, 7.75});

    TZeitmodell zm(sql());
    ASSERT_FALSE(zm.LoadWeekModel(u"Schicht"_s, kMarch1, kMarch31));
    zm.SelectForTime(at(kMonday, 6, 0));
    ASSERT_EQ(zm.Regeln.TGSOLL, 7.0);
    const TModellRegeln selected = zm.Regeln;
    const TModellRegeln defaults = zm.WeekDefaults;

    // The row and its day models are changed while the object holds them. The old numbers expected
    // further down can then only come from memory, and the 9 only from a new read.
    exec(u"UPDATE WOCHENMOD SET WMOD_TGSOLL = 9 WHERE WMOD_ID = ?"_s, {schicht});
    exec(u"DELETE FROM TAGESMODELL WHERE WMOD_ID = ?"_s, {schicht});

    EXPECT_TRUE(zm.LoadWeekModel(u"Schicht"_s, QDate(2024, 4, 1), QDate(2024, 4, 30)));
    EXPECT_EQ(zm.ModelId(), schicht);
    EXPECT_EQ(zm.Regeln, selected);
    EXPECT_EQ(zm.WeekDefaults, defaults);
    EXPECT_EQ(zm.DayModels().size(), 2);
    // Selection still works on the day models in memory: 14:00 lies in the second shift and gives
    // 6.5, although the table no longer has a day model for this week model. At 21:30 neither
    // shift applies and the old week target of 8.0 returns.
    zm.SelectForTime(at(kMonday, 14, 0));
    EXPECT_EQ(zm.Regeln.TGSOLL, 6.5);
    zm.SelectForTime(at(kMonday, 21, 30));
    EXPECT_EQ(zm.Regeln.TGSOLL, 8.0);

    // The cache key compares exactly.
    EXPECT_FALSE(zm.LoadWeekModel(u"schicht"_s, kMarch1, kMarch31));

    // Another name loads, and drops the day models of the previous one.
    EXPECT_FALSE(zm.LoadWeekModel(u"Normal"_s, kMarch1, kMarch31));
    EXPECT_EQ(zm.ModelId(), normal);
    EXPECT_EQ(zm.Regeln.TGSOLL, 7.75);
    EXPECT_FALSE(zm.UsesDayModels());
    EXPECT_TRUE(zm.DayModels().isEmpty());
    // Monday 06:00 was inside a shift of the previous model. If its day models had been left
    // behind, this selection could bring back 7.0.
    zm.SelectForTime(at(kMonday, 6, 0));
    EXPECT_EQ(zm.Regeln.TGSOLL, 7.75);

    // Back to the first name: now the changed row is read.
    EXPECT_FALSE(zm.LoadWeekModel(u"Schicht"_s, kMarch1, kMarch31));
    // The object remembers one name only, so loading another in between is enough to force a new
    // read. The target is now 9, and the deleted day models are gone as well.
    EXPECT_EQ(zm.Regeln.TGSOLL, 9.0);
    EXPECT_TRUE(zm.DayModels().isEmpty());
    zm.SelectForTime(at(kMonday, 6, 0));
    EXPECT_EQ(zm.Regeln.TGSOLL, 9.0);
}

TEST_F(Zeitmodell, TheCacheKeyIsTheNameAsStored)
{
    addWeekModel(u"Normal"_s, QDate(2024, 1, 1), {}, {u"WMOD_TGSOLL"_s, 7.75});
    TZeitmodell zm(sql());
    // Trailing blanks do not count when the database compares texts.
    EXPECT_FALSE(zm.LoadWeekModel(u"Normal  "_s, kMarch1, kMarch31));
    // The model keeps the name from the row and not the one it was asked for. That is why the
    // following load with the stored spelling is answered from the cache.
    EXPECT_EQ(zm.ModelName(), u"Normal"_s);
    EXPECT_TRUE(zm.LoadWeekModel(u"Normal"_s, kMarch1, kMarch31));
}

// ---------------------------------------------------------------------------------------------
// Names that look like statement text

TEST_F(Zeitmodell, ANameIsAValueAndNeverStatementText)
{
    // This ordinary row is the control: the last count of the test checks that its name and target
    // are unchanged after all the lookups.
    const int normal = addWeekModel(u"Normal"_s, QDate(2024, 1, 1), {}, {u"WMOD_TGSOLL"_s, 7.75});
    // Quotes, comment marks and semicolons are legal characters in a model name. Such rows must be
    // stored and found again letter by letter, which the comparison with ModelName() proves.
    const QString stored[] = {
        u"O'Brien"_s,
        u"x'; DELETE FROM WOCHENMOD; --"_s,
        u"Früh /* Kommentar */ ''"_s,
        u"Spät -- 'Rest"_s,
    };
    QList<int> ids;
    double target = 1;
    for (const QString& name : stored)
        ids.append(addWeekModel(name, QDate(2024, 1, 1), {}, {u"WMOD_TGSOLL"_s, target++}));
    const int rows = count(u"SELECT COUNT(*) FROM WOCHENMOD"_s);

    // The count restarts so that the targets 1 to 4 meet the rows in the order of insertion. The
    // increment inside EXPECT_EQ is sound because GoogleTest evaluates each argument exactly once.
    target = 1;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(stored[i].toStdString());
        TZeitmodell zm(sql());
        EXPECT_FALSE(zm.LoadWeekModel(stored[i], kMarch1, kMarch31));
        EXPECT_EQ(zm.ModelId(), ids[i]);
        EXPECT_EQ(zm.ModelName(), stored[i]);
        EXPECT_EQ(zm.Regeln.TGSOLL, target++);
        EXPECT_TRUE(zm.LoadWeekModel(stored[i], kMarch1, kMarch31));
    }
    // Names that would widen the condition if they were pasted into it find nothing.
    for (const QString& name : {u"x' OR '1'='1"_s, u"Normal' --"_s, u"Normal' OR WMOD_NAME <> '"_s,
                                u"x'; DELETE FROM WOCHENMOD; --x"_s}) {
        SCOPED_TRACE(name.toStdString());
        TZeitmodell zm(sql());
        EXPECT_FALSE(zm.LoadWeekModel(name, kMarch1, kMarch31));
        EXPECT_EQ(zm.ModelId(), 0);
    }
    // Five rows were inserted, the control and the four odd names, and five must still be there
    // after the lookups.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM WOCHENMOD"_s), rows);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM WOCHENMOD WHERE WMOD_ID = ? AND WMOD_NAME = 'Normal' AND WMOD_TGSOLL = 7.75"_s,
                    {normal}),
              1);
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << t.msgs.texts().join(u'\n').toStdString();
}

// ---------------------------------------------------------------------------------------------
// Day models

TEST_F(Zeitmodell, DayModelsAreListedByWeekdayAndShift)
{
    // The targets 1 to 4 of the day models only number the insertions, which are deliberately out
    // of order. The second week model has a day model on weekday 2, a day the first one lacks, so
    // a mix-up would show as an extra entry.
    const int id = addWeekModel(u"Liste"_s, QDate(2024, 1, 1), {}, {u"WMOD_ISTAG"_s, 1});
    addShift(id, 3, 1, 1, {}, {});
    addShift(id, 1, 2, 2, {}, {});
    addShift(id, 7, 1, 3, {}, {});
    addShift(id, 1, 1, 4, {}, {});
    const int other = addWeekModel(u"Anders"_s, QDate(2024, 1, 1), {}, {u"WMOD_ISTAG"_s, 1});
    addShift(other, 2, 1, 5, {}, {});

    TZeitmodell zm(sql());
    EXPECT_FALSE(zm.LoadWeekModel(u"Liste"_s, kMarch1, kMarch31));
    EXPECT_TRUE(zm.UsesDayModels());
    QList<std::pair<int, int>> order;
    // Weekday comes first and shift number second. This order is more than display: selection
    // takes the first match in it, and RulesOfWeekday takes the first entry of the day.
    for (const TModelldat& d : zm.DayModels())
        order.append({d.TM_WTAG, d.TM_SCHICHT});
    EXPECT_EQ(order, (QList<std::pair<int, int>>{{1, 1}, {1, 2}, {3, 1}, {7, 1}}));

    TZeitmodell fresh(sql());
    // Day models can be loaded by the id of their week model alone, without LoadWeekModel before
    // it. An id that no day model refers to gives an empty list.
    fresh.LoadDayModels(other);
    ASSERT_EQ(fresh.DayModels().size(), 1);
    EXPECT_EQ(fresh.DayModels()[0].TM_SOLLZEIT, 5.0);
    TZeitmodell none(sql());
    none.LoadDayModels(999999);
    EXPECT_TRUE(none.DayModels().isEmpty());
}

TEST_F(Zeitmodell, TheFirstRecognisedShiftOfTheWeekdayIsPutInForce)
{
    const int id = addWeekModel(u"Schicht"_s, QDate(2024, 1, 1), {},
                                {u"WMOD_TGSOLL"_s, 8.0, u"WMOD_ISTAG"_s, 1, u"WMOD_SCHICHTVON"_s, QTime(6, 0),
                                 u"WMOD_SCHICHTBIS"_s, QTime(20, 0)});
    // Inserted against the list order: the list order decides, not the order of insertion.
    addShift(id, 1, 2, 6.5, QTime(13, 0), QTime(21, 0));
    addShift(id, 1, 1, 7.0, QTime(5, 0), QTime(13, 0));
    addShift(id, 7, 1, 3.0, QTime(0, 0), QTime(23, 59, 59));

    // Identified by the target and the working-time window in force.
    struct InForce { double target; TimeMs from; TimeMs to; };
    const InForce week{8.0, hms(6, 0), hms(20, 0)};
    const InForce shift1{7.0, hms(5, 0), hms(13, 0)};
    const InForce shift2{6.5, hms(13, 0), hms(21, 0)};
    const InForce sunday{3.0, hms(0, 0), hms(23, 59, 59)};
    // Both ends of a window belong to it, to the second: 13:00:00 is still in shift 1, 13:00:01
    // only in shift 2, and 21:00:01 in neither. The cases run in this order on one object, so
    // values left over from the previous selection would also be noticed.
    const std::pair<TimeMs, InForce> cases[] = {
        {at(kMonday, 5, 0), shift1},
        {at(kMonday, 13, 0), shift1},       // both shifts include 13:00: the first wins
        {at(kMonday, 21, 30), week},        // after a shift: the whole week defaults again
        {at(kMonday, 12, 59, 59), shift1},
        {at(kMonday, 13, 0, 1), shift2},
        {at(kMonday, 21, 0), shift2},
        {at(kMonday, 21, 0, 1), week},
        {at(kMonday, 4, 59, 59), week},
        {at(kTuesday, 13, 0), week},        // no day model on Tuesday
        {at(kSunday, 10, 0), sunday},       // Sunday is weekday 7
        {at(kSaturday, 10, 0), week},
        {at(QDate(2024, 3, 11), 10, 0), shift1},   // the next Monday
    };
    TZeitmodell zm(sql());
    ASSERT_FALSE(zm.LoadWeekModel(u"Schicht"_s, kMarch1, kMarch31));
    for (const auto& [t, expected] : cases) {
        SCOPED_TRACE(tv::toDateTime(t).toString(Qt::ISODate).toStdString());
        zm.SelectForTime(t);
        EXPECT_EQ(zm.Regeln.TGSOLL, expected.target);
        EXPECT_EQ(zm.Regeln.SCHICHTVON, expected.from);
        EXPECT_EQ(zm.Regeln.SCHICHTBIS, expected.to);
    }
    // Nothing found puts the week defaults in force as a whole.
    zm.SelectForTime(at(kMonday, 22, 0));
    // The loop compares three fields only; this one comparison covers the complete rule set.
    EXPECT_EQ(zm.Regeln, zm.WeekDefaults);
}

TEST_F(Zeitmodell, TheRecognitionWindowComparesTimesOfDayWithNullAsMidnight)
{
    struct Case { QVariant from; QVariant to; int h, m, s; bool matches; };
    // The rule is from <= time <= to within one day, with NULL counted as 00:00. For 22:00 to
    // 06:00 no time can satisfy both halves: 23:00 is past the end and 05:00 is before the start.
    // If both are NULL the comparison is not used and the whole weekday counts.
    const Case cases[] = {
        // A window across midnight never matches.
        {QTime(22, 0), QTime(6, 0), 23, 0, 0, false},
        {QTime(22, 0), QTime(6, 0), 5, 0, 0, false},
        {QTime(22, 0), QTime(6, 0), 22, 0, 0, false},
        {QTime(22, 0), QTime(6, 0), 6, 0, 0, false},
        {QTime(22, 0), QTime(6, 0), 0, 0, 0, false},
        // A NULL start with a set end: every time up to the end.
        {{}, QTime(10, 0), 0, 0, 0, true},
        {{}, QTime(10, 0), 9, 59, 0, true},
        {{}, QTime(10, 0), 10, 0, 0, true},
        {{}, QTime(10, 0), 10, 0, 1, false},
        // A NULL end: only 00:00 itself, and only with a start of 00:00.
        {QTime(0, 0), {}, 0, 0, 0, true},
        {QTime(0, 0), {}, 0, 0, 1, false},
        {QTime(0, 0), {}, 8, 0, 0, false},
        {QTime(8, 0), {}, 8, 0, 0, false},
        // No window at all: the whole weekday.
        {{}, {}, 0, 0, 0, true},
        {{}, {}, 12, 0, 0, true},
        {{}, {}, 23, 59, 59, true},
        {QTime(8, 0), {}, 0, 0, 0, false},
        // A set start with a set end, both ends included.
        {QTime(8, 0), QTime(8, 0), 8, 0, 0, true},
        {QTime(8, 0), QTime(16, 0), 7, 59, 59, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString name = u"Fenster%1"_s.arg(n++);
        SCOPED_TRACE(QStringLiteral("%1 %2-%3 at %4:%5:%6")
                         .arg(name, c.from.toString(), c.to.toString())
                         .arg(c.h).arg(c.m).arg(c.s).toStdString());
        // The week target is 8.0 and the shift's is 4.0, so the target alone shows whether the
        // window was recognised.
        const int id = addWeekModel(name, QDate(2024, 1, 1), {}, {u"WMOD_TGSOLL"_s, 8.0, u"WMOD_ISTAG"_s, 1});
        addShift(id, 1, 1, 4.0, c.from, c.to);
        TZeitmodell zm(sql());
        ASSERT_FALSE(zm.LoadWeekModel(name, kMarch1, kMarch31));
        zm.SelectForTime(at(kMonday, c.h, c.m, c.s));
        EXPECT_EQ(zm.Regeln.TGSOLL, c.matches ? 4.0 : 8.0);
        // The check is limited to matches because otherwise the week model's window is in force.
        // NULL is treated in two ways: as midnight when comparing, but as tv::kUnset once the
        // window becomes a rule.
        if (c.matches) {
            // The window itself comes into force, NULL as not set; without any window the
            // week model's, which has none here.
            EXPECT_EQ(zm.Regeln.SCHICHTVON, c.from.isValid() ? tv::fromTime(c.from.toTime()) : tv::kUnset);
            EXPECT_EQ(zm.Regeln.SCHICHTBIS, c.to.isValid() ? tv::fromTime(c.to.toTime()) : tv::kUnset);
        }
    }
}

TEST_F(Zeitmodell, ASelectedDayModelReplacesOnlyItsOwnRules)
{
    const int weekId = addWeekModel(u"Tag"_s, QDate(2024, 1, 1), {}, fullWeekColumns(1));
    // Nearly every column differs from the week row, so a value taken from the wrong side shows.
    // The start of the shift window is the one left NULL, to see how a half-filled window is taken
    // over.
    addDayModel(weekId, 7, 1,
                {u"TM_SOLLZEIT"_s, 6.25, u"TM_GLEIT1VON"_s, QTime(6, 0), u"TM_GLEIT1BIS"_s, QTime(9, 0),
                 u"TM_GLEIT1MAX"_s, 12.5, u"TM_KERN1VON"_s, QTime(9, 5), u"TM_KERN1BIS"_s, QTime(15, 5),
                 u"TM_UEBERSTVON"_s, QTime(17, 0), u"TM_UEBERSTBIS"_s, QTime(20, 0), u"TM_UEBERSTMAX"_s, 4,
                 u"TM_RUNDVON"_s, QTime(5, 40), u"TM_RUNDBIS"_s, QTime(6, 20), u"TM_RUNDWERT"_s, 10,
                 u"TM_KARENZVON"_s, QTime(7, 0), u"TM_KARENZBIS"_s, QTime(7, 10), u"TM_KARENZWERT"_s, QTime(0, 5),
                 u"TM_VORHOLVON"_s, QTime(5, 0), u"TM_VORHOLBIS"_s, QTime(5, 55),
                 u"TM_SCHICHTVON"_s, QVariant(), u"TM_SCHICHTBIS"_s, QTime(23, 59, 59),
                 u"TM_FIXPAUSE1VON"_s, QTime(9, 30), u"TM_FIXPAUSE1BIS"_s, QTime(9, 45),
                 u"TM_FIXPAUSE2VON"_s, QTime(12, 15), u"TM_FIXPAUSE2BIS"_s, QTime(12, 45),
                 u"TM_FIXPAUSE3VON"_s, QTime(16, 0), u"TM_FIXPAUSE3BIS"_s, QTime(16, 5),
                 u"TM_VARPAUS1DAUER"_s, 11, u"TM_VARPAUS1SCHWELL"_s, 12, u"TM_VARPAUS2DAUER"_s, 13,
                 u"TM_VARPAUS2SCHWELL"_s, 14, u"TM_VARPAUS3DAUER"_s, 16, u"TM_VARPAUS3SCHWELL"_s, 17,
                 u"TM_VARPAUSRUND"_s, 1, u"TM_PAUSPAUS1DAUER"_s, 25, u"TM_PAUSPAUS1SCHWELL"_s, QTime(5, 30, 45),
                 u"TM_PAUSPAUS2DAUER"_s, 35, u"TM_PAUSPAUS2SCHWELL"_s, QTime(8, 0, 10),
                 u"TM_PAUSPAUS3DAUER"_s, 45, u"TM_PAUSPAUS3SCHWELL"_s, QTime(11, 15),
                 u"TM_AutoGehen"_s, QTime(17, 45, 30), u"TM_AutoPauseVon"_s, QTime(12, 20),
                 u"TM_AutoPauseBis"_s, QTime(12, 50), u"TM_Plausib"_s, 0, u"TM_AutoGehenBis"_s, QTime(22, 30)});

    TZeitmodell zm(sql());
    ASSERT_FALSE(zm.LoadWeekModel(u"Tag"_s, kMarch1, kMarch31));
    ASSERT_TRUE(zm.UsesDayModels());
    // Loading alone puts no day model in force; until SelectForTime is called the week's rules
    // apply.
    EXPECT_EQ(zm.Regeln, fullWeekRules());

    // The values kept with the day model that no rule reads.
    ASSERT_EQ(zm.DayModels().size(), 1);
    const TModelldat& d = zm.DayModels()[0];
    EXPECT_EQ(d.TM_GLEIT1VON, hms(6, 0));
    EXPECT_EQ(d.TM_GLEIT1BIS, hms(9, 0));
    EXPECT_EQ(d.TM_KERN1VON, hms(9, 5));
    EXPECT_EQ(d.TM_KERN1BIS, hms(15, 5));
    EXPECT_EQ(d.TM_UEBERSTVON, hms(17, 0));
    EXPECT_EQ(d.TM_UEBERSTBIS, hms(20, 0));
    EXPECT_EQ(d.TM_KARENZVON, hms(7, 0));
    EXPECT_EQ(d.TM_KARENZBIS, hms(7, 10));
    EXPECT_EQ(d.TM_KARENZWERT, hms(0, 5));
    EXPECT_EQ(d.TM_VORHOLVON, hms(5, 0));
    EXPECT_EQ(d.TM_VORHOLBIS, hms(5, 55));
    // Comparing arrays checks the seven numbers at once. The extra parentheses are needed because
    // the preprocessor would otherwise split the macro arguments at the commas inside the braces.
    EXPECT_EQ((std::array{d.TM_VARPAUS1DAUER, d.TM_VARPAUS1SCHWELL, d.TM_VARPAUS2DAUER, d.TM_VARPAUS2SCHWELL,
                          d.TM_VARPAUS3DAUER, d.TM_VARPAUS3SCHWELL, d.TM_VARPAUSRUND}),
              (std::array{11, 12, 13, 14, 16, 17, 1}));

    zm.SelectForTime(at(kSunday, 10, 0));
    // Starting from the week's rules and overwriting only what the day model brings makes the
    // comparison check both sides: the replaced fields and the ones that must stay.
    TModellRegeln expected = fullWeekRules();
    expected.MAX_GLZ = 12.5;
    expected.MAX_UE = 4;
    expected.TGSOLL = 6.25;
    expected.RDWERT = 10;
    expected.RDBEG = hms(5, 40);
    expected.RDEND = hms(6, 20);
    expected.FIXPAUSE1VON = hms(9, 30);
    expected.FIXPAUSE1BIS = hms(9, 45);
    expected.FIXPAUSE2VON = hms(12, 15);
    expected.FIXPAUSE2BIS = hms(12, 45);
    expected.FIXPAUSE3VON = hms(16, 0);
    expected.FIXPAUSE3BIS = hms(16, 5);
    // Day thresholds are read like those of the week: 05:30:45 gives 5 * 60 + 30 = 330 minutes,
    // and the seconds are dropped.
    expected.PAUPAUS1SCHWELL = 330;  // 05:30:45
    expected.PAUPAUS2SCHWELL = 480;  // 08:00:10
    expected.PAUPAUS3SCHWELL = 675;  // 11:15
    expected.PAUPAUS1DAUER = 25;
    expected.PAUPAUS2DAUER = 35;
    expected.PAUPAUS3DAUER = 45;
    expected.AutoGehen = hms(17, 45, 30);
    expected.AutoGehenBis = hms(22, 30);
    expected.AutoPauseVon = hms(12, 20);
    expected.AutoPauseBis = hms(12, 50);
    expected.Plausib = false;
    // The shift window changes as a pair. Since its end is filled, the empty start comes into
    // force as not set and does not keep the week's 06:10.
    expected.SCHICHTVON = tv::kUnset;
    expected.SCHICHTBIS = hms(23, 59, 59);
    // MIN_GLZ, MIN_UE, the pause rounding, the night window and the week/month/year targets
    // stay the week model's.
    EXPECT_EQ(zm.Regeln, expected);
    // Selecting a day model must leave the week defaults alone, because they are what the next
    // unmatched moment falls back to.
    EXPECT_EQ(zm.WeekDefaults, fullWeekRules());

    zm.SelectForTime(at(kSaturday, 10, 0));
    EXPECT_EQ(zm.Regeln, fullWeekRules());
}

TEST_F(Zeitmodell, EmptyDayColumnsLeaveTheWeekModelsValuesInForce)
{
    const int id = addWeekModel(u"TagLeer"_s, QDate(2024, 1, 1), {}, fullWeekColumns(1));
    // Monday: only a recognition window. Tuesday: only a target, no window.
    addDayModel(id, 1, 1, {u"TM_SCHICHTVON"_s, QTime(0, 0), u"TM_SCHICHTBIS"_s, QTime(23, 59, 59)});
    addDayModel(id, 2, 1, {u"TM_SOLLZEIT"_s, 6.0});
    // Wednesday: one field of each group, the rest of the group empty; caps of 0 entered.
    addDayModel(id, 3, 1,
                {u"TM_GLEIT1MAX"_s, 0.0, u"TM_UEBERSTMAX"_s, 0, u"TM_RUNDWERT"_s, 10, u"TM_FIXPAUSE2VON"_s, QTime(12, 15),
                 u"TM_PAUSPAUS2DAUER"_s, 20, u"TM_AutoGehenBis"_s, QTime(22, 0), u"TM_AutoPauseBis"_s, QTime(13, 0)});

    TZeitmodell zm(sql());
    ASSERT_FALSE(zm.LoadWeekModel(u"TagLeer"_s, kMarch1, kMarch31));
    ASSERT_EQ(zm.Regeln, fullWeekRules());

    // The plausibility switch has no empty state: the day model's always counts.
    TModellRegeln monday = fullWeekRules();
    // The week row has the switch on, and the Monday row does not mention it. The empty column
    // reads as off and still replaces the week's value, unlike the other empty columns of this day
    // model.
    monday.Plausib = false;
    monday.SCHICHTVON = hms(0, 0);
    monday.SCHICHTBIS = hms(23, 59, 59);
    zm.SelectForTime(at(kMonday, 10, 0));
    EXPECT_EQ(zm.Regeln, monday);

    // Recognised all day, the week model's working window kept.
    TModellRegeln tuesday = fullWeekRules();
    tuesday.TGSOLL = 6.0;
    tuesday.Plausib = false;
    // 04:00 lies before the week's working window of 06:10 to 19:50 and is recognised all the
    // same. That window is carried along as a rule but plays no part in choosing the day model.
    for (TimeMs t : {at(kTuesday, 0, 0), at(kTuesday, 4, 0), at(kTuesday, 23, 59, 59)}) {
        zm.SelectForTime(t);
        EXPECT_EQ(zm.Regeln, tuesday);
    }

    // A group with one field filled is the day model's, its empty fields 0 (-1 for the
    // automatic go); a cap of 0 entered is a cap.
    TModellRegeln wednesday = fullWeekRules();
    // An entered 0 differs from an empty column here: it replaces the week's 20.5 and 30.75, while
    // NULL would have left them in force.
    wednesday.MAX_GLZ = 0;
    wednesday.MAX_UE = 0;
    wednesday.RDWERT = 10;
    wednesday.RDBEG = wednesday.RDEND = 0;
    // One filled field, the start of the second pause, is enough to take over all six fixed pause
    // fields. The week's 09:00 to 09:15 and 15:00 to 15:10 are therefore gone instead of being
    // mixed with the day's entry.
    wednesday.FIXPAUSE1VON = wednesday.FIXPAUSE1BIS = wednesday.FIXPAUSE2BIS = 0;
    wednesday.FIXPAUSE3VON = wednesday.FIXPAUSE3BIS = 0;
    wednesday.FIXPAUSE2VON = hms(12, 15);
    wednesday.PAUPAUS1SCHWELL = wednesday.PAUPAUS2SCHWELL = wednesday.PAUPAUS3SCHWELL = 0;
    wednesday.PAUPAUS1DAUER = wednesday.PAUPAUS3DAUER = 0;
    wednesday.PAUPAUS2DAUER = 20;
    // Only AutoGehenBis was entered, yet the week's 18:30:15 does not survive, because both fields
    // form one group. The empty state of AutoGehen is tv::kUnset, since 0 would mean midnight.
    wednesday.AutoGehen = tv::kUnset;
    wednesday.AutoGehenBis = hms(22, 0);
    wednesday.AutoPauseVon = 0;
    wednesday.AutoPauseBis = hms(13, 0);
    wednesday.Plausib = false;
    // 6 March 2024 is a Wednesday. Its day model has no window and so matches at any time; its
    // empty target and window leave the week's 7.75 and 06:10 to 19:50 in place.
    zm.SelectForTime(at(QDate(2024, 3, 6), 9, 0));
    EXPECT_EQ(zm.Regeln, wednesday);
    EXPECT_EQ(zm.WeekDefaults, fullWeekRules());
}

TEST_F(Zeitmodell, TheRulesOfAMomentOrAWeekdayAreAskedWithoutSelectingThem)
{
    const int id = addWeekModel(u"Frage"_s, QDate(2024, 1, 1), {}, {u"WMOD_TGSOLL"_s, 8.0, u"WMOD_ISTAG"_s, 1});
    addShift(id, 1, 2, 6.5, QTime(13, 0), QTime(21, 0));
    addShift(id, 1, 1, 7.0, QTime(5, 0), QTime(13, 0));
    addShift(id, 3, 1, 5.0, QTime(22, 0), QTime(6, 0));   // never recognised

    TZeitmodell zm(sql());
    ASSERT_FALSE(zm.LoadWeekModel(u"Frage"_s, kMarch1, kMarch31));
    zm.SelectForTime(at(kMonday, 14, 0));
    // The second shift is put in force first, so that the queries below have a selection they
    // could disturb; it is compared again after them.
    const TModellRegeln inForce = zm.Regeln;
    ASSERT_EQ(inForce.TGSOLL, 6.5);

    // A query by moment follows the same recognition as SelectForTime: 06:00 finds shift 1, 21:30
    // finds none, and Wednesday 23:00 fails because the window from 22:00 to 06:00 matches no
    // time.
    const std::pair<TimeMs, double> moments[] = {
        {at(kMonday, 6, 0), 7.0}, {at(kMonday, 21, 30), 8.0}, {at(QDate(2024, 3, 6), 23, 0), 8.0}};
    for (const auto& [t, target] : moments)
        EXPECT_EQ(zm.RulesAt(t).TGSOLL, target);
    // Without a booking a weekday has its first day model, recognised or not.
    const std::pair<int, double> weekdays[] = {{1, 7.0}, {2, 8.0}, {3, 5.0}, {7, 8.0}};
    // A query by weekday ignores the windows. Monday gives 7.0 because shift 1 leads the list
    // although it was inserted second, Wednesday gives 5.0 from a shift no moment can select, and
    // days without a day model give the week's 8.0.
    for (const auto& [weekday, target] : weekdays)
        EXPECT_EQ(zm.RulesOfWeekday(weekday).TGSOLL, target) << weekday;
    EXPECT_EQ(zm.Regeln, inForce);

    // Without the switch the week's values are the answer to both.
    addWeekModel(u"OhneSchalter"_s, QDate(2024, 1, 1), {}, fullWeekColumns(0));
    ASSERT_FALSE(zm.LoadWeekModel(u"OhneSchalter"_s, kMarch1, kMarch31));
    EXPECT_EQ(zm.RulesAt(at(kMonday, 6, 0)), fullWeekRules());
    EXPECT_EQ(zm.RulesOfWeekday(1), fullWeekRules());
}

TEST_F(Zeitmodell, WithoutTheDayModelSwitchSelectionChangesNothing)
{
    struct Case { QVariant useDayModels; };
    // NULL, 0 and 2 all have to leave the day models off. The 2 shows that the switch is not
    // simply any value other than zero.
    const Case cases[] = {{QVariant()}, {0}, {2}};
    int n = 0;
    for (const Case& c : cases) {
        const QString name = u"Aus%1"_s.arg(n++);
        SCOPED_TRACE(name.toStdString());
        QVariantList columns = fullWeekColumns(0);
        // Finds the column name in the flat list and replaces the element after it, which is the
        // value of the switch. This relies on the name and value pairs of fullWeekColumns.
        columns[columns.indexOf(u"WMOD_ISTAG"_s) + 1] = c.useDayModels;
        const int id = addWeekModel(name, QDate(2024, 1, 1), {}, columns);
        // This day model would match Monday 10:00 and lower the target to 2.0 if it were
        // considered. With the switch off it does not even appear in DayModels().
        addDayModel(id, 1, 1,
                    {u"TM_SOLLZEIT"_s, 2.0, u"TM_UEBERSTMAX"_s, 1, u"TM_SCHICHTVON"_s, QTime(0, 0),
                     u"TM_SCHICHTBIS"_s, QTime(23, 59, 59)});

        TZeitmodell zm(sql());
        ASSERT_FALSE(zm.LoadWeekModel(name, kMarch1, kMarch31));
        EXPECT_FALSE(zm.UsesDayModels());
        EXPECT_TRUE(zm.DayModels().isEmpty());
        for (TimeMs t : {at(kMonday, 10, 0), at(kMonday, 23, 0), at(kTuesday, 10, 0)}) {
            zm.SelectForTime(t);
            EXPECT_EQ(zm.Regeln, fullWeekRules());
        }
    }
}

TEST_F(Zeitmodell, WithTheSwitchButNoDayModelsTheWeekStaysInForce)
{
    addWeekModel(u"OhneTage"_s, QDate(2024, 1, 1), {}, fullWeekColumns(1));
    TZeitmodell zm(sql());
    ASSERT_FALSE(zm.LoadWeekModel(u"OhneTage"_s, kMarch1, kMarch31));
    // The switch reports what the week row says and not whether day models exist, so a caller must
    // be prepared for it being on with an empty list.
    EXPECT_TRUE(zm.UsesDayModels());
    EXPECT_TRUE(zm.DayModels().isEmpty());
    zm.SelectForTime(at(kMonday, 10, 0));
    EXPECT_EQ(zm.Regeln, fullWeekRules());
}

TEST_F(Zeitmodell, ResetClearsTheModelButNotTheWeekDefaults)
{
    addWeekModel(u"Voll"_s, QDate(2024, 1, 1), {}, fullWeekColumns(1));
    TZeitmodell zm(sql());
    ASSERT_FALSE(zm.LoadWeekModel(u"Voll"_s, kMarch1, kMarch31));
    // The reset clears the id, the name, the switch and the rules in force. The rules fall back to
    // those without a model, not to the week defaults, although these are still held.
    zm.ResetModel();
    EXPECT_EQ(zm.ModelId(), 0);
    EXPECT_TRUE(zm.ModelName().isEmpty());
    EXPECT_FALSE(zm.UsesDayModels());
    EXPECT_EQ(zm.Regeln, noModelRules());
    EXPECT_EQ(zm.WeekDefaults, fullWeekRules());
    // After the reset the name is no longer cached.
    EXPECT_FALSE(zm.LoadWeekModel(u"Voll"_s, kMarch1, kMarch31));
    EXPECT_EQ(zm.Regeln, fullWeekRules());
}

} // namespace
