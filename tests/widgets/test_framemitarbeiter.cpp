// The employee picker: the name filter with umlauts, quotes and text that looks like SQL,
// the hidden tariff, group and cost centre lists, the sort orders by column title, the
// current employee reported on every move, and the day target of his week model.

#include "widgets/framemitarbeiter.h"
#include "widgets/querygrid.h"
#include "tests/support/testdata.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using testing_support::TestData;
using namespace Qt::Literals::StringLiterals;

namespace {

// Fills a test database with tariffs, groups, a cost centre and seven employees, then drives a
// real picker frame against it. Each test gets its own database and frame, sets a filter, order or
// current row through the frame's fields or methods, and reads back the employee ids in row order.
// The list is read straight after each change, without waiting for the event loop, so the frame
// has to refresh at once. The rows must be inserted before the lookup lists are loaded, and both
// must come before the frame's Init.
enum : int { kHans = 11, kEva = 12, kMax = 13, kSean = 14, kAyse = 15, kGone = 16, kSepp = 17 };

std::string joined(const QStringList& texts) { return texts.join(u" | "_s).toStdString(); }

class Picker : public ::testing::Test
{
protected:
    void SetUp() override
    {
        t.insert(u"TARIF"_s, {u"TARIF_ID"_s, 1, u"TARIF_KURZ"_s, u"A"_s, u"TARIF_BEZ"_s, u"Tarif A"_s});
        t.insert(u"TARIF"_s, {u"TARIF_ID"_s, 2, u"TARIF_KURZ"_s, u"B"_s, u"TARIF_BEZ"_s, u"Tarif B"_s});
        t.insert(u"GRUPPEN"_s, {u"GRP_ID"_s, 5, u"ABT_NR"_s, 1, u"GRP_KURZ"_s, u"L"_s, u"GRP_BEZ"_s, u"Lager"_s});
        t.insert(u"GRUPPEN"_s, {u"GRP_ID"_s, 6, u"ABT_NR"_s, 1, u"GRP_KURZ"_s, u"B"_s, u"GRP_BEZ"_s, u"Büro"_s});
        t.insert(u"KOSTENST"_s, {u"KST_ID"_s, 7, u"KST_BEZ"_s, u"K100"_s, u"KST_BESCHR"_s, u"Werk"_s});
        addEmployee(kHans, 1003, u"Müller"_s, u"Hans"_s, 1, 5, 7, QDate(1980, 5, 1), false);
        // The personnel numbers run against the ids here: Eva has 1001 and Max 1002, but Hans,
        // with the lowest id, has 1003. A list sorted by id would therefore fail the expected
        // orders.
        addEmployee(kEva, 1001, u"MÜLLER-Lüdenscheidt"_s, u"Eva"_s, 2, 6, 0, QDate(1990, 1, 1), false);
        addEmployee(kMax, 1002, u"Mueller"_s, u"Max"_s, 1, 6, 0, QDate(1975, 7, 1), false);
        addEmployee(kSean, 1004, u"O'Brien"_s, u"Sean"_s, 2, 5, 7, QDate(1985, 3, 1), false);
        addEmployee(kAyse, 1005, u"Öztürk"_s, u"Ayse"_s, 1, 5, 0, QDate(1995, 9, 1), false);
        addEmployee(kSepp, 1006, u"Straßer"_s, u"Sepp"_s, 2, 6, 0, QDate(1970, 1, 1), false);
        // Alt has the lowest number and matches Hans in surname, tariff, group and cost centre. If
        // employees who left were listed, he would turn up first in nearly every expectation.
        addEmployee(kGone, 1000, u"Müller"_s, u"Alt"_s, 1, 5, 7, QDate(1950, 1, 1), true);
        t.data->LoadLookupLists();
        frame.Init();
    }

    void addEmployee(int id, int number, const QString& name, const QString& firstName, int tariff, int group,
                     int costCentre, const QDate& born, bool left)
    {
        // A cost centre of 0 is stored as NULL, and MA_WMOD stays unset until a test fills it.
        t.insert(u"MITARBEITER"_s,
                 {u"MA_ID"_s, id, u"MA_NR"_s, number, u"MA_NAME"_s, name, u"MA_VNAME"_s, firstName, u"TRF_NR"_s, tariff,
                  u"MA_GRPNR"_s, group, u"KST_NR"_s, costCentre ? QVariant(costCentre) : QVariant(), u"MA_GEBDAT"_s,
                  born, u"MA_EINTDAT"_s, QDate(2020, 1, 1), u"MA_AUSGESCHIE"_s, left ? 1 : 0});
    }

    // Reads the ids from the model, not from the grid, so the result shows both the filter and the
    // sort order.
    QList<int> listed() const
    {
        QList<int> ids;
        for (int row = 0; row < frame.model().rowCount(); ++row)
            ids << frame.model().value(row, u"MA_ID"_s).toInt();
        return ids;
    }

