// Delivered report templates: every file loads, the style sheet applies, and every template
// renders with sample data to a PDF with title, columns, sums and page numbers.
// With TALLWERK_REPORT_OUT set, the PDFs are written into that folder (tools/render-reports.sh).
#include "reports/engine/expression.h"
#include "reports/engine/reportdata.h"
#include "reports/engine/reportrenderer.h"
#include "reports/engine/reporttemplate.h"
#include "reports/engine/sampledata.h"
#include "reports/store/reportstore.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace reports;

namespace {

// Takes the delivered templates from the source tree and checks them in stages: the folder's
// content, options and geometry, styles, layout texts, and finally the rendered pages and PDFs.
// The list kTemplates drives most tests; load() reads a file, sampleFor() builds matching rows,
// and ReportRenderer turns both into page texts. These are compared with expectedTexts(), which
// adds up the sample rows itself, so a mistake in the engine's sums cannot hide in the expected
// value. Texts are built as UTF-8 because names and styles contain umlauts.
QString s(const char* text) { return QString::fromUtf8(text); }

QString templateDir() { return QStringLiteral(TALLWERK_SOURCE_DIR "/reports/templates"); }

// The checks on groups and totals count on this number: 60 rows are six employees with ten rows
// each. Changing it means changing the fixed sums in the calendar test as well.
const int kRows = 60;

// The templates named for the screens and report numbers.
const QStringList kTemplates = {
    s("Mitarbeiter.fr3"),           s("Mitarbeiterkalender.fr3"), s("Lohnarten.fr3"),
    s("LohnartenKstKtr.fr3"),       s("1.Mitarbeiterliste.fr3"),  s("2.Anwesenheitsliste.fr3"),
    s("3.Abwesenheitsliste.fr3"),   s("4.Anwesenheitsliste Abwesenheit.fr3"),
    s("6.Lohnabrechnung.fr3"),      s("7.Urlaubsliste.fr3"),      s("10.Zeitraumabrechnung.fr3"),
    s("Arbeitszeitgesetz.fr3"),     s("Anwesenheitsliste jetzt.fr3")};

ReportTemplate load(const QString& file)
{
    ReportTemplate report;
    // EXPECT and not ASSERT, because the function returns a value. After a failure the caller goes
    // on with whatever report the load has left.
    EXPECT_TRUE(LoadReportFile(templateDir() + QLatin1Char('/') + file, report)) << file.toStdString();
    return report;
}

using Sample = SampleData;

Sample sampleFor(const ReportTemplate& report, const QString& title) { return MakeSampleData(report, kRows, title); }

// The texts a band must print for rows [first, last] of the sample, computed without the
// engine's sums: each "[SUM(...)]" or "[GetTimeStr(SUM(...), 1)]" text gets the sum of its
// field over those rows (GetTimeStr with or without the kind 1 of the sample's time display);
// texts without a sum use the values of the last row.
QStringList expectedTexts(const Band& band, const Sample& sample, int first, int last)
{
    // Captures the text before the brackets, an optional GetTimeStr, the dataset, the field and
    // the text after the brackets. Thus "Ist [SUM(D."F")] h" yields "Ist ", D, F and " h". Group 5
    // is only the closing part of GetTimeStr, which is why the text behind is group 6.
    static const QRegularExpression sum(QStringLiteral("^(.*)\\[(GetTimeStr\\()?SUM\\((\\w+)\\.\"(\\w+)\"\\)((?:, 1)?\\))?\\](.*)$"));
    ExpressionContext context;
    context.data = &sample.data;
    context.dataset = sample.dataset;
    context.row = &sample.rows[last];
    QStringList texts;
    for (const TextObject& object : band.objects) {
        const QRegularExpressionMatch match = sum.match(object.text);
        if (!match.hasMatch()) {
            // In a summary or group footer a plain field would print the value of a single row and
            // could pass for a total. Such a text is reported as a failure, except for the field
            // NAME, which is the same kind of label in a footer as elsewhere.
            const bool total = band.kind == BandKind::Summary || band.kind == BandKind::GroupFooter;
            if (total && object.text.contains(QLatin1String(".\"")) && !object.text.contains(QLatin1String(".\"NAME\"")))
                ADD_FAILURE() << "a total that is not a sum: " << object.text.toStdString();
            texts.append(Expression::expand(object.text, context, object.format, object.hideZeros));
            continue;
        }
        EXPECT_EQ(match.captured(3), sample.dataset);
        double total = 0;
        // Both ends are included, so first equal to last gives the value of a single row.
        for (int row = first; row <= last; ++row)
            total += sample.rows[row].value(match.captured(4)).toDouble();
        const QString value = match.captured(2).isEmpty() ? Expression::formatValue(total, object.format)
                                                          : Expression::getTimeStr(qint64(total), 1);
        // The text around the sum is taken over as it stands and not expanded, so a further
        // expression beside a sum would not match the printed page.
        texts.append(match.captured(1) + value + match.captured(6));
    }
    return texts;
}

// The temporary folder vanishes together with the caller's object, so that object has to outlive
// the use of the path. A folder named by the environment variable is created if needed and keeps
// its PDFs after the run.
QString outputDir(QTemporaryDir& temporary)
{
    const QString wanted = qEnvironmentVariable("TALLWERK_REPORT_OUT");
    if (wanted.isEmpty())
        return temporary.path();
    QDir().mkpath(wanted);
    return wanted;
}

} // namespace

