// Report engine: template XML, expressions, page layout and PDF output.
#include "reports/engine/expression.h"
#include "reports/engine/reportdata.h"
#include "reports/engine/reportrenderer.h"
#include "reports/engine/reporttemplate.h"

#include <QDate>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace reports;

namespace {

// Checks the report engine from the inside out: template XML, expression expansion, page layout
// and finally painting and PDF files. Small builders put together styles, texts and bands,
// templates made of them are paired with ReportData rows, and pageTexts() returns the printed
// texts page by page, so layout can be compared as plain string lists. Positions and sizes are in
// millimetres, and the expected page counts follow from adding up band heights. main creates the
// QGuiApplication before any test runs; the tests defined below it take part as well, since gtest
// registers them during static initialisation.
QString s(const char* text) { return QString::fromUtf8(text); }

// A default QColor is invalid and means that the style names no colour of its own, which is
// different from black or white and has to stay so through the XML.
ReportStyle houseStyle(const char* name, QColor fill, QColor color, double size, bool bold)
{
    ReportStyle style;
    style.name = s(name);
    style.fill = fill;
    style.color = color;
    style.fontSize = size;
    style.bold = bold;
    return style;
}

// The seven house styles.
QList<ReportStyle> houseStyles()
{
    return {houseStyle("Titel", QColor(0, 0, 128), Qt::white, 19, false),
            houseStyle("Überschrift", QColor(0xDC, 0xDC, 0xDC), QColor(), 13, true),
            houseStyle("Überschrift2", QColor(0xC8, 0xC8, 0xC8), QColor(), 13, true),
            houseStyle("Daten", QColor(), QColor(), 12, false),
            houseStyle("Zwischensumme", QColor(0xEA, 0xEA, 0xFF), QColor(), 12, true),
            houseStyle("Summe", QColor(0xDD, 0xDE, 0xFF), QColor(), 13, true),
            houseStyle("Fuß", QColor(), QColor(), 13, false)};
}

// The rectangle is relative to the band: top 0 and a fixed height of 5 mm, so layout tests need to
// choose only the left edge and the width.
TextObject text(const char* content, double left = 0, double width = 60, const char* style = "Daten")
{
    TextObject object;
    object.geometry = QRectF(left, 0, width, 5);
    object.text = s(content);
    object.style = s(style);
    return object;
}

// Dataset and condition default to empty, because only data bands, group headers and detail bands
// use them in these templates.
Band band(BandKind kind, double height, QList<TextObject> objects, const char* dataset = "", const char* condition = "")
{
    Band b;
    b.kind = kind;
    b.height = height;
    b.objects = objects;
    b.dataset = s(dataset);
    b.condition = s(condition);
    return b;
}

ReportTemplate fullTemplate()
{
    ReportTemplate t;
    // Positional initialisation: name, author, four version parts, then the created and changed
    // times. The 250 milliseconds check that the XML does not cut times to whole seconds.
    t.options = {s("Urlaubsliste"), s("Tallwerk"), s("1"), s("2"), s("3"), s("44"),
                 QDateTime(QDate(2026, 1, 5), QTime(8, 30, 15, 250)), QDateTime(QDate(2026, 3, 1), QTime(17, 0))};
    t.page.landscape = true;
    t.page.marginLeft = 12.5;
    t.page.marginTop = 8;
    t.page.marginRight = 7.25;
    t.page.marginBottom = 9;
    t.styles = houseStyles();
    // Indexes refer to houseStyles: 3 is "Daten", 1 is "Überschrift". The changes set frame,
    // italic and font family, which the house styles leave at their defaults and whose loss would
    // otherwise go unnoticed.
    t.styles[3].frame = FrameLeft | FrameBottom;
    t.styles[3].frameWidth = 0.35;
    t.styles[1].italic = true;
    t.styles[1].fontFamily = s("DejaVu Sans");
    TextObject right = text("[ds.\"MIN\"]", 100, 25.5);
    right.alignment = Qt::AlignRight | Qt::AlignBottom;
    right.format = s("0.00");
    // setTop moves only the upper edge, so the height shrinks from 5 to 3.5 mm and top and height
    // both get a value with a fraction.
    right.geometry.setTop(1.5);
    right.hideZeros = true;
    // The contents are chosen to be awkward for XML: ampersand, angle brackets, quotes, umlauts
    // and a line break. The summary has no texts at all, so an empty band is covered too.
    t.bands = {band(BandKind::ReportTitle, 12, {text("[Titel] & <Ä> \"x\"", 0, 180, "Titel")}),
               band(BandKind::PageHeader, 6, {text("Seite [Page#]")}),
               band(BandKind::GroupHeader, 6, {text("[ds.\"DEPT\"]")}, "", "ds.\"DEPT\""),
               band(BandKind::MasterData, 5, {text("[ds.\"NAME\"]"), right}, "ds"),
               band(BandKind::DetailData, 5, {text("[days.\"MIN\"]")}, "days", "MAID=ID"),
               band(BandKind::GroupFooter, 6, {text("[SUM(<ds.\"MIN\">)]")}),
               band(BandKind::Summary, 7, {}),
               band(BandKind::PageFooter, 5, {text("Fuß\nzweite Zeile", 0, 60, "Fuß")})};
    t.bands[2].newPageIf = s("Seitenwechsel");
    t.bands[3].stripe = QColor(0xF0, 0xF0, 0xF0);
    t.bands[3].stripeBold = true;
    return t;
}

TEST(ReportTemplateXml, RoundTripKeepsEveryProperty)
{
    const ReportTemplate original = fullTemplate();
    const ReportTemplate copy = ReportTemplate::fromXml(original.toXml());
    EXPECT_FALSE(copy.isBroken());
    // The parts are compared one by one first, so a failure points to the section that was lost.
    // The final comparison of the XML shows that writing a template that was read back gives the
    // same bytes.
    EXPECT_EQ(copy.options, original.options);
    EXPECT_EQ(copy.page, original.page);
    EXPECT_EQ(copy.styles, original.styles);
    EXPECT_EQ(copy.bands, original.bands);
    EXPECT_TRUE(copy == original);
    EXPECT_EQ(copy.toXml(), original.toXml());
}

TEST(ReportTemplateXml, DefaultTemplateRoundTrips)
{
    const ReportTemplate original;
    const ReportTemplate copy = ReportTemplate::fromXml(original.toXml());
    EXPECT_FALSE(copy.isBroken());
    EXPECT_TRUE(copy == original);
    // An unset date has to come back as unset, not as some valid default time.
    EXPECT_FALSE(copy.options.created.isValid());
}

TEST(ReportTemplateXml, BrokenBlobGivesEmptyTemplate)
{
    const QByteArray valid = fullTemplate().toXml();
    // The cases cover empty input, plain text, a document cut in half, a wrong root element, an
    // unknown band kind, a height that is not a number, an unclosed element and binary data. The
    // last one passes its length explicitly, because its leading zero byte would otherwise end the
    // string at once.
    const QList<QByteArray> blobs = {
        QByteArray(), QByteArray("not xml at all"), valid.left(valid.size() / 2), QByteArray("<Other/>"),
        QByteArray("<Report><Bands><Band kind=\"Sidebar\"/></Bands></Report>"),
        QByteArray("<Report><Bands><Band kind=\"MasterData\" height=\"abc\"/></Bands></Report>"),
        QByteArray("<Report name=\"x\"><Styles><Style name=\"a\"></Styles></Report>"),
        QByteArray("\x00\xff\xfe garbage", 12)};
    for (const QByteArray& blob : blobs) {
        const ReportTemplate t = ReportTemplate::fromXml(blob);
        EXPECT_TRUE(t.isBroken()) << blob.constData();
        EXPECT_TRUE(t.isEmpty()) << blob.constData();
        // Reading is all or nothing. In the blob with the unclosed style the name "x" comes before
        // the error, yet it must not survive in the result.
        EXPECT_TRUE(t.options.name.isEmpty()) << blob.constData();
    }
}

TEST(ReportTemplateXml, UnknownElementsAreSkipped)
{
    // An unknown element is skipped together with its content. The band of kind "Nope" inside
    // Extra therefore does no harm, while an unknown kind directly inside Bands makes the whole
    // template broken.
    const QByteArray xml("<Report name=\"A\"><Extra><Band kind=\"Nope\"/></Extra><Bands>"
                         "<Band kind=\"Summary\" height=\"4\"><Text left=\"1\">x</Text><Note/></Band>"
                         "</Bands></Report>");
    const ReportTemplate t = ReportTemplate::fromXml(xml);
    ASSERT_FALSE(t.isBroken());
    EXPECT_EQ(t.options.name, s("A"));
    ASSERT_EQ(t.bands.size(), 1);
    EXPECT_EQ(t.bands[0].kind, BandKind::Summary);
    ASSERT_EQ(t.bands[0].objects.size(), 1);
    EXPECT_EQ(t.bands[0].objects[0].text, s("x"));
}

struct ExpansionCase {
    const char* text;
    const char* format;
    const char* expected;
};

TEST(Expression, ExpandsTextTable)
{
    ReportData data;
    data.setVariable(s("STANDARD"), s("Anwender"), s("Muster GmbH"));
    // The value carries its own single quotes. On expansion it is treated as a string literal, so
    // "Januar 2026" is printed without them.
    data.setVariable(s("STANDARD"), s("Zeitraum"), s("'Januar 2026'"));
    data.setVariable(s("Extra"), s("Betrag"), 1234.5);
    const QVariantMap row{{s("NAME"), s("Meier")}, {s("MIN"), -75}, {s("TAG"), QDate(2026, 2, 3)},
                          {s("WERT"), 7.5}, {s("LEER"), QVariant()}};
    // The context stores only the addresses of data and row, so both have to live as long as it is
    // used.
    ExpressionContext context;
    context.data = &data;
    context.dataset = s("ds");
    context.row = &row;
    context.page = 2;
    context.totalPages = 5;
    // Stands in for the renderer's totals. The result 135 deliberately differs from the row's own
    // -75, so a SUM that read the current row would be noticed.
    context.sum = [](const QString& dataset, const QString& field) {
        return dataset == s("ds") && field == s("MIN") ? 135.0 : 0.0;
    };
    // Unknown variables, missing fields and fields of a dataset other than the current one expand
    // to nothing. A null field stays empty even with a number format, instead of printing "0,00".
    // Numbers use a decimal comma and a point for thousands, and 1234.5 with format "0" rounds up
    // to 1235. A bracket that is never closed is left in the text unchanged.
    const ExpansionCase cases[] = {
        {"Firma: [Anwender]", "", "Firma: Muster GmbH"},
        {"[Zeitraum]", "", "Januar 2026"},
        {"a[Unbekannt]b", "", "ab"},
        {"[ds.\"NAME\"], [ds.\"FEHLT\"]|", "", "Meier, |"},
        {"[other.\"NAME\"]", "", ""},
        {"[ds.\"LEER\"]", "0.00", ""},
        {"Seite [Page#] von [TotalPages#]", "", "Seite 2 von 5"},
        {"[SUM(<ds.\"MIN\">)]", "", "135"},
        {"[GetTimeStr(SUM(<ds.\"MIN\">), 1)]", "", "2:15"},
        {"[GetTimeStr(<ds.\"MIN\">, 1)]", "", "-1:15"},
        {"[GetTimeStr(<ds.\"MIN\">, 2)]", "", "-1,25"},
        {"[GetTimeStr(-75, 1)]", "", "-1:15"},
        {"[GetTimeStr(61, 2)]", "", "1,01"},
        {"[GetTimeStr(-90, 2)]", "", "-1,50"},
        {"[GetTimeStr(125, 0)]", "", "125"},
        {"[GetTimeStr(125, 1)]", "", "2:05"},
        {"[GetTimeStr(0, 1)]", "", "0:00"},
        {"[ds.\"WERT\"]", "", "7,5"},
        {"[ds.\"WERT\"]", "0.00", "7,50"},
        {"[Betrag]", "#,##0.00", "1.234,50"},
        {"[Betrag]", "0", "1235"},
        {"[ds.\"TAG\"]", "dd.mm.yyyy", "03.02.2026"},
        {"[ds.\"TAG\"]", "", "03.02.2026"},
        {"['Text']", "", "Text"},
        {"ohne Ausdruck", "", "ohne Ausdruck"},
        {"offen [Anwender", "", "offen [Anwender"},
        {"[Anwender][Anwender]", "", "Muster GmbHMuster GmbH"},
    };
    for (const ExpansionCase& c : cases)
        EXPECT_EQ(Expression::expand(s(c.text), context, s(c.format)), s(c.expected)) << c.text << " / " << c.format;
}

TEST(Expression, GetTimeStrTable)
{
    const struct {
        qint64 minutes;
        int kind;
        // Kind 0 prints plain minutes, 1 hours and minutes, 2 hours with hundredths. Hundredths
        // are cut, not rounded: 61 minutes are 1.0166 hours and give "1,01". The sign must not get
        // lost when the hours are zero, so -1 gives "-0,01".
        const char* expected;
    } cases[] = {{-75, 1, "-1:15"}, {61, 2, "1,01"}, {-90, 2, "-1,50"}, {125, 0, "125"}, {-125, 0, "-125"},
                 {125, 1, "2:05"},  {0, 2, "0,00"}, {600, 1, "10:00"}, {59, 1, "0:59"}, {-1, 2, "-0,01"}};
    for (const auto& c : cases)
        EXPECT_EQ(Expression::getTimeStr(c.minutes, c.kind), s(c.expected)) << c.minutes << " kind " << c.kind;
}

TEST(Expression, FieldReferenceSplitting)
{
    QString dataset, field;
    // The angle brackets are optional decoration and are removed before splitting. A name without
    // a quoted field, or with nothing before the dot, is not a field reference.
    ASSERT_TRUE(Expression::splitField(s("<frxdsMA.\"MA_NR\">"), &dataset, &field));
    EXPECT_EQ(dataset, s("frxdsMA"));
    EXPECT_EQ(field, s("MA_NR"));
    EXPECT_FALSE(Expression::splitField(s("Anwender"), &dataset, &field));
    EXPECT_FALSE(Expression::splitField(s(".\"X\""), &dataset, &field));
}

// A list: page header "Kopf", one master line per row, a page footer; margins 10 mm.
ReportTemplate listTemplate(bool landscape = false)
{
    ReportTemplate t;
    t.page.landscape = landscape;
    t.styles = houseStyles();
    t.bands = {band(BandKind::PageHeader, 10, {text("Kopf [Page#]/[TotalPages#]", 0, 60, "Überschrift")}),
               band(BandKind::MasterData, 10, {text("[ds.\"NAME\"]")}, "ds"),
               band(BandKind::PageFooter, 7, {text("Fuß [Page#]", 0, 60, "Fuß")})};
    return t;
}

// Names count from zero, N0 to N(rows - 1), so the index of a printed row is also the number in
// its text. With 0 rows the dataset exists but is empty.
ReportData namesData(int rows)
{
    QList<ReportData::Row> list;
    for (int i = 0; i < rows; ++i)
        list.append({{s("NAME"), QStringLiteral("N%1").arg(i)}});
    ReportData data;
    data.setDataset(s("ds"), list);
    return data;
}

TEST(ReportRenderer, PageBreaksTable)
{
    // Portrait: 297 - 20 margins - 7 footer - 10 header = 260 mm = 26 rows per page;
    // landscape: 210 - 20 - 7 - 10 = 173 mm = 17 rows per page.
    const struct {
        bool landscape;
        int rows;
        int pages;
    } cases[] = {{false, 0, 1},  {false, 1, 1},  {false, 26, 1}, {false, 27, 2}, {false, 52, 2},
                 {false, 53, 3}, {true, 17, 1}, {true, 18, 2},  {true, 60, 4}};
    for (const auto& c : cases) {
        const ReportTemplate t = listTemplate(c.landscape);
        EXPECT_EQ(ReportRenderer::pageCount(t, namesData(c.rows)), c.pages) << c.rows << " rows";
    }
}

TEST(ReportRenderer, HeaderAndFooterOnEveryPageRowsOnce)
{
    const ReportTemplate t = listTemplate();
    const ReportData data = namesData(60);
    // The renderer is kept here because both its texts and its placed bands are checked. Template
    // and data are named variables so that they outlive it.
    const ReportRenderer renderer(t, data);
    const QList<QStringList> pages = renderer.pageTexts();
    ASSERT_EQ(pages.size(), 3);
    QStringList rows;
    for (int p = 0; p < pages.size(); ++p) {
        const QString number = QString::number(p + 1);
        EXPECT_EQ(pages[p].first(), s("Kopf ") + number + s("/3"));
        EXPECT_EQ(pages[p].last(), s("Fuß ") + number);
        // Drops header and footer, so the rows of all pages form one list that shows whether a row
        // was lost, repeated or reordered at a break.
        rows += pages[p].mid(1, pages[p].size() - 2);
        const PlacedBand& footer = renderer.pages()[p].bands.last();
        // The footer sits at 280 mm from the top edge on each page, including the last, where only
        // 8 of the 26 possible rows come before it.
        EXPECT_DOUBLE_EQ(footer.top, 297 - 10 - 7);
    }
    ASSERT_EQ(rows.size(), 60);
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(rows[i], QStringLiteral("N%1").arg(i));
    EXPECT_EQ(pages[0].size(), 2 + 26);
    EXPECT_EQ(pages[2].size(), 2 + 8);
}

// Group by department: header, rows, footer with the group's sum, a summary with the total.
ReportTemplate groupTemplate()
{
    ReportTemplate t;
    t.styles = houseStyles();
    // The group condition is written in square brackets here and without them in other templates;
    // both forms have to work. The group footer reads DEPT as well as the sum, so it has to be
    // expanded with the group that is ending, although the next row already belongs to another.
    t.bands = {band(BandKind::ReportTitle, 15, {text("Liste [Anwender]", 0, 100, "Titel")}),
               band(BandKind::PageHeader, 8, {text("Name", 0, 60, "Überschrift")}),
               band(BandKind::GroupHeader, 8, {text("Abteilung [ds.\"DEPT\"]", 0, 60, "Überschrift2")}, "",
                    "[ds.\"DEPT\"]"),
               band(BandKind::MasterData, 6, {text("[ds.\"NAME\"] [GetTimeStr(<ds.\"MIN\">, 1)]")}, "ds"),
               band(BandKind::GroupFooter, 7,
                    {text("Summe [ds.\"DEPT\"]: [GetTimeStr(SUM(<ds.\"MIN\">), 1)]", 0, 100, "Zwischensumme")}),
               band(BandKind::Summary, 8, {text("Gesamt [GetTimeStr(SUM(<ds.\"MIN\">), 1)]", 0, 100, "Summe")})};
    return t;
}

ReportData groupData()
{
    const struct {
        const char* dept;
        const char* name;
        int minutes;
    } rows[] = {{"A", "Alt", 30}, {"A", "Berg", 45}, {"B", "Cron", 60}, {"B", "Dorn", 90},
                {"B", "Eck", -15}, {"C", "Falk", 480}};
    QList<ReportData::Row> list;
    for (const auto& r : rows)
        list.append({{s("DEPT"), s(r.dept)}, {s("NAME"), s(r.name)}, {s("MIN"), r.minutes}});
    ReportData data;
    data.setDataset(s("ds"), list);
    data.setVariable(s("STANDARD"), s("Anwender"), s("'Muster GmbH'"));
    return data;
}

TEST(ReportRenderer, GroupFootersCarryTheirSums)
{
    const ReportTemplate t = groupTemplate();
    const ReportData data = groupData();
    const QList<QStringList> pages = ReportRenderer(t, data).pageTexts();
    ASSERT_EQ(pages.size(), 1);
    const QStringList expected = {s("Liste Muster GmbH"), s("Name"),
                                  s("Abteilung A"),       s("Alt 0:30"),
                                  s("Berg 0:45"),         s("Summe A: 1:15"),
                                  s("Abteilung B"),       s("Cron 1:00"),
                                  s("Dorn 1:30"),         s("Eck -0:15"),
                                  s("Summe B: 2:15"),     s("Abteilung C"),
                                  s("Falk 8:00"),         s("Summe C: 8:00"),
                                  s("Gesamt 11:30")};
    EXPECT_EQ(pages[0], expected);
}

TEST(ReportRenderer, NestedGroupsCloseInnerFirst)
{
    ReportTemplate t;
    // Group headers run from the outer to the inner group and footers from the inner to the outer,
    // so the first footer belongs to the second header. Each footer has its own running sum.
    t.bands = {band(BandKind::GroupHeader, 5, {text("H1 [ds.\"A\"]")}, "", "ds.\"A\""),
               band(BandKind::GroupHeader, 5, {text("H2 [ds.\"B\"]")}, "", "ds.\"B\""),
               band(BandKind::MasterData, 5, {text("[ds.\"V\"]")}, "ds"),
               band(BandKind::GroupFooter, 5, {text("F2 [SUM(<ds.\"V\">)]")}),
               band(BandKind::GroupFooter, 5, {text("F1 [SUM(<ds.\"V\">)]")}),
               band(BandKind::Summary, 5, {text("S [SUM(<ds.\"V\">)]")})};
    ReportData data;
    data.setDataset(s("ds"), {{{s("A"), 1}, {s("B"), 1}, {s("V"), 1}},
                              {{s("A"), 1}, {s("B"), 2}, {s("V"), 2}},
                              {{s("A"), 2}, {s("B"), 2}, {s("V"), 4}}});
    // Row 2 changes only B, so just the inner group closes and reopens. Row 3 changes A while B
    // stays 2, and the inner group still has to end with the outer one: F2 comes before F1, and H2
    // is printed again. F1 sums 1 + 2 = 3, and the summary reaches 7.
    const QStringList expected = {s("H1 1"), s("H2 1"), s("1"), s("F2 1"), s("H2 2"), s("2"), s("F2 2"),
                                  s("F1 3"), s("H1 2"), s("H2 2"), s("4"), s("F2 4"), s("F1 4"), s("S 7")};
    EXPECT_EQ(ReportRenderer(t, data).pageTexts().value(0), expected);
}

TEST(ReportRenderer, GroupHeaderStaysWithItsFirstRow)
{
    // 260 mm per page: header 10 + 23 rows of 10 + footer 10 leave 10 mm, room for the next
    // group's header but not for its first row, so the header moves to page 2.
    ReportTemplate t;
    t.bands = {band(BandKind::PageHeader, 10, {text("Kopf")}),
               band(BandKind::GroupHeader, 10, {text("Abteilung [ds.\"DEPT\"]")}, "", "ds.\"DEPT\""),
               band(BandKind::MasterData, 10, {text("[ds.\"NAME\"]")}, "ds"),
               band(BandKind::GroupFooter, 10, {text("Summe [ds.\"DEPT\"]")}),
               band(BandKind::PageFooter, 7, {text("Fuß")})};
    QList<ReportData::Row> rows;
    // Rows N0 to N22 form group A; N23 and N24 form group B, which has to start on page 2.
    for (int i = 0; i < 25; ++i)
        rows.append({{s("DEPT"), i < 23 ? s("A") : s("B")}, {s("NAME"), QStringLiteral("N%1").arg(i)}});
    ReportData data;
    data.setDataset(s("ds"), rows);
    const QList<QStringList> pages = ReportRenderer(t, data).pageTexts();
    ASSERT_EQ(pages.size(), 2);
    // Page header, group header, 23 rows, group footer and page footer. The group header of B must
    // not be among them.
    EXPECT_EQ(pages[0].size(), 1 + 1 + 23 + 1 + 1);
    EXPECT_EQ(pages[0].value(pages[0].size() - 2), s("Summe A"));
    const QStringList second = {s("Kopf"), s("Abteilung B"), s("N23"), s("N24"), s("Summe B"), s("Fuß")};
    EXPECT_EQ(pages[1], second);
}

TEST(ReportRenderer, EmptyAndBrokenTemplatesGiveOneEmptyPage)
{
    // Text that is not XML gives a broken template. Rendering it has to work all the same, with a
    // single page that ignores the data.
    const ReportTemplate broken = ReportTemplate::fromXml("kaputt");
    const ReportData data = namesData(5);
    const ReportRenderer renderer(broken, data);
    ASSERT_EQ(renderer.pageCount(), 1);
    EXPECT_TRUE(renderer.pages()[0].bands.isEmpty());
}

TEST(ReportRenderer, WritesPdfFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fileName = dir.filePath(s("liste.pdf"));
    ASSERT_TRUE(ReportRenderer::renderToPdf(listTemplate(), namesData(60), fileName));
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_GT(pdf.size(), 1000);
    // Counts the page objects in the raw file. The character after "/Page" is part of each pattern
    // so that the "/Pages" tree node is not counted too. 60 rows need three pages, as in the
    // layout test above.
    EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page>")
                  + pdf.count("/Type /Page "),
              3);
}

