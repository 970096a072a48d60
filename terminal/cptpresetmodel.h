#pragma once

#include "terminal/cptpreset.h"

#include <QAbstractTableModel>
#include <QList>

// The preset list "Terminal vorbesetzen": the listed presets in slot order with the columns
// "Befehl", "Tag" and "Zeit", and the edits the list offers. Each can… function tells
// whether its edit is possible now (the list's buttons are enabled by them); an edit that is
// not possible changes nothing and returns false.
class TCptPresetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { CommandColumn, DayColumn, TimeColumn, ColumnCount };
    static constexpr int kMaxPresets = 10;

    explicit TCptPresetModel(QObject* parent = nullptr);

    const QList<TCptPreset>& presets() const { return m_presets; }
    // Lists the non-empty presets, at most kMaxPresets.
    void setPresets(const QList<TCptPreset>& presets);
    // The preset of a row; an empty preset for a row that does not exist.
    TCptPreset preset(int row) const;

    // Fewer than kMaxPresets listed.
    bool canInsert() const { return m_presets.size() < kMaxPresets; }
    bool canChange(int row) const { return isRow(row); }
    bool canRemove(int row) const { return isRow(row); }
    bool canMoveUp(int row) const { return m_presets.size() >= 2 && isRow(row) && row > 0; }
    bool canMoveDown(int row) const { return m_presets.size() >= 2 && isRow(row) && row < m_presets.size() - 1; }

    // Appends the preset; returns its row, -1 when the list is full or the preset empty.
    int append(const TCptPreset& preset);
    bool replace(int row, const TCptPreset& preset);
    // Removes the row; the later presets move up one slot.
    bool remove(int row);
    // Swap the preset with its neighbour above/below.
    bool moveUp(int row);
    bool moveDown(int row);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    bool isRow(int row) const { return row >= 0 && row < m_presets.size(); }
    bool swap(int row, int other);

    QList<TCptPreset> m_presets;
};
