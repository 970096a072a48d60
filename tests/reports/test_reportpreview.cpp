// The print preview window: page navigation, zoom, saving as PDF and the modal entry point.
#include "database/messages.h"
#include "reports/engine/reportrenderer.h"
#include "reports/ui/reportpreview.h"
#include "tests/support/reportbuilders.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

#include <cmath>

using namespace reports;

namespace {

// Decodes the literal as UTF-8, so names with umlauts such as "Überschrift" reach the styles,
// captions and lookups intact.
QString s(const char* text) { return QString::fromUtf8(text); }

// The reverse of s(): gtest compares and prints std::string readably, so a failed check shows the
// actual text.
std::string str(const QString& text) { return text.toStdString(); }

TextObject text(const char* content, double left, double width, const char* style)
{
    return testing_support::reportText(content, left, width, style);
}

// A page header and a master band over 120 employees: three A4 pages.
ReportTemplate listTemplate()
{
    ReportTemplate t;
    t.options.name = s("Mitarbeiterliste");
    t.styles = testing_support::headingAndDataStyles();
    Band pageHeader;
    pageHeader.kind = BandKind::PageHeader;
    pageHeader.height = 10;
    pageHeader.objects = {text("Mitarbeiterliste", 0, 120, "Überschrift"),
                          text("Seite [Page#] von [TotalPages#]", 120, 70, "Überschrift")};
    // Set after the list is built because text() takes no alignment. The object spans 120 to 190,
    // so the page number ends at the right edge of the header.
    pageHeader.objects[1].alignment = Qt::AlignRight | Qt::AlignVCenter;
    Band master;
    master.kind = BandKind::MasterData;
    master.height = 5;
    // The dataset name has to match both the prefix in the [MA."..."] expressions and the name
    // that listData() registers.
    master.dataset = s("MA");
    master.objects = {text("[MA.\"NR\"]", 0, 20, "Daten"), text("[MA.\"NAME\"]", 25, 100, "Daten")};
    t.bands = {pageHeader, master};
    return t;
}

// Builds rows numbered from 1 to rows inclusive, with NR as an integer and NAME as text. The
// default of 120 gives the three-page report; passing 10 shrinks it to a single page.
ReportData listData(int rows = 120)
{
    ReportData d;
    QList<ReportData::Row> list;
    for (int i = 1; i <= rows; ++i)
        list.append({{s("NR"), i}, {s("NAME"), s("Mitarbeiter %1").arg(i)}});
    d.setDataset(s("MA"), list);
    return d;
}

// Gives each test its own empty configuration and home directory through environment variables.
// The directories are members, so they exist until TearDown() has run and are deleted with the
// fixture.
class ReportPreview : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so no test runs with the variables
        // pointing to an invalid directory.
        ASSERT_TRUE(m_config.isValid() && m_home.isValid());
        qputenv("TALLWERK_USER_CONFIG", QFile::encodeName(m_config.path()));
        qputenv("TALLWERK_HOME", QFile::encodeName(m_home.path()));
    }
    void TearDown() override
    {
        // Environment variables belong to the whole process, so without this later tests would see
        // paths to deleted directories.
        qunsetenv("TALLWERK_USER_CONFIG");
        qunsetenv("TALLWERK_HOME");
    }

private:
    QTemporaryDir m_config;
    QTemporaryDir m_home;
};

// Finds a toolbar action by its object name, not its visible caption, searching all descendants of
// the window. The result is null when no action has that name.
QAction* action(TReportPreview& preview, const char* name)
{
    return preview.findChild<QAction*>(s(name));
}

QString pageLabel(TReportPreview& preview)
{
    // A missing label yields an empty string, so the caller's text comparison fails instead of the
    // test crashing.
    QLabel* label = preview.findChild<QLabel*>(s("lblSeite"));
    return label ? label->text() : QString();
}

// Counts page objects by scanning the raw bytes, which works only while the PDF writer leaves
// those dictionaries uncompressed and spaced exactly like the search text. Returns -1 when the
// file cannot be opened, so that case cannot pass for an empty document.
int pdfPageCount(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray pdf = file.readAll();
    int pages = 0;
    for (qsizetype at = pdf.indexOf("/Type /Page"); at >= 0; at = pdf.indexOf("/Type /Page", at + 1))
        pages += pdf.mid(at, 12) != "/Type /Pages";
    return pages;
}

// Checks the renderer without a window. If this fails, the "von 3" labels and the PDF page counts
// further down fail for the same reason.
TEST_F(ReportPreview, TemplateHasThreePages)
{
    EXPECT_EQ(ReportRenderer::pageCount(listTemplate(), listData()), 3);
}