TEST(ReportRenderer, ANewPdfIsReadableByItsOwnerOnlyAndAnExistingOneKeepsItsMode)
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(s("liste.pdf"));
    ASSERT_TRUE(ReportRenderer::renderToPdf(listTemplate(), namesData(3), fileName));
    // Only these bits are compared. QFile::permissions also reports flags for the current user,
    // which would upset a comparison of the full value.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    EXPECT_EQ(QFile::permissions(fileName) & (others | QFile::ReadOwner | QFile::WriteOwner),
              QFile::ReadOwner | QFile::WriteOwner);
    // Gives the existing file one extra permission that a new file would not get. If it is still
    // there after the second run, writing kept the mode instead of resetting it.
    ASSERT_TRUE(QFile::setPermissions(fileName, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    ASSERT_TRUE(ReportRenderer::renderToPdf(listTemplate(), namesData(3), fileName));
    EXPECT_EQ(QFile::permissions(fileName) & others, QFile::ReadOther);
}

TEST(ReportRenderer, PdfToMissingFolderFailsWithoutFile)
{
    QTemporaryDir dir;
    // The folder "fehlt" is never created. The call has to report the failure through its result
    // and must not create the folder to get the file written.
    const QString fileName = dir.filePath(s("fehlt/liste.pdf"));
    EXPECT_FALSE(ReportRenderer::renderToPdf(listTemplate(), namesData(3), fileName));
    EXPECT_FALSE(QFile::exists(fileName));
}

} // namespace