    // The key is the entry's user data, not its text. An unknown key gives index -1, which leaves
    // the box without a current entry.
    static void choose(QComboBox* box, const QVariant& key) { box->setCurrentIndex(box->findData(key)); }

    TestData t;
    // Built from the database in t, so t must stay declared before it: members are constructed in
    // this order and destroyed in reverse.
    TFrameMitarbeiter frame{*t.data};
};

struct NameCase
{
    const char* typed;
    QList<int> found;  // in the order of the personnel number
};

// "müller" finds Eva and Hans, 1001 before 1003, but not Max, whose "Mueller" is a different
// spelling. The blanks around "  mÜlLeR  " are ignored, and "%" finds nobody because it counts as
// a plain character, not as a wildcard.
const NameCase kNameCases[] = {
    {"", {kEva, kMax, kHans, kSean, kAyse, kSepp}},
    {"müller", {kEva, kHans}},
    {"MÜ", {kEva, kHans}},
    {"  mÜlLeR  ", {kEva, kHans}},
    {"mue", {kMax}},
    {"o'b", {kSean}},
    {"O'BRIEN", {kSean}},
    {"ö", {kAyse}},
    {"STRAß", {kSepp}},  // the database's upper case keeps ß: "STRASS" is another text
    {"STRASS", {}},
    {"x' OR '1'='1", {}},
    {"%", {}},
    {"Müller'); DELETE FROM MITARBEITER; --", {}},
};

TEST_F(Picker, TheNameFilterComparesTheStartOfTheSurnameWithoutRegardToCase)
{
    for (const NameCase& c : kNameCases) {
        SCOPED_TRACE(c.typed);
        frame.nameField()->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(listed(), c.found);
    }
    // Seven are the six listed employees and the one who left, so the typed DELETE was only
    // compared as text.
    EXPECT_EQ(t.rows(u"SELECT COUNT(*) FROM MITARBEITER"_s)[0][0].toInt(), 7);
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << joined(t.msgs.texts());
}

TEST_F(Picker, AnUmlautTypedOnTheKeyboardFilters)
{
    frame.nameField()->setFocus();
    QTest::keyClick(frame.nameField(), Qt::Key_M);
    // The key code carries no umlaut, so the text "ü" is sent along with the event.
    QTest::sendKeyEvent(QTest::Click, frame.nameField(), Qt::Key_unknown, u"ü"_s, Qt::NoModifier);
    EXPECT_EQ(listed(), (QList<int>{kEva, kHans}));
    EXPECT_EQ(frame.FilterText(), u"Namensfilter : \"mü\""_s);
}

TEST_F(Picker, TheHiddenListsNarrowTheListAndResetFilterClearsEverything)
{
    ASSERT_EQ(frame.tariffList()->count(), 3);  // the empty entry first
    choose(frame.tariffList(), 1);
    // Each further choice narrows the list: tariff 1 leaves Max, Hans and Ayse, group 5 drops Max,
    // and cost centre 7 drops Ayse, who has none.
    EXPECT_EQ(listed(), (QList<int>{kMax, kHans, kAyse}));
    choose(frame.groupList(), 5);
    EXPECT_EQ(listed(), (QList<int>{kHans, kAyse}));
    choose(frame.costCentreList(), 7);
    EXPECT_EQ(listed(), (QList<int>{kHans}));
    frame.nameField()->setText(u"mü"_s);
    EXPECT_EQ(listed(), (QList<int>{kHans}));
    // The name comes first although it was set last, so the parts have a fixed order. The cost
    // centre appears with its KST_BESCHR "Werk", not with its KST_BEZ "K100".
    EXPECT_EQ(frame.FilterText(),
              u"Namensfilter : \"mü\" , Tarifgruppe : \"Tarif A\" , Gruppe : \"Lager\" , Kostenstelle : \"Werk\""_s);

    frame.ResetFilter();
    EXPECT_EQ(listed(), (QList<int>{kEva, kMax, kHans, kSean, kAyse, kSepp}));
    EXPECT_EQ(frame.FilterText(), QString());
    EXPECT_TRUE(frame.nameField()->text().isEmpty());
    EXPECT_EQ(frame.groupList()->currentIndex(), 0);
}

TEST_F(Picker, AColumnTitleOrdersTheListAndASecondClickReverses)
{
    QHeaderView* header = frame.grid()->horizontalHeader();
    emit header->sectionClicked(2);  // "Vorname"
    EXPECT_EQ(frame.order(), TFrameMitarbeiter::ByFirstName);
    EXPECT_EQ(listed(), (QList<int>{kAyse, kEva, kHans, kMax, kSean, kSepp}));
    emit header->sectionClicked(2);
    EXPECT_TRUE(frame.descending());
    EXPECT_EQ(listed(), (QList<int>{kSepp, kSean, kMax, kHans, kEva, kAyse}));
    // Another column starts ascending again, although the previous one was left descending.
    emit header->sectionClicked(3);  // "Geb. Datum"
    EXPECT_FALSE(frame.descending());
    EXPECT_EQ(listed(), (QList<int>{kSepp, kMax, kHans, kSean, kEva, kAyse}));
}

TEST_F(Picker, OrderTextNamesEveryOrder)
{
    // Orders count from 1, so the entry at index 0 only fills the place and is not compared.
    const char* const expected[] = {"Personalnr.", "Personalnr.", "Mitarbeiter Name", "Mitarbeiter Vorname",
                                    "Geburtsdatum", "Eintrittsdatum", "Tarif", "Gruppe", "Kostenstelle"};
    for (int order = 1; order <= 8; ++order) {
        frame.SetOrder(order, false);
        EXPECT_EQ(frame.OrderText(), QString::fromUtf8(expected[order])) << order;
    }
}

TEST_F(Picker, EveryMoveToAnotherEmployeeIsReported)
{
    // The spy starts after Init, so the selection of the first row is not among the recorded
    // signals.
    QSignalSpy selected(&frame, &TFrameMitarbeiter::EmployeeSelected);
    EXPECT_EQ(frame.CurrentMaId(), kEva);  // the first row after Init
    frame.grid()->selectOnly(2);
    EXPECT_EQ(frame.CurrentMaId(), kHans);
    EXPECT_EQ(frame.CurrentEmployeeName(), u"Müller, Hans"_s);

    // Hans moves from row 2 to row 1 here, since Max drops out above him. The employee is the
    // same, so nothing is reported.
    frame.nameField()->setText(u"Mü"_s);  // Hans is still listed: the list stays on him
    EXPECT_EQ(frame.CurrentMaId(), kHans);
    frame.nameField()->setText(u"O'"_s);
    EXPECT_EQ(frame.CurrentMaId(), kSean);
    frame.nameField()->setText(u"Z"_s);
    EXPECT_EQ(frame.CurrentMaId(), 0);
    EXPECT_EQ(frame.CurrentEmployeeName(), QString());

    QList<int> reported;
    for (const QList<QVariant>& signal : selected)
        reported << signal[0].toInt();
    // Three reports for four changes, with 0 standing for the empty list.
    EXPECT_EQ(reported, (QList<int>{kHans, kSean, 0}));
}

TEST_F(Picker, CloseListAndOpenListKeepTheEmployee)
{
    frame.SelectEmployee(kSean);
    frame.CloseList();
    EXPECT_FALSE(frame.listOpen());
    EXPECT_EQ(frame.model().rowCount(), 0);
    frame.OpenList();
    EXPECT_EQ(frame.CurrentMaId(), kSean);
    // Row 3 follows from the personnel numbers: Eva, Max and Hans come before Sean.
    EXPECT_EQ(frame.grid()->currentRow(), 3);
}

TEST_F(Picker, DayTargetHoursComeFromTheWeekModelValidOnTheDay)
{
    t.insert(u"WOCHENMOD"_s, {u"WMOD_ID"_s, 50, u"WMOD_NAME"_s, u"Normal"_s, u"WMOD_TGSOLL"_s, 8.0, u"WMOD_BEG"_s,
                              QDate(2020, 1, 1), u"WMOD_END"_s, QDate(2025, 12, 31)});
    // Two periods share one name, and the second has no end date, so it stays valid from 2026 on.
    t.insert(u"WOCHENMOD"_s, {u"WMOD_ID"_s, 51, u"WMOD_NAME"_s, u"Normal"_s, u"WMOD_TGSOLL"_s, 7.5, u"WMOD_BEG"_s,
                              QDate(2026, 1, 1)});
    // The lower case "normal" still has to find the model "Normal". Init listed the employees
    // before this update, so the list is opened again afterwards.
    t.exec(u"UPDATE MITARBEITER SET MA_WMOD = 'normal' WHERE MA_ID = ?"_s, {kHans});
    frame.OpenList();
    frame.SelectEmployee(kHans);
    // The last day of a period still belongs to it; the day before the first period gives 0.
    EXPECT_DOUBLE_EQ(frame.DayTargetHours(QDate(2025, 12, 31)), 8.0);
    EXPECT_DOUBLE_EQ(frame.DayTargetHours(QDate(2026, 1, 1)), 7.5);
    EXPECT_DOUBLE_EQ(frame.DayTargetHours(QDate(2019, 12, 31)), 0.0);
    frame.SelectEmployee(kEva);  // no week model
    EXPECT_DOUBLE_EQ(frame.DayTargetHours(QDate(2026, 1, 1)), 0.0);
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << joined(t.msgs.texts());
}

} // namespace
