/*
 * Turns report text with bracketed expressions into printed text. expand cuts out each bracketed
 * part, evaluate finds its value by testing the possible forms in a fixed order, and formatValue
 * makes text of the result. Function arguments go back through evaluate, except the field
 * reference of SUM, which is only split into its names. Rows, variables, page numbers and sums all
 * come from the ExpressionContext, and a name that cannot be resolved becomes an invalid value,
 * which prints as empty text.
 */
#include "reports/engine/expression.h"

#include "reports/engine/reportdata.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>

namespace reports {

namespace {

// The size test keeps a lone quote mark from counting as both the opening and the closing one.
bool isQuoted(const QString& s, QChar q)
{
    return s.size() >= 2 && s.front() == q && s.back() == q;
}

// The position of the bracket closing the one at `open`, -1 when missing; quotes hide brackets.
qsizetype matchingClose(const QString& text, qsizetype open, QChar opening, QChar closing)
{
    // The scan starts on the opening bracket itself, which raises depth to 1; the result is the
    // bracket that brings it back to 0. In ['a]b'] the first ] lies inside quotes and is passed
    // over.
    int depth = 0;
    QChar quote;
    for (qsizetype i = open; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == opening) {
            ++depth;
        } else if (c == closing && --depth == 0) {
            return i;
        }
    }
    return -1;
}

// The arguments of a call, split at commas outside quotes and parentheses.
QStringList splitArguments(const QString& text)
{
    QStringList args;
    QString current;
    // Angle brackets nest like parentheses, so "a, g(b, c)" gives the two arguments "a" and "g(b,
    // c)".
    int depth = 0;
    QChar quote;
    for (const QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('(') || c == QLatin1Char('<')) {
            ++depth;
        } else if (c == QLatin1Char(')') || c == QLatin1Char('>')) {
            --depth;
        } else if (c == QLatin1Char(',') && depth == 0) {
            args.append(current.trimmed());
            current.clear();
            continue;
        }
        current += c;
    }
    // Blank text gives no arguments, but after a comma the last one is kept even when empty: "a,"
    // gives "a" and "".
    if (!current.trimmed().isEmpty() || !args.isEmpty())
        args.append(current.trimmed());
    return args;
}

// Whole numbers stay qlonglong; the rest is tried as a double with a decimal point. Text that is
// neither gives an invalid value.
QVariant numberLiteral(const QString& text)
{
    bool ok = false;
    const qlonglong whole = text.toLongLong(&ok);
    if (ok)
        return whole;
    const double value = text.toDouble(&ok);
    return ok ? QVariant(value) : QVariant();
}

// Text may use a decimal comma, so "1,5" gives 1.5. A failed conversion overwrites number as well,
// so a caller that wants a default must set it again afterwards.
bool toNumber(const QVariant& value, double* number)
{
    if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        *number = value.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        return ok;
    }
    bool ok = false;
    *number = value.toDouble(&ok);
    return ok;
}

QVariant callFunction(const QString& name, const QStringList& args, const ExpressionContext& context)
{
    if (name.compare(QLatin1String("SUM"), Qt::CaseInsensitive) == 0 && args.size() == 1) {
        QString dataset, field;
        // The argument is not evaluated: the sum is looked up by the names of dataset and field,
        // not by the value in the current row.
        if (!context.sum || !Expression::splitField(args[0], &dataset, &field))
            return {};
        return context.sum(dataset, field);
    }
    if (name.compare(QLatin1String("GetTimeStr"), Qt::CaseInsensitive) == 0 && !args.isEmpty()) {
        double minutes = 0, kind = context.data ? context.data->timeFormat() : 1;
        if (!toNumber(Expression::evaluate(args[0], context), &minutes))
            minutes = 0;
        // A second argument that is not numeric falls back to 1, not to the report's own time
        // display, which applies only when the argument is left out.
        if (args.size() > 1 && !toNumber(Expression::evaluate(args[1], context), &kind))
            kind = 1;
        return Expression::getTimeStr(qint64(std::llround(minutes)), int(kind));
    }
    return {};
}

