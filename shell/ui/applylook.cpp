/*
 * Carries a stored look over to the live widgets of a window and converts its colours and fonts to
 * Qt's and back. ApplyLook walks the widget tree from the top down; styleControl picks the styling
 * function by widget class, and isCompound stops the walk at controls that manage their own
 * children. The styling functions go through small setters that compare before they write. A
 * parent is styled before its children, which the group box handling relies on.
 */
#include "shell/ui/applylook.h"

#include "widgets/formbehaviour.h"
#include "widgets/kindbutton.h"
#include "widgets/yearplanner.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

namespace {

// Compared with a caption field's size hint: a one-line field with a hint of 17 takes the stored
// height, a taller one with a hint of 40 keeps its own.
constexpr int kLowField = 25;      // fields lower than this take the caption fields' height
// Rows a combo box shows in its list before it scrolls.
constexpr int kDropDownCount = 4;

// The palette role standing for a system colour index of the stored look.
QPalette::ColorRole roleOfSystemColor(int index)
{
    // An index without a case of its own gets the window colour, so each number yields some role.
    switch (index) {
    case 5: return QPalette::Base;               // window background
    case 7: return QPalette::WindowText;         // menu text
    case 8: return QPalette::Text;               // window text
    case 13: return QPalette::Highlight;
    case 14: return QPalette::HighlightedText;
    case 15: return QPalette::Button;            // button face
    case 16: return QPalette::Dark;              // button shadow
    case 17: return QPalette::PlaceholderText;   // grey text
    case 18: return QPalette::ButtonText;
    case 20: return QPalette::Light;             // button highlight
    case 21: return QPalette::Shadow;
    case 22: return QPalette::Midlight;
    case 23: return QPalette::ToolTipText;
    case 24: return QPalette::ToolTipBase;
    case 26: return QPalette::Link;
    default: return QPalette::Window;
    }
}

// Sets a colour for the active and inactive window; a disabled control keeps the style's
// colours, as it keeps them without the look. Nothing happens when the colour is set already,
// so that running the look again does not repaint.
void setColor(QWidget* w, QPalette::ColorRole role, const QColor& color)
{
    // This is a copy of the widget's palette; the change reaches the widget only through
    // setPalette below.
    QPalette palette = w->palette();
    if (palette.color(QPalette::Active, role) == color && palette.color(QPalette::Inactive, role) == color)
        return;
    palette.setColor(QPalette::Active, role, color);
    palette.setColor(QPalette::Inactive, role, color);
    w->setPalette(palette);
}

void setFont(QWidget* w, const TDesignFont& font, QPalette::ColorRole colorRole)
{
    const QFont wanted = DesignQFont(font);
    if (w->font() != wanted)
        w->setFont(wanted);
    // The colour is not part of the QFont, so it is compared and set separately, even when the
    // font already fits.
    setColor(w, colorRole, DesignColor(font.color));
}

void setCursor(QWidget* w, int cursor)
{
    // Any value other than the hand gives the widget back the cursor of its parent. The attribute
    // test limits this to widgets that have a cursor of their own, so a change from hand to
    // default takes effect on the next run.
    if (cursor == kCursorHandPoint)
        w->setCursor(Qt::PointingHandCursor);
    else if (w->testAttribute(Qt::WA_SetCursor))
        w->unsetCursor();
}

QString withoutAccelerators(QString text)
{
    // The text is passed by value, so the caller still has the old one to compare with: "&Konto"
    // gives "Konto", and the caption is set only if the two differ.
    return text.remove(QLatin1Char('&'));
}

// The children of a group box show in the window's font and colours, not in the group
// box's: they are given what they show now before the box changes its own.
void keepChildrenAsTheyAre(QGroupBox* box)
{
    // Direct children are enough, because deeper widgets inherit from these and no longer from the
    // box.
    for (QWidget* child : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow())
            continue;
        // A child with a font of its own is skipped. After the first run each child treated here
        // has the attribute, so later runs do not freeze it again.
        if (!child->testAttribute(Qt::WA_SetFont)) {
            QFont font = child->font();
            // Qt inherits each font property whose bit is missing in the resolve mask. With all
            // bits set, nothing of the box's font gets through to the child.
            font.setResolveMask(QFont::AllPropertiesResolved);
            child->setFont(font);
        }
        if (!child->testAttribute(Qt::WA_SetPalette)) {
            QPalette palette = child->palette();
            // The same for the palette: all bits set means that no colour role is inherited from
            // the box.
            palette.setResolveMask(~QPalette::ResolveMask(0));
            child->setPalette(palette);
        }
    }
}