// The platform is chosen when the application object is constructed, so the variable has to be set
// before that. "offscreen" is only a default that lets the tests run without a display; a value
// from the environment wins. The application object is needed for the fonts and painting the
// renderer uses.
int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// ---------------------------------------------------------------------------------------
// Detail bands, second-pass totals, stripes and hidden zeros

namespace {

// Employees with their days: a detail band under the employee, a group per department.
ReportTemplate masterDetailTemplate()
{
    ReportTemplate t;
    // Title and group header print sums of rows that come after them. That works only if the
    // totals are known before the texts are expanded. The detail band's condition "MAID=ID" links
    // the day's MAID to the employee's ID, and its text mixes fields of both datasets.
    t.bands = {band(BandKind::ReportTitle, 5, {text("Alle: [SUM(<tage.\"MIN\">)] Min.")}),
               band(BandKind::GroupHeader, 5, {text("Abt. [ma.\"ABT\"] ([SUM(<tage.\"MIN\">)])")}, "", "ma.\"ABT\""),
               band(BandKind::MasterData, 5, {text("[ma.\"NAME\"]")}, "ma"),
               band(BandKind::DetailData, 5, {text("[Line#]. [tage.\"TAG\"] [tage.\"MIN\"] [ma.\"NAME\"]")}, "tage",
                    "MAID=ID"),
               band(BandKind::GroupFooter, 5, {text("Summe [GetTimeStr(SUM(<tage.\"MIN\">))]")}),
               band(BandKind::Summary, 5, {text("Gesamt [GetTimeStr(SUM(<tage.\"MIN\">))]")})};
    return t;
}

ReportData masterDetailData()
{
    ReportData data;
    data.setDataset(s("ma"), {{{s("ID"), 1}, {s("NAME"), s("Alt")}, {s("ABT"), s("A")}},
                              {{s("ID"), 2}, {s("NAME"), s("Berg")}, {s("ABT"), s("A")}},
                              {{s("ID"), 3}, {s("NAME"), s("Cron")}, {s("ABT"), s("B")}}});
    // The days are not sorted by employee, so the detail rows have to be picked by key and not by
    // position. Employee 2 has no days and still gets a master line. Day rows of the unknown
    // employee 9 are never printed, and their 999 minutes must not enter any sum.
    data.setDataset(s("tage"), {{{s("MAID"), 1}, {s("TAG"), s("Mo")}, {s("MIN"), 60}},
                                {{s("MAID"), 3}, {s("TAG"), s("Mo")}, {s("MIN"), 30}},
                                {{s("MAID"), 1}, {s("TAG"), s("Di")}, {s("MIN"), 90}},
                                {{s("MAID"), 9}, {s("TAG"), s("Di")}, {s("MIN"), 999}}});
    return data;
}

} // namespace