TEST(ReportTemplates, TheDeliveredFolderHoldsEveryTemplateAndTheStyleSheet)
{
    QStringList expected = kTemplates;
    expected.append(s("Stil.fs3"));
    expected.sort();
    QStringList present = QDir(templateDir()).entryList(QDir::Files);
    present.sort();
    // Equality works in both directions: a missing template fails, and so does a stray file that
    // is not in the list.
    EXPECT_EQ(present, expected);
}

TEST(ReportTemplates, EveryFileLoadsWithOptionsAndBands)
{
    for (const QString& file : kTemplates) {
        SCOPED_TRACE(file.toStdString());
        const ReportTemplate report = load(file);
        EXPECT_FALSE(report.isBroken());
        EXPECT_FALSE(report.options.name.isEmpty());
        EXPECT_EQ(report.options.author, s("Tallwerk"));
        EXPECT_TRUE(report.options.created.isValid());
        EXPECT_TRUE(report.options.changed.isValid());
        EXPECT_EQ(report.options.versionMajor, s("1"));
        for (BandKind kind : {BandKind::ReportTitle, BandKind::PageHeader, BandKind::MasterData, BandKind::PageFooter})
            EXPECT_NE(report.firstBand(kind), nullptr) << ReportTemplate::kindName(kind).toStdString();
        const Band* master = report.firstBand(BandKind::MasterData);
        // The loop above only notes a missing band and goes on, so the pointer is checked again
        // here before it is used.
        ASSERT_NE(master, nullptr);
        EXPECT_FALSE(master->dataset.isEmpty());
        // Texts fit on the page width.
        const double width = report.page.contentRect().width();
        for (const Band& band : report.bands)
            for (const TextObject& object : band.objects) {
                // Positions count from the left edge of the content area and the top of the band.
                // The small tolerance absorbs rounding in the floating-point sum of position and
                // size.
                EXPECT_LE(object.geometry.right(), width + 1e-9) << object.text.toStdString();
                EXPECT_LE(object.geometry.bottom(), band.height + 1e-9) << object.text.toStdString();
            }
    }
}

TEST(ReportTemplates, TheStyleSheetHoldsTheSevenHouseStyles)
{
    ReportTemplate sheet;
    ASSERT_TRUE(LoadReportFile(templateDir() + s("/Stil.fs3"), sheet));
    // Together with the seven different names looked up below, the count rules out any further
    // style in the sheet.
    ASSERT_EQ(sheet.styles.size(), 7);
    struct Expected {
        const char* name;
        QColor fill;
        QColor color;
        double size;
        bool bold;
    };
    // A default QColor is invalid and stands for a colour that is not set, so these entries demand
    // that the sheet gives no fill or no text colour of its own.
    const Expected expected[] = {{"Titel", QColor(0, 0, 128), QColor(Qt::white), 19, false},
                                 {"Überschrift", QColor(0xDC, 0xDC, 0xDC), QColor(), 13, true},
                                 {"Überschrift2", QColor(0xC8, 0xC8, 0xC8), QColor(), 13, true},
                                 {"Daten", QColor(), QColor(), 12, false},
                                 {"Zwischensumme", QColor(0xEA, 0xEA, 0xFF), QColor(), 12, true},
                                 {"Summe", QColor(0xDD, 0xDE, 0xFF), QColor(), 13, true},
                                 {"Fuß", QColor(), QColor(), 13, false}};
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        const ReportStyle* style = sheet.style(s(e.name));
        ASSERT_NE(style, nullptr);
        EXPECT_EQ(style->fontFamily, s("Arial"));
        EXPECT_EQ(style->fill, e.fill);
        EXPECT_EQ(style->color, e.color);
        EXPECT_EQ(style->fontSize, e.size);
        EXPECT_EQ(style->bold, e.bold);
        EXPECT_FALSE(style->italic);
    }
}

