/*
 * Drives one window for many small tables: a variant looked up by a one-character code supplies
 * the SQL, key field, captions and callbacks, and the code here supplies list, rights, transaction
 * and confirmation. SetupFor must succeed before the actions have any effect. It builds one of two
 * list kinds, and a non-null m_rows marks the editable one in the later branches. Dialog variants
 * close the list and commit before changing a row, then reopen the list and restore the selection.
 * Editable grids keep their rows open and settle a pending edit by posting or cancelling it.
 */
#include "masterdata/ui/frmeditstammdaten.h"

#include "database/data.h"
#include "database/dberror.h"
#include "database/editablerowmodel.h"
#include "database/messages.h"
#include "database/userdata.h"
#include "masterdata/ui/farbzelle.h"
#include "widgets/editablegrid.h"

#include <QAction>
#include <QCloseEvent>
#include <QEventLoop>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Added to the summed column widths for the first window size: columns of 500 give a window 516
// wide.
constexpr int kFrameWidth = 16;
constexpr int kDefaultHeight = 400;
// A window with a part below its list is made large enough to show both.
constexpr int kPanelWidth = 700;
constexpr int kPanelHeight = 620;

QString discardQuestion()
{
    return QStringLiteral("Alle bereits vorgenommenen Änderungen gehen jetzt verloren !\r"
                          "Soll die Aktion jetzt wirklich ausgeführt werden ?");
}

// Only an explicit Yes counts as consent; any other answer leaves the data as it is.
bool askYes(const QString& question)
{
    return messages().confirm(question, MsgButton::Yes | MsgButton::No, MsgButton::No, MsgKind::Warning) == MsgButton::Yes;
}

} // namespace

// Builds the window with the read-only list only. No table is known yet, so SetupFor later fills
// this list or replaces it with an editable grid.
TFrmEditStammdaten::TFrmEditStammdaten(TData& data, TUserData& currentUser, QWidget* parent)
    : TBaseForm(QStringLiteral("TFrmEditStammdaten"), parent), m_data(data), m_currentUser(currentUser),
      m_toolBar(new QToolBar(this)), m_grid(new QTableView(this))
{
    createToolBar();
    m_grid->setModel(&m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // Row numbers mean nothing to the clerk, and their column would grow with the rows.
    m_grid->verticalHeader()->hide();
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid, 1);
    setCentralWidget(central);
    // Tied to this first grid, so the connection ends when setUpEditableGrid deletes it; a double
    // click in the editable grid does not start EditRow.
    connect(m_grid, &QTableView::doubleClicked, this, [this] {
        if (action(QStringLiteral("actEdit"))->isEnabled())
            EditRow();
    });
}

// Members are destroyed before the QWidget base deletes its children. Left to its parent, the
// editable grid would outlive m_rows, the model it displays. For a dialog variant the pointer is
// null and the delete does nothing.
TFrmEditStammdaten::~TFrmEditStammdaten()
{
    // The grid goes before the rows it shows.
    delete m_editGrid;
}

// The object name is what action() searches for, so it must match the strings used there. The icon
// arrives as a plain int and is cast back to the style's enum here.
QAction* TFrmEditStammdaten::addTool(const QString& name, const QString& text, int icon)
{
    auto* act = m_toolBar->addAction(style()->standardIcon(static_cast<QStyle::StandardPixmap>(icon)), text);
    act->setObjectName(name);
    act->setToolTip(text);
    return act;
}