TEST(ReportRenderer, DetailRowsFollowTheirMasterRowAndCountIntoTheSums)
{
    // Line# starts again at 1 for each employee. Group A sums 60 + 90 = 150 minutes, group B 30,
    // the report 180. The group sums appear in the header as well as in the footer.
    const QStringList expected = {s("Alle: 180 Min."), s("Abt. A (150)"), s("Alt"), s("1. Mo 60 Alt"),
                                  s("2. Di 90 Alt"),   s("Berg"),         s("Summe 2:30"),
                                  s("Abt. B (30)"),    s("Cron"),         s("1. Mo 30 Cron"),
                                  s("Summe 0:30"),     s("Gesamt 3:00")};
    EXPECT_EQ(ReportRenderer(masterDetailTemplate(), masterDetailData()).pageTexts().value(0), expected);
}

TEST(ReportRenderer, OneArgumentTimeTextFollowsTheReportsTimeDisplay)
{
    ReportData data = masterDetailData();
    // The same 180 minutes are shown in the three kinds. Only the call with one argument depends
    // on this setting; the tests with an explicit second argument choose the kind themselves.
    for (const auto& [kind, total] : {std::pair{0, "180"}, std::pair{1, "3:00"}, std::pair{2, "3,00"}}) {
        data.setTimeFormat(kind);
        EXPECT_EQ(ReportRenderer(masterDetailTemplate(), data).pageTexts().value(0).last(), s("Gesamt ") + s(total));
    }
}

