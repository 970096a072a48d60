#pragma once

#include <QLineEdit>

// A number field: an integer field takes digits and, when its minimum is negative, one
// minus sign; a decimal field also one decimal mark, "," or ".". The value follows the text on every
// change (empty text, a lone minus sign or unreadable text give 0). Leaving the field with a
// value outside minimum..maximum shows the range message through messages() and keeps the
// focus in the field. Minimum and maximum both 0 (the default) mean no range.
class TNumberEdit : public QLineEdit
{
    Q_OBJECT
public:
    enum class Kind { Integer, Decimal };

    explicit TNumberEdit(Kind kind = Kind::Integer, QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    // The range checked on leaving; a negative minimum lets the field take a minus sign.
    void setRange(double minimum, double maximum);
    double minimum() const { return m_minimum; }
    double maximum() const { return m_maximum; }
    // Decimal places a decimal field shows its value with (default 2).
    void setDecimals(int decimals);
    int decimals() const { return m_decimals; }
    // Most characters the field holds, sign and comma included (0: no limit).
    void setTotalLength(int length);

    // The value of the text (0 for empty or unreadable text); intValue() rounds it.
    double value() const { return m_value; }
    int intValue() const { return qRound(m_value); }
    // Shows the value: an integer field rounded, a decimal field with its decimal places.
    void setValue(double value);
    // True when the value lies in the range (or there is none).
    bool inRange() const;

    // What keeps the typed text from being stored: that it is no number, or the range
    // message; empty when the text is a number in the range or empty.
    QString Problem() const;

    // "Der eingegebene Wert liegt nicht im vorbestimmten Werteberech. ..." with both bounds
    // in German writing without trailing zeros ("0 bis 24", "-1,5 bis 12345,25").
    static QString RangeMessage(double minimum, double maximum);
    // The value of a text as the program reads typed numbers ("7,5" and "7.5" alike);
    // empty, "-" or unreadable give 0.
    static double ValueOf(const QString& text);

signals:
    // After the value followed a change of the text.
    void valueChanged(double value);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void updateValidator();
    void followText(const QString& text);

    Kind m_kind;
    double m_minimum = 0;
    double m_maximum = 0;
    int m_decimals = 2;
    double m_value = 0;
    bool m_focused = false;  // the field had received the focus it now loses
    bool m_complaining = false;
};
