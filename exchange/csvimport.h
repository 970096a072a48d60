#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <memory>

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
// The same for a whole file, read piece by piece.
CsvEncoding GuessCsvEncoding(QIODevice& device);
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

// A cell as a value: control characters (NUL, a CR or tab inside a value, ...) removed and
// the blanks around trimmed.
QString CleanCsvValue(const QString& cell);

// One data row of a file row: per target field the cleaned cell of its column, converted by
// its table (case-insensitive), or its default when empty.
QStringList BuildCsvRow(const QStringList& cells, const TCsvMapping& mapping);

// The data rows (after the skipped start rows and the field-name row, before the skipped end
// rows), each built by BuildCsvRow.
QList<QStringList> BuildCsvRows(const QList<QStringList>& table, const TCsvMapping& mapping);

// The data rows an import reads, one at a time, so that a file of any size is imported in
// bounded memory.
class ICsvRows
{
public:
    virtual ~ICsvRows() = default;
    virtual int count() const = 0;
    // The next row; false after the last.
    virtual bool next(QStringList& row) = 0;
};

// Rows already built.
class TCsvListRows : public ICsvRows
{
public:
    explicit TCsvListRows(const QList<QStringList>& rows) : m_rows(rows) {}
    int count() const override { return int(m_rows.size()); }
    bool next(QStringList& row) override;

private:
    QList<QStringList> m_rows;
    qsizetype m_at = 0;
};

// A file's lines split into values as ReadCsvTable splits them, decoded piece by piece.
class TCsvLineReader
{
public:
    TCsvLineReader(CsvEncoding encoding, QChar delimiter, QChar quote);
    // False with the reason when the file cannot be opened.
    bool open(const QString& path, QString& error);
    // The next line that holds a value that is not blank; false at the end of the file.
    bool next(QStringList& values);

private:
    bool nextLine(QString& line);

    QFile m_file;
    QStringDecoder m_decoder;
    QChar m_delimiter;
    QChar m_quote;
    QString m_buffer;
    qsizetype m_at = 0;
    bool m_atEnd = false;
};

// The data rows of a file under a mapping, read from the file as they are asked for.
class TCsvFileRows : public ICsvRows
{
public:
    explicit TCsvFileRows(const TCsvMapping& mapping);
    // Counts the data rows in a first pass over the file, then opens it for reading them;
    // false with the reason when the file cannot be read.
    bool open(const QString& path, QString& error);
    int count() const override { return m_count; }
    bool next(QStringList& row) override;

private:
    TCsvMapping m_mapping;
    std::unique_ptr<TCsvLineReader> m_reader;
    int m_count = 0;
    int m_read = 0;
};

// The beginning of a file for showing it: its first `limit` table rows and the number of
// all of them.
struct TCsvPreview
{
    QList<QStringList> table;
    int totalRows = 0;
};
bool ReadCsvPreview(const QString& path, const TCsvMapping& mapping, int limit, TCsvPreview& preview, QString& error);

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
