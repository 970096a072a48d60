/*
 * Turns delimited text into rows of a given list of target fields and stores the mapping that does
 * so as a setting. Bytes are decoded, cut into lines at each LF, split into cells and freed of
 * blank rows; BuildCsvRow then picks, cleans, converts and defaults one value per field. This
 * works on a whole text in memory or on a file read in pieces. Both ways go through tableRow, so
 * skip counts refer to the same rows. Lines are cut before quotes are looked at, so a quoted value
 * cannot span lines.
 */
#include "exchange/csvimport.h"

#include "database/setupsection.h"

#include <QStringDecoder>

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

QString lines(const QStringList& values) { return values.join(kLineEnd); }
// Splitting an empty text would give one empty entry, so the empty list is returned explicitly.
QStringList unlines(const QString& text) { return text.isEmpty() ? QStringList() : text.split(kLineEnd); }

// Appends the length as eight bytes, lowest first, and then the text. The length counts UTF-8
// bytes, not characters: "ab" becomes 02, seven zero bytes, 61 62.
void addItem(QByteArray& out, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    quint64 length = quint64(bytes.size());
    for (int i = 0; i < 8; ++i)
        out.append(char((length >> (8 * i)) & 0xff));
    out.append(bytes);
}

// Reverses addItem. Data that breaks off inside an item yields the complete items before it, so
// callers must expect a short list.
QStringList readItems(const QByteArray& in)
{
    QStringList items;
    qsizetype at = 0;
    while (in.size() - at >= 8) {
        quint64 length = 0;
        // The cast to quint8 comes first because a plain char may be signed: a length byte of C8
        // (200) would otherwise turn negative and set all the higher bits.
        for (int i = 0; i < 8; ++i)
            length |= quint64(quint8(in[at + i])) << (8 * i);
        at += 8;
        // Compared unsigned, before the conversion to qsizetype, so an oversized length ends the
        // loop instead of becoming negative.
        if (length > quint64(in.size() - at))
            break;
        items << QString::fromUtf8(in.mid(at, qsizetype(length)));
        at += qsizetype(length);
    }
    return items;
}

QString conversionLine(const QList<QPair<QString, QString>>& pairs)
{
    QStringList parts;
    for (const auto& [from, to] : pairs)
        parts << from + QLatin1Char('=') + to;
    return parts.join(QLatin1Char(','));
}

QList<QPair<QString, QString>> conversionPairs(const QString& line)
{
    QList<QPair<QString, QString>> pairs;
    // Each part is cut at its first equals sign, so "a=b=c" converts "a" to "b=c". Parts without a
    // sign or with nothing before it are dropped; "a=" is kept and converts to an empty value.
    for (const QString& part : line.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        if (eq > 0)
            pairs.append({part.left(eq), part.mid(eq + 1)});
    }
    return pairs;
}

bool allBlank(const QStringList& values)
{
    return std::all_of(values.begin(), values.end(), [](const QString& v) { return v.trimmed().isEmpty(); });
}

// A line of the file as a table row: a line end's CR dropped; false for a line without a
// value that is not blank.
bool tableRow(QString line, QChar delimiter, QChar quote, QStringList& values)
{
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    if (line.trimmed().isEmpty())
        return false;
    // A line such as ";;" is not blank itself but splits into empty cells only, so the cells are
    // checked as well. The caller's values are overwritten even when the result is false.
    values = SplitCsvLine(line, delimiter, quote);
    return !allBlank(values);
}

QStringDecoder decoderFor(CsvEncoding encoding)
{
    switch (encoding) {
    case CsvEncoding::Utf8: return QStringDecoder(QStringDecoder::Utf8);  // drops a byte-order mark
    case CsvEncoding::Iso88591: return QStringDecoder(QStringDecoder::Latin1);
    case CsvEncoding::Windows1252:
    case CsvEncoding::Oem850: {
        // These two are requested by name, and Qt may not offer them on every build. Latin-1 then
        // stands in, so that reading goes on with at most some characters wrong.
        QStringDecoder decoder(encoding == CsvEncoding::Windows1252 ? "windows-1252" : "IBM850");
        return decoder.isValid() ? std::move(decoder) : QStringDecoder(QStringDecoder::Latin1);
    }
    }
    return QStringDecoder(QStringDecoder::Utf8);
}