QString tabStyleSheet(int style)
{
    switch (style) {
    case 1:  // tabs drawn as buttons
        return QStringLiteral("QTabBar::tab { border: 2px outset palette(mid); border-radius: 2px; padding: 3px 10px;"
                              " margin: 2px 1px; background: palette(button); }"
                              " QTabBar::tab:selected { border-style: inset; background: palette(midlight); }");
    case 2:  // tabs drawn as flat buttons
        return QStringLiteral("QTabBar::tab { border: 1px solid transparent; padding: 3px 10px; margin: 2px 1px;"
                              " background: transparent; }"
                              " QTabBar::tab:selected { border: 1px solid palette(dark); background: palette(midlight); }"
                              " QTabBar::tab:hover { border: 1px solid palette(mid); }");
    default:
        // The empty sheet takes away one set for style 1 or 2 and returns the tabs to the widget
        // style.
        return QString();
    }
}

void stylePageControl(QTabWidget* pages, const TDesignLook& look)
{
    QTabBar* bar = pages->tabBar();
    // Hot tracking is done through the hover attribute, and the bar is redrawn so that the change
    // shows at once.
    if (bar->testAttribute(Qt::WA_Hover) != look.pageControlHotTrack) {
        bar->setAttribute(Qt::WA_Hover, look.pageControlHotTrack);
        bar->update();
    }
    const QString sheet = tabStyleSheet(look.pageControlStyle);
    if (bar->styleSheet() != sheet)
        bar->setStyleSheet(sheet);
    // Both button styles drop the frame around the pages by means of document mode; style 0 keeps
    // it.
    const bool buttons = look.pageControlStyle != 0;
    if (pages->documentMode() != buttons)
        pages->setDocumentMode(buttons);
}

void styleGroupBox(QGroupBox* box, const TDesignLook& look)
{
    const QString title = withoutAccelerators(box->title());
    if (box->title() != title)
        box->setTitle(title);
    // Flat is the opposite of 3D, so equal values mean that the box does not fit the look: a flat
    // box with groupBoxCtl3D true is set to not flat.
    if (box->isFlat() == look.groupBoxCtl3D)
        box->setFlat(!look.groupBoxCtl3D);
    // This has to come before the box gets its font and colours. Afterwards the children would
    // already show the inherited new values, and those would be frozen instead.
    keepChildrenAsTheyAre(box);
    setFont(box, look.groupBoxFont, QPalette::WindowText);
    setColor(box, QPalette::Text, DesignColor(look.groupBoxFont.color));  // the title, in some styles
}

bool isCaptionField(const QLabel* label)
{
    // A label with neither frame nor mark is plain text and keeps its appearance.
    return label->frameShape() != QFrame::NoFrame || label->property(kCaptionFieldProperty).toBool();
}

void setFrame(QFrame* frame, QFrame::Shape shape, QFrame::Shadow shadow)
{
    if (frame->frameShape() != shape)
        frame->setFrameShape(shape);
    if (frame->frameShadow() != shadow)
        frame->setFrameShadow(shadow);
}

void styleCaptionField(QLabel* label, const TDesignLook& look)
{
    if (!label->property(kCaptionFieldProperty).toBool())
        label->setProperty(kCaptionFieldProperty, true);
    // Rich text is left as it is, since an ampersand there can start an entity such as "&lt;".
    if (label->textFormat() == Qt::PlainText || !Qt::mightBeRichText(label->text())) {
        const QString caption = withoutAccelerators(label->text());
        if (caption != label->text())
            label->setText(caption);
    }
    switch (look.staticTextBorderStyle) {
    case 1: setFrame(label, QFrame::Box, QFrame::Plain); break;
    case 2: setFrame(label, QFrame::Panel, QFrame::Sunken); break;
    default: setFrame(label, QFrame::NoFrame, QFrame::Plain); break;
    }
    // Without automatic filling a label does not paint its Window colour, and the background set
    // next would stay invisible.
    if (!label->autoFillBackground())
        label->setAutoFillBackground(true);
    setColor(label, QPalette::Window, DesignColor(look.staticTextColor));
    setFont(label, look.staticTextFont, QPalette::WindowText);
    // Placed after the font, because the size hint depends on it. A stored height of 0 or less
    // leaves the label's height alone, and as a minimum the height still lets the layout make the
    // label taller.
    if (look.staticTextHeight > 0 && label->minimumHeight() != look.staticTextHeight
        && label->sizeHint().height() < kLowField)
        label->setMinimumHeight(look.staticTextHeight);
}

void styleEditField(QWidget* edit, bool readOnly, const TDesignLook& look)
{
    // Read-only fields take the button face colour instead of the look's edit colour. The state is
    // read at the time of the run, so a field switched later changes its background only when the
    // look is applied again.
    const QColor background = readOnly ? DesignColor(designcolor::kButtonFace) : DesignColor(look.editColor);
    setColor(edit, QPalette::Base, background);
    setFont(edit, look.editFont, QPalette::Text);
}