TEST_F(ReportPreview, WindowHasCaptionAndToolBar)
{
    TReportPreview preview(listTemplate(), listData());
    EXPECT_EQ(str(preview.objectName()), "TReportPreview");
    EXPECT_EQ(str(preview.windowTitle()), "Druckvorschau");
    struct Case { const char* name; const char* caption; };
    const Case cases[] = {{"actErsteSeite", "Erste Seite"},     {"actVorherigeSeite", "Vorherige Seite"},
                          {"actNaechsteSeite", "Nächste Seite"}, {"actLetzteSeite", "Letzte Seite"},
                          {"actDrucken", "Drucken"},             {"actPdf", "Als PDF speichern"},
                          {"actSchliessen", "Schließen"}};
    // Stops at the first missing action, since reading its text would dereference null.
    for (const Case& c : cases) {
        QAction* a = action(preview, c.name);
        ASSERT_NE(a, nullptr) << c.name;
        EXPECT_EQ(str(a->text()), c.caption);
    }
    QComboBox* zoom = preview.findChild<QComboBox*>(s("cbZoom"));
    ASSERT_NE(zoom, nullptr);
    QStringList items;
    for (int i = 0; i < zoom->count(); ++i)
        items << zoom->itemText(i);
    // Joining the entries checks their number, order and wording in one comparison.
    EXPECT_EQ(str(items.join(s("|"))), "50 %|75 %|100 %|150 %|200 %|Seitenbreite");
    EXPECT_EQ(str(zoom->currentText()), "Seitenbreite");
    EXPECT_EQ(preview.zoom(), TReportPreview::FitPageWidth);
}

TEST_F(ReportPreview, NavigationButtonsMoveThroughThePages)
{
    TReportPreview preview(listTemplate(), listData());
    struct Step { const char* action; int page; const char* label; bool first, previous, next, last; };
    // The steps build on each other: every row starts from the page the previous one left, so they
    // cannot be reordered. The four flags are the expected enabled states of first, previous, next
    // and last. The row without an action checks the state right after construction.
    const Step steps[] = {
        {nullptr, 0, "Seite 1 von 3", false, false, true, true},
        {"actNaechsteSeite", 1, "Seite 2 von 3", true, true, true, true},
        {"actNaechsteSeite", 2, "Seite 3 von 3", true, true, false, false},
        {"actVorherigeSeite", 1, "Seite 2 von 3", true, true, true, true},
        {"actErsteSeite", 0, "Seite 1 von 3", false, false, true, true},
        {"actLetzteSeite", 2, "Seite 3 von 3", true, true, false, false},
        {"actVorherigeSeite", 1, "Seite 2 von 3", true, true, true, true},
        {"actVorherigeSeite", 0, "Seite 1 von 3", false, false, true, true},
    };
    for (const Step& step : steps) {
        if (step.action)
            action(preview, step.action)->trigger();
        SCOPED_TRACE(step.label);
        EXPECT_EQ(preview.currentPage(), step.page);
        EXPECT_EQ(str(pageLabel(preview)), step.label);
        EXPECT_EQ(action(preview, "actErsteSeite")->isEnabled(), step.first);
        EXPECT_EQ(action(preview, "actVorherigeSeite")->isEnabled(), step.previous);
        EXPECT_EQ(action(preview, "actNaechsteSeite")->isEnabled(), step.next);
        EXPECT_EQ(action(preview, "actLetzteSeite")->isEnabled(), step.last);
    }
}

// Page indexes start at 0 while the label counts from 1, so index 2 reads "Seite 3 von 3".
// Requests outside the range land on the nearest end: 99 becomes 2 and -5 becomes 0.
TEST_F(ReportPreview, ShowPageClampsAndEachPageLooksDifferent)
{
    TReportPreview preview(listTemplate(), listData());
    const QImage first = preview.pageImage();
    preview.showPage(99);
    EXPECT_EQ(preview.currentPage(), 2);
    EXPECT_EQ(str(pageLabel(preview)), "Seite 3 von 3");
    const QImage third = preview.pageImage();
    preview.showPage(-5);
    EXPECT_EQ(preview.currentPage(), 0);
    preview.showPage(1);
    const QImage second = preview.pageImage();
    EXPECT_NE(first, second);
    EXPECT_NE(second, third);
    // The page is painted: not just white paper with a border.
    int dark = 0;
    // Samples every second pixel in both directions, about a quarter of the image, and adds one
    // for each sample darker than mid-grey.
    for (int y = 0; y < first.height(); y += 2)
        for (int x = 0; x < first.width(); x += 2)
            dark += qGray(first.pixel(x, y)) < 128;
    EXPECT_GT(dark, 500);
}

