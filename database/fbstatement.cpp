/*
 * Runs SQL statements inside an FbTransaction and carries values between QVariant and Firebird's
 * message buffers. The order of calls is prepare(), bind() or bindAll(), execute(), then next()
 * until it returns false, with value() decoding the current row. prepare() fixes the parameter
 * slots and the column layout; execute() builds an input message from the slots and either opens a
 * cursor or receives a single output row. Rows share one output buffer, so a value must be read
 * before the next fetch. Bindings survive execute(), which allows repeated runs. The free
 * functions at the end wrap the sequence for one-off statements.
 */
#include "database/fbstatement.h"

#include "database/fbapi.h"
#include "database/fbconnection.h"
#include "database/fbtransaction.h"
#include "database/latin1.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cstring>
#include <ibase.h>

using namespace Firebird;

namespace db {

namespace {

constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kCharsetLatin1 = 21;
constexpr qint64 kJulianDayOfIscDateZero = 2400001;  // 17 November 1858
constexpr unsigned kMaxBlobSegment = 32768;

// Dates travel as days since date zero: 1 January 1970 is Julian day 2440588 and becomes 40587.
// Earlier days than date zero become negative.
ISC_DATE encodeDate(const QDate& d) { return static_cast<ISC_DATE>(d.toJulianDay() - kJulianDayOfIscDateZero); }
QDate decodeDate(ISC_DATE d) { return QDate::fromJulianDay(kJulianDayOfIscDateZero + d); }
// Firebird counts ten-thousandths of a second, Qt milliseconds: 1.5 seconds after midnight is 1500
// here and 15000 on the wire. Decoding drops the digit below the millisecond.
ISC_TIME encodeTime(const QTime& t) { return static_cast<ISC_TIME>(t.msecsSinceStartOfDay()) * 10; }
QTime decodeTime(ISC_TIME t) { return QTime::fromMSecsSinceStartOfDay(static_cast<int>(t / 10)); }

// Copies bytes instead of casting the pointer, so the offset need not be aligned for T. T decides
// how many bytes are written, which is why callers name it explicitly: a null indicator given as a
// plain int would overwrite two bytes beyond its field.
template <typename T>
void put(QByteArray& buffer, unsigned offset, T value) { std::memcpy(buffer.data() + offset, &value, sizeof value); }
template <typename T>
T get(const QByteArray& buffer, unsigned offset) { T v; std::memcpy(&v, buffer.constData() + offset, sizeof v); return v; }

// The scale is a negative power of ten, so raw 12345 with scale -2 gives 123.45. The result is a
// double; raw values beyond 2^53 can lose their last digits.
double scaled(qint64 raw, int scale)
{
    double v = static_cast<double>(raw);
    for (int i = 0; i < -scale; ++i)
        v /= 10.0;
    return v;
}

bool isBlobType(unsigned type) { return type == SQL_BLOB; }

// What a bound value is sent as. The server converts it to the parameter's own type.
struct Wire { unsigned type; unsigned length; unsigned charset; QByteArray bytes; };

// Chooses the wire type from the value's own type; only byte arrays and text look at the described
// type, because a blob parameter needs a blob id instead of inline bytes. An unsigned int goes out
// as 64 bits since its upper half does not fit SQL_LONG. The bytes member is filled for blobs and
// varying fields only; other values are read from the QVariant again when the message is filled.
Wire wireFor(const QVariant& v, unsigned describedType)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return {SQL_SHORT, 2, 0, {}};
    case QMetaType::Int: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
        return {SQL_LONG, 4, 0, {}};
    case QMetaType::UInt: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::LongLong: case QMetaType::ULongLong:
        return {SQL_INT64, 8, 0, {}};
    case QMetaType::Double: case QMetaType::Float:
        return {SQL_DOUBLE, 8, 0, {}};
    case QMetaType::QDate:
        return {SQL_TYPE_DATE, 4, 0, {}};
    case QMetaType::QTime:
        return {SQL_TYPE_TIME, 4, 0, {}};
    case QMetaType::QDateTime:
        return {SQL_TIMESTAMP, 8, 0, {}};
    case QMetaType::QByteArray: {
        QByteArray bytes = v.toByteArray();
        if (isBlobType(describedType))
            return {SQL_BLOB, 8, 0, bytes};
        const auto len = static_cast<unsigned>(std::max<qsizetype>(bytes.size(), 1));
        return {SQL_VARYING, len, kCharsetOctets, bytes};
    }
    default: {
        QByteArray bytes = toLatin1Checked(v.toString());
        if (isBlobType(describedType))
            return {SQL_BLOB, 8, 0, bytes};
        // An empty text still declares a field of length 1; its real length 0 goes into the length
        // prefix of the message.
        const auto len = static_cast<unsigned>(std::max<qsizetype>(bytes.size(), 1));
        return {SQL_VARYING, len, kCharsetLatin1, bytes};
    }
    }
}

