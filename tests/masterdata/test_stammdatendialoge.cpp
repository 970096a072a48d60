// The dialog variants of the master-table window and their dialogs driven as a clerk would:
// groups with their members, wage types with their badges, surcharge rules with their
// encoding and the check of what they cover, and the base values.

#include "database/editablerowmodel.h"
#include "masterdata/ui/formgruppe.h"
#include "masterdata/ui/formlohnart.h"
#include "masterdata/ui/frmbasiswerte.h"
#include "masterdata/ui/frmeditzuschlag.h"
#include "masterdata/ui/zuschlagabdeckungpanel.h"
#include "tests/masterdata/masterwindowfixture.h"
#include "widgets/datetimefield.h"
#include "widgets/editablegrid.h"
#include "widgets/numberedit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>

using namespace master_windows;

namespace {

// Adds list readers and an employee helper to the shared window fixture. The tests follow one
// pattern: open a variant by its letter, register with whenShown what to do in the dialog, trigger
// the action, then compare list and database.
class MasterDialogs : public MasterWindows
{
protected:
    // Reads the grid's model as displayed, so the tests compare what the clerk sees, in the order
    // shown, and not the stored values.
    QStringList listed(int column = 0)
    {
        QStringList list;
        const QAbstractItemModel* model = m_window->grid()->model();
        for (int r = 0; r < model->rowCount(); ++r)
            list << model->data(model->index(r, column)).toString();
        return list;
    }
    static QStringList items(const QListWidget* list)
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }
    void addEmployee(int id, const QString& name, const QVariant& group = {})
    {
        // The id doubles as the personnel number, and the first name is fixed to "B", hence
        // "Adler, B" in the lists. Without a group the null QVariant leaves MA_GRPNR empty.
        t.insert(u"MITARBEITER"_s, {u"MA_ID"_s, id, u"MA_NR"_s, id, u"MA_NAME"_s, name, u"MA_VNAME"_s, u"B"_s,
                                    u"MA_EINTDAT"_s, QDate(2020, 1, 1), u"MA_AUSGESCHIE"_s, 0, u"MA_GRPNR"_s, group});
    }
};

// ---------------------------------------------------------------------------------------
// Groups

TEST_F(MasterDialogs, TheFirstGroupIsCreatedInTheDialogAndListedSelected)
{
    TFrmEditStammdaten& w = open('G');
    EXPECT_FALSE(w.isGridVariant());
    EXPECT_EQ(w.windowTitle(), u"Bearbeite Gruppen"_s);
    // The steps are registered before the action that opens the dialog. The list is read straight
    // after trigger(), so the steps must close the dialog themselves.
    whenShown<TFormGruppe>([](TFormGruppe* d) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        EXPECT_EQ(d->windowTitle(), u"Gruppe neu anlegen"_s);
        // With no group in the table the dialog suggests 1 and builds the short and the full name
        // from it. OK is pressed without typing, so the suggestion itself must be fit to store.
        EXPECT_EQ(d->numberEdit()->text(), u"1"_s);
        EXPECT_EQ(d->shortNameEdit()->text(), u"G1"_s);
        EXPECT_EQ(d->nameEdit()->text(), u"Gruppe 1"_s);
        d->okButton()->click();
    });
    trigger("actNew");
    EXPECT_EQ(listed(), QStringList{u"1"_s});
    // The new row is selected with its real key; the clerk need not look for it.
    EXPECT_GT(w.selectedKey(), 0);
    EXPECT_EQ(rows(u"SELECT ABT_NR, GRP_KURZ, GRP_BEZ FROM GRUPPEN"_s), (QList<QVariantList>{{1, u"G1"_s, u"Gruppe 1"_s}}));
}

// Fault of the list: after a group was added, a column of row numbers pushed the last
// column out of the window.
TEST_F(MasterDialogs, AfterAGroupIsAddedTheListShowsEveryColumnWholeAndNoRowNumbers)
{
    TFrmEditStammdaten& w = open('G');
    // Checked before and after the insert, because the layout has to be right in both states.
    expectWholeColumnsWithoutRowNumbers(w.grid());
    whenShown<TFormGruppe>([](TFormGruppe* d) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        // A long name makes the last column need more room than the suggested "Gruppe 1" would.
        d->nameEdit()->setText(u"Montage und Instandhaltung Außendienst"_s);
        d->okButton()->click();
    });
    trigger("actNew");
    // Makes sure that the group was really added; otherwise the layout check below would look at
    // an empty list.
    ASSERT_EQ(listed(), QStringList{u"1"_s}) << messages();
    expectWholeColumnsWithoutRowNumbers(w.grid());
}

