#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace reports {

// A list as the clerk passes it on: column headings and rows of cell texts.
struct CsvTable {
    QStringList headings;
    QList<QStringList> rows;
};

// The table as a spreadsheet reads it: UTF-8 with a byte order mark, cells separated by
// semicolons, lines ended by CR LF; a cell holding a semicolon, a quote or a line break is
// enclosed in double quotes with its quotes doubled.
QByteArray CsvText(const CsvTable& table);

// A value as a cell: numbers with a decimal comma and no thousands separator, dates
// "dd.MM.yyyy", moments "dd.MM.yyyy hh:mm", null as an empty cell.
QString CsvCell(const QVariant& value);

// Minutes as decimal hours with two decimals and a decimal comma (510 → "8,50"), a number
// a spreadsheet can add up.
QString CsvHours(qint64 minutes);

// Writes the table to the file through a temporary file, so that a failed write leaves no
// half file; false with the reason in `error` on failure.
bool WriteCsv(const QString& path, const CsvTable& table, QString* error = nullptr);

} // namespace reports
