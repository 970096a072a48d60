// The dialog "Bearbeite Zeitbuchung" driven as a clerk would: choosing the kind and the wage
// type, typing order and cost texts, picking the moment, pressing "Übernehmen" or closing;
// the bookings are read back from ZEITBU.

#include "widgets/datetimefield.h"
#include "database/ibvaluelist.h"
#include "database/timevalue.h"
#include "engine/ui/frmeditzeitscheibe.h"
#include "tests/support/testdata.h"
#include "tests/support/whenshown.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using testing_support::TestData;
using testing_support::whenShown;

namespace {

// Decodes the literal explicitly as UTF-8, so umlauts in names and messages compare equal to what
// the dialog shows; str() goes the other way, also in UTF-8.
QString q(const char* text) { return QString::fromUtf8(text); }
std::string str(const QString& text) { return text.toStdString(); }
// Puts several message texts on one line for failure output, with a bar between them.
std::string joined(const QStringList& texts) { return str(texts.join(QLatin1Char('|'))); }

// The clock handed to the dialog in open(). The 30 seconds matter: 12:00 on this day is already
// past and 12:01 is still to come, while ZS_CHANGE is expected to carry the full time, seconds
// included.
const QDateTime kNow(QDate(2026, 3, 10), QTime(12, 0, 30));
// The day before kNow, so a booking on it does not raise the question about the future.
const QDate kDay(2026, 3, 9);

// Compared as whole texts, so the line breaks (\r\n) and the space before a closing mark are part
// of what is expected.
const char* const kOrderMissing = "Sie müssen eine Auftragnummer eingeben!";
const char* const kWageTypeMissing = "Sie müssen eine Lohnart wählen!";
const char* const kKindMissing = "Sie müssen einen Buchungsgrund\r\nauswählen !";
const char* const kFuture = "Das Buchungsdatum liegt in der Zukunft.\r\nSoll die Buchung jetzt wirklich erfolgen ?";
const char* const kSaveChanges = "Sollen die Änderungen jetzt in der\r\nDatenbank gespeichert werden ?";

// One row of ZEITBU as read back.
struct Row
{
    // The members stand in the order of the SELECT in row(), which fills them by position.
    int employee = 0;
    int kind = 0;
    TimeMs moment = 0;
    QDate date;
    QString order;
    int wageType = 0;
    QString costCentre;
    QString costUnit;
    // kUnset is printed as "none" by PrintTo. addBooking() does not set ZS_CHANGE, so a value here
    // shows that the dialog wrote the row.
    TimeMs change = tv::kUnset;