void TFrmEditStammdaten::createToolBar()
{
    m_toolBar->setMovable(false);
    addToolBar(m_toolBar);
    connect(addTool(QStringLiteral("actNew"), QStringLiteral("Neu"), QStyle::SP_FileIcon), &QAction::triggered, this,
            &TFrmEditStammdaten::NewRow);
    connect(addTool(QStringLiteral("actEdit"), QStringLiteral("Detailparameter bearbeiten"),
                    QStyle::SP_FileDialogDetailedView),
            &QAction::triggered, this, &TFrmEditStammdaten::EditRow);
    connect(addTool(QStringLiteral("actDelete"), QStringLiteral("Löschen"), QStyle::SP_TrashIcon), &QAction::triggered,
            this, &TFrmEditStammdaten::DeleteRow);
    connect(addTool(QStringLiteral("actSave"), QStringLiteral("Änderungen abspeichern"), QStyle::SP_DialogSaveButton),
            &QAction::triggered, this, &TFrmEditStammdaten::SaveChanges);
    connect(addTool(QStringLiteral("actDiscard"), QStringLiteral("Alle bereits vorgenommenen Änderungen verwerfen"),
                    QStyle::SP_DialogResetButton),
            &QAction::triggered, this, &TFrmEditStammdaten::DiscardChanges);
    connect(addTool(QStringLiteral("actClose"), QStringLiteral("Eingabefenster verlassen"),
                    QStyle::SP_DialogCloseButton),
            &QAction::triggered, this, &QWidget::close);
    // Stays hidden without a text until SetupFor finds a caption for it in the variant.
    QAction* extra = addTool(QStringLiteral("actExtra"), QString(), QStyle::SP_DialogApplyButton);
    extra->setVisible(false);
    connect(extra, &QAction::triggered, this, &TFrmEditStammdaten::ExtraAction);
}

// Searches the window's children by object name. Callers here use the result unchecked, so
// renaming an action in createToolBar means changing those callers too.
QAction* TFrmEditStammdaten::action(const QString& name) const
{
    return findChild<QAction*>(name);
}