TEST_F(MasterDialogs, MovingEmployeesIntoAGroupAndCancellingLeavesThemWhereTheyWere)
{
    // The key 7 and the number 2 differ on purpose: selectKey() takes the key, while the dialog's
    // title shows the number.
    t.insert(u"GRUPPEN"_s, {u"GRP_ID"_s, 7, u"ABT_NR"_s, 2, u"GRP_KURZ"_s, u"LAG"_s, u"GRP_BEZ"_s, u"Lager"_s, u"MAB_ID"_s, 0});
    addEmployee(901, u"Adler"_s, 7);
    addEmployee(902, u"Zorn"_s);
    TFrmEditStammdaten& w = open('G');
    w.selectKey(7);
    whenShown<TFormGruppe>([](TFormGruppe* d) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        EXPECT_EQ(d->windowTitle(), u"Gruppe '2, Lager' bearbeiten"_s);
        EXPECT_EQ(items(d->membersList()), QStringList{u"Adler, B"_s});
        // Weber, Anna is the employee the shared fixture brings along. Only employees who are not
        // members are offered here.
        EXPECT_EQ(items(d->othersList()), (QStringList{u"Weber, Anna"_s, u"Zorn, B"_s}));
        // The button follows the selection: there is nothing to move until somebody is selected.
        EXPECT_FALSE(d->joinButton()->isEnabled());
        d->othersList()->selectAll();
        EXPECT_TRUE(d->joinButton()->isEnabled());
        d->joinButton()->click();
        // The move shows in the dialog at once and in alphabetical order, although nothing is
        // stored for good before OK.
        EXPECT_EQ(items(d->membersList()), (QStringList{u"Adler, B"_s, u"Weber, Anna"_s, u"Zorn, B"_s}));
        d->cancelButton()->click();
    });
    trigger("actEdit");
    // Only Adler, who was a member before, has the group; Zorn and Weber were moved in the dialog
    // alone.
    EXPECT_EQ(rows(u"SELECT MA_ID FROM MITARBEITER WHERE MA_GRPNR = 7 ORDER BY MA_ID"_s), (QList<QVariantList>{{901}}));
}

TEST_F(MasterDialogs, AGroupNumberTakenIsRefusedWithTheFocusOnTheNumber)
{
    t.insert(u"GRUPPEN"_s, {u"GRP_ID"_s, 7, u"ABT_NR"_s, 2, u"GRP_KURZ"_s, u"LAG"_s, u"GRP_BEZ"_s, u"Lager"_s, u"MAB_ID"_s, 0});
    addEmployee(901, u"Adler"_s);
    open('G');
    whenShown<TFormGruppe>([this](TFormGruppe* d) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        // Entry 0 is Adler, who sorts before the fixture's Weber. He joins before the number is
        // refused, to see whether the choice outlasts the refusal.
        d->othersList()->item(0)->setSelected(true);
        d->JoinSelected();
        // 2 is the number of the existing group, so the first OK must fail and the second, with 3,
        // must succeed in the same dialog.
        typeInto(d->numberEdit(), u"2"_s);
        d->okButton()->click();
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(t.msgs.texts(), QStringList{u"Gruppe mit gleicher Nummer existiert schon."_s});
        EXPECT_EQ(d->focusWidget(), d->numberEdit());
        typeInto(d->numberEdit(), u"3"_s);
        d->okButton()->click();
    });
    trigger("actNew");
    EXPECT_EQ(rows(u"SELECT ABT_NR FROM GRUPPEN ORDER BY ABT_NR"_s), (QList<QVariantList>{{2}, {3}}));
    // Joins through the group's key, so a result of 3 shows that Adler was assigned to the newly
    // stored group and not to the existing one.
    EXPECT_EQ(value(u"SELECT G.ABT_NR FROM MITARBEITER M JOIN GRUPPEN G ON G.GRP_ID = M.MA_GRPNR WHERE M.MA_ID = 901"_s),
              QVariant(3));
}

// ---------------------------------------------------------------------------------------
// Wage types

