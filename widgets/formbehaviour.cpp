/*
 * Gives one top-level window its stored or centred placement, an Enter key that moves between
 * fields, F1 help and a shared look routine. The constructor puts the object on the application as
 * an event filter, so events of every widget pass through eventFilter, which picks out those of
 * its own window. Enter is handled as a pair: the press decides and leaves its result in
 * m_enterConsumed or m_enterKeptBy, and the release acts on it and clears it. For placement,
 * restorePlacement has to run before windowShown, because the second centring depends on what the
 * first found.
 */
#include "widgets/formbehaviour.h"

#include "database/messages.h"
#include "database/userstore.h"
#include "widgets/helpwindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QWidget>
#include <QWindow>

namespace {

std::function<void(QWidget*)>& installedLookHook()
{
    // Created on first use, so a hook may be set at any point of program start without depending
    // on the order of static initialisation.
    static std::function<void(QWidget*)> hook;
    return hook;
}

bool isPlainEnter(const QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The Enter key of the number pad carries KeypadModifier, which is masked out; Shift, Ctrl or
    // Alt with Enter is left to the control.
    return enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// What Enter does in the focused control.
enum class EnterUse { NextField, Field, PressButton };

QComboBox* comboOf(QWidget* focused)
{
    if (auto* combo = qobject_cast<QComboBox*>(focused))
        return combo;
    // In an editable combo box the focus can sit in its inner line edit, whose parent is the box.
    return qobject_cast<QComboBox*>(focused->parentWidget());
}

bool isEditableText(QWidget* focused)
{
    if (auto* plain = qobject_cast<QPlainTextEdit*>(focused))
        return !plain->isReadOnly();
    if (auto* rich = qobject_cast<QTextEdit*>(focused))
        return !rich->isReadOnly();
    return false;
}

// A dropped-down list takes Enter as its choice, a changed edit takes it to store its text,
// a multi-line text takes it as a line break, and a focused button is pressed by it.
EnterUse enterUseOf(QWidget* focused)
{
    QComboBox* combo = comboOf(focused);
    if (combo && combo->view() && combo->view()->isVisible())
        return EnterUse::Field;
    // An edit without changes falls through to NextField, so Enter stays in the field only while
    // there is typed text to store.
    if (auto* edit = qobject_cast<QLineEdit*>(focused); edit && edit->isModified() && !edit->isReadOnly())
        return EnterUse::Field;
    if (isEditableText(focused))
        return EnterUse::Field;
    if (qobject_cast<QPushButton*>(focused))
        return EnterUse::PressButton;
    return EnterUse::NextField;
}

bool takesTabFocus(QWidget* widget, QWidget* window)
{
    // A widget with a focus proxy is passed over, since setFocus on it would land on another
    // widget.
    return widget != window && widget->window() == window && widget->isVisibleTo(window) && widget->isEnabled()
           && (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !widget->focusProxy();
}

QScreen* screenFor(QWidget* window, QWidget* owner)
{
    if (owner && owner->screen())
        return owner->screen();
    if (window->screen())
        return window->screen();
    return QGuiApplication::primaryScreen();
}

// True when the rectangle lies at least partly on one of the screens.
bool onSomeScreen(const QRect& bounds)
{
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().intersects(bounds))
            return true;
    return false;
}

} // namespace

TFormBehaviour::TFormBehaviour(QWidget* window, const QString& className)
    : QObject(window), m_window(window), m_className(className)
{
    qApp->installEventFilter(this);
}

void TFormBehaviour::setLookHook(std::function<void(QWidget*)> hook)
{
    installedLookHook() = std::move(hook);
}

const std::function<void(QWidget*)>& TFormBehaviour::lookHook()
{
    return installedLookHook();
}

void TFormBehaviour::restorePlacement()
{
    if (m_placementRestored)
        return;
    m_placementRestored = true;
    // A window that was given an explicit size keeps it; others get their layout's size now,
    // because centring needs the final size.
    if (!m_window->testAttribute(Qt::WA_Resized))
        m_window->adjustSize();  // the size it would be shown with
    if (m_className.isEmpty()) {
        messages().error(QStringLiteral("Der Registry-Key des Formulars \"%1\" ist nicht ausgefüllt.")
                             .arg(QString::fromLatin1(m_window->metaObject()->className())));
        m_placementMissing = true;
        centreOnOwner();
        return;
    }
    TUserStore store;
    const std::optional<TFormPlacement> placement = store.ReadFormPlacement(m_className);
    // A stored rectangle that touches no present screen, for instance after a monitor was removed,
    // counts as missing, or the window would open out of sight.
    if (placement && onSomeScreen(placement->Bounds)) {
        m_window->setGeometry(placement->Bounds);
        // The geometry is set first, so a maximised window has its stored rectangle to return to.
        if (placement->Maximized)
            m_window->setWindowState(m_window->windowState() | Qt::WindowMaximized);
    } else {
        m_placementMissing = true;
        centreOnOwner();
    }
    emit placementRead(store);
}

void TFormBehaviour::windowShown()
{
    if (m_shown)
        return;
    m_shown = true;
    // Before the window is shown there may be no native frame to measure, so the first centring
    // can be off by the title bar and borders.
    if (m_placementMissing)
        centreOnOwner();
}

void TFormBehaviour::centreOnOwner()
{
    QWidget* owner = m_window->parentWidget() ? m_window->parentWidget()->window() : nullptr;
    const QRect screenArea = screenFor(m_window, owner)->availableGeometry();
    const QRect area = owner && owner->isVisible() ? owner->frameGeometry() : screenArea;
    const QMargins frame = m_window->windowHandle() ? m_window->windowHandle()->frameMargins() : QMargins();
    QRect placed(QPoint(0, 0), m_window->size().grownBy(frame));
    placed.moveCenter(area.center());
    // Keeps the window on the screen. With a screen from 0 to 1919 and a width of 800, left is
    // held between 0 and 1119. A width of 2000 would make the upper limit -81; qMax raises it to
    // 0, so the range stays valid and the left edge remains visible.
    placed.moveLeft(qBound(screenArea.left(), placed.left(), qMax(screenArea.left(), screenArea.right() - placed.width())));
    placed.moveTop(qBound(screenArea.top(), placed.top(), qMax(screenArea.top(), screenArea.bottom() - placed.height())));
    m_window->move(placed.topLeft());
}

void TFormBehaviour::savePlacement()
{
    if (m_className.isEmpty())
        return;
    const bool normal = !(m_window->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
    // For a maximised, minimised or full-screen window the normal rectangle is stored, not the one
    // it fills at the moment.
    QRect bounds = normal ? m_window->geometry() : m_window->normalGeometry();
    if (!bounds.isValid())
        bounds = m_window->geometry();
    TUserStore store;
    store.WriteFormPlacement(m_className, bounds, m_window->isMaximized());
    emit placementWritten(store);
}

bool TFormBehaviour::showHelp()
{
    if (m_helpTopic.isEmpty())
        return false;
    THelpWindow::ShowTopic(m_helpTopic, m_window);
    return true;
}

bool TFormBehaviour::belongsHere(QObject* watched) const
{
    // The type test comes first because it is what makes the cast valid; the filter also receives
    // objects that are not widgets.
    return watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == m_window;
}

bool TFormBehaviour::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Paint:
        if (!m_firstPaintDone && belongsHere(watched))
            onFirstPaint();
        else if (m_lookOnEveryPaint && watched == m_window)
            applyLook();
        // Paint events are never consumed, so the widget still draws itself.
        return false;
    case QEvent::KeyPress:
        return belongsHere(watched) && onKeyPress(static_cast<QWidget*>(watched), static_cast<QKeyEvent*>(event));
    case QEvent::KeyRelease:
        return belongsHere(watched) && onKeyRelease(static_cast<QKeyEvent*>(event));
    default:
        return false;
    }
}

