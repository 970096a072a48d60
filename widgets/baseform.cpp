/*
 * Ties a main window to the shared behaviour object: showing restores the placement, an accepted
 * close saves it, and the object's signals reach the subclass through virtual hooks. ShowModal()
 * adds a nested event loop that lasts until the window is destroyed.
 */
#include "widgets/baseform.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QPointer>

TBaseForm::TBaseForm(const QString& className, QWidget* parent)
    : QMainWindow(parent), m_behaviour(new TFormBehaviour(this, className))
{
    setObjectName(className);
    connect(m_behaviour, &TFormBehaviour::firstPainted, this, [this] { afterFirstPaint(); });
    connect(m_behaviour, &TFormBehaviour::placementRead, this, [this](TUserStore& store) { readOwnSettings(store); });
    connect(m_behaviour, &TFormBehaviour::placementWritten, this,
            [this](TUserStore& store) { writeOwnSettings(store); });
}

void TBaseForm::setVisible(bool visible)
{
    if (visible)
        m_behaviour->restorePlacement();
    QMainWindow::setVisible(visible);
}

void TBaseForm::ShowModal()
{
    QPointer<TBaseForm> window(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    show();
    // If the window is already gone when show() returns, its destroyed signal has passed and
    // nothing would end the loop.
    if (window)
        loop.exec(QEventLoop::DialogExec);
}

void TBaseForm::showEvent(QShowEvent* event)
{
    m_behaviour->windowShown();
    QMainWindow::showEvent(event);
}

void TBaseForm::closeEvent(QCloseEvent* event)
{
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        m_behaviour->savePlacement();
}