TEST_F(MasterDialogs, TheWageTypeListShowsTheTerminalSwitchAsABox)
{
    // Keys and numbers run in opposite order: key 1 has number 20 and key 2 has number 10. The
    // expected list 10, 20 can therefore only come from sorting by number.
    t.insert(u"LOHNARTEN"_s, {u"LA_ID"_s, 1, u"LA_NR"_s, 20, u"LA_NAME"_s, u"Montage"_s, u"LA_TERM"_s, 1});
    t.insert(u"LOHNARTEN"_s, {u"LA_ID"_s, 2, u"LA_NR"_s, 10, u"LA_NAME"_s, u"Normal"_s});
    open('L');
    EXPECT_EQ(listed(0), (QStringList{u"10"_s, u"20"_s}));
    // The rows follow the number, so the empty box belongs to 10, where LA_TERM was not set, and
    // the ticked one to 20.
    EXPECT_EQ(listed(2), (QStringList{u"☐"_s, u"☑"_s}));
}

TEST_F(MasterDialogs, ANewWageTypeWithBadgesIsSavedAndAnAbandonedOneLeavesNothing)
{
    t.insert(u"LOHNARTEN"_s, {u"LA_ID"_s, 1, u"LA_NR"_s, 10, u"LA_NAME"_s, u"Normal"_s});
    open('L');
    whenShown<TFormLohnArt>([this](TFormLohnArt* d) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        EXPECT_EQ(d->windowTitle(), u"Lohnart neu anlegen"_s);
        // The suggestion is one above the existing number 10.
        EXPECT_EQ(d->numberEdit()->text(), u"11"_s);
        EXPECT_EQ(d->behaviour().helpTopic(), u"Lohnarten.htm"_s);
        // A badge is entered while the wage type itself is not yet confirmed, so both have to be
        // saved or dropped together.
        d->AddBadge();
        // The cell editor lies over the new row's number.
        auto* editor = d->badgeGrid()->viewport()->findChild<QLineEdit*>();
        // Without an editor the remaining steps make no sense. The dialog is rejected before
        // leaving, as a bare return would keep it open and the test would wait for it.
        if (!editor) {
            ADD_FAILURE() << "no cell editor";
            d->reject();
            return;
        }
        typeInto(editor, u"LA-7"_s);
        // 10 belongs to "Normal". The refusal must keep the dialog open, put the focus on the
        // number and lose neither the badge nor the later input.
        typeInto(d->numberEdit(), u"10"_s);
        d->okButton()->click();
        EXPECT_EQ(t.msgs.texts(), QStringList{u"Lohnart mit gleicher Nummer existiert schon."_s});
        EXPECT_EQ(d->focusWidget(), d->numberEdit());
        typeInto(d->numberEdit(), u"12"_s);
        typeInto(d->nameEdit(), u"Akkord"_s);
        d->terminalBox()->setChecked(true);
        d->okButton()->click();
    });
    trigger("actNew");
    EXPECT_EQ(listed(1), (QStringList{u"Normal"_s, u"Akkord"_s}));
    // The join finds the badge only if it carries the key of the new wage type. That there is one
    // row also shows that the refused first attempt left no second one.
    EXPECT_EQ(rows(u"SELECT L.LA_NR, L.LA_TERM, A.LAAW_NR FROM LOHNARTEN L JOIN LA_AUSWEIS A ON A.LAAW_LAID = L.LA_ID"_s),
              (QList<QVariantList>{{12, 1, u"LA-7"_s}}));

    // The second visit adds a badge, has it stored by adding another, and then cancels. What was
    // already written must disappear again.
    whenShown<TFormLohnArt>([](TFormLohnArt* d) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        d->AddBadge();
        if (auto* editor = d->badgeGrid()->viewport()->findChild<QLineEdit*>())
            typeInto(editor, u"weg"_s);
        d->AddBadge();  // stores the first badge
        d->cancelButton()->click();
    });
    trigger("actNew");
    // Two wage types and one badge, the state after the first visit: neither the abandoned wage
    // type nor its badge "weg" is left.
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM LOHNARTEN"_s), QVariant(2));
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM LA_AUSWEIS"_s), QVariant(1));
}

