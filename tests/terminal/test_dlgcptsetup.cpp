// The window "CPT Terminal Einstellungen" driven as a clerk would: opening on the template
// of the settings file, the preset list with its buttons and the preset dialog, the cost
// prompts, saving the template and sending it to a terminal folder.

#include "database/messages.h"
#include "database/setup.h"
#include "terminal/cpt.h"
#include "terminal/cptaccess.h"
#include "terminal/cptterminal.h"
#include "terminal/ui/dlgcptsetup.h"
#include "terminal/ui/formpresetedit.h"
#include "tests/support/whenshown.h"
#include "widgets/datetimefield.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStyle>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using testing_support::whenShown;

namespace {

// toStdString gives UTF-8, which lets the expected texts be plain literals and keeps umlauts
// readable in a failure message.
std::string str(const QString& text) { return text.toStdString(); }
// Joining the records lets a single comparison cover their number, order and content.
std::string joined(const QList<QByteArray>& records) { return records.join('|').toStdString(); }

// The click is handled before this returns, including a dialog that the button opens. Whatever is
// to answer that dialog must therefore be arranged before the call.
void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

// A click on the box itself (the space beside a check box does not toggle it).
void click(QCheckBox* box)
{
    // The indicator's width depends on the style, so the point is computed from it: a width of 13
    // gives x = 7, inside the box. A QCheckBox pointer picks this overload over the one for
    // QAbstractButton because it matches exactly.
    const int indicator = box->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(indicator / 2 + 1, box->height() / 2));
}

// Selecting everything first makes the typed keys replace the old time instead of being inserted
// into it. The tests type times both with and without the colon.
void typeTime(TDateTimeField* field, const QString& text)
{
    field->selectAll();
    QTest::keyClicks(field, text);
}

// Commands count from 1, and 0 marks an empty slot, so a command stands one index lower in the
// dialog's box: 9 is at index 8. Day 0 means all days, 1 is Sunday and 7 is Saturday, which equals
// the index in the day box.
TCptPreset preset(int command, int day, QTime from, QTime to)
{
    TCptPreset p;
    p.command = command;
    p.day = day;
    p.from = from;
    p.to = to;
    return p;
}

// Presets 1..count, each a "Kommen" starting at its number as the hour.
QList<TCptPreset> numberedPresets(int count)
{
    QList<TCptPreset> presets;
    // The number serves as the hour, so count must stay below 24 for the times to be valid.
    for (int i = 1; i <= count; ++i)
        presets.append(preset(1, 0, QTime(i, 0), QTime(i, 30)));
    return presets;
}