TEST(ReportTemplates, TheStyleSheetAppliesToEveryTemplateAndCoversItsStyles)
{
    ReportTemplate sheet;
    ASSERT_TRUE(LoadReportFile(templateDir() + s("/Stil.fs3"), sheet));
    for (const QString& file : kTemplates) {
        SCOPED_TRACE(file.toStdString());
        ReportTemplate report = load(file);
        // The templates carry the house styles themselves, too.
        EXPECT_EQ(report.styles, sheet.styles);
        // Emptied first, as the template already holds equal styles and the comparison after
        // ApplyStyleSheet would otherwise succeed even if nothing were applied.
        report.styles.clear();
        ASSERT_TRUE(ApplyStyleSheet(templateDir() + s("/Stil.fs3"), report));
        EXPECT_EQ(report.styles, sheet.styles);
        for (const Band& band : report.bands)
            for (const TextObject& object : band.objects)
                EXPECT_NE(report.style(object.style), nullptr) << object.style.toStdString();
    }
}

TEST(ReportTemplates, TitleColumnsAndFooterUseTheHouseLayout)
{
    for (const QString& file : kTemplates) {
        SCOPED_TRACE(file.toStdString());
        const ReportTemplate report = load(file);
        const Band* title = report.firstBand(BandKind::ReportTitle);
        ASSERT_NE(title, nullptr);
        QStringList titleTexts;
        for (const TextObject& object : title->objects)
            titleTexts.append(object.text);
        // contains() on a list compares whole texts, so the placeholder must stand alone in its
        // text object.
        EXPECT_TRUE(titleTexts.contains(s("[Titel]")));
        EXPECT_TRUE(titleTexts.contains(s("[Anwender]")));
        // The checking screen and the evaluations name the period "ZeitRaum", the lists "Zeitraum".
        const bool evaluation = QStringList{s("Mitarbeiterkalender.fr3"), s("6.Lohnabrechnung.fr3"),
                                            s("10.Zeitraumabrechnung.fr3"), s("Lohnarten.fr3"), s("LohnartenKstKtr.fr3"),
                                            s("Arbeitszeitgesetz.fr3")}
                                    .contains(file);
        EXPECT_TRUE(titleTexts.contains(evaluation ? s("[ZeitRaum]") : s("[Zeitraum]")));
        EXPECT_EQ(title->objects.first().style, s("Titel"));
        const Band* header = report.firstBand(BandKind::PageHeader);
        ASSERT_NE(header, nullptr);
        // Without this check an empty header would pass, since the loop below would have nothing
        // to compare.
        ASSERT_FALSE(header->objects.isEmpty());
        for (const TextObject& object : header->objects)
            EXPECT_EQ(object.style, s("Überschrift"));
        const Band* footer = report.firstBand(BandKind::PageFooter);
        ASSERT_NE(footer, nullptr);
        QStringList footerTexts;
        for (const TextObject& object : footer->objects)
            footerTexts.append(object.text);
        EXPECT_TRUE(footerTexts.contains(s("Seite [Page#] von [TotalPages#]")));
        EXPECT_TRUE(footerTexts.contains(s("[ReportUnterTitel]")));
    }
}