TEST_F(MasterDialogs, DeletingAWageTypeThatBookingsNameIsRefusedOtherwiseTheQuestionNamesWhatGoes)
{
    t.insert(u"LOHNARTEN"_s, {u"LA_ID"_s, 1, u"LA_NR"_s, 10, u"LA_NAME"_s, u"Normal"_s});
    t.insert(u"LOHNARTEN"_s, {u"LA_ID"_s, 2, u"LA_NR"_s, 20, u"LA_NAME"_s, u"Akkord"_s});
    // A booking refers to wage type 1, which refuses its delete. The update below makes wage type
    // 2 a standard wage type, which is merely emptied.
    t.insert(u"ZEITBU"_s, {u"ZS_ID"_s, 77, u"ZS_MAID"_s, kEmployee, u"ZS_ART"_s, 5, u"ZS_LAID"_s, 1});
    t.exec(u"UPDATE MITARBEITER SET MA_STANDARDLOHNARTID = 2"_s);
    TFrmEditStammdaten& w = open('L');
    w.selectKey(1);
    // No reply is queued, because a refusal must come in place of the question and not after it.
    trigger("actDelete");
    EXPECT_EQ(t.msgs.texts(), QStringList{u"Die Lohnart 10, Normal kann nicht gelöscht werden, weil noch Daten darauf "
                                          "verweisen:\rZeitbuchungen mit dieser Lohnart: 1"_s});
    t.msgs.clear();
    w.selectKey(2);
    // The reply has to be queued before the action, which asks its question while it runs.
    t.msgs.answer(MsgButton::Yes);
    trigger("actDelete");
    EXPECT_EQ(t.msgs.texts(), QStringList{u"Soll die Lohnart 20, Akkord\rwirklich gelöscht werden?\r\r"
                                          "Mitarbeiter mit dieser Standardlohnart (ihre Standardlohnart wird geleert): 1"_s});
    EXPECT_EQ(listed(1), QStringList{u"Normal"_s});
    // The delete emptied the employee's standard wage type, as the question had announced.
    EXPECT_TRUE(value(u"SELECT MA_STANDARDLOHNARTID FROM MITARBEITER"_s).isNull());
}

// ---------------------------------------------------------------------------------------
// Surcharge rules

class SurchargeDialog : public MasterDialogs
{
protected:
    QVariantList stored(const char* columns)
    {
        // Reads the first row only, so a test using it should have a single rule in the table.
        // Without a rule the list is empty and the comparison fails instead of reading past the
        // end.
        return rows(u"SELECT %1 FROM ZUSCHLAG"_s.arg(QString::fromLatin1(columns))).value(0);
    }
};

TEST_F(SurchargeDialog, TickedWeekdaysAndTheWorkingDayAreStoredAndTheListShowsTheRule)
{
    TFrmEditStammdaten& w = open('U');
    EXPECT_EQ(w.windowTitle(), u"Bearbeite Zuschläge"_s);
    whenShown<TFrmEditZuschlag>([](TFrmEditZuschlag* d) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        EXPECT_EQ(d->nameEdit()->text(), u"neu"_s);
        EXPECT_TRUE(d->workingTimeButton()->isChecked());
        // A new rule starts as a working time rule, for which the choice of a period has no
        // meaning and stays hidden.
        EXPECT_FALSE(d->periodGroup()->isVisibleTo(d));
        typeInto(d->nameEdit(), u"Wochenende"_s);
        d->weekdayBox(Qt::Monday)->setChecked(true);
        d->weekdayBox(Qt::Wednesday)->setChecked(true);
        d->weekdayBox(Qt::Sunday)->setChecked(true);
        d->workingDayBox()->setChecked(true);
        // Ticking the day off takes back the working day ticked just before, so ZUS_ARBTAG ends up
        // as 2 and not as 1.
        d->dayOffBox()->setChecked(true);  // one or the other
        EXPECT_FALSE(d->workingDayBox()->isChecked());
        d->accountList()->setCurrentIndex(d->accountList()->findText(u"Zuschläge"_s));
        // Typed with a decimal comma and stored as the number 27.5.
        typeInto(d->percentEdit(), u"27,5"_s);
        d->okButton()->click();
    });
    trigger("actNew");
    // The weekdays are added up in one number, starting with Sunday as 1: Sunday 1 + Monday 2 +
    // Wednesday 8 = 11. KTO_NR 3 is the number of the account chosen by its name "Zuschläge".
    EXPECT_EQ(stored("ZUS_NAME, ZUS_TYP, ZUS_WOTAG, ZUS_ARBTAG, KTO_NR, ZUS_PROZ"),
              (QVariantList{u"Wochenende"_s, u"A"_s, 11, 2, 3, 27.5}));
    EXPECT_EQ(listed(), QStringList{u"Wochenende"_s});
    // The list shows texts in place of the stored codes: the kind of rule for "A" and the
    // account's name for 3.
    EXPECT_EQ(listed(1), QStringList{u"Arbeitzuschlag"_s});
    EXPECT_EQ(listed(4), QStringList{u"Zuschläge"_s});
}

