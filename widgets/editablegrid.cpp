#include "widgets/editablegrid.h"

#include "database/formatting.h"
#include "database/messages.h"
#include "widgets/columnlimit.h"
#include "widgets/datetimefield.h"
#include "widgets/lookupcombo.h"
#include "widgets/numberedit.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>

#include <algorithm>
#include <climits>

// The editors of the cells, chosen by the column's kind. It remembers the editor that is
// open, so that the grid can hand its text to the row before the row is posted.
class TEditableGrid::Delegate : public QStyledItemDelegate
{
public:
    Delegate(TEditableRowModel* model, QObject* parent) : QStyledItemDelegate(parent), m_model(model) {}

    QWidget* openEditor() const { return m_editor; }

    // The message for a number field holding a text that is no number (a lone "," or "-");
    // empty when the text is a number or empty.
    static QString numberProblem(const TNumberEdit* number)
    {
        const QString typed = number->text().trimmed();
        if (typed.isEmpty() || TryParseNumber(typed))
            return {};
        return QStringLiteral("\"%1\" ist keine Zahl.\rDer Wert der Zelle bleibt unverändert.").arg(typed);
    }

    // True when the editor is a date or time field holding an impossible text, or a number
    // field holding no number: the clerk is told, and the row must not be posted.
    static bool refusesTypedText(QWidget* editor)
    {
        if (auto* number = qobject_cast<TNumberEdit*>(editor)) {
            const QString problem = numberProblem(number);
            if (!problem.isEmpty())
                messages().warning(problem);
            return !problem.isEmpty();
        }
        auto* field = qobject_cast<TDateTimeField*>(editor);
        if (!field || field->text().trimmed().isEmpty() || field->problem().isEmpty())
            return false;
        field->commit();
        return true;
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        m_editor = makeEditor(parent, index.column());
        return m_editor;
    }

    void destroyEditor(QWidget* editor, const QModelIndex& index) const override
    {
        if (editor == m_editor)
            m_editor = nullptr;
        QStyledItemDelegate::destroyEditor(editor, index);
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const QVariant value = index.data(Qt::EditRole);
        const bool empty = !value.isValid() || value.isNull();
        if (auto* field = qobject_cast<TDateTimeField*>(editor)) {
            if (empty)
                field->clear();
            else if (field->kind() == TDateTimeField::Kind::Date)
                field->setDate(value.toDate());
            else
                field->setTime(value.toTime());
        } else if (auto* number = qobject_cast<TNumberEdit*>(editor)) {
            if (empty)
                number->clear();
            else
                number->setValue(value.toDouble());
        } else if (auto* box = qobject_cast<QComboBox*>(editor)) {
            box->setCurrentIndex(m_model->lookupIndex(index.column(), value));
        } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            line->setText(value.toString());
        }
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* field = qobject_cast<TDateTimeField*>(editor)) {
            if (field->text().trimmed().isEmpty()) {
                model->setData(index, QVariant());
            } else if (const QString problem = field->problem(); !problem.isEmpty()) {
                messages().warning(problem);  // the cell keeps its value
            } else {
                field->commit();
                model->setData(index, field->kind() == TDateTimeField::Kind::Date ? QVariant(field->date())
                                                                                  : QVariant(field->time()));
            }
        } else if (auto* number = qobject_cast<TNumberEdit*>(editor)) {
            if (number->text().trimmed().isEmpty())
                model->setData(index, QVariant());
            else if (const QString problem = numberProblem(number); !problem.isEmpty())
                messages().warning(problem);  // never stored as 0: the cell keeps its value
            else if (number->kind() == TNumberEdit::Kind::Integer)
                model->setData(index, number->intValue());
            else
                model->setData(index, number->value());
        } else if (auto* box = qobject_cast<QComboBox*>(editor)) {
            model->setData(index, box->currentData());
        } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            model->setData(index, line->text());
        }
    }

private:
    QWidget* makeEditor(QWidget* parent, int column) const
    {
        switch (m_model->columnKind(column)) {
        case TEditableRowModel::Kind::Text: {
            auto* line = new QLineEdit(parent);
            LimitToColumn(line, m_model->maxLength(column));
            return line;
        }
        case TEditableRowModel::Kind::Integer: {
            auto* number = new TNumberEdit(TNumberEdit::Kind::Integer, parent);
            number->setRange(INT_MIN, INT_MAX);
            return number;
        }
        case TEditableRowModel::Kind::Decimal: {
            auto* number = new TNumberEdit(TNumberEdit::Kind::Decimal, parent);
            number->setRange(-1e12, 1e12);
            return number;
        }
        case TEditableRowModel::Kind::Date:
            return new TDateTimeField(TDateTimeField::Kind::Date, parent);
        case TEditableRowModel::Kind::Time:
            return new TDateTimeField(TDateTimeField::Kind::Time, parent);
        case TEditableRowModel::Kind::Lookup: {
            auto* box = new QComboBox(parent);
            FillLookupStrings(box, m_model->lookupEntries(column));
            return box;
        }
        default:
            return nullptr;  // check boxes toggle in place, read-only cells have no editor
        }
    }

    TEditableRowModel* m_model;
    mutable QPointer<QWidget> m_editor;
};

// Keeps the current row on a row in edit state until that row is posted: a change of the
// current row first posts it, and a refused post keeps both the current row and the
// selection where they are.
class TEditableGrid::RowGuard : public QItemSelectionModel
{
public:
    RowGuard(TEditableGrid* grid, QAbstractItemModel* model) : QItemSelectionModel(model, grid), m_grid(grid) {}

