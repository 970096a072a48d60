/*
 * Shows the program's modal messages and questions with German button captions. The simple boxes
 * all go through runBox, which builds an AnswerBox, renames its buttons, fixes the default and the
 * Escape answer and returns the button pressed. WindowMessages::confirm translates between the
 * program's MsgButton values and Qt's buttons on the way in and out, using the table kButtons for
 * both directions. ShowErrorDetails uses a dialog of its own, ErrorDetailsBox, which grows to show
 * the details and shrinks back to its first size and place.
 */
#include "widgets/messageboxes.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QtMath>

namespace {

// The box width up to which the details are wrapped, and the largest height of their area.
constexpr int kDetailsWrapWidth = 500;
constexpr int kDetailsMaxHeight = 200;
// Room around the details text inside its area, and between the buttons and the area.
constexpr int kDetailsPadding = 10;
constexpr int kDetailsGap = 5;

QString applicationTitle()
{
    const QString title = QGuiApplication::applicationDisplayName();
    return title.isEmpty() ? QStringLiteral("Tallwerk") : title;
}

// An open modal window comes first, so that a box opened from it belongs to it and not to a window
// it blocks. With no active window either, the result is nullptr and the box has no owner.
QWidget* boxOwner()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

struct ButtonText
{
    MsgButton button;
    QMessageBox::StandardButton standard;
    const char* text;
};

// Ties each MsgButton to Qt's button and its caption. Captions are not unique, as Cancel and Abort
// both read "Abbrechen", so a button must be identified by its value and not by its text. A button
// without a row here cannot be shown by confirm.
const ButtonText kButtons[] = {
    {MsgButton::Yes, QMessageBox::Yes, "&Ja"},
    {MsgButton::No, QMessageBox::No, "&Nein"},
    {MsgButton::Ok, QMessageBox::Ok, "OK"},
    {MsgButton::Cancel, QMessageBox::Cancel, "Abbrechen"},
    {MsgButton::YesToAll, QMessageBox::YesToAll, "Ja für Alle"},
    {MsgButton::NoToAll, QMessageBox::NoToAll, "Nein für Alle"},
    {MsgButton::Abort, QMessageBox::Abort, "Abbrechen"},
    {MsgButton::Retry, QMessageBox::Retry, "Wiederholen"},
    {MsgButton::Ignore, QMessageBox::Ignore, "Ignorieren"},
};

QMessageBox::StandardButton standardOf(MsgButton button)
{
    for (const ButtonText& b : kButtons)
        if (b.button == button)
            return b.standard;
    return QMessageBox::NoButton;
}

// The answer Escape and the close box give: the first of these the box shows. A box
// without any of them stays open until one of its buttons is pressed.
const QMessageBox::StandardButton kEscapeAnswers[] = {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Abort,
                                                      QMessageBox::Ok};

// The order of kEscapeAnswers decides: Yes and No give No, Yes, No and Cancel give Cancel, and
// Retry with Ignore gives NoButton, which leaves Escape without effect.
QMessageBox::StandardButton escapeAnswerOf(QMessageBox::StandardButtons buttons)
{
    for (QMessageBox::StandardButton answer : kEscapeAnswers)
        if (buttons.testFlag(answer))
            return answer;
    return QMessageBox::NoButton;
}

// Escape and the close box give the answer the visible buttons offer, never one of a
// button the box does not show.
class AnswerBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (!event->matches(QKeySequence::Cancel)) {
            QMessageBox::keyPressEvent(event);
            return;
        }
        answerEscape();
    }

    void closeEvent(QCloseEvent* event) override
    {
        // The close request itself is refused; the box closes through the click on the escape
        // button, so runBox sees a pressed button as its result.
        event->ignore();
        answerEscape();
    }

private:
    void answerEscape()
    {
        // Null when runBox found no Escape answer; the key or close box then does nothing.
        if (QAbstractButton* answer = escapeButton())
            answer->click();
    }
};