// Stores the bytes as a new blob in the statement's transaction and returns the id that goes into
// the input message. 70000 bytes are written as segments of 32768, 32768 and 4464; empty input
// creates a blob without segments.
ISC_QUAD writeBlob(FbTransaction& tr, const QByteArray& bytes, ThrowStatusWrapper* st)
{
    ISC_QUAD id{};
    IBlob* blob = tr.connection().attachment()->createBlob(st, tr.handle(), &id, 0, nullptr);
    for (qsizetype pos = 0; pos < bytes.size(); pos += kMaxBlobSegment) {
        const auto n = static_cast<unsigned>(std::min<qsizetype>(kMaxBlobSegment, bytes.size() - pos));
        blob->putSegment(st, n, bytes.constData() + pos);
    }
    blob->close(st);
    return id;
}

QByteArray readBlob(FbTransaction& tr, ISC_QUAD id, ThrowStatusWrapper* st)
{
    QByteArray result;
    IBlob* blob = tr.connection().attachment()->openBlob(st, tr.handle(), &id, 0, nullptr);
    char chunk[kMaxBlobSegment];
    for (;;) {
        unsigned got = 0;
        const int rc = blob->getSegment(st, sizeof chunk, chunk, &got);
        // RESULT_SEGMENT means the segment was larger than the chunk and its rest follows with the
        // next call, so those bytes count as well. A segment of 60000 bytes arrives as 32768 and
        // then 27232.
        if (rc == IStatus::RESULT_OK || rc == IStatus::RESULT_SEGMENT)
            result.append(chunk, got);
        else
            break;
    }
    blob->close(st);
    return result;
}

} // namespace

FbStatement::FbStatement(FbTransaction& transaction) : m_transaction(transaction) {}

FbStatement::~FbStatement()
{
    unprepare();
}

// Also cleans up after a prepare() that failed halfway, so each pointer may still be null. The
// cursor goes first because it belongs to the statement freed below. m_sql is kept so that a later
// error can still name the text.
void FbStatement::unprepare() noexcept
{
    close();
    releaseMetadata();
    fb::closeOrRelease(m_statement, [](IStatement* s, ThrowStatusWrapper* st) { s->free(st); });
    m_params.clear();
    m_columns.clear();
}

void FbStatement::releaseMetadata() noexcept
{
    if (m_inMeta) { m_inMeta->release(); m_inMeta = nullptr; }
    if (m_outMeta) { m_outMeta->release(); m_outMeta = nullptr; }
}

void FbStatement::prepare(const QString& sql)
{
    unprepare();
    m_sql = sql;
    try {
        const QByteArray text = toLatin1Checked(sql);
        m_transaction.ensureStarted();
        fb::call([&](ThrowStatusWrapper* st) {
            // Length 0 lets the client read the text up to its terminating zero, and 3 is the SQL
            // dialect, matching the connection's.
            m_statement = m_transaction.connection().attachment()->prepare(
                st, m_transaction.handle(), 0, text.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA);
            m_type = m_statement->getType(st);
            m_inMeta = m_statement->getInputMetadata(st);
            m_outMeta = m_statement->getOutputMetadata(st);
            // Every slot starts as an invalid QVariant, which is sent as NULL; a parameter that is
            // never bound therefore raises no error here.
            m_params.assign(m_inMeta->getCount(st), QVariant());
            const unsigned n = m_outMeta->getCount(st);
            m_columns.clear();
            m_columns.reserve(n);
            for (unsigned i = 0; i < n; ++i) {
                // The alias is used, so "SELECT A AS B" is found under B. The lowest type bit only
                // says that the column may be NULL; it is cleared so that value() can compare with
                // the plain type codes, for instance 449 becomes 448 (SQL_VARYING).
                m_columns.push_back({QString::fromLatin1(m_outMeta->getAlias(st, i)),
                                     m_outMeta->getType(st, i) & ~1u, m_outMeta->getSubType(st, i),
                                     m_outMeta->getScale(st, i), m_outMeta->getLength(st, i),
                                     m_outMeta->getOffset(st, i), m_outMeta->getNullOffset(st, i)});
            }
            m_outBuffer = QByteArray(static_cast<qsizetype>(m_outMeta->getMessageLength(st)), '\0');
        });
    } catch (DbError& e) {
        // Drops whatever was obtained before the failure, so a following execute() reports an
        // unprepared statement instead of working with partial metadata.
        unprepare();
        e.setStatement(sql);
        throw;
    }
}

