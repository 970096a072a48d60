/*
 * Keeps a numeric line edit's value in step with its German-style text. Typing and setValue() both
 * end in a text change, which followText() parses into the stored value before it emits the
 * signal, so the text is the single source of the value. The validator limits only what can be
 * typed; the range is judged later, when the focus moves to another field or when Problem() is
 * asked.
 */
#include "widgets/numberedit.h"

#include "database/formatting.h"
#include "database/messages.h"

#include <QFocusEvent>
#include <QLocale>
#include <QRegularExpressionValidator>

namespace {

QLocale germanNumbers()
{
    QLocale locale(QLocale::German, QLocale::Germany);
    // Without this 12345.25 would print as "12.345,25", two marks where the validator admits one.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

// Leaving the field for another control of the window; not the window losing the focus
// (as it does for the range message itself) nor a menu or pop-up opening.
bool leavesForAnotherField(Qt::FocusReason reason)
{
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason
           || reason == Qt::ShortcutFocusReason || reason == Qt::OtherFocusReason;
}

} // namespace

TNumberEdit::TNumberEdit(Kind kind, QWidget* parent) : QLineEdit(parent), m_kind(kind)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    updateValidator();
    connect(this, &QLineEdit::textChanged, this, &TNumberEdit::followText);
}

void TNumberEdit::setRange(double minimum, double maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
    updateValidator();
}

void TNumberEdit::setDecimals(int decimals)
{
    m_decimals = qMax(0, decimals);
}

void TNumberEdit::setTotalLength(int length)
{
    setMaxLength(length > 0 ? length : 32767);
}

void TNumberEdit::updateValidator()
{
    const QString sign = m_minimum < 0 ? QStringLiteral("-?") : QString();
    // Either decimal mark: "7.5" is seven and a half as much as "7,5" is.
    const QString fraction = m_kind == Kind::Decimal ? QStringLiteral("([.,]\\d*)?") : QString();
    // Each part may be empty, so a half-typed "-" or "7," is accepted on the way to a number.
    setValidator(new QRegularExpressionValidator(QRegularExpression(sign + QStringLiteral("\\d*") + fraction), this));
}

void TNumberEdit::setValue(double value)
{
    const QLocale locale = germanNumbers();
    // The stored value comes back from the rounded text: with two decimals 7.126 shows "7,13" and
    // value() then gives 7.13.
    setText(m_kind == Kind::Integer ? locale.toString(qRound64(value)) : locale.toString(value, 'f', m_decimals));
}

bool TNumberEdit::inRange() const
{
    if (m_minimum == 0 && m_maximum == 0)
        return true;
    // Empty text counts as 0, so a range of 1 to 24 refuses an emptied field.
    return m_value >= m_minimum && m_value <= m_maximum;
}

QString TNumberEdit::RangeMessage(double minimum, double maximum)
{
    const QLocale locale = germanNumbers();
    return QStringLiteral("Der eingegebene Wert liegt nicht im vorbestimmten Werteberech. "
                          "Geben Sie einen Wert im Bereich von %1 bis %2 ein.")
        .arg(locale.toString(minimum, 'f', QLocale::FloatingPointShortest),
             locale.toString(maximum, 'f', QLocale::FloatingPointShortest));
}

double TNumberEdit::ValueOf(const QString& text)
{
    return TryParseNumber(text).value_or(0);
}

QString TNumberEdit::Problem() const
{
    const QString typed = text().trimmed();
    if (!typed.isEmpty() && !TryParseNumber(typed))
        return QStringLiteral("\"%1\" ist keine Zahl.").arg(typed);
    return inRange() ? QString() : RangeMessage(m_minimum, m_maximum);
}

void TNumberEdit::followText(const QString& text)
{
    m_value = ValueOf(text);
    emit valueChanged(m_value);
}

void TNumberEdit::focusInEvent(QFocusEvent* event)
{
    m_focused = true;
    QLineEdit::focusInEvent(event);
}

void TNumberEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    const bool hadFocus = m_focused;
    m_focused = false;
    if (!hadFocus || m_complaining || inRange() || !leavesForAnotherField(event->reason()) || !isVisible())
        return;
    // Set before the focus is moved, because setFocus() and the modal message can bring further
    // focus events into this handler; the flag lets those return instead of opening a second
    // message.
    m_complaining = true;
    setFocus(Qt::OtherFocusReason);
    messages().error(RangeMessage(m_minimum, m_maximum));
    m_complaining = false;
}