    // Compares all members, so a test that compares whole rows also notices a column that changed
    // unintentionally, ZS_CHANGE included.
    bool operator==(const Row&) const = default;
};

// GoogleTest finds this by argument-dependent lookup when a comparison of rows fails, so it has to
// stay in the same namespace as Row.
void PrintTo(const Row& r, std::ostream* os)
{
    *os << "{employee " << r.employee << ", kind " << r.kind << ", " << str(tv::toDateTime(r.moment).toString(Qt::ISODate))
        << ", date " << str(r.date.toString(Qt::ISODate)) << ", order '" << str(r.order) << "', wage type " << r.wageType
        << ", costs '" << str(r.costCentre) << "'/'" << str(r.costUnit) << "', change "
        << (r.change == tv::kUnset ? std::string("none") : str(tv::toDateTime(r.change).toString(Qt::ISODate))) << "}";
}

// Fixture with one employee, two wage types and no bookings. A test adds bookings, calls open(),
// works the widgets through the helpers and reads ZEITBU back with keys(), row() or added().
// Messages of the dialog end up in t.msgs, where a test also leaves the answer to a question
// before triggering it.
class EditBookingDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Gives the test a configuration directory of its own; TearDown() removes the variable
        // again, and the directory is deleted together with m_config.
        qputenv("TALLWERK_USER_CONFIG", QFile::encodeName(m_config.path()));
        t.insert(QStringLiteral("MITARBEITER"),
                 {QStringLiteral("MA_ID"), kWeber, QStringLiteral("MA_NAME"), QStringLiteral("Weber"),
                  QStringLiteral("MA_VNAME"), QStringLiteral("Anna"), QStringLiteral("MA_NR"), 12,
                  QStringLiteral("MA_EINTDAT"), QDate(2020, 1, 1), QStringLiteral("MA_AUSGESCHIE"), 0});
        addWageType(kMontage, 1, "Montage");
        addWageType(kReinigung, 2, "Reinigung");
        // Comes after the inserts, so that the wage types are in the database when the lists for
        // the drop-downs are loaded.
        data().LoadLookupLists();
    }
    void TearDown() override
    {
        // The dialog goes first, while the environment and the data it was constructed with still
        // exist.
        dialog.reset();
        qunsetenv("TALLWERK_USER_CONFIG");
    }

    TData& data() { return *t.data; }

    void addWageType(int id, int number, const char* name)
    {
        t.insert(QStringLiteral("LOHNARTEN"),
                 {QStringLiteral("LA_ID"), id, QStringLiteral("LA_NR"), number, QStringLiteral("LA_NAME"), q(name)});
    }
    // Books for kWeber. ZS_BUDATE is taken from the moment, so both columns agree as they must in
    // a booking stored by the dialog. An empty order and wage type 0 mean that the booking has
    // none.
    void addBooking(int id, int kind, const QDateTime& moment, const char* order = "", int wageType = 0,
                    const char* costCentre = "", const char* costUnit = "")
    {
        t.insert(QStringLiteral("ZEITBU"),
                 {QStringLiteral("ZS_ID"), id, QStringLiteral("ZS_MAID"), kWeber, QStringLiteral("ZS_ART"), kind,
                  QStringLiteral("ZS_BUTIME"), moment, QStringLiteral("ZS_BUDATE"), moment.date(),
                  QStringLiteral("ZS_AUFTRAG"), q(order), QStringLiteral("ZS_LAID"), wageType,
                  QStringLiteral("ZS_KST"), q(costCentre), QStringLiteral("ZS_KTR"), q(costUnit)});
    }
    // Call this before open(); the test of the required fields then checks that the new dialog
    // reports the value written here.
    void setLohnartErzwingen(bool value)
    {
        TIBValueList settings(data().IBDB);
        settings.WriteBool(QStringLiteral("Zeitscheibe"), QStringLiteral("LohnartErzwingen"), value);
    }

    // The two arguments select the mode: key 0 starts an empty new booking, a key with edit ==
    // false takes that booking as the template for a new one, and a key with edit == true changes
    // the booking itself. Calling it again replaces the previous dialog, so loops can open a fresh
    // one per case. It is shown because the tests check isVisible() after closing.
    void open(int key, bool edit)
    {
        dialog = std::make_unique<TFrmEditZeitscheibe>(data(), nullptr, [] { return kNow; });
        dialog->EditBooking(key, QStringLiteral("12"), edit, kWeber, QStringLiteral("Weber, Anna"));
        dialog->show();
    }

    // Chooses the drop-down entry at index with the keyboard, as a user would.
    static void chooseIndex(QComboBox* box, int index)
    {
        // Home goes to the first entry and Down is pressed index times, so index 5 takes five
        // steps from entry 0. A disabled box ignores the keys, and the check at the end then
        // reports it. That check is an ASSERT inside a helper: it leaves only the helper, and the
        // calling test goes on.
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(box, Qt::Key_Down);
        ASSERT_EQ(box->currentIndex(), index);
    }
    // The entries stand in the order of the ZS_ART values, so the kind is also the index: 7 is
    // "Auftrag Beginn".
    void chooseKind(int kind) { chooseIndex(dialog->kindBox(), kind); }
    void chooseWageType(int id)
    {
        // 0 stands for the empty first entry and is not looked up. For an unknown id findData()
        // gives -1, which has to be caught before chooseIndex(), where it is no valid position.
        const int index = id == 0 ? 0 : dialog->wageTypeBox()->findData(id);
        ASSERT_GE(index, 0) << "no wage type " << id;
        chooseIndex(dialog->wageTypeBox(), index);
    }
    // Replaces the content by key presses instead of setText(), so the length limit and the
    // reactions to user input take effect. An empty text leaves the field empty.
    static void type(QLineEdit* field, const char* text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, q(text));
    }
    // Sets the widgets directly without typing; the typed route through the time field has its own
    // test.
    void pick(const QDate& date, const QTime& time)
    {
        dialog->datePicker()->setDate(date);
        dialog->timePicker()->setTime(time);
    }
    // Counts the questions about an already existing booking by the start of their text, which
    // leaves the rest of the wording open.
    int questionsAsked() const
    {
        int n = 0;
        for (const ScriptedMessages::Entry& e : t.msgs.entries())
            n += e.text.startsWith(QStringLiteral("Eine Buchung dieses Mitarbeiters")) ? 1 : 0;
        return n;
    }
    // The click is handled completely before this returns, including questions and storing. An
    // answer must therefore be set with t.msgs.answer() beforehand.
    void pressOk() { QTest::mouseClick(dialog->okButton(), Qt::LeftButton); }
    void pressCancel() { QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton); }

    // Sorted by key, so a list taken before an action can be compared directly with one taken
    // after it.
    QList<int> keys()
    {
        QList<int> out;
        for (const QVariantList& r : t.rows(QStringLiteral("SELECT ZS_ID FROM ZEITBU ORDER BY ZS_ID")))
            out << r[0].toInt();
        return out;
    }
    Row row(int key)
    {
        // The columns must stay in the order of the members of Row, because the result is built by
        // position. A new column needs the same place in the SELECT, in Row and in the return
        // statement.
        const QList<QVariantList> rows = t.rows(
            QStringLiteral("SELECT ZS_MAID, ZS_ART, ZS_BUTIME, ZS_BUDATE, ZS_AUFTRAG, ZS_LAID, ZS_KST, ZS_KTR, ZS_CHANGE "
                           "FROM ZEITBU WHERE ZS_ID=?"),
            {key});
        if (rows.isEmpty()) {
            // A function that returns a value cannot use the ASSERT macros, so the failure is
            // recorded and an empty Row lets the test continue.
            ADD_FAILURE() << "no booking " << key;
            return {};
        }
        const QVariantList& r = rows.first();
        return {r[0].toInt(), r[1].toInt(), tv::fromVariant(r[2]), r[3].toDate(), r[4].toString(), r[5].toInt(),
                r[6].toString(), r[7].toString(), tv::fromVariant(r[8])};
    }
    // The one booking added by the dialog (the key it reports).
    Row added()
    {
        // Key 0 means that nothing was stored. The failure is only recorded here, and row() then
        // adds its own for the key it cannot find.
        EXPECT_NE(dialog->storedKey(), 0);
        return row(dialog->storedKey());
    }

    static constexpr int kWeber = 3;
    // The ids differ from the wage type numbers 1 and 2 and from the positions in the drop-down,
    // so a test notices if one of those is stored in place of the id.
    static constexpr int kMontage = 21;
    static constexpr int kReinigung = 22;
    // Key for the booking a test inserts before opening the dialog, whether it is then edited or
    // used as a template.
    static constexpr int kTemplate = 500;

    // Members are destroyed in reverse order: the dialog, then the database data, then the
    // directory. Keep dialog after t, since it works on that data.
    QTemporaryDir m_config;
    TestData t;
    std::unique_ptr<TFrmEditZeitscheibe> dialog;
};