// The tree walk does not enter a line edit, so the tool buttons inside it get their cursor from
// here.
void styleLineEdit(QLineEdit* edit, const TDesignLook& look)
{
    styleEditField(edit, edit->isReadOnly(), look);
    if (edit->hasFrame() != look.editCtl3D)
        edit->setFrame(look.editCtl3D);
    // The button of a field with a button (the calendar of a date field) points like a tool button.
    for (QToolButton* button : edit->findChildren<QToolButton*>())
        setCursor(button, look.speedButtonCursor);
}

void styleSpinBox(QAbstractSpinBox* box, const TDesignLook& look)
{
    styleEditField(box, box->isReadOnly(), look);
    if (box->hasFrame() != look.editCtl3D)
        box->setFrame(look.editCtl3D);
}

void styleMemo(QFrame* memo, const TDesignLook& look)
{
    // Memos take the edit colour whether they are read-only or not, unlike the line edits and spin
    // boxes.
    setColor(memo, QPalette::Base, DesignColor(look.editColor));
    setFont(memo, look.editFont, QPalette::Text);
    // A memo without a frame was laid out that way and stays frameless; only an existing frame
    // changes between sunken and plain.
    if (memo->frameShape() != QFrame::NoFrame)
        setFrame(memo, QFrame::StyledPanel, look.editCtl3D ? QFrame::Sunken : QFrame::Plain);
}

void styleComboBox(QComboBox* combo, const TDesignLook& look)
{
    const QColor background = DesignColor(look.editColor);
    setColor(combo, QPalette::Base, background);
    // Some styles paint a combo box that cannot be edited like a button, so background and text
    // colour are set for the button roles as well as for the field roles.
    setColor(combo, QPalette::Button, background);
    setFont(combo, look.editFont, QPalette::Text);
    setColor(combo, QPalette::ButtonText, DesignColor(look.editFont.color));
    if (combo->hasFrame() != look.editCtl3D)
        combo->setFrame(look.editCtl3D);
    if (combo->maxVisibleItems() != kDropDownCount)
        combo->setMaxVisibleItems(kDropDownCount);
}

void styleToolButton(QToolButton* button, const TDesignLook& look)
{
    setCursor(button, look.speedButtonCursor);
    if (qobject_cast<QToolBar*>(button->parentWidget()))
        return;  // a toolbar button takes the cursor only
    // A button with a default action takes its text from that action, and a caption changed here
    // would be overwritten when the action changes. A TKindToolButton also keeps its caption.
    if (!qobject_cast<TKindToolButton*>(button) && !button->defaultAction()) {
        const QString caption = withoutAccelerators(button->text());
        if (caption != button->text())
            button->setText(caption);
    }
    if (button->autoRaise() != look.speedButtonFlat)
        button->setAutoRaise(look.speedButtonFlat);
}

void styleDialogButton(QPushButton* button, const TDesignLook& look)
{
    setCursor(button, look.bitBtnCursor);
    setFont(button, look.bitBtnFont, QPalette::ButtonText);
    // The symbol goes to the side where the button's layout starts.
    const Qt::LayoutDirection side = look.bitBtnLayout == 1 ? Qt::RightToLeft : Qt::LeftToRight;
    if (button->layoutDirection() != side)
        button->setLayoutDirection(side);
}

bool isCheckList(const QListView* list)
{
    const QAbstractItemModel* model = list->model();
    // The first row decides for the whole list. A list without a model or without rows does not
    // count as a check list, so it has to be filled before the look is applied.
    return model && model->rowCount() > 0 && (model->flags(model->index(0, list->modelColumn())) & Qt::ItemIsUserCheckable);
}

void styleItemView(QAbstractItemView* view, const TDesignLook& look)
{
    if (auto* list = qobject_cast<QListView*>(view); list && isCheckList(list)) {
        // The shape is passed back unchanged, so only the shadow becomes plain.
        setFrame(list, list->frameShape(), QFrame::Plain);
        setFont(list, look.editFont, QPalette::Text);
        return;
    }
    QHeaderView* header = nullptr;
    if (auto* table = qobject_cast<QTableView*>(view))
        header = table->horizontalHeader();
    else if (auto* tree = qobject_cast<QTreeView*>(view))
        header = tree->header();
    // Of a grid only the column titles are coloured, with the caption fields' text colour. Both
    // roles are set because styles differ in which one they draw header text with. Other lists
    // have no header here and stay as they are.
    if (header) {
        const QColor titles = DesignColor(look.staticTextFont.color);
        setColor(header, QPalette::ButtonText, titles);
        setColor(header, QPalette::WindowText, titles);
    }
}