constexpr qint64 kChunk = 1 << 16;

// How many bytes at the end of a piece begin a UTF-8 character that the next piece ends.
qsizetype unfinishedUtf8Tail(const QByteArray& bytes)
{
    // Walks back to the last lead byte and compares the length it announces with the bytes
    // present. A piece ending in E2 82 gives 2, since E2 starts three bytes; one ending in C3 A9
    // is complete and gives 0. After three continuation bytes nothing is held back, and the
    // validity check decides.
    for (qsizetype back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const uchar c = uchar(bytes[bytes.size() - back]);
        if ((c & 0xC0) == 0x80)
            continue;  // a continuation byte: its lead byte is further back
        const int length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}

QString openError(const QString& path, const QFile& file)
{
    return QStringLiteral("Die Datei %1 kann nicht gelesen werden:\n%2").arg(path, file.errorString());
}

} // namespace

QString CsvEncodingName(CsvEncoding encoding)
{
    switch (encoding) {
    case CsvEncoding::Utf8: return QStringLiteral("UTF-8");
    case CsvEncoding::Windows1252: return QStringLiteral("Windows-1252 (ANSI)");
    case CsvEncoding::Iso88591: return QStringLiteral("ISO 8859-1");
    case CsvEncoding::Oem850: return QStringLiteral("DOS (CP 850)");
    }
    return {};
}

QList<CsvEncoding> CsvEncodings()
{
    return {CsvEncoding::Utf8, CsvEncoding::Windows1252, CsvEncoding::Iso88591, CsvEncoding::Oem850};
}

// Reads from the device's current position and settles on Windows-1252 at the first invalid piece.
// Plain ASCII and empty input come out as UTF-8.
CsvEncoding GuessCsvEncoding(QIODevice& device)
{
    QByteArray pending;  // a character begun at the end of the last piece
    while (!device.atEnd()) {
        const QByteArray piece = device.read(kChunk);
        if (piece.isEmpty())
            break;
        const QByteArray bytes = pending + piece;
        // Nothing can follow the last piece, so a character cut off there is not held back and
        // makes the input invalid.
        const qsizetype tail = device.atEnd() ? 0 : unfinishedUtf8Tail(bytes);
        if (!QByteArrayView(bytes).first(bytes.size() - tail).isValidUtf8())
            return CsvEncoding::Windows1252;
        pending = bytes.right(tail);
    }
    return CsvEncoding::Utf8;
}

CsvEncoding GuessCsvEncoding(const QByteArray& bytes)
{
    // Must come before the round trip below: fromUtf8 drops the byte-order mark, so the bytes
    // would come back three shorter and the text would be taken for Windows-1252.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return CsvEncoding::Utf8;
    // Invalid UTF-8 does not survive the way there and back.
    return QString::fromUtf8(bytes).toUtf8() == bytes ? CsvEncoding::Utf8 : CsvEncoding::Windows1252;
}