TEST(ReportTemplates, EveryTemplateRendersSampleDataToAPdfOfSeveralPages)
{
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const QString out = outputDir(temporary);
    for (const QString& file : kTemplates) {
        SCOPED_TRACE(file.toStdString());
        ReportTemplate report = load(file);
        ASSERT_TRUE(ApplyStyleSheet(templateDir() + s("/Stil.fs3"), report));
        // completeBaseName() cuts off only the last extension, so "1.Mitarbeiterliste.fr3" becomes
        // "1.Mitarbeiterliste"; baseName() would leave just "1". The PDF name further down depends
        // on the same call, or the numbered templates would lose their names.
        const QString title = s("Probe ") + QFileInfo(file).completeBaseName();
        const Sample sample = sampleFor(report, title);
        ASSERT_FALSE(sample.fields.isEmpty());

        const ReportRenderer renderer(report, sample.data);
        const int pages = renderer.pageCount();
        EXPECT_GE(pages, 2);
        const QList<QStringList> texts = renderer.pageTexts();
        // Stops the test here if the counts differ, because the loop below uses the page number as
        // an index into the list.
        ASSERT_EQ(texts.size(), pages);
        EXPECT_TRUE(texts.first().contains(title));
        EXPECT_TRUE(texts.first().contains(s("Anwender Probe")));
        EXPECT_TRUE(texts.first().contains(s("Dezember 2026")));
        for (int p = 0; p < pages; ++p) {
            // The page number is counted from 1, and the total must already be right on the first
            // page, so it has to be known before that page is printed.
            EXPECT_TRUE(texts[p].contains(s("Seite %1 von %2").arg(p + 1).arg(pages))) << "page " << p + 1;
            EXPECT_TRUE(texts[p].contains(s("Tallwerk Zeiterfassung"))) << "page " << p + 1;
        }
        QStringList all;
        for (const QStringList& page : texts)
            all += page;
        // Every row's master texts are printed, the first and the last row included.
        const Band* master = report.firstBand(BandKind::MasterData);
        // Samples the rows 0, 30 and 59. Passing the same row as first and last makes a sum in a
        // master text cover just that row.
        for (int row : {0, kRows / 2, kRows - 1})
            for (const QString& expected : expectedTexts(*master, sample, row, row))
                EXPECT_TRUE(all.contains(expected)) << "row " << row << ": " << expected.toStdString();
        // The summary prints the sums of all rows.
        const Band* summary = report.firstBand(BandKind::Summary);
        // Only noted, so that the PDF is still written and can be looked at when the summary is
        // missing.
        EXPECT_NE(summary, nullptr);
        if (summary) {
            const QStringList expected = expectedTexts(*summary, sample, 0, kRows - 1);
            // Demands at least one digit, since a summary made of mere labels would match the last
            // page without printing a total.
            EXPECT_TRUE(expected.join(QLatin1Char(' ')).contains(QRegularExpression(s("\\d"))));
            for (const QString& text : expected)
                EXPECT_TRUE(texts.last().contains(text)) << text.toStdString();
        }
        // A group footer prints the sums of its group: the first employee is rows 0 to 9.
        if (const Band* footer = report.firstBand(BandKind::GroupFooter)) {
            for (const QString& expected : expectedTexts(*footer, sample, 0, 9)) {
                EXPECT_TRUE(all.contains(expected)) << expected.toStdString();
            }
        }

        const QString pdf = out + QLatin1Char('/') + QFileInfo(file).completeBaseName() + s(".pdf");
        ASSERT_TRUE(ReportRenderer::renderToPdf(report, sample.data, pdf));
        QFile written(pdf);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QByteArray bytes = written.readAll();
        // Looks only at the signature and a minimum size, which catches an empty or cut-off file;
        // the content has been checked through the page texts above.
        EXPECT_TRUE(bytes.startsWith("%PDF"));
        EXPECT_GT(bytes.size(), 2000);
    }
}

TEST(ReportTemplates, TheCalendarSumsTheTimesOfEachEmployee)
{
    ReportTemplate report = load(s("Mitarbeiterkalender.fr3"));
    // The fixed times below follow from the sample's rows, ten to an employee, so they must be
    // worked out again if the sample data changes.
    const Sample sample = sampleFor(report, s("Kalender"));
    const QList<QStringList> texts = ReportRenderer(report, sample.data).pageTexts();
    QStringList all;
    for (const QStringList& page : texts)
        all += page;
    // First employee: Ist 450..459 minutes = 4545 = 75:45, Soll 10 × 8:00, Gleitzeit -30..-21 = -255 = -4:15.
    EXPECT_TRUE(all.contains(s("75:45")));
    EXPECT_TRUE(all.contains(s("80:00")));
    // 255 minutes are 4 hours and 15 minutes, and the sign stands once in front of the whole time.
    // This covers a negative total, which the other two sums do not.
    EXPECT_TRUE(all.contains(s("-4:15")));
    // All six employees: Soll 60 × 8:00 = 480:00; a group header per employee.
    EXPECT_TRUE(texts.last().contains(s("480:00")));
    // Exactly six matches: one header for each employee, and none repeated where a group runs over
    // to the next page.
    EXPECT_EQ(all.filter(QRegularExpression(s("^100\\d  Müller-\\d$"))).size(), 6);
    // Every day printed with its date.
    EXPECT_TRUE(all.contains(s("01.01.2026")));
    // Counted from 01.01.2026, the 60th day is 01.03.2026 (31 + 28 + 1), so the two dates stand
    // for the first and the last row.
    EXPECT_TRUE(all.contains(s("01.03.2026")));
}
