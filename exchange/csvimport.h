#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Delimited text files as clerks bring them, mapped onto a fixed list of target fields:
// reading the file in its encoding, splitting its lines, the mapping with default values and
// conversion tables, the rows it yields, and the named setting that remembers a mapping.

enum class CsvEncoding { Utf8, Windows1252, Iso88591, Oem850 };

// The encodings offered, by their names in the dialog.
QString CsvEncodingName(CsvEncoding encoding);
QList<CsvEncoding> CsvEncodings();
// A byte-order mark or text that is valid UTF-8 with characters beyond ASCII means UTF-8;
// anything else is taken for Windows-1252, which ISO 8859-1 files are read right by too.
CsvEncoding GuessCsvEncoding(const QByteArray& bytes);
// The file's text in its encoding, a byte-order mark dropped.
QString DecodeCsv(const QByteArray& bytes, CsvEncoding encoding);

// Splits one line: a value in quote characters may hold delimiters, and a doubled quote
// inside stands for one; a delimiter at the end adds a last empty value. Values keep their
// blanks here; they are trimmed when the rows are built, so an empty first or last column
// of a tab-separated file keeps its place.
QStringList SplitCsvLine(const QString& line, QChar delimiter, QChar quote);

// The lines of a file split into values, CR LF or LF. Empty lines and lines of blank values
// are left out.
QList<QStringList> ReadCsvTable(const QString& text, QChar delimiter, QChar quote);

struct TCsvMapping
{
    QStringList fields;             // the target fields, in order
    QList<int> columns;             // per field: the file column, 1-based; 0 = not mapped
    QStringList headers;            // per field: the name of its column in the field-name row
    QStringList defaults;           // per field: the value of an empty cell
    QList<QList<QPair<QString, QString>>> conversions;  // per field: old value -> new value
    QChar delimiter = QLatin1Char(';');
    QChar quote = QLatin1Char('"');
    int skipStart = 0;
    int skipEnd = 0;
    bool firstRowNames = false;
    bool dosConversion = false;
    CsvEncoding encoding = CsvEncoding::Utf8;

    explicit TCsvMapping(const QStringList& targetFields = {});
    int indexOf(const QString& field) const { return int(fields.indexOf(field)); }
    bool isMapped(const QString& field) const;
    // Maps a field to a file column (0 unmaps it); another field on that column loses it.
    void map(const QString& field, int column);
    // With a field-name row: maps every field whose remembered header occurs in that row.
    void mapByHeaders(const QList<QStringList>& table);
};

// The data rows (after the skipped start rows and the field-name row, before the skipped end
// rows), one value per target field: the trimmed cell of its column, converted by its table
// (case-insensitive), or its default when empty.
QList<QStringList> BuildCsvRows(const QList<QStringList>& table, const TCsvMapping& mapping);

// The named setting as stored: items of an unsigned 64-bit little-endian length and that
// many bytes (field names, columns, headers, DOS flag, name-row flag, skip counts, delimiter,
// quote, defaults, conversion tables; then the encoding).
QByteArray EncodeCsvSetting(const TCsvMapping& mapping);
// Applies a stored setting to a mapping: per-field values by field name, so a setting made
// for other fields sets only the fields of the same names. False when it holds nothing.
bool ApplyCsvSetting(const QByteArray& setting, TCsvMapping& mapping);

class TSetup;

// The named settings of an import kind in a section of the settings file, each the stored
// setting as hexadecimal text.
QStringList CsvSettingNames(TSetup& setup, const QString& section);
bool LoadCsvSetting(TSetup& setup, const QString& section, const QString& name, TCsvMapping& mapping);
void SaveCsvSetting(TSetup& setup, const QString& section, const QString& name, const TCsvMapping& mapping);
void RemoveCsvSetting(TSetup& setup, const QString& section, const QString& name);