void FbStatement::bind(int index, const QVariant& value)
{
    // Indexes count from 0, while the message counts from 1 as a reader of the statement would.
    if (index < 0 || index >= paramCount())
        throw DbError(QStringLiteral("Parameter %1 gibt es in der Anweisung nicht.").arg(index + 1));
    m_params[static_cast<size_t>(index)] = value;
}

void FbStatement::bindAll(const QVariantList& values)
{
    // Checked before any slot changes, so a wrong number of values leaves the earlier bindings as
    // they were.
    if (values.size() != paramCount()) {
        DbError e(QStringLiteral("Die Anweisung erwartet %1 Parameter, erhalten: %2.").arg(paramCount()).arg(values.size()));
        e.setStatement(m_sql);
        throw e;
    }
    for (int i = 0; i < values.size(); ++i)
        m_params[static_cast<size_t>(i)] = values[i];
}

// Works in two passes, because field offsets are known only once all types and lengths are
// settled: the first describes each value to the builder, the second fills the buffer at the
// offsets of the finished metadata. The transaction must be started, since blobs are written on
// the way. The caller releases the metadata, also when the second pass throws.
QByteArray FbStatement::buildInputMessage(IMessageMetadata*& metadata)
{
    return fb::call([&](ThrowStatusWrapper* st) {
        IMetadataBuilder* builder = m_inMeta->getBuilder(st);
        struct Guard { IMetadataBuilder* b; ~Guard() { b->release(); } } guard{builder};
        std::vector<Wire> wires;
        wires.reserve(m_params.size());
        for (unsigned i = 0; i < m_params.size(); ++i) {
            const QVariant& v = m_params[i];
            const unsigned described = m_inMeta->getType(st, i) & ~1u;
            if (!v.isValid() || v.isNull()) {
                // A NULL keeps the type the server described. The placeholder keeps wires in step
                // with the parameter numbers.
                wires.push_back({described, 0, 0, {}});
                continue;
            }
            Wire w;
            try {
                w = wireFor(v, described);
            } catch (const DbError& e) {
                DbError refused(QStringLiteral("Parameter %1: ").arg(i + 1) + e.message(), e.code());
                refused.setParameter(static_cast<int>(i));
                throw refused;
            }
            builder->setType(st, i, w.type | 1u);
            builder->setLength(st, i, w.length);
            // Values are sent unscaled and the server converts them. With a described scale of -2
            // left in place, the integer 5 would be read as 0.05.
            builder->setScale(st, i, 0);
            builder->setSubType(st, i, w.type == SQL_BLOB ? m_inMeta->getSubType(st, i) : 0);
            if (w.type == SQL_VARYING)
                builder->setCharSet(st, i, w.charset);
            wires.push_back(std::move(w));
        }
        metadata = builder->getMetadata(st);
        QByteArray buffer(static_cast<qsizetype>(metadata->getMessageLength(st)), '\0');
        for (unsigned i = 0; i < m_params.size(); ++i) {
            const QVariant& v = m_params[i];
            const unsigned off = metadata->getOffset(st, i);
            const bool null = !v.isValid() || v.isNull();
            put<short>(buffer, metadata->getNullOffset(st, i), null ? -1 : 0);
            if (null)
                continue;
            const Wire& w = wires[i];
            switch (w.type) {
            case SQL_SHORT: put<qint16>(buffer, off, v.toBool() ? 1 : 0); break;
            case SQL_LONG: put<qint32>(buffer, off, v.toInt()); break;
            case SQL_INT64: put<qint64>(buffer, off, v.toLongLong()); break;
            case SQL_DOUBLE: put<double>(buffer, off, v.toDouble()); break;
            case SQL_TYPE_DATE: put<ISC_DATE>(buffer, off, encodeDate(v.toDate())); break;
            case SQL_TYPE_TIME: put<ISC_TIME>(buffer, off, encodeTime(v.toTime())); break;
            case SQL_TIMESTAMP: {
                const QDateTime dt = v.toDateTime();
                put<ISC_DATE>(buffer, off, encodeDate(dt.date()));
                // A timestamp is the date followed by the time, four bytes each. Both are taken as
                // the QDateTime shows them, without conversion between time zones.
                put<ISC_TIME>(buffer, off + 4, encodeTime(dt.time()));
                break;
            }
            case SQL_BLOB: put<ISC_QUAD>(buffer, off, writeBlob(m_transaction, w.bytes, st)); break;
            case SQL_VARYING:
                // A varying field starts with a two-byte length, and the bytes follow directly:
                // three characters occupy five bytes from the offset.
                put<quint16>(buffer, off, static_cast<quint16>(w.bytes.size()));
                std::memcpy(buffer.data() + off + 2, w.bytes.constData(), static_cast<size_t>(w.bytes.size()));
                break;
            }
        }
        return buffer;
    });
}