// ---------------------------------------------------------------------------------------
// Set-up

TEST_F(EditBookingDialog, EditShowsTheStoredBookingUnderTheEmployeesName)
{
    addBooking(kTemplate, 7, QDateTime(kDay, QTime(7, 45)), "A-4711", kReinigung, "K1", "T1");
    // Built by hand and not with open(), because the title before EditBooking() is checked too.
    dialog = std::make_unique<TFrmEditZeitscheibe>(data(), nullptr, [] { return kNow; });
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Bearbeite Zeitbuchung"));
    dialog->EditBooking(kTemplate, QStringLiteral("12"), true, kWeber, QStringLiteral("Weber, Anna"));

    EXPECT_EQ(dialog->windowTitle(), q("Zeitbuchung für Weber, Anna"));
    EXPECT_EQ(dialog->employeeField()->text(), QStringLiteral("12   Weber, Anna"));
    EXPECT_TRUE(dialog->employeeField()->isReadOnly());
    EXPECT_EQ(dialog->datePicker()->date(), kDay);
    EXPECT_EQ(dialog->timePicker()->time(), QTime(7, 45));
    EXPECT_TRUE(dialog->datePicker()->calendarPopup());
    EXPECT_EQ(dialog->kindBox()->currentText(), QStringLiteral("Auftrag Beginn"));
    EXPECT_EQ(dialog->orderField()->text(), QStringLiteral("A-4711"));
    EXPECT_EQ(dialog->wageTypeBox()->currentText(), QStringLiteral("Reinigung"));
    EXPECT_EQ(dialog->costCentreField()->text(), QStringLiteral("K1"));
    EXPECT_EQ(dialog->costUnitField()->text(), QStringLiteral("T1"));
    // EditBooking() leaves the transaction active while the dialog is in use.
    EXPECT_TRUE(data().TrDef.isActive());
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << joined(t.msgs.texts());
}

TEST_F(EditBookingDialog, TheDropDownsListTheKindsAndTheWageTypesByNameAfterAnEmptyEntry)
{
    open(0, false);
    QComboBox* kinds = dialog->kindBox();
    const QStringList expected{QString(),          QStringLiteral("Kommt"),          QStringLiteral("Geht"),
                               QStringLiteral("In Pause"), QStringLiteral("Aus Pause"), QStringLiteral("Lohnart Beginn"),
                               QStringLiteral("Lohnart Ende"), QStringLiteral("Auftrag Beginn"),
                               QStringLiteral("Auftrag Ende")};
    // An ASSERT, since the loop below uses the same index for expected and would run past its end
    // if the box had more entries.
    ASSERT_EQ(kinds->count(), expected.size());
    for (int i = 0; i < kinds->count(); ++i)
        EXPECT_EQ(kinds->itemText(i), expected[i]) << i;
    EXPECT_EQ(kinds->currentIndex(), 0);

    QComboBox* wageTypes = dialog->wageTypeBox();
    ASSERT_EQ(wageTypes->count(), 3);
    EXPECT_TRUE(wageTypes->itemText(0).isEmpty());
    EXPECT_EQ(wageTypes->itemText(1), QStringLiteral("Montage"));
    // The entry carries the id as its data, which is what chooseWageType() searches for and what
    // ends up in ZS_LAID.
    EXPECT_EQ(wageTypes->itemData(1).toInt(), kMontage);
    EXPECT_EQ(wageTypes->itemText(2), QStringLiteral("Reinigung"));
    EXPECT_EQ(wageTypes->itemData(2).toInt(), kReinigung);
    EXPECT_EQ(wageTypes->currentIndex(), 0);
}

TEST_F(EditBookingDialog, ANewBookingWithoutTemplateStartsEmptyAtTheCurrentMinute)
{
    open(0, false);
    EXPECT_EQ(dialog->windowTitle(), q("Neue Zeitbuchung für Weber, Anna"));
    EXPECT_EQ(dialog->datePicker()->date(), kNow.date());
    // The clock stands at 12:00:30; the seconds are dropped for a new booking.
    EXPECT_EQ(dialog->timePicker()->time(), QTime(12, 0));
    EXPECT_EQ(dialog->kindBox()->currentIndex(), 0);
    EXPECT_TRUE(dialog->orderField()->text().isEmpty());
    EXPECT_EQ(dialog->wageTypeBox()->currentIndex(), 0);
}

TEST_F(EditBookingDialog, AStoredWageTypeThatIsNotListedSelectsNoEntry)
{
    // No wage type 999 exists. The box must fall back to the empty entry 0 and not to -1, and the
    // kind must still be loaded.
    addBooking(kTemplate, 5, QDateTime(kDay, QTime(8, 0)), "", 999);
    open(kTemplate, true);
    EXPECT_EQ(dialog->wageTypeBox()->currentIndex(), 0);
    EXPECT_EQ(dialog->kindBox()->currentIndex(), 5);
}