void TFrmEditStammdaten::EditMasterTable(TData& data, TUserData& currentUser, QChar code, QWidget* parent)
{
    auto* window = new TFrmEditStammdaten(data, currentUser, parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // For an unknown code the window was never shown, so no close would free it; it is deleted
    // directly.
    if (!window->SetupFor(code)) {
        delete window;
        return;
    }
    window->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    // Closing deletes the window because of WA_DeleteOnClose, and its destruction ends the loop.
    // The call therefore returns only once the window is gone, and the lookup lists are read after
    // its final commit.
    connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window->show();
    loop.exec();
    data.LoadLookupLists();
}

// The order matters: the grid must exist before applyRights can lock it, and the panel before
// openList can notify it.
bool TFrmEditStammdaten::SetupFor(QChar code)
{
    m_variant = FindStammdatenVariant(code);
    if (!m_variant)
        return false;
    setWindowTitle(m_variant->caption);
    setHelpTopic(m_variant->helpTopic);
    // Each table keeps its own size and place: the tables differ in their columns.
    behaviour().setClassName(QStringLiteral("TFrmEditStammdaten") + m_variant->code);
    QAction* extra = action(QStringLiteral("actExtra"));
    extra->setText(m_variant->extraCaption);
    extra->setToolTip(m_variant->extraCaption);
    extra->setVisible(!m_variant->extraCaption.isEmpty());
    if (auto* button = qobject_cast<QToolButton*>(m_toolBar->widgetForAction(extra)))
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    action(QStringLiteral("actEdit"))->setVisible(static_cast<bool>(m_variant->editRow));
    m_data.BeginWork();
    int width = 0;
    if (m_variant->setUpGrid) {
        setUpEditableGrid(width);
    } else {
        // If preparing the columns throws, the clerk sees the message and width stays 0; openList
        // can still widen the window afterwards.
        m_query.SQL = QStringList{m_variant->listSql};
        try {
            width = SetupGridColumns(m_query, m_data.TrDef, m_variant->columns);
        } catch (const db::DbError& e) {
            messages().error(e.message());
        }
        if (m_variant->setUpList)
            m_variant->setUpList(m_model);
    }
    setUpPanel();
    // Columns of 500 give 516 by 400 without a panel, but 700 by 620 with one, since 516 is below
    // the panel minimum. Columns of 800 with a panel give 816 by 620.
    if (m_panel)
        resize(std::max(width + kFrameWidth, kPanelWidth), kPanelHeight);
    else
        resize(width + kFrameWidth, kDefaultHeight);
    applyRights();
    openList();
    return true;
}

// Swaps the read-only list for an editable grid over m_rows and adds its column widths to width,
// which the caller passes in as 0.
void TFrmEditStammdaten::setUpEditableGrid(int& width)
{
    m_rows = std::make_unique<TEditableRowModel>(m_data, m_variant->table, m_variant->keyField);
    m_rows->setSelect(m_variant->listSql);
    TStammdatenContext ctx = context();
    m_variant->setUpGrid(*m_rows, ctx);
    m_editGrid = new TEditableGrid(m_rows.get(), centralWidget());
    m_editGrid->setObjectName(QStringLiteral("grdStammdaten"));
    m_editGrid->installEventFilter(this);
    centralWidget()->layout()->replaceWidget(m_grid, m_editGrid);
    delete m_grid;
    // From here m_grid and m_editGrid are the same widget, so code for selection and sizing can
    // use m_grid for both kinds of variant.
    m_grid = m_editGrid;
    for (int c = 0; c < m_rows->columnCount(); ++c) {
        width += m_rows->columnWidth(c);
        // The field name is compared without regard to case. The delegate belongs to the grid as
        // its child, because a view does not take ownership of a delegate set on it.
        if (!m_variant->colourField.isEmpty()
            && m_rows->fieldOf(c).compare(m_variant->colourField, Qt::CaseInsensitive) == 0)
            m_editGrid->setItemDelegateForColumn(c, new TFarbZelle(m_editGrid));
    }
}

void TFrmEditStammdaten::setUpPanel()
{
    if (!m_variant->panel)
        return;
    TStammdatenContext ctx = context();
    m_panel = m_variant->panel(ctx, centralWidget());
    // The factory may return no panel; m_panel then stays null and the window keeps its plain
    // size.
    if (m_panel)
        centralWidget()->layout()->addWidget(m_panel);
}

// Each right is one bit of the mask for the variant's area. The extra button follows the right to
// change, and without that right the editable grid opens no cell editors.
void TFrmEditStammdaten::applyRights()
{
    const int rights = m_currentUser.GetRights(m_variant->rightsArea);
    action(QStringLiteral("actNew"))->setEnabled(rights & kRightInsert);
    action(QStringLiteral("actEdit"))->setEnabled(rights & kRightChange);
    action(QStringLiteral("actDelete"))->setEnabled(rights & kRightDelete);
    action(QStringLiteral("actExtra"))->setEnabled(rights & kRightChange);
    if (m_editGrid && !(rights & kRightChange))
        m_editGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

TStammdatenContext TFrmEditStammdaten::context()
{
    return {m_data, m_currentUser, this};
}

// Reads the rows anew and fits the columns. It runs after each dialog, deletion, extra action and
// discard, so callers that want a particular row selected must do so afterwards.
void TFrmEditStammdaten::openList()
{
    int columnsWidth = 0;
    if (m_rows) {
        m_rows->open();
        columnsWidth = m_editGrid->fitColumns();
    } else {
        try {
            m_data.BeginWork();
            m_query.Open(m_data.TrDef);
        } catch (const db::DbError& e) {
            messages().error(e.message());
        }
        m_model.setQuery(&m_query);
        for (int c = 0; c < m_model.columnCount(); ++c) {
            const int width = listColumnWidth(c);
            m_grid->setColumnWidth(c, width);
            columnsWidth += width;
        }
    }
    widenToColumns(columnsWidth);
    // The first row is chosen only if nothing is current, so the actions have a row to work on.
    // The panel is told last, when rows and selection are in place.
    if (m_grid->model()->rowCount() > 0 && !m_grid->currentIndex().isValid())
        selectRow(0);
    if (m_panel)
        m_panel->listChanged();
}

void TFrmEditStammdaten::widenToColumns(int columnsWidth)
{
    // The grid fills the window's width; around its columns lie its frame and, once the rows
    // outgrow the height, the vertical scroll bar, which is reserved from the start.
    const int wanted = columnsWidth + 2 * m_grid->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_grid);
    // With columns of 600, a frame of 1 and a scroll bar of 17, 619 is wanted: a window 516 wide
    // grows to 619, one 700 wide stays.
    if (wanted > width())
        resize(wanted, height());
}

// The column's width, widened where its heading or a text needs more.
int TFrmEditStammdaten::listColumnWidth(int column) const
{
    // Example: a preset width of 80, a heading of 90 and a longest text of 100 give max(80, 106,
    // 112) = 112. Every row is measured, so the cost grows with the list.
    const QFontMetrics texts = m_grid->fontMetrics();
    int width = std::max(m_model.columnWidth(column),
                         m_grid->horizontalHeader()->fontMetrics().horizontalAdvance(
                             m_model.headerData(column, Qt::Horizontal).toString())
                             + 16);
    for (int row = 0; row < m_model.rowCount(); ++row)
        width = std::max(width, texts.horizontalAdvance(m_model.data(m_model.index(row, column)).toString()) + 12);
    return width;
}

void TFrmEditStammdaten::closeList()
{
    if (m_rows)
        return;  // the grid's rows are stored each on its own
    // The model lets go of the query before it is closed, so the grid has no rows left that would
    // be read from a closed query.
    m_model.setQuery(nullptr);
    m_query.Close();
}

// Closes the list before the commit, so a selected key or record must be fetched beforehand.
void TFrmEditStammdaten::commitList()
{
    closeList();
    m_data.CommitWork(true);
}

int TFrmEditStammdaten::currentRow() const
{
    const QModelIndex current = m_grid->currentIndex();
    return current.isValid() ? current.row() : -1;
}

// Callers treat 0 or less as nothing to act on; a key that is not a number also becomes 0 through
// toInt.
int TFrmEditStammdaten::selectedKey() const
{
    const int row = currentRow();
    if (!m_variant || row < 0)
        return 0;
    if (m_rows)
        return m_rows->key(row).toInt();
    return m_model.value(row, m_variant->keyField).toInt();
}

// Needs a selected row, as currentRow may be -1. For a dialog variant it moves the query to that
// row and so works only while the list is open.
TRecord TFrmEditStammdaten::currentRecord()
{
    const int row = currentRow();
    if (m_rows)
        return m_rows->record(row);
    m_query.SetRecNo(row);
    return m_query.Record();
}

void TFrmEditStammdaten::selectRow(int row)
{
    const int rows = m_grid->model()->rowCount();
    if (row < 0 || rows == 0)
        return;
    // After the last of six rows is deleted, row 5 is asked for but only five remain, so min(5, 4)
    // selects row 4. A negative row leaves the selection alone.
    row = std::min(row, rows - 1);
    m_grid->setCurrentIndex(m_grid->model()->index(row, 0));
    m_grid->selectRow(row);
}

void TFrmEditStammdaten::selectKey(int key)
{
    if (!m_variant)
        return;
    selectRow(m_rows ? m_rows->findRow(m_variant->keyField, key) : m_model.findRow(m_variant->keyField, key));
}

// Commits whatever the dialog returned, then reopens the list that commitList closed. A key of 0
// or less selects no particular row.
void TFrmEditStammdaten::afterDialog(int key)
{
    m_data.CommitWork(true);
    openList();
    if (key > 0)
        selectKey(key);
}

void TFrmEditStammdaten::NewRow()
{
    if (!m_variant || !action(QStringLiteral("actNew"))->isEnabled())
        return;
    if (m_rows) {
        // The new row is stored at once with its starting values; the clerk then types into it.
        const int row = m_editGrid->appendRow();
        if (row >= 0 && m_rows->post())
            m_editGrid->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!(m_variant->newRow || m_variant->editRow))
        return;
    commitList();
    m_data.BeginWork();
    TStammdatenContext ctx = context();
    // Without a newRow callback the edit dialog serves for new rows too, called with key 0 in
    // place of an existing key.
    afterDialog(m_variant->newRow ? m_variant->newRow(ctx) : m_variant->editRow(ctx, 0));
}

void TFrmEditStammdaten::EditRow()
{
    // Read before commitList, which empties the list and with it the selection.
    const int key = selectedKey();
    if (!m_variant || !m_variant->editRow || key <= 0 || !action(QStringLiteral("actEdit"))->isEnabled())
        return;
    commitList();
    m_data.BeginWork();
    TStammdatenContext ctx = context();
    afterDialog(m_variant->editRow(ctx, key));
}

// A variant's own deleteKey replaces the plain delete by key field and gets the whole record, so
// it can use more than the key.
bool TFrmEditStammdaten::deleteCurrent(int key, const TRecord& row)
{
    if (m_variant->deleteKey) {
        TStammdatenContext ctx = context();
        return m_variant->deleteKey(ctx, row);
    }
    m_data.Sql.IBDelete(m_variant->table, {m_variant->keyField + QLatin1Char('='), key}, true);
    return m_data.Sql.LastOk();
}

// Checks run from cheapest to final: right, unstored row, key, mayDelete, refusal text, and only
// then the question to the clerk. Nothing is deleted before the Yes.
void TFrmEditStammdaten::DeleteRow()
{
    if (!m_variant || !action(QStringLiteral("actDelete"))->isEnabled())
        return;
    const int row = currentRow();
    if (m_rows && row >= 0 && m_rows->isNewRow(row)) {
        m_editGrid->cancelPending();  // a row never stored just goes
        return;
    }
    const int key = selectedKey();
    if (key <= 0)
        return;
    TStammdatenContext ctx = context();
    if (m_variant->mayDelete && !m_variant->mayDelete(ctx, key))
        return;
    // Taken while the list is still open; commitList below closes the query it comes from, yet
    // deleteCurrent still needs the record.
    const TRecord record = currentRecord();
    if (m_variant->deleteRefusal) {
        if (const QString refusal = m_variant->deleteRefusal(ctx, record); !refusal.isEmpty()) {
            messages().warning(refusal);
            return;
        }
    }
    QString question = m_variant->deleteText(record) + QStringLiteral("\rwirklich gelöscht werden?");
    if (m_variant->deleteNote)
        if (const QString note = m_variant->deleteNote(ctx, record); !note.isEmpty())
            question += QStringLiteral("\r\r") + note;
    if (!askYes(question))
        return;
    if (m_rows) {
        // What was typed into the row goes with it; another row's pending edit is stored first.
        if (m_rows->editRow() == row)
            m_editGrid->cancelPending();
        else if (!m_editGrid->postPending())
            return;
        deleteCurrent(key, record);
    } else {
        commitList();
        deleteCurrent(key, record);
        m_data.CommitWork(true);
    }
    openList();
    // The same position now holds the row that followed the deleted one, or the new last row if
    // the deleted one was last.
    selectRow(row);
}

void TFrmEditStammdaten::ExtraAction()
{
    const int key = selectedKey();
    if (!m_variant || !m_variant->extraAction || key <= 0 || !action(QStringLiteral("actExtra"))->isEnabled())
        return;
    TStammdatenContext ctx = context();
    m_variant->extraAction(ctx, key);
    // The action may have changed what the list shows, so the rows are read again; the key, not
    // the position, finds the row even if the order changed.
    closeList();
    openList();
    selectKey(key);
}

// For an editable grid this stores the row being typed; for a dialog variant it commits the shared
// transaction.
void TFrmEditStammdaten::SaveChanges()
{
    if (m_rows) {
        m_editGrid->postPending();
        return;
    }
    m_data.CommitWork(true);
}

void TFrmEditStammdaten::DiscardChanges()
{
    if (!askYes(discardQuestion()))
        return;
    // Both are noted before the rows are reread. A row not yet stored has key 0 and cannot be
    // found by key, so the old position is used instead.
    const int key = selectedKey();
    const int row = currentRow();
    if (m_rows) {
        m_editGrid->cancelPending();
        openList();
        if (key > 0)
            selectKey(key);
        else
            selectRow(row);
        return;
    }
    // The list is closed before the rollback and opened again afterwards, so it shows the rows as
    // they stand without the discarded work.
    closeList();
    m_data.RollbackWork();
    openList();
    selectKey(key);
}

bool TFrmEditStammdaten::eventFilter(QObject* watched, QEvent* event)
{
    // The grid's own insert and delete keys go the way of the tool bar, with its rights.
    if (watched == m_editGrid && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier) {
            NewRow();
            // Returning true consumes the key press, so the grid does not insert or delete a
            // second time by itself.
            return true;
        }
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::ControlModifier) {
            DeleteRow();
            return true;
        }
    }
    return TBaseForm::eventFilter(watched, event);
}

// A pending row is posted first; if that fails and the clerk declines to drop it, the event is
// ignored and the window stays open with the edit intact. m_closed makes the final commit run
// once, even if another close event arrives.
void TFrmEditStammdaten::closeEvent(QCloseEvent* event)
{
    if (!m_closed && m_editGrid && !m_editGrid->postPending()) {
        // The row cannot be stored as typed: the clerk decides whether it is dropped.
        if (!askYes(QStringLiteral("Die Änderungen der Zeile können nicht gespeichert werden.\r"
                                   "Sollen sie verworfen und das Fenster geschlossen werden?"))) {
            event->ignore();
            return;
        }
        m_editGrid->cancelPending();
    }
    if (!m_closed) {
        m_closed = true;
        closeList();
        m_data.CommitWork(true);
    }
    TBaseForm::closeEvent(event);
}
