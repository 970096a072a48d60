/*
 * Lets the clerk set the look of the windows on a sample and keeps it for the whole program.
 * m_look is the one shared state: a menu command edits it through change(), a preset replaces it
 * through SetLook(), and both end in showLook(), which applies it to this window and sets the
 * check marks. The hook hands the same look to other windows. Execute() waits in its own event
 * loop, which closeEvent() or the destructor ends; Apply() writes the look to the setup and
 * closes.
 */
#include "shell/ui/formdesign.h"

#include "database/messages.h"
#include "database/setup.h"
#include "shell/ui/applylook.h"
#include "widgets/kindbutton.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The sample rows: caption and content of each field (the last row holds the combo box).
// Sample content only, it means nothing.
const struct { const char16_t* caption; const char* text; } kSampleRows[] = {
    {u" Bankverrechnungskonto für DTAUS", "1370"}, {u" Sammelkonto Lohn", "1740"},
    {u" Sammelkonto Gehalt", "1741"},             {u" Kostenstelle", "1000"},
    {u" Kostenträger", "2000"},                   {u" Buchungskreis", "1"},
    {u" Sachkonten übertragen", nullptr},
};
// The first three rows get a tool button. At least one must, since createMenus() takes the first
// button as the master for its menu.
constexpr int kToolButtonRows = 3;

QIcon swatch(const QColor& color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(color);
    return QIcon(pixmap);
}

// The font dialog with a button for the font colour. A colour left alone stays as stored
// (a system colour stays one).
std::optional<TDesignFont> fontFromDialog(const TDesignFont& initial, QWidget* parent)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Schriftart"));
    // The font dialog sits as a plain widget inside this dialog, beside the colour button:
    // Qt::Widget stops it from being a window of its own, a native dialog could not be embedded,
    // and OK and Cancel come from the outer dialog.
    auto* fonts = new QFontDialog(DesignQFont(initial), &dialog);
    fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    fonts->setWindowFlags(Qt::Widget);
    int color = initial.color;
    auto* colorButton = new QPushButton(swatch(DesignColor(color)), QStringLiteral("Schrift&farbe ..."), &dialog);
    QObject::connect(colorButton, &QPushButton::clicked, &dialog, [&] {
        const QColor chosen = QColorDialog::getColor(DesignColor(color), &dialog, QStringLiteral("Schriftfarbe"));
        if (!chosen.isValid())
            return;
        color = DesignColorOf(chosen);
        colorButton->setIcon(swatch(chosen));
    });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(fonts, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(colorButton);
    bottom->addStretch(1);
    bottom->addWidget(buttons);
    layout->addLayout(bottom);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // currentFont() is the font shown now. selectedFont() would not do, as it is set only when the
    // font dialog itself is accepted, and that one has no buttons here.
    return DesignFontOf(fonts->currentFont(), color);
}

std::optional<QColor> colorFromDialog(const QColor& initial, QWidget* parent)
{
    const QColor chosen = QColorDialog::getColor(initial, parent, QStringLiteral("Hintergrundfarbe"));
    return chosen.isValid() ? std::optional<QColor>(chosen) : std::nullopt;
}

// A right click on the control opens the menu.
void offerMenu(QMenu* menu, QWidget* control)
{
    // With this policy Qt emits a signal instead of opening the control's own menu, such as the
    // cut and paste menu of a line edit. The position comes in the control's coordinates, so it is
    // mapped to the screen.
    control->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(control, &QWidget::customContextMenuRequested, menu,
                     [menu, control](const QPoint& at) { menu->popup(control->mapToGlobal(at)); });
}

} // namespace

TFormDesign::TFormDesign(TSetup& setup, QWidget* parent)
    : TBaseForm(QStringLiteral("TFormDesign"), parent), m_setup(setup), m_chooseFont(fontFromDialog),
      m_chooseColor(colorFromDialog)
{
    setWindowTitle(QStringLiteral("Design einstellen"));
    setHelpTopic(QStringLiteral("Design.htm"));
    const QFont standard = QApplication::font();
    // pointSize() is -1 for a font set in pixels; 9 points are used then. The built-in look must
    // come before Read(), as the assignment replaces the whole of m_look.
    m_look = TDesignLook::BuiltIn(standard.family(), standard.pointSize() > 0 ? standard.pointSize() : 9);
    m_look.Read(m_setup);
    // The order is fixed: createMenus() hangs its menus on the controls made by createSample(),
    // and showLook() sets check marks on the actions made by createMenus().
    createSample();
    createMenus();
    showLook();
}

TFormDesign::~TFormDesign()
{
    // Destroying the window while Execute() waits must end its loop, or the caller would not get
    // control back.
    if (m_loop)
        m_loop->quit();
}

