#pragma once

#include "database/editablerowmodel.h"

#include <QTableView>
#include <functional>

// The editable grid of the master windows, over a TEditableRowModel. A cell is edited in
// place with the editor its column asks for: a text field limited to the column's length, a
// number field, the date or time field of every window, a drop-down of a lookup list, or a
// check box. Enter posts the current row and moves to the next one; leaving the row posts it,
// and a row that cannot be posted stays current; Escape cancels the row's edit; Insert adds a
// row after the current one; Ctrl+Delete deletes the current row after a question.
class TEditableGrid : public QTableView
{
    Q_OBJECT
public:
    // The grid does not own the model.
    explicit TEditableGrid(TEditableRowModel* model, QWidget* parent = nullptr);
    ~TEditableGrid() override;

    TEditableRowModel* rowModel() const { return m_model; }
    // The columns at the model's widths, widened where a heading needs more. Returns their
    // total width.
    int fitColumns();
    // The row of the current index; -1 when none.
    int currentRow() const;

    // Posts the row in edit state together with the text of an open cell editor. False when
    // the post was refused or failed: the row keeps what was typed and stays current. A
    // window calls it before it saves or closes.
    bool postPending();
    // Drops the pending edit (a new row disappears).
    void cancelPending();
    // A new row after the current one, or at the end, made current. Returns its row, or -1
    // when the pending row could not be posted.
    int insertRowAfterCurrent();
    int appendRow();
    // Asks the delete question (Ja/Nein) and deletes the current row on "Ja". A new row not
    // yet posted is dropped without a question. False when there is no row, the answer was
    // "Nein" or the delete failed.
    bool deleteCurrentRow();
    // The question for a row; "Soll der Datensatz wirklich gelöscht werden?" by default.
    void setDeleteQuestion(std::function<QString(int row)> question);

    using QTableView::edit;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // No editor opens in another row while a row that could not be posted is in edit state.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    class Delegate;
    class RowGuard;

    bool isInside(QObject* watched) const;
    // Called before the current row changes: posts the row in edit state when it is left.
    bool mayLeaveRow(int target);
    bool maySelect(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) const;
    bool commitOpenEditor();
    void closeOpenEditor();
    void postAndMoveOn();
    int insertAt(int position);
    // The first column the grid shows: where a new row takes the cursor.
    int firstShownColumn() const;

    TEditableRowModel* m_model;
    Delegate* m_delegate;
    std::function<QString(int row)> m_deleteQuestion;
    bool m_posting = false;
};