TEST(ReportRenderer, PageCountAndTotalsReachTheFirstPage)
{
    // 60 rows of 10 mm need three pages; the title on page 1 already knows the total.
    ReportTemplate t;
    // There are 267 mm above the footer. Page 1 holds the title and 25 rows, page 2 takes 26 and
    // page 3 the remaining 9.
    t.bands = {band(BandKind::ReportTitle, 10, {text("Summe vorab [SUM(<ds.\"V\">)]")}),
               band(BandKind::MasterData, 10, {text("[ds.\"V\"]")}, "ds"),
               band(BandKind::PageFooter, 10, {text("Seite [Page#] von [TotalPages#]")})};
    QList<ReportData::Row> rows;
    for (int i = 1; i <= 60; ++i)
        rows.append({{s("V"), i}});
    ReportData data;
    data.setDataset(s("ds"), rows);
    const QList<QStringList> pages = ReportRenderer(t, data).pageTexts();
    ASSERT_EQ(pages.size(), 3);
    // 1 + 2 + … + 60 = 60 × 61 / 2 = 1830.
    EXPECT_EQ(pages[0].first(), s("Summe vorab 1830"));
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(pages[p].last(), s("Seite %1 von 3").arg(p + 1));
}

TEST(ReportRenderer, StripesFillEveryOddLineInBoldBlack)
{
    ReportTemplate t;
    // The text is only 60 mm wide, which leaves the right part of the line free for checking the
    // stripe's colour.
    Band rows = band(BandKind::MasterData, 10, {text("[Line#]", 0, 60)}, "ds");
    rows.stripe = QColor(0xF0, 0xF0, 0xF0);
    rows.stripeBold = true;
    t.bands = {rows};
    ReportData data;
    data.setDataset(s("ds"), {{{s("V"), 1}}, {{s("V"), 2}}, {{s("V"), 3}}});
    const ReportRenderer renderer(t, data);
    const QList<PlacedBand>& placed = renderer.pages().value(0).bands;
    ASSERT_EQ(placed.size(), 3);
    EXPECT_TRUE(ReportRenderer::isStriped(placed[0]));
    EXPECT_FALSE(ReportRenderer::isStriped(placed[1]));
    EXPECT_TRUE(ReportRenderer::isStriped(placed[2]));

    // Painted at 2 px/mm: the right end of line 1 (10..20 mm from the top) is grey, of line 2 white.
    QImage page(420, 594, QImage::Format_RGB32);
    // A new QImage has undefined content, so it has to be filled before the unstriped line can be
    // compared with white.
    page.fill(Qt::white);
    QPainter painter(&page);
    renderer.paintPage(painter, 0, 2.0);
    // Ends painting before the pixels are read, so that everything drawn has reached the image.
    painter.end();
    EXPECT_EQ(page.pixelColor(380, 30), QColor(0xF0, 0xF0, 0xF0));
    EXPECT_EQ(page.pixelColor(380, 50), QColor(Qt::white));
    EXPECT_EQ(page.pixelColor(380, 70), QColor(0xF0, 0xF0, 0xF0));
}