// Gives each test its own temporary folder holding the settings file, the user configuration and
// the terminal root. A test first writes the settings file or adds a terminal if it needs one,
// then calls open() or openWith(), and scripts the answers to prompts before the click that raises
// them.
class SetupDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test goes on without its
        // folder.
        ASSERT_TRUE(m_dir.isValid());
        qputenv("TALLWERK_USER_CONFIG", QFile::encodeName(m_dir.filePath(u"config"_s)));
        qputenv("TALLWERK_CPT_ROOT", QFile::encodeName(m_dir.filePath(u"Terminal"_s)));
        // Comes after both variables are set, so that the initialisation runs with this test's
        // paths in place.
        init_bbs();
    }
    void TearDown() override
    {
        // The dialog was built on *setup, so it has to go first.
        dialog.reset();
        setup.reset();
        init_bbs();
        qunsetenv("TALLWERK_CPT_ROOT");
        qunsetenv("TALLWERK_USER_CONFIG");
    }

    QString iniPath() const { return m_dir.filePath(u"tallwerk.ini"_s); }
    // The bytes are written as they are, without text conversion, so a test can supply a file in
    // an old code page. The file is closed when the function ends, and the contents are then there
    // for TSetup to read.
    void writeIni(const QByteArray& contents)
    {
        QFile file(iniPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(contents);
    }
    // Without an argument the settings file in the test's folder is used, whether or not it exists
    // yet. Waiting until the window is exposed matters because the tests then send mouse events to
    // it.
    void open(const QString& ini = {})
    {
        setup = std::make_unique<TSetup>(ini.isEmpty() ? iniPath() : ini);
        dialog = std::make_unique<TdlgCPTSetup>(*setup, 1, 1, 3);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }
    void openWith(const QList<TCptPreset>& presets)
    {
        open();
        // Starting from the values already shown leaves the settings other than the presets
        // untouched. The presets go straight into the dialog, so the settings file does not hold
        // them until a test saves the template.
        TCptSetupTemplate t = dialog->values();
        t.presets = presets;
        dialog->showValues(t);
    }
    // Reads through the view's own model, and so checks what the list displays. Columns 0, 1 and 2
    // are command, day and time span.
    QString cell(int row, int column) const
    {
        return dialog->presetList()->model()->index(row, column).data().toString();
    }
    QStringList rows() const
    {
        QStringList texts;
        for (int row = 0; row < dialog->presetModel().rowCount(); ++row)
            texts.append(cell(row, 0) + u", "_s + cell(row, 1) + u", "_s + cell(row, 2));
        return texts;
    }
    std::string shownRows() const { return str(rows().join(u'|')); }
    // The capacity limits how many records the terminal can hold; a small value is how a test
    // makes sending fail.
    void addTerminal(int capacity = CptTerminalConfig::kDefaultCapacity)
    {
        ASSERT_EQ(CptTerminal(CptRoot(), 1, 1).Configure([&](CptTerminalConfig& c) {
            c.configName = "CPT10";
            c.capacity = capacity;
        }), cpt::Ok);
    }
    // cpt_getnext gets no chain number and carries on from the preceding cpt_getfirst, so no other
    // walk may be started inside this loop.
    QList<QByteArray> commandChain()
    {
        QList<QByteArray> texts;
        CptRecord r;
        for (int result = cpt_getfirst(1, 1, 5, &r); result == cpt::Ok; result = cpt_getnext(&r))
            texts.append(r.Text());
        return texts;
    }
    // The stand-in terminal carries out its commands during the first pause.
    void workOffDuringPause(Qt::CursorShape* cursorDuringPause = nullptr)
    {
        // The callback runs later, inside the sending, so the variable behind cursorDuringPause
        // must still be alive then. overrideCursor() is null when no cursor is set, hence the test
        // before reading the shape.
        dialog->sender().setPause([cursorDuringPause](int) {
            if (cursorDuringPause && QApplication::overrideCursor())
                *cursorDuringPause = QApplication::overrideCursor()->shape();
            CptRecord r;
            // cpt_setstatus takes no record and acts on the one the walk has just reached, so it
            // has to be called before cpt_getnext moves on. The chain is released after the walk
            // has ended.
            for (int result = cpt_getfirst(1, 1, 5, &r); result == cpt::Ok; result = cpt_getnext(&r))
                cpt_setstatus(255);
            cpt_release(1, 1, 5, 255);
        });
    }

    // Takes the place of the message boxes: answer() is called before the click that asks, and
    // texts(), errors() and entries() tell afterwards what was shown.
    ScriptedMessages msgs;
    std::unique_ptr<TSetup> setup;
    std::unique_ptr<TdlgCPTSetup> dialog;

private:
    // The folder is deleted with the fixture, after TearDown has destroyed the dialog and the
    // settings that use files in it.
    QTemporaryDir m_dir;
};