TEST_F(EditBookingDialog, TheFieldsAreEnabledForTheChosenKind)
{
    struct Case { int kind; bool order; bool wageType; bool costs; };
    // The columns are kind, order, wage type and costs. Only "Lohnart Beginn" (5) opens the cost
    // fields. The wage type is open from 5 to 8, even for 8, where it is not stored. The cases run
    // in one dialog, so going from 5 to 6, for example, also shows that the cost fields are closed
    // again.
    const Case cases[] = {
        {0, false, false, false}, {1, false, false, false}, {2, false, false, false}, {3, false, false, false},
        {4, false, false, false}, {5, false, true, true},   {6, false, true, false},  {7, true, true, false},
        {8, true, true, false},
    };
    open(0, false);
    for (const Case& c : cases) {
        chooseKind(c.kind);
        EXPECT_EQ(dialog->orderField()->isEnabled(), c.order) << c.kind;
        EXPECT_EQ(dialog->orderLabel()->isEnabled(), c.order) << c.kind;
        EXPECT_EQ(dialog->wageTypeBox()->isEnabled(), c.wageType) << c.kind;
        EXPECT_EQ(dialog->wageTypeLabel()->isEnabled(), c.wageType) << c.kind;
        EXPECT_EQ(dialog->costCentreField()->isEnabled(), c.costs) << c.kind;
        EXPECT_EQ(dialog->costCentreLabel()->isEnabled(), c.costs) << c.kind;
        EXPECT_EQ(dialog->costUnitField()->isEnabled(), c.costs) << c.kind;
        EXPECT_EQ(dialog->costUnitLabel()->isEnabled(), c.costs) << c.kind;
    }
    // Set-up enables for the loaded kind too.
    addBooking(kTemplate, 5, QDateTime(kDay, QTime(8, 0)), "", kMontage);
    open(kTemplate, true);
    EXPECT_TRUE(dialog->costCentreField()->isEnabled());
    EXPECT_FALSE(dialog->orderField()->isEnabled());
}

TEST_F(EditBookingDialog, TypingStopsAtTheLengthOfTheColumns)
{
    // The field is given as a pointer to its getter, because the table is built before there is a
    // dialog to ask.
    struct Case { int kind; QLineEdit* (TFrmEditZeitscheibe::*field)() const; int length; };
    const Case cases[] = {
        {7, &TFrmEditZeitscheibe::orderField, 20},       // ZS_AUFTRAG
        {5, &TFrmEditZeitscheibe::costCentreField, 10},  // ZS_KST
        {5, &TFrmEditZeitscheibe::costUnitField, 10},    // ZS_KTR
    };
    open(0, false);
    const char* typed = "abcdefghijklmnopqrstuvwxyz";
    for (const Case& c : cases) {
        // The kind comes first, since a disabled field takes no keys. Of the 26 letters, the order
        // keeps 20, up to "t", and the cost fields keep 10, up to "j".
        chooseKind(c.kind);
        QLineEdit* field = (dialog.get()->*c.field)();
        type(field, typed);
        EXPECT_EQ(field->text(), q(typed).left(c.length)) << c.length;
    }
}

// ---------------------------------------------------------------------------------------
// The checks of "Übernehmen"

TEST_F(EditBookingDialog, OrderNumberAndWageTypeAreRequiredPerKind)
{
    struct Case
    {
        // The order is typed only for kinds 7 and 8 and the wage type chosen only from kind 5 on,
        // as the other fields are disabled. The last two members count only when refusal is
        // nullptr.
        int kind; const char* order; int wageType; bool lohnartErzwingen;
        const char* refusal;  // nullptr: stored
        const char* storedOrder; int storedWageType;
    };
    // The rules behind the cases: a begin of an order (7) needs an order number, and blanks count
    // as empty; it needs a wage type only with LohnartErzwingen. A begin of a wage type (5) needs
    // one regardless of that setting. The end kinds 6 and 8 need neither. Surrounding blanks are
    // removed, so " A-7 " is stored as "A-7".
    const Case cases[] = {
        {7, "", kMontage, true, kOrderMissing, "", 0},
        {7, "   ", kMontage, false, kOrderMissing, "", 0},
        {7, "", 0, true, kOrderMissing, "", 0},  // the order is checked first
        {7, "A-7", 0, true, kWageTypeMissing, "", 0},
        {7, "A-7", 0, false, nullptr, "A-7", 0},
        {7, " A-7 ", kMontage, true, nullptr, "A-7", kMontage},
        {8, "", 0, true, nullptr, "", 0},
        {8, "A-8", kMontage, true, nullptr, "A-8", 0},  // the end of an order takes no wage type
        {5, "", 0, false, kWageTypeMissing, "", 0},
        {5, "", kReinigung, true, nullptr, "", kReinigung},
        {6, "", 0, true, nullptr, "", 0},
        {6, "", kReinigung, true, nullptr, "", kReinigung},
        {0, "", 0, true, kKindMissing, "", 0},
    };
    int minute = 0;
    for (const Case& c : cases) {
        const std::string name = "kind " + std::to_string(c.kind) + " order '" + c.order + "' wage type "
                                 + std::to_string(c.wageType) + (c.lohnartErzwingen ? " required" : " optional");
        // Written before open(), so that the dialog created for this case works with it.
        setLohnartErzwingen(c.lohnartErzwingen);
        open(0, false);
        ASSERT_EQ(dialog->lohnartErzwingen(), c.lohnartErzwingen) << name;
        t.msgs.clear();
        const QList<int> before = keys();
        // The cases run from 9:00 to 9:12. Bookings at the same moment could bring up the question
        // about an identical booking and spoil the message check.
        pick(kDay, QTime(9, minute++));  // each stored booking at its own minute
        chooseKind(c.kind);
        if (c.kind == 7 || c.kind == 8)
            type(dialog->orderField(), c.order);
        if (c.kind >= 5)
            chooseWageType(c.wageType);
        pressOk();

        // A refusal means exactly one warning, no new row and a dialog that stays open for
        // correction. Success means no message, a closed dialog and one more row.
        if (c.refusal) {
            EXPECT_EQ(t.msgs.texts(), QStringList{q(c.refusal)}) << name;
            ASSERT_EQ(t.msgs.entries().size(), 1) << name;
            EXPECT_EQ(t.msgs.entries().first().kind, MsgKind::Warning) << name;
            EXPECT_TRUE(dialog->isVisible()) << name;
            EXPECT_FALSE(dialog->stored()) << name;
            EXPECT_EQ(keys(), before) << name;
        } else {
            EXPECT_TRUE(t.msgs.entries().isEmpty()) << name << ": " << joined(t.msgs.texts());
            EXPECT_FALSE(dialog->isVisible()) << name;
            ASSERT_EQ(keys().size(), before.size() + 1) << name;
            const Row r = added();
            EXPECT_EQ(r.kind, c.kind) << name;
            EXPECT_EQ(r.order, q(c.storedOrder)) << name;
            EXPECT_EQ(r.wageType, c.storedWageType) << name;
        }
    }
}

