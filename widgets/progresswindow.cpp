/*
 * Shows the progress of long work in two windows that share the same scaling of 64-bit counts to
 * the bar's int range. setMaximum() fixes the divisor that setPosition() then uses, so a new
 * maximum belongs before the positions measured against it. Label, maximum and position updates
 * process pending events inside the call: the plain window holds user input back, while the dialog
 * lets it through so that its cancel handler can run in the middle of an update.
 */
#include "widgets/progresswindow.h"

#include "widgets/kindbutton.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <limits>

namespace {

// A progress bar counts in int; larger maxima are divided down to fit.
qint64 scaleFor(qint64 maximum)
{
    constexpr qint64 limit = std::numeric_limits<int>::max();
    // The added 1 makes up for the integer division rounding down: 5,000,000,000 / 2,147,483,647
    // gives 2, and dividing by 3 yields 1,666,666,666, which fits.
    return maximum > limit ? maximum / limit + 1 : 1;
}

int scaled(qint64 value, qint64 scale)
{
    return static_cast<int>(qBound(qint64(0), value / scale, qint64(std::numeric_limits<int>::max())));
}

QRect screenArea(const QWidget* widget)
{
    const QScreen* screen = widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    return screen->availableGeometry();
}

} // namespace

TFormProgressBar::TFormProgressBar(QWidget* parent)
    : QWidget(parent, Qt::Window), m_label(new QLabel(this)), m_bar(new QProgressBar(this))
{
    setWindowTitle(QStringLiteral("Datenbankaktualisierung"));
    m_label->setObjectName(QStringLiteral("LabelInfo"));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
    setMinimumWidth(420);
}

void TFormProgressBar::setCaption(const QString& caption)
{
    setWindowTitle(caption);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFormProgressBar::setLabel(const QString& text)
{
    m_label->setText(text);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFormProgressBar::setMaximum(qint64 maximum)
{
    m_scale = scaleFor(maximum);
    m_bar->setMaximum(scaled(maximum, m_scale));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFormProgressBar::setPosition(qint64 position)
{
    // A position past the maximum is cut to it, since the bar ignores values outside its range and
    // would stop short of full.
    m_bar->setValue(qMin(scaled(position, m_scale), m_bar->maximum()));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

std::unique_ptr<IProgress> WindowProgressFactory::create()
{
    auto window = std::make_unique<TFormProgressBar>();  // no owner: the caller alone frees it
    // The size has to be settled first, because the centring below uses it.
    window->adjustSize();
    QRect placed(QPoint(0, 0), window->size());
    placed.moveCenter(screenArea(window.get()).center());
    window->move(placed.topLeft());
    window->show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return window;
}

TDlgFortschritsAnzeige::TDlgFortschritsAnzeige(QWidget* parent)
    : QDialog(parent), m_label(new QLabel(this)), m_bar(new QProgressBar(this)),
      m_cancel(new TKindButton(TButtonKind::btnAbbrechen, this))
{
    setWindowTitle(QStringLiteral("Fortschritt"));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
    layout->addLayout(buttons);
    setMinimumWidth(420);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (m_onCancel)
            m_onCancel();
    });
}

void TDlgFortschritsAnzeige::setLabel(const QString& text)
{
    m_label->setText(text);
    // The cancel handler can run inside this call, so state it changes may differ once the call
    // returns.
    QCoreApplication::processEvents();
}

void TDlgFortschritsAnzeige::setMaximum(qint64 maximum)
{
    m_scale = scaleFor(maximum);
    m_bar->setMaximum(scaled(maximum, m_scale));
    QCoreApplication::processEvents();
}

void TDlgFortschritsAnzeige::setPosition(qint64 position)
{
    m_bar->setValue(qMin(scaled(position, m_scale), m_bar->maximum()));
    QCoreApplication::processEvents();
}

void TDlgFortschritsAnzeige::showEvent(QShowEvent* event)
{
    const QRect area = screenArea(this);
    // On a free area of 1920 by 1080 at the origin a 420 wide dialog lands at x 750, y 360; left
    // and top add the offset of other screens.
    move(area.left() + (area.width() - width()) / 2, area.top() + area.height() / 3);
    QDialog::showEvent(event);
}

void TDlgFortschritsAnzeige::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // QDialog itself would reject and hide the dialog on Escape while the work goes on.
        m_cancel->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TDlgFortschritsAnzeige::closeEvent(QCloseEvent* event)
{
    // A spontaneous event comes from the window system; one caused by close() in the program is
    // not and passes through.
    if (!event->spontaneous()) {
        QDialog::closeEvent(event);
        return;
    }
    event->ignore();
    m_cancel->click();
}