// A settings file of the older program: written in a Windows code page, a preset in its long
// time format, the cost prompts asked.
TEST_F(SetupDialog, OpensOnTheTemplateOfTheSettingsFile)
{
    // \xe4 is ä as a single byte, which is not valid UTF-8, so the keys containing it are found
    // only if the code page is recognised. Befehl2 has command 0 and is an empty slot. RelaisGehen
    // and RelaisInPause are left out to show their defaults.
    writeIni("[CPT Termanal]\r\n"
             "Befehl1=8,12:00:00 MEZ,12:30:00 MEZ,2\r\n"
             "Befehl2=0,00:00:00,00:00:00,0\r\n"
             "Befehl3=1,06:00:00,09:30:00,0\r\n"
             "Plausibilit\xe4t=0\r\nAnzeigeDauer=5\r\nRelaisDauer=0\r\nRelaisKommen=0\r\nRelaisAusPause=1\r\n"
             "KSt/KTr=1\r\nKSt-l\xe4nge=3\r\nKTr-l\xe4nge=4\r\n");
    open();
    EXPECT_EQ(str(dialog->windowTitle()), "CPT Terminal Einstellungen");
    EXPECT_EQ(str(dialog->behaviour().helpTopic()), "Terminaleinstellungen.htm");
    EXPECT_EQ(str(dialog->saveTemplateButton()->text()), "&Speichern als Vorlage");
    EXPECT_EQ(str(dialog->sendButton()->text()), "&Übernehmen");
    EXPECT_EQ(str(dialog->closeButton()->text()), "&Schließen");
    EXPECT_EQ(dialog->terminalNumber(), 3);

    EXPECT_EQ(str(dialog->presetList()->model()->headerData(0, Qt::Horizontal).toString() + u"|"_s
                  + dialog->presetList()->model()->headerData(1, Qt::Horizontal).toString() + u"|"_s
                  + dialog->presetList()->model()->headerData(2, Qt::Horizontal).toString()),
              "Befehl|Tag|Zeit");
    // The empty slot is skipped, so Befehl3 becomes the second row. Day 2 is Monday because Sunday
    // is 1, and the time zone and seconds are dropped.
    EXPECT_EQ(shownRows(), "In Pause, Montag, 12:00 - 12:30|Kommen, alle Tage, 06:00 - 09:30");
    // The box has the opposite sense of the key: Plausibilität=0 ticks it.
    EXPECT_TRUE(dialog->plausibilityOffBox()->isChecked());
    EXPECT_EQ(dialog->displaySpin()->value(), 5);
    EXPECT_EQ(dialog->relaySpin()->value(), 0);
    EXPECT_FALSE(dialog->relayKommenBox()->isChecked());
    // Has no key in the file, so the default for Gehen is on, whereas the one for InPause below is
    // off.
    EXPECT_TRUE(dialog->relayGehenBox()->isChecked());
    EXPECT_TRUE(dialog->relayAusPauseBox()->isChecked());
    EXPECT_FALSE(dialog->relayInPauseBox()->isChecked());
    EXPECT_TRUE(dialog->askCostBox()->isChecked());
    EXPECT_EQ(dialog->costCentreLengthSpin()->value(), 3);
    EXPECT_EQ(dialog->costCarrierLengthSpin()->value(), 4);
    EXPECT_TRUE(dialog->costCentreLengthSpin()->isEnabled());
    EXPECT_TRUE(msgs.entries().isEmpty());
}

TEST_F(SetupDialog, CostLengthsAreEnabledOnlyWhileAsked)
{
    open();
    const QList<QWidget*> lengths = {dialog->costCentreLengthSpin(), dialog->costCarrierLengthSpin(),
                                     dialog->costCentreLengthLabel(), dialog->costCarrierLengthLabel()};
    // Without a settings file the box starts unticked. The click at the end of each pass sets up
    // the state expected by the next one, so both switching on and switching off are covered.
    for (const bool asked : {false, true, false}) {
        ASSERT_EQ(dialog->askCostBox()->isChecked(), asked);
        for (QWidget* w : lengths)
            EXPECT_EQ(w->isEnabled(), asked) << w->metaObject()->className() << " asked=" << asked;
        click(dialog->askCostBox());
    }
}