void TFormDesign::createSample()
{
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    m_pages = new QTabWidget(central);
    m_pages->setObjectName(QStringLiteral("PageControl"));
    m_pages->addTab(createSampleFields(), QStringLiteral("Finanzbuchhaltung"));
    m_pages->addTab(new QWidget(m_pages), QStringLiteral("Lohnbuchhaltung"));
    layout->addWidget(m_pages, 1);

    m_apply = new TKindButton(TButtonKind::btnUebernehmen, central);
    m_apply->setObjectName(QStringLiteral("BtnUebernehmen"));
    m_cancel = new TKindButton(TButtonKind::btnAbbrechen, central);
    m_cancel->setObjectName(QStringLiteral("BtnAbbrechen"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_apply);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    setCentralWidget(central);
    connect(m_apply, &QPushButton::clicked, this, [this] { Apply(); });
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::close);
}

QWidget* TFormDesign::createSampleFields()
{
    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    m_groupBox = new QGroupBox(QStringLiteral(" Einstellungen "), page);
    m_groupBox->setObjectName(QStringLiteral("GroupBox"));
    auto* grid = new QGridLayout(m_groupBox);
    int row = 0;
    for (const auto& sample : kSampleRows) {
        auto* caption = new QLabel(QString::fromUtf16(sample.caption), m_groupBox);
        caption->setProperty(kCaptionFieldProperty, true);
        caption->setMinimumWidth(240);
        m_captions << caption;
        grid->addWidget(caption, row, 0);
        // A row without text holds the combo box. Exactly one such row is expected: m_combo keeps
        // a single pointer, and createMenus() uses it without a check.
        if (sample.text) {
            auto* edit = new QLineEdit(QString::fromLatin1(sample.text), m_groupBox);
            edit->setMaximumWidth(140);
            m_edits << edit;
            grid->addWidget(edit, row, 1);
        } else {
            m_combo = new QComboBox(m_groupBox);
            m_combo->addItems({QStringLiteral("Nein"), QStringLiteral("Ja")});
            m_combo->setMaximumWidth(140);
            grid->addWidget(m_combo, row, 1);
        }
        if (row < kToolButtonRows) {
            auto* button = new QToolButton(m_groupBox);
            button->setIcon(ButtonKindSymbol(TButtonKind::btnSuchen));
            button->setToolTip(QString::fromUtf16(sample.caption).trimmed() + QStringLiteral(" suchen"));
            m_toolButtons << button;
            grid->addWidget(button, row, 2);
        }
        ++row;
    }
    // Column 3 is empty and takes the spare width, so columns 0 to 2 stay together at the left.
    grid->setColumnStretch(3, 1);
    pageLayout->addWidget(m_groupBox);
    pageLayout->addStretch(1);
    return page;
}

QAction* TFormDesign::addCommand(QMenu* menu, const char* name, const QString& text, std::function<void()> run,
                                 bool checkable)
{
    QAction* action = menu->addAction(text);
    action->setObjectName(QString::fromLatin1(name));
    action->setCheckable(checkable);
    // The checked state that triggered() brings along is dropped. Qt has already toggled a
    // checkable action at this point, but the look decides: the command changes m_look, and
    // updateCheckMarks() sets the mark from it.
    connect(action, &QAction::triggered, this, [run = std::move(run)] { run(); });
    return action;
}

QMenu* TFormDesign::contextMenu(QWidget* control)
{
    // The window owns the menu, not the control, so siblings can share it and command() finds its
    // actions below the window.
    auto* menu = new QMenu(this);
    offerMenu(menu, control);
    return menu;
}