QVariant variableValue(const QString& name, const ExpressionContext& context)
{
    if (!context.data)
        return {};
    const QVariant value = context.data->variable(name);
    // A text variable stored with single quotes around it is returned without them.
    if (value.typeId() == QMetaType::QString && isQuoted(value.toString(), QLatin1Char('\'')))
        return value.toString().mid(1, value.toString().size() - 2);
    return value;
}

// The current row is tried before the master row, so a detail band can show fields of both
// datasets. Outside these two there is no row to read and the value is invalid.
QVariant fieldValue(const QString& dataset, const QString& field, const ExpressionContext& context)
{
    if (context.row && dataset == context.dataset)
        return context.row->value(field);
    if (context.masterRow && dataset == context.masterDataset)
        return context.masterRow->value(field);
    return {};
}

// Delphi-style date format letters turned into Qt's: m month, n minute.
QString qtDateFormat(const QString& format)
{
    QString result;
    // Each letter is mapped once from the input, so the m made from n is not turned into M again:
    // "hh:nn" gives "hh:mm".
    for (const QChar c : format) {
        if (c == QLatin1Char('m'))
            result += QLatin1Char('M');
        else if (c == QLatin1Char('n'))
            result += QLatin1Char('m');
        else
            result += c;
    }
    return result;
}

// Number formats such as "#,##0.00" hold none of these letters; formatValue relies on that to tell
// the two kinds apart.
bool isDateFormat(const QString& format)
{
    return format.contains(QLatin1Char('d')) || format.contains(QLatin1Char('y'))
        || format.contains(QLatin1Char('h')) || format.contains(QLatin1Char('n'));
}

// The characters after the point set the decimals, and a comma turns on grouping: 1234.5 gives
// "1.234,50" with "#,##0.00" but "1234,50" with "0.00".
QString formatNumber(double value, const QString& format)
{
    const qsizetype point = format.indexOf(QLatin1Char('.'));
    const int decimals = point < 0 ? 0 : int(format.size() - point - 1);
    QLocale german(QLocale::German, QLocale::Germany);
    if (!format.contains(QLatin1Char(',')))
        german.setNumberOptions(QLocale::OmitGroupSeparator);
    return german.toString(value, 'f', decimals);
}

// Text is read as an ISO date, and a bare time gets a fixed day because a QDateTime needs one. A
// value that yields no valid moment is shown as its own text.
QString formatDate(const QVariant& value, const QString& format)
{
    QDateTime moment = value.toDateTime();
    if (value.typeId() == QMetaType::QString)
        moment = QDateTime::fromString(value.toString(), Qt::ISODate);
    if (value.typeId() == QMetaType::QTime)
        moment = QDateTime(QDate(1899, 12, 30), value.toTime());
    return moment.isValid() ? moment.toString(qtDateFormat(format)) : value.toString();
}

QString plainText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // The limit keeps the cast to qint64 in range. Other values get 15 significant digits,
        // which hides binary rounding: 0.1 + 0.2 prints as "0,3".
        if (d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
    }
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm"));
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

} // namespace

bool Expression::splitField(const QString& reference, QString* dataset, QString* field)
{
    QString ref = reference.trimmed();
    if (ref.startsWith(QLatin1Char('<')) && ref.endsWith(QLatin1Char('>')))
        ref = ref.mid(1, ref.size() - 2).trimmed();
    // For D."F" the dot is at 1 and the size is 5, so the dataset is "D" and the field is mid(3,
    // 1), "F". The size test demands a closing quote separate from the opening one. On false the
    // outputs stay untouched.
    const qsizetype dot = ref.indexOf(QLatin1String(".\""));
    if (dot <= 0 || !ref.endsWith(QLatin1Char('"')) || ref.size() < dot + 3)
        return false;
    *dataset = ref.left(dot);
    *field = ref.mid(dot + 2, ref.size() - dot - 3);
    return true;
}

