// The shared window behaviour (placement, Enter as next-field key, look hook, F1, dialog
// keys), the message boxes and the small reusable windows: help, progress, log, date
// picker, calculator and number fields.

#include "database/messages.h"
#include "database/progress.h"
#include "database/userstore.h"
#include "widgets/basedialog.h"
#include "widgets/baseform.h"
#include "database/deliveredfiles.h"
#include "widgets/helpwindow.h"
#include "widgets/kalenderform.h"
#include "widgets/messageboxes.h"
#include "widgets/numberedit.h"
#include "widgets/progresswindow.h"
#include "widgets/rechnerform.h"
#include "widgets/kindbutton.h"
#include "widgets/viewwork.h"
#include "tests/support/programfolder.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

std::string str(const QString& text)
{
    return text.toStdString();
}

// Every test gets its own per-user store and program folder.
class ShellWindows : public ::testing::Test
{
protected:
    // The environment variables have to be set before a test builds its first window, since
    // placements and help pages are looked up below these folders. The display name is the title
    // that the message box tests expect.
    void SetUp() override
    {
        ASSERT_TRUE(m_config.isValid() && m_home.isValid());
        qputenv("TALLWERK_USER_CONFIG", QFile::encodeName(m_config.path()));
        qputenv("TALLWERK_HOME", QFile::encodeName(m_home.path()));
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Tallwerk"));
    }

    void TearDown() override
    {
        // The help window is independent of the form that opened it and could survive into the
        // next test. Without an open one, Current() is null and the delete does nothing.
        delete THelpWindow::Current();
        // The hook is shared by all windows and may hold references to locals of the finished
        // test, so it has to go before the next test paints a window.
        TFormBehaviour::setLookHook({});
        qunsetenv("TALLWERK_USER_CONFIG");
        qunsetenv("TALLWERK_HOME");
    }

    QString home() const { return m_home.path(); }

private:
    // The folders are removed when the fixture is destroyed, which comes after TearDown(), so they
    // exist as long as the variables point to them.
    QTemporaryDir m_config;
    QTemporaryDir m_home;
};

// Keyboard focus exists only in an active window, so tests that send keys or check the focus need
// this and not a plain show(). A failed ASSERT leaves just this helper; the calling test runs on.
void showActive(QWidget* window)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

// Lets the event loop run until the condition holds (or gives up after a while).
bool waitFor(const std::function<bool()>& condition)
{
    // At most 200 rounds of 10 ms, about two seconds. The condition is asked once more at the end,
    // so a change during the last wait still counts.
    for (int i = 0; i < 200 && !condition(); ++i)
        QTest::qWait(10);
    return condition();
}

// Runs `act` on the next modal window once it is shown (modal windows run their own loop).
void whenModal(std::function<void(QWidget*)> act)
{
    // Has to be called before the blocking call that opens the window. The timer fires inside that
    // window's event loop; as long as no modal window is there, it arms itself again. Whatever
    // `act` captures by reference has to live until then.
    QTimer::singleShot(0, [act] {
        if (QWidget* modal = QApplication::activeModalWidget())
            act(modal);
        else
            whenModal(act);
    });
}

// A button's caption without its accelerator mark.
QString captionOf(const QAbstractButton* button)
{
    return button->text().remove(QLatin1Char('&'));
}

// Compares the whole caption, so "Nein" does not match "Nein für Alle". Without a match the result
// is null, and most callers click it unchecked.
QPushButton* buttonWithText(QWidget* window, const QString& text)
{
    for (QPushButton* button : window->findChildren<QPushButton*>())
        if (captionOf(button) == text)
            return button;
    return nullptr;
}

QStringList buttonTexts(QWidget* window)
{
    QStringList texts;
    for (QPushButton* button : window->findChildren<QPushButton*>())
        texts << captionOf(button);
    // The order of the child buttons depends on how the box was built. Sorting makes the lists
    // comparable, and expected lists have to be sorted too.
    texts.sort();
    return texts;
}

// ---------------------------------------------------------------------------------------
// Placement

using Placement = ShellWindows;

TEST_F(Placement, FirstOpenIsCentredOnTheOwner)
{
    TBaseForm owner(QStringLiteral("TFrmOwner"));
    owner.setGeometry(120, 90, 560, 420);
    showActive(&owner);
    TBaseForm form(QStringLiteral("TFrmFirst"), &owner);
    form.resize(300, 200);
    showActive(&form);

    // The store of this test is empty, so no placement can be found and the form falls back to
    // centring.
    EXPECT_TRUE(form.behaviour().placementMissing());
    // The centres of the frames are compared, title bars included. Two pixels of tolerance absorb
    // the rounding of halved sizes.
    const QPoint offset = form.frameGeometry().center() - owner.frameGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
}

TEST_F(Placement, FirstOpenWithoutOwnerIsCentredOnTheScreen)
{
    TBaseForm form(QStringLiteral("TFrmAlone"));
    form.resize(300, 200);
    showActive(&form);

    // The available area leaves out task bars and docks, so the centre can differ from that of the
    // whole screen.
    const QPoint offset = form.frameGeometry().center() - form.screen()->availableGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
}

TEST_F(Placement, MovedWindowReopensAtTheSamePlace)
{
    const QRect moved(40, 50, 320, 210);
    {
        // The form has to be closed, which stores its placement, before a second one with the same
        // name reads it. The block also destroys the first form.
        TBaseForm form(QStringLiteral("TFrmMoved"));
        form.resize(300, 200);
        showActive(&form);
        form.setGeometry(moved);
        form.close();
    }
    TBaseForm again(QStringLiteral("TFrmMoved"));
    // A size other than the stored 320 x 210 shows that the stored rectangle wins over what the
    // caller set before showing.
    again.resize(300, 200);
    showActive(&again);

    EXPECT_FALSE(again.behaviour().placementMissing());
    EXPECT_EQ(again.geometry(), moved);
    EXPECT_FALSE(again.isMaximized());
}

TEST_F(Placement, MaximisedWindowReopensMaximisedWithItsNormalRectangle)
{
    const QRect normal(60, 70, 300, 200);
    {
        TBaseForm form(QStringLiteral("TFrmMax"));
        showActive(&form);
        form.setGeometry(normal);
        form.showMaximized();
        // The window system may change the state with a delay. Closing before it has taken effect
        // would store a window that is not maximised.
        ASSERT_TRUE(waitFor([&] { return form.isMaximized(); }));
        form.close();
    }
    const std::optional<TFormPlacement> stored = TUserStore().ReadFormPlacement(QStringLiteral("TFrmMax"));
    ASSERT_TRUE(stored.has_value());
    EXPECT_TRUE(stored->Maximized);
    // The stored rectangle is the one before maximising. With the maximised bounds stored,
    // showNormal() on the reopened form would have nothing to go back to.
    EXPECT_EQ(stored->Bounds, normal);

    TBaseForm again(QStringLiteral("TFrmMax"));
    showActive(&again);
    EXPECT_TRUE(again.isMaximized());
    EXPECT_EQ(again.normalGeometry(), normal);
    again.showNormal();
    EXPECT_TRUE(waitFor([&] { return !again.isMaximized() && again.geometry() == normal; }))
        << again.geometry().x() << "," << again.geometry().y() << " " << again.geometry().width() << "x"
        << again.geometry().height();
}

TEST_F(Placement, PlacementOffEveryScreenIsCentredInstead)
{
    // An entry exists, but its rectangle touches no screen. It is treated like a missing one, so a
    // window last used on a monitor that is now gone can still be reached.
    TUserStore().WriteFormPlacement(QStringLiteral("TFrmLost"), QRect(20000, 20000, 300, 200), false);
    TBaseForm form(QStringLiteral("TFrmLost"));
    form.resize(300, 200);
    showActive(&form);

    EXPECT_TRUE(form.behaviour().placementMissing());
    EXPECT_TRUE(form.screen()->availableGeometry().contains(form.geometry()));
}