    using QItemSelectionModel::select;

    void setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override
    {
        if (m_grid->mayLeaveRow(index.row()))
            QItemSelectionModel::setCurrentIndex(index, command);
    }

    void select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) override
    {
        if (m_grid->maySelect(selection, command))
            QItemSelectionModel::select(selection, command);
    }

private:
    TEditableGrid* m_grid;
};

TEditableGrid::TEditableGrid(TEditableRowModel* model, QWidget* parent)
    : QTableView(parent), m_model(model), m_delegate(new Delegate(model, this))
{
    setItemDelegate(m_delegate);
    setModel(model);
    QItemSelectionModel* plain = selectionModel();
    setSelectionModel(new RowGuard(this, model));
    delete plain;
    // The view would submit after the current row changed; the guard posts before, so that a
    // row that cannot be posted stays current (and moving onto a new row does not post it).
    // (The view made that connection by name, so only a disconnect by name finds it.)
    disconnect(selectionModel(), SIGNAL(currentRowChanged(QModelIndex, QModelIndex)), model, SLOT(submit()));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                    | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    // The windows take Enter as their next-field key in an application-wide filter; a filter
    // installed later runs first, so the grid keeps Enter for posting its row.
    QCoreApplication::instance()->installEventFilter(this);
}

TEditableGrid::~TEditableGrid()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

int TEditableGrid::fitColumns()
{
    const QFontMetrics metrics = horizontalHeader()->fontMetrics();
    int total = 0;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const int headingWidth = metrics.horizontalAdvance(m_model->headerData(c, Qt::Horizontal).toString()) + 16;
        const int width = std::max(m_model->columnWidth(c), headingWidth);
        setColumnWidth(c, width);
        total += width;
    }
    return total;
}

int TEditableGrid::currentRow() const
{
    const QModelIndex index = currentIndex();
    return index.isValid() ? index.row() : -1;
}

void TEditableGrid::setDeleteQuestion(std::function<QString(int row)> question)
{
    m_deleteQuestion = std::move(question);
}

bool TEditableGrid::postPending()
{
    return commitOpenEditor() && m_model->post();
}

void TEditableGrid::cancelPending()
{
    closeOpenEditor();  // its text is dropped with the rest of the row's edit
    m_model->cancel();
}

int TEditableGrid::insertRowAfterCurrent()
{
    const int row = currentRow();
    return insertAt(row < 0 ? -1 : row + 1);
}

int TEditableGrid::appendRow()
{
    return insertAt(-1);
}

int TEditableGrid::insertAt(int position)
{
    if (!postPending())
        return -1;
    closeOpenEditor();
    const int row = m_model->insertNewRow(position);
    if (row >= 0)
        setCurrentIndex(m_model->index(row, firstShownColumn()));
    return row;
}

int TEditableGrid::firstShownColumn() const
{
    for (int column = 0; column < m_model->columnCount(); ++column)
        if (!isColumnHidden(column))
            return column;
    return 0;
}

bool TEditableGrid::deleteCurrentRow()
{
    const int row = currentRow();
    if (row < 0)
        return false;
    if (m_model->isNewRow(row)) {
        cancelPending();
        return true;
    }
    const QString question = m_deleteQuestion ? m_deleteQuestion(row)
                                              : QStringLiteral("Soll der Datensatz wirklich gelöscht werden?");
    if (messages().confirm(question, MsgButton::Yes | MsgButton::No, MsgButton::No, MsgKind::Warning) != MsgButton::Yes)
        return false;
    return m_model->deleteRow(row);
}

bool TEditableGrid::commitOpenEditor()
{
    QWidget* editor = m_delegate->openEditor();
    if (!editor)
        return true;
    if (Delegate::refusesTypedText(editor))
        return false;
    commitData(editor);
    return true;
}

void TEditableGrid::closeOpenEditor()
{
    if (QWidget* editor = m_delegate->openEditor())
        closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void TEditableGrid::postAndMoveOn()
{
    if (!postPending())
        return;
    closeOpenEditor();
    const QModelIndex current = currentIndex();
    if (current.isValid() && current.row() + 1 < m_model->rowCount())
        setCurrentIndex(m_model->index(current.row() + 1, current.column()));
}

bool TEditableGrid::mayLeaveRow(int target)
{
    if (!m_model->isEditing() || target == m_model->editRow())
        return true;
    if (m_posting)
        return false;  // a message of the running post is open
    const QScopedValueRollback<bool> posting(m_posting, true);
    return postPending();
}

bool TEditableGrid::maySelect(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) const
{
    const int editRow = m_model->editRow();
    if (editRow < 0 || !(command & QItemSelectionModel::Select))
        return true;
    const QModelIndexList indexes = selection.indexes();
    return std::all_of(indexes.begin(), indexes.end(), [editRow](const QModelIndex& i) { return i.row() == editRow; });
}

bool TEditableGrid::isInside(QObject* watched) const
{
    if (!watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    return widget == this || isAncestorOf(widget);
}

bool TEditableGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && isInside(watched)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            postAndMoveOn();
            return true;
        }
    }
    return QTableView::eventFilter(watched, event);
}

void TEditableGrid::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && m_model->isEditing()) {
        cancelPending();
        return;
    }
    if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier) {
        insertRowAfterCurrent();
        return;
    }
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::ControlModifier) {
        deleteCurrentRow();
        return;
    }
    QTableView::keyPressEvent(event);
}

bool TEditableGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (m_model->isEditing() && index.isValid() && index.row() != m_model->editRow())
        return false;
    return QTableView::edit(index, trigger, event);
}