void TFormDesign::createMenus()
{
    using L = TDesignLook;
    QMenu* pages = contextMenu(m_pages);
    addCommand(pages, "actHotTrack", QStringLiteral("Hervorgehoben"),
               [this] { change([](L& l) { l.pageControlHotTrack = !l.pageControlHotTrack; }); }, true);
    pages->addSeparator();
    const char* tabNames[] = {"actTabStyle0", "actTabStyle1", "actTabStyle2"};
    const QString tabTexts[] = {QStringLiteral("Standardregister"), QStringLiteral("Schaltflächenregister"),
                                QStringLiteral("Register mit Schaltflächen")};
    // The index is both the value stored in the look and the digit in the command name: entry 1
    // sets pageControlStyle to 1, which updateCheckMarks() shows on "actTabStyle1". It is captured
    // by value, since the command runs after the loop has ended.
    for (int style = 0; style < 3; ++style)
        addCommand(pages, tabNames[style], tabTexts[style], [this, style] { change([style](L& l) { l.pageControlStyle = style; }); },
                   true);

    QMenu* box = contextMenu(m_groupBox);
    addCommand(box, "actGroupBoxFont", QStringLiteral("Schriftart"), [this] { chooseFont(&L::groupBoxFont); });
    addCommand(box, "actGroupBox3D", QStringLiteral("Dreidimensional"),
               [this] { change([](L& l) { l.groupBoxCtl3D = !l.groupBoxCtl3D; }); }, true);

    QMenu* captions = contextMenu(m_captions.first());
    addCommand(captions, "actCaptionFont", QStringLiteral("Schriftart"), [this] { chooseFont(&L::staticTextFont); });
    addCommand(captions, "actCaptionColor", QStringLiteral("Hintergrundfarbe"), [this] { chooseColor(&L::staticTextColor); });
    captions->addSeparator();
    const char* borderNames[] = {"actCaptionBorder0", "actCaptionBorder1", "actCaptionBorder2"};
    const QString borderTexts[] = {QStringLiteral("Kein sichtbarer Rahmen"), QStringLiteral("Einfacher Rahmen"),
                                   QStringLiteral("Vertiefter Rahmen")};
    for (int border = 0; border < 3; ++border)
        addCommand(captions, borderNames[border], borderTexts[border],
                   [this, border] { change([border](L& l) { l.staticTextBorderStyle = border; }); }, true);

    QMenu* edits = contextMenu(m_edits.first());
    addCommand(edits, "actEditFont", QStringLiteral("Schriftart"), [this] { chooseFont(&L::editFont); });
    addCommand(edits, "actEditColor", QStringLiteral("Hintergrundfarbe"), [this] { chooseColor(&L::editColor); });
    addCommand(edits, "actEdit3D", QStringLiteral("Dreidimensional"),
               [this] { change([](L& l) { l.editCtl3D = !l.editCtl3D; }); }, true);

    QMenu* tools = contextMenu(m_toolButtons.first());
    addCommand(tools, "actToolFlat", QStringLiteral("Schalter flach darstellen"),
               [this] { change([](L& l) { l.speedButtonFlat = !l.speedButtonFlat; }); }, true);
    tools->addSeparator();
    addCommand(tools, "actToolCursorDefault", QStringLiteral("Standardmauszeiger"),
               [this] { change([](L& l) { l.speedButtonCursor = kCursorDefault; }); }, true);
    addCommand(tools, "actToolCursorHand", QStringLiteral("Mauszeiger als Hand"),
               [this] { change([](L& l) { l.speedButtonCursor = kCursorHandPoint; }); }, true);

    QMenu* buttons = contextMenu(m_apply);
    addCommand(buttons, "actButtonFont", QStringLiteral("Schriftart"), [this] { chooseFont(&L::bitBtnFont); });
    buttons->addSeparator();
    addCommand(buttons, "actButtonCursorDefault", QStringLiteral("Standardmauszeiger"),
               [this] { change([](L& l) { l.bitBtnCursor = kCursorDefault; }); }, true);
    addCommand(buttons, "actButtonCursorHand", QStringLiteral("Mauszeiger als Hand"),
               [this] { change([](L& l) { l.bitBtnCursor = kCursorHandPoint; }); }, true);
    buttons->addSeparator();
    addCommand(buttons, "actSymbolLeft", QStringLiteral("Symbol links"),
               [this] { change([](L& l) { l.bitBtnLayout = 0; }); }, true);
    addCommand(buttons, "actSymbolRight", QStringLiteral("Symbol rechts"),
               [this] { change([](L& l) { l.bitBtnLayout = 1; }); }, true);

    // The siblings offer the menu of their master.
    for (QLabel* caption : m_captions.mid(1))
        offerMenu(captions, caption);
    for (QLineEdit* edit : m_edits.mid(1))
        offerMenu(edits, edit);
    // The combo box has no commands of its own: its menu changes the font, colour and 3-D values
    // of the edit fields.
    offerMenu(edits, m_combo);
    for (QToolButton* button : m_toolButtons.mid(1))
        offerMenu(tools, button);
    offerMenu(buttons, m_cancel);

    // The choices of one kind show as one group: exactly one of them is checked.
    for (const auto& names : {std::initializer_list<const char*>{"actTabStyle0", "actTabStyle1", "actTabStyle2"},
                              {"actCaptionBorder0", "actCaptionBorder1", "actCaptionBorder2"},
                              {"actToolCursorDefault", "actToolCursorHand"},
                              {"actButtonCursorDefault", "actButtonCursorHand"},
                              {"actSymbolLeft", "actSymbolRight"}}) {
        // A new group is exclusive by default in Qt. The actions are found by name, so each name
        // listed must have gone through addCommand() above; command() gives null for an unknown
        // one.
        auto* group = new QActionGroup(this);
        for (const char* name : names)
            group->addAction(command(QString::fromLatin1(name)));
    }

    QMenu* presets = menuBar()->addMenu(QStringLiteral("&Vorlagen"));
    // A preset replaces every value of the look at once, but in memory only; Apply() is still
    // needed to write it.
    addCommand(presets, "actPresetStandard", QStringLiteral("Standarddesign"), [this] { SetLook(TDesignLook::StandardPreset()); });
    addCommand(presets, "actPresetMeboLohn", QStringLiteral("Einstellung wie Mebo-Lohn"),
               [this] { SetLook(TDesignLook::MeboLohnPreset()); });
}