// A modal box with the given buttons under their German captions; returns the button pressed.
QMessageBox::StandardButton runBox(QMessageBox::Icon icon, const QString& caption, const QString& text,
                                   QMessageBox::StandardButtons buttons,
                                   QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                                   QWidget* owner = boxOwner())
{
    // The default for owner is evaluated anew at each call, so it follows the window that is
    // active at that moment. An explicit nullptr opens the box without an owner.
    AnswerBox box(icon, caption, text, buttons, owner);
    for (const ButtonText& b : kButtons)
        if (QAbstractButton* button = box.button(b.standard))
            button->setText(QString::fromUtf8(b.text));
    // A default that the box does not show is skipped, which leaves the choice to Qt.
    if (defaultButton != QMessageBox::NoButton && box.button(defaultButton))
        box.setDefaultButton(defaultButton);
    const QMessageBox::StandardButton escapeAnswer = escapeAnswerOf(buttons);
    if (escapeAnswer != QMessageBox::NoButton)
        box.setEscapeButton(escapeAnswer);
    box.exec();
    return box.standardButton(box.clickedButton());
}

QMessageBox::Icon iconOf(MsgKind kind)
{
    switch (kind) {
    case MsgKind::Information: return QMessageBox::Information;
    case MsgKind::Warning: return QMessageBox::Warning;
    case MsgKind::Error: return QMessageBox::Critical;
    case MsgKind::Confirmation: return QMessageBox::Question;
    }
    // Reached only by a value outside the enumeration.
    return QMessageBox::Question;
}

// The error box with "Details...": the details open and close below the buttons.
class ErrorDetailsBox : public QDialog
{
public:
    ErrorDetailsBox(const QString& text, const QString& details, QWidget* owner);

private:
    QWidget* messagePart(const QString& text);
    QSize detailsAreaSize() const;
    void toggleDetails();
    void showDetails();
    void centreHorizontally();

    QPlainTextEdit* m_details;
    // Size and position from just before the details were first opened. The size is invalid until
    // then, which toggleDetails uses as its sign that nothing is stored yet.
    QSize m_firstSize;
    QPoint m_firstPos;
};

ErrorDetailsBox::ErrorDetailsBox(const QString& text, const QString& details, QWidget* owner)
    : QDialog(owner), m_details(new QPlainTextEdit(details, this))
{
    setWindowTitle(applicationTitle());
    m_details->setObjectName(QStringLiteral("DetailsText"));
    m_details->setReadOnly(true);
    m_details->setWordWrapMode(QTextOption::WordWrap);
    m_details->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(kDetailsGap);
    layout->addWidget(messagePart(text));
    layout->addWidget(m_details, 0, Qt::AlignHCenter);
}

QWidget* ErrorDetailsBox::messagePart(const QString& text)
{
    auto* part = new QWidget(this);
    auto* symbol = new QLabel(part);
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    symbol->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this).pixmap(iconSize));
    auto* message = new QLabel(text, part);
    message->setObjectName(QStringLiteral("Text"));
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* ok = new QPushButton(QStringLiteral("OK"), part);
    ok->setDefault(true);
    auto* more = new QPushButton(QStringLiteral("Details..."), part);
    // Keeps OK the default even while "Details..." has the focus, so Enter closes the box and does
    // not open the details.
    more->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(more, &QPushButton::clicked, this, &ErrorDetailsBox::toggleDetails);

    auto* top = new QHBoxLayout;
    top->addWidget(symbol, 0, Qt::AlignTop);
    top->addWidget(message, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(more);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(part);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addLayout(buttons);
    return part;
}

// The details wrapped at the wrap width, with room around them; wider or higher texts
// scroll inside the area.
QSize ErrorDetailsBox::detailsAreaSize() const
{
    // The rectangle's height of 1 << 20 leaves the text practically unlimited room downwards.
    // Wrapping happens between words, so a single long word or path can still come out wider than
    // the wrap width.
    const QRect text = m_details->fontMetrics().boundingRect(QRect(0, 0, kDetailsWrapWidth, 1 << 20),
                                                             Qt::TextWordWrap, m_details->toPlainText());
    const int frame = 2 * (m_details->frameWidth() + qCeil(m_details->document()->documentMargin()));
    const int padding = qMax(kDetailsPadding, frame);
    int width = qMin(text.width() + padding, kDetailsWrapWidth);
    int height = qMin(text.height() + padding, kDetailsMaxHeight);
    // The line too wide for the area needs a horizontal scroll bar, whose height is added within
    // the limit. With a padding of 10, a text 495 wide needs 505, so the area is 500 wide and gets
    // the extra height; a text 120 by 30 simply gets 130 by 40.
    if (text.width() + padding > kDetailsWrapWidth)
        height = qMin(height + m_details->horizontalScrollBar()->sizeHint().height(), kDetailsMaxHeight);
    return {width, height};
}

