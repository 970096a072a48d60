#include "masterdata/ui/frmeditstammdaten.h"

#include "database/data.h"
#include "database/dberror.h"
#include "database/messages.h"
#include "database/userdata.h"

#include <QAction>
#include <QCloseEvent>
#include <QEventLoop>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

namespace {

constexpr int kFrameWidth = 16;
constexpr int kDefaultHeight = 400;

QString discardQuestion()
{
    return QStringLiteral("Alle bereits vorgenommenen Änderungen gehen jetzt verloren !\r"
                          "Soll die Aktion jetzt wirklich ausgeführt werden ?");
}

} // namespace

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
    setCentralWidget(m_grid);
    connect(m_grid, &QTableView::doubleClicked, this, [this] {
        if (action(QStringLiteral("actEdit"))->isEnabled())
            EditRow();
    });
}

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
    QAction* extra = addTool(QStringLiteral("actExtra"), QString(), QStyle::SP_DialogApplyButton);
    extra->setVisible(false);
    connect(extra, &QAction::triggered, this, &TFrmEditStammdaten::ExtraAction);
}

QAction* TFrmEditStammdaten::action(const QString& name) const
{
    return findChild<QAction*>(name);
}

void TFrmEditStammdaten::EditMasterTable(TData& data, TUserData& currentUser, QChar code, QWidget* parent)
{
    auto* window = new TFrmEditStammdaten(data, currentUser, parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (!window->SetupFor(code)) {
        delete window;
        return;
    }
    window->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window->show();
    loop.exec();
    data.LoadLookupLists();
}

bool TFrmEditStammdaten::SetupFor(QChar code)
{
    m_variant = FindStammdatenVariant(code);
    if (!m_variant)
        return false;
    setWindowTitle(m_variant->caption);
    setHelpTopic(m_variant->helpTopic);
    QAction* extra = action(QStringLiteral("actExtra"));
    extra->setText(m_variant->extraCaption);
    extra->setToolTip(m_variant->extraCaption);
    extra->setVisible(!m_variant->extraCaption.isEmpty());
    if (auto* button = qobject_cast<QToolButton*>(m_toolBar->widgetForAction(extra)))
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    action(QStringLiteral("actEdit"))->setVisible(static_cast<bool>(m_variant->editRow));
    m_query.SQL = QStringList{m_variant->listSql};
    m_data.BeginWork();
    int width = 0;
    try {
        width = SetupGridColumns(m_query, m_data.TrDef, m_variant->columns);
    } catch (const db::DbError& e) {
        messages().error(e.message());
    }
    resize(width + kFrameWidth, kDefaultHeight);
    applyRights();
    openList();
    return true;
}

void TFrmEditStammdaten::applyRights()
{
    const int rights = m_currentUser.GetRights(m_variant->rightsArea);
    action(QStringLiteral("actNew"))->setEnabled(rights & kRightInsert);
    action(QStringLiteral("actEdit"))->setEnabled(rights & kRightChange);
    action(QStringLiteral("actDelete"))->setEnabled(rights & kRightDelete);
    action(QStringLiteral("actExtra"))->setEnabled(rights & kRightChange);
}

TStammdatenContext TFrmEditStammdaten::context()
{
    return {m_data, m_currentUser, this};
}

void TFrmEditStammdaten::openList()
{
    try {
        m_data.BeginWork();
        m_query.Open(m_data.TrDef);
    } catch (const db::DbError& e) {
        messages().error(e.message());
    }
    m_model.setQuery(&m_query);
    for (int c = 0; c < m_model.columnCount(); ++c)
        m_grid->setColumnWidth(c, m_model.columnWidth(c));
    if (m_model.rowCount() > 0 && !m_grid->currentIndex().isValid())
        selectRow(0);
}

void TFrmEditStammdaten::closeList()
{
    m_model.setQuery(nullptr);
    m_query.Close();
}

void TFrmEditStammdaten::commitList()
{
    closeList();
    m_data.CommitWork(true);
}

int TFrmEditStammdaten::selectedKey() const
{
    const QModelIndex current = m_grid->currentIndex();
    if (!m_variant || !current.isValid())
        return 0;
    return m_model.value(current.row(), m_variant->keyField).toInt();
}

void TFrmEditStammdaten::selectRow(int row)
{
    if (row < 0 || m_model.rowCount() == 0)
        return;
    row = std::min(row, m_model.rowCount() - 1);
    m_grid->setCurrentIndex(m_model.index(row, 0));
    m_grid->selectRow(row);
}

void TFrmEditStammdaten::selectKey(int key)
{
    if (m_variant)
        selectRow(m_model.findRow(m_variant->keyField, key));
}

void TFrmEditStammdaten::afterDialog(int key)
{
    m_data.CommitWork(true);
    openList();
    if (key > 0)
        selectKey(key);
}

void TFrmEditStammdaten::NewRow()
{
    if (!m_variant || !(m_variant->newRow || m_variant->editRow) || !action(QStringLiteral("actNew"))->isEnabled())
        return;
    commitList();
    m_data.BeginWork();
    TStammdatenContext ctx = context();
    afterDialog(m_variant->newRow ? m_variant->newRow(ctx) : m_variant->editRow(ctx, 0));
}

void TFrmEditStammdaten::EditRow()
{
    const int key = selectedKey();
    if (!m_variant || !m_variant->editRow || key <= 0 || !action(QStringLiteral("actEdit"))->isEnabled())
        return;
    commitList();
    m_data.BeginWork();
    TStammdatenContext ctx = context();
    afterDialog(m_variant->editRow(ctx, key));
}

void TFrmEditStammdaten::DeleteRow()
{
    const int key = selectedKey();
    if (!m_variant || key <= 0 || !action(QStringLiteral("actDelete"))->isEnabled())
        return;
    TStammdatenContext ctx = context();
    if (m_variant->mayDelete && !m_variant->mayDelete(ctx, key))
        return;
    const int row = m_grid->currentIndex().row();
    m_query.SetRecNo(row);
    const QString question = m_variant->deleteText(m_query.Record()) + QStringLiteral("\rwirklich gelöscht werden?");
    if (messages().confirm(question, MsgButton::Yes | MsgButton::No, MsgButton::No, MsgKind::Warning) != MsgButton::Yes)
        return;
    commitList();
    if (m_variant->deleteRow) {
        m_variant->deleteRow(ctx, key);
    } else {
        m_data.Sql.IBDelete(m_variant->table, {m_variant->keyField + QLatin1Char('='), key});
        m_data.CommitWork(true);
    }
    openList();
    selectRow(row);
}

void TFrmEditStammdaten::ExtraAction()
{
    const int key = selectedKey();
    if (!m_variant || !m_variant->extraAction || key <= 0 || !action(QStringLiteral("actExtra"))->isEnabled())
        return;
    TStammdatenContext ctx = context();
    m_variant->extraAction(ctx, key);
    closeList();
    openList();
    selectKey(key);
}

void TFrmEditStammdaten::SaveChanges()
{
    m_data.CommitWork(true);
}

void TFrmEditStammdaten::DiscardChanges()
{
    if (messages().confirm(discardQuestion(), MsgButton::Yes | MsgButton::No, MsgButton::No, MsgKind::Warning)
        != MsgButton::Yes)
        return;
    const int key = selectedKey();
    closeList();
    m_data.RollbackWork();
    openList();
    selectKey(key);
}

void TFrmEditStammdaten::closeEvent(QCloseEvent* event)
{
    if (!m_closed) {
        m_closed = true;
        closeList();
        m_data.CommitWork(true);
    }
    TBaseForm::closeEvent(event);
}
