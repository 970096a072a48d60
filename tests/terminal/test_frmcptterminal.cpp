// The window "CPT Terminal" driven as a clerk would: what it shows of the terminal and which
// slot it finds, the retry while the terminal does not answer, the enabling of its controls,
// saving a slot, the synchronisation in the log window (finished or cancelled), the settings
// dialog, and the settings written back on closing.

#include "database/data.h"
#include "terminal/cpt.h"
#include "terminal/cptsettings.h"
#include "terminal/cptterminal.h"
#include "terminal/termencode.h"
#include "terminal/ui/dlgcptsetup.h"
#include "terminal/ui/frmcptterminal.h"
#include "tests/support/testdata.h"
#include "tests/support/whenshown.h"
#include "widgets/kindbutton.h"
#include "widgets/viewwork.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using testing_support::TestData;
using testing_support::whenShown;

namespace {

// These strings must agree with the terminal that SetUp configures: hardware 0x1A is shown as
// "1A", version 2 and 1 as "2.1". A terminal that does not match a stored slot gives terminal
// number 0, so changing one side alone breaks most slot expectations.
const TCptSlot kCpt10{u"CPT10"_s, u"1A"_s, u"2.1"_s};

std::string str(const QString& s) { return s.toStdString(); }

// Answers questions like ScriptedMessages, but lets a test act while a question is open.
class ActingMessages : public ScriptedMessages
{
public:
    // May stay empty; confirm() then behaves as the plain scripted answer.
    std::function<void()> onConfirm;
    MsgButton confirm(const QString& text, MsgButtons buttons, MsgButton safeDefault, MsgKind kind) override
    {
        // Called before the scripted answer is handed back, so the code that asked is still
        // waiting inside confirm() while the test presses other buttons.
        if (onConfirm)
            onConfirm();
        return ScriptedMessages::confirm(text, buttons, safeDefault, kind);
    }
};

// Each test starts with one answering terminal at system 1, node 1, its slot stored under number
// 2, and one employee with a badge. The tests change this start through the helpers and then call
// open().
class TerminalWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both variables point into temporary directories, which keeps the user's own settings and
        // any real terminal folder out of the tests.
        qputenv("TALLWERK_USER_CONFIG", QFile::encodeName(m_config.path()));
        qputenv("TALLWERK_CPT_ROOT", root.path().toLocal8Bit());
        addTerminal(1, 1, "CPT10", 0x1A);
        // Slot 2 is why the tests expect terminal number 2 when nothing else is arranged.
        settings().SaveSlot(2, kCpt10);
        // MA_ID 101 links the badge row to the employee, while MA_NR 1001 is the number that
        // appears in terminal records and that swipe() takes.
        t.insert(u"MITARBEITER"_s, {u"MA_ID"_s, 101, u"MA_NR"_s, 1001, u"MA_VNAME"_s, u"Anna"_s, u"MA_NAME"_s,
                                    u"Weber"_s, u"MA_EINTDAT"_s, QDate(2020, 1, 1), u"MA_AUSGESCHIE"_s, 0});
        t.insert(u"AUSWEIS"_s, {u"AW_ID"_s, 301, u"AW_MAID"_s, 101, u"AW_NR"_s, u"ab12"_s, u"AW_TERM2"_s, u"1"_s});
    }
    void TearDown() override
    {
        // The window goes first, while the variables still name this test's folders and the data
        // it was built on still exists.
        window.reset();
        init_bbs();
        qunsetenv("TALLWERK_CPT_ROOT");
        qunsetenv("TALLWERK_USER_CONFIG");
    }

    TData& data() { return *t.data; }
    // Made anew on each call over the same Setup, so a check after a click does not look at an
    // object the test filled earlier.
    TCptSettings settings() { return TCptSettings(data().Setup()); }
    CptTerminal terminal(int node = 1) const { return CptTerminal(root.path(), 1, node); }

    void addTerminal(int system, int node, const QByteArray& name, quint16 hardware, bool faulty = false)
    {
        // Calling this again for the same system and node changes the existing terminal, which the
        // opening test uses to rename it or make it faulty. A failed ASSERT leaves only this
        // helper; the test itself goes on.
        ASSERT_EQ(CptTerminal(root.path(), system, node).Configure([&](CptTerminalConfig& c) {
            c.configName = name;
            c.hardware = hardware;
            c.versionMajor = 2;
            c.versionMinor = 1;
            c.faulty = faulty;
        }), cpt::Ok);
    }
    void swipe(int maNr, int kind, const QDateTime& moment)
    {
        int kindByte = 0;
        QByteArray text;
        TTermBooking booking;
        booking.maNr = maNr;
        booking.kind = kind;
        booking.moment = tv::fromDateTime(moment);
        // Encoded as CPT10 whatever name the terminal was given, so a test that swipes needs a
        // terminal with the packed encoding. The record lands in chain 2 of terminal 1/1.
        ASSERT_TRUE(TTermEncode(u"CPT10"_s).Encode(booking, kindByte, text));
        ASSERT_EQ(cpt_load(1, 1, 2, text.constData(), kindByte), cpt::Ok);
    }
    int records(int chain, int node = 1) const
    {
        int count = 0;
        // EXPECT instead of ASSERT, because the fatal form cannot be used in a function that
        // returns a value.
        EXPECT_EQ(terminal(node).Chain(chain).Count(count), cpt::Ok);
        return count;
    }
    int stored(const QString& table)
    {
        return t.rows(u"SELECT COUNT(*) FROM "_s + table)[0][0].toInt();
    }

    void open()
    {
        // make_unique builds the new window before the old one is destroyed. Tests that open
        // several windows therefore call window.reset() in between, so that two do not exist at
        // once.
        window = std::make_unique<TCPTTerminal>(data());
        window->show();
    }
    QStringList shownInfo() const
    {
        // The order is name, configuration state, hardware, version, free space; the expected
        // lists in the tests rely on it.
        return {window->configNameField()->text(), window->configurationField()->text(), window->hardwareField()->text(),
                window->versionField()->text(), window->freeSpaceField()->text()};
    }
    // Sync group, "Speichern", "Terminaleinstellungen", terminal number, retry timer.
    std::string enabling() const
    {
        std::string out;
        // The casts give the braced list one common element type; without them the different
        // widget classes would not deduce to an initializer list.
        for (const QWidget* w : {static_cast<QWidget*>(window->syncGroup()), static_cast<QWidget*>(window->saveButton()),
                                 static_cast<QWidget*>(window->settingsButton()),
                                 static_cast<QWidget*>(window->terminalNumberSpin())})
            out += w->isEnabled() ? '1' : '0';
        // A working terminal with a slot gives "1111"; one that does not answer gives
        // "0000+retry".
        return out + (window->retryTimer().isActive() ? "+retry" : "");
    }
    // The events are delivered directly, so what the button's handler does within the click,
    // including a modal dialog or a whole synchronisation, is over when this returns.
    static void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    // Starts the synchronisation and lets `act` read the log window once the run has
    // finished (or after five seconds). The run lets events happen while it works, so the
    // window is watched by a timer instead of waiting inside one of those events.
    void startAndWatch(const std::function<void(TViewWork*)>& act)
    {
        // Registered before the click at the end, because that click does not return until the log
        // window is done.
        whenShown<TViewWork>([act](TViewWork* log) {
            // The log window owns the timer, and it is also the context of the connection below,
            // so no tick can arrive after the window is gone.
            auto* watch = new QTimer(log);
            // Not a QObject and so without a parent; it is deleted by hand in the tick that ends
            // the watch.
            auto* waited = new QElapsedTimer;
            waited->start();
            QObject::connect(watch, &QTimer::timeout, log, [=] {
                // The button reads "Schließen" once the run has finished. After five seconds `act`
                // is called all the same, so that the test cannot hang; the caller has to check
                // for itself whether the run really finished.
                if (!log->button()->text().contains(u"Schließen"_s) && waited->elapsed() < 5000)
                    return;
                // Stopped before `waited` is deleted and before `act` runs: if `act` lets events
                // happen, another tick would use the deleted clock and call `act` a second time.
                watch->stop();
                delete waited;
                act(log);
            });
            watch->start(10);
        });
        click(window->startButton());
    }

    QTemporaryDir m_config;
    QTemporaryDir root;
    TestData t;
    ActingMessages msgs;   // after the data module's: the one answering
    // Declared last, so it is destroyed before the message object and the test data, even if
    // TearDown did not get to it.
    std::unique_ptr<TCPTTerminal> window;
};

