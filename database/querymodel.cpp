/*
 * Presents an opened query to Qt views as a read-only table. setQuery fixes which query field each
 * column shows, and data() goes through that map and reads values from the query on demand,
 * keeping no copy. The query must therefore stay alive while it is set. Display text comes from a
 * column's text hook if there is one, otherwise from the shared formatting; further roles ask the
 * row hook first and then fall back to alignment.
 */
#include "database/querymodel.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

TQueryModel::TQueryModel(QObject* parent) : QAbstractTableModel(parent) {}

void TQueryModel::setQuery(const TQuery* query)
{
    // The column map changes between begin and end of the reset, so views discard their old
    // indexes and ask for the new shape afterwards.
    beginResetModel();
    m_query = query;
    m_fieldOfColumn.clear();
    if (m_query) {
        const QStringList& fields = m_query->FieldNames();
        if (m_query->DisplayColumns.isEmpty()) {
            for (qsizetype i = 0; i < fields.size(); ++i)
                m_fieldOfColumn << static_cast<int>(i);
        } else {
            for (const GridColumn& c : m_query->DisplayColumns) {
                // Tries the upper-case name first, then the name as written. A field found neither
                // way is stored as -1: the column keeps its place, so map and display columns stay
                // in step, and a text hook can fill it.
                const qsizetype i = fields.indexOf(c.field.toUpper());
                m_fieldOfColumn << static_cast<int>(i >= 0 ? i : fields.indexOf(c.field));
            }
        }
    }
    endResetModel();
}

void TQueryModel::setRowRoles(RowRoleHook roles)
{
    m_rowRoles = std::move(roles);
    // Sent without a role list, which tells views that any role may have changed. An empty table
    // has no valid corner indexes to report.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void TQueryModel::setColumnText(const QString& field, ColumnTextHook text, Qt::Alignment alignment)
{
    // A second hook for the same field replaces the first. No change is signalled here, so hooks
    // are best set before the rows are shown.
    m_columnTexts.insert(field.toUpper(), ColumnText{std::move(text), alignment});
}

// Needs a query to be set; data() checks that first. Hooks belong to display columns, so a query
// without them has none. The pointer holds only until the hash changes.
const TQueryModel::ColumnText* TQueryModel::columnText(int column) const
{
    if (column >= m_query->DisplayColumns.size())
        return nullptr;
    const auto found = m_columnTexts.constFind(m_query->DisplayColumns[column].field.toUpper());
    return found == m_columnTexts.cend() ? nullptr : &*found;
}

int TQueryModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent asks for children of a cell, and a table has none.
    return parent.isValid() || !m_query ? 0 : m_query->RecordCount();
}

int TQueryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_fieldOfColumn.size());
}

int TQueryModel::fieldIndex(int column) const
{
    // Gives -1 both for a column outside the map and for one without a query field.
    return m_fieldOfColumn.value(column, -1);
}

QString TQueryModel::fieldOf(int column) const
{
    const int i = fieldIndex(column);
    return m_query && i >= 0 ? m_query->FieldNames().value(i) : QString();
}

int TQueryModel::columnWidth(int column) const
{
    return m_query && column < m_query->DisplayColumns.size() ? m_query->DisplayColumns[column].width : 0;
}

QString TQueryModel::displayText(const QVariant& value, const QString& format)
{
    if (!value.isValid())
        return QString();
    const QLocale german(QLocale::German, QLocale::Germany);
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    case QMetaType::Double:
        // The prefix is 14 characters long and whatever follows it is appended unchanged: 1234.5
        // with "###,###,##0.00 €" becomes "1.234,50 €".
        if (format.startsWith(QStringLiteral("###,###,##0.00")))
            return german.toString(value.toDouble(), 'f', 2) + format.mid(14);
        if (format == QLatin1String("#0.00"))
            return german.toString(value.toDouble(), 'f', 2);
        return german.toString(value.toDouble());
    default:
        return value.toString();
    }
}

QVariant TQueryModel::data(const QModelIndex& index, int role) const
{
    if (!m_query || !index.isValid())
        return {};
    const int field = fieldIndex(index.column());
    const QVariant v = m_query->Value(index.row(), field);
    const ColumnText* computed = columnText(index.column());
    if (role == Qt::DisplayRole) {
        if (computed)
            return computed->text(index.row(), v);
        const QString format = index.column() < m_query->DisplayColumns.size()
            ? m_query->DisplayColumns[index.column()].format : QString();
        return displayText(v, format);
    }
    // The edit role hands out the stored value, untouched by hooks and formats.
    if (role == Qt::EditRole)
        return v;
    if (m_rowRoles) {
        // Asked before the alignment rules, so the hook can override those too.
        const QVariant own = m_rowRoles(index.row(), role);
        if (own.isValid())
            return own;
    }
    // Must precede the number rule: a computed text over a numeric field follows the alignment
    // given with its hook, not the type of the value.
    if (role == Qt::TextAlignmentRole && computed)
        return QVariant::fromValue(computed->alignment);
    if (role == Qt::TextAlignmentRole && (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int
                                          || v.typeId() == QMetaType::LongLong))
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant TQueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers and the other roles keep Qt's standard behaviour, which numbers the rows from 1.
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || !m_query)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section < m_query->DisplayColumns.size())
        return m_query->DisplayColumns[section].heading;
    return fieldOf(section);
}

QVariant TQueryModel::value(int row, const QString& field) const
{
    if (!m_query)
        return {};
    // Looks in the query's own field list instead of the column map, which is how fields that are
    // not displayed can be read.
    const qsizetype i = m_query->FieldNames().indexOf(field.toUpper());
    return i < 0 ? QVariant() : m_query->Value(row, static_cast<int>(i));
}

int TQueryModel::findRow(const QString& field, const QVariant& value) const
{
    // Searches from the top and stops at the first match, so with duplicates the lowest row wins.
    for (int row = 0; row < rowCount(); ++row)
        if (this->value(row, field) == value)
            return row;
    return -1;
}