TEST(Expression, HiddenZerosTable)
{
    ReportData data;
    // Zero comes as integer, as floating-point number and as text, because a dataset may deliver
    // any of these. The null value is empty in both modes.
    const QVariantMap row = {{s("N"), 0}, {s("D"), 0.0}, {s("M"), 5}, {s("T"), s("0")}, {s("E"), QVariant()}};
    ExpressionContext context;
    context.data = &data;
    context.dataset = s("ds");
    context.row = &row;
    const struct {
        const char* text;
        const char* shown;
        const char* hidden;
    } cases[] = {{"[ds.\"N\"]", "0", ""},
                 {"[ds.\"D\"]", "0", ""},
                 {"[ds.\"M\"]", "5", "5"},
                 {"[ds.\"T\"]", "0", ""},
                 {"x[GetTimeStr(ds.\"N\", 1)]", "x0:00", "x"},
                 {"[GetTimeStr(ds.\"N\", 2)]", "0,00", ""},
                 {"[GetTimeStr(ds.\"M\", 1)]", "0:05", "0:05"},
                 {"[ds.\"E\"]", "", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Expression::expand(s(c.text), context, {}, false), s(c.shown));
        EXPECT_EQ(Expression::expand(s(c.text), context, {}, true), s(c.hidden));
    }
}

