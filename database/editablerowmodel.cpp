/*
 * Table model over one database table in which one row at a time is edited. open() runs the
 * select, pads the rows to the model's field list and finds out which fields the table holds. A
 * change goes through storeTyped() into m_typed, a copy of the edited row, while m_rows keeps the
 * last accepted state. post() validates, then writes the row in a transaction and reads it back
 * or, under m_holdPosts, keeps it in m_rows until writeHeld() compares that with m_asRead. Select
 * and columns have to be set before open().
 */
#include "database/editablerowmodel.h"

#include "database/columnlength.h"
#include "database/data.h"
#include "database/dberror.h"
#include "database/messages.h"
#include "database/querymodel.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QTime>

namespace {

bool isBlank(const QVariant& value)
{
    return !value.isValid() || value.isNull();
}

// Bool counts as a number, so a check column whose checked value is 1 also recognises true: both
// become 1.0 in sameValue().
bool isNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::LongLong: case QMetaType::ULongLong: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

// Values compared the way a clerk sees them: a key 5 read as SMALLINT equals the 5 of a
// lookup list, and NULL equals only NULL.
bool sameValue(const QVariant& a, const QVariant& b)
{
    if (isBlank(a) || isBlank(b))
        return isBlank(a) && isBlank(b);
    if (isNumber(a) && isNumber(b))
        return a.toDouble() == b.toDouble();
    return a == b;
}

// Returns the first match when a value is listed twice, and -1 when it is not in the list. A NULL
// value finds an entry whose own value is NULL.
int entryIndex(const QList<LookupEntry>& entries, const QVariant& value)
{
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (sameValue(entries[i].value, value))
            return static_cast<int>(i);
    return -1;
}

// An empty cell of a number, date or time column: the clerk removed the value.
bool isEmptyEntry(const QVariant& value)
{
    return isBlank(value) || (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty());
}

} // namespace

TEditableRowModel::TEditableRowModel(TData& data, const QString& table, const QString& keyField, QObject* parent)
    : QAbstractTableModel(parent), m_data(data), m_table(table), m_keyField(keyField)
{
}

// Only stores the statement; the rows change with the next open(). The result must contain the key
// field, otherwise open() fails.
void TEditableRowModel::setSelect(const QString& statement, const QVariantList& params)
{
    m_select = statement;
    m_params = params;
}

void TEditableRowModel::setKeyFromNewId()
{
    m_keySource = KeySource::NewId;
}

void TEditableRowModel::setKeyAsHighestPlusOne()
{
    m_keySource = KeySource::HighestPlusOne;
}

// The maker is called when a new row without a key is posted. A blank result stops that post and
// leaves the row in edit state.
void TEditableRowModel::setKeyMaker(std::function<QVariant()> maker)
{
    m_keySource = KeySource::Maker;
    m_keyMaker = std::move(maker);
}

// Add columns before open(): readRows() gives each column's field its place in the row, and a
// field without a place cannot take a value.
int TEditableRowModel::addConfiguredColumn(Column column)
{
    const int index = static_cast<int>(m_columns.size());
    beginInsertColumns(QModelIndex(), index, index);
    m_columns << std::move(column);
    endInsertColumns();
    return index;
}

int TEditableRowModel::addColumn(const QString& field, const QString& layout, Kind kind)
{
    const GridColumn parsed = ParseGridColumn(field, layout);
    Column column;
    column.field = field;
    column.heading = parsed.heading;
    column.width = parsed.width;
    column.format = parsed.format;
    column.kind = kind;
    return addConfiguredColumn(std::move(column));
}

int TEditableRowModel::addLookupColumn(const QString& field, const QString& layout, const QList<LookupEntry>& entries)
{
    const int index = addColumn(field, layout, Kind::Lookup);
    m_columns[index].entries = entries;
    return index;
}

int TEditableRowModel::addCheckColumn(const QString& field, const QString& layout, const QVariant& checked,
                                      const QVariant& unchecked)
{
    const int index = addColumn(field, layout, Kind::Check);
    m_columns[index].checked = checked;
    m_columns[index].unchecked = unchecked;
    return index;
}

