/*
 * Holds query results in memory, detached from the statement that produced them, with helpers for
 * records and grid columns. Open joins the SQL lines, binds, executes and copies every row, after
 * which a row index moves over the copy; SetRows fills the same state without a database. Field
 * names are matched without regard to case, and the first match wins.
 */
#include "database/tquery.h"

#include "database/fbstatement.h"
#include "database/fbtransaction.h"

int TRecord::indexOf(const QString& name) const
{
    for (qsizetype i = 0; i < m_names.size(); ++i)
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

QVariant TRecord::value(const QString& name) const
{
    const int i = indexOf(name);
    // The bounds-checked value() also covers a record with names but no values, as Record()
    // returns at Eof.
    return i < 0 ? QVariant() : m_values.value(i);
}

void TRecord::setValue(const QString& name, const QVariant& value)
{
    const int i = indexOf(name);
    if (i >= 0) {
        m_values[i] = value;
        return;
    }
    // Name and value are appended together, since a column is found by the same index in both
    // lists.
    m_names << name;
    m_values << value;
}

namespace {

QStringList fieldNamesOf(const db::FbStatement& st)
{
    QStringList names;
    for (int i = 0; i < st.columnCount(); ++i)
        names << st.columnName(i);
    return names;
}

} // namespace

void TQuery::Prepare(db::FbTransaction& transaction)
{
    db::FbStatement st(transaction);
    st.prepare(SQL.join(QLatin1Char('\n')));
    // Rows and the active flag are left as they were; only the field names change.
    m_fields = fieldNamesOf(st);
}

void TQuery::Open(db::FbTransaction& transaction, const QVariantList& params)
{
    // Closing first and setting m_active only after the last row means that an exception in
    // between leaves the query inactive.
    Close();
    db::FbStatement st(transaction);
    st.prepare(SQL.join(QLatin1Char('\n')));
    st.bindAll(params);
    m_fields = fieldNamesOf(st);
    st.execute();
    while (st.next()) {
        QVariantList row;
        row.reserve(st.columnCount());
        for (int i = 0; i < st.columnCount(); ++i)
            row << st.value(i);
        m_rows << std::move(row);
    }
    m_active = true;
}

void TQuery::Close()
{
    // The field names stay, so FieldNames() still answers after closing.
    m_rows.clear();
    m_current = 0;
    m_active = false;
}

void TQuery::SetRows(const QStringList& fields, const QList<QVariantList>& rows)
{
    m_fields = fields;
    m_rows = rows;
    m_current = 0;
    m_active = true;
}

QVariant TQuery::FieldByName(const QString& name) const
{
    if (Eof())
        return {};
    for (qsizetype i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return m_rows[m_current].value(i);
    return {};
}

QVariant TQuery::Value(int row, int field) const
{
    // A row or field outside the result gives an invalid value instead of an access out of range.
    return m_rows.value(row).value(field);
}

TRecord TQuery::Record() const
{
    return TRecord(m_fields, Eof() ? QVariantList() : m_rows[m_current]);
}

int FindWhereLine(const QStringList& lines)
{
    // A plain substring search that needs the space after the keyword: a line ending in WHERE is
    // not found.
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].toUpper().contains(QStringLiteral("WHERE ")))
            return static_cast<int>(i);
    return -1;
}

void CopyRowValues(TRecord& target, const TRecord& source, const QStringList& excluded)
{
    QStringList excludedUpper;
    for (const QString& name : excluded)
        excludedUpper << name.toUpper();
    for (const QString& name : source.names()) {
        // The contains() test keeps target's set of columns fixed, because setValue would add an
        // unknown name.
        if (excludedUpper.contains(name.toUpper()) || !target.contains(name))
            continue;
        target.setValue(name, source.value(name));
    }
}

GridColumn ParseGridColumn(const QString& field, const QString& layout)
{
    GridColumn column;
    column.field = field;
    QString rest = layout;
    while (rest.startsWith(QLatin1Char(' ')))
        rest.remove(0, 1);
    // Only the first two commas separate, so a format may contain commas itself:
    // "90,Summe,#,##0.00" gives width 90, heading "Summe" and format "#,##0.00". A missing or
    // non-numeric width becomes 0.
    const qsizetype firstComma = rest.indexOf(QLatin1Char(','));
    column.width = rest.left(firstComma < 0 ? rest.size() : firstComma).trimmed().toInt();
    if (firstComma >= 0) {
        rest = rest.mid(firstComma + 1);
        const qsizetype secondComma = rest.indexOf(QLatin1Char(','));
        column.heading = rest.left(secondComma < 0 ? rest.size() : secondComma);
        column.format = secondComma < 0 ? QString() : rest.mid(secondComma + 1).trimmed().toUpper();
    }
    if (column.format == QStringLiteral("CUR"))
        column.format = QStringLiteral("###,###,##0.00 \u20AC");
    return column;
}

int SetupGridColumns(TQuery& query, db::FbTransaction& transaction, const QList<QPair<QString, QString>>& columns)
{
    // Prepared before the old columns are cleared, so a failure leaves DisplayColumns as it was.
    query.Prepare(transaction);
    query.DisplayColumns.clear();
    int total = 0;
    for (const auto& [field, layout] : columns) {
        GridColumn column = ParseGridColumn(field, layout);
        total += column.width;
        query.DisplayColumns << column;
    }
    return total;
}