TEST(ReportRenderer, GroupsStartNewPagesOnlyWhenTheirSwitchIsOn)
{
    ReportTemplate t;
    Band header = band(BandKind::GroupHeader, 5, {text("[ds.\"A\"]")}, "", "ds.\"A\"");
    // newPageIf holds the name of a variable, which is looked up in the data, so one template can
    // print with or without page breaks.
    header.newPageIf = s("Seitenwechsel");
    t.bands = {band(BandKind::ReportTitle, 5, {text("Titel")}), header, band(BandKind::MasterData, 5, {text("[ds.\"V\"]")}, "ds")};
    ReportData data;
    // Group values 1, 1, 2, 3 make three groups, hence three pages with the switch on.
    data.setDataset(s("ds"), {{{s("A"), 1}, {s("V"), 1}}, {{s("A"), 1}, {s("V"), 2}}, {{s("A"), 2}, {s("V"), 3}},
                              {{s("A"), 3}, {s("V"), 4}}});
    // Quoted '0' and an empty value both leave the switch off. Setting the variable again replaces
    // the value of the previous case.
    for (const auto& [value, pages] : {std::pair{"'1'", 3}, std::pair{"'0'", 1}, std::pair{"", 1}}) {
        SCOPED_TRACE(value);
        data.setVariable(s("STANDARD"), s("Seitenwechsel"), s(value));
        const QList<QStringList> texts = ReportRenderer(t, data).pageTexts();
        ASSERT_EQ(texts.size(), pages);
        // The first group stays on the title's page even with the switch on; a break before it
        // would leave the title alone on page 1.
        EXPECT_EQ(texts[0].mid(0, 4), (QStringList{s("Titel"), s("1"), s("1"), s("2")}));
        if (pages == 3) {
            EXPECT_EQ(texts[2], (QStringList{s("3"), s("4")}));
        }
    }
}