TEST_F(SetupDialog, PresetButtonsFollowTheListAndTheSelection)
{
    // Insert depends on the count alone and ends at ten. Change and delete need a selected row, up
    // needs a row above it and down a row below it: with 3 listed and row 2 selected, up is
    // enabled and down is not. Row -1 stands for no selection.
    const struct { int count; int selected; bool insert, change, remove, up, down; } cases[] = {
        {0, -1, true, false, false, false, false},
        {1, -1, true, false, false, false, false},
        {1, 0, true, true, true, false, false},
        {3, 0, true, true, true, false, true},
        {3, 1, true, true, true, true, true},
        {3, 2, true, true, true, true, false},
        {9, 4, true, true, true, true, true},
        {10, -1, false, false, false, false, false},
        {10, 9, false, true, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " listed, row " << c.selected << " selected");
        openWith(numberedPresets(c.count));
        dialog->selectRow(c.selected);
        ASSERT_EQ(dialog->selectedRow(), c.selected);
        EXPECT_EQ(dialog->insertButton()->isEnabled(), c.insert);
        EXPECT_EQ(dialog->changeButton()->isEnabled(), c.change);
        EXPECT_EQ(dialog->deleteButton()->isEnabled(), c.remove);
        EXPECT_EQ(dialog->upButton()->isEnabled(), c.up);
        EXPECT_EQ(dialog->downButton()->isEnabled(), c.down);
    }
}

TEST_F(SetupDialog, InsertAppendsTheNewPresetAndSelectsIt)
{
    openWith(numberedPresets(1));
    QString caption;
    int command = -1, day = -1;
    QString from, to;
    QStringList days;
    // The preset dialog holds up the click until it is closed, so the callback is registered
    // beforehand. It copies the initial values into locals, which are compared once the click has
    // returned.
    whenShown<TFormPresetEdit>([&](TFormPresetEdit* d) {
        caption = d->windowTitle();
        command = d->commandBox()->currentIndex();
        day = d->dayBox()->currentIndex();
        from = d->fromField()->text();
        to = d->toField()->text();
        for (int i = 0; i < d->dayBox()->count(); ++i)
            days.append(d->dayBox()->itemText(i));
        // Index 7 is command 8, "In Pause"; in the day box, index 7 is Saturday.
        d->commandBox()->setCurrentIndex(7);
        d->dayBox()->setCurrentIndex(7);
        typeTime(d->fromField(), u"1200"_s);
        typeTime(d->toField(), u"12:45"_s);
        click(d->okButton());
    });
    click(dialog->insertButton());
    EXPECT_EQ(str(caption), "Befehl neu anlegen");
    EXPECT_EQ(command, 0);
    EXPECT_EQ(day, 0);
    EXPECT_EQ(str(from + u"-"_s + to), "00:00-23:59");
    EXPECT_EQ(str(days.join(u'|')), "alle Tage|Sonntag|Montag|Dienstag|Mittwoch|Donnerstag|Freitag|Samstag");
    EXPECT_EQ(shownRows(), "Kommen, alle Tage, 01:00 - 01:30|In Pause, Samstag, 12:00 - 12:45");
    EXPECT_EQ(dialog->selectedRow(), 1);
    // Record 0 holds the general settings and the presets follow, so the second preset is at index
    // 2. Its times appear as 1200 and 1245.
    EXPECT_EQ(dialog->values().SettingRecords().at(2), "UP120012450I");

    whenShown<TFormPresetEdit>([&](TFormPresetEdit* d) { click(d->cancelButton()); });
    click(dialog->insertButton());
    EXPECT_EQ(dialog->presetModel().rowCount(), 2) << "cancel adds nothing";
}

TEST_F(SetupDialog, InsertIsRefusedOnceTenAreListed)
{
    // Nine leaves room for exactly one more, which the callback accepts with its initial values.
    openWith(numberedPresets(9));
    whenShown<TFormPresetEdit>([&](TFormPresetEdit* d) { click(d->okButton()); });
    click(dialog->insertButton());
    ASSERT_EQ(dialog->presetModel().rowCount(), 10);
    EXPECT_FALSE(dialog->insertButton()->isEnabled());
    dialog->InsertPreset();  // no dialog opens: nothing would answer it
    EXPECT_EQ(dialog->presetModel().rowCount(), 10);
}

