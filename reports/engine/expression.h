#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>

namespace reports {

class ReportData;

// What an expression can see while a band is printed: the report data, the current row of
// the master dataset, the page numbers and the running sums of the group or report.
struct ExpressionContext {
    const ReportData* data = nullptr;
    QString dataset;                 // name of the master dataset
    const QVariantMap* row = nullptr; // its current row, or nullptr outside master rows
    // In a detail band: the master dataset and the master row the detail rows belong to.
    QString masterDataset;
    const QVariantMap* masterRow = nullptr;
    int line = 0; // [Line#]: the line of the data band, from 1
    int page = 1;
    int totalPages = 1;
    // Sum of a dataset field over the rows of the current group (or the report); may be empty.
    std::function<double(const QString& dataset, const QString& field)> sum;
};

// Expansion of text objects: "[...]" parts are evaluated and replaced by their text.
// Supported: [Variable], [Dataset."FIELD"], [Page#], [TotalPages#], [Line#],
// [SUM(<Dataset."FIELD">)], [GetTimeStr(minutes, kind)], [GetTimeStr(minutes)] in the report's
// time display (ReportData::timeFormat), numbers and 'strings'. Unknown names give empty text.
class Expression {
public:
    // The text with every [expression] replaced; format applies to the values of the expressions.
    // With hideZeros a value that is zero gives an empty text.
    static QString expand(const QString& text, const ExpressionContext& context, const QString& format = {},
                          bool hideZeros = false);
    // Whether a value is a zero: the number 0 or a text such as "0", "0:00", "0,00".
    static bool isZero(const QVariant& value);
    // The value of one expression (without brackets); invalid when unknown.
    static QVariant evaluate(const QString& expression, const ExpressionContext& context);
    // A value as text with a format: "0.00", "#,##0.00" (German separators) for numbers,
    // "dd.mm.yyyy hh:nn" for dates (m month, n minute). No format: plain text.
    static QString formatValue(const QVariant& value, const QString& format);
    // Minutes as text: kind 0 whole minutes, 1 "h:mm", 2 decimal hours with a comma and two
    // truncated hundredths; a negative value is its absolute value's text after "-".
    static QString getTimeStr(qint64 minutes, int kind);
    // Splits a field reference `Dataset."FIELD"` (optionally in <>); false when not one.
    static bool splitField(const QString& reference, QString* dataset, QString* field);
};

} // namespace reports
