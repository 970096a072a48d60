#pragma once

#include "widgets/numberedit.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <functional>

class QCheckBox;
class QLineEdit;
class QWidget;
class TData;
class TDateTimeField;
class TEditableRowModel;

// Fields bound to one row of an editable row model, as the detail pages of the master
// windows have them: each field types what the clerk enters into the row (an emptied field
// stores NULL) and shows the row again after it was read, posted or cancelled, or when
// another row becomes current. Every field is named after its column.
class TRowFields : public QObject
{
    Q_OBJECT
public:
    TRowFields(TData& data, TEditableRowModel& model, QObject* parent = nullptr);

    // The row the fields show and edit; -1 shows them empty and disabled.
    void setRow(int row);
    int row() const { return m_row; }

    // A text field limited to the column's length.
    QLineEdit* text(const QString& field, QWidget* parent);
    TNumberEdit* number(const QString& field, TNumberEdit::Kind kind, double minimum, double maximum, QWidget* parent);
    // A time of day that may be empty: an empty text or ":" stores NULL, "7:" the full hour.
    TDateTimeField* time(const QString& field, QWidget* parent);
    // A date that is always given.
    TDateTimeField* date(const QString& field, QWidget* parent);
    // A date that may be empty.
    TDateTimeField* optionalDate(const QString& field, QWidget* parent);
    // A box storing 1 when ticked and 0 otherwise.
    QCheckBox* check(const QString& field, const QString& caption, QWidget* parent);

    // Shows the row in every field.
    void ShowRow();
    QWidget* fieldOf(const QString& field) const { return m_fields.value(field); }
    // Takes the text of a focused date or time field into its column and checks the typed
    // numbers; false when a text is refused (the clerk is told so, the field has the focus).
    bool CommitFocused();
    // Every number field typed into since the row was shown holds a number in its range;
    // otherwise the first that does not is named to the clerk, gets the focus, and false.
    bool CheckTypedNumbers();

signals:
    // After the clerk changed a value of the row.
    void edited(const QString& field);

private:
    void bind(const QString& field, QWidget* widget, std::function<void()> show);
    void store(const QString& field, const QVariant& value);
    QVariant stored(const QString& field) const;
    TDateTimeField* dateOrTime(const QString& field, bool isTime, bool optional, QWidget* parent);

    TData& m_data;
    TEditableRowModel& m_model;
    int m_row = -1;
    QHash<QString, QWidget*> m_fields;
    QList<TNumberEdit*> m_typedNumbers;
    QList<std::function<void()>> m_shows;
    bool m_showing = false;
};