// Decodes a whole file at once, with the same fallback to Latin-1 as decoderFor, so that text from
// memory and from a file reads alike.
QString DecodeCsv(const QByteArray& bytes, CsvEncoding encoding)
{
    switch (encoding) {
    case CsvEncoding::Utf8: {
        QStringDecoder decoder(QStringDecoder::Utf8);
        return decoder.decode(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
    }
    case CsvEncoding::Iso88591:
        return QString::fromLatin1(bytes);
    case CsvEncoding::Windows1252: {
        QStringDecoder decoder("windows-1252");
        return decoder.isValid() ? QString(decoder.decode(bytes)) : QString::fromLatin1(bytes);
    }
    case CsvEncoding::Oem850: {
        QStringDecoder decoder("IBM850");
        return decoder.isValid() ? QString(decoder.decode(bytes)) : QString::fromLatin1(bytes);
    }
    }
    return {};
}

// A quote opens a quoted value only as the first character of a cell; inside, a doubled quote
// stands for one, and a missing closing quote takes in the rest of the line. With semicolon and
// double quote, the line a;"b;""c"; gives three values: a, then b;"c, then an empty one.
QStringList SplitCsvLine(const QString& line, QChar delimiter, QChar quote)
{
    QStringList values;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n) {
        QString value;
        if (line[i] == quote) {
            ++i;
            while (i < n) {
                if (line[i] == quote) {
                    if (i + 1 < n && line[i + 1] == quote) {
                        value += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += line[i++];
            }
            // Anything between the closing quote and the delimiter belongs to the value.
            while (i < n && line[i] != delimiter)
                value += line[i++];
        } else {
            while (i < n && line[i] != delimiter)
                value += line[i++];
        }
        values << value;
        if (i < n && line[i] == delimiter) {
            ++i;
            // The outer loop ends at the end of the line, so the empty cell after a final
            // delimiter has to be added here; "a;" has two cells.
            if (i == n)
                values << QString();
        }
    }
    return values;
}

QList<QStringList> ReadCsvTable(const QString& text, QChar delimiter, QChar quote)
{
    QList<QStringList> table;
    QStringList values;
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (tableRow(line, delimiter, quote, values))
            table << values;
    return table;
}

// The lists run parallel to fields, one entry per field. Columns count from 1, and 0 means that
// the field is not mapped.
TCsvMapping::TCsvMapping(const QStringList& targetFields)
    : fields(targetFields), columns(targetFields.size(), 0), headers(targetFields.size()),
      defaults(targetFields.size()), conversions(targetFields.size())
{
}

bool TCsvMapping::isMapped(const QString& field) const
{
    const int i = indexOf(field);
    return i >= 0 && columns[i] > 0;
}

void TCsvMapping::map(const QString& field, int column)
{
    const int i = indexOf(field);
    if (i < 0)
        return;
    // A column feeds one field at a time, so it is first taken from whichever field holds it.
    // Column 0 only unmaps the given field, and the others keep theirs.
    if (column > 0)
        for (int& c : columns)
            if (c == column)
                c = 0;
    columns[i] = column;
}

// Finds each field's column again by its remembered header, so a file with rearranged columns
// still fits. The table must still contain its skipped start rows, because the names are looked up
// at index skipStart. Fields without a header keep their column.
void TCsvMapping::mapByHeaders(const QList<QStringList>& table)
{
    if (!firstRowNames || table.size() <= skipStart)
        return;
    const QStringList names = table[skipStart];
    for (qsizetype f = 0; f < fields.size(); ++f) {
        if (headers[f].isEmpty())
            continue;
        qsizetype found = -1;
        for (qsizetype c = 0; c < names.size() && found < 0; ++c)
            if (names[c].trimmed() == headers[f].trimmed())
                found = c;
        // The first matching name wins. Without a match found is -1, which gives column 0 and
        // unmaps the field instead of leaving it on a column that now holds something else.
        columns[f] = int(found + 1);
    }
}

QString CleanCsvValue(const QString& cell)
{
    QString value = cell;
    // Control characters go before the trimming, so blanks next to them at either end are trimmed
    // too. A tab inside a value vanishes without leaving a space.
    value.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    return value.trimmed();
}

// Gives one value per target field, in the order of the fields. A row too short for a mapped
// column counts as having an empty cell there.
QStringList BuildCsvRow(const QStringList& cells, const TCsvMapping& mapping)
{
    QStringList row;
    row.reserve(mapping.fields.size());
    for (qsizetype f = 0; f < mapping.fields.size(); ++f) {
        const int column = mapping.columns.value(f);
        QString value = column > 0 ? CleanCsvValue(cells.value(column - 1)) : QString();
        if (!value.isEmpty()) {
            // The first pair that matches the whole cleaned value, ignoring case, decides, and its
            // result is not converted again. With J=1, a cell " j " becomes "1".
            for (const auto& [from, to] : mapping.conversions.value(f))
                if (value.compare(from, Qt::CaseInsensitive) == 0) {
                    value = to;
                    break;
                }
        }
        // Comes after the conversion, so the default also replaces a value that was converted to
        // nothing.
        if (value.isEmpty())
            value = mapping.defaults.value(f);
        row << value;
    }
    return row;
}

QList<QStringList> BuildCsvRows(const QList<QStringList>& table, const TCsvMapping& mapping)
{
    QList<QStringList> rows;
    // With 10 rows, skipStart 2, a name row and skipEnd 1, rows 3 to 8 are built. If the skips
    // overlap, the result is empty.
    const qsizetype first = mapping.skipStart + (mapping.firstRowNames ? 1 : 0);
    const qsizetype last = table.size() - mapping.skipEnd;
    for (qsizetype r = first; r < last; ++r)
        rows << BuildCsvRow(table[r], mapping);
    return rows;
}

bool TCsvListRows::next(QStringList& row)
{
    if (m_at >= m_rows.size())
        return false;
    row = m_rows[m_at++];
    return true;
}

TCsvLineReader::TCsvLineReader(CsvEncoding encoding, QChar delimiter, QChar quote)
    : m_decoder(decoderFor(encoding)), m_delimiter(delimiter), m_quote(quote)
{
}

bool TCsvLineReader::open(const QString& path, QString& error)
{
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly)) {
        error = openError(path, m_file);
        return false;
    }
    return true;
}

