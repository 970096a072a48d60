#pragma once

#include <QDialog>
#include <QMap>

class QLabel;
class QLineEdit;
class QPushButton;

// The calculator pop-up "Rechner" beside a number field. It computes strictly left to
// right: each operator key applies the pending operator to the running result and the
// number shown (the first number becomes the result), shows the result and remembers the
// new operator, shown beside the number ("=" when none is pending). An operator pressed
// right after another only replaces it. "Ergebnis übernehmen" writes the number shown into
// the field and closes the pop-up.
class TRechnerForm : public QDialog
{
    Q_OBJECT
public:
    // Starts with the field's number when it holds one. The field must outlive the pop-up.
    explicit TRechnerForm(QLineEdit* edit, QWidget* parent = nullptr);

    // Opens the pop-up for the field at the screen position; true when the result was taken.
    static bool Calculate(QLineEdit* edit, const QPoint& screenPos);

    // Presses a key: "0".."9", ",", "C", "<-", "+/-", "+", "-", "*", "/", "=". Unknown keys do nothing.
    void Press(const QString& key);
    // Completes a pending operation, writes the number shown into the field and closes.
    void TakeResult();
    // The number shown, with a decimal comma ("Fehler" after a division by zero).
    const QString& Display() const { return m_shown; }
    // The pending operator, "=" when none.
    QString PendingOperator() const;
    // The button of a key, or nullptr.
    QPushButton* keyButton(const QString& key) const { return m_keys.value(key); }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildKeys();
    void addKey(const QString& key, int row, int column, int columns = 1);
    void digit(QChar digit);
    void comma();
    void backspace();
    void changeSign();
    void applyOperator(QChar op);
    void clear();
    void refresh();
    double shownValue() const;

    QLineEdit* m_edit;
    QLabel* m_display;
    QLabel* m_operator;
    QMap<QString, QPushButton*> m_keys;
    QString m_shown = QStringLiteral("0");
    double m_result = 0;
    QChar m_pending;           // null when no operator is pending
    bool m_startNew = true;    // the next digit starts a new number
    bool m_entered = false;    // a number was entered since the last operator
};
