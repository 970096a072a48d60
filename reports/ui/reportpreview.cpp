/*
 * Shows a report page by page in a window and sends it to a printer or a PDF file. Paging and zoom
 * commands change the current page or zoom and end in renderPage, which paints one page into an
 * image, puts it into the label inside the scroll area and updates the paging controls. Page
 * indexes are 0-based inside the window but 1-based in the label and in print ranges. Printing and
 * PDF output don't use the screen image: they render anew from the template and data at their own
 * resolution.
 */
#include "reports/ui/reportpreview.h"

#include "database/messages.h"
#include "reports/engine/reportrenderer.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QPageLayout>
#include <QPageSize>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QToolBar>

#include <algorithm>
#include <cmath>

using reports::ReportData;
using reports::ReportRenderer;
using reports::ReportTemplate;

namespace {

// Grey space around the page in the scroll area, in pixels.
constexpr int PageMargin = 12;

QString zoomText(int percent)
{
    return percent == TReportPreview::FitPageWidth ? QStringLiteral("Seitenbreite")
                                                   : QStringLiteral("%1 %").arg(percent);
}

// The action belongs to the bar. Without a key no tool tip is set, so Qt falls back to the
// caption.
QAction* toolAction(QToolBar* bar, const QString& name, const QString& caption, const QKeySequence& key)
{
    QAction* action = bar->addAction(caption);
    action->setObjectName(name);
    if (!key.isEmpty()) {
        action->setShortcut(key);
        action->setToolTip(QStringLiteral("%1 (%2)").arg(caption, key.toString(QKeySequence::NativeText)));
    }
    return action;
}

// A page-turning arrow: a triangle pointing left or right, with a stop bar for the first
// and last page.
QIcon arrowIcon(bool right, bool stop)
{
    QIcon icon;
    for (int size : {16, 24, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(40, 40, 40));
        // The shape is laid out on a 16-unit grid and scaled: at 24 pixels a unit is 1.5, so the
        // tip of the plain arrow at (12, 8) lands on (18, 12).
        const double unit = size / 16.0;
        // Only the right-pointing shape is described. The transform maps x to size - x, so at 16
        // pixels a tip at 12 moves to 4.
        if (!right)
            painter.setTransform(QTransform(-1, 0, 0, 1, size, 0));  // mirrored
        // With a stop bar the triangle starts one unit further left and ends at 11, leaving a gap
        // before the bar at 12.
        const double left = stop ? 4 : 5;
        painter.drawPolygon(QPolygonF({QPointF(left, 3) * unit, QPointF(left + 7, 8) * unit, QPointF(left, 13) * unit}));
        if (stop)
            painter.drawRect(QRectF(12 * unit, 3 * unit, 2 * unit, 10 * unit));
        // The painter has to let go of the pixmap before the icon takes its copy.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

// The renderer is built from the members, so m_template and m_data must be declared before
// m_renderer in the class.
TReportPreview::TReportPreview(const ReportTemplate& reportTemplate, const ReportData& data, QWidget* parent)
    : TBaseForm(QStringLiteral("TReportPreview"), parent), m_template(reportTemplate), m_data(data),
      m_renderer(std::make_unique<ReportRenderer>(m_template, m_data))
{
    setWindowTitle(QStringLiteral("Druckvorschau"));
    // Keeps a form that has a parent a top-level window instead of an area inside that parent.
    if (parent)
        setWindowFlag(Qt::Window);

    auto* bar = addToolBar(QStringLiteral("Vorschau"));
    bar->setObjectName(QStringLiteral("tbVorschau"));
    bar->setMovable(false);
    // Arrows for paging (the caption as tool tip), text for the other commands.
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_first = toolAction(bar, QStringLiteral("actErsteSeite"), QStringLiteral("Erste Seite"), QKeySequence(Qt::CTRL | Qt::Key_Home));
    m_previous = toolAction(bar, QStringLiteral("actVorherigeSeite"), QStringLiteral("Vorherige Seite"), QKeySequence(Qt::Key_PageUp));
    m_next = toolAction(bar, QStringLiteral("actNaechsteSeite"), QStringLiteral("Nächste Seite"), QKeySequence(Qt::Key_PageDown));
    m_last = toolAction(bar, QStringLiteral("actLetzteSeite"), QStringLiteral("Letzte Seite"), QKeySequence(Qt::CTRL | Qt::Key_End));
    m_first->setIcon(arrowIcon(false, true));
    m_previous->setIcon(arrowIcon(false, false));
    m_next->setIcon(arrowIcon(true, false));
    m_last->setIcon(arrowIcon(true, true));
    bar->addSeparator();
    m_pageLabel = new QLabel(bar);
    m_pageLabel->setObjectName(QStringLiteral("lblSeite"));
    m_pageLabel->setContentsMargins(6, 0, 6, 0);
    m_pageLabel->setAlignment(Qt::AlignCenter);
    // Wide enough for long reports so that the tool bar keeps its place while paging.
    m_pageLabel->setMinimumWidth(m_pageLabel->fontMetrics().horizontalAdvance(QStringLiteral("Seite 888 von 888")) + 12);
    bar->addWidget(m_pageLabel);
    bar->addSeparator();
    m_zoomBox = new QComboBox(bar);
    m_zoomBox->setObjectName(QStringLiteral("cbZoom"));
    m_zoomBox->setToolTip(QStringLiteral("Zoom"));
    // Each entry carries its zoom value as item data; setZoom and the activated handler go by that
    // value, not by the text.
    for (int step : zoomSteps())
        m_zoomBox->addItem(zoomText(step), step);
    m_zoomBox->setCurrentIndex(m_zoomBox->findData(m_zoom));
    bar->addWidget(m_zoomBox);
    bar->addSeparator();
    m_print = toolAction(bar, QStringLiteral("actDrucken"), QStringLiteral("Drucken"), QKeySequence(Qt::CTRL | Qt::Key_P));
    m_pdf = toolAction(bar, QStringLiteral("actPdf"), QStringLiteral("Als PDF speichern"), QKeySequence(Qt::CTRL | Qt::Key_S));
    bar->addSeparator();
    m_close = toolAction(bar, QStringLiteral("actSchliessen"), QStringLiteral("Schließen"), QKeySequence());

    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    m_pageView = new QLabel;
    m_pageView->setObjectName(QStringLiteral("lblPageView"));
    m_pageView->setAlignment(Qt::AlignCenter);
    m_pageView->setContentsMargins(PageMargin, PageMargin, PageMargin, PageMargin);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("sbVorschau"));
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The scroll area takes ownership of the label but doesn't resize it by default, which is why
    // renderPage sets the label's size itself.
    m_scroll->setWidget(m_pageView);
    m_scroll->installEventFilter(this);
    setCentralWidget(m_scroll);

    connect(m_first, &QAction::triggered, this, &TReportPreview::firstPage);
    connect(m_previous, &QAction::triggered, this, &TReportPreview::previousPage);
    connect(m_next, &QAction::triggered, this, &TReportPreview::nextPage);
    connect(m_last, &QAction::triggered, this, &TReportPreview::lastPage);
    connect(m_print, &QAction::triggered, this, &TReportPreview::print);
    connect(m_pdf, &QAction::triggered, this, &TReportPreview::saveAsPdfWithDialog);
    connect(m_close, &QAction::triggered, this, &QWidget::close);
    // activated fires only for a choice by the user, so the setCurrentIndex call in setZoom
    // doesn't lead back here.
    connect(m_zoomBox, &QComboBox::activated, this, [this](int index) { setZoom(m_zoomBox->itemData(index).toInt()); });

    // The page at 100 % and the whole tool bar fit into the window where the screen allows.
    const QSizeF paper = m_template.page.paperSize();
    const double dpm = logicalDpiX() / 25.4;
    // The tool bar's hint counts only once its buttons are laid out.
    bar->ensurePolished();
    if (bar->layout())
        bar->layout()->activate();
    int barWidth = 2 * bar->contentsMargins().left() + 16;
    for (QAction* a : bar->actions())
        if (QWidget* w = bar->widgetForAction(a)) {
            w->ensurePolished();
            barWidth += w->sizeHint().width() + bar->layout()->spacing();
        }
    // Takes the widest of three needs. At 96 dpi a 210 mm wide paper gives 793 + 24 + 40 = 857
    // pixels, so a longer tool bar decides the width.
    int width = std::max({bar->sizeHint().width(), barWidth, int(paper.width() * dpm) + 2 * PageMargin + 40});
    int height = std::min(int(paper.height() * dpm * 0.75), 900);
    // The parent's screen is preferred because this window hasn't been shown yet. The available
    // geometry leaves out areas such as the task bar.
    if (const QScreen* screen = (parent ? parent->screen() : this->screen())) {
        width = std::min(width, screen->availableGeometry().width());
        height = std::min(height, screen->availableGeometry().height());
    }
    resize(width, height);

    // Must come last: it uses the label and the paging actions, and fitting to the page width
    // reads the window size set just above.
    renderPage();
}

// Defined here because destroying the renderer needs its complete type.
TReportPreview::~TReportPreview() = default;

QList<int> TReportPreview::zoomSteps()
{
    return {50, 75, 100, 150, 200, FitPageWidth};
}

int TReportPreview::pageCount() const
{
    return m_renderer->pageCount();
}

// Out-of-range indexes are clamped, which previousPage and nextPage rely on: with three pages, 5
// becomes 2 and -1 becomes 0.
void TReportPreview::showPage(int index)
{
    const int page = std::clamp(index, 0, pageCount() - 1);
    // Asking for the page already shown keeps the scroll position; a real page change goes back to
    // the top.
    if (page == m_page && !m_image.isNull())
        return;
    m_page = page;
    renderPage();
    m_scroll->verticalScrollBar()->setValue(0);
}

void TReportPreview::firstPage() { showPage(0); }
void TReportPreview::previousPage() { showPage(m_page - 1); }
void TReportPreview::nextPage() { showPage(m_page + 1); }
void TReportPreview::lastPage() { showPage(pageCount() - 1); }

void TReportPreview::setZoom(int percent)
{
    // A negative value falls back to 100 %. A value without an entry in the box, such as 125, is
    // still applied while the box keeps its former entry.
    if (percent < 0)
        percent = 100;
    m_zoom = percent;
    const int index = m_zoomBox->findData(percent);
    if (index >= 0)
        m_zoomBox->setCurrentIndex(index);
    renderPage();
}

// Returns pixels per millimetre. At 96 dpi, 100 % gives 96 / 25.4 = 3.78 and 150 % gives 5.67.
double TReportPreview::zoomDotsPerMm() const
{
    const QSizeF paper = m_template.page.paperSize();
    if (m_zoom == FitPageWidth) {
        // The scroll bar's room is kept free so that the width does not flip with it.
        // Before the first show the scroll area has no size of its own yet; it fills the window.
        const int areaWidth = m_scroll->isVisible() ? m_scroll->width() : width();
        const int width = areaWidth - 2 * m_scroll->frameWidth()
                          - m_scroll->verticalScrollBar()->sizeHint().width() - 2 * PageMargin;
        // The lower bound of one pixel per millimetre keeps the image from becoming empty or
        // negative in size when the area is very narrow.
        return std::max(1.0, width / paper.width());
    }
    return logicalDpiX() / 25.4 * m_zoom / 100.0;
}

void TReportPreview::renderPage()
{
    m_dotsPerMm = zoomDotsPerMm();
    const QSizeF paper = m_template.page.paperSize();
    const QSize size(int(std::lround(paper.width() * m_dotsPerMm)), int(std::lround(paper.height() * m_dotsPerMm)));
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is copied and turned into a pixmap.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        m_renderer->paintPage(painter, m_page, m_dotsPerMm);
        painter.setPen(QPen(Qt::darkGray, 0));
        painter.setBrush(Qt::NoBrush);
        // Drawn after the page so that the frame stays on top. An outline reaches one pixel past
        // the rectangle's width and height, so it is shrunk by one to stay inside the image.
        painter.drawRect(QRect(QPoint(0, 0), size).adjusted(0, 0, -1, -1));
    }
    m_image = image;
    m_pageView->setPixmap(QPixmap::fromImage(m_image));
    // The size hint includes the label's margins, so the grey space scrolls together with the
    // page.
    m_pageView->resize(m_pageView->sizeHint());
    updateControls();
}

void TReportPreview::updateControls()
{
    const int count = pageCount();
    m_pageLabel->setText(QStringLiteral("Seite %1 von %2").arg(m_page + 1).arg(count));
    m_first->setEnabled(m_page > 0);
    m_previous->setEnabled(m_page > 0);
    m_next->setEnabled(m_page < count - 1);
    m_last->setEnabled(m_page < count - 1);
}

bool TReportPreview::eventFilter(QObject* watched, QEvent* event)
{
    // Only the page-width zoom depends on the window size. An appearing scroll bar resizes the
    // viewport, not m_scroll, so rendering doesn't trigger itself here.
    if (watched == m_scroll && event->type() == QEvent::Resize && m_zoom == FitPageWidth)
        renderPage();
    return TBaseForm::eventFilter(watched, event);
}

// Prints without any dialog or message; the caller reports a failure. An empty page range also
// returns false.
bool TReportPreview::PrintTo(const ReportTemplate& reportTemplate, const ReportData& data, QPrinter* printer)
{
    const ReportRenderer renderer(reportTemplate, data);
    const int count = renderer.pageCount();
    int from = 1;
    int to = count;
    // Page numbers are 1-based and 0 means not set. For a report of 5 pages, the range 2 to 9
    // prints 2 to 5, while 7 to 9 leaves from above to and prints nothing.
    if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
        from = std::max(1, printer->fromPage());
        to = std::min(count, printer->toPage() > 0 ? printer->toPage() : count);
    }
    if (from > to)
        return false;
    printer->setFullPage(true);  // the page's own margins place the bands
    // The layout must be set before the painter begins, and it replaces the paper and orientation
    // chosen in the print dialog.
    printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                       reportTemplate.page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    if (reportTemplate.options.name.size())
        printer->setDocName(reportTemplate.options.name);
    QPainter painter;
    if (!painter.begin(printer))
        return false;
    const double dotsPerMm = printer->logicalDpiX() / 25.4;
    for (int page = from; page <= to; ++page) {
        // begin has already opened the first sheet, so a new one is requested only from the second
        // printed page on.
        if (page > from && !printer->newPage())
            return false;
        renderer.paintPage(painter, page - 1, dotsPerMm);
    }
    return painter.end();
}