// Searches the buffer from m_at and reads another piece only when no LF is left in it. The decoder
// is a member because it carries a character split between two pieces over to the next call.
bool TCsvLineReader::nextLine(QString& line)
{
    for (;;) {
        const qsizetype end = m_buffer.indexOf(QLatin1Char('\n'), m_at);
        if (end >= 0) {
            line = m_buffer.mid(m_at, end - m_at);
            m_at = end + 1;
            return true;
        }
        // Text after the last LF is delivered once; a file that ends in LF yields no extra empty
        // line.
        if (m_atEnd) {
            if (m_at >= m_buffer.size())
                return false;
            line = m_buffer.mid(m_at);  // the last line without a line end
            m_at = m_buffer.size();
            return true;
        }
        // Only the unfinished line stays in the buffer when the next piece is added.
        m_buffer.remove(0, m_at);
        m_at = 0;
        const QByteArray chunk = m_file.read(kChunk);
        // A failed read also gives no bytes and is treated like the end of the file.
        if (chunk.isEmpty())
            m_atEnd = true;
        else
            m_buffer += m_decoder.decode(chunk);
    }
}

bool TCsvLineReader::next(QStringList& values)
{
    QString line;
    while (nextLine(line))
        if (tableRow(line, m_delimiter, m_quote, values))
            return true;
    return false;
}

TCsvFileRows::TCsvFileRows(const TCsvMapping& mapping) : m_mapping(mapping) {}

// Reads the file twice, because which rows are the last skipEnd ones is known only once all are
// counted. With 10 rows, skipStart 2, a name row and skipEnd 1, first is 3 and m_count becomes 6,
// matching BuildCsvRows.
bool TCsvFileRows::open(const QString& path, QString& error)
{
    const int first = m_mapping.skipStart + (m_mapping.firstRowNames ? 1 : 0);
    int tableRows = 0;
    {
        TCsvLineReader counter(m_mapping.encoding, m_mapping.delimiter, m_mapping.quote);
        if (!counter.open(path, error))
            return false;
        QStringList values;
        while (counter.next(values))
            ++tableRows;
    }
    // Held at 0 when the skips exceed the rows, so next delivers nothing.
    m_count = std::max(0, tableRows - first - m_mapping.skipEnd);
    m_read = 0;
    m_reader = std::make_unique<TCsvLineReader>(m_mapping.encoding, m_mapping.delimiter, m_mapping.quote);
    if (!m_reader->open(path, error))
        return false;
    // The skipped start rows and the field-name row are passed over once here.
    QStringList skipped;
    for (int r = 0; r < first; ++r)
        if (!m_reader->next(skipped))
            break;
    return true;
}

bool TCsvFileRows::next(QStringList& row)
{
    QStringList cells;
    // The limit m_count is what holds back the skipped end rows, which the reader could still
    // deliver. It is tested first, so no row is consumed beyond it.
    if (m_read >= m_count || !m_reader || !m_reader->next(cells))
        return false;
    ++m_read;
    row = BuildCsvRow(cells, m_mapping);
    return true;
}

// Keeps the first rows up to the limit but reads on to the end, so that totalRows covers the whole
// table. The rows are raw: skipped rows and the name row are included, as mapByHeaders needs them.
bool ReadCsvPreview(const QString& path, const TCsvMapping& mapping, int limit, TCsvPreview& preview, QString& error)
{
    TCsvLineReader reader(mapping.encoding, mapping.delimiter, mapping.quote);
    if (!reader.open(path, error))
        return false;
    preview = {};
    QStringList values;
    while (reader.next(values)) {
        if (preview.totalRows++ < limit)
            preview.table << values;
    }
    return true;
}