TEST_F(EditBookingDialog, LohnartErzwingenIsSetWhenTheValueListHasNoEntry)
{
    // SetUp() writes no such setting, so this is the default: the wage type is required.
    open(0, false);
    EXPECT_TRUE(dialog->lohnartErzwingen());
}

TEST_F(EditBookingDialog, ABookingInTheFutureIsStoredOnlyAfterJa)
{
    struct Case { MsgButton answer; bool stored; };
    const Case cases[] = {{MsgButton::Yes, true}, {MsgButton::No, false}};
    const QDate tomorrow = kNow.date().addDays(1);
    for (const Case& c : cases) {
        open(0, false);
        t.msgs.clear();
        t.msgs.answer(c.answer);
        pick(tomorrow, QTime(7, 0));
        chooseKind(1);
        pressOk();

        // The No round picks the same moment and kind that the Yes round has just stored. Still
        // only the question about the future may appear, as No ends the process there.
        ASSERT_EQ(t.msgs.entries().size(), 1) << joined(t.msgs.texts());
        EXPECT_EQ(t.msgs.entries().first().text, q(kFuture));
        EXPECT_EQ(t.msgs.entries().first().kind, MsgKind::Warning);
        EXPECT_EQ(dialog->stored(), c.stored);
        // After No the dialog stays open, so the moment can be corrected.
        EXPECT_EQ(dialog->isVisible(), !c.stored);
        if (c.stored) {
            EXPECT_EQ(added().moment, tv::fromDateAndTime(tomorrow, QTime(7, 0)));
        }
    }
    // Two rounds, but only the one answered with Yes leaves a booking.
    EXPECT_EQ(keys().size(), 1);
}

TEST_F(EditBookingDialog, TheCurrentMinuteIsNoFutureAndTheQuestionComesBeforeTheKindCheck)
{
    open(0, false);
    pick(kNow.date(), QTime(12, 0));  // before now (12:00:30)
    chooseKind(2);
    pressOk();
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << joined(t.msgs.texts());
    EXPECT_TRUE(dialog->stored());

    open(0, false);
    t.msgs.clear();
    t.msgs.answer(MsgButton::Yes);
    // 12:01:00 lies 30 seconds after the clock and so counts as the future. The kind is left empty
    // on purpose: after Yes the warning about the missing kind must follow, and the order of the
    // two texts is checked.
    pick(kNow.date(), QTime(12, 1));
    pressOk();
    EXPECT_EQ(t.msgs.texts(), (QStringList{q(kFuture), q(kKindMissing)}));
    EXPECT_FALSE(dialog->stored());
}

TEST_F(EditBookingDialog, CostTextsAreStoredOnlyForAWageTypeBegin)
{
    // The expected texts after changing from kind 5 to the given one; only staying at 5 keeps
    // them. The kinds differ, so the bookings can share 10:00 without a question about an
    // identical one.
    struct Case { int kind; const char* costCentre; const char* costUnit; };
    const Case cases[] = {{5, "KST-1", "KTR-1"}, {1, "", ""}, {6, "", ""}, {7, "", ""}};
    for (const Case& c : cases) {
        open(0, false);
        // The texts are typed while "Lohnart Beginn" is chosen, then the kind is changed.
        chooseKind(5);
        // Also needed for kind 7, because the wage type is required by default.
        chooseWageType(kMontage);
        type(dialog->costCentreField(), "KST-1");
        type(dialog->costUnitField(), "KTR-1");
        chooseKind(c.kind);
        if (c.kind == 7)
            type(dialog->orderField(), "A-1");
        pick(kDay, QTime(10, 0));
        pressOk();
        ASSERT_TRUE(dialog->stored()) << c.kind << ": " << joined(t.msgs.texts());
        const Row r = added();
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.costCentre, q(c.costCentre)) << c.kind;
        EXPECT_EQ(r.costUnit, q(c.costUnit)) << c.kind;
    }
}

// ---------------------------------------------------------------------------------------
// Storing