void ErrorDetailsBox::toggleDetails()
{
    // Stored once and not updated: closing the details takes the box back to this size and place,
    // even if the user has moved it in between.
    if (!m_firstSize.isValid()) {
        m_firstSize = size();
        m_firstPos = pos();
    }
    if (!m_details->isVisible()) {
        showDetails();
        return;
    }
    m_details->hide();
    // The layout must take in the hidden details first, as its old minimum size could otherwise
    // stop the box from shrinking.
    layout()->activate();
    resize(m_firstSize);
    move(m_firstPos);
}

void ErrorDetailsBox::showDetails()
{
    const QSize area = detailsAreaSize();
    m_details->setFixedSize(area);
    m_details->show();
    layout()->activate();
    const QMargins margins = layout()->contentsMargins();
    // The box never gets narrower than at first. With a first size of 300 by 150, an area of 400
    // by 200 and side margins of 9 each, it becomes 418 wide and 150 + 200 + 5 = 355 high.
    const int width = qMax(m_firstSize.width(), area.width() + margins.left() + margins.right());
    resize(width, m_firstSize.height() + area.height() + kDetailsGap);
    if (width > m_firstSize.width())
        centreHorizontally();
}

// Moves the box sideways only and keeps its top edge. On a screen area 1920 wide, a frame of 520
// starts 700 from the left edge of the area.
void ErrorDetailsBox::centreHorizontally()
{
    const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect area = shown->availableGeometry();
    move(area.left() + (area.width() - frameGeometry().width()) / 2, y());
}

} // namespace

void ShowInfo(const QString& text)
{
    runBox(QMessageBox::Information, applicationTitle(), text, QMessageBox::Ok);
}

void ShowError(const QString& text)
{
    runBox(QMessageBox::Critical, applicationTitle(), text, QMessageBox::Ok);
}

// Takes its own caption and passes no owner, so it does not depend on any window of the program.
void ShowSystemError(const QString& caption, const QString& text)
{
    runBox(QMessageBox::Critical, caption, text, QMessageBox::Ok, QMessageBox::Ok, nullptr);
}

int ShowErrorDetails(const QString& text, const QString& details)
{
    ErrorDetailsBox box(text, details, boxOwner());
    // Accepted for OK; Rejected when the box is left by Escape or its close box.
    return box.exec();
}

// Enter answers Yes, while Escape and the close box answer No and so give false.
bool Confirm(const QString& text)
{
    return runBox(QMessageBox::Question, applicationTitle(), text, QMessageBox::Yes | QMessageBox::No,
                  QMessageBox::Yes)
           == QMessageBox::Yes;
}

void WindowMessages::warning(const QString& text)
{
    runBox(QMessageBox::Warning, applicationTitle(), text, QMessageBox::Ok);
}

MsgButton WindowMessages::confirm(const QString& text, MsgButtons buttons, MsgButton safeDefault, MsgKind kind)
{
    QMessageBox::StandardButtons shown;
    for (const ButtonText& b : kButtons)
        if (buttons.testFlag(b.button))
            shown |= b.standard;
    // A question without any known button still needs a way out, so it shows OK. As Ok was not
    // asked for, the search below finds no match and the caller gets safeDefault.
    if (!shown)
        shown = QMessageBox::Ok;
    const QMessageBox::StandardButton pressed = runBox(iconOf(kind), applicationTitle(), text, shown, standardOf(safeDefault));
    for (const ButtonText& b : kButtons)
        if (b.standard == pressed && buttons.testFlag(b.button))
            return b.button;
    return safeDefault;
}

void WindowMessages::setClipboard(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}