TEST_F(SurchargeDialog, TheWorkingDayCanBeClearedAgain)
{
    t.insert(u"ZUSCHLAG"_s, {u"ZUS_ID"_s, 80, u"KTO_NR"_s, 3, u"ZUS_NAME"_s, u"Werktag"_s, u"ZUS_TYP"_s, u"A"_s,
                             u"ZUS_ARBTAG"_s, 1, u"ZUS_PROZ"_s, 10.0, u"ZUS_ART"_s, 1});
    TFrmEditStammdaten& w = open('U');
    w.selectKey(80);
    whenShown<TFrmEditZuschlag>([](TFrmEditZuschlag* d) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        EXPECT_TRUE(d->workingDayBox()->isChecked());
        // With both boxes empty the rule no longer depends on the kind of day.
        d->workingDayBox()->setChecked(false);
        d->okButton()->click();
    });
    trigger("actEdit");
    // The column goes back to NULL and not to 0.
    EXPECT_EQ(stored("ZUS_ARBTAG"), QVariantList{QVariant()});
}

TEST_F(SurchargeDialog, AMonthlyOvertimeRuleOpensAgainAsMonthAndKeepsItsType)
{
    // "N" is an overtime rule counted by the month and ZUS_ART 0 has the highest-only choice set;
    // the checks below show how both codes appear in the dialog.
    t.insert(u"ZUSCHLAG"_s, {u"ZUS_ID"_s, 81, u"KTO_NR"_s, 3, u"ZUS_NAME"_s, u"Monat"_s, u"ZUS_TYP"_s, u"N"_s,
                             u"ZUS_PROZ"_s, 25.0, u"ZUS_ART"_s, 0});
    TFrmEditStammdaten& w = open('U');
    w.selectKey(81);
    whenShown<TFrmEditZuschlag>([](TFrmEditZuschlag* d) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        EXPECT_TRUE(d->overtimeButton()->isChecked());
        EXPECT_TRUE(d->periodButton(TZuschlagRegel::Zeitraum::Monat)->isChecked());
        EXPECT_TRUE(d->periodGroup()->isVisibleTo(d));
        // Settings that concern a single day are hidden for a monthly rule.
        EXPECT_FALSE(d->dayPanel()->isVisibleTo(d));
        EXPECT_EQ(d->durationBox()->text(), u"Mehrzeitdauer zw."_s);
        EXPECT_TRUE(d->highestOnlyButton()->isChecked());
        // Going to the day and back must show the day panel in between and still end with the type
        // that was loaded.
        d->periodButton(TZuschlagRegel::Zeitraum::Tag)->setChecked(true);
        EXPECT_TRUE(d->dayPanel()->isVisibleTo(d));
        d->periodButton(TZuschlagRegel::Zeitraum::Monat)->setChecked(true);
        d->okButton()->click();
    });
    trigger("actEdit");
    EXPECT_EQ(stored("ZUS_TYP, ZUS_ART"), (QVariantList{u"N"_s, 0}));
}

TEST_F(SurchargeDialog, ChecksKeepTheDialogOpenWithTheFocusOnTheField)
{
    open('U');
    whenShown<TFrmEditZuschlag>([this](TFrmEditZuschlag* d) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        // The name still has its preset "neu", which the check does not accept as a name.
        d->okButton()->click();
        EXPECT_EQ(t.msgs.entries().value(0).kind, MsgKind::Warning);
        EXPECT_EQ(t.msgs.texts(), QStringList{u"Bitte vergeben Sie einen korrekten Namen\rfür diesen Zuschlag"_s});
        EXPECT_EQ(d->focusWidget(), d->nameEdit());
        typeInto(d->nameEdit(), u"Mehrarbeit"_s);
        // The messages are cleared before each OK, so the comparison sees only the one that this
        // attempt caused.
        t.msgs.clear();
        d->okButton()->click();
        // The checks stop at the first fault: the percentage is reported only after the name is in
        // order, and the duration only after the percentage.
        EXPECT_EQ(t.msgs.texts(), QStringList{u"Prozent muß immer einen Wert > 0 haben! "_s});
        EXPECT_EQ(d->focusWidget(), d->percentEdit());
        typeInto(d->percentEdit(), u"25"_s);
        d->durationBox()->setChecked(true);
        // From 8 to 6 ends before it begins. The start is taken as given and the focus goes to the
        // end, which is then corrected to 10.
        typeInto(d->durationFrom(), u"8"_s);
        typeInto(d->durationTo(), u"6"_s);
        t.msgs.clear();
        d->okButton()->click();
        EXPECT_EQ(t.msgs.texts(), QStringList{u"ACHTUNG !\rFür die Arbeitsdauer wurden keine richtigen Werte eingegeben !"_s});
        EXPECT_EQ(d->focusWidget(), d->durationTo());
        EXPECT_TRUE(d->isVisible());
        typeInto(d->durationTo(), u"10"_s);
        t.msgs.clear();
        d->okButton()->click();
        EXPECT_FALSE(d->isVisible());
    });
    trigger("actNew");
    EXPECT_EQ(stored("ZUS_NAME, ZUS_FLAGDAUER, ZUS_DAUERBEG, ZUS_DAUEREND"), (QVariantList{u"Mehrarbeit"_s, 1, 8, 10}));
}