TEST_F(Placement, DialogStoresItsPlacementWhenItCloses)
{
    const QRect moved(30, 40, 280, 160);
    {
        TBaseDialog dialog(QStringLiteral("TDlgPlaced"));
        showActive(&dialog);
        dialog.setGeometry(moved);
        // Cancelling is enough to store the placement; the dialog need not be accepted.
        QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    }
    TBaseDialog again(QStringLiteral("TDlgPlaced"));
    showActive(&again);
    EXPECT_EQ(again.geometry(), moved);
}

// ---------------------------------------------------------------------------------------
// Look hook and first paint

class PaintCountingForm : public TBaseForm
{
public:
    PaintCountingForm() : TBaseForm(QStringLiteral("TFrmPainted")) {}
    int afterFirstPaintCalls = 0;

protected:
    void afterFirstPaint() override { ++afterFirstPaintCalls; }
};

TEST_F(Placement, LookHookRunsOnceOnTheFirstPaint)
{
    QList<QWidget*> styled;
    TFormBehaviour::setLookHook([&](QWidget* window) { styled << window; });
    PaintCountingForm form;
    form.setCentralWidget(new QLabel(QStringLiteral("Inhalt")));
    form.resize(200, 100);
    // Building and resizing the form must not trigger the hook yet; it waits for the first paint.
    EXPECT_TRUE(styled.isEmpty());

    showActive(&form);
    ASSERT_TRUE(waitFor([&] { return form.behaviour().firstPaintDone(); }));
    // repaint() paints at once, while update() only queues a paint that processEvents() then
    // delivers. Neither of these later paints may call the hook or afterFirstPaint() again.
    form.repaint();
    form.update();
    QCoreApplication::processEvents();

    EXPECT_EQ(styled, QList<QWidget*>{&form});
    EXPECT_EQ(form.afterFirstPaintCalls, 1);
}

// ---------------------------------------------------------------------------------------
// Enter as next-field key

// A window with the control under test followed by a plain edit.
struct EnterForm
{
    TBaseForm form{QStringLiteral("TFrmEnter")};
    QWidget* first = nullptr;
    QLineEdit* next = new QLineEdit;

    // The control is added before the plain edit, which makes `next` the following field. The page
    // takes over both widgets and the form takes over the page, so nothing has to be deleted here.
    explicit EnterForm(QWidget* control) : first(control)
    {
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        layout->addWidget(first);
        layout->addWidget(next);
        form.setCentralWidget(page);
    }
};

QComboBox* comboWithItems()
{
    auto* combo = new QComboBox;
    combo->addItems({QStringLiteral("Montag"), QStringLiteral("Dienstag"), QStringLiteral("Mittwoch")});
    return combo;
}

struct EnterCase
{
    const char* name;
    // The cases are built as globals before the QApplication exists, when no widget may be
    // constructed. A function puts off the creation until the test runs.
    std::function<QWidget*()> make;
    std::function<void(QWidget*)> prepare;  // after the control got the focus
    bool movesOn;
};

// GoogleTest finds this function by the type of its argument and prints the name in failures
// instead of the raw bytes of the struct.
void PrintTo(const EnterCase& c, std::ostream* os)
{
    *os << c.name;
}

class EnterKey : public ShellWindows, public ::testing::WithParamInterface<EnterCase>
{
};

TEST_P(EnterKey, MovesToTheNextFieldUnlessTheControlNeedsIt)
{
    const EnterCase& c = GetParam();
    EnterForm window(c.make());
    showActive(&window.form);
    window.first->setFocus();
    if (c.prepare)
        c.prepare(window.first);

    QTest::keyClick(window.first, Qt::Key_Return);

    // Asks the form for its focus widget, not the application: with an open combo list the
    // application's focus may lie in the popup, while the form still remembers its own field.
    EXPECT_EQ(window.form.focusWidget(), c.movesOn ? static_cast<QWidget*>(window.next) : window.first);
}

// Only typed text counts as a change. "PlainEdit" gets its text from the constructor and moves on
// at the first Enter; "ChangedEdit" gets it by key strokes and keeps that Enter.
const EnterCase kEnterCases[] = {
    {"PlainEdit", [] { return new QLineEdit(QStringLiteral("Wert")); }, {}, true},
    {"ChangedEdit", [] { return new QLineEdit; }, [](QWidget* w) { QTest::keyClicks(w, QStringLiteral("neu")); }, false},
    {"ReadOnlyEdit", [] { auto* e = new QLineEdit; e->setReadOnly(true); return e; }, {}, true},
    {"CheckBox", [] { return new QCheckBox(QStringLiteral("Aktiv")); }, {}, true},
    {"SpinBox", [] { return new QSpinBox; }, {}, true},
    {"ClosedCombo", [] { return comboWithItems(); }, {}, true},
    {"ComboWithOpenList", [] { return comboWithItems(); },
     [](QWidget* w) { static_cast<QComboBox*>(w)->showPopup(); }, false},
    {"MultiLineText", [] { return new QPlainTextEdit; }, {}, false},
};

// The names go into the test names, where GoogleTest accepts no blanks or punctuation; each has to
// be unique as well.
INSTANTIATE_TEST_SUITE_P(Controls, EnterKey, ::testing::ValuesIn(kEnterCases),
                         [](const auto& info) { return std::string(info.param.name); });

using EnterAsNextField = ShellWindows;

TEST_F(EnterAsNextField, ChangedEditKeepsTheFirstEnterAndMovesOnWithTheNext)
{
    EnterForm window(new QLineEdit(QStringLiteral("alt")));
    auto* edit = static_cast<QLineEdit*>(window.first);
    int returnPressed = 0;
    QObject::connect(edit, &QLineEdit::returnPressed, [&] { ++returnPressed; });
    showActive(&window.form);
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("x"));

    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), edit);
    // The kept Enter still reaches the edit as a normal key, so code connected to returnPressed
    // runs before the focus moves on.
    EXPECT_EQ(returnPressed, 1);

    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), window.next);
}

TEST_F(EnterAsNextField, EnterInAComboWithOpenListChoosesTheEntryAndKeepsTheFocus)
{
    EnterForm window(comboWithItems());
    auto* combo = static_cast<QComboBox*>(window.first);
    showActive(&window.form);
    combo->setFocus();
    combo->showPopup();
    // The list may open with a delay, and the keys below go to its view, which has to be visible
    // to take them.
    ASSERT_TRUE(waitFor([&] { return combo->view()->isVisible(); }));

    // The combo starts on entry 0, so one step down followed by Enter chooses entry 1, "Dienstag".
    QTest::keyClick(combo->view(), Qt::Key_Down);
    QTest::keyClick(combo->view(), Qt::Key_Return);

    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_FALSE(combo->view()->isVisible());
    EXPECT_EQ(window.form.focusWidget(), combo);
}

TEST_F(EnterAsNextField, EnterWithModifierDoesNotMove)
{
    EnterForm window(new QLineEdit);
    showActive(&window.form);
    window.first->setFocus();

    QTest::keyClick(window.first, Qt::Key_Return, Qt::ControlModifier);

    EXPECT_EQ(QApplication::focusWidget(), window.first);
}

// Counts the key releases of Enter that reach a widget.
class EnterReleaseCounter : public QObject
{
public:
    int releases = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return)
            ++releases;
        // Returning false passes the event on, so the counter watches without changing what the
        // edit gets.
        return false;
    }
};

TEST_F(EnterAsNextField, TheRestOfAConsumedEnterIsSwallowedButTheNextKeyArrives)
{
    EnterForm window(new QLineEdit);
    EnterReleaseCounter counter;
    window.first->installEventFilter(&counter);
    showActive(&window.form);
    window.first->setFocus();

    // keyClick() sends a press and a release. The press moves the focus, and the release that
    // belongs to it must not reach the old field. Swallowing has to end there, or the "x" for the
    // next field would be lost.
    QTest::keyClick(window.first, Qt::Key_Return);
    QTest::keyClicks(window.next, QStringLiteral("x"));

    EXPECT_EQ(counter.releases, 0);
    EXPECT_EQ(window.next->text(), QStringLiteral("x"));
}