// The order of the tests decides: the page and line names win over variables of the same name, and
// text starting with a digit or a minus is a number or nothing. Only what fits no other form is
// looked up as a variable.
QVariant Expression::evaluate(const QString& expression, const ExpressionContext& context)
{
    QString expr = expression.trimmed();
    if (expr.startsWith(QLatin1Char('<')) && expr.endsWith(QLatin1Char('>')))
        expr = expr.mid(1, expr.size() - 2).trimmed();
    if (expr.compare(QLatin1String("Page#"), Qt::CaseInsensitive) == 0)
        return context.page;
    if (expr.compare(QLatin1String("TotalPages#"), Qt::CaseInsensitive) == 0)
        return context.totalPages;
    if (expr.compare(QLatin1String("Line#"), Qt::CaseInsensitive) == 0)
        return context.line;
    if (isQuoted(expr, QLatin1Char('\'')))
        return expr.mid(1, expr.size() - 2);
    if (!expr.isEmpty() && (expr[0].isDigit() || expr[0] == QLatin1Char('-')))
        return numberLiteral(expr);
    const qsizetype paren = expr.indexOf(QLatin1Char('('));
    // The bracket closing the first one must be the last character. GetTimeStr(90, 1) has its
    // bracket at 10 and size 17, so mid(11, 5) passes on "90, 1" and the result is "1:30".
    if (paren > 0 && expr.endsWith(QLatin1Char(')')) && matchingClose(expr, paren, QLatin1Char('('), QLatin1Char(')')) == expr.size() - 1)
        return callFunction(expr.left(paren).trimmed(), splitArguments(expr.mid(paren + 1, expr.size() - paren - 2)), context);
    QString dataset, field;
    if (splitField(expr, &dataset, &field))
        return fieldValue(dataset, field, context);
    return variableValue(expr, context);
}

QString Expression::formatValue(const QVariant& value, const QString& format)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (format.isEmpty())
        return plainText(value);
    if (isDateFormat(format))
        return formatDate(value, format);
    double number = 0;
    if (toNumber(value, &number))
        return formatNumber(number, format);
    return plainText(value);
}

bool Expression::isZero(const QVariant& value)
{
    // A missing value is not a zero, and neither is the Bool false, which therefore still prints
    // when zeros are hidden.
    if (!value.isValid() || value.isNull())
        return false;
    if (value.typeId() == QMetaType::QString) {
        // One group after a separator is allowed, so "0:00" and "-0,00" count as zero while "0:05"
        // does not.
        static const QRegularExpression zero(QStringLiteral("^\\s*-?0+([:,.]0+)?\\s*$"));
        return zero.match(value.toString()).hasMatch();
    }
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok && number == 0 && value.typeId() != QMetaType::Bool;
}

QString Expression::expand(const QString& text, const ExpressionContext& context, const QString& format, bool hideZeros)
{
    QString result;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('['), pos);
        const qsizetype close = open < 0 ? -1 : matchingClose(text, open, QLatin1Char('['), QLatin1Char(']'));
        // Without a complete bracket pair the rest of the text is copied unchanged.
        if (close < 0) {
            result += text.mid(pos);
            break;
        }
        result += text.mid(pos, open - pos);
        const QVariant value = evaluate(text.mid(open + 1, close - open - 1), context);
        if (!(hideZeros && isZero(value)))
            result += formatValue(value, format);
        // Work goes on behind the bracket, so brackets inside an inserted value are not expanded
        // again.
        pos = close + 1;
    }
    return result;
}

QString Expression::getTimeStr(qint64 minutes, int kind)
{
    // The sign is split off first, since -35 / 60 is 0 and would lose it. For -95 minutes kind 1
    // gives "-1:35"; kind 2 computes 35 * 100 / 60 = 58 and gives "-1,58".
    const QString sign = minutes < 0 ? QStringLiteral("-") : QString();
    const qint64 m = minutes < 0 ? -minutes : minutes;
    switch (kind) {
    case 1:
        return sign + QStringLiteral("%1:%2").arg(m / 60).arg(m % 60, 2, 10, QLatin1Char('0'));
    case 2:
        return sign + QStringLiteral("%1,%2").arg(m / 60).arg((m % 60) * 100 / 60, 2, 10, QLatin1Char('0'));
    default:
        return sign + QString::number(m);
    }
}

} // namespace reports
