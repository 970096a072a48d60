/*
 * Runs a pocket calculator whose buttons and keyboard both end in Press(), which dispatches to one
 * small handler and then refreshes the display. The displayed text is the operand being typed as
 * well as the last result; m_result holds the running total and m_pending the operator waiting for
 * its second operand, null standing for none. m_startNew makes the next digit replace the display,
 * and m_entered tells whether there is a new operand to work with. TakeResult() completes a
 * waiting calculation and writes the number to the line edit.
 */
#include "widgets/rechnerform.h"

#include "database/formatting.h"
#include "widgets/numberedit.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

namespace {

// The display text doubles as the error state: the handlers compare m_shown with it, and "C", a
// digit or a comma leads out of it.
const QString kError = QStringLiteral("Fehler");
const QString kTakeResult = QStringLiteral("Ergebnis übernehmen");

QString formatNumber(double value)
{
    // Also catches negative zero, as from 0 times -5, which then shows without a sign.
    if (value == 0)
        return QStringLiteral("0");
    // Twelve significant digits hide binary rounding, so 0.1 + 0.2 shows "0,3"; from 10^12 on the
    // text switches to an exponent, "1e+12".
    return QString::number(value, 'g', 12).replace(QLatin1Char('.'), QLatin1Char(','));
}

// The key of a typed character, or an empty text.
QString keyOfText(const QString& text)
{
    static const QString direct = QStringLiteral("0123456789+-*/=,");
    if (text.size() != 1)
        return {};
    const QChar c = text.at(0);
    if (direct.contains(c))
        return QString(c);
    if (c == QLatin1Char('.'))
        return QStringLiteral(",");
    if (c == QLatin1Char('c') || c == QLatin1Char('C'))
        return QStringLiteral("C");
    return {};
}

} // namespace

TRechnerForm::TRechnerForm(QLineEdit* edit, QWidget* parent)
    : QDialog(parent), m_edit(edit), m_display(new QLabel(this)), m_operator(new QLabel(this))
{
    setWindowTitle(QStringLiteral("Rechner"));
    m_display->setObjectName(QStringLiteral("Anzeige"));
    m_display->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_display->setFrameShape(QFrame::Panel);
    m_display->setFrameShadow(QFrame::Sunken);
    m_display->setMinimumWidth(160);
    m_operator->setObjectName(QStringLiteral("Operator"));
    m_operator->setAlignment(Qt::AlignCenter);
    m_operator->setMinimumWidth(20);
    buildKeys();
    if (const std::optional<double> start = edit ? TryParseNumber(edit->text()) : std::nullopt)
        m_shown = formatNumber(*start);
    refresh();
}

void TRechnerForm::buildKeys()
{
    auto* layout = new QGridLayout(this);
    layout->addWidget(m_display, 0, 0, 1, 4);
    layout->addWidget(m_operator, 0, 4);
    struct Place { const char* key; int row; int column; int columns; };
    static const Place places[] = {
        {"C", 1, 0, 1}, {"<-", 1, 1, 1}, {"+/-", 1, 2, 1}, {"/", 1, 3, 1},
        {"7", 2, 0, 1}, {"8", 2, 1, 1}, {"9", 2, 2, 1}, {"*", 2, 3, 1},
        {"4", 3, 0, 1}, {"5", 3, 1, 1}, {"6", 3, 2, 1}, {"-", 3, 3, 1},
        {"1", 4, 0, 1}, {"2", 4, 1, 1}, {"3", 4, 2, 1}, {"+", 4, 3, 1},
        {"0", 5, 0, 2}, {",", 5, 2, 1}, {"=", 5, 3, 1},
    };
    for (const Place& p : places)
        addKey(QString::fromLatin1(p.key), p.row, p.column, p.columns);
    auto* take = new QPushButton(kTakeResult, this);
    take->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(take, 6, 0, 1, 5);
    connect(take, &QPushButton::clicked, this, &TRechnerForm::TakeResult);
    m_keys.insert(kTakeResult, take);
}

void TRechnerForm::addKey(const QString& key, int row, int column, int columns)
{
    auto* button = new QPushButton(key, this);
    // Keeps the keyboard focus from moving to a button, so typed keys reach the dialog's
    // keyPressEvent().
    button->setFocusPolicy(Qt::NoFocus);
    button->setMinimumWidth(40);
    static_cast<QGridLayout*>(layout())->addWidget(button, row, column, 1, columns);
    connect(button, &QPushButton::clicked, this, [this, key] { Press(key); });
    m_keys.insert(key, button);
}

bool TRechnerForm::Calculate(QLineEdit* edit, const QPoint& screenPos)
{
    TRechnerForm form(edit, edit ? edit->window() : nullptr);
    form.move(screenPos);
    return form.exec() == QDialog::Accepted;
}

