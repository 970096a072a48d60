#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <QVariant>

// Statement texts of the shared SQL operations, built from a table name and value lists.
// Pure functions: nothing here touches a database.
//
// A value list alternates column texts and values: in a condition list the column text
// carries its comparison ("MA_ID=", " AND ZS_BUDATE >= "), in a SET or INSERT list it is the
// bare column name. A value becomes SQL text through SqlValue, whose quoting keeps any text
// a literal: it can never end the literal or add to the statement.

// integer -> digits; bool -> 1/0; QChar -> quoted character; double -> number with "."; text
// -> quoted; invalid/null -> NULL; QDate -> quoted "dd.mm.yyyy", QTime -> quoted
// "hh:mm:ss", QDateTime -> quoted "dd.mm.yyyy hh:mm:ss"; any other kind -> empty text.
QString SqlValue(const QVariant& value, QChar quote = QLatin1Char('\''));

// Text in quotes with every quote inside doubled.
QString QuotedSql(const QString& text, QChar quote = QLatin1Char('\''));

// The condition clause of a value list: empty, a ready " WHERE ..." clause given as the only
// element, or " WHERE " with the pairs joined by " AND " (a last element without a value is
// appended as it is).
QString BuildWhere(const QVariantList& where, QChar quote = QLatin1Char('\''));

QStringList SelectLines(const QString& table, const QString& column, const QVariantList& where);
QStringList CountLines(const QString& table, const QVariantList& where);
QStringList CountLines(const QString& table, const QString& conditionText);
QStringList MaxLines(const QString& table, const QString& column);
QStringList InsertLines(const QString& table, const QVariantList& columnValues);
QStringList UpdateLines(const QString& table, const QVariantList& columnValues, const QVariantList& where);
QStringList DeleteLines(const QString& table, const QVariantList& where);

// The same statements with "?" placeholders and their values, so that a statement of one
// shape is prepared once and run with new values. `ok` is false when a value cannot be
// passed as a parameter (the caller then runs the literal text).
struct ParamStatement
{
    QString text;
    QVariantList params;
    bool ok = true;
};
ParamStatement InsertStatement(const QString& table, const QVariantList& columnValues);
ParamStatement UpdateStatement(const QString& table, const QVariantList& columnValues, const QVariantList& where);
ParamStatement DeleteStatement(const QString& table, const QVariantList& where);
