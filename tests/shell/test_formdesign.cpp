// The look editor "Design einstellen" and the look it gives every window on its first paint.

#include "database/setup.h"
#include "shell/designlook.h"
#include "shell/ui/applylook.h"
#include "shell/ui/formdesign.h"
#include "widgets/basedialog.h"
#include "widgets/baseform.h"
#include "widgets/kindbutton.h"
#include "widgets/yearplanner.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

bool waitFor(const std::function<bool()>& condition)
{
    for (int i = 0; i < 200 && !condition(); ++i)
        QTest::qWait(10);
    return condition();
}

QColor base(const QWidget* w)
{
    return w->palette().color(QPalette::Active, QPalette::Base);
}

class LookEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        qputenv("TALLWERK_USER_CONFIG", QFile::encodeName(m_dir.filePath(QStringLiteral("user"))));
        setup = std::make_unique<TSetup>(iniFile());
    }

    void TearDown() override
    {
        TFormBehaviour::setLookHook({});
        qunsetenv("TALLWERK_USER_CONFIG");
    }

    QString iniFile() const { return m_dir.filePath(QStringLiteral("tallwerk.ini")); }

    TFormDesign& editor()
    {
        if (!m_editor)
            m_editor = std::make_unique<TFormDesign>(*setup);
        return *m_editor;
    }

    QStringList storedDesignKeys() const
    {
        QSettings file(iniFile(), QSettings::IniFormat);
        file.beginGroup(QStringLiteral("Design"));
        return file.childKeys();
    }

    std::unique_ptr<TSetup> setup;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TFormDesign> m_editor;
};

// A window with one control of each kind the look styles.
struct SampleWindow
{
    TBaseForm form{QStringLiteral("TFrmLookSample")};
    QGroupBox* box = new QGroupBox(QStringLiteral("&Speichern"));
    QLabel* plainLabel = new QLabel(QStringLiteral("Name"));
    QLabel* caption = new QLabel(QStringLiteral("&Nummer"));
    QLineEdit* edit = new QLineEdit;
    QLineEdit* second = new QLineEdit;
    QLineEdit* readOnly = new QLineEdit;
    QComboBox* combo = new QComboBox;
    QPlainTextEdit* memo = new QPlainTextEdit;
    QToolButton* tool = new QToolButton;
    QPushButton* button = new QPushButton(QStringLiteral("&Speichern"));

    SampleWindow()
    {
        caption->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        readOnly->setReadOnly(true);
        tool->setText(QStringLiteral("&Suchen"));
        combo->addItems({QStringLiteral("Nein"), QStringLiteral("Ja")});
        auto* central = new QWidget;
        auto* layout = new QVBoxLayout(central);
        auto* inBox = new QVBoxLayout(box);
        inBox->addWidget(plainLabel);
        inBox->addWidget(caption);
        inBox->addWidget(edit);
        inBox->addWidget(second);
        layout->addWidget(box);
        for (QWidget* w : std::initializer_list<QWidget*>{readOnly, combo, memo, tool, button})
            layout->addWidget(w);
        form.setCentralWidget(central);
        form.resize(300, 400);
    }

    void showAndWaitForFirstPaint()
    {
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        ASSERT_TRUE(waitFor([this] { return form.behaviour().firstPaintDone(); }));
    }
};

TEST_F(LookEditor, AmpersandsLeaveGroupBoxesCaptionFieldsAndToolButtonsButNotDialogButtons)
{
    SampleWindow window;
    ApplyLook(&window.form, TDesignLook::StandardPreset());
    EXPECT_EQ(window.box->title(), QStringLiteral("Speichern"));
    EXPECT_EQ(window.caption->text(), QStringLiteral("Nummer"));
    EXPECT_EQ(window.tool->text(), QStringLiteral("Suchen"));
    EXPECT_EQ(window.button->text(), QStringLiteral("&Speichern"));
    EXPECT_EQ(window.plainLabel->text(), QStringLiteral("Name"));
}

