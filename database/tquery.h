#pragma once

#include <QList>
#include <QStringList>
#include <QVariant>

namespace db { class FbTransaction; }

// How a grid shows one column of a query: the field, its width in pixels, its heading and
// its display format ("CUR" is turned into the money format).
struct GridColumn
{
    QString field;
    int width = 0;
    QString heading;
    QString format;
};

// One row of named values.
class TRecord
{
public:
    TRecord() = default;
    TRecord(QStringList names, QVariantList values) : m_names(std::move(names)), m_values(std::move(values)) {}

    const QStringList& names() const { return m_names; }
    int indexOf(const QString& name) const;  // case-insensitive; -1 when absent
    bool contains(const QString& name) const { return indexOf(name) >= 0; }
    QVariant value(const QString& name) const;  // invalid when absent
    void setValue(const QString& name, const QVariant& value);  // adds the column when absent

private:
    QStringList m_names;
    QVariantList m_values;
};

// A query whose statement is a list of lines and whose rows are read completely when it is
// opened, so that it can be walked in any direction (the grids' and lookups' result sets).
class TQuery
{
public:
    QStringList SQL;
    // How a grid shows the query; empty = every field as delivered.
    QList<GridColumn> DisplayColumns;

    // Reads the field names without fetching rows. Throws db::DbError.
    void Prepare(db::FbTransaction& transaction);
    // Runs the statement and reads every row. Throws db::DbError; the query is then closed.
    void Open(db::FbTransaction& transaction, const QVariantList& params = {});
    void Close();
    // Opens the query on rows made in memory instead of read by the statement, so that a
    // computed list is shown like any other (each row holds one value per field).
    void SetRows(const QStringList& fields, const QList<QVariantList>& rows);
    bool Active() const { return m_active; }

    const QStringList& FieldNames() const { return m_fields; }
    int RecordCount() const { return static_cast<int>(m_rows.size()); }
    const QList<QVariantList>& Rows() const { return m_rows; }

    void First() { m_current = 0; }
    void Next() { if (m_current < RecordCount()) ++m_current; }
    bool Eof() const { return m_current >= RecordCount(); }
    int RecNo() const { return m_current; }
    void SetRecNo(int row) { m_current = row; }
    QVariant FieldByName(const QString& name) const;   // current row; invalid at Eof or when absent
    QVariant Value(int row, int field) const;
    TRecord Record() const;                             // the current row

private:
    QStringList m_fields;
    QList<QVariantList> m_rows;
    int m_current = 0;
    bool m_active = false;
};

// Index of the first statement line that contains "WHERE " (any case), or -1.
int FindWhereLine(const QStringList& lines);

// Copies every value of source whose column exists in target and is not excluded (names
// compared in upper case).
void CopyRowValues(TRecord& target, const TRecord& source, const QStringList& excluded);

// Reads the column layouts ("width,heading,format" per column) into the query's
// display columns: only the listed columns, in the listed order. Prepares the query.
// Returns the sum of the widths. Throws db::DbError when the query cannot be prepared.
int SetupGridColumns(TQuery& query, db::FbTransaction& transaction, const QList<QPair<QString, QString>>& columns);
// One column layout; pure.
GridColumn ParseGridColumn(const QString& field, const QString& layout);
