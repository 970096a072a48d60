// Delimited files as clerks have them: splitting, encodings and line ends, the mapping with
// defaults and conversion tables, and the remembered setting.

#include "exchange/csvimport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(CsvLine, SplitsQuotedValuesDoubledQuotesAndEmptyColumns)
{
    struct Case { QString line; QChar delimiter; QStringList values; };
    // A line has one value more than it has delimiters outside quotes: the first case has three of
    // those, the quoted one not counted, and so four values. Blanks around a value stay here; they
    // are trimmed only when the rows are built.
    const Case cases[] = {
        {u"a;\"b;c\";;"_s, u';', {u"a"_s, u"b;c"_s, QString(), QString()}},
        {u"\"Sag \"\"hallo\"\"\";x"_s, u';', {u"Sag \"hallo\""_s, u"x"_s}},
        {u";Müller;"_s, u';', {QString(), u"Müller"_s, QString()}},
        {u"\t12\tMüller\t"_s, u'\t', {QString(), u"12"_s, u"Müller"_s, QString()}},
        {u" a , b "_s, u',', {u" a "_s, u" b "_s}},
        {u"x"_s, u';', {u"x"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        // QString() equals any empty string in this comparison, so the cases don't tell null from
        // empty values.
        EXPECT_EQ(SplitCsvLine(c.line, c.delimiter, u'"'), c.values);
    }
}

TEST(CsvFile, EncodingsAndLineEndsGiveTheSameTable)
{
    // Five lines, of which the empty one and the one with only blanks around its delimiter must
    // disappear, leaving three rows.
    const QString text = u"Name;Vorname\r\nMüller;Jürgen\r\n\r\n ; \r\nWeiß;Gül\r\n"_s;
    struct Case { const char* name; QByteArray bytes; CsvEncoding guessed; };
    const Case cases[] = {
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + text.toUtf8(), CsvEncoding::Utf8},
        {"UTF-8", text.toUtf8(), CsvEncoding::Utf8},
        {"UTF-8, LF only", QString(text).replace(u"\r\n"_s, u"\n"_s).toUtf8(), CsvEncoding::Utf8},
        {"Windows-1252", text.toLatin1(), CsvEncoding::Windows1252},
        {"plain ASCII", "Name;Vorname\nMeier;Jan\n", CsvEncoding::Utf8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The Windows-1252 bytes are recognised because a lone 0xFC for "ü" can't occur in valid
        // UTF-8. Pure ASCII fits both encodings and counts as UTF-8.
        EXPECT_EQ(GuessCsvEncoding(c.bytes), c.guessed);
        const QList<QStringList> table = ReadCsvTable(DecodeCsv(c.bytes, c.guessed), u';', u'"');
        // This case has other contents than the shared text, so only its guessed encoding is
        // checked.
        if (QByteArray(c.name) == "plain ASCII")
            continue;
        // For the file with a BOM, equality also proves that the mark doesn't stick to the first
        // cell, "Name".
        EXPECT_EQ(table, (QList<QStringList>{{u"Name"_s, u"Vorname"_s}, {u"Müller"_s, u"Jürgen"_s}, {u"Weiß"_s, u"Gül"_s}}))
            << "blank lines and lines of blank values are left out";
    }
    // 0x80 is the euro sign in Windows-1252 but a control character in Latin-1, so decoding as
    // plain Latin-1 would fail here.
    EXPECT_EQ(DecodeCsv("\x80 \xe4", CsvEncoding::Windows1252), u"€ ä"_s);
    EXPECT_EQ(DecodeCsv("\x84", CsvEncoding::Oem850), u"ä"_s);
}

TEST(CsvRows, MappedCellsAreTrimmedConvertedOrDefaulted)
{
    const QList<QStringList> table = ReadCsvTable(
        u"Export vom 01.03.\nName;Aktiv;Stunden;Nummer\n Müller ;ja;;12\nWeiß;NEIN;7,5;13\nMeier;nein;;14\nSumme;;;\n"_s,
        u';', u'"');
    // The order of these fields sets the order of the values in a built row: "Nummer" comes first
    // although it is column 4 of the file.
    TCsvMapping mapping({u"Nummer"_s, u"Name"_s, u"Aktiv"_s, u"Stunden"_s, u"Ort"_s});
    // Of the six lines, skipStart drops "Export", firstRowNames the names and skipEnd "Summe",
    // which leaves three rows.
    mapping.skipStart = 1;
    mapping.skipEnd = 1;
    mapping.firstRowNames = true;
    // File columns count from 1; a field without a column has 0.
    mapping.map(u"Name"_s, 1);
    mapping.map(u"Aktiv"_s, 2);
    mapping.map(u"Stunden"_s, 3);
    mapping.map(u"Nummer"_s, 4);
    // Defaults and conversions are indexed by the field's position from 0, so 3 is "Stunden" and 4
    // is "Ort". An empty cell takes the default, as "Stunden" does for Müller, while the 7,5 of
    // Weiß stays; "Ort" has no column and takes it in each row.
    mapping.defaults[3] = u"0"_s;
    mapping.defaults[4] = u"Görlitz"_s;
    // Matching ignores case: "NEIN" in the row of Weiß becomes "0" through the entry "nein".
    mapping.conversions[2] = {{u"ja"_s, u"1"_s}, {u"nein"_s, u"0"_s}};
    EXPECT_EQ(BuildCsvRows(table, mapping), (QList<QStringList>{
                                                 {u"12"_s, u"Müller"_s, u"1"_s, u"0"_s, u"Görlitz"_s},
                                                 {u"13"_s, u"Weiß"_s, u"0"_s, u"7,5"_s, u"Görlitz"_s},
                                                 {u"14"_s, u"Meier"_s, u"0"_s, u"0"_s, u"Görlitz"_s},
                                             }));

    mapping.map(u"Ort"_s, 1);  // takes column 1 from "Name"
    EXPECT_FALSE(mapping.isMapped(u"Name"_s));
}

TEST(CsvSetting, RoundTripsAndAppliesByFieldName)
{
    TCsvMapping stored({u"Name"_s, u"PersNr"_s, u"Geschlecht"_s});
    stored.map(u"Name"_s, 2);
    stored.map(u"Geschlecht"_s, 5);
    stored.headers = {u"Nachname"_s, QString(), u"Geschl."_s};
    stored.defaults[2] = u"M"_s;
    stored.conversions[2] = {{u"weiblich"_s, u"W"_s}, {u"männlich"_s, u"M"_s}};
    stored.delimiter = u'\t';
    stored.skipStart = 2;
    stored.firstRowNames = true;
    stored.encoding = CsvEncoding::Windows1252;
    const QByteArray bytes = EncodeCsvSetting(stored);
    // The expected bytes need the explicit length 8, since a QByteArray made from the literal
    // alone would end at its first zero byte.
    EXPECT_EQ(QByteArray::fromRawData(bytes.constData(), 8), QByteArray("\x18\0\0\0\0\0\0\0", 8))
        << "a 64-bit little-endian length before the field names";

    TCsvMapping same({u"Name"_s, u"PersNr"_s, u"Geschlecht"_s});
    ASSERT_TRUE(ApplyCsvSetting(bytes, same));
    EXPECT_EQ(same.columns, (QList<int>{2, 0, 5}));
    EXPECT_EQ(same.headers, stored.headers);
    EXPECT_EQ(same.conversions, stored.conversions);
    EXPECT_EQ(same.delimiter, u'\t');
    EXPECT_EQ(same.skipStart, 2);
    EXPECT_TRUE(same.firstRowNames);
    EXPECT_EQ(same.encoding, CsvEncoding::Windows1252);

    // The stored values follow the field name, not the position: "Geschlecht" moves from index 2
    // to 0 and brings along column 5 and default "M". "Wohnort" isn't in the setting and stays
    // unmapped.
    TCsvMapping other({u"Geschlecht"_s, u"Wohnort"_s});
    ASSERT_TRUE(ApplyCsvSetting(bytes, other));
    EXPECT_EQ(other.columns, (QList<int>{5, 0})) << "only the fields of the same names";
    EXPECT_EQ(other.defaults, (QStringList{u"M"_s, QString()}));

    TCsvMapping broken({u"Name"_s});
    // Three bytes can't hold the 8-byte length in front, so nothing can be read and the call
    // fails; a setting cut off near its end is still accepted.
    EXPECT_FALSE(ApplyCsvSetting("\x05\0\0", broken));
    EXPECT_TRUE(ApplyCsvSetting(bytes.left(bytes.size() - 3), broken)) << "a cut item ends the reading";
}

TEST(CsvMapping, HeadersOfTheNameRowMapTheirFields)
{
    TCsvMapping mapping({u"Name"_s, u"PersNr"_s, u"Ort"_s});
    mapping.firstRowNames = true;
    mapping.headers = {u"Nachname"_s, u"Nr"_s, u"Stadt"_s};
    // Headers are compared without surrounding blanks: " Nachname " in column 2 maps "Name", "Nr"
    // in column 1 maps "PersNr", and "Stadt" isn't found, so "Ort" keeps 0.
    mapping.mapByHeaders({{u"Nr"_s, u" Nachname "_s, u"Plz"_s}, {u"1"_s, u"Meier"_s, u"02826"_s}});
    EXPECT_EQ(mapping.columns, (QList<int>{2, 1, 0}));
}

TEST(CsvValue, ControlCharactersAreRemovedFromValues)
{
    struct Case { QString cell; QString value; };
    // Control characters vanish without a blank in their place, so a tab inside a word joins its
    // halves. Of an escape sequence only the ESC character goes; the printable "[1m" stays.
    const Case cases[] = {
        {u"Mül"_s + QChar(0) + u"ler"_s, u"Müller"_s},
        {u"Müller\r"_s, u"Müller"_s},
        {u" Haupt\tstraße\u0007 "_s, u"Hauptstraße"_s},
        {u"\u001b[1mFett"_s, u"[1mFett"_s},
        {u"Jürgen"_s, u"Jürgen"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        EXPECT_EQ(CleanCsvValue(c.cell), c.value);
    }
    TCsvMapping mapping({u"Name"_s});
    mapping.map(u"Name"_s, 1);
    // The CR within quotes must not end the line; it stays in the cell until BuildCsvRows removes
    // it.
    EXPECT_EQ(BuildCsvRows(ReadCsvTable(u"\"Mül\rler\"\r\n"_s, u';', u'"'), mapping), QList<QStringList>{{u"Müller"_s}})
        << "a CR inside a quoted value of a line";
}

// The file read piece by piece yields the rows the whole text does, whatever falls on the
// border of two pieces.
TEST(CsvFileRows, AFileReadInPiecesGivesTheRowsOfTheWholeText)
{
    QTemporaryDir dir;
    TCsvMapping mapping({u"Nr"_s, u"Name"_s, u"Ort"_s});
    mapping.map(u"Nr"_s, 1);
    mapping.map(u"Name"_s, 2);
    mapping.map(u"Ort"_s, 3);
    mapping.firstRowNames = true;
    mapping.skipStart = 1;
    mapping.skipEnd = 1;
    QString longText = u"Export\r\nNr;Name;Ort\r\n"_s;
    // Comes to about 154,000 bytes in UTF-8, so the reader crosses the 64 KiB border twice.
    for (int i = 1; i <= 4000; ++i)
        longText += u"%1;Müller-Łukasz %1;Görlitz\r\n\r\n"_s.arg(i);  // 2-byte characters across every piece border
    longText += u"Summe;;"_s;  // no line end after the last line
    // A "ü" whose two bytes lie on both sides of the first piece's end (64 KiB).
    QByteArray straddling = "Kopf\nNr;Name;Ort\n1;";
    // The filler brings the length to exactly 65535 whatever the head's size, so the first byte of
    // "ü" is the last of the first 65536 and its second byte opens the next piece.
    straddling += QByteArray(65535 - straddling.size(), 'x') + QString(u"ü;Ort\nEnde\n"_s).toUtf8();
    struct Case { const char* name; QByteArray bytes; CsvEncoding encoding; };
    // "Ł" has no Latin-1 code and toLatin1() would lose it, hence the "L" in the Windows-1252
    // case.
    const Case cases[] = {
        {"UTF-8 with BOM, pieces of 64 KiB", "\xEF\xBB\xBF" + longText.toUtf8(), CsvEncoding::Utf8},
        {"Windows-1252", QString(longText).replace(u"Ł"_s, u"L"_s).toLatin1(), CsvEncoding::Windows1252},
        {"UTF-8, a character across the pieces", straddling, CsvEncoding::Utf8},
        {"short, LF", "Kopf\nNr;Name;Ort\n1;A;B\n\n2;C;D\nEnde\n", CsvEncoding::Utf8},
        {"only the names row", "Kopf\nNr;Name;Ort\n", CsvEncoding::Utf8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case name is also the file name, so it must not contain a path separator.
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(GuessCsvEncoding(file), c.encoding);
        file.close();

        // Has to be set before the reader is built from the mapping, as open() is given no
        // encoding.
        mapping.encoding = c.encoding;
        // The expected rows come from the whole-text functions, so this test proves that both ways
        // agree, not that the rows themselves are right; the tests above cover that.
        const QList<QStringList> whole = BuildCsvRows(ReadCsvTable(DecodeCsv(c.bytes, c.encoding), u';', u'"'), mapping);
        TCsvFileRows rows(mapping);
        QString error;
        ASSERT_TRUE(rows.open(path, error)) << error.toStdString();
        // The number of rows is known right after open(), before the first next().
        EXPECT_EQ(rows.count(), whole.size());
        QList<QStringList> read;
        QStringList row;
        while (rows.next(row))
            read << row;
        EXPECT_EQ(read, whole);
    }
    TCsvFileRows missing(mapping);
    QString error;
    EXPECT_FALSE(missing.open(dir.filePath(u"fehlt.csv"_s), error));
    EXPECT_TRUE(error.startsWith(u"Die Datei "_s));
}

} // namespace
