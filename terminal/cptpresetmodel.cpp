/*
 * Keeps the timed presets behind a table view and tells the view about every change. The setters
 * let no empty preset into m_presets and hold it to kMaxPresets, so a row number is also the
 * position in the slot order. An edit first asks its can… function, then changes the list and
 * sends the matching Qt signals. The display side only reads the list and turns a row into three
 * texts.
 */
#include "terminal/cptpresetmodel.h"

#include <algorithm>
#include <utility>

TCptPresetModel::TCptPresetModel(QObject* parent) : QAbstractTableModel(parent) {}

void TCptPresetModel::setPresets(const QList<TCptPreset>& presets)
{
    beginResetModel();
    m_presets.clear();
    // Empty presets are skipped before the limit counts: twelve presets with three empty ones give
    // nine rows, and whatever follows the tenth listed one is dropped.
    for (const TCptPreset& preset : presets)
        if (!preset.IsEmpty() && m_presets.size() < kMaxPresets)
            m_presets.append(preset);
    endResetModel();
}

TCptPreset TCptPresetModel::preset(int row) const
{
    return isRow(row) ? m_presets[row] : TCptPreset();
}

int TCptPresetModel::append(const TCptPreset& preset)
{
    if (!canInsert() || preset.IsEmpty())
        return -1;
    const int row = static_cast<int>(m_presets.size());
    // Qt wants the new row announced before the list grows, so the row number is the size before
    // appending.
    beginInsertRows(QModelIndex(), row, row);
    m_presets.append(preset);
    endInsertRows();
    return row;
}

bool TCptPresetModel::replace(int row, const TCptPreset& preset)
{
    if (!canChange(row) || preset.IsEmpty())
        return false;
    m_presets[row] = preset;
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
    return true;
}

bool TCptPresetModel::remove(int row)
{
    if (!canRemove(row))
        return false;
    beginRemoveRows(QModelIndex(), row, row);
    m_presets.removeAt(row);
    endRemoveRows();
    return true;
}

bool TCptPresetModel::moveUp(int row)
{
    return canMoveUp(row) && swap(row, row - 1);
}

bool TCptPresetModel::moveDown(int row)
{
    return canMoveDown(row) && swap(row, row + 1);
}

// Relies on the callers for valid, neighbouring rows, because dataChanged covers just the upper
// row and the one below it: moveUp(3) swaps 3 and 2 and reports rows 2 to 3.
bool TCptPresetModel::swap(int row, int other)
{
    std::swap(m_presets[row], m_presets[other]);
    const int first = std::min(row, other);
    emit dataChanged(index(first, 0), index(first + 1, ColumnCount - 1));
    return true;
}

int TCptPresetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_presets.size());
}

int TCptPresetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TCptPresetModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || !isRow(index.row()))
        return {};
    const TCptPreset& preset = m_presets[index.row()];
    switch (index.column()) {
    case CommandColumn: return preset.CommandName();
    case DayColumn: return preset.DayName();
    case TimeColumn: return preset.TimeText();
    default: return {};
    }
}

QVariant TCptPresetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case CommandColumn: return QStringLiteral("Befehl");
    case DayColumn: return QStringLiteral("Tag");
    case TimeColumn: return QStringLiteral("Zeit");
    default: return {};
    }
}