// The order of the items is the storage format, since ApplyCsvSetting fetches them by position, 0
// to 11. Moving or inserting one would make settings already stored read wrongly; a new item
// belongs at the end.
QByteArray EncodeCsvSetting(const TCsvMapping& mapping)
{
    QStringList columns, tables;
    for (qsizetype f = 0; f < mapping.fields.size(); ++f) {
        columns << QString::number(mapping.columns.value(f));
        tables << conversionLine(mapping.conversions.value(f));
    }
    QByteArray out;
    addItem(out, lines(mapping.fields));
    addItem(out, lines(columns));
    addItem(out, lines(mapping.headers));
    addItem(out, mapping.dosConversion ? QStringLiteral("1") : QStringLiteral("0"));
    addItem(out, mapping.firstRowNames ? QStringLiteral("1") : QStringLiteral("0"));
    addItem(out, QString::number(mapping.skipStart));
    addItem(out, QString::number(mapping.skipEnd));
    addItem(out, QString(mapping.delimiter));
    addItem(out, QString(mapping.quote));
    addItem(out, lines(mapping.defaults));
    addItem(out, lines(tables));
    addItem(out, CsvEncodingName(mapping.encoding));
    return out;
}

// Returns false, with the mapping untouched, only when not a single item can be read. Items
// missing at the end read as empty and give 0, false or the default characters below.
bool ApplyCsvSetting(const QByteArray& setting, TCsvMapping& mapping)
{
    const QStringList items = readItems(setting);
    if (items.isEmpty())
        return false;
    const QStringList storedFields = unlines(items.value(0));
    const QStringList columns = unlines(items.value(1));
    const QStringList headers = unlines(items.value(2));
    const QStringList defaults = unlines(items.value(9));
    const QStringList tables = unlines(items.value(10));
    for (qsizetype f = 0; f < mapping.fields.size(); ++f) {
        // Fields are matched by name, so a setting survives reordered target fields. If A and B
        // were stored and the mapping has B and C, B takes the second stored entry, C is cleared
        // and A is ignored.
        const qsizetype s = storedFields.indexOf(mapping.fields[f]);
        mapping.columns[f] = s < 0 ? 0 : columns.value(s).toInt();
        mapping.headers[f] = s < 0 ? QString() : headers.value(s);
        mapping.defaults[f] = s < 0 ? QString() : defaults.value(s);
        mapping.conversions[f] = s < 0 ? QList<QPair<QString, QString>>() : conversionPairs(tables.value(s));
    }
    mapping.dosConversion = items.value(3) == QLatin1String("1");
    mapping.firstRowNames = items.value(4) == QLatin1String("1");
    mapping.skipStart = items.value(5).toInt();
    mapping.skipEnd = items.value(6).toInt();
    mapping.delimiter = items.value(7).isEmpty() ? QLatin1Char(';') : items.value(7).at(0);
    mapping.quote = items.value(8).isEmpty() ? QLatin1Char('"') : items.value(8).at(0);
    // A missing or unknown encoding name leaves the mapping's present encoding in place.
    for (CsvEncoding e : CsvEncodings())
        if (CsvEncodingName(e) == items.value(11))
            mapping.encoding = e;
    return true;
}

QStringList CsvSettingNames(TSetup& setup, const QString& section)
{
    return TSetupSection(setup, section).Keys();
}

bool LoadCsvSetting(TSetup& setup, const QString& section, const QString& name, TCsvMapping& mapping)
{
    const QString hex = TSetupSection(setup, section).ReadString(name, QString());
    // A name without a stored value returns false before anything is decoded, and the mapping
    // stays as it was.
    return !hex.isEmpty() && ApplyCsvSetting(QByteArray::fromHex(hex.toLatin1()), mapping);
}

void SaveCsvSetting(TSetup& setup, const QString& section, const QString& name, const TCsvMapping& mapping)
{
    // The encoded setting contains zero bytes and is therefore stored as hex text, two characters
    // per byte.
    TSetupSection(setup, section).WriteString(name, QString::fromLatin1(EncodeCsvSetting(mapping).toHex().toUpper()));
}

void RemoveCsvSetting(TSetup& setup, const QString& section, const QString& name)
{
    TSetupSection(setup, section).Remove(name);
}
