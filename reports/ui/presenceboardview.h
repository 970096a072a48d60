#pragma once

#include "reports/lists/presenceboard.h"

#include <QDateTime>
#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QStandardItemModel;
class QTimer;
class QTreeView;
class TData;

// The presence board as a panel: every active employee's state now, grouped by group or cost
// centre, with the time of the day's last booking. While shown it reads the board again every
// 30 seconds (one query); it only reads. After a failed reading the timer stops until
// "Aktualisieren" is pressed, so that the error is shown once and not every half minute.
class TPresenceBoardView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 30 * 1000;

    explicit TPresenceBoardView(TData& data, QWidget* parent = nullptr);

    // Reads the board at the clock's moment and shows it.
    void Refresh();
    // The moment the board is read at; the current time unless a test or the screenshots set it.
    void SetClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    void SetGrouping(reports::TPresenceGrouping by);
    reports::TPresenceGrouping Grouping() const;

    // What the last reading showed.
    const QList<reports::TPresenceRow>& Rows() const { return m_rows; }
    QDateTime ReadAt() const { return m_readAt; }
    QList<reports::TPresenceGroup> Groups() const { return reports::GroupPresenceRows(m_rows, Grouping()); }

    QTreeView* tree() const { return m_tree; }
    QComboBox* groupingBox() const { return m_grouping; }
    QLabel* stateLabel() const { return m_state; }
    QTimer* timer() const { return m_timer; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void fill();

    TData& m_data;
    std::function<QDateTime()> m_clock;
    QList<reports::TPresenceRow> m_rows;
    QDateTime m_readAt;
    QComboBox* m_grouping = nullptr;
    QLabel* m_state = nullptr;
    QPushButton* m_refresh = nullptr;
    QTreeView* m_tree = nullptr;
    QStandardItemModel* m_model = nullptr;
    QTimer* m_timer = nullptr;
};
