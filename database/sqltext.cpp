/*
 * Builds SQL statements from a table name and flat value lists in two forms: as lines with the
 * values written in as literals, and as one text with "?" marks and a parameter list. Both forms
 * walk the lists in steps of two, even positions holding column texts and odd ones values. Their
 * condition lists go through conditionClause, which is handed a function that writes one value, as
 * a literal or as a mark. Table names, column texts and ready clauses enter the statement
 * unchanged; only values are quoted or bound.
 */
#include "database/sqltext.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

// The doubling comes before the outer quotes are added, or those would be doubled too: O'Neil
// becomes 'O''Neil'. An empty text becomes '' and not NULL.
QString QuotedSql(const QString& text, QChar quote)
{
    QString doubled = text;
    doubled.replace(quote, QString(2, quote));
    return quote + doubled + quote;
}

QString SqlValue(const QVariant& value, QChar quote)
{
    // Tested before the type, because a null variant can still carry a type id and would then be
    // written as a value of that type.
    if (!value.isValid() || value.isNull())
        return QStringLiteral("NULL");
    switch (value.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::LongLong: case QMetaType::ULongLong: case QMetaType::Short: case QMetaType::UShort:
        return value.toString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QChar:
        return QuotedSql(QString(value.toChar()), quote);
    // Fifteen significant digits hide binary rounding, so 0.1 + 0.2 is written as 0.3. Large
    // magnitudes switch to an exponent: 1e15 becomes 1e+15.
    case QMetaType::Double: case QMetaType::Float:
        // Written without the locale, so a German decimal comma never reaches the statement.
        return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::QString:
        return QuotedSql(value.toString(), quote);
    case QMetaType::QDate:
        return QuotedSql(value.toDate().toString(QStringLiteral("dd.MM.yyyy")), quote);
    case QMetaType::QTime:
        return QuotedSql(value.toTime().toString(QStringLiteral("HH:mm:ss")), quote);
    case QMetaType::QDateTime:
        return QuotedSql(value.toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")), quote);
    default:
        return QString();
    }
}

namespace {

// The condition clause of a value list, each value written by valueText.
template <typename ValueText>
QString conditionClause(const QVariantList& where, ValueText valueText)
{
    if (where.isEmpty())
        return QString();
    // A single element is either a ready clause or one condition without a value. The keyword is
    // compared from the second character on, so a ready clause must have exactly one character,
    // normally a space, before WHERE; other texts fall through and get the keyword put in front.
    if (where.size() == 1) {
        const QString only = where[0].toString();
        if (only.isEmpty())
            return QString();
        if (only.mid(1, 6).compare(QStringLiteral("WHERE "), Qt::CaseInsensitive) == 0)
            return only;
    }
    QString clause = QStringLiteral(" WHERE ");
    // Even positions are column texts, odd ones their values: {"A=", 1, "B IS NULL"} gives " WHERE
    // A=1 AND B IS NULL". The AND belongs to the loop, so the column texts carry the comparison
    // but no joining word.
    for (qsizetype i = 0; i < where.size(); i += 2) {
        if (i > 0)
            clause += QStringLiteral(" AND ");
        clause += where[i].toString();
        if (i + 1 < where.size())
            clause += valueText(where[i + 1]);
    }
    return clause;
}

} // namespace

QString BuildWhere(const QVariantList& where, QChar quote)
{
    return conditionClause(where, [quote](const QVariant& v) { return SqlValue(v, quote); });
}

namespace {

QStringList withWhere(QStringList lines, const QVariantList& where)
{
    // An empty condition list adds no line, so the statement then covers the whole table; for
    // UPDATE and DELETE that means every row.
    const QString clause = BuildWhere(where);
    if (!clause.isEmpty())
        lines << clause;
    return lines;
}

} // namespace

QStringList SelectLines(const QString& table, const QString& column, const QVariantList& where)
{
    return withWhere({QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + table}, where);
}

QStringList CountLines(const QString& table, const QVariantList& where)
{
    return withWhere({QStringLiteral("SELECT COUNT(*) FROM ") + table}, where);
}

// The condition text must bring its own WHERE; it is added as a line even when it is empty.
QStringList CountLines(const QString& table, const QString& conditionText)
{
    return {QStringLiteral("SELECT COUNT(*) FROM ") + table, conditionText};
}

QStringList MaxLines(const QString& table, const QString& column)
{
    return {QStringLiteral("SELECT MAX(") + column + QStringLiteral(") FROM ") + table};
}

QStringList InsertLines(const QString& table, const QVariantList& columnValues)
{
    QStringList columns;
    QStringList values;
    // A last column without a value is dropped here, so names and values stay equal in number.
    for (qsizetype i = 0; i + 1 < columnValues.size(); i += 2) {
        columns << columnValues[i].toString();
        values << SqlValue(columnValues[i + 1]);
    }
    QStringList lines{QStringLiteral("Insert INTO ") + table, QStringLiteral("(") + columns.join(QLatin1Char(',')) + QStringLiteral(")"),
                      QStringLiteral("VALUES(")};
    // Each value gets its own line, with the comma in front from the second on: {"A", 1, "B", "x"}
    // ends in the lines (A,B) / VALUES( / 1 / ,'x' / ).
    for (qsizetype i = 0; i < values.size(); ++i)
        lines << (i == 0 ? values[i] : QStringLiteral(",") + values[i]);
    lines << QStringLiteral(")");
    return lines;
}

QStringList UpdateLines(const QString& table, const QVariantList& columnValues, const QVariantList& where)
{
    QStringList lines{QStringLiteral("UPDATE ") + table};
    for (qsizetype i = 0; i + 1 < columnValues.size(); i += 2) {
        const QString assignment = columnValues[i].toString() + QStringLiteral(" = ") + SqlValue(columnValues[i + 1]);
        lines << (i == 0 ? QStringLiteral(" SET ") : QStringLiteral(",")) + assignment;
    }
    return withWhere(lines, where);
}

QStringList DeleteLines(const QString& table, const QVariantList& where)
{
    return withWhere({QStringLiteral("Delete from ") + table}, where);
}

namespace {

// A value as a statement parameter: the kinds SqlValue writes as literals.
bool asParameter(const QVariant& value, QVariantList& params)
{
    // NULL still takes a place in the list, because parameters are matched to the "?" marks by
    // position.
    if (!value.isValid() || value.isNull()) {
        params << QVariant();
        return true;
    }
    switch (value.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::LongLong: case QMetaType::ULongLong: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::QString:
    case QMetaType::QDate: case QMetaType::QTime: case QMetaType::QDateTime:
        params << value;
        return true;
    // Bound as the number 1 or 0, matching the literal that SqlValue writes.
    case QMetaType::Bool:
        params << (value.toBool() ? 1 : 0);
        return true;
    case QMetaType::QChar:
        params << QString(value.toChar());
        return true;
    // Nothing is appended for an unsupported kind, although its "?" is still written. The list is
    // then shorter than the marks, so the text must not be run when ok is false.
    default:
        return false;
    }
}

// The condition clause with placeholders and their values.
QString whereWithParameters(const QVariantList& where, QVariantList& params, bool& ok)
{
    return conditionClause(where, [&](const QVariant& v) {
        // asParameter stands before the && so that it runs for every value; with ok first, one
        // failure would skip collecting the later ones. A ready clause never gets here and brings
        // no parameters.
        ok = asParameter(v, params) && ok;
        return QStringLiteral("?");
    });
}

} // namespace

ParamStatement InsertStatement(const QString& table, const QVariantList& columnValues)
{
    ParamStatement st;
    QStringList columns;
    QStringList marks;
    for (qsizetype i = 0; i + 1 < columnValues.size(); i += 2) {
        columns << columnValues[i].toString();
        marks << QStringLiteral("?");
        st.ok = asParameter(columnValues[i + 1], st.params) && st.ok;
    }
    st.text = QStringLiteral("Insert INTO ") + table + QStringLiteral(" (") + columns.join(QLatin1Char(','))
            + QStringLiteral(") VALUES(") + marks.join(QLatin1Char(',')) + QStringLiteral(")");
    return st;
}

// The SET values must enter params before the condition's values, as their marks come first in the
// text: {"A", 1} with {"ID=", 5} gives "UPDATE T SET A = ? WHERE ID=?" and the parameters 1, 5.
ParamStatement UpdateStatement(const QString& table, const QVariantList& columnValues, const QVariantList& where)
{
    ParamStatement st;
    QStringList assignments;
    for (qsizetype i = 0; i + 1 < columnValues.size(); i += 2) {
        assignments << columnValues[i].toString() + QStringLiteral(" = ?");
        st.ok = asParameter(columnValues[i + 1], st.params) && st.ok;
    }
    st.text = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + assignments.join(QLatin1Char(','))
            + whereWithParameters(where, st.params, st.ok);
    return st;
}

ParamStatement DeleteStatement(const QString& table, const QVariantList& where)
{
    ParamStatement st;
    st.text = QStringLiteral("Delete from ") + table + whereWithParameters(where, st.params, st.ok);
    return st;
}
