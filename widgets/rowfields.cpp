/*
 * Creates input widgets that write each user edit straight into one row of the model and reload
 * themselves from it. Each factory method connects the widget's change signal to store() and hands
 * bind() a closure that loads the widget. ShowRow() runs these closures with m_showing set, so
 * signals raised by loading are not stored as edits. Number fields typed into stay in
 * m_typedNumbers until the next ShowRow(), which lets CheckTypedNumbers() look at the text itself
 * after its value has gone to the model.
 */
#include "widgets/rowfields.h"

#include "database/editablerowmodel.h"
#include "database/messages.h"
#include "widgets/columnlimit.h"
#include "widgets/datetimefield.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

// Text made of blanks counts as empty too, so a number field is cleared for it instead of showing
// 0.
bool isBlank(const QVariant& value)
{
    return !value.isValid() || value.isNull() || value.toString().trimmed().isEmpty();
}

} // namespace

TRowFields::TRowFields(TData& data, TEditableRowModel& model, QObject* parent)
    : QObject(parent), m_data(data), m_model(model)
{
}

void TRowFields::setRow(int row)
{
    // A row outside the model becomes -1, for which stored() returns an invalid value and store()
    // does nothing.
    m_row = row >= 0 && row < m_model.rowCount() ? row : -1;
    for (QWidget* field : std::as_const(m_fields))
        field->setEnabled(m_row >= 0);
    ShowRow();
}

// Does not load the widget: a field created after setRow() shows the row at the next ShowRow().
// The closures keep plain pointers, so the widgets must live as long as ShowRow() can be called.
void TRowFields::bind(const QString& field, QWidget* widget, std::function<void()> show)
{
    widget->setObjectName(field);
    widget->setEnabled(m_row >= 0);
    m_fields.insert(field, widget);
    m_shows << std::move(show);
}

void TRowFields::store(const QString& field, const QVariant& value)
{
    if (m_showing || m_row < 0)
        return;
    // edited() follows a successful setValue(); a value the model turns down is not announced.
    if (m_model.setValue(m_row, field, value))
        emit edited(field);
}

QVariant TRowFields::stored(const QString& field) const
{
    return m_row >= 0 ? m_model.value(m_row, field) : QVariant();
}

void TRowFields::ShowRow()
{
    // The texts are about to be replaced by the model's values, so what was typed before no longer
    // needs checking.
    m_typedNumbers.clear();
    m_showing = true;
    for (const auto& show : std::as_const(m_shows))
        show();
    m_showing = false;
}

QLineEdit* TRowFields::text(const QString& field, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    LimitToColumn(edit, m_data, m_model.table(), field);
    // textEdited comes from user input and not from setText(), so showing the trimmed text does
    // not write it back.
    connect(edit, &QLineEdit::textEdited, this,
            [this, field](const QString& typed) { store(field, typed.isEmpty() ? QVariant() : QVariant(typed)); });
    // Fixed-length columns come back padded with blanks.
    bind(field, edit, [this, edit, field] { edit->setText(stored(field).toString().trimmed()); });
    return edit;
}

TNumberEdit* TRowFields::number(const QString& field, TNumberEdit::Kind kind, double minimum, double maximum,
                                QWidget* parent)
{
    auto* edit = new TNumberEdit(kind, parent);
    edit->setRange(minimum, maximum);
    // The value of the typed text itself: textEdited comes before the field's own value follows.
    connect(edit, &QLineEdit::textEdited, this, [this, edit, field, kind](const QString& typed) {
        if (!m_typedNumbers.contains(edit))
            m_typedNumbers << edit;
        // The range is not applied here: the value goes to the row at once and CheckTypedNumbers()
        // judges the text later. Integer fields round, so 2.5 is stored as 3.
        const double value = TNumberEdit::ValueOf(typed);
        if (typed.trimmed().isEmpty())
            store(field, QVariant());
        else
            store(field, kind == TNumberEdit::Kind::Integer ? QVariant(qRound(value)) : QVariant(value));
    });
    bind(field, edit, [this, edit, field] {
        const QVariant value = stored(field);
        if (isBlank(value))
            edit->clear();
        else
            edit->setValue(value.toDouble());
    });
    return edit;
}

TDateTimeField* TRowFields::dateOrTime(const QString& field, bool isTime, bool optional, QWidget* parent)
{
    auto* picker = new TDateTimeField(isTime ? TDateTimeField::Kind::Time : TDateTimeField::Kind::Date, parent);
    picker->setOptional(optional);
    if (isTime)
        connect(picker, &TDateTimeField::timeChanged, this,
                [this, field](const QTime& t) { store(field, t.isValid() ? QVariant(t) : QVariant()); });
    else
        connect(picker, &TDateTimeField::dateChanged, this,
                [this, field](const QDate& d) { store(field, d.isValid() ? QVariant(d) : QVariant()); });
    bind(field, picker, [this, picker, field, isTime, optional] {
        // setTime() and setDate() would otherwise report the loaded value as a change.
        const QSignalBlocker quiet(picker);
        const QVariant value = stored(field);
        if (isTime)
            picker->setTime(value.toTime());
        else
            picker->setDate(value.toDate());
        if (!optional && isBlank(value))
            picker->clear();
    });
    return picker;
}

TDateTimeField* TRowFields::time(const QString& field, QWidget* parent)
{
    return dateOrTime(field, true, true, parent);
}

TDateTimeField* TRowFields::date(const QString& field, QWidget* parent)
{
    return dateOrTime(field, false, false, parent);
}

TDateTimeField* TRowFields::optionalDate(const QString& field, QWidget* parent)
{
    return dateOrTime(field, false, true, parent);
}

QCheckBox* TRowFields::check(const QString& field, const QString& caption, QWidget* parent)
{
    auto* box = new QCheckBox(caption, parent);
    // clicked, unlike toggled, is not emitted by setChecked(). NULL reads as 0 and leaves the box
    // unticked.
    connect(box, &QCheckBox::clicked, this, [this, field](bool ticked) { store(field, ticked ? 1 : 0); });
    bind(field, box, [this, box, field] { box->setChecked(stored(field).toInt() == 1); });
    return box;
}

bool TRowFields::CommitFocused()
{
    auto* picker = qobject_cast<TDateTimeField*>(QApplication::focusWidget());
    // A focused picker that belongs to another TRowFields is left alone. When commit() refuses the
    // text, the numbers are not checked any more.
    const bool dateTaken = !picker || !m_fields.values().contains(picker) || picker->commit();
    return dateTaken && CheckTypedNumbers();
}

bool TRowFields::CheckTypedNumbers()
{
    // Goes in the order in which the fields were first typed into and stops at the first problem;
    // its text is selected so that new input replaces it.
    for (TNumberEdit* edit : std::as_const(m_typedNumbers)) {
        const QString problem = edit->Problem();
        if (problem.isEmpty())
            continue;
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
        messages().error(problem);
        return false;
    }
    return true;
}