// Styles one control by its kind.
void styleControl(QWidget* w, const TDesignLook& look)
{
    // The first matching class wins and a widget that matches none, such as a check box or a plain
    // label, is left unchanged. The cast to QFrame in the memo branch holds because both text
    // editors derive from it.
    if (auto* pages = qobject_cast<QTabWidget*>(w))
        stylePageControl(pages, look);
    else if (auto* box = qobject_cast<QGroupBox*>(w))
        styleGroupBox(box, look);
    else if (auto* label = qobject_cast<QLabel*>(w); label && isCaptionField(label))
        styleCaptionField(label, look);
    else if (auto* radio = qobject_cast<QRadioButton*>(w))
        setFont(radio, look.staticTextFont, QPalette::WindowText);
    else if (auto* edit = qobject_cast<QLineEdit*>(w))
        styleLineEdit(edit, look);
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w))
        styleSpinBox(spin, look);
    else if (auto* combo = qobject_cast<QComboBox*>(w))
        styleComboBox(combo, look);
    else if (qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w))
        styleMemo(static_cast<QFrame*>(w), look);
    else if (auto* tool = qobject_cast<QToolButton*>(w))
        styleToolButton(tool, look);
    else if (auto* button = qobject_cast<QPushButton*>(w))
        styleDialogButton(button, look);
    else if (auto* view = qobject_cast<QAbstractItemView*>(w))
        styleItemView(view, look);
}

// Controls whose children are their own parts (a combo's line edit, a grid's editors and
// scroll bars, a calendar's or year planner's buttons), not controls of the window.
bool isCompound(const QWidget* w)
{
    // This only stops the descent; the control itself has been styled by then. A tab widget is not
    // listed, so its pages are walked, while its tab bar is.
    return qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w)
           || qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractItemView*>(w)
           || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w)
           || qobject_cast<const QTabBar*>(w) || qobject_cast<const QCalendarWidget*>(w)
           || qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QMenuBar*>(w)
           || qobject_cast<const QMenu*>(w) || qobject_cast<const TYearPlanner*>(w);
}

int tagOf(const QWidget* w)
{
    // A missing property converts to 0, so a control without a tag is styled.
    return w->property(TFormBehaviour::kLookTag).toInt();
}

void styleChildren(QWidget* parent, const TDesignLook& look)
{
    for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow())
            continue;
        // A negative tag protects only the control that carries it. Its children are still visited
        // and judged by their own tags, so each part of a panel that should keep its look needs a
        // tag.
        if (tagOf(child) >= 0)
            styleControl(child, look);
        if (!isCompound(child))
            styleChildren(child, look);
    }
}

} // namespace

void ApplyLook(QWidget* window, const TDesignLook& look)
{
    if (!window)
        return;
    // The guarded pointer turns null if the widget is destroyed during the styling, and then no
    // focus is set.
    const QPointer<QWidget> active = window->focusWidget();
    styleChildren(window, look);
    if (active && window->focusWidget() != active)
        active->setFocus(Qt::OtherFocusReason);
}

QColor DesignColor(int color)
{
    // The system colour is looked up now and stored in the widgets as a fixed value; after a
    // change of the application palette the look has to be applied again. Index 15, for example,
    // gives the current Button colour.
    if (designcolor::IsSystem(color))
        return QGuiApplication::palette().color(QPalette::Active, roleOfSystemColor(designcolor::SystemIndex(color)));
    return QColor(designcolor::Red(color), designcolor::Green(color), designcolor::Blue(color));
}

int DesignColorOf(const QColor& color)
{
    // Colours picked in another model, such as HSV, are converted first; the alpha part is
    // dropped.
    const QColor rgb = color.toRgb();
    return designcolor::Rgb(rgb.red(), rgb.green(), rgb.blue());
}

QFont DesignQFont(const TDesignFont& font)
{
    QFont result(font.name);
    // Qt accepts only sizes above zero here, which DesignFontOf guarantees for the fonts it makes.
    result.setPointSize(font.size);
    result.setBold(font.style & fsBold);
    result.setItalic(font.style & fsItalic);
    result.setUnderline(font.style & fsUnderline);
    result.setStrikeOut(font.style & fsStrikeOut);
    return result;
}

TDesignFont DesignFontOf(const QFont& font, int color)
{
    TDesignFont result;
    result.color = color;
    result.name = font.family();
    // A font sized in pixels reports -1 for both point sizes, so it ends up with the fallback of
    // 9.
    result.size = font.pointSize() > 0 ? font.pointSize() : qRound(font.pointSizeF());
    if (result.size <= 0)
        result.size = 9;
    // Only four yes-or-no properties survive: a semi-bold font counts as bold and comes back from
    // DesignQFont with the full bold weight.
    result.style = (font.bold() ? fsBold : 0) | (font.italic() ? fsItalic : 0) | (font.underline() ? fsUnderline : 0)
                   | (font.strikeOut() ? fsStrikeOut : 0);
    return result;
}