TEST_F(SetupDialog, DoubleClickChangesTheSelectedPreset)
{
    openWith({preset(1, 0, QTime(6, 0), QTime(9, 30)), preset(9, 3, QTime(12, 30), QTime(13, 0)),
              preset(2, 0, QTime(16, 0), QTime(18, 0))});
    QString caption;
    int command = -1, day = -1;
    QString from, to;
    whenShown<TFormPresetEdit>([&](TFormPresetEdit* d) {
        caption = d->windowTitle();
        command = d->commandBox()->currentIndex();
        day = d->dayBox()->currentIndex();
        from = d->fromField()->text();
        to = d->toField()->text();
        // Only the day and the end time are altered; the command and the start of 12:30 must come
        // through the dialog unchanged.
        d->dayBox()->setCurrentIndex(1);
        typeTime(d->toField(), u"1315"_s);
        click(d->okButton());
    });
    QTableView* list = dialog->presetList();
    // visualRect is in viewport coordinates, and the viewport is what receives the mouse events of
    // an item view, so both clicks go there. The single click selects the row that the double
    // click then changes.
    const QPoint row1 = list->visualRect(list->model()->index(1, 0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row1);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row1);
    EXPECT_EQ(str(caption), "Befehl ändern");
    EXPECT_EQ(command, 8);
    EXPECT_EQ(day, 3);
    EXPECT_EQ(str(from + u"-"_s + to), "12:30-13:00");
    EXPECT_EQ(shownRows(),
              "Kommen, alle Tage, 06:00 - 09:30|Aus Pause, Sonntag, 12:30 - 13:15|Gehen, alle Tage, 16:00 - 18:00");
}

TEST_F(SetupDialog, DeleteAsksAndMovesTheLaterPresetsUp)
{
    openWith(numberedPresets(3));
    dialog->selectRow(0);
    // The answer has to be queued before the click, since the question is asked while the click is
    // being handled.
    msgs.answer(MsgButton::No);
    click(dialog->deleteButton());
    EXPECT_EQ(str(msgs.texts().join(u'|')), "Soll gelöscht werden?");
    EXPECT_EQ(dialog->presetModel().rowCount(), 3);

    msgs.answer(MsgButton::Yes);
    click(dialog->deleteButton());
    EXPECT_EQ(shownRows(), "Kommen, alle Tage, 02:00 - 02:30|Kommen, alle Tage, 03:00 - 03:30");
    // The template then holds them in slots 1 and 2, the rest empty.
    ASSERT_TRUE(dialog->SaveTemplate());
    // Reads the file past TSetup to check the stored strings themselves. An unused slot is written
    // out as command 0 with the whole day as its span. The section name must stay spelled as it
    // is, because existing settings files use it.
    QSettings raw(iniPath(), QSettings::IniFormat);
    EXPECT_EQ(str(raw.value(u"CPT Termanal/Befehl1"_s).toString()), "1,02:00:00,02:30:00,0");
    EXPECT_EQ(str(raw.value(u"CPT Termanal/Befehl3"_s).toString()), "0,00:00:00,23:59:59,0");
}

TEST_F(SetupDialog, UpAndDownSwapWithTheNeighbourAndKeepTheSelection)
{
    openWith(numberedPresets(3));
    dialog->selectRow(2);
    // The selection travels with the moved preset, so a second click moves the same one again:
    // 1,2,3 becomes 1,3,2 and then 3,1,2. The down button afterwards gives 1,3,2.
    click(dialog->upButton());
    EXPECT_EQ(dialog->selectedRow(), 1);
    click(dialog->upButton());
    EXPECT_EQ(dialog->selectedRow(), 0);
    EXPECT_FALSE(dialog->upButton()->isEnabled());
    EXPECT_EQ(shownRows(),
              "Kommen, alle Tage, 03:00 - 03:30|Kommen, alle Tage, 01:00 - 01:30|Kommen, alle Tage, 02:00 - 02:30");
    click(dialog->downButton());
    EXPECT_EQ(dialog->selectedRow(), 1);
    EXPECT_EQ(shownRows(),
              "Kommen, alle Tage, 01:00 - 01:30|Kommen, alle Tage, 03:00 - 03:30|Kommen, alle Tage, 02:00 - 02:30");
}