void TRechnerForm::Press(const QString& key)
{
    if (key.size() == 1 && key.at(0).isDigit())
        digit(key.at(0));
    else if (key == QLatin1String(","))
        comma();
    else if (key == QLatin1String("C"))
        clear();
    else if (key == QLatin1String("<-"))
        backspace();
    else if (key == QLatin1String("+/-"))
        changeSign();
    else if (key.size() == 1 && QStringLiteral("+-*/=").contains(key.at(0)))
        applyOperator(key.at(0));
    refresh();
}

QString TRechnerForm::PendingOperator() const
{
    return m_pending.isNull() ? QStringLiteral("=") : QString(m_pending);
}

void TRechnerForm::digit(QChar digit)
{
    if (m_shown == kError)
        clear();
    if (m_startNew) {
        m_shown = QStringLiteral("0");
        m_startNew = false;
    }
    // The "-0" case arises when "-0,5" is backspaced twice; a 7 then gives "-7" rather than "-07".
    if (m_shown == QLatin1String("0"))
        m_shown = digit;
    else if (m_shown == QLatin1String("-0"))
        m_shown = QLatin1Char('-') + digit;
    else
        m_shown += digit;
    m_entered = true;
}

void TRechnerForm::comma()
{
    if (m_shown == kError)
        clear();
    if (m_startNew) {
        m_shown = QStringLiteral("0");
        m_startNew = false;
    }
    if (!m_shown.contains(QLatin1Char(',')))
        m_shown += QLatin1Char(',');
    m_entered = true;
}

void TRechnerForm::backspace()
{
    if (m_startNew || m_shown == kError)
        return;  // a result is not edited
    m_shown.chop(1);
    if (m_shown.isEmpty() || m_shown == QLatin1String("-"))
        m_shown = QStringLiteral("0");
}

void TRechnerForm::changeSign()
{
    if (m_shown == kError || shownValue() == 0)
        return;
    m_shown = m_shown.startsWith(QLatin1Char('-')) ? m_shown.mid(1) : QLatin1Char('-') + m_shown;
    // After an operator this makes the shown result the second operand: 5, "+", "+/-", "="
    // computes 5 + -5 = 0.
    m_entered = true;
}

// Works strictly from left to right: 2 + 3 * 4 = first stores 2, turns it into 5 at "*" and shows
// 20 at "=".
void TRechnerForm::applyOperator(QChar op)
{
    if (m_shown == kError)
        return;
    const QChar next = op == QLatin1Char('=') ? QChar() : op;
    // No new operand since the last operator: the waiting one is only replaced, so 5, "+", "-", 3,
    // "=" gives 2.
    if (!m_entered && !m_pending.isNull()) {
        m_pending = next;
        return;
    }
    // After "=" the next calculation starts from the display's 12 digits: 1 / 3 = and then * 3 =
    // shows 0,999999999999, while 1 / 3 * 3 = works on the full m_result and shows 1.
    const double value = shownValue();
    if (m_pending == QLatin1Char('+'))
        m_result += value;
    else if (m_pending == QLatin1Char('-'))
        m_result -= value;
    else if (m_pending == QLatin1Char('*'))
        m_result *= value;
    else if (m_pending == QLatin1Char('/'))
        m_result = value == 0 ? NAN : m_result / value;
    else
        m_result = value;
    if (!std::isfinite(m_result)) {
        // clear() also writes "0" to the display, so the error text has to follow it.
        clear();
        m_shown = kError;
        return;
    }
    m_shown = formatNumber(m_result);
    m_pending = next;
    m_startNew = true;
    m_entered = false;
}

void TRechnerForm::clear()
{
    m_shown = QStringLiteral("0");
    m_result = 0;
    m_pending = QChar();
    m_startNew = true;
    m_entered = false;
}

void TRechnerForm::TakeResult()
{
    // "5 + 3" is finished to 8 first; "5 +" has no second operand and hands over 5.
    if (!m_pending.isNull() && m_entered)
        Press(QStringLiteral("="));
    if (m_shown == kError)
        return;
    // A number field formats the value itself, so an integer field turns 7,5 into 8.
    if (auto* number = qobject_cast<TNumberEdit*>(m_edit))
        number->setValue(shownValue());
    else if (m_edit)
        m_edit->setText(m_shown);
    accept();
}

void TRechnerForm::refresh()
{
    m_display->setText(m_shown);
    m_operator->setText(PendingOperator());
}

double TRechnerForm::shownValue() const
{
    // The display's own text, which may carry an exponent for very large results.
    return QString(m_shown).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
}

void TRechnerForm::keyPressEvent(QKeyEvent* event)
{
    QString key = keyOfText(event->text());
    // Return is taken as "=" before QDialog could press a default button with it. Escape has no
    // key here and still closes the dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        key = QStringLiteral("=");
    else if (event->key() == Qt::Key_Backspace)
        key = QStringLiteral("<-");
    else if (event->key() == Qt::Key_F9)
        key = QStringLiteral("+/-");
    if (key.isEmpty()) {
        QDialog::keyPressEvent(event);
        return;
    }
    Press(key);
}