// Returns false both when the user cancels and when printing fails; only a failure shows a
// message.
bool TReportPreview::PrintWithoutPreview(const ReportTemplate& reportTemplate, const ReportData& data, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(reportTemplate.page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Drucken"));
    // Limits the range the user can enter to the pages the report really has.
    dialog.setMinMax(1, ReportRenderer::pageCount(reportTemplate, data));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (PrintTo(reportTemplate, data, &printer))
        return true;
    messages().error(QStringLiteral("Der Bericht konnte nicht gedruckt werden."));
    return false;
}

bool TReportPreview::print()
{
    return PrintWithoutPreview(m_template, m_data, this);
}

bool TReportPreview::saveAsPdfWithDialog()
{
    QString name = m_template.options.name.trimmed();
    if (name.isEmpty())
        name = QStringLiteral("Bericht");
    // Replaces characters that Windows forbids in file names, so "Umsatz 1/2" is suggested as
    // "Umsatz 1_2.pdf".
    name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_"));
    const QString fileName = QFileDialog::getSaveFileName(this, QStringLiteral("Als PDF speichern"),
                                                          QDir::home().filePath(name + QStringLiteral(".pdf")),
                                                          QStringLiteral("PDF-Dateien (*.pdf)"));
    // An empty name means the dialog was cancelled, which is no error and shows no message.
    if (fileName.isEmpty())
        return false;
    return saveAsPdf(fileName);
}

// Writes without asking for a name, so it can also be called directly with a known path.
bool TReportPreview::saveAsPdf(const QString& fileName)
{
    if (ReportRenderer::renderToPdf(m_template, m_data, fileName))
        return true;
    messages().error(QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden.").arg(QDir::toNativeSeparators(fileName)));
    return false;
}

void TReportPreview::Show(const ReportTemplate& reportTemplate, const ReportData& data, QWidget* parent)
{
    (new TReportPreview(reportTemplate, data, parent))->ShowModal();
}
