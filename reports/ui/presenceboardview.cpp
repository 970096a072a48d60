/*
 * Shows presence rows in a tree, one bold caption line per group, and keeps them current while the
 * widget is visible. Refresh() does the reading and replaces the cached rows together with their
 * moment; fill() then rebuilds the tree from that cache, so a change of grouping needs no new
 * reading. Showing the widget reads at once and starts the timer, and hiding it stops the timer.
 */
#include "reports/ui/presenceboardview.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

using reports::TPresenceGroup;
using reports::TPresenceGrouping;
using reports::TPresenceRow;
using reports::TPresenceState;

namespace {

// The caller owns the new item until it is appended to another item or to the model.
QStandardItem* cell(const QString& text)
{
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    return item;
}

// Who is not at work is shown greyed, so that the present stand out.
QList<QStandardItem*> lineOf(const TPresenceRow& row)
{
    // The order must match the header labels set in fill(). Without a valid last booking the
    // fourth cell stays empty.
    QList<QStandardItem*> cells = {cell(row.number), cell(row.name), cell(row.stateText),
                                   cell(row.lastBooking.isValid() ? row.lastBooking.toString(QStringLiteral("HH:mm")) : QString())};
    // A person on a break counts as at work and keeps the normal text colour.
    const bool atWork = row.state == TPresenceState::Present || row.state == TPresenceState::OnBreak;
    if (!atWork)
        for (QStandardItem* c : cells)
            c->setForeground(QColor(Qt::darkGray));
    // Keeps the state itself beside its caption in the status column, so it can be read without
    // comparing display texts.
    cells[2]->setData(static_cast<int>(row.state), Qt::UserRole);
    return cells;
}

QString groupCaption(const TPresenceGroup& group)
{
    // A group "Lager" with five rows and three people at work gives "Lager (3 von 5 da)".
    return QStringLiteral("%1 (%2 von %3 da)").arg(group.name).arg(group.atWork).arg(group.rows.size());
}

} // namespace

TPresenceBoardView::TPresenceBoardView(TData& data, QWidget* parent)
    : QWidget(parent), m_data(data), m_clock([] { return QDateTime::currentDateTime(); })
{
    m_grouping = new QComboBox(this);
    m_grouping->setObjectName(QStringLiteral("cbGruppierung"));
    m_grouping->addItem(reports::PresenceGroupingName(TPresenceGrouping::Group), static_cast<int>(TPresenceGrouping::Group));
    m_grouping->addItem(reports::PresenceGroupingName(TPresenceGrouping::CostCentre),
                        static_cast<int>(TPresenceGrouping::CostCentre));
    m_refresh = new QPushButton(QStringLiteral("Aktualisieren"), this);
    m_refresh->setObjectName(QStringLiteral("btnAktualisieren"));
    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("lblStand"));
    m_model = new QStandardItemModel(this);
    m_tree = new QTreeView(this);
    m_tree->setObjectName(QStringLiteral("tvAnwesenheit"));
    m_tree->setModel(m_model);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setUniformRowHeights(true);
    m_timer = new QTimer(this);
    m_timer->setInterval(kRefreshMs);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Gruppieren nach"), this));
    top->addWidget(m_grouping);
    top->addWidget(m_refresh);
    top->addStretch();
    top->addWidget(m_state);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(top);
    layout->addWidget(m_tree, 1);

    // Connected after the two items were added, because the first item put into an empty box
    // already changes the index.
    connect(m_grouping, &QComboBox::currentIndexChanged, this, [this] { fill(); });
    connect(m_refresh, &QPushButton::clicked, this, [this] {
        Refresh();
        // Starting a running timer begins its interval anew, so the next automatic reading comes a
        // full interval after the click.
        if (isVisible())
            m_timer->start();
    });
    connect(m_timer, &QTimer::timeout, this, [this] { Refresh(); });
    // Without rows this sets up just the column headings; the state label stays empty because
    // m_readAt is still invalid.
    fill();
}

void TPresenceBoardView::SetGrouping(TPresenceGrouping by)
{
    // The tree follows through the index-changed connection; choosing the grouping already shown
    // does nothing.
    m_grouping->setCurrentIndex(m_grouping->findData(static_cast<int>(by)));
}

TPresenceGrouping TPresenceBoardView::Grouping() const
{
    return static_cast<TPresenceGrouping>(m_grouping->currentData().toInt());
}

void TPresenceBoardView::Refresh()
{
    // Taken once, so that the rows and the time in the state label refer to the same moment.
    const QDateTime moment = m_clock();
    bool ok = false;
    QList<TPresenceRow> rows = reports::ReadPresenceBoard(m_data, moment, &ok);
    if (!ok) {
        // The rows, their moment and the tree keep the last successful reading; the label alone
        // tells of the failure.
        m_timer->stop();
        m_state->setText(QStringLiteral("Die Anwesenheit kann nicht gelesen werden."));
        return;
    }
    m_rows = std::move(rows);
    m_readAt = moment;
    fill();
}

void TPresenceBoardView::fill()
{
    // clear() also removes the headings, so they are set again on each fill.
    m_model->clear();
    m_model->setHorizontalHeaderLabels({QStringLiteral("Pers.-Nr."), QStringLiteral("Name"), QStringLiteral("Status"),
                                        QStringLiteral("Letzte Buchung")});
    int atWork = 0;
    for (const TPresenceGroup& group : Groups()) {
        auto* header = cell(groupCaption(group));
        QFont bold = header->font();
        bold.setBold(true);
        header->setFont(bold);
        for (const TPresenceRow& row : group.rows)
            header->appendRow(lineOf(row));
        m_model->appendRow(header);
        // Spanning refers to an existing row, so it must follow appendRow(). It lets the caption
        // run over all columns instead of being cut at the width of the first.
        m_tree->setFirstColumnSpanned(m_model->rowCount() - 1, QModelIndex(), true);
        atWork += group.atWork;
    }
    // The rebuilt rows start collapsed, so groups the user had closed open again after each fill.
    m_tree->expandAll();
    m_tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_tree->header()->setStretchLastSection(true);
    if (m_readAt.isValid())
        m_state->setText(QStringLiteral("Stand %1: %2 von %3 da")
                             .arg(m_readAt.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")))
                             .arg(atWork)
                             .arg(m_rows.size()));
}

void TPresenceBoardView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The timer rests while the widget is hidden, so the rows may be old by now.
    Refresh();
    m_timer->start();
}

void TPresenceBoardView::hideEvent(QHideEvent* event)
{
    m_timer->stop();
    QWidget::hideEvent(event);
}