TEST_F(EditBookingDialog, AddingWithATemplateStoresANewRowAndLeavesTheTemplate)
{
    addBooking(kTemplate, 7, QDateTime(kDay, QTime(7, 45)), "A-4711", kMontage);
    // Read before the dialog opens, to show at the end that the template was not touched in any
    // column of Row.
    const Row templateBefore = row(kTemplate);
    open(kTemplate, false);
    t.msgs.answer(MsgButton::Yes);  // the copy is identical: stored only after Ja
    pressOk();

    ASSERT_TRUE(dialog->stored()) << joined(t.msgs.texts());
    ASSERT_EQ(t.msgs.entries().size(), 1);
    EXPECT_TRUE(t.msgs.entries().first().text.startsWith(QStringLiteral("Eine Buchung dieses Mitarbeiters")));
    EXPECT_NE(dialog->storedKey(), kTemplate);
    const QList<int> stored = keys();
    EXPECT_EQ(stored.size(), 2);
    EXPECT_TRUE(stored.contains(kTemplate) && stored.contains(dialog->storedKey()));
    EXPECT_EQ(row(kTemplate), templateBefore);
    const Row r = added();
    EXPECT_EQ(r.employee, kWeber);
    EXPECT_EQ(r.kind, 7);
    EXPECT_EQ(r.moment, tv::fromDateAndTime(kDay, QTime(7, 45)));
    EXPECT_EQ(r.date, kDay);
    EXPECT_EQ(r.order, QStringLiteral("A-4711"));
    EXPECT_EQ(r.wageType, kMontage);
    // The time of the change is the full clock time, 12:00:30, unlike the moment of a new booking,
    // which starts at the whole minute.
    EXPECT_EQ(r.change, tv::fromDateTime(kNow));
}

TEST_F(EditBookingDialog, AddingStartsAtTheDateSoTypingNeverCopiesTheTemplateByAccident)
{
    addBooking(kTemplate, 1, QDateTime(kDay, QTime(7, 45)), "", 0);
    open(kTemplate, false);
    dialog->activateWindow();
    // A widget has the focus only in an active window, so the focus checks below would fail
    // without waiting for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    EXPECT_TRUE(dialog->datePicker()->hasFocus());

    // Tab from the date reaches the time: "Tab 1400" changes the time, nothing else.
    QTest::keyClick(dialog->datePicker(), Qt::Key_Tab);
    ASSERT_TRUE(dialog->timePicker()->hasFocus());
    // The digits fill hours and then minutes, turning the 7:45 of the template into 14:00. The
    // moment then differs from the template, which is why no question may come up.
    QTest::keyClicks(dialog->timePicker(), QStringLiteral("1400"));
    QTest::keyClick(dialog->timePicker(), Qt::Key_Tab);
    pressOk();
    ASSERT_TRUE(dialog->stored()) << joined(t.msgs.texts());
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << joined(t.msgs.texts());
    EXPECT_EQ(added().moment, tv::fromDateAndTime(kDay, QTime(14, 0)));
}

TEST_F(EditBookingDialog, AnIdenticalBookingIsStoredOnlyAfterJa)
{
    addBooking(kTemplate, 1, QDateTime(kDay, QTime(7, 45)), "", 0);
    // Editing a booking without changing it is no second booking: nothing to ask.
    open(kTemplate, true);
    // Saved in edit mode with everything unchanged: the booking must not be taken for a duplicate
    // of itself.
    pressOk();
    EXPECT_EQ(questionsAsked(), 0) << joined(t.msgs.texts());
    // A "geht" at the moment of the stored "kommt" is another booking.
    t.msgs.clear();
    open(kTemplate, false);
    chooseKind(2);
    pressOk();
    EXPECT_EQ(questionsAsked(), 0) << joined(t.msgs.texts());
    EXPECT_TRUE(dialog->stored());

    struct Case { MsgButton answer; int bookings; };
    // Two bookings exist by now, the template and the "geht" from above. No leaves it at 2 and Yes
    // makes it 3, so the counts depend on No coming first.
    for (const Case& c : {Case{MsgButton::No, 2}, Case{MsgButton::Yes, 3}}) {
        t.msgs.clear();
        open(kTemplate, false);
        t.msgs.answer(c.answer);
        pressOk();
        EXPECT_EQ(questionsAsked(), 1);
        EXPECT_EQ(keys().size(), c.bookings);
        EXPECT_EQ(dialog->stored(), c.answer == MsgButton::Yes);
    }
}

TEST_F(EditBookingDialog, AddingAComeWithAnOrderTemplateStoresNoOrder)
{
    addBooking(kTemplate, 7, QDateTime(kDay, QTime(7, 45)), "A-4711", kMontage);
    open(kTemplate, false);
    // The dialog was filled with the order and wage type of the template. Kind 1 takes neither, so
    // they must be dropped when storing and not carried over from the disabled fields.
    chooseKind(1);
    pressOk();
    ASSERT_TRUE(dialog->stored()) << joined(t.msgs.texts());
    const Row r = added();
    EXPECT_EQ(r.kind, 1);
    EXPECT_TRUE(r.order.isEmpty()) << str(r.order);
    EXPECT_EQ(r.wageType, 0);
    EXPECT_EQ(row(kTemplate).order, QStringLiteral("A-4711"));
}