TEST_F(SurchargeDialog, CancellingANewRuleLeavesNoRowCancellingAnEditedOneRestoresIt)
{
    open('U');
    whenShown<TFrmEditZuschlag>([this](TFrmEditZuschlag* d) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        // The new rule is written as soon as the dialog opens, so cancelling has to remove a row
        // and not just discard input.
        EXPECT_EQ(value(u"SELECT COUNT(*) FROM ZUSCHLAG"_s), QVariant(1));  // exists while the dialog is open
        typeInto(d->nameEdit(), u"Nacht"_s);
        // Answering No must keep the dialog and its input; only the Yes further down closes it.
        t.msgs.answer(MsgButton::No);
        d->cancelButton()->click();
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(t.msgs.texts(), QStringList{u"Alle bereits vorgenommenen Änderungen werden\rrückgängig gemacht.\r"
                                              "Soll man die Aktion jetzt ausführen?"_s});
        t.msgs.answer(MsgButton::Yes);
        d->cancelButton()->click();
    });
    trigger("actNew");
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM ZUSCHLAG"_s), QVariant(0));

    t.insert(u"ZUSCHLAG"_s, {u"ZUS_ID"_s, 82, u"KTO_NR"_s, 3, u"ZUS_NAME"_s, u"Sonntag"_s, u"ZUS_TYP"_s, u"A"_s,
                             u"ZUS_PROZ"_s, 50.0, u"ZUS_ART"_s, 1, u"ZUS_WOTAG"_s, 1});
    // The window is opened again after the insert, as the rule was written directly to the
    // database.
    TFrmEditStammdaten& again = open('U');
    again.selectKey(82);
    whenShown<TFrmEditZuschlag>([](TFrmEditZuschlag* d) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        EXPECT_TRUE(d->weekdayBox(Qt::Sunday)->isChecked());
        // Changes a weekday and the name, so that the restoring is checked for a ticked box as
        // well as for a text field.
        d->weekdayBox(Qt::Sunday)->setChecked(false);
        typeInto(d->nameEdit(), u"anders"_s);
        d->cancelButton()->click();
    });
    // Queued here and not among the dialog's steps; it only has to be there before cancel asks its
    // question.
    t.msgs.answer(MsgButton::Yes);
    trigger("actEdit");
    // Both columns are back at their old values: the name "Sonntag" and 1 for Sunday.
    EXPECT_EQ(stored("ZUS_NAME, ZUS_WOTAG"), (QVariantList{u"Sonntag"_s, 1}));
}