bool FbStatement::isSelect() const
{
    return m_type == isc_info_sql_stmt_select || m_type == isc_info_sql_stmt_select_for_upd;
}

void FbStatement::execute()
{
    if (!m_statement) {
        DbError e(QStringLiteral("Die Anweisung ist nicht vorbereitet."));
        e.setStatement(m_sql);
        throw e;
    }
    // Ends the result of an earlier run, so the same prepared statement can be executed again.
    close();
    IMessageMetadata* inMeta = nullptr;
    try {
        m_transaction.ensureStarted();
        const QByteArray input = buildInputMessage(inMeta);
        fb::call([&](ThrowStatusWrapper* st) {
            void* in = const_cast<char*>(input.constData());
            if (isSelect()) {
                m_cursor = m_statement->openCursor(st, m_transaction.handle(), inMeta, in, m_outMeta, 0);
            } else {
                const bool withOutput = !m_columns.empty();
                m_statement->execute(st, m_transaction.handle(), inMeta, in,
                                     withOutput ? m_outMeta : nullptr, withOutput ? m_outBuffer.data() : nullptr);
                // A statement with output columns but no cursor, such as INSERT ... VALUES ...
                // RETURNING, has already put its row into m_outBuffer. The flag lets next() hand
                // out that row exactly once.
                m_singletonPending = withOutput;
            }
        });
    } catch (DbError& e) {
        // Still null when the message failed before its metadata was built; otherwise the
        // reference is held here and must be given back.
        if (inMeta) inMeta->release();
        e.setStatement(m_sql);
        throw;
    }
    inMeta->release();
}

bool FbStatement::next()
{
    if (m_singletonPending) {
        m_singletonPending = false;
        m_hasRow = true;
        return true;
    }
    if (!m_cursor) {
        m_hasRow = false;
        return false;
    }
    try {
        m_hasRow = fb::call([&](ThrowStatusWrapper* st) {
            return m_cursor->fetchNext(st, m_outBuffer.data()) == IStatus::RESULT_OK;
        });
    } catch (DbError& e) {
        e.setStatement(m_sql);
        close();
        throw;
    }
    // The cursor is closed as soon as the rows run out. Further calls then find no cursor and
    // return false again.
    if (!m_hasRow)
        close();
    return m_hasRow;
}

void FbStatement::close() noexcept
{
    m_singletonPending = false;
    m_hasRow = false;
    fb::closeOrRelease(m_cursor, [](IResultSet* c, ThrowStatusWrapper* st) { c->close(st); });
}

quint64 FbStatement::affectedRows() const
{
    if (!m_statement)
        return 0;
    return fb::call([&](ThrowStatusWrapper* st) { return m_statement->getAffectedRecords(st); });
}

QString FbStatement::columnName(int column) const
{
    return m_columns.at(static_cast<size_t>(column)).name;
}