TEST_F(ReportPreview, SinglePageReportHasAllNavigationDisabled)
{
    TReportPreview preview(listTemplate(), listData(10));
    EXPECT_EQ(str(pageLabel(preview)), "Seite 1 von 1");
    for (const char* name : {"actErsteSeite", "actVorherigeSeite", "actNaechsteSeite", "actLetzteSeite"})
        EXPECT_FALSE(action(preview, name)->isEnabled()) << name;
}

TEST_F(ReportPreview, ZoomChangesTheImageSize)
{
    TReportPreview preview(listTemplate(), listData());
    const double pixelsPerMm = preview.logicalDpiX() / 25.4;
    QComboBox* zoom = preview.findChild<QComboBox*>(s("cbZoom"));
    ASSERT_NE(zoom, nullptr);
    struct Case { int percent; };
    // The final 100 repeats an earlier value after 200, so the size must depend on the chosen zoom
    // alone and not on the zoom before it.
    const Case cases[] = {{50}, {75}, {100}, {150}, {200}, {100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        // Looks up the entry by its stored percentage instead of its text; findData() returns -1
        // when there is none.
        const int index = zoom->findData(c.percent);
        ASSERT_GE(index, 0);
        zoom->setCurrentIndex(index);
        // Qt emits activated() only for a user's choice, not for setCurrentIndex(), so the test
        // emits it to imitate the click.
        emit zoom->activated(index);
        EXPECT_EQ(preview.zoom(), c.percent);
        // A4 is 210 by 297 mm. At 96 dpi there are about 3.78 pixels per mm, so 100 % gives 794 by
        // 1123 pixels and 50 % gives 397 by 561.
        const QSize expected(int(std::lround(210 * pixelsPerMm * c.percent / 100)),
                             int(std::lround(297 * pixelsPerMm * c.percent / 100)));
        EXPECT_EQ(preview.pageImage().size(), expected);
        QLabel* view = preview.findChild<QLabel*>(s("lblPageView"));
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->pixmap().size(), expected);
    }
}

TEST_F(ReportPreview, PageWidthFollowsTheWindow)
{
    TReportPreview preview(listTemplate(), listData());
    preview.resize(700, 600);
    preview.show();
    // The viewport has its real width only once the window is shown and laid out, and the
    // comparisons below rely on it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    preview.setZoom(TReportPreview::FitPageWidth);
    EXPECT_EQ(str(preview.findChild<QComboBox*>(s("cbZoom"))->currentText()), "Seitenbreite");
    QScrollArea* scroll = preview.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    const int narrow = preview.pageImage().width();
    EXPECT_LE(narrow, scroll->viewport()->width());
    // The image may be narrower than the viewport, but by less than 80 pixels, so a page that
    // merely fits somewhere inside does not pass.
    EXPECT_GT(narrow, scroll->viewport()->width() - 80);
    preview.resize(1100, 600);
    // Lets pending resize and layout events run before the image is measured again. The window
    // grows by 400 pixels and the page must gain more than 300 of them.
    QApplication::processEvents();
    const int wide = preview.pageImage().width();
    EXPECT_GT(wide, narrow + 300);
    EXPECT_LE(wide, scroll->viewport()->width());
    // Page 2 keeps the zoom.
    preview.nextPage();
    EXPECT_EQ(preview.pageImage().width(), wide);
}

TEST_F(ReportPreview, SaveAsPdfWritesTheWholeReport)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ScriptedMessages scripted;
    TReportPreview preview(listTemplate(), listData());
    preview.nextPage();  // the file holds every page, not just the shown one
    const QString fileName = dir.filePath(s("Mitarbeiterliste.pdf"));
    ASSERT_TRUE(preview.saveAsPdf(fileName));
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5) == "%PDF-");
    EXPECT_EQ(pdfPageCount(fileName), 3);
    EXPECT_TRUE(scripted.errors().isEmpty());
}