TEST_F(EnterAsNextField, EnterPressesAFocusedButton)
{
    auto* button = new QPushButton(QStringLiteral("Los"));
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    EnterForm window(button);
    showActive(&window.form);
    button->setFocus();

    QTest::keyClick(button, Qt::Key_Return);

    // Enter has to click exactly once: the button must not be skipped like an edit, nor pressed
    // twice by two handlers. The focus stays on it.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(QApplication::focusWidget(), button);
}

// ---------------------------------------------------------------------------------------
// Dialog keys

// A dialog with two edits; validate() answers as told.
class EditDialog : public TBaseDialog
{
public:
    // The edits are declared further down but already exist here, because member initialisers run
    // before the constructor's body. The text set here is the state that Escape brings back.
    EditDialog() : TBaseDialog(QStringLiteral("TDlgEdit"))
    {
        first->setText(QStringLiteral("alt"));
        contentLayout()->addWidget(first);
        contentLayout()->addWidget(second);
    }
    QLineEdit* first = new QLineEdit;
    QLineEdit* second = new QLineEdit;
    bool valid = true;

protected:
    bool validate() override { return valid; }
};

using DialogKeys = ShellWindows;

TEST_F(DialogKeys, EscapeInAnUnchangedFieldCancels)
{
    EditDialog dialog;
    showActive(&dialog);
    dialog.first->setFocus();

    QTest::keyClick(dialog.first, Qt::Key_Escape);

    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(DialogKeys, EscapeInAJustChangedFieldOnlyTakesBackTheChange)
{
    EditDialog dialog;
    showActive(&dialog);
    dialog.first->setFocus();
    QTest::keyClicks(dialog.first, QStringLiteral("neu"));

    // The first Escape is used up by taking back the typed text. After that the field counts as
    // unchanged, so the second Escape reaches the dialog and cancels it.
    QTest::keyClick(dialog.first, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.first->text(), QStringLiteral("alt"));

    QTest::keyClick(dialog.first, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(DialogKeys, F10AcceptsFromAnyField)
{
    EditDialog dialog;
    showActive(&dialog);
    dialog.second->setFocus();
    QTest::keyClicks(dialog.second, QStringLiteral("neu"));

    // The field has just been changed, yet F10 accepts at once. Unlike Enter and Escape, it is not
    // first held back by the field.
    QTest::keyClick(dialog.second, Qt::Key_F10);

    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(DialogKeys, F10WithFailingValidationKeepsTheDialogOpen)
{
    EditDialog dialog;
    dialog.valid = false;
    showActive(&dialog);
    dialog.first->setFocus();

    QTest::keyClick(dialog.first, Qt::Key_F10);

    EXPECT_TRUE(dialog.isVisible());
    // F10 puts the focus on the OK button before validation answers, and it stays there when
    // validate() refuses.
    EXPECT_EQ(QApplication::focusWidget(), dialog.okButton());
}

TEST_F(DialogKeys, EnterInAChangedFieldDoesNotCloseTheDialog)
{
    EditDialog dialog;
    showActive(&dialog);
    dialog.second->setFocus();
    QTest::keyClicks(dialog.second, QStringLiteral("neu"));

    // Enter in a QDialog normally presses the default button. The changed field has to keep this
    // first Enter, or the dialog would close in the middle of an entry.
    QTest::keyClick(dialog.second, Qt::Key_Return);

    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), dialog.second);
}

// ---------------------------------------------------------------------------------------
// Help on F1 and the delivered help pages

using Help = ShellWindows;

TEST_F(Help, DeliveredPagesAreCopiedIntoTheProgramFolderAndF1ShowsTheTopic)
{
    ASSERT_TRUE(testing_support::prepareProgramFolder(home()));
    ASSERT_TRUE(QFile::exists(QDir(home()).filePath(QStringLiteral("Dokumentation/Inhalt.htm"))));
    TBaseForm form(QStringLiteral("TFrmHelpTest"));
    form.setCentralWidget(new QLineEdit);
    form.setHelpTopic(QStringLiteral("Inhalt.htm"));
    showActive(&form);

    // The key goes to the edit inside the form, not to the form itself, so the test covers F1
    // pressed while working in a field.
    QTest::keyClick(form.centralWidget(), Qt::Key_F1);

    THelpWindow* help = THelpWindow::Current();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(help->pageFound());
    EXPECT_EQ(help->topic(), QStringLiteral("Inhalt.htm"));
    EXPECT_TRUE(help->browser()->toPlainText().contains(QStringLiteral("Die Fenster des Programms")));
    EXPECT_TRUE(help->browser()->toPlainText().contains(QStringLiteral("Prüfen und Abrechnen")));
}

TEST_F(Help, MissingPageShowsAGermanNote)
{
    TBaseForm form(QStringLiteral("TFrmHelpMissing"));
    form.setCentralWidget(new QLineEdit);
    // The program folder is left empty in this test, so the page cannot exist. The help window
    // opens all the same and shows a note in its place.
    form.setHelpTopic(QStringLiteral("Fehlt.htm"));
    showActive(&form);

    QTest::keyClick(form.centralWidget(), Qt::Key_F1);

    THelpWindow* help = THelpWindow::Current();
    ASSERT_NE(help, nullptr);
    EXPECT_FALSE(help->pageFound());
    EXPECT_TRUE(help->browser()->toPlainText().contains(QStringLiteral("Die Hilfeseite „Fehlt.htm“ ist nicht vorhanden.")))
        << str(help->browser()->toPlainText());
}

TEST_F(Help, EscClosesTheHelpWindow)
{
    TBaseForm form(QStringLiteral("TFrmHelpEsc"));
    form.setCentralWidget(new QLineEdit);
    form.setHelpTopic(QStringLiteral("Fehlt.htm"));
    showActive(&form);
    QTest::keyClick(form.centralWidget(), Qt::Key_F1);
    THelpWindow* help = THelpWindow::Current();
    ASSERT_NE(help, nullptr);
    // F1 has opened the window, but Escape is only a realistic test once the window is active.
    showActive(help);

    QTest::keyClick(help->browser(), Qt::Key_Escape);
    QCoreApplication::processEvents();  // the window frees itself once closed
    // processEvents() does not carry out deferred deletes, so they are sent explicitly. Without
    // this line the closed window would still exist and Current() would not yet be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(THelpWindow::Current(), nullptr);
}

TEST_F(Help, WindowWithoutTopicOpensNoHelp)
{
    TBaseForm form(QStringLiteral("TFrmNoHelp"));
    form.setCentralWidget(new QLineEdit);
    showActive(&form);

    QTest::keyClick(form.centralWidget(), Qt::Key_F1);

    EXPECT_EQ(THelpWindow::Current(), nullptr);
}

TEST_F(Help, DeliveredFilesNeverOverwriteThoseInTheProgramFolder)
{
    QTemporaryDir delivery;
    QDir(delivery.path()).mkpath(QStringLiteral("Dokumentation/Bilder"));
    // Is true only if the file opened and every byte was written. It creates no folders, so
    // mkpath() has to run first for each of them.
    const auto write = [](const QString& path, const QByteArray& text) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    };
    ASSERT_TRUE(write(delivery.filePath(QStringLiteral("Dokumentation/Inhalt.htm")), "neu"));
    ASSERT_TRUE(write(delivery.filePath(QStringLiteral("Dokumentation/Bilder/Logo.png")), "bild"));
    QDir(home()).mkpath(QStringLiteral("Dokumentation"));
    ASSERT_TRUE(write(QDir(home()).filePath(QStringLiteral("Dokumentation/Inhalt.htm")), "eigene"));

    // One file already exists with other content and one is missing in a subfolder. The call has
    // to succeed, keep "eigene" and still copy the picture.
    EXPECT_TRUE(EnsureDeliveredFiles(home(), delivery.path()));

    QFile kept(QDir(home()).filePath(QStringLiteral("Dokumentation/Inhalt.htm")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("eigene"));
    EXPECT_TRUE(QFile::exists(QDir(home()).filePath(QStringLiteral("Dokumentation/Bilder/Logo.png"))));
}

// ---------------------------------------------------------------------------------------
// Message boxes

using MessageBoxes = ShellWindows;

struct ConfirmCase
{
    const char* press;
    bool expected;
};

void PrintTo(const ConfirmCase& c, std::ostream* os)
{
    *os << c.press;
}

class ConfirmBox : public ShellWindows, public ::testing::WithParamInterface<ConfirmCase>
{
};

TEST_P(ConfirmBox, IsTrueOnlyForJa)
{
    QString title;
    QStringList texts;
    // Has to be set up before Confirm(), which blocks until the box is answered. Title and
    // captions are read first, as the click ends the box.
    whenModal([&](QWidget* box) {
        title = box->windowTitle();
        texts = buttonTexts(box);
        buttonWithText(box, QString::fromUtf8(GetParam().press))->click();
    });

    EXPECT_EQ(Confirm(QStringLiteral("Soll der Mitarbeiter gelöscht werden?")), GetParam().expected);
    EXPECT_EQ(title, QStringLiteral("Tallwerk"));
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Ja"), QStringLiteral("Nein")}));
}

INSTANTIATE_TEST_SUITE_P(Answers, ConfirmBox, ::testing::Values(ConfirmCase{"Ja", true}, ConfirmCase{"Nein", false}));

struct QuestionCase
{
    MsgButtons buttons;
    // The captions can be listed in any order, because the test sorts them before it compares.
    QStringList texts;
    const char* press;
    MsgButton expected;
};

void PrintTo(const QuestionCase& c, std::ostream* os)
{
    *os << c.press;
}

class WindowQuestion : public ShellWindows, public ::testing::WithParamInterface<QuestionCase>
{
};

TEST_P(WindowQuestion, ShowsGermanButtonsAndReturnsThePressedOne)
{
    const QuestionCase& c = GetParam();
    QStringList texts;
    whenModal([&](QWidget* box) {
        texts = buttonTexts(box);
        buttonWithText(box, QString::fromUtf8(c.press))->click();
    });

    WindowMessages windowMessages;
    // The default passed is No in every case, even where the box has no such button. The expected
    // answers are others, so the result has to come from the button pressed.
    EXPECT_EQ(windowMessages.confirm(QStringLiteral("Weiter?"), c.buttons, MsgButton::No, MsgKind::Confirmation), c.expected);
    QStringList expectedTexts = c.texts;
    expectedTexts.sort();
    EXPECT_EQ(texts, expectedTexts);
}

// Each answer belongs to one caption. The two "für Alle" cases use the same four buttons and press
// different ones, which shows that they are not mixed up with the plain "Ja" and "Nein".
INSTANTIATE_TEST_SUITE_P(
    Buttons, WindowQuestion,
    ::testing::Values(
        QuestionCase{MsgButton::Yes | MsgButton::No | MsgButton::YesToAll | MsgButton::NoToAll,
                     {QStringLiteral("Ja"), QStringLiteral("Nein"), QStringLiteral("Ja für Alle"), QStringLiteral("Nein für Alle")},
                     "Nein für Alle", MsgButton::NoToAll},
        QuestionCase{MsgButton::Yes | MsgButton::No | MsgButton::YesToAll | MsgButton::NoToAll,
                     {QStringLiteral("Ja"), QStringLiteral("Nein"), QStringLiteral("Ja für Alle"), QStringLiteral("Nein für Alle")},
                     "Ja für Alle", MsgButton::YesToAll},
        QuestionCase{MsgButton::Ok | MsgButton::Cancel, {QStringLiteral("OK"), QStringLiteral("Abbrechen")}, "Abbrechen",
                     MsgButton::Cancel},
        QuestionCase{MsgButton::Yes | MsgButton::No | MsgButton::Cancel,
                     {QStringLiteral("Ja"), QStringLiteral("Nein"), QStringLiteral("Abbrechen")}, "Ja", MsgButton::Yes}));

// How a box is left without pressing a visible button.
enum class Leave { Escape, CloseBox };

// Leaves the next modal box by Escape or by its close box. A box that stays open is marked
// and then answered by its first button, so that the test goes on.
void leaveNextBox(Leave how, bool& stayedOpen)
{
    stayedOpen = false;
    // `how` is copied, but `stayedOpen` is captured by reference and written while the box runs,
    // so the caller's variable has to live until the box has closed.
    whenModal([how, &stayedOpen](QWidget* box) {
        if (how == Leave::Escape)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->close();
        stayedOpen = box->isVisible();
        if (stayedOpen)
            box->findChild<QPushButton*>()->click();
    });
}

const char* nameOf(Leave how)
{
    return how == Leave::Escape ? "Escape" : "CloseBox";
}

struct LeaveBoxCase
{
    const char* name;
    MsgButtons buttons;
    // The button that has the focus when the box opens. Some cases set it to Yes and still expect
    // No or Cancel.
    MsgButton safeDefault;
    MsgButton expected;
};

void PrintTo(const LeaveBoxCase& c, std::ostream* os)
{
    *os << c.name;
}

class LeavingBox : public ShellWindows, public ::testing::WithParamInterface<std::tuple<LeaveBoxCase, Leave>>
{
};

// Escape and the close box answer with what the visible buttons offer: "Abbrechen" when
// shown, else "Nein", else "OK", whatever the focused default is.
TEST_P(LeavingBox, GivesTheAnswerOfAVisibleButton)
{
    const auto& [c, how] = GetParam();
    bool stayedOpen = false;
    leaveNextBox(how, stayedOpen);
    WindowMessages windowMessages;
    const MsgButton answer = windowMessages.confirm(QStringLiteral("Weiter?"), c.buttons, c.safeDefault, MsgKind::Confirmation);
    // Checked before the answer: if the box stayed open, the answer came from the helper's click
    // on the first button and says nothing about Escape or the close box.
    ASSERT_FALSE(stayedOpen);
    EXPECT_EQ(answer, c.expected);
}

// Six boxes times two ways of leaving give twelve tests. "JaNeinDefaultJa" is the telling one: Yes
// has the focus, yet leaving the box answers No.
INSTANTIATE_TEST_SUITE_P(
    Boxes, LeavingBox,
    ::testing::Combine(
        ::testing::Values(LeaveBoxCase{"JaNeinDefaultNein", MsgButton::Yes | MsgButton::No, MsgButton::No, MsgButton::No},
                          LeaveBoxCase{"JaNeinDefaultJa", MsgButton::Yes | MsgButton::No, MsgButton::Yes, MsgButton::No},
                          LeaveBoxCase{"AllFour", MsgButton::Yes | MsgButton::No | MsgButton::YesToAll | MsgButton::NoToAll,
                                       MsgButton::Yes, MsgButton::No},
                          LeaveBoxCase{"JaNeinAbbrechen", MsgButton::Yes | MsgButton::No | MsgButton::Cancel, MsgButton::Yes,
                                       MsgButton::Cancel},
                          LeaveBoxCase{"Ok", MsgButton::Ok, MsgButton::Ok, MsgButton::Ok},
                          LeaveBoxCase{"OkAbbrechen", MsgButton::Ok | MsgButton::Cancel, MsgButton::Ok, MsgButton::Cancel}),
        ::testing::Values(Leave::Escape, Leave::CloseBox)),
    [](const auto& info) {
        // Joins the two parts of the parameter into one unique name, for example "AllFour" and
        // "Escape" into "AllFourEscape".
        return std::string(std::get<0>(info.param).name) + nameOf(std::get<1>(info.param));
    });

TEST_F(MessageBoxes, EscapeAndCloseBoxMeanNeinForConfirmAndCloseAnInfo)
{
    for (Leave how : {Leave::Escape, Leave::CloseBox}) {
        SCOPED_TRACE(nameOf(how));
        bool stayedOpen = false;
        leaveNextBox(how, stayedOpen);
        EXPECT_FALSE(Confirm(QStringLiteral("Soll der Mitarbeiter gelöscht werden?")));
        EXPECT_FALSE(stayedOpen);

        // The helper acts on one box only, so it has to be set up again for the second. ShowInfo()
        // gives no answer to check; that it closes is enough.
        leaveNextBox(how, stayedOpen);
        ShowInfo(QStringLiteral("Gespeichert."));
        EXPECT_FALSE(stayedOpen);
    }
}

// A box with neither "Abbrechen", "Nein" nor "OK" stays open on Escape and on its close box
// until a visible button is pressed.
TEST_F(MessageBoxes, WithoutASafeButtonEscapeAndCloseBoxDoNothing)
{
    bool stayedOpen = false;
    whenModal([&](QWidget* box) {
        QTest::keyClick(box, Qt::Key_Escape);
        box->close();
        // Lets anything the close request has queued take effect before the box is checked.
        // Otherwise a box about to close could still count as open.
        QApplication::processEvents();
        stayedOpen = box->isVisible();
        buttonWithText(box, QStringLiteral("Wiederholen"))->click();
    });
    WindowMessages windowMessages;
    // Ignore is the default and Retry the button that is pressed at the end, so the result also
    // proves that neither Escape nor the close box answered with the default.
    EXPECT_EQ(windowMessages.confirm(QStringLiteral("Weiter?"), MsgButton::Retry | MsgButton::Ignore, MsgButton::Ignore,
                                     MsgKind::Confirmation),
              MsgButton::Retry);
    EXPECT_TRUE(stayedOpen);
}

struct AcceleratorCase
{
    Qt::Key key;
    bool expected;
};

class ConfirmAccelerator : public ShellWindows, public ::testing::WithParamInterface<AcceleratorCase>
{
};

// "&Ja" and "&Nein": Alt+J and Alt+N answer the question.
TEST_P(ConfirmAccelerator, AltKeyAnswers)
{
    QStringList rawTexts;
    bool stayedOpen = false;
    whenModal([&](QWidget* box) {
        for (QPushButton* button : box->findChildren<QPushButton*>())
            rawTexts << button->text();
        // Accelerators work only in the active window, so the box is made active before Alt and
        // the letter are sent.
        QApplication::setActiveWindow(box);
        QTest::keyClick(box, GetParam().key, Qt::AltModifier);
        // A button pressed by its accelerator shows the press before it clicks.
        stayedOpen = !waitFor([box] { return !box->isVisible(); });
        // Ends a box that ignored the key, so that Confirm() returns and the test can report the
        // failure instead of hanging.
        if (stayedOpen)
            buttonWithText(box, QStringLiteral("Nein"))->click();
    });
    const bool answer = Confirm(QStringLiteral("Weiter?"));
    // Has to come before the answer is compared: the fallback click on "Nein" gives false, the
    // same as a working Alt+N.
    ASSERT_FALSE(stayedOpen);
    EXPECT_EQ(answer, GetParam().expected);
    rawTexts.sort();
    EXPECT_EQ(rawTexts, (QStringList{QStringLiteral("&Ja"), QStringLiteral("&Nein")}));
}

INSTANTIATE_TEST_SUITE_P(Keys, ConfirmAccelerator,
                         ::testing::Values(AcceleratorCase{Qt::Key_J, true}, AcceleratorCase{Qt::Key_N, false}),
                         [](const auto& info) { return std::string(info.param.key == Qt::Key_J ? "AltJ" : "AltN"); });

TEST_F(MessageBoxes, ClipboardGoesToTheSystemClipboard)
{
    WindowMessages windowMessages;
    windowMessages.setClipboard(QStringLiteral("select * from MITARBEITER"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("select * from MITARBEITER"));
}

TEST_F(MessageBoxes, InfoAndErrorCarryTheApplicationTitleAndOneOkButton)
{
    // Each lambda has its own type. Wrapping both in std::function gives the list one common type
    // to loop over.
    for (const auto& show : {std::function<void()>([] { ShowInfo(QStringLiteral("Gespeichert.")); }),
                             std::function<void()>([] { ShowError(QStringLiteral("Fehlgeschlagen.")); })}) {
        QString title;
        QStringList texts;
        whenModal([&](QWidget* box) {
            title = box->windowTitle();
            texts = buttonTexts(box);
            buttonWithText(box, QStringLiteral("OK"))->click();
        });
        show();
        EXPECT_EQ(title, QStringLiteral("Tallwerk"));
        EXPECT_EQ(texts, QStringList{QStringLiteral("OK")});
    }
}

// What the details box looked like: first size, with details, after the second press.
struct DetailsRun
{
    // The three sizes are compared with each other, since absolute sizes depend on font and style.
    QSize first, opened, closed;
    QSize area;
    bool areaShown = false;
    bool areaReadOnly = false;
    QString areaText;
    QString title;
};

DetailsRun runDetailsBox(const QString& details, int* result)
{
    DetailsRun run;
    whenModal([&run](QWidget* box) {
        run.title = box->windowTitle();
        QPushButton* more = buttonWithText(box, QStringLiteral("Details..."));
        // The text area is found by its object name, even while it is hidden. A renamed area would
        // give null here and break the reads below.
        auto* area = box->findChild<QPlainTextEdit*>(QStringLiteral("DetailsText"));
        run.first = box->size();
        // The size is read right after the click with no wait in between, so the box has to resize
        // within the click handler itself.
        more->click();
        run.opened = box->size();
        run.area = area->size();
        run.areaShown = area->isVisible();
        run.areaReadOnly = area->isReadOnly();
        run.areaText = area->toPlainText();
        more->click();
        run.closed = box->size();
        buttonWithText(box, QStringLiteral("OK"))->click();
    });
    *result = ShowErrorDetails(QStringLiteral("Fehler bei SQL Befehl IBExec"), details);
    return run;
}

class DetailsBox : public ShellWindows, public ::testing::WithParamInterface<QString>
{
};

TEST_P(DetailsBox, DetailsOpenBelowTheButtonsAndThePressTwiceReturnsToTheFirstSize)
{
    // Starts with a value that is no dialog result, so a call that never sets it cannot pass as
    // accepted.
    int result = -1;
    const DetailsRun run = runDetailsBox(GetParam(), &result);

    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(run.title, QStringLiteral("Tallwerk"));
    EXPECT_TRUE(run.areaShown);
    EXPECT_TRUE(run.areaReadOnly);
    EXPECT_EQ(run.areaText, GetParam());
    EXPECT_LE(run.area.width(), 500);
    EXPECT_LE(run.area.height(), 200);
    // The box grows by exactly the text area and a gap of 5 pixels. With an area 200 high, a box
    // of 120 becomes 325 high.
    EXPECT_EQ(run.opened.height(), run.first.height() + run.area.height() + 5);
    EXPECT_GE(run.opened.width(), run.area.width());
    EXPECT_EQ(run.closed, run.first);
}

// Three shapes of text: one short line, a long statement that can wrap at its blanks, and 400
// characters without a place to break. The last two would exceed the limits of 500 by 200 if the
// area followed the text.
INSTANTIATE_TEST_SUITE_P(
    Details, DetailsBox,
    ::testing::Values(QStringLiteral("update MITARBEITER set MA_NAME = 'x'"),
                      QStringLiteral("select MA_ID, MA_NAME, MA_VORNAME from MITARBEITER where MA_AKTIV = 1 and MA_PERSNR "
                                     "between 1 and 999999 order by MA_NAME, MA_VORNAME, MA_PERSNR, MA_ID")
                          .repeated(12),
                      QStringLiteral("X").repeated(400)));

// ---------------------------------------------------------------------------------------
// Number fields

using NumberField = ShellWindows;

struct TypingCase
{
    const char* name;
    TNumberEdit::Kind kind;
    // Decides whether a minus can be typed at all: with a minimum of 0 it is refused, with -10 one
    // is taken.
    double minimum;
    const char* typed;
    const char* shown;
};

void PrintTo(const TypingCase& c, std::ostream* os)
{
    *os << c.name;
}

class NumberTyping : public ShellWindows, public ::testing::WithParamInterface<TypingCase>
{
};

TEST_P(NumberTyping, AcceptsOnlyTheCharactersOfItsKind)
{
    const TypingCase& c = GetParam();
    TNumberEdit edit(c.kind);
    edit.setRange(c.minimum, 1000);
    showActive(&edit);

    QTest::keyClicks(&edit, QString::fromLatin1(c.typed));

    EXPECT_EQ(edit.text(), QString::fromLatin1(c.shown));
}

// Each key is judged on its own, and a refused one is dropped while the rest goes on. "1,5" in an
// integer field therefore becomes "15", and in "1.2,5" the comma is dropped because the point is
// already there, which gives "1.25".
INSTANTIATE_TEST_SUITE_P(
    Kinds, NumberTyping,
    ::testing::Values(TypingCase{"MinimumZeroRefusesMinus", TNumberEdit::Kind::Integer, 0, "-5", "5"},
                      TypingCase{"NegativeMinimumTakesOneMinus", TNumberEdit::Kind::Integer, -10, "--5", "-5"},
                      TypingCase{"IntegerRefusesComma", TNumberEdit::Kind::Integer, 0, "1,5", "15"},
                      TypingCase{"IntegerRefusesLetters", TNumberEdit::Kind::Integer, 0, "a1b2", "12"},
                      TypingCase{"DecimalTakesOneComma", TNumberEdit::Kind::Decimal, 0, "1,2,5", "1,25"},
                      TypingCase{"DecimalTakesAPointAsItsMark", TNumberEdit::Kind::Decimal, 0, "1.5", "1.5"},
                      TypingCase{"DecimalTakesOneMarkOfEitherKind", TNumberEdit::Kind::Decimal, 0, "1.2,5", "1.25"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NumberField, ValueFollowsTheText)
{
    const struct
    {
        const char* text;
        double value;
    } cases[] = {{"", 0}, {"-", 0}, {"12", 12}, {"-7", -7}, {"1,25", 1.25}, {",5", 0.5}, {"abc", 0}};
    TNumberEdit edit(TNumberEdit::Kind::Decimal);
    for (const auto& c : cases) {
        // setText() does not go through the filter for typed keys, so text such as "abc" can get
        // into the field. value() has to cope with it and gives 0; ",5" counts as 0.5.
        edit.setText(QString::fromLatin1(c.text));
        EXPECT_DOUBLE_EQ(edit.value(), c.value) << c.text;
    }
}

TEST_F(NumberField, ShowsItsValueByKind)
{
    TNumberEdit decimal(TNumberEdit::Kind::Decimal);
    decimal.setDecimals(3);
    decimal.setValue(1234.56789);
    // The value is rounded to the set number of decimals, 1234.56789 to 1234,568, and written
    // without a thousands separator. The integer field rounds as well: 2.6 becomes 3, not 2.
    EXPECT_EQ(decimal.text(), QStringLiteral("1234,568"));
    TNumberEdit integer(TNumberEdit::Kind::Integer);
    integer.setValue(2.6);
    EXPECT_EQ(integer.text(), QStringLiteral("3"));
}

TEST_F(NumberField, RangeMessageWritesTheBoundsInGermanWithoutTrailingZeros)
{
    EXPECT_EQ(TNumberEdit::RangeMessage(0, 100),
              QStringLiteral("Der eingegebene Wert liegt nicht im vorbestimmten Werteberech. "
                             "Geben Sie einen Wert im Bereich von 0 bis 100 ein."));
    EXPECT_TRUE(TNumberEdit::RangeMessage(-1.5, 12345.25).endsWith(QStringLiteral("von -1,5 bis 12345,25 ein.")));
    // Large bounds are written in full, not with an exponent as 1e+12. Decimals appear only where
    // there are some, so 100 stays "100" and -1.5 becomes "-1,5".
    EXPECT_TRUE(TNumberEdit::RangeMessage(0, 1e12).endsWith(QStringLiteral("von 0 bis 1000000000000 ein.")));
}

// Both decimal marks are one: a field that dropped the dot turned 38.75 into 3875.
TEST_F(NumberField, TakesEitherDecimalMarkAndNamesWhatIsNoNumberOrOutOfRange)
{
    struct Case { TNumberEdit::Kind kind; const char* typed; const char* shown; double value; const char* problem; };
    const Case cases[] = {
        {TNumberEdit::Kind::Decimal, "38.75", "38.75", 38.75, ""},
        {TNumberEdit::Kind::Decimal, "7,5", "7,5", 7.5, ""},
        {TNumberEdit::Kind::Decimal, ".5", ".5", 0.5, ""},
        {TNumberEdit::Kind::Decimal, "7.5,2", "7.52", 7.52, ""},  // a second mark is not taken
        {TNumberEdit::Kind::Decimal, ",", ",", 0, "\",\" ist keine Zahl."},
        {TNumberEdit::Kind::Decimal, "250", "250", 250, "Der eingegebene Wert"},
        {TNumberEdit::Kind::Integer, "7.5", "75", 75, ""},  // an integer field takes no mark at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TNumberEdit field(c.kind);
        field.setRange(0, 100);
        QTest::keyClicks(&field, QString::fromLatin1(c.typed));
        EXPECT_EQ(field.text(), QString::fromLatin1(c.shown));
        EXPECT_DOUBLE_EQ(field.value(), c.value);
        // An expected empty text needs its own check, because every string starts with an empty
        // one and startsWith() would pass for any problem.
        if (*c.problem == 0)
            EXPECT_TRUE(field.Problem().isEmpty()) << field.Problem().toStdString();
        else
            EXPECT_TRUE(field.Problem().startsWith(QString::fromUtf8(c.problem))) << field.Problem().toStdString();
    }
}

// A window with a number field (0..100) and a plain edit after it.
struct RangeForm
{
    TBaseForm form{QStringLiteral("TFrmRange")};
    TNumberEdit* number = new TNumberEdit(TNumberEdit::Kind::Integer);
    QLineEdit* other = new QLineEdit;

    // The number field comes first, so Tab and Enter lead from it to `other`. Both widgets end up
    // owned by the form through the page.
    RangeForm()
    {
        number->setRange(0, 100);
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        layout->addWidget(number);
        layout->addWidget(other);
        form.setCentralWidget(page);
    }
};

struct LeaveCase
{
    const char* name;
    const char* typed;
    std::function<void(RangeForm&)> leave;
    bool refused;
};

void PrintTo(const LeaveCase& c, std::ostream* os)
{
    *os << c.name;
}

class LeavingNumberField : public ShellWindows, public ::testing::WithParamInterface<LeaveCase>
{
};

TEST_P(LeavingNumberField, ValueOutsideTheRangeKeepsTheFocusAndShowsTheRange)
{
    const LeaveCase& c = GetParam();
    // Collects the messages for the length of the test, so it has to exist before the field is
    // left and reports its range.
    ScriptedMessages recorded;
    RangeForm window;
    showActive(&window.form);
    window.number->setFocus();
    QTest::keyClicks(window.number, QString::fromLatin1(c.typed));

    c.leave(window);

    if (c.refused) {
        EXPECT_EQ(QApplication::focusWidget(), window.number);
        // The list has to hold exactly one entry: a refused attempt reports the range once, even
        // though the focus changes there and back.
        EXPECT_EQ(recorded.errors(), QStringList{TNumberEdit::RangeMessage(0, 100)});
    } else {
        EXPECT_EQ(QApplication::focusWidget(), window.other);
        EXPECT_TRUE(recorded.entries().isEmpty());
    }
}

const auto kByTab = [](RangeForm& w) { QTest::keyClick(w.number, Qt::Key_Tab); };
const auto kByEnter = [](RangeForm& w) {
    QTest::keyClick(w.number, Qt::Key_Return);  // kept by the changed field
    QTest::keyClick(w.number, Qt::Key_Return);
};
const auto kByMouse = [](RangeForm& w) { QTest::mouseClick(w.other, Qt::LeftButton); };

// 101 is the first value above the range, and 100 and 0 are its ends, so the cases also show that
// both bounds belong to the range.
INSTANTIATE_TEST_SUITE_P(Ways, LeavingNumberField,
                         ::testing::Values(LeaveCase{"AboveByTab", "150", kByTab, true},
                                           LeaveCase{"AboveByEnter", "150", kByEnter, true},
                                           LeaveCase{"AboveByMouse", "101", kByMouse, true},
                                           LeaveCase{"InsideByTab", "100", kByTab, false},
                                           LeaveCase{"InsideByEnter", "0", kByEnter, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// Calculator

struct CalculatorCase
{
    // The blanks are needed because some keys have more than one character, such as "<-" and
    // "+/-". An empty text presses nothing and shows the starting state.
    const char* keys;  // separated by blanks
    const char* shown;
    // "=" means that no operation is waiting for its second number.
    const char* pending;
};

void PrintTo(const CalculatorCase& c, std::ostream* os)
{
    *os << c.keys;
}

class Calculator : public ShellWindows, public ::testing::WithParamInterface<CalculatorCase>
{
};

TEST_P(Calculator, ComputesLeftToRight)
{
    // The calculator also works without a field to write to; null stands for that.
    TRechnerForm form(nullptr);
    for (const QString& key : QString::fromLatin1(GetParam().keys).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        form.Press(key);

    EXPECT_EQ(form.Display(), QString::fromLatin1(GetParam().shown)) << GetParam().keys;
    EXPECT_EQ(form.PendingOperator(), QString::fromLatin1(GetParam().pending)) << GetParam().keys;
}

// An operator first completes the one that is waiting: in "2 + 3 * 4 =" the "*" makes 5, and 5 * 4
// gives 20. With no number in between, a new operator replaces the old one, so "5 + * 2 =" is 5 *
// 2 = 10. After "=" the result can be used further: 2 * 3 = 6, then + 1 gives 7. Deleting past the
// last digit stays at 0, and after "Fehler" the next digit starts afresh.
INSTANTIATE_TEST_SUITE_P(Sequences, Calculator,
                         ::testing::Values(CalculatorCase{"", "0", "="},
                                           CalculatorCase{"1 2 + 3 =", "15", "="},
                                           CalculatorCase{"2 + 3 * 4 =", "20", "="},
                                           CalculatorCase{"2 + 3 *", "5", "*"},
                                           CalculatorCase{"2 +", "2", "+"},
                                           CalculatorCase{"1 0 / 4 =", "2,5", "="},
                                           CalculatorCase{"5 - 8 =", "-3", "="},
                                           CalculatorCase{"1 , 5 + 1 =", "2,5", "="},
                                           CalculatorCase{"0 , 1 + 0 , 2 =", "0,3", "="},
                                           CalculatorCase{", 5", "0,5", "="},
                                           CalculatorCase{"1 , , 5", "1,5", "="},
                                           CalculatorCase{"5 + * 2 =", "10", "="},
                                           CalculatorCase{"2 * 3 = + 1 =", "7", "="},
                                           CalculatorCase{"7 =", "7", "="},
                                           CalculatorCase{"1 2 3 <-", "12", "="},
                                           CalculatorCase{"7 <- <-", "0", "="},
                                           CalculatorCase{"5 +/- + 2 =", "-3", "="},
                                           CalculatorCase{"0 +/-", "0", "="},
                                           CalculatorCase{"1 2 + 3 C", "0", "="},
                                           CalculatorCase{"9 / 0 =", "Fehler", "="},
                                           CalculatorCase{"9 / 0 = 4", "4", "="},
                                           CalculatorCase{"0 0 7", "7", "="}));

using CalculatorWindow = ShellWindows;

TEST_F(CalculatorWindow, ButtonsAndKeyboardPressTheKeys)
{
    TRechnerForm form(nullptr);
    showActive(&form);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Rechner"));
    for (const char* key : {"6", "*", "7"})
        QTest::mouseClick(form.keyButton(QString::fromLatin1(key)), Qt::LeftButton);
    EXPECT_EQ(form.Display(), QStringLiteral("7"));
    EXPECT_EQ(form.PendingOperator(), QStringLiteral("*"));

    // Enter works as "=" here and completes 6 * 7.
    QTest::keyClick(&form, Qt::Key_Return);
    EXPECT_EQ(form.Display(), QStringLiteral("42"));
    // The point is taken as the decimal comma. The result 42 goes on as the first number, so 42 /
    // 4,5 gives 9,33 and so on, cut to the digits the display holds.
    QTest::keyClicks(&form, QStringLiteral("/4."));
    QTest::keyClicks(&form, QStringLiteral("5="));
    EXPECT_EQ(form.Display(), QStringLiteral("9,33333333333"));
}

TEST_F(CalculatorWindow, TakingTheResultCompletesThePendingOperationAndWritesTheField)
{
    QLineEdit plain(QStringLiteral("10"));
    TNumberEdit decimal(TNumberEdit::Kind::Decimal);
    decimal.setValue(10);
    // The two fields have different types, so the list names their common base type. The
    // calculator has to recognise the number field behind a QLineEdit pointer.
    for (QLineEdit* edit : std::initializer_list<QLineEdit*>{&plain, &decimal}) {
        TRechnerForm form(edit);
        EXPECT_EQ(form.Display(), QStringLiteral("10"));
        for (const char* key : {"*", "2", ",", "5"})
            form.Press(QString::fromLatin1(key));
        showActive(&form);
        // No "=" was pressed before, so 10 * 2,5 is still waiting and taking the result has to
        // compute it first.
        QTest::mouseClick(form.keyButton(QStringLiteral("Ergebnis übernehmen")), Qt::LeftButton);
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_FALSE(form.isVisible());
    }
    EXPECT_EQ(plain.text(), QStringLiteral("25"));
    // The number field writes the result in its own form with two decimals, while the plain edit
    // gets the bare "25".
    EXPECT_EQ(decimal.text(), QStringLiteral("25,00"));
    EXPECT_DOUBLE_EQ(decimal.value(), 25);
}

// ---------------------------------------------------------------------------------------
// Date picker

using DatePicker = ShellWindows;

TEST_F(DatePicker, StartsOnTheFieldsDateOrToday)
{
    const struct
    {
        const char* text;
        QDate expected;
    } cases[] = {{"15.03.2024", QDate(2024, 3, 15)},
                 {"1.2.2023", QDate(2023, 2, 1)},
                 {"07.08.25", QDate(2025, 8, 7)},
                 {"kein Datum", QDate::currentDate()},
                 {"31.02.2024", QDate::currentDate()},
                 {"", QDate::currentDate()}};
    for (const auto& c : cases) {
        QLineEdit edit(QString::fromLatin1(c.text));
        TKalenderForm form(&edit);
        EXPECT_EQ(form.selectedDate(), c.expected) << c.text;
        // The calendar page and the year box are set apart from the selected date, so each is
        // checked to agree with it.
        EXPECT_EQ(form.calendar()->monthShown(), c.expected.month()) << c.text;
        EXPECT_EQ(form.yearBox()->value(), c.expected.year()) << c.text;
    }
}

TEST_F(DatePicker, ShowsCaptionMonthNameAndToday)
{
    QLineEdit edit(QStringLiteral("15.03.2024"));
    TKalenderForm form(&edit);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Datum auswählen"));
    EXPECT_EQ(form.monthButton()->text(), QStringLiteral("März"));
    const QDate today = QDate::currentDate();
    EXPECT_EQ(form.todayLabel()->text(),
              QStringLiteral("Heute: ") + QLocale(QLocale::German).dayName(today.dayOfWeek()) + QStringLiteral(", ")
                  + today.toString(QStringLiteral("dd.MM.yyyy")));
    const QList<QAction*> months = form.monthButton()->menu()->actions();
    ASSERT_EQ(months.size(), 12);
    EXPECT_EQ(months.first()->text(), QStringLiteral("Januar"));
    EXPECT_EQ(months.last()->text(), QStringLiteral("Dezember"));
}

TEST_F(DatePicker, MonthAndYearCanBeChangedAndTheChosenDayFollows)
{
    QLineEdit edit(QStringLiteral("31.01.2024"));
    TKalenderForm form(&edit);
    showActive(&form);

    QTest::mouseClick(form.nextButton(), Qt::LeftButton);
    // February has no 31st, so the day is cut to the last one of the month, the 29th in the leap
    // year 2024.
    EXPECT_EQ(form.selectedDate(), QDate(2024, 2, 29));
    EXPECT_EQ(form.monthButton()->text(), QStringLiteral("Februar"));

    QTest::mouseClick(form.previousButton(), Qt::LeftButton);
    // Two steps back from February lead over January into December, so the year has to change to
    // 2023 in the calendar and in the year box.
    QTest::mouseClick(form.previousButton(), Qt::LeftButton);
    EXPECT_EQ(form.calendar()->yearShown(), 2023);
    EXPECT_EQ(form.calendar()->monthShown(), 12);
    EXPECT_EQ(form.yearBox()->value(), 2023);

    // The actions count from 0, so number 9 is October. Choosing it keeps the year, and setting
    // the year afterwards keeps the month.
    form.monthButton()->menu()->actions().at(9)->trigger();
    EXPECT_EQ(form.calendar()->monthShown(), 10);
    form.yearBox()->setValue(2030);
    EXPECT_EQ(form.calendar()->yearShown(), 2030);
    EXPECT_EQ(form.selectedDate().month(), 10);
}

TEST_F(DatePicker, DoubleClickOnTodayJumpsThere)
{
    QLineEdit edit(QStringLiteral("01.01.2001"));
    TKalenderForm form(&edit);
    showActive(&form);

    QTest::mouseDClick(form.todayLabel(), Qt::LeftButton);

    EXPECT_EQ(form.selectedDate(), QDate::currentDate());
}

TEST_F(DatePicker, ChoosingADayWritesItIntoTheFieldAndCloses)
{
    QLineEdit edit(QStringLiteral("15.03.2024"));
    TKalenderForm form(&edit);
    showActive(&form);
    // QCalendarWidget offers no access to its day grid, so the inner view is found by type. The
    // keys have to go there, not to the calendar itself.
    auto* days = form.calendar()->findChild<QAbstractItemView*>();
    ASSERT_NE(days, nullptr);
    days->setFocus();

    // One step right moves from the 15th to the 16th; Enter then chooses that day, writes it into
    // the field and closes the window.
    QTest::keyClick(days, Qt::Key_Right);
    QTest::keyClick(days, Qt::Key_Return);

    EXPECT_EQ(edit.text(), QStringLiteral("16.03.2024"));
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

// ---------------------------------------------------------------------------------------
// Progress windows

using ProgressWindows = ShellWindows;

TEST_F(ProgressWindows, FactoryShowsAProgressBarWindowThatFollowsTheUpdates)
{
    WindowProgressFactory factory;
    installProgressFactory(&factory);
    std::unique_ptr<IProgress> progress = createProgress();
    // The factory is a local object, so it is taken out again at once and nothing can use it after
    // the test. The window already created belongs to the unique_ptr and is not affected.
    installProgressFactory(nullptr);
    auto* window = dynamic_cast<TFormProgressBar*>(progress.get());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Datenbankaktualisierung"));
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("LabelInfo")), window->labelInfo());

    progress->setLabel(QStringLiteral("Skript wird ausgeführt"));
    progress->setMaximum(200);
    progress->setPosition(50);
    EXPECT_EQ(window->labelInfo()->text(), QStringLiteral("Skript wird ausgeführt"));
    EXPECT_EQ(window->progressBar()->maximum(), 200);
    EXPECT_EQ(window->progressBar()->value(), 50);

    // These values do not fit into the int of a QProgressBar, which ends at 2,147,483,647, so the
    // window has to scale them. Only the ratio is fixed: half of the maximum, doubled, gives about
    // 1.
    progress->setMaximum(6'000'000'000LL);
    progress->setPosition(3'000'000'000LL);
    EXPECT_NEAR(2.0 * window->progressBar()->value() / window->progressBar()->maximum(), 1.0, 0.01);
}

TEST_F(ProgressWindows, CancelDialogCallsItsHandlerAndSitsAtAThirdOfTheScreen)
{
    TDlgFortschritsAnzeige dialog;
    int cancels = 0;
    dialog.setCancelHandler([&] { ++cancels; });
    showActive(&dialog);

    EXPECT_TRUE(dialog.cancelButton()->isEnabled());
    QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    // Escape takes the same way as the button and calls the handler. Neither closes the dialog;
    // that is left to the running work.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(cancels, 2);
    EXPECT_TRUE(dialog.isVisible());

    const QRect screen = dialog.screen()->availableGeometry();
    // The upper edge lies a third down the available area: on a screen 900 high that starts at 0,
    // this is y = 300. Horizontally the dialog is centred.
    EXPECT_EQ(dialog.pos().y(), screen.top() + screen.height() / 3);
    EXPECT_LE(qAbs(dialog.frameGeometry().center().x() - screen.center().x()), 2);
}

// ---------------------------------------------------------------------------------------
// Log window

using LogWindow = ShellWindows;

// Lines count from 0. The colour is that of the first piece of text in the line, so the line must
// not be empty.
QColor lineColour(const TViewWork& view, int line)
{
    const QTextBlock block = view.lines()->document()->findBlockByNumber(line);
    return block.begin().fragment().charFormat().foreground().color();
}

TEST_F(LogWindow, RunsTheWorkOnceAfterShowingAndCancelsOnTheButton)
{
    TViewWork view;
    int runs = 0;
    bool visibleWhileRunning = false;
    view.OnRun = [&] {
        ++runs;
        visibleWhileRunning = view.isVisible();
        view.SetMaximum(10);
        view.AddLine(QStringLiteral("Terminal 1 verbunden"), Qt::darkGreen);
        view.AddLine(QStringLiteral("Fehler beim Lesen"), Qt::red);
        view.SetProgress(5);
        // With a maximum of 10, both 11 and -1 lie outside and are ignored, so the bar stays at 5.
        view.SetProgress(11);
        view.SetProgress(-1);
        QTest::mouseClick(view.button(), Qt::LeftButton);
    };

    // Show() runs the work and returns only after the window has closed, so the results can be
    // checked directly below.
    view.Show();

    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(visibleWhileRunning);
    EXPECT_TRUE(view.Cancelled());
    EXPECT_FALSE(view.isVisible());
    EXPECT_EQ(view.progressBar()->value(), 5);
    EXPECT_EQ(view.lines()->toPlainText(), QStringLiteral("Terminal 1 verbunden\nFehler beim Lesen"));
    EXPECT_EQ(lineColour(view, 0), QColor(Qt::darkGreen));
    EXPECT_EQ(lineColour(view, 1), QColor(Qt::red));
}

TEST_F(LogWindow, FinishedWorkClosesWithoutCancelAndShowResets)
{
    TViewWork view;
    QString buttonWhileRunning;
    view.OnRun = [&] {
        buttonWhileRunning = view.button()->text();
        view.AddLine(QStringLiteral("fertig"));
        // After Finished() the same button closes instead of cancelling, so the click below leaves
        // Cancelled() false.
        view.Finished();
        QTest::mouseClick(view.button(), Qt::LeftButton);
    };
    view.Show();
    EXPECT_EQ(buttonWhileRunning, QStringLiteral("&Abbrechen"));
    EXPECT_EQ(view.button()->text(), QStringLiteral("&Schließen"));
    EXPECT_FALSE(view.Cancelled());

    QString linesAtStart;
    view.OnRun = [&] {
        linesAtStart = view.lines()->toPlainText();
        buttonWhileRunning = view.button()->text();
        QTest::mouseClick(view.button(), Qt::LeftButton);
    };
    // The same window is used a second time. Lines, button caption and the cancel state have to
    // start afresh, or the text "fertig" and the closing button of the first run would still be
    // there.
    view.Show();
    EXPECT_TRUE(linesAtStart.isEmpty());
    EXPECT_EQ(buttonWhileRunning, QStringLiteral("&Abbrechen"));
    EXPECT_TRUE(view.Cancelled());
}

TEST_F(LogWindow, WorkSeesTheCancelWhileItRuns)
{
    TViewWork view;
    int lines = 0;
    view.OnRun = [&] {
        // The click waits in the event queue and is carried out only if the view handles events
        // while lines are added. Otherwise the loop would run to its limit of 1000 and the check
        // below would fail.
        QTimer::singleShot(0, view.button(), [&] { view.button()->click(); });
        while (!view.Cancelled() && lines < 1000)
            view.AddLine(QStringLiteral("Zeile %1").arg(++lines));
    };

    view.Show();

    EXPECT_TRUE(view.Cancelled());
    EXPECT_LT(lines, 1000);
}

} // namespace