// Ignores case; when two columns share a name, the first one wins.
int FbStatement::columnIndex(const QString& name) const
{
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

bool FbStatement::isNull(int column) const
{
    const Column& c = m_columns.at(static_cast<size_t>(column));
    // Without a current row every column counts as NULL, so value() does not decode bytes left
    // over from an earlier row.
    return !m_hasRow || get<short>(m_outBuffer, c.nullOffset) != 0;
}

QVariant FbStatement::value(const QString& name) const
{
    const int i = columnIndex(name);
    if (i < 0) {
        DbError e(QStringLiteral("Die Spalte %1 gibt es im Ergebnis nicht.").arg(name));
        e.setStatement(m_sql);
        throw e;
    }
    return value(i);
}

QVariant FbStatement::value(int column) const
{
    // The range check comes first because isNull() throws on a bad index. A bad index, a NULL and
    // a missing row all give an invalid QVariant.
    if (column < 0 || column >= columnCount() || isNull(column))
        return {};
    const Column& c = m_columns[static_cast<size_t>(column)];
    const unsigned off = c.offset;
    switch (c.type) {
    case SQL_SHORT:
        return c.scale < 0 ? QVariant(scaled(get<qint16>(m_outBuffer, off), c.scale)) : QVariant(int(get<qint16>(m_outBuffer, off)));
    case SQL_LONG:
        return c.scale < 0 ? QVariant(scaled(get<qint32>(m_outBuffer, off), c.scale)) : QVariant(get<qint32>(m_outBuffer, off));
    case SQL_INT64:
        return c.scale < 0 ? QVariant(scaled(get<qint64>(m_outBuffer, off), c.scale)) : QVariant(get<qint64>(m_outBuffer, off));
    case SQL_FLOAT:
        return QVariant(double(get<float>(m_outBuffer, off)));
    case SQL_DOUBLE: case SQL_D_FLOAT:
        return QVariant(get<double>(m_outBuffer, off));
    case SQL_BOOLEAN:
        return QVariant(get<unsigned char>(m_outBuffer, off) != 0);
    case SQL_TYPE_DATE:
        return QVariant(decodeDate(get<ISC_DATE>(m_outBuffer, off)));
    case SQL_TYPE_TIME:
        return QVariant(decodeTime(get<ISC_TIME>(m_outBuffer, off)));
    case SQL_TIMESTAMP:
        return QVariant(QDateTime(decodeDate(get<ISC_DATE>(m_outBuffer, off)),
                                  decodeTime(get<ISC_TIME>(m_outBuffer, off + 4)), Qt::UTC));
    case SQL_TEXT: {
        // CHAR columns arrive padded with blanks to their declared length: "AB" in a CHAR(5) comes
        // as five characters and leaves as two. Blanks stored on purpose at the end are cut as
        // well.
        QString s = fromLatin1(m_outBuffer.constData() + off, static_cast<qsizetype>(c.length));
        while (s.endsWith(QLatin1Char(' ')))
            s.chop(1);
        return s;
    }
    case SQL_VARYING: {
        const auto len = get<quint16>(m_outBuffer, off);
        return fromLatin1(m_outBuffer.constData() + off + 2, len);
    }
    case SQL_BLOB: {
        const auto id = get<ISC_QUAD>(m_outBuffer, off);
        try {
            // The row holds only the blob's id; the content is fetched here, on each call, and
            // needs the transaction the row was read in. Subtype 1 is text, other subtypes are
            // returned as raw bytes.
            QByteArray bytes = fb::call([&](ThrowStatusWrapper* st) { return readBlob(m_transaction, id, st); });
            if (c.subType == 1)
                return fromLatin1(bytes.constData(), bytes.size());
            return bytes;
        } catch (DbError& e) {
            e.setStatement(m_sql);
            throw;
        }
    }
    default:
        return {};
    }
}

// Does not commit; the change stays pending in the caller's transaction.
void execSql(FbTransaction& transaction, const QString& sql, const QVariantList& params)
{
    FbStatement st(transaction);
    st.prepare(sql);
    st.bindAll(params);
    st.execute();
}

QVariant selectValue(FbTransaction& transaction, const QString& sql, const QVariantList& params)
{
    FbStatement st(transaction);
    st.prepare(sql);
    st.bindAll(params);
    st.execute();
    // Only the first column of the first row counts. No row and a NULL both give an invalid
    // QVariant, so callers cannot tell them apart.
    return st.next() ? st.value(0) : QVariant();
}

// Loads the whole result into memory, blob contents included. Values stand in the order of the
// select's columns, with NULL as an invalid QVariant; no rows give an empty list.
QList<QVariantList> selectRows(FbTransaction& transaction, const QString& sql, const QVariantList& params)
{
    FbStatement st(transaction);
    st.prepare(sql);
    st.bindAll(params);
    st.execute();
    QList<QVariantList> rows;
    while (st.next()) {
        QVariantList row;
        row.reserve(st.columnCount());
        for (int i = 0; i < st.columnCount(); ++i)
            row.append(st.value(i));
        rows.append(std::move(row));
    }
    return rows;
}

} // namespace db