TEST_F(LookEditor, EachKindTakesItsPartOfTheLook)
{
    SampleWindow window;
    TDesignLook look = TDesignLook::StandardPreset();
    look.editColor = designcolor::Rgb(250, 240, 200);
    look.bitBtnLayout = 1;
    look.speedButtonFlat = true;
    look.groupBoxCtl3D = false;
    ApplyLook(&window.form, look);

    EXPECT_EQ(base(window.edit), QColor(250, 240, 200));
    EXPECT_EQ(base(window.combo), QColor(250, 240, 200));
    EXPECT_EQ(base(window.memo), QColor(250, 240, 200));
    EXPECT_EQ(base(window.readOnly), QApplication::palette().color(QPalette::Active, QPalette::Button));
    EXPECT_EQ(window.edit->font().family(), QStringLiteral("Courier New"));
    EXPECT_EQ(window.edit->font().pointSize(), 10);
    EXPECT_EQ(window.combo->maxVisibleItems(), 4);
    EXPECT_TRUE(window.box->font().italic());
    EXPECT_EQ(window.box->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    EXPECT_TRUE(window.box->isFlat());
    EXPECT_EQ(window.caption->frameShape(), QFrame::Panel);
    EXPECT_EQ(window.caption->palette().color(QPalette::Window), QColor(0xB8, 0xB8, 0xE2));
    EXPECT_EQ(window.caption->font().family(), QStringLiteral("Verdana"));
    EXPECT_GE(window.caption->minimumHeight(), 21);
    EXPECT_EQ(window.tool->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(window.tool->autoRaise());
    EXPECT_EQ(window.button->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(window.button->font().pointSize(), 8);
    EXPECT_EQ(window.button->layoutDirection(), Qt::RightToLeft);
}

// Buttons that belong to a toolbar or to a compound control are not small tool buttons of
// the window: a toolbar button takes the cursor only, the year planner's keep their look.
TEST_F(LookEditor, ToolbarButtonsTakeTheCursorOnlyCompoundControlsKeepTheirParts)
{
    SampleWindow window;
    auto* bar = window.form.addToolBar(QStringLiteral("Werkzeuge"));
    QAction* action = bar->addAction(QStringLiteral("&Neu"));
    auto* onBar = qobject_cast<QToolButton*>(bar->widgetForAction(action));
    ASSERT_NE(onBar, nullptr);
    onBar->setAutoRaise(true);
    window.tool->setAutoRaise(true);
    auto* planner = new TYearPlanner(window.form.centralWidget());
    window.form.centralWidget()->layout()->addWidget(planner);
    QList<QToolButton*> plannerButtons = planner->findChildren<QToolButton*>();
    ASSERT_FALSE(plannerButtons.isEmpty());

    TDesignLook look = TDesignLook::StandardPreset();
    look.speedButtonFlat = false;
    ApplyLook(&window.form, look);
    EXPECT_EQ(onBar->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(onBar->autoRaise());
    EXPECT_FALSE(window.tool->autoRaise());
    for (QToolButton* button : plannerButtons)
        EXPECT_NE(button->cursor().shape(), Qt::PointingHandCursor);
}

// The group box's own font is for its title: the label and fields inside keep theirs.
TEST_F(LookEditor, TheGroupBoxFontStaysWithTheGroupBox)
{
    SampleWindow window;
    const QFont before = window.plainLabel->font();
    ApplyLook(&window.form, TDesignLook::StandardPreset());
    EXPECT_TRUE(window.box->font().italic());
    EXPECT_FALSE(window.plainLabel->font().italic());
    EXPECT_EQ(window.plainLabel->font().family(), before.family());
    EXPECT_NE(window.plainLabel->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    EXPECT_FALSE(window.edit->font().italic());
}

TEST_F(LookEditor, ANegativeTagKeepsItsLookATagOfZeroIsStyled)
{
    SampleWindow window;
    window.edit->setProperty(TFormBehaviour::kLookTag, -1);
    window.second->setProperty(TFormBehaviour::kLookTag, 0);
    window.box->setProperty(TFormBehaviour::kLookTag, -5);
    const QColor ownBase = base(window.edit);
    const QFont ownFont = window.edit->font();
    ApplyLook(&window.form, TDesignLook::MeboLohnPreset());
    EXPECT_EQ(base(window.edit), ownBase);
    EXPECT_EQ(window.edit->font(), ownFont);
    EXPECT_EQ(window.box->title(), QStringLiteral("&Speichern"));
    EXPECT_EQ(base(window.second), QColor(Qt::white));
    EXPECT_EQ(window.second->font().family(), QStringLiteral("Courier New"));
}

TEST_F(LookEditor, TheFocusedControlKeepsTheFocus)
{
    SampleWindow window;
    window.form.show();
    window.form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window.form));
    window.second->setFocus();
    ApplyLook(&window.form, TDesignLook::StandardPreset());
    EXPECT_EQ(window.form.focusWidget(), window.second);
}

TEST_F(LookEditor, AWindowTakesTheLookOnItsFirstPaintOnly)
{
    editor().SetLook(TDesignLook::StandardPreset());
    editor().InstallLookHook();
    SampleWindow window;
    window.showAndWaitForFirstPaint();
    EXPECT_EQ(window.box->title(), QStringLiteral("Speichern"));
    EXPECT_EQ(window.edit->font().family(), QStringLiteral("Courier New"));

    editor().SetLook(TDesignLook::MeboLohnPreset());
    window.form.repaint();
    window.box->repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(window.caption->frameShape(), QFrame::Panel);  // not the single border of the second look
    EXPECT_EQ(window.box->palette().color(QPalette::WindowText), QColor(0, 0, 128));
}

TEST_F(LookEditor, AWindowAskingForTheLookOnEveryPaintFollowsTheEditor)
{
    editor().SetLook(TDesignLook::StandardPreset());
    editor().InstallLookHook();
    SampleWindow window;
    window.form.behaviour().setLookOnEveryPaint(true);
    window.showAndWaitForFirstPaint();
    EXPECT_EQ(window.caption->frameShape(), QFrame::Panel);

    editor().SetLook(TDesignLook::MeboLohnPreset());
    window.form.repaint();
    EXPECT_EQ(window.caption->frameShape(), QFrame::Box);
    EXPECT_EQ(window.box->palette().color(QPalette::WindowText), QColor(128, 0, 128));
}

TEST_F(LookEditor, WithoutTheEditorTheHookLeavesWindowsAlone)
{
    {
        TFormDesign design(*setup);
        design.SetLook(TDesignLook::StandardPreset());
        design.InstallLookHook();
    }
    ASSERT_TRUE(TFormBehaviour::lookHook());
    SampleWindow window;
    window.showAndWaitForFirstPaint();
    EXPECT_EQ(window.box->title(), QStringLiteral("&Speichern"));
}

// With an empty settings file every window looks like the built-in sample of the editor.
TEST_F(LookEditor, AnEmptySettingsFileGivesTheBuiltInSample)
{
    TFormDesign& design = editor();
    const QFont standard = QApplication::font();
    EXPECT_EQ(design.look(), TDesignLook::BuiltIn(standard.family(), standard.pointSize()));
    design.InstallLookHook();
    SampleWindow window;
    window.showAndWaitForFirstPaint();
    QLineEdit* sampleEdit = design.editFields().first();
    EXPECT_EQ(base(window.edit), base(sampleEdit));
    EXPECT_EQ(window.edit->font(), sampleEdit->font());
    EXPECT_EQ(window.caption->frameShape(), design.captionFields().first()->frameShape());
    EXPECT_EQ(window.caption->palette().color(QPalette::Window),
              design.captionFields().first()->palette().color(QPalette::Window));
    EXPECT_EQ(window.button->font(), design.applyButton()->font());
}

TEST_F(LookEditor, TheEditorStartsWithTheStoredLook)
{
    ASSERT_TRUE(TDesignLook::MeboLohnPreset().Write(*setup));
    TFormDesign& design = editor();
    EXPECT_EQ(design.look().staticTextColor, designcolor::kAqua);
    for (QLabel* caption : design.captionFields()) {
        EXPECT_EQ(caption->frameShape(), QFrame::Box);
        EXPECT_EQ(caption->palette().color(QPalette::Window), QColor(0, 255, 255));
    }
    EXPECT_TRUE(design.command(QStringLiteral("actCaptionBorder1"))->isChecked());
    EXPECT_FALSE(design.command(QStringLiteral("actCaptionBorder2"))->isChecked());
    EXPECT_TRUE(design.command(QStringLiteral("actHotTrack"))->isChecked());
}

TEST_F(LookEditor, ACommandChangesTheMasterAndItsSiblings)
{
    TFormDesign& design = editor();
    design.command(QStringLiteral("actCaptionBorder2"))->trigger();
    EXPECT_EQ(design.look().staticTextBorderStyle, 2);
    ASSERT_EQ(design.captionFields().size(), 7);
    for (QLabel* caption : design.captionFields())
        EXPECT_EQ(caption->frameShape(), QFrame::Panel);
    EXPECT_TRUE(design.command(QStringLiteral("actCaptionBorder2"))->isChecked());
    EXPECT_FALSE(design.command(QStringLiteral("actCaptionBorder0"))->isChecked());

    design.command(QStringLiteral("actToolFlat"))->trigger();
    design.command(QStringLiteral("actToolCursorHand"))->trigger();
    ASSERT_EQ(design.toolButtons().size(), 3);
    for (QToolButton* button : design.toolButtons()) {
        EXPECT_TRUE(button->autoRaise());
        EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
    }
    EXPECT_TRUE(design.command(QStringLiteral("actToolFlat"))->isChecked());

    design.command(QStringLiteral("actSymbolRight"))->trigger();
    EXPECT_EQ(design.applyButton()->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(design.cancelButton()->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(design.applyButton()->text(), QStringLiteral("&Übernehmen"));

    design.command(QStringLiteral("actTabStyle1"))->trigger();
    EXPECT_EQ(design.look().pageControlStyle, 1);
    EXPECT_TRUE(design.samplePages()->documentMode());
}

TEST_F(LookEditor, FontAndColourChosenGoToTheMasterAndItsSiblings)
{
    TFormDesign& design = editor();
    design.setFontChooser([](const TDesignFont&, QWidget*) {
        return std::optional<TDesignFont>(TDesignFont{designcolor::Rgb(0, 128, 0), QStringLiteral("DejaVu Serif"), 14, fsBold});
    });
    design.setColorChooser([](const QColor&, QWidget*) { return std::optional<QColor>(QColor(10, 20, 30)); });
    design.command(QStringLiteral("actEditFont"))->trigger();
    design.command(QStringLiteral("actEditColor"))->trigger();

    EXPECT_EQ(design.look().editFont.name, QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(design.look().editFont.size, 14);
    EXPECT_EQ(design.look().editFont.style, fsBold);
    EXPECT_EQ(design.look().editFont.color, designcolor::Rgb(0, 128, 0));
    EXPECT_EQ(design.look().editColor, designcolor::Rgb(10, 20, 30));
    QList<QWidget*> fields(design.editFields().begin(), design.editFields().end());
    fields << design.sampleComboBox();
    ASSERT_EQ(fields.size(), 7);
    for (QWidget* field : fields) {
        EXPECT_EQ(field->font().family(), QStringLiteral("DejaVu Serif"));
        EXPECT_TRUE(field->font().bold());
        EXPECT_EQ(base(field), QColor(10, 20, 30));
        EXPECT_EQ(field->palette().color(QPalette::Active, QPalette::Text), QColor(0, 128, 0));
    }
}

TEST_F(LookEditor, ACancelledFontOrColourDialogChangesNothing)
{
    TFormDesign& design = editor();
    const TDesignLook before = design.look();
    design.setFontChooser([](const TDesignFont&, QWidget*) { return std::optional<TDesignFont>(); });
    design.setColorChooser([](const QColor&, QWidget*) { return std::optional<QColor>(); });
    design.command(QStringLiteral("actButtonFont"))->trigger();
    design.command(QStringLiteral("actCaptionColor"))->trigger();
    EXPECT_EQ(design.look(), before);
}

TEST_F(LookEditor, ApplyWritesEveryKeyAndClosesCancelKeepsTheChangeInMemoryOnly)
{
    TFormDesign& design = editor();
    design.show();
    design.command(QStringLiteral("actPresetMeboLohn"))->trigger();
    QTest::mouseClick(design.cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(design.isVisible());
    EXPECT_TRUE(storedDesignKeys().isEmpty());
    EXPECT_EQ(design.look().staticTextColor, designcolor::kAqua);

    design.show();
    QTest::mouseClick(design.applyButton(), Qt::LeftButton);
    EXPECT_FALSE(design.isVisible());
    EXPECT_EQ(storedDesignKeys().size(), 27);
    TSetup reread(iniFile());
    TDesignLook stored = TDesignLook::BuiltIn(QStringLiteral("x"), 1);
    stored.Read(reread);
    stored.staticTextHeight = design.look().staticTextHeight;
    EXPECT_EQ(stored, TDesignLook::MeboLohnPreset());
}

TEST_F(LookEditor, ExecuteReturnsWhenTheEditorIsClosedAndTheEditorStays)
{
    TFormDesign& design = editor();
    QTimer::singleShot(0, [&design] {
        design.command(QStringLiteral("actEdit3D"))->trigger();
        design.cancelButton()->click();
    });
    design.Execute();
    EXPECT_FALSE(design.isVisible());
    EXPECT_FALSE(design.look().editCtl3D);
    EXPECT_EQ(design.windowTitle(), QStringLiteral("Design einstellen"));
    EXPECT_EQ(design.behaviour().helpTopic(), QStringLiteral("Design.htm"));
}

} // namespace