TEST_F(EditBookingDialog, EditingAnOrderBeginIntoAComeClearsOrderAndWageType)
{
    addBooking(kTemplate, 7, QDateTime(kDay, QTime(7, 45)), "A-4711", kMontage, "K1", "T1");
    open(kTemplate, true);
    chooseKind(1);
    // Moves the booking to another day, so that ZS_BUTIME and ZS_BUDATE are both seen to follow.
    pick(kDay.addDays(-1), QTime(6, 30));
    pressOk();

    ASSERT_TRUE(dialog->stored()) << joined(t.msgs.texts());
    EXPECT_EQ(dialog->storedKey(), kTemplate);
    // Editing changes the row in place: the key stays 500 and no second booking appears.
    EXPECT_EQ(keys(), QList<int>{kTemplate});
    const Row r = row(kTemplate);
    EXPECT_EQ(r.employee, kWeber);
    EXPECT_EQ(r.kind, 1);
    EXPECT_TRUE(r.order.isEmpty()) << str(r.order);
    EXPECT_EQ(r.wageType, 0);
    EXPECT_TRUE(r.costCentre.isEmpty());
    EXPECT_TRUE(r.costUnit.isEmpty());
    EXPECT_EQ(r.moment, tv::fromDateAndTime(kDay.addDays(-1), QTime(6, 30)));
    EXPECT_EQ(r.date, kDay.addDays(-1));
    EXPECT_EQ(r.change, tv::fromDateTime(kNow));
}

TEST_F(EditBookingDialog, EditingKeepsTheSecondsOfAnUntouchedTime)
{
    addBooking(kTemplate, 1, QDateTime(kDay, QTime(7, 45, 17)));
    open(kTemplate, true);
    // Only the kind changes. The 17 seconds must survive, so an untouched time may not be written
    // back as 7:45:00.
    chooseKind(2);
    pressOk();
    ASSERT_TRUE(dialog->stored()) << joined(t.msgs.texts());
    EXPECT_EQ(row(kTemplate).moment, tv::fromDateAndTime(kDay, QTime(7, 45, 17)));
}

// ---------------------------------------------------------------------------------------
// Closing without "Übernehmen"

TEST_F(EditBookingDialog, ClosingAfterAChangeOffersToStoreIt)
{
    enum class Close { Cancel, Escape, CloseBox };
    enum class Change { Kind, Order, Date, Time };
    struct Case { Close close; Change change; MsgButton answer; bool stored; };
    // Three ways of closing are combined with changes of kind, order, date and time. Either answer
    // closes the dialog; the answer only decides whether the change reaches the database.
    const Case cases[] = {
        {Close::Cancel, Change::Kind, MsgButton::Yes, true},
        {Close::Cancel, Change::Kind, MsgButton::No, false},
        {Close::Escape, Change::Order, MsgButton::Yes, true},
        {Close::Escape, Change::Order, MsgButton::No, false},
        {Close::CloseBox, Change::Date, MsgButton::Yes, true},
        {Close::CloseBox, Change::Time, MsgButton::No, false},
    };
    addBooking(kTemplate, 8, QDateTime(kDay, QTime(15, 0)), "A-1");
    const Row original = row(kTemplate);
    for (const Case& c : cases) {
        const std::string name = std::to_string(int(c.close)) + "/" + std::to_string(int(c.change)) + "/"
                                 + std::to_string(int(c.answer));
        // Restores the row before the dialog loads it, as an earlier round may have stored its
        // change. ZS_CHANGE goes back to NULL too, otherwise the comparison with original would
        // fail after a round answered with Yes.
        t.exec(QStringLiteral("UPDATE ZEITBU SET ZS_ART=8, ZS_AUFTRAG='A-1', ZS_BUTIME=?, ZS_BUDATE=?, ZS_CHANGE=NULL"),
               {QDateTime(kDay, QTime(15, 0)), kDay});
        open(kTemplate, true);
        t.msgs.clear();
        t.msgs.answer(c.answer);
        // Starts from the stored row and takes over only what the change should affect, so the
        // comparison below also covers the columns that must stay.
        Row expected = original;
        switch (c.change) {
        case Change::Kind:  // "Lohnart Ende" takes no order number
            chooseKind(6);
            expected.kind = 6;
            expected.order.clear();
            break;
        case Change::Order: type(dialog->orderField(), "A-2"); expected.order = QStringLiteral("A-2"); break;
        case Change::Date:
            dialog->datePicker()->setDate(kDay.addDays(-1));
            // A new date moves both columns, the date and the moment, and keeps the time of 15:00.
            expected.date = kDay.addDays(-1);
            expected.moment = tv::fromDateAndTime(expected.date, QTime(15, 0));
            break;
        case Change::Time:
            dialog->timePicker()->setTime(QTime(15, 5));
            expected.moment = tv::fromDateAndTime(kDay, QTime(15, 5));
            break;
        }
        switch (c.close) {
        case Close::Cancel: pressCancel(); break;
        case Close::Escape:
            dialog->kindBox()->setFocus();  // Escape in a changed text field only takes the change back
            QTest::keyClick(dialog->kindBox(), Qt::Key_Escape);
            break;
        // Goes through the close event, as the close box of the window does.
        case Close::CloseBox: dialog->close(); break;
        }

        EXPECT_EQ(t.msgs.texts(), QStringList{q(kSaveChanges)}) << name;
        ASSERT_FALSE(t.msgs.entries().isEmpty());
        EXPECT_EQ(t.msgs.entries().first().kind, MsgKind::Confirmation) << name;
        EXPECT_FALSE(dialog->isVisible()) << name;
        EXPECT_EQ(dialog->stored(), c.stored) << name;
        if (c.stored) {
            // Only a stored change stamps the row with the clock time; after No the row must equal
            // original, with no time of change.
            expected.change = tv::fromDateTime(kNow);
            EXPECT_EQ(row(kTemplate), expected) << name;
        } else {
            EXPECT_EQ(row(kTemplate), original) << name;
        }
    }
}