// Replaces the list while the grid may be showing. The stored values stay; only their texts
// change, so the whole column is reported as changed. Without rows there is no valid index to
// report.
void TEditableRowModel::setLookupEntries(int column, const QList<LookupEntry>& entries)
{
    if (column < 0 || column >= columnCount())
        return;
    m_columns[column].entries = entries;
    if (rowCount() > 0)
        emit dataChanged(index(0, column), index(rowCount() - 1, column));
}

// Start values are kept once per field, without regard to case, so a second call replaces the
// first. A field the select does not deliver gets its place in the row at the next open(); until
// then insertNewRow() passes over it.
void TEditableRowModel::setNewRowValue(const QString& field, const QVariant& value)
{
    for (auto& [known, start] : m_newRowValues) {
        if (known.compare(field, Qt::CaseInsensitive) == 0) {
            start = value;
            return;
        }
    }
    m_newRowValues.append({field, value});
}

// The validator gets the typed record and whether the row is new, and returns the text of its
// refusal or an empty string. It runs before a key is drawn, so a new row's key may still be
// blank. Held posts are validated too.
void TEditableRowModel::setValidator(Validator validator)
{
    m_validator = std::move(validator);
}

// The hook runs inside the post's transaction after the row was written and read back; returning
// false undoes the whole post. Held posts do not call it, as they write nothing yet.
void TEditableRowModel::setPostHook(PostHook hook)
{
    m_postHook = std::move(hook);
}

// Reading

bool TEditableRowModel::open()
{
    beginResetModel();
    const bool wasEditing = isEditing();
    m_editRow = -1;
    m_editIsNew = false;
    m_typed.clear();
    m_rows.clear();
    // The order matters: readTableFields() filters the field list that readRows() has just built.
    const bool read = readRows() && readTableFields();
    if (!read)
        m_rows.clear();
    else
        readColumnLengths();
    // The baseline for held posts: hasHeldChanges() and writeHeld() measure m_rows against it.
    m_asRead = m_rows;
    endResetModel();
    // Told only after the reset has ended, so that a listener asking the model finds it consistent
    // again.
    if (wasEditing)
        emit editingChanged(false);
    return read;
}

bool TEditableRowModel::readRows()
{
    TSqlAccess& sql = m_data.Sql;
    sql.IBSelect(m_select, m_params);
    if (!sql.LastOk())
        return false;
    // The field names stay known when the select delivers no row: a detail grid without
    // rows still makes new ones.
    m_fields = sql.Query().FieldNames();
    m_rows = sql.Query().Rows();
    sql.IBCloseSelect();
    if (fieldIndex(m_keyField) < 0) {
        messages().error(QStringLiteral("Die Abfrage der Tabelle %1 liefert das Schlüsselfeld %2 nicht.")
                             .arg(m_table, m_keyField));
        return false;
    }
    // Column fields and start values that the select does not deliver get a place at the end of
    // the row. With three selected fields and one extra column the list grows to four, and each
    // row is padded with a blank value so that one index fits them all.
    for (const Column& column : m_columns)
        if (fieldIndex(column.field) < 0)
            m_fields << column.field;
    for (const auto& [field, start] : m_newRowValues)
        if (fieldIndex(field) < 0)
            m_fields << field;
    for (QVariantList& row : m_rows)
        row.resize(m_fields.size());
    return true;
}

// Which of the model's fields the table holds: only those are written and read back, so a
// select may join texts from other tables.
bool TEditableRowModel::readTableFields()
{
    TSqlAccess& sql = m_data.Sql;
    // The condition is never true, so the statement delivers the table's column names without any
    // row.
    sql.IBSelect(QStringLiteral("SELECT * FROM ") + m_table + QStringLiteral(" WHERE 1 = 0"));
    if (!sql.LastOk())
        return false;
    const QStringList tableColumns = sql.Query().FieldNames();
    sql.IBCloseSelect();
    m_tableFields.clear();
    // m_tableFields keeps the order of m_fields; readBackEditRow() selects in this order and maps
    // the result back by position.
    for (const QString& field : std::as_const(m_fields))
        if (tableColumns.contains(field, Qt::CaseInsensitive))
            m_tableFields << field;
    return true;
}