TEST_F(ReportPreview, PrintingHonoursThePageRange)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case { bool landscape; bool range; int from, to; int pages; };
    // Page numbers in a range start at 1 and include both ends, so 2 to 3 prints two pages. A
    // range past the end is cut off: 2 to 9 of three pages also gives two. Page 4 exists only in
    // the landscape layout, so the last case shows that the range applies to the pages as laid out
    // for that orientation.
    const Case cases[] = {{false, false, 0, 0, 3}, {false, true, 2, 3, 2}, {false, true, 3, 3, 1},
                          {false, true, 1, 1, 1},  {false, true, 2, 9, 2}, {true, false, 0, 0, 4},
                          {true, true, 4, 4, 1}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        // The increment comes after the trace was recorded, so the number in a failure message
        // matches the file name, and each case writes its own file.
        const QString fileName = dir.filePath(QStringLiteral("druck%1.pdf").arg(n++));
        printer.setOutputFileName(fileName);
        if (c.range) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(c.from, c.to);
        }
        ReportTemplate t = listTemplate();
        // Only the template is turned, not the printer, so the media box check below shows that
        // PrintTo() passes the orientation on.
        t.page.landscape = c.landscape;
        ASSERT_TRUE(TReportPreview::PrintTo(t, listData(), &printer));
        // The printer object is still alive here, so the file must already be complete when
        // PrintTo() returns.
        EXPECT_EQ(pdfPageCount(fileName), c.pages);
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray pdf = file.readAll();
        // A4 in points, turned for landscape.
        EXPECT_TRUE(pdf.contains(c.landscape ? "/MediaBox [0 0 842" : "/MediaBox [0 0 595"));
    }
}

TEST_F(ReportPreview, SaveAsPdfIntoMissingFolderFailsWithMessage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ScriptedMessages scripted;
    TReportPreview preview(listTemplate(), listData());
    // The subfolder is never created, so the file cannot be opened for writing.
    const QString fileName = dir.filePath(s("fehlt/Liste.pdf"));
    EXPECT_FALSE(preview.saveAsPdf(fileName));
    EXPECT_FALSE(QFile::exists(fileName));
    // Exactly one message is expected. The fatal check also keeps first() from being called on an
    // empty list.
    ASSERT_EQ(scripted.errors().size(), 1);
    EXPECT_TRUE(scripted.errors().first().contains(s("Liste.pdf")));
}

TEST_F(ReportPreview, ShowOpensAModalPreviewUntilClosed)
{
    bool seen = false;
    QString caption;
    QString label;
    // Has to be queued before Show(), which blocks until the window is closed; the timer then
    // fires inside the modal event loop. Triggering the close action is what lets Show() return.
    // The lambda only collects values, and the checks follow once the window is gone.
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* preview = qobject_cast<TReportPreview*>(modal);
        seen = preview != nullptr;
        if (preview) {
            caption = preview->windowTitle();
            label = pageLabel(*preview);
            action(*preview, "actSchliessen")->trigger();
        }
    });
    TReportPreview::Show(listTemplate(), listData());
    EXPECT_TRUE(seen);
    EXPECT_EQ(str(caption), "Druckvorschau");
    EXPECT_EQ(str(label), "Seite 1 von 3");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Runs in both orientations without resizing the window, so it tests the size the preview chooses
// for itself.
TEST_F(ReportPreview, WholeToolBarFitsTheOpenedWindow)
{
    for (bool landscape : {false, true}) {
        ReportTemplate t = listTemplate();
        t.page.landscape = landscape;
        TReportPreview preview(t, listData());
        preview.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
        QToolBar* bar = preview.findChild<QToolBar*>();
        ASSERT_NE(bar, nullptr);
        for (QAction* a : bar->actions()) {
            QWidget* button = bar->widgetForAction(a);
            ASSERT_NE(button, nullptr) << str(a->text());
            // QToolBar hides buttons that do not fit and moves them into its extension menu, so a
            // visible button is one that had room.
            EXPECT_TRUE(button->isVisible()) << str(a->text()) << (landscape ? " quer" : " hoch");
            EXPECT_LE(button->geometry().right(), bar->width()) << str(a->text());
        }
        // The page opens at page width: nothing of it is cut off at the sides.
        QScrollArea* scroll = preview.findChild<QScrollArea*>();
        EXPECT_GT(preview.pageImage().width(), scroll->viewport()->width() - 80);
        EXPECT_LE(preview.pageImage().width(), scroll->viewport()->width()) << (landscape ? "quer" : "hoch");
    }
}

// Checks only that the images can be written, not what they show. The three files stay in /tmp for
// viewing and are overwritten by the next run.
TEST_F(ReportPreview, Screenshot)
{
    TReportPreview preview(listTemplate(), listData());
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    preview.nextPage();
    QApplication::processEvents();
    EXPECT_TRUE(preview.grab().save(s("/tmp/preview.png")));
    preview.setZoom(150);
    EXPECT_TRUE(preview.grab().save(s("/tmp/preview_150.png")));
    ReportTemplate wide = listTemplate();
    wide.page.landscape = true;
    TReportPreview landscape(wide, listData());
    landscape.resize(900, 650);
    landscape.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&landscape));
    landscape.setZoom(TReportPreview::FitPageWidth);
    landscape.lastPage();
    QApplication::processEvents();
    EXPECT_TRUE(landscape.grab().save(s("/tmp/preview_landscape.png")));
}

} // namespace