TEST_F(SetupDialog, SaveTemplateWritesWhatTheDialogShows)
{
    openWith({preset(5, 4, QTime(7, 0), QTime(7, 15))});
    click(dialog->plausibilityOffBox());
    click(dialog->relayLohnartBeginBox());
    click(dialog->askCostBox());
    dialog->displaySpin()->setValue(42);
    dialog->costCarrierLengthSpin()->setValue(2);
    click(dialog->saveTemplateButton());
    EXPECT_TRUE(msgs.entries().isEmpty());
    // A second TSetup on the same path shows that the values reached the file and not just the
    // first object's memory.
    TSetup reopened(iniPath());
    const TCptSetupTemplate stored = TCptSetupTemplate::Read(reopened);
    EXPECT_EQ(stored, dialog->values());
    // Equality alone would also hold if the clicks had changed nothing, so the altered values are
    // checked one by one.
    EXPECT_TRUE(stored.plausibilityOff && stored.relayLohnartBegin && stored.askCostCentre);
    EXPECT_EQ(stored.displayDuration, 42);
    EXPECT_EQ(stored.costCarrierLength, 2);
}

TEST_F(SetupDialog, SaveTemplateToAFileThatCannotBeWrittenSaysSo)
{
    // A path that runs through a plain file cannot be created whatever rights the user has, which
    // makes the failure independent of the account running the test.
    QFile blocker(iniPath());  // a plain file where the settings' folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    open(iniPath() + u"/tallwerk.ini"_s);
    EXPECT_FALSE(dialog->SaveTemplate());
    ASSERT_EQ(msgs.errors().size(), 1);
    EXPECT_TRUE(msgs.errors().first().contains(iniPath() + u"/tallwerk.ini"_s)) << str(msgs.errors().first());
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(SetupDialog, SendPutsTheShownValuesOnTheTerminalUnderTheHourglass)
{
    addTerminal();
    openWith({preset(1, 0, QTime(6, 0), QTime(9, 30)), preset(8, 7, QTime(12, 0), QTime(12, 30))});
    click(dialog->relayInPauseBox());
    // Starts as a different shape, so the later comparison fails if the pause does not run or no
    // override cursor is set during it.
    Qt::CursorShape during = Qt::ArrowCursor;
    workOffDuringPause(&during);
    click(dialog->sendButton());
    EXPECT_TRUE(msgs.entries().isEmpty()) << str(msgs.texts().join(u'|'));
    // The general settings come first, then the presets in list order. In the preset records the
    // times stand without a colon: 06:00 to 09:30 becomes 06000930.
    EXPECT_EQ(joined(commandChain()), "AT101000110010|UK06000930A|UP120012300I");
    EXPECT_EQ(during, Qt::WaitCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(dialog->isVisible()) << "sending leaves the dialog open";
}

TEST_F(SetupDialog, ASendingThatFailsShowsTheMessageAndKeepsTheDialog)
{
    // The first two records fill the terminal, so a further one gets cpt::NoRecord. Those two
    // remain in the chain, as the check below shows.
    addTerminal(2);  // room for two records only
    open();
    workOffDuringPause();
    click(dialog->sendButton());
    ASSERT_EQ(msgs.errors().size(), 1);
    EXPECT_EQ(msgs.errors().first(), CptCheckMessage(cpt::NoRecord));
    EXPECT_EQ(joined(commandChain()), "F-|U-");
    // The hourglass must be taken back on the failing path too, or it would stay on for the whole
    // application.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(dialog->isVisible());
}

} // namespace