TEST_F(EditBookingDialog, ClosingWithoutAChangeOfMomentOrderOrKindAsksNothing)
{
    // The functions use the fixture's dialog when they are called, so they can be listed before
    // open() creates the one they act on.
    struct Case { const char* name; std::function<void()> change; };
    // The 12 seconds show that a time which was only displayed does not count as changed.
    addBooking(kTemplate, 5, QDateTime(kDay, QTime(8, 0, 12)), "", kMontage, "K1", "T1");
    const Row original = row(kTemplate);
    // Changes of wage type and costs alone are dropped without a question. For "kind and back" the
    // value at closing counts: 5 to 6 to 5 is no change.
    const Case cases[] = {
        {"nothing", [] {}},
        {"wage type", [this] { chooseWageType(kReinigung); }},
        {"cost centre", [this] { type(dialog->costCentreField(), "K2"); }},
        {"cost unit", [this] { type(dialog->costUnitField(), "T2"); }},
        {"kind and back", [this] { chooseKind(6); chooseKind(5); }},
    };
    for (const Case& c : cases) {
        open(kTemplate, true);
        t.msgs.clear();
        c.change();
        pressCancel();
        EXPECT_TRUE(t.msgs.entries().isEmpty()) << c.name << ": " << joined(t.msgs.texts());
        EXPECT_FALSE(dialog->isVisible()) << c.name;
        EXPECT_FALSE(dialog->stored()) << c.name;
        EXPECT_EQ(row(kTemplate), original) << c.name;
    }
    // An untouched new booking without template asks nothing either.
    open(0, false);
    t.msgs.clear();
    pressCancel();
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << joined(t.msgs.texts());
    EXPECT_EQ(keys(), QList<int>{kTemplate});
}

TEST_F(EditBookingDialog, JaOnClosingWithAFailingCheckClosesWithoutStoring)
{
    open(0, false);
    pick(kDay, QTime(9, 0));
    chooseKind(7);  // no order number
    // Answers the question about saving. The storing then fails for lack of an order number, but
    // the dialog closes all the same, whereas after "Übernehmen" the same warning leaves it open.
    t.msgs.answer(MsgButton::Yes);
    pressCancel();
    EXPECT_EQ(t.msgs.texts(), (QStringList{q(kSaveChanges), q(kOrderMissing)}));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->stored());
    EXPECT_TRUE(keys().isEmpty());
}

// ---------------------------------------------------------------------------------------
// Window

TEST_F(EditBookingDialog, ExecuteShowsTheDialogModallyAndReportsWhetherABookingWasStored)
{
    addBooking(kTemplate, 1, QDateTime(kDay, QTime(7, 0)));
    struct Case { bool ok; bool stored; };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        t.msgs.clear();
        bool modal = false;
        // Has to be set up before Execute(), which returns only once the dialog is closed. The
        // function runs while the dialog is shown and receives the one Execute() created, not the
        // fixture's. It may refer to modal because that variable outlives the call.
        whenShown<TFrmEditZeitscheibe>([&modal, c](TFrmEditZeitscheibe* shown) {
            modal = shown->isModal();
            shown->kindBox()->setCurrentIndex(2);
            if (c.ok)
                shown->okButton()->click();
            else
                shown->cancelButton()->click();
        });
        // Needed in the cancel round: the changed kind brings up the question about saving, and No
        // leaves the booking as it was.
        t.msgs.answer(MsgButton::No);
        EXPECT_EQ(TFrmEditZeitscheibe::Execute(data(), kTemplate, QStringLiteral("12"), true, kWeber,
                                               QStringLiteral("Weber, Anna"), nullptr),
                  c.stored);
        EXPECT_TRUE(modal);
        EXPECT_EQ(row(kTemplate).kind, c.stored ? 2 : 1);
        // Puts the kind back to 1. If it stayed at 2 after the first round, choosing entry 2 again
        // would be no change, and closing would ask nothing.
        t.exec(QStringLiteral("UPDATE ZEITBU SET ZS_ART=1"));
    }
}

TEST_F(EditBookingDialog, EveryFieldIsShownUncut)
{
    addBooking(kTemplate, 5, QDateTime(kDay, QTime(7, 45)), "", kReinigung, "4711-KST", "0815-KTR");
    open(kTemplate, true);
    dialog->resize(dialog->sizeHint());
    // Lets the layout apply the new size before the widths are read.
    QApplication::processEvents();
    for (QLabel* label : dialog->findChildren<QLabel*>())
        EXPECT_GE(label->width(), label->sizeHint().width()) << str(label->text());
    for (QWidget* w : std::initializer_list<QWidget*>{dialog->datePicker(), dialog->timePicker(), dialog->kindBox(),
                                                      dialog->wageTypeBox(), dialog->okButton(), dialog->cancelButton()})
        EXPECT_GE(w->width(), w->sizeHint().width()) << str(w->objectName());
    QLineEdit* employee = dialog->employeeField();
    // The size hint of a line edit does not depend on its text, so the width of the text itself is
    // measured here.
    EXPECT_GE(employee->width(), employee->fontMetrics().horizontalAdvance(employee->text()));
    // Optional: a picture of the dialog is saved only if the variable names a file; the test
    // result does not depend on it.
    if (const QByteArray path = qgetenv("TALLWERK_SCREENSHOT"); !path.isEmpty())
        dialog->grab().save(QFile::decodeName(path));
}

} // namespace
