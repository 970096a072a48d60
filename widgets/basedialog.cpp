/*
 * Routes a dialog's show, close and key events to the shared behaviour object and turns that
 * object's signals into calls of the virtual hooks, so a subclass overrides methods and connects
 * nothing. Both buttons lead to done(): accept() gets there only when validate() agrees, reject()
 * directly. F10 and Escape click the same buttons, so keyboard and mouse take one path.
 */
#include "widgets/basedialog.h"

#include "widgets/kindbutton.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TBaseDialog::TBaseDialog(const QString& className, QWidget* parent)
    : QDialog(parent), m_behaviour(new TFormBehaviour(this, className)), m_content(new QVBoxLayout),
      m_ok(new TKindButton(TButtonKind::btnUebernehmen, this)), m_cancel(new TKindButton(TButtonKind::btnAbbrechen, this))
{
    setObjectName(className);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_content, 1);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &TBaseDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &TBaseDialog::reject);
    connect(m_behaviour, &TFormBehaviour::firstPainted, this, [this] { afterFirstPaint(); });
    connect(m_behaviour, &TFormBehaviour::placementRead, this, [this](TUserStore& store) { readOwnSettings(store); });
    connect(m_behaviour, &TFormBehaviour::placementWritten, this,
            [this](TUserStore& store) { writeOwnSettings(store); });
}

void TBaseDialog::accept()
{
    if (validate())
        QDialog::accept();
}

void TBaseDialog::setVisible(bool visible)
{
    if (visible)
        m_behaviour->restorePlacement();
    QDialog::setVisible(visible);
}

void TBaseDialog::showEvent(QShowEvent* event)
{
    m_behaviour->windowShown();
    QDialog::showEvent(event);
}

// Accepting and rejecting both end here, so the placement is saved for either result, before
// QDialog hides the window.
void TBaseDialog::done(int result)
{
    m_behaviour->savePlacement();
    QDialog::done(result);
}

void TBaseDialog::keyPressEvent(QKeyEvent* event)
{
    // Enter on the number pad carries KeypadModifier and must still reach the switch; combinations
    // such as Shift+Escape go to QDialog.
    if (event->modifiers() != Qt::NoModifier && event->modifiers() != Qt::KeypadModifier) {
        QDialog::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Escape:
        if (!revertChangedField())
            m_cancel->click();
        break;
    case Qt::Key_F10:
        // The focus moves first so that the edited field handles its focus-out, where a
        // TDateTimeField commits its text, before the click runs validate().
        m_ok->setFocus(Qt::OtherFocusReason);
        m_ok->click();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        break;  // Enter moves between the fields here, it never presses a default button
    default:
        QDialog::keyPressEvent(event);
        return;
    }
    event->accept();
}

// Escape in an edit with unsaved changes only takes back those changes: the edit returns
// to the text it was given.
bool TBaseDialog::revertChangedField()
{
    auto* edit = qobject_cast<QLineEdit*>(focusWidget());
    if (!edit || edit->isReadOnly() || !edit->isModified())
        return false;
    while (edit->isUndoAvailable())
        edit->undo();
    // With the flag cleared, the next Escape finds nothing to revert and clicks the cancel button.
    edit->setModified(false);
    return true;
}