void TEditableRowModel::readColumnLengths()
{
    for (Column& column : m_columns)
        if (column.kind == Kind::Text)
            column.length = ColumnLength(m_data, m_table, column.field);
}

// Column description

TEditableRowModel::Kind TEditableRowModel::columnKind(int column) const
{
    return column >= 0 && column < columnCount() ? m_columns[column].kind : Kind::ReadOnly;
}

QString TEditableRowModel::fieldOf(int column) const
{
    return column >= 0 && column < columnCount() ? m_columns[column].field : QString();
}

int TEditableRowModel::columnWidth(int column) const
{
    return column >= 0 && column < columnCount() ? m_columns[column].width : 0;
}

// 0 stands for no known limit; toStored() then accepts text of any length.
int TEditableRowModel::maxLength(int column) const
{
    return column >= 0 && column < columnCount() ? m_columns[column].length : 0;
}

QList<LookupEntry> TEditableRowModel::lookupEntries(int column) const
{
    return column >= 0 && column < columnCount() ? m_columns[column].entries : QList<LookupEntry>();
}

int TEditableRowModel::lookupIndex(int column, const QVariant& value) const
{
    return entryIndex(lookupEntries(column), value);
}

// Row values

int TEditableRowModel::fieldIndex(const QString& field) const
{
    for (qsizetype i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(field, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

// The edited row answers from m_typed, so views, findRow() and the validator's record show what
// was typed before it is saved.
QVariant TEditableRowModel::valueAt(int row, int field) const
{
    if (row < 0 || row >= rowCount() || field < 0)
        return {};
    return row == m_editRow ? m_typed.value(field) : m_rows[row].value(field);
}

QVariant TEditableRowModel::value(int row, const QString& field) const
{
    return valueAt(row, fieldIndex(field));
}

// For an existing row this is the stored key even while another one is being typed, because the
// database still knows the row by the old key. A new row has only its typed key, which may be
// blank.
QVariant TEditableRowModel::key(int row) const
{
    if (isNewRow(row))
        return m_typed.value(keyIndex());
    return row >= 0 && row < rowCount() ? m_rows[row].value(keyIndex()) : QVariant();
}

TRecord TEditableRowModel::record(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    return TRecord(m_fields, row == m_editRow ? m_typed : m_rows[row]);
}

int TEditableRowModel::findRow(const QString& field, const QVariant& value) const
{
    const int i = fieldIndex(field);
    for (int row = 0; i >= 0 && row < rowCount(); ++row)
        if (sameValue(valueAt(row, i), value))
            return row;
    return -1;
}

// Sets a field from code, also one without a column or in a read-only column. The value skips the
// conversion and length check of setData(), so the caller has to pass one that fits the field.
bool TEditableRowModel::setValue(int row, const QString& field, const QVariant& value)
{
    const int i = fieldIndex(field);
    if (row < 0 || row >= rowCount() || i < 0)
        return false;
    return storeTyped(row, i, value);
}

// Item model

int TEditableRowModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int TEditableRowModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

// A lookup value missing from the list shows as an empty cell. A check column has no text, as its
// state is delivered through CheckStateRole.
QString TEditableRowModel::displayText(const Column& column, const QVariant& value)
{
    switch (column.kind) {
    case Kind::Lookup: {
        const int entry = entryIndex(column.entries, value);
        return entry < 0 ? QString() : column.entries[entry].text;
    }
    case Kind::Check:
        return QString();
    default:
        return TQueryModel::displayText(value, column.format);
    }
}

QVariant TEditableRowModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const Column& column = m_columns[index.column()];
    const QVariant v = valueAt(index.row(), fieldIndex(column.field));
    switch (role) {
    case Qt::DisplayRole:
        return displayText(column, v);
    case Qt::EditRole:
        return v;
    case Qt::CheckStateRole:
        if (column.kind == Kind::Check)
            return sameValue(v, column.checked) ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        if (column.kind == Kind::Integer || column.kind == Kind::Decimal)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

QVariant TEditableRowModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columnCount())
        return m_columns[section].heading;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TEditableRowModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags shown = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    switch (columnKind(index.column())) {
    case Kind::ReadOnly:
        return shown;
    case Kind::Check:
        // Not editable, so that no text editor opens: a click on the box arrives in setData() with
        // CheckStateRole.
        return shown | Qt::ItemIsUserCheckable;
    default:
        return shown | Qt::ItemIsEditable;
    }
}

// The value as the column stores it; false when it is no value for the column.
bool TEditableRowModel::toStored(const Column& column, const QVariant& value, int role, QVariant& stored)
{
    if (column.kind == Kind::Check) {
        if (role != Qt::CheckStateRole && role != Qt::EditRole)
            return false;
        const bool checked = role == Qt::CheckStateRole ? value.toInt() == Qt::Checked : value.toBool();
        stored = checked ? column.checked : column.unchecked;
        return true;
    }
    if (role != Qt::EditRole)
        return false;
    bool ok = true;
    switch (column.kind) {
    case Kind::Text:
        stored = isBlank(value) ? QVariant() : QVariant(value.toString());
        // Too long a text is refused as a whole, not cut. With length 20, 20 characters pass and
        // 21 do not.
        return column.length <= 0 || stored.toString().size() <= column.length;
    case Kind::Integer:
        stored = isEmptyEntry(value) ? QVariant() : QVariant(value.toInt(&ok));
        return ok;
    case Kind::Decimal:
        stored = isEmptyEntry(value) ? QVariant() : QVariant(value.toDouble(&ok));
        return ok;
    case Kind::Date:
        stored = isEmptyEntry(value) ? QVariant() : QVariant(value.toDate());
        // Text that is no date converts to an invalid QDate, which is not blank and therefore
        // refused here.
        return isBlank(stored) || stored.toDate().isValid();
    case Kind::Time:
        stored = isEmptyEntry(value) ? QVariant() : QVariant(value.toTime());
        return isBlank(stored) || stored.toTime().isValid();
    case Kind::Lookup:
        stored = value;
        return true;
    default:
        return false;
    }
}

bool TEditableRowModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return false;
    const Column& column = m_columns[index.column()];
    QVariant stored;
    if (column.kind == Kind::ReadOnly || !toStored(column, value, role, stored))
        return false;
    const int field = fieldIndex(column.field);
    // An editor opened on an empty text and left without typing hands back "": no change.
    if (column.kind == Kind::Text && stored.toString().isEmpty() && isBlank(valueAt(index.row(), field)))
        return true;
    return storeTyped(index.row(), field, stored);
}

bool TEditableRowModel::insertRows(int row, int count, const QModelIndex& parent)
{
    return count == 1 && !parent.isValid() && insertNewRow(row) >= 0;
}

bool TEditableRowModel::removeRows(int row, int count, const QModelIndex& parent)
{
    return count == 1 && !parent.isValid() && deleteRow(row);
}

// Edit state

bool TEditableRowModel::storeTyped(int row, int field, const QVariant& value)
{
    if (sameValue(valueAt(row, field), value))
        return true;
    if (!beginEdit(row))
        return false;
    m_typed[field] = value;
    emitRowChanged(row);
    return true;
}

// Only one row can be in edit state, so a pending one is posted first. If that post is refused,
// the new edit does not start and the earlier row keeps its input. Posting neither adds nor
// removes rows, so the row number still holds afterwards.
bool TEditableRowModel::beginEdit(int row)
{
    if (row == m_editRow)
        return true;
    if (!post())
        return false;
    m_editRow = row;
    m_editIsNew = false;
    m_typed = m_rows[row];
    emit editingChanged(true);
    return true;
}

// The row number is remembered and the state cleared before the signals go out, because a view
// reacting to them has to read the values from m_rows again.
void TEditableRowModel::endEdit()
{
    const int row = m_editRow;
    m_editRow = -1;
    m_editIsNew = false;
    m_typed.clear();
    m_readBack.clear();
    emitRowChanged(row);
    emit editingChanged(false);
}

void TEditableRowModel::emitRowChanged(int row)
{
    if (row >= 0 && row < rowCount() && columnCount() > 0)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

// Returns the row's final position, or -1 when the pending edit could not be posted. A position
// outside the rows appends: with 4 rows, both -1 and 9 give row 4.
int TEditableRowModel::insertNewRow(int position)
{
    if (!post())
        return -1;
    const int row = position < 0 || position > rowCount() ? rowCount() : position;
    QVariantList values(m_fields.size());
    for (const auto& [field, start] : std::as_const(m_newRowValues))
        if (const int i = fieldIndex(field); i >= 0)
            values[i] = start;
    beginInsertRows(QModelIndex(), row, row);
    // The new row gets its place in m_rows too, so that row numbers match the view. The edit state
    // is set before endInsertRows(), since a view may read the row at once.
    m_rows.insert(row, values);
    m_editRow = row;
    m_editIsNew = true;
    m_typed = values;
    endInsertRows();
    emit editingChanged(true);
    return row;
}

void TEditableRowModel::cancel()
{
    if (!isEditing())
        return;
    // An existing row needs no restoring: its typed copy is dropped and m_rows still has the
    // values from before the edit.
    if (!m_editIsNew) {
        endEdit();
        return;
    }
    // Out of edit state before the removal: a view moves its current row away meanwhile.
    const int row = m_editRow;
    m_editRow = -1;
    m_editIsNew = false;
    m_typed.clear();
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.removeAt(row);
    endRemoveRows();
    emit editingChanged(false);
}

// Returns true when nothing is left in edit state. On false the row stays in edit with its input,
// so the clerk can correct it or cancel. Callers that move to another row have to stop then.
bool TEditableRowModel::post()
{
    if (!isEditing())
        return true;
    // An edit typed back to the old values ends without a statement. Only fields of the table
    // count here. A new row is always written, even when it is empty.
    if (!m_editIsNew && changedColumnValues().isEmpty()) {
        endEdit();
        return true;
    }
    if (m_validator) {
        const QString refusal = m_validator(record(m_editRow), m_editIsNew);
        if (!refusal.isEmpty()) {
            messages().warning(refusal);
            return false;
        }
    }
    if (m_holdPosts)
        return holdEdit();
    if (!writeEdit())
        return false;
    const bool inserted = m_editIsNew;
    // Copied because endEdit() clears m_typed and m_readBack. Table fields take the values read
    // back, while texts joined from other tables keep the typed state.
    QVariantList posted = m_typed;
    for (const QString& field : std::as_const(m_tableFields))
        posted[fieldIndex(field)] = m_readBack.value(fieldIndex(field));
    m_rows[m_editRow] = posted;
    endEdit();
    emit rowPosted(posted.value(keyIndex()), inserted);
    return true;
}

// A new row exists only in the model and is just cancelled. Otherwise a pending edit of another
// row is posted first, and its refusal stops the deletion; pending changes to the deleted row
// itself are dropped.
bool TEditableRowModel::deleteRow(int row)
{
    if (row < 0 || row >= rowCount())
        return false;
    if (isNewRow(row)) {
        cancel();
        return true;
    }
    if (row != m_editRow && !post())
        return false;
    const QVariant deleted = m_rows[row].value(keyIndex());
    // Under m_holdPosts no statement runs now: the row disappears from m_rows, and writeHeld()
    // deletes it because its key is then found only in m_asRead.
    const bool done = m_holdPosts || inOneTransaction([&] {
        m_data.Sql.IBDelete(m_table, keyCondition(deleted));
        return m_data.Sql.LastOk();
    });
    if (!done)
        return false;
    const bool wasEditing = isEditing();
    m_editRow = -1;
    m_typed.clear();
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.removeAt(row);
    endRemoveRows();
    if (wasEditing)
        emit editingChanged(false);
    emit rowDeleted(deleted);
    return true;
}

// Writing

QVariantList TEditableRowModel::changedColumnValues() const
{
    return changedValues(m_rows[m_editRow], m_typed);
}

QVariantList TEditableRowModel::insertColumnValues() const
{
    return insertValues(m_typed);
}

// Lists field and value in turn, the form passed to IBUpdate. If a row (7, Meier, NULL) becomes
// (7, Maier, NULL), only the name and Maier are listed, so columns changed elsewhere meanwhile are
// not overwritten.
QVariantList TEditableRowModel::changedValues(const QVariantList& before, const QVariantList& after) const
{
    QVariantList pairs;
    for (const QString& field : m_tableFields) {
        const int i = fieldIndex(field);
        if (!sameValue(before.value(i), after.value(i)))
            pairs << field << after.value(i);
    }
    return pairs;
}

// Blank fields are left out rather than written as NULL, so that the table's column defaults can
// take effect.
QVariantList TEditableRowModel::insertValues(const QVariantList& row) const
{
    QVariantList pairs;
    for (const QString& field : m_tableFields) {
        const QVariant v = row.value(fieldIndex(field));
        if (!isBlank(v))
            pairs << field << v;
    }
    return pairs;
}

// Held posts

bool TEditableRowModel::holdEdit()
{
    const int keyField = keyIndex();
    if (m_editIsNew && isBlank(m_typed[keyField]) && !drawNewKey())
        return false;
    const bool inserted = m_editIsNew;
    m_rows[m_editRow] = m_typed;
    const QVariant key = m_typed.value(keyField);
    endEdit();
    emit rowPosted(key, inserted);
    return true;
}

// An open edit counts as a change at once. After the size check both lists can be walked by one
// index. Reading keys 1, 2, 3, deleting 2 and appending 9 leaves 1, 3, 9: the size is equal, but
// the second keys differ.
bool TEditableRowModel::hasHeldChanges() const
{
    if (isEditing())
        return true;
    if (m_rows.size() != m_asRead.size())
        return true;
    const int keyField = keyIndex();
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (!sameValue(m_asRead[i].value(keyField), m_rows[i].value(keyField)))
            return true;
        if (!changedValues(m_asRead[i], m_rows[i]).isEmpty())
            return true;
    }
    return false;
}

// Writes the difference between m_asRead and m_rows. Under m_holdPosts it does not commit itself,
// so the caller ends the transaction and has to roll back after false. m_asRead is left alone;
// open() sets the new baseline.
bool TEditableRowModel::writeHeld()
{
    if (!post())
        return false;
    const int keyField = keyIndex();
    // Keys are compared as text, so a 5 read as SMALLINT and a 5 held as another integer type meet
    // under the same entry.
    QHash<QString, QVariantList> before;
    for (const QVariantList& row : std::as_const(m_asRead))
        before.insert(row.value(keyField).toString(), row);
    QSet<QString> kept;
    for (const QVariantList& row : std::as_const(m_rows))
        kept.insert(row.value(keyField).toString());
    TSqlAccess& sql = m_data.Sql;
    // Deletes come first, so that a new row may reuse a unique value of a deleted one. A row whose
    // key was changed from 5 to 6 is deleted as 5 here and inserted as 6 below.
    for (const QVariantList& row : std::as_const(m_asRead)) {
        if (kept.contains(row.value(keyField).toString()))
            continue;
        sql.IBDelete(m_table, keyCondition(row.value(keyField)));
        if (!sql.LastOk())
            return false;
    }
    for (const QVariantList& row : std::as_const(m_rows)) {
        const auto old = before.constFind(row.value(keyField).toString());
        if (old == before.constEnd()) {
            sql.IBInsert(m_table, insertValues(row));
        } else {
            const QVariantList changes = changedValues(*old, row);
            if (changes.isEmpty())
                continue;
            sql.IBUpdate(m_table, changes, keyCondition(row.value(keyField)));
        }
        if (!sql.LastOk())
            return false;
    }
    return true;
}

QVariantList TEditableRowModel::keyCondition(const QVariant& key) const
{
    return {m_keyField + QStringLiteral("="), key};
}

// Key, statement, read-back and hook form one transaction, and the first step that fails ends the
// chain and rolls back. A key already typed or preset is kept and not drawn again.
bool TEditableRowModel::writeEdit()
{
    const int keyField = keyIndex();
    const bool drawKey = m_editIsNew && isBlank(m_typed[keyField]);
    const bool written = inOneTransaction([&] {
        return (!drawKey || drawNewKey()) && writeRowStatement() && readBackEditRow() && runPostHook();
    });
    if (!written && drawKey)
        m_typed[keyField] = QVariant();  // a later attempt draws its own key
    return written;
}

// Puts the key into m_typed and returns false when none was obtained: NewId() gave no positive
// number, or the maker is unset or returned a blank. With a highest key of 41, HighestPlusOne
// gives 42.
bool TEditableRowModel::drawNewKey()
{
    QVariant key;
    switch (m_keySource) {
    case KeySource::NewId:
        if (const int id = m_data.NewId(); id > 0)
            key = id;
        break;
    case KeySource::HighestPlusOne:
        key = m_data.Sql.IBMax(m_table, m_keyField) + 1;
        break;
    case KeySource::Maker:
        if (m_keyMaker)
            key = m_keyMaker();
        break;
    }
    m_typed[keyIndex()] = key;
    return !isBlank(key);
}

bool TEditableRowModel::writeRowStatement()
{
    if (m_editIsNew)
        m_data.Sql.IBInsert(m_table, insertColumnValues());
    else
        m_data.Sql.IBUpdate(m_table, changedColumnValues(), keyCondition(m_rows[m_editRow].value(keyIndex())));
    return m_data.Sql.LastOk();
}

// Reads the row back inside the post's transaction: it shows what defaults and triggers made
// of it, and proves that the UPDATE found the row.
bool TEditableRowModel::readBackEditRow()
{
    const QString statement = QStringLiteral("SELECT ") + m_tableFields.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
                              + m_table + QStringLiteral(" WHERE ") + m_keyField + QStringLiteral(" = ?");
    TSqlAccess& sql = m_data.Sql;
    const int found = sql.IBSelect(statement, {m_typed.value(keyIndex())});
    if (!sql.LastOk())
        return false;
    if (found == 0) {
        messages().warning(QStringLiteral("Der Datensatz ist nicht mehr vorhanden: er wurde inzwischen an einem "
                                          "anderen Arbeitsplatz gelöscht.\nDie Änderungen wurden nicht gespeichert."));
        return false;
    }
    // Sized to all fields, so that post() can use the same indexes as for m_typed; places of
    // joined fields stay blank and are not used.
    m_readBack = QVariantList(m_fields.size());
    for (qsizetype i = 0; i < m_tableFields.size(); ++i)
        m_readBack[fieldIndex(m_tableFields[i])] = sql.Query().Value(0, static_cast<int>(i));
    sql.IBCloseSelect();
    return true;
}

bool TEditableRowModel::runPostHook()
{
    return !m_postHook || m_postHook(record(m_editRow), m_editIsNew);
}

// Runs statements as one transaction on TrDef. The shared operations roll TrDef back when a
// statement fails, so what was pending there is committed first and is never undone by them.
bool TEditableRowModel::inOneTransaction(const std::function<bool()>& statements)
{
    if (!commitShared())
        return false;
    // The error count also catches a statement that failed although the callback returned true,
    // for example in a post hook that ignored the result.
    const int errorsBefore = m_data.Sql.ErrorCount();
    if (!statements() || m_data.Sql.ErrorCount() != errorsBefore) {
        m_data.RollbackWork();
        return false;
    }
    return commitShared();
}

// commit() reports failure by throwing. The transaction is then rolled back before the message
// appears, so that it is not left open while the clerk reads.
bool TEditableRowModel::commitShared()
{
    try {
        m_data.TrDef.commit();
        return true;
    } catch (const std::exception& e) {
        m_data.TrDef.rollback();
        db::ShowError(e, QStringLiteral("Die Änderungen konnten nicht gespeichert werden."));
        return false;
    }
}