void TFormBehaviour::onFirstPaint()
{
    m_firstPaintDone = true;  // set first: the hook may repaint the window
    applyLook();
    emit firstPainted();
}

void TFormBehaviour::applyLook()
{
    // A hook that repaints at once would come back here through eventFilter; the flag ends that
    // recursion.
    if (!installedLookHook() || m_applyingLook)
        return;
    m_applyingLook = true;
    installedLookHook()(m_window);
    m_applyingLook = false;
}

bool TFormBehaviour::onKeyPress(QWidget* target, QKeyEvent* event)
{
    // Clears what an earlier press left behind if its release never arrived here.
    m_enterConsumed = false;
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier)
        return showHelp();
    if (!isPlainEnter(event))
        return false;
    QWidget* focused = m_window->focusWidget();
    if (!focused || target != focused)
        return false;  // only the first delivery, not its way up through the parents
    switch (enterUseOf(focused)) {
    case EnterUse::Field:
        // Null for a multi-line text or a combo box without inner edit, so the release then has
        // nothing to mark as stored.
        m_enterKeptBy = qobject_cast<QLineEdit*>(focused);
        return false;
    case EnterUse::PressButton:
        static_cast<QPushButton*>(focused)->click();
        m_enterConsumed = true;
        return true;
    case EnterUse::NextField:
        // When no other field takes the focus, the Enter is not consumed and goes on to the
        // control.
        m_enterConsumed = moveToNextField();
        return m_enterConsumed;
    }
    return false;
}

// The release of a consumed Enter belongs to the same keystroke and would otherwise reach
// the newly focused control. A changed edit that kept the Enter holds its text as stored
// value afterwards, so the next Enter moves on.
bool TFormBehaviour::onKeyRelease(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    // The pointer is a QPointer and turns null if the edit was destroyed between press and
    // release.
    if (m_enterKeptBy) {
        m_enterKeptBy->setModified(false);
        m_enterKeptBy.clear();
    }
    const bool swallow = m_enterConsumed;
    m_enterConsumed = false;
    return swallow;
}

bool TFormBehaviour::moveToNextField()
{
    QWidget* focused = m_window->focusWidget();
    // The focus chain is a ring, so the walk ends when it is back at the starting widget.
    for (QWidget* w = focused->nextInFocusChain(); w && w != focused; w = w->nextInFocusChain()) {
        if (takesTabFocus(w, m_window)) {
            w->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return false;
}