TEST_F(SurchargeDialog, ARuleBoundToAHolidayOfAnotherYearShowsThatHolidayAndTheHolidayCanBeCleared)
{
    // The holiday belongs to 2001, while the rule refers to it by its key 70 whatever year is
    // being worked in.
    t.insert(u"FEIERTAG"_s, {u"FID"_s, 70, u"ART"_s, 1, u"JAHR"_s, 2001, u"BEZ"_s, u"Neujahr"_s, u"SORTDATE"_s,
                             QDate(2001, 1, 1), u"DATUM"_s, u"01.01.2001"_s, u"AKTIV"_s, 1});
    t.insert(u"ZUSCHLAG"_s, {u"ZUS_ID"_s, 83, u"KTO_NR"_s, 3, u"ZUS_NAME"_s, u"Neujahr"_s, u"ZUS_TYP"_s, u"A"_s,
                             u"ZUS_PROZ"_s, 100.0, u"ZUS_ART"_s, 1, u"ZUS_FTAG"_s, 1, u"GFTAG_NR"_s, 70});
    TFrmEditStammdaten& w = open('U');
    w.selectKey(83);
    whenShown<TFrmEditZuschlag>([](TFrmEditZuschlag* d) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        // The box must offer the bound holiday even though its year is past; otherwise the rule
        // would look as if it had none, and OK could store that.
        EXPECT_EQ(d->holidayList()->currentText(), u"Neujahr (01.01.2001)"_s);
        EXPECT_EQ(d->holidayList()->itemText(0), QString());  // the empty entry takes it away
        d->holidayList()->setCurrentIndex(0);
        d->okButton()->click();
    });
    trigger("actEdit");
    // Only the link to the particular holiday becomes NULL; ZUS_FTAG keeps its 1.
    EXPECT_EQ(stored("ZUS_FTAG, GFTAG_NR"), (QVariantList{1, QVariant()}));
}

TEST_F(SurchargeDialog, TheListShowsWhatEachRuleWouldCoverForTheChosenMonth)
{
    // The rule pays 50 percent for work between 15:00 and 18:00.
    t.insert(u"ZUSCHLAG"_s, {u"ZUS_ID"_s, 84, u"KTO_NR"_s, 3, u"ZUS_NAME"_s, u"Spät"_s, u"ZUS_TYP"_s, u"A"_s,
                             u"ZUS_PROZ"_s, 50.0, u"ZUS_ART"_s, 1, u"ZUS_FLAGBEGEND"_s, 1, u"ZUS_ARZBEG"_s, QTime(15, 0),
                             u"ZUS_ARZEND"_s, QTime(18, 0)});
    // Two days, 4 and 5 March 2024, with work from 8:00 to 16:30, which reaches one and a half
    // hours into the rule's time.
    for (int d = 4; d <= 5; ++d)
        t.insert(u"ZBKOMP"_s, {u"ID"_s, 700 + d, u"MAID"_s, kEmployee, u"DATUM"_s, QDate(2024, 3, d), u"BEGIN_ZEIT"_s,
                               QDateTime(QDate(2024, 3, d), QTime(8, 0), Qt::UTC), u"ENDE_ZEIT"_s,
                               QDateTime(QDate(2024, 3, d), QTime(16, 30), Qt::UTC), u"ZEIT"_s, QTime(8, 30), u"STATUS"_s, 1});
    TFrmEditStammdaten& w = open('U');
    auto* panel = qobject_cast<TZuschlagAbdeckungPanel*>(w.panel());
    // The cast gives null if the window shows another panel or none; the test has to stop here,
    // because the panel is used next.
    ASSERT_NE(panel, nullptr);
    panel->Choose(kEmployee, 2024, 3);
    const QTableWidget* table = panel->table();
    ASSERT_EQ(table->rowCount(), 1);
    QStringList cells;
    for (int c = 0; c < table->columnCount(); ++c)
        cells << table->item(0, c)->text();
    // The overlap is 15:00 to 16:30, 1:30 a day and 3:00 for both days. Half of that, at 50
    // percent, is the 1:30 in the last cell.
    EXPECT_EQ(cells, (QStringList{u"Spät"_s, u"Zuschläge"_s, u"50,00"_s, u"3:00"_s, u"3:00"_s, u"1:30"_s}));
    // April has no bookings. The rule keeps its row and shows 0:00, which also proves that the
    // table is filled anew for the chosen month.
    panel->Choose(kEmployee, 2024, 4);
    EXPECT_EQ(panel->table()->item(0, 3)->text(), u"0:00"_s);
}

// ---------------------------------------------------------------------------------------
// Base values

