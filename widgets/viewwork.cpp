/*
 * Runs a long operation on the window's own thread inside a modal dialog. Show() resets the state
 * and enters exec(), the show event queues run(), and the routine in OnRun then reports through
 * SetProgress() and AddLine(), which process events so that the button stays usable. Closing the
 * window does not stop the routine; it has to ask Cancelled() itself and call Finished() at its
 * end.
 */
#include "widgets/viewwork.h"

#include "widgets/formbehaviour.h"
#include "widgets/kindbutton.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QVBoxLayout>

TViewWork::TViewWork(QWidget* parent)
    : QDialog(parent), m_behaviour(new TFormBehaviour(this, QStringLiteral("TViewWork"))),
      m_bar(new QProgressBar(this)), m_lines(new QPlainTextEdit(this)), m_button(new TKindButton(TButtonKind::btnAbbrechen, this))
{
    m_lines->setReadOnly(true);
    m_lines->setLineWrapMode(QPlainTextEdit::NoWrap);
    // As an auto-default button it would be pressed by Return, which cancels running work.
    m_button->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_bar);
    layout->addWidget(m_lines, 1);
    layout->addLayout(buttons);
    resize(600, 400);
    connect(m_button, &QPushButton::clicked, this, &TViewWork::buttonPressed);
}

int TViewWork::Show()
{
    m_lines->clear();
    m_bar->setValue(0);
    m_button->setKind(TButtonKind::btnAbbrechen);
    m_cancelled = false;
    m_finished = false;
    m_runPending = true;
    return exec();
}

void TViewWork::setVisible(bool visible)
{
    if (visible)
        m_behaviour->restorePlacement();
    QDialog::setVisible(visible);
}

void TViewWork::showEvent(QShowEvent* event)
{
    m_behaviour->windowShown();
    QDialog::showEvent(event);
    // Show events can come again while the dialog is open; the flag limits the work to one start
    // per Show().
    if (m_runPending) {
        m_runPending = false;
        // Queued, so the show event is completed before the work occupies the thread.
        QMetaObject::invokeMethod(this, &TViewWork::run, Qt::QueuedConnection);
    }
}

void TViewWork::run()
{
    if (OnRun)
        OnRun();
}

void TViewWork::SetMaximum(int maximum)
{
    m_bar->setMaximum(maximum);
}

void TViewWork::SetProgress(int position)
{
    if (position < 0 || position > m_bar->maximum())
        return;
    m_bar->setValue(position);
    QCoreApplication::processEvents();
}

void TViewWork::AddLine(const QString& text, const QColor& colour)
{
    QTextCharFormat format;
    format.setForeground(colour);
    QTextCursor cursor(m_lines->document());
    cursor.movePosition(QTextCursor::End);
    // An empty document already has one block; a new one here would leave a blank first line.
    if (!m_lines->document()->isEmpty())
        cursor.insertBlock();
    cursor.insertText(text, format);
    m_lines->verticalScrollBar()->setValue(m_lines->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
}

void TViewWork::Finished()
{
    // From here on, closing the window no longer counts as cancelling.
    m_finished = true;
    m_button->setKind(TButtonKind::btnSchliessen);
}

void TViewWork::buttonPressed()
{
    if (!m_finished)
        m_cancelled = true;
    accept();
}

// Closing the window while the work runs (Escape, the close button) cancels it as well.
void TViewWork::done(int result)
{
    if (!m_finished)
        m_cancelled = true;
    // Saved before QDialog::done() hides the window.
    m_behaviour->savePlacement();
    QDialog::done(result);
}