// ---------------------------------------------------------------------------------------
// Opening: the terminal's information and its slot

TEST_F(TerminalWindow, OpensWithTheTerminalsInformationAndItsSlot)
{
    struct Case
    {
        const char* name;
        std::function<void()> prepare;
        QStringList shown;
        int terminalNumber;
        const char* enabling;
    };
    // All five information fields show the same word when no terminal answers.
    const QStringList unknown(5, u"unbekannt"_s);
    // The cases separate three states. An answering terminal without a slot keeps the number field
    // usable, since choosing a number is how it gets one. A faulty one is still recognised as slot
    // 2, yet everything is disabled and the retry runs. A missing one shows neither information
    // nor slot.
    const QList<Case> cases = {
        {"a known terminal", [] {}, {u"CPT10"_s, u"Ok"_s, u"1A"_s, u"2.1"_s, u"4000"_s}, 2, "1111"},
        {"an unknown terminal", [&] { addTerminal(1, 1, "CPT11", 0x1A); },
         {u"CPT11"_s, u"Ok"_s, u"1A"_s, u"2.1"_s, u"4000"_s}, 0, "0001"},
        {"a faulty configuration", [&] { addTerminal(1, 1, "CPT10", 0x1A, true); },
         {u"CPT10"_s, u"Fehler"_s, u"1A"_s, u"2.1"_s, u"4000"_s}, 2, "0000+retry"},
        {"no terminal at the stored node", [&] { settings().Write(1, 9, TCptSteps()); }, unknown, 0, "0000+retry"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes what the case before did to the terminal and the stored node; the default
        // argument also clears the faulty flag.
        addTerminal(1, 1, "CPT10", 0x1A);
        settings().Write(1, 1, TCptSteps());
        c.prepare();
        open();
        EXPECT_EQ(shownInfo(), c.shown);
        EXPECT_EQ(window->terminalNumberSpin()->value(), c.terminalNumber);
        EXPECT_EQ(enabling(), c.enabling);
        window.reset();
    }
    open();
    EXPECT_EQ(window->windowTitle(), u"CPT Terminal"_s);
    EXPECT_EQ(window->behaviour().helpTopic(), u"Terminal.htm"_s);
}

TEST_F(TerminalWindow, TheStepSwitchesComeFromAHandWrittenSettingsFile)
{
    QFile file(data().Setup().fileName());
    ASSERT_TRUE(file.open(QIODevice::Append));
    // 0xF6 is "ö" in Latin-1, so the key is stored as a single byte and not as UTF-8. The section
    // name is written exactly as the settings expect it.
    file.write("[CPT Termanal]\r\nKnotenNr=1\r\nNamenL\xf6schen=1\r\nBuchungen=0\r\nMitarbeiterAusweisImport=1\r\n");
    file.close();
    // The file was changed behind the back of the loaded settings; without the sync they could
    // still hold the values from before.
    data().Setup().settings().sync();
    open();
    EXPECT_TRUE(window->deleteNamesBox()->isChecked());
    EXPECT_FALSE(window->bookingsBox()->isChecked());
    EXPECT_TRUE(window->badgeImportBox()->isChecked());
    // The file has no key for this switch, so it keeps its default. Deleting the names disables
    // the box but leaves its tick alone.
    EXPECT_TRUE(window->employeeNamesBox()->isChecked());
    EXPECT_FALSE(window->employeeNamesBox()->isEnabled()) << "names are not sent while the list is deleted";
    EXPECT_FALSE(window->wageTypeNamesBox()->isEnabled());
}

TEST_F(TerminalWindow, ATerminalThatStartsAnsweringIsFoundOnTheNextRetry)
{
    // Nothing is configured at node 5 yet, so the window opens in its retrying state.
    settings().Write(1, 5, TCptSteps());
    open();
    ASSERT_EQ(enabling(), "0000+retry");
    addTerminal(1, 5, "CPT10", 0x1A);
    // qWaitFor lets events run, so the window's own timer has to find the terminal; the test does
    // not prod it. Three seconds is the limit for at least one retry.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->retryTimer().isActive(); }, 3000));
    EXPECT_EQ(window->configNameField()->text(), u"CPT10"_s);
    EXPECT_EQ(window->terminalNumberSpin()->value(), 2);
    EXPECT_EQ(enabling(), "1111");
}

TEST_F(TerminalWindow, AnotherSystemOrNodeIsAskedAtOnce)
{
    addTerminal(1, 2, "TD192A", 0x2B);
    settings().SaveSlot(3, {u"TD192A"_s, u"2B"_s, u"2.1"_s});
    open();
    window->nodeSpin()->setFocus();
    // One step up takes the node from 1 to 2. The checks follow without any waiting, so the new
    // terminal must be read within the key press itself.
    QTest::keyClick(window->nodeSpin(), Qt::Key_Up);
    EXPECT_EQ(window->configNameField()->text(), u"TD192A"_s);
    EXPECT_EQ(window->terminalNumberSpin()->value(), 3);
    window->systemSpin()->setFocus();
    // The node stays at 2, and system 2 has no terminal there, so the window has to drop the slot
    // it had just found.
    QTest::keyClick(window->systemSpin(), Qt::Key_Up);
    EXPECT_EQ(window->configNameField()->text(), u"unbekannt"_s);
    EXPECT_EQ(window->terminalNumberSpin()->value(), 0);
    EXPECT_EQ(enabling(), "0000+retry");
}

TEST_F(TerminalWindow, TheTerminalNumberAndDeletingNamesSwitchTheControls)
{
    open();
    window->terminalNumberSpin()->setValue(0);
    EXPECT_EQ(enabling(), "0001");
    // No slot is stored under 4; a number other than 0 is enough to enable the controls.
    window->terminalNumberSpin()->setValue(4);
    EXPECT_EQ(enabling(), "1111");
    click(window->deleteNamesBox());
    EXPECT_FALSE(window->employeeNamesBox()->isEnabled());
    EXPECT_FALSE(window->wageTypeNamesBox()->isEnabled());
    EXPECT_TRUE(window->employeeBadgesBox()->isEnabled());
    click(window->deleteNamesBox());
    EXPECT_TRUE(window->employeeNamesBox()->isEnabled());
    EXPECT_TRUE(window->wageTypeNamesBox()->isEnabled());
}

TEST_F(TerminalWindow, SavingASlotAsksBeforeReplacingAnother)
{
    const TCptSlot other{u"ALT"_s, u"01"_s, u"1.0"_s};
    struct Case { const char* name; int slot; bool taken; MsgButton answer; bool asked; TCptSlot after; };
    // In the first case the scripted answer is No and the slot is saved nevertheless, which shows
    // that a free slot is written without consulting the answer.
    const Case cases[] = {
        {"a free slot", 1, false, MsgButton::No, false, kCpt10},
        {"a taken slot, kept", 3, true, MsgButton::No, true, other},
        {"a taken slot, replaced", 3, true, MsgButton::Yes, true, kCpt10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.taken)
            settings().SaveSlot(c.slot, other);
        open();
        window->terminalNumberSpin()->setValue(c.slot);
        // Drops the questions of earlier cases, so the count below belongs to this click alone.
        msgs.clear();
        msgs.answer(c.answer);
        click(window->saveButton());
        EXPECT_EQ(msgs.texts().size(), c.asked ? 1 : 0);
        if (c.asked) {
            EXPECT_EQ(str(msgs.texts().first()), "Ein Terminal mit diesem Nummer existiert schon.\r"
                                                 "Wollen Sie vorhandene Terminaldaten ersetzen?");
        }
        EXPECT_EQ(settings().Slot(c.slot), c.after);
        window.reset();
    }
}

// ---------------------------------------------------------------------------------------
// The synchronisation

TEST_F(TerminalWindow, StartingSynchronisesInTheLogWindowWithColouredLines)
{
    swipe(1001, termkind::Kommt, QDateTime(QDate(2024, 3, 4), QTime(8, 0)));
    // No employee has number 4711. This booking must be reported and removed from the terminal
    // without reaching ZEITBU.
    swipe(4711, termkind::Kommt, QDateTime(QDate(2024, 3, 4), QTime(8, 0)));
    open();
    ASSERT_EQ(window->freeSpaceField()->text(), u"3998"_s);
    // Switching off four steps keeps the log short: the employee badges and the bookings are what
    // the expected lines come from.
    window->wageTypeBadgesBox()->setChecked(false);
    window->employeeNamesBox()->setChecked(false);
    window->wageTypeNamesBox()->setChecked(false);
    window->clockBox()->setChecked(false);

    QString caption;
    QStringList lines;
    bool finished = false;
    // The results are copied out while the log window exists and are checked after it has closed.
    startAndWatch([&](TViewWork* log) {
        caption = log->windowTitle();
        finished = log->button()->text().contains(u"Schließen"_s);
        for (QTextBlock b = log->lines()->document()->begin(); b.isValid(); b = b.next()) {
            // The colour of a line is that of its first fragment. An empty block has no fragment
            // to ask, so it counts as black.
            const QColor colour = b.begin() != b.end() ? b.begin().fragment().charFormat().foreground().color()
                                                       : QColor(Qt::black);
            // Black must be tested first, as it would otherwise fall through to blue. Testing for
            // a component above 0 instead of an exact value accepts dark shades too: 128, 0, 0 is
            // still red.
            const QString name = colour == QColor(Qt::black) ? u"schwarz"_s
                                 : colour.red() > 0          ? u"rot"_s
                                 : colour.green() > 0        ? u"grün"_s
                                                             : u"blau"_s;
            lines << name + u": "_s + b.text();
        }
        click(log->button());
    });
    EXPECT_EQ(caption, u"Daten mit dem CPT-Terminal synchronisieren"_s);
    EXPECT_TRUE(finished) << "the log window's button does not read \"Schließen\"";
    // Guards the index and last-line checks below and prints the whole log when the run broke off
    // early.
    ASSERT_GE(lines.size(), 8) << str(lines.join(u'\n'));
    EXPECT_EQ(lines.mid(0, 4), (QStringList{u"schwarz: !!! Mitarbeiterausweise"_s, u"grün: ab12______ 001001 - eingefügt!"_s,
                                            u"blau: 0 - gelöscht!"_s, u"blau: 1 - eingefügt!"_s}));
    EXPECT_TRUE(lines.contains(u"rot: Keine Mitarbeiter mit Nr 4711! - gelöscht!"_s)) << str(lines.join(u'\n'));
    EXPECT_EQ(lines.last(), u"schwarz: !!! ENDE !!!"_s);
    EXPECT_EQ(stored(u"ZEITBU"_s), 1);
    EXPECT_EQ(records(2), 0);
    // 4000 places less two bookings were 3998. The run removes both bookings and adds one badge
    // record, which makes 3998 + 2 - 1 = 3999.
    EXPECT_EQ(window->freeSpaceField()->text(), u"3999"_s) << "the information was not read again";
}

TEST_F(TerminalWindow, CancellingInTheLogWindowRollsTheRunBack)
{
    t.insert(u"MITARBEITER"_s, {u"MA_ID"_s, 102, u"MA_NR"_s, 1002, u"MA_NAME"_s, u"Müller"_s, u"MA_EINTDAT"_s,
                                QDate(2020, 1, 1), u"MA_AUSGESCHIE"_s, 0});
    // The text is the badge number filled to ten characters with underscores, then the six-digit
    // employee number. Badge 4711 is free and is taken without a question, so there is already
    // something to roll back when the next record asks.
    ASSERT_EQ(cpt_load(1, 1, 3, "4711______001002", 0x10), cpt::Ok);
    ASSERT_EQ(cpt_load(1, 1, 3, "ab12______001002", 0x10), cpt::Ok);   // Weber's badge number: asks
    swipe(1001, termkind::Kommt, QDateTime(QDate(2024, 3, 4), QTime(8, 0)));
    open();
    window->badgeImportBox()->setChecked(true);
    // While the question is open the clerk presses "Abbrechen" in the log window.
    bool closed = false;
    msgs.onConfirm = [&] {
        // The test has no pointer to the log window, so it is looked up by type among the visible
        // top-level windows.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* log = qobject_cast<TViewWork*>(w); log && log->isVisible()) {
                click(log->button());
                closed = !log->isVisible();
            }
    };
    // The question is answered with Yes, so the run stops because of the cancel and not because of
    // a refusal.
    msgs.answer(MsgButton::Yes);
    click(window->startButton());
    EXPECT_TRUE(closed);
    // The one row left is the badge from SetUp; both chains also keep the records they started
    // with.
    EXPECT_EQ(stored(u"AUSWEIS"_s), 1) << "the badge taken before the cancel was not rolled back";
    EXPECT_EQ(records(3), 2);
    EXPECT_EQ(stored(u"ZEITBU"_s), 0);
    EXPECT_EQ(records(2), 1);
}