TEST_F(MasterDialogs, BaseValuesTakeACommaOrAPointAndRefuseWhatIsNoNumber)
{
    // This dialog is built and shown directly, without the master window, so its steps can stand
    // in the test itself.
    TFrmBasisWerte dialog(*t.data);
    EXPECT_EQ(dialog.windowTitle(), u"Systemeinstellungen - Basiswerte"_s);
    EXPECT_EQ(dialog.maxShiftEdit()->text(), u"15,00"_s);
    dialog.show();
    // Two valid entries, one with a comma and one with a point, stand beside a word that is no
    // number, to see whether the valid ones are stored regardless.
    typeInto(dialog.minAbsenceEdit(), u"7,5"_s);
    typeInto(dialog.maxShiftEdit(), u"7.5"_s);
    typeInto(dialog.deductionEdit(), u"zehn"_s);
    dialog.okButton()->click();
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(t.msgs.texts().size(), 1);
    EXPECT_TRUE(t.msgs.texts().first().startsWith(u"\"zehn\" ist keine Zahl."_s)) << messages();
    EXPECT_EQ(dialog.focusWidget(), dialog.deductionEdit());
    // The valid 7,5 was not taken over either: the values are stored together or not at all.
    EXPECT_DOUBLE_EQ(t.data->BaseSettings.MinAbwesend, 5);  // nothing stored

    typeInto(dialog.deductionEdit(), u"10"_s);
    dialog.wageTypeBox()->setChecked(false);
    dialog.okButton()->click();
    EXPECT_FALSE(dialog.isVisible());
    // Comma and point lead to the same value, 7.5.
    EXPECT_DOUBLE_EQ(t.data->BaseSettings.MinAbwesend, 7.5);
    EXPECT_DOUBLE_EQ(t.data->BaseSettings.MaxSchicht, 7.5);
    EXPECT_DOUBLE_EQ(t.data->BaseSettings.Pauschalab, 10);
    // A second dialog reads the values afresh and shows them in its own format, 7,50, however they
    // were typed.
    TFrmBasisWerte again(*t.data);
    EXPECT_EQ(again.minAbsenceEdit()->text(), u"7,50"_s);
    EXPECT_FALSE(again.wageTypeBox()->isChecked());
}

// The firm's name stands on printouts and approvals: the window refuses what the start's
// question refuses too.
TEST_F(MasterDialogs, BaseValuesRefuseAFirmNameThatCannotBeStored)
{
    struct Case { QString typed; QString stored; const char* message; };
    // The valid name comes last, since the first two cases expect the stored name to be "NoName"
    // still. Š is outside Latin-1, whereas ü and ö are within it. The blanks around the valid name
    // are not stored.
    const Case cases[] = {
        {u"  "_s, u"NoName"_s, "Bitte geben Sie den Namen Ihrer Firma ein."},
        {u"Š-Werk"_s, u"NoName"_s, "Das Zeichen \"Š\" kann im Firmennamen nicht gespeichert werden."},
        {u" Müller & Söhne "_s, u"Müller & Söhne"_s, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        t.msgs.clear();
        TFrmBasisWerte dialog(*t.data);
        dialog.show();
        typeInto(dialog.userEdit(), c.typed);
        dialog.okButton()->click();
        EXPECT_EQ(t.msgs.texts(), *c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
        // The dialog stays open exactly when a message is expected, that is, when the message text
        // is not empty.
        EXPECT_EQ(dialog.isVisible(), *c.message != 0);
        EXPECT_EQ(t.data->BaseSettings.Anwender, c.stored);
    }
}

TEST_F(MasterDialogs, BaseValuesChooseTheHolidaysWageTypeOrNone)
{
    // Inserted directly into the table, so the lookup lists must be loaded again before the dialog
    // can offer the wage type by name.
    t.insert(u"LOHNARTEN"_s, {u"LA_ID"_s, 40, u"LA_NR"_s, 40, u"LA_NAME"_s, u"Feiertagslohn"_s});
    t.data->LoadLookupLists();
    // The order counts: the first pass stores the wage type and the second takes it away again.
    // The other way round, choosing none would change nothing.
    for (const QString& choice : {u"Feiertagslohn"_s, QString()}) {
        TFrmBasisWerte dialog(*t.data);
        QComboBox* box = dialog.holidayWageTypeBox();
        dialog.show();
        // The empty text finds the blank entry, which stands for no wage type.
        box->setCurrentIndex(box->findText(choice));
        dialog.okButton()->click();
        EXPECT_FALSE(dialog.isVisible()) << messages();
        // No wage type is read back as 0; the chosen one as 40.
        EXPECT_EQ(ReadBasisWerte(*t.data).feiertagLohnart, choice.isEmpty() ? 0 : 40);
        TFrmBasisWerte again(*t.data);
        // A fresh dialog must find its way back from the stored value to the same entry, the blank
        // one included.
        EXPECT_EQ(again.holidayWageTypeBox()->currentText(), choice);
    }
}

} // namespace
