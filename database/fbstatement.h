#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <vector>

namespace Firebird { class IStatement; class IResultSet; class IMessageMetadata; }

namespace db {

class FbTransaction;

// One prepared statement with positional parameters ("?") and, for a select or an
// EXECUTE PROCEDURE with outputs, its result rows. Runs in the transaction given at
// construction; the transaction must be active when the statement is prepared or run.
//
// Values: a null or invalid QVariant is SQL NULL; integers, bool (0/1), doubles, QString
// (ISO 8859-1, checked), QByteArray, QDate, QTime and QDateTime bind to any column type
// the server can convert them to. Results come back as qint32/qint64/double/QString/
// QByteArray (binary blobs)/QDate/QTime/QDateTime. Timestamps are wall-clock values; the
// QDateTime carries Qt::UTC only so that no daylight-saving rule alters them.
// CHAR values are returned without their trailing blanks.
// All errors leave as DbError carrying the statement text.
class FbStatement
{
public:
    explicit FbStatement(FbTransaction& transaction);
    ~FbStatement();
    FbStatement(const FbStatement&) = delete;
    FbStatement& operator=(const FbStatement&) = delete;

    void prepare(const QString& sql);
    bool isPrepared() const { return m_statement != nullptr; }
    const QString& sql() const { return m_sql; }
    void unprepare() noexcept;

    int paramCount() const { return static_cast<int>(m_params.size()); }
    void bind(int index, const QVariant& value);
    void bindAll(const QVariantList& values);

    // Runs the statement. A select opens its cursor (read rows with next()); an
    // EXECUTE PROCEDURE with outputs delivers its one row through next().
    void execute();
    bool next();
    void close() noexcept;
    bool isSelect() const;
    quint64 affectedRows() const;

    int columnCount() const { return static_cast<int>(m_columns.size()); }
    QString columnName(int column) const;          // alias as the server reports it
    int columnIndex(const QString& name) const;    // case-insensitive; -1 when absent
    QVariant value(int column) const;
    QVariant value(const QString& name) const;
    bool isNull(int column) const;

private:
    struct Column { QString name; unsigned type; int subType; int scale; unsigned length; unsigned offset; unsigned nullOffset; };

    QByteArray buildInputMessage(Firebird::IMessageMetadata*& metadata);
    void releaseMetadata() noexcept;

    FbTransaction& m_transaction;
    QString m_sql;
    Firebird::IStatement* m_statement = nullptr;
    Firebird::IMessageMetadata* m_inMeta = nullptr;
    Firebird::IMessageMetadata* m_outMeta = nullptr;
    Firebird::IResultSet* m_cursor = nullptr;
    unsigned m_type = 0;
    std::vector<QVariant> m_params;
    std::vector<Column> m_columns;
    QByteArray m_outBuffer;
    bool m_singletonPending = false;   // EXECUTE PROCEDURE row not yet handed out
    bool m_hasRow = false;
};

// Short forms for one-off statements.
void execSql(FbTransaction& transaction, const QString& sql, const QVariantList& params = {});
// The first column of the first row, or an invalid QVariant when there is no row.
QVariant selectValue(FbTransaction& transaction, const QString& sql, const QVariantList& params = {});
QList<QVariantList> selectRows(FbTransaction& transaction, const QString& sql, const QVariantList& params = {});

} // namespace db