QAction* TFormDesign::command(const QString& name) const
{
    return findChild<QAction*>(name);
}

void TFormDesign::SetLook(const TDesignLook& look)
{
    m_look = look;
    showLook();
}

void TFormDesign::change(const std::function<void(TDesignLook&)>& edit)
{
    // Single changes pass through here so that the sample and the check marks follow at once;
    // writing m_look directly would leave both behind.
    edit(m_look);
    showLook();
}

void TFormDesign::showLook()
{
    ApplyLook(this, m_look);
    updateCheckMarks();
}

void TFormDesign::updateCheckMarks()
{
    // setChecked() does not emit triggered(), so setting a mark does not run its command again.
    // The result of command() is used without a null check, so every name below must exist before
    // the first showLook().
    auto check = [this](const char* name, bool on) { command(QString::fromLatin1(name))->setChecked(on); };
    check("actHotTrack", m_look.pageControlHotTrack);
    check("actTabStyle0", m_look.pageControlStyle == 0);
    check("actTabStyle1", m_look.pageControlStyle == 1);
    check("actTabStyle2", m_look.pageControlStyle == 2);
    check("actGroupBox3D", m_look.groupBoxCtl3D);
    check("actCaptionBorder0", m_look.staticTextBorderStyle == 0);
    check("actCaptionBorder1", m_look.staticTextBorderStyle == 1);
    check("actCaptionBorder2", m_look.staticTextBorderStyle == 2);
    check("actEdit3D", m_look.editCtl3D);
    check("actToolFlat", m_look.speedButtonFlat);
    check("actToolCursorDefault", m_look.speedButtonCursor == kCursorDefault);
    check("actToolCursorHand", m_look.speedButtonCursor == kCursorHandPoint);
    check("actButtonCursorDefault", m_look.bitBtnCursor == kCursorDefault);
    check("actButtonCursorHand", m_look.bitBtnCursor == kCursorHandPoint);
    check("actSymbolLeft", m_look.bitBtnLayout == 0);
    check("actSymbolRight", m_look.bitBtnLayout == 1);
}

void TFormDesign::chooseFont(TDesignFont TDesignLook::*font)
{
    // The member pointer lets one routine serve all fonts of the look: "actEditFont" passes
    // editFont, its stored value opens the dialog, and the answer goes back into the same field. A
    // cancelled choice changes nothing.
    const std::optional<TDesignFont> chosen = m_chooseFont(m_look.*font, this);
    if (chosen)
        change([&](TDesignLook& l) { l.*font = *chosen; });
}

void TFormDesign::chooseColor(int TDesignLook::*color)
{
    const std::optional<QColor> chosen = m_chooseColor(DesignColor(m_look.*color), this);
    if (chosen)
        change([&](TDesignLook& l) { l.*color = DesignColorOf(*chosen); });
}

void TFormDesign::InstallLookHook()
{
    // The hook can outlive this window; the QPointer turns null on destruction, and the hook then
    // does nothing. look() is read at each call, so a change not yet written to the settings file
    // counts too.
    TFormBehaviour::setLookHook([design = QPointer<TFormDesign>(this)](QWidget* window) {
        if (design)
            ApplyLook(window, design->look());
    });
}

void TFormDesign::Execute()
{
    // A call while the window is already open only brings it to the front and returns at once. A
    // second loop would overwrite m_loop, and closing could no longer end the first one.
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    // The window may be destroyed while the loop runs. Its members may not be touched then, so
    // self is checked before m_loop is reset.
    const QPointer<TFormDesign> self(this);
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    m_loop = &loop;
    show();
    loop.exec(QEventLoop::DialogExec);
    // The loop lives on the stack of this call; a pointer left in m_loop would make a later close
    // call into a dead object.
    if (self)
        m_loop = nullptr;
}

bool TFormDesign::Apply()
{
    if (!m_look.Write(m_setup)) {
        messages().error(QStringLiteral("Das Design konnte nicht in der Datei \"%1\" gespeichert werden.")
                             .arg(m_setup.fileName()));
        return false;
    }
    close();
    return true;
}

void TFormDesign::closeEvent(QCloseEvent* event)
{
    // The base class decides first, as it may refuse the close; ending the loop then would let
    // Execute() return with the window still open. m_loop is null when the window was not opened
    // by Execute().
    TBaseForm::closeEvent(event);
    if (event->isAccepted() && m_loop)
        m_loop->quit();
}