TEST_F(TerminalWindow, TerminalSettingsOpenForTheShownTerminal)
{
    open();
    // -1 is not a value the dialog should report, so the checks fail if the dialog was not shown.
    int system = -1, node = -1, number = -1;
    whenShown<TdlgCPTSetup>([&](TdlgCPTSetup* dialog) {
        system = dialog->system();
        node = dialog->node();
        number = dialog->terminalNumber();
        // Ends the dialog; until then the click on the settings button does not return.
        dialog->reject();
    });
    click(window->settingsButton());
    EXPECT_EQ(system, 1);
    EXPECT_EQ(node, 1);
    EXPECT_EQ(number, 2);
}

TEST_F(TerminalWindow, ClosingWritesNumbersAndStepsBackButNotTheTerminalNumber)
{
    // A terminal answers at the new address too, so the window is in its normal state when it
    // closes.
    addTerminal(3, 7, "CPT10", 0x1A);
    open();
    window->systemSpin()->setValue(3);
    window->nodeSpin()->setValue(7);
    window->terminalNumberSpin()->setValue(4);
    window->badgeImportBox()->setChecked(true);
    window->bookingsBox()->setChecked(false);
    window->close();
    EXPECT_FALSE(window->retryTimer().isActive());

    // A second TSetup on the same file reads what was really written, not what the first one holds
    // in memory.
    TSetup reread(data().Setup().fileName());
    const TCptSettings after(reread);
    EXPECT_EQ(after.System(), 3);
    EXPECT_EQ(after.Node(), 7);
    // Starts from the default switches, so the comparison also catches a step that was changed
    // without being touched.
    TCptSteps expected;
    expected.badgeImport = true;
    expected.bookings = false;
    EXPECT_EQ(after.Steps(), expected);
    // Number 4 was chosen but not saved with the button, so closing must not create that slot, and
    // slot 2 remains the match.
    EXPECT_FALSE(after.SlotExists(4));
    EXPECT_EQ(after.FindSlot(kCpt10), 2);
}

} // namespace
