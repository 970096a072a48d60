/*
 * Lays a report out on pages and then paints it or lists its texts. Layouter walks the master rows
 * once, opens and closes groups, breaks pages and records each band with its position, row
 * indexes, line number and sums. Only afterwards does contextFor turn such a record into an
 * ExpressionContext for expanding the texts, so page totals and the sums shown in headers are
 * known by then. The layout is kept after the first call of pages, and painting and pageTexts both
 * read it. Layout works in millimetres; painting scales them to device dots.
 */
#include "reports/engine/reportrenderer.h"

#include "database/savefile.h"
#include "reports/engine/expression.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace reports {

namespace {

// Places the bands on pages; one use per layout.
class Layouter {
public:
    // Template, data, rows and detail rows are held by reference and must outlive the run. Detail
    // rows are looked up by band address, so the hash must be keyed with the bands of this same
    // template object.
    Layouter(const ReportTemplate& t, const ReportData& data, const QString& dataset, const QList<ReportData::Row>& rows,
             const QHash<const Band*, QList<ReportData::Row>>& detailRows)
        : m_t(t), m_data(data), m_dataset(dataset), m_rows(rows), m_headers(t.bandsOf(BandKind::GroupHeader)),
          m_footers(t.bandsOf(BandKind::GroupFooter)), m_groupSums(m_headers.size()),
          m_headerPlaces(m_headers.size(), {-1, -1}), m_detailRows(detailRows)
    {
        for (const Band* detail : t.bandsOf(BandKind::DetailData))
            m_detailsOfMaster.insert(detail, DetailRowsByMaster(*detail, detailRows.value(detail), rows));
        const QRectF content = t.page.contentRect();
        m_top = content.top();
        const Band* footer = t.firstBand(BandKind::PageFooter);
        // The footer's height is taken off the bottom in advance, so body bands end above it on
        // each page.
        m_footerTop = content.bottom() - (footer ? footer->height : 0);
    }

    // The title comes before the first page header; later pages start with the header. The title's
    // sums are complete only after the last row, so its place is remembered and filled in at the
    // end. Without rows the summary gets row -1, which means no current row.
    QList<LaidOutPage> run()
    {
        startPage();
        place(m_t.firstBand(BandKind::ReportTitle), -1, {});
        const QPair<int, int> titlePlace = lastPlace();
        if (const Band* header = m_t.firstBand(BandKind::PageHeader))
            place(header, -1, {}, false);
        m_pageHeaderAtStart = true;
        const Band* master = m_t.firstBand(BandKind::MasterData);
        for (int row = 0; master && row < m_rows.size(); ++row)
            printRow(master, row);
        closeGroups(0, int(m_rows.size()) - 1);
        place(m_t.firstBand(BandKind::Summary), int(m_rows.size()) - 1, m_reportSums);
        finishPage();
        if (m_t.firstBand(BandKind::ReportTitle))
            giveSums(titlePlace, m_reportSums);
        return m_pages;
    }

private:
    const ReportTemplate& m_t;
    const ReportData& m_data;
    QString m_dataset;
    const QList<ReportData::Row>& m_rows;
    // Must stay declared before m_groupSums and m_headerPlaces: members are initialised in this
    // order, and those two take their size from it.
    QList<const Band*> m_headers;
    QList<const Band*> m_footers;
    QList<QHash<QString, double>> m_groupSums;
    QHash<QString, double> m_reportSums;
    // Holds one value per open group, outermost first, so its size is the number of open groups.
    QList<QVariant> m_groupValues;
    QList<QPair<int, int>> m_headerPlaces; // page and band index of each open group header
    const QHash<const Band*, QList<ReportData::Row>>& m_detailRows;
    QHash<const Band*, QList<QList<int>>> m_detailsOfMaster;
    QHash<const Band*, int> m_lines; // lines printed so far per data band
    QList<LaidOutPage> m_pages;
    double m_top = 0, m_footerTop = 0, m_y = 0;
    // Set once a body band stands on the page; page headers and footers do not count. A break is
    // made only when it is set, which prevents empty pages.
    bool m_pageHasBody = false;
    bool m_pageHeaderAtStart = false;

    void startPage()
    {
        m_pages.append(LaidOutPage());
        m_y = m_top;
        m_pageHasBody = false;
    }

    void finishPage()
    {
        if (const Band* footer = m_t.firstBand(BandKind::PageFooter))
            m_pages.last().bands.append(PlacedBand{footer, m_footerTop, -1, {}});
    }

    void newPage()
    {
        finishPage();
        startPage();
        // Placed as a non-body band: it cannot ask for a page break itself, which would call
        // newPage again without end.
        if (const Band* header = m_t.firstBand(BandKind::PageHeader))
            place(header, -1, {}, false);
    }

    // Places a band below the last one, after a page break when it does not fit and the page
    // already holds body bands (so a band taller than a page cannot loop).
    void place(const Band* band, int row, const QHash<QString, double>& sums, bool body = true, int detailRow = -1)
    {
        // Callers pass the result of a band lookup directly, so an absent band simply takes no
        // space.
        if (!band)
            return;
        // The small tolerance keeps a band on the page when it fills the space exactly but the
        // added heights carry a rounding error.
        if (body && m_pageHasBody && m_y + band->height > m_footerTop + 1e-9)
            newPage();
        const bool data = band->kind == BandKind::MasterData || band->kind == BandKind::DetailData;
        // Data bands count their lines from 1; other bands get 0, which isStriped relies on.
        m_pages.last().bands.append(PlacedBand{band, m_y, row, sums, detailRow, data ? ++m_lines[band] : 0});
        m_y += band->height;
        m_pageHasBody = m_pageHasBody || body;
    }

    QPair<int, int> lastPlace() const
    {
        return {int(m_pages.size()) - 1, int(m_pages.last().bands.size()) - 1};
    }

    // The second pass of a header: its group's sums are known only when the group closes.
    void giveSums(QPair<int, int> where, const QHash<QString, double>& sums)
    {
        if (where.first >= 0 && where.second >= 0)
            m_pages[where.first].bands[where.second].sums = sums;
    }

    void printDetails(int masterRow)
    {
        for (auto it = m_detailsOfMaster.cbegin(); it != m_detailsOfMaster.cend(); ++it) {
            const QList<ReportData::Row>& rows = m_detailRows[it.key()];
            // Line numbers of a detail band restart under each master row, while those of the
            // master band run through the report.
            m_lines[it.key()] = 0;
            for (int detail : it.value().value(masterRow)) {
                // Detail values count towards the same group and report sums as the master rows. A
                // detail without a link is printed under each master row and is added each time.
                addToSums(it.key()->dataset, rows[detail]);
                place(it.key(), masterRow, {}, true, detail);
            }
        }
    }

    // The brackets are removed because evaluate expects the bare expression. The context has the
    // master row but no report data, so a condition can use the row's fields but not variables.
    QVariant groupValue(int level, int row) const
    {
        QString condition = m_headers[level]->condition.trimmed();
        if (condition.startsWith(QLatin1Char('[')) && condition.endsWith(QLatin1Char(']')))
            condition = condition.mid(1, condition.size() - 2);
        ExpressionContext context;
        context.dataset = m_dataset;
        context.row = &m_rows[row];
        return Expression::evaluate(condition, context);
    }

    // The footer printed for a group level: footers pair with headers from the inside out.
    const Band* footerOf(int level) const
    {
        // With two headers and one footer, the inner level 1 gets index 0 and so the footer; the
        // outer level 0 gets index 1 and has none.
        const int index = int(m_headers.size()) - 1 - level;
        return index >= 0 && index < m_footers.size() ? m_footers[index] : nullptr;
    }

    // Closes from the innermost level outwards, so footers nest correctly. lastRow is the last row
    // of the closing group, so the footer shows that group's fields and not those of the next one.
    void closeGroups(int fromLevel, int lastRow)
    {
        for (int level = int(m_groupValues.size()) - 1; level >= fromLevel; --level) {
            giveSums(m_headerPlaces[level], m_groupSums[level]);
            place(footerOf(level), lastRow, m_groupSums[level]);
            m_groupValues.removeLast();
        }
    }

    // Finds the outermost level whose value changed and closes it with all levels inside it, even
    // if their own values stayed the same: from (A, 1) to (B, 1) both groups end and start anew.
    // Without a change, changed equals the number of open groups and nothing is closed or opened.
    // On the first row no group is open, so every level is opened.
    void printRow(const Band* master, int row)
    {
        int changed = int(m_groupValues.size());
        for (int level = 0; level < m_groupValues.size(); ++level) {
            if (groupValue(level, row) != m_groupValues[level]) {
                changed = level;
                break;
            }
        }
        // Must come before the row is added to the sums, or the row would count in the group that
        // ends here.
        closeGroups(changed, row - 1);
        keepTogether(changed, master);
        for (int level = int(m_groupValues.size()); level < m_headers.size(); ++level) {
            if (row > 0 && startsNewPage(m_headers[level]))
                newPage();
            m_groupValues.append(groupValue(level, row));
            // Starts the new group at zero; the old sums have already been copied to its header
            // and footer.
            m_groupSums[level].clear();
            place(m_headers[level], row, {});
            // Read right after placing, since place may have moved the header to a new page.
            m_headerPlaces[level] = lastPlace();
        }
        addToSums(m_dataset, m_rows[row]);
        place(master, row, {});
        printDetails(row);
    }

    // A group header whose switch is on starts a new page unless the page holds no rows yet.
    bool startsNewPage(const Band* header) const
    {
        if (header->newPageIf.isEmpty() || !m_pageHasBody)
            return false;
        ExpressionContext context;
        context.data = &m_data;
        // The context holds only the report data, so the switch is normally a variable name. An
        // unknown name gives empty text and leaves the switch off.
        const QString value = Expression::evaluate(header->newPageIf, context).toString().trimmed();
        return value == QLatin1String("1") || value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    }

    // Breaks the page before opening groups when their headers and the first row do not fit.
    void keepTogether(int fromLevel, const Band* master)
    {
        // With y at 250, the footer at 260, a header of 10 and a row of 6, the header alone would
        // still fit and be cut off from its row. The total of 266 forces the break first.
        double height = master->height;
        for (int level = fromLevel; level < m_headers.size(); ++level)
            height += m_headers[level]->height;
        if (fromLevel < m_headers.size() && m_pageHasBody && m_y + height > m_footerTop + 1e-9)
            newPage();
    }

    // Adds each value that converts to a number, under the key "dataset.field"; contextFor builds
    // the same key for its lookup, so both must change together. All group levels are open at this
    // point, so each of them takes the value.
    void addToSums(const QString& dataset, const ReportData::Row& row)
    {
        for (auto it = row.cbegin(); it != row.cend(); ++it) {
            bool ok = false;
            const double value = it.value().toDouble(&ok);
            if (!ok)
                continue;
            const QString key = dataset + QLatin1Char('.') + it.key();
            m_reportSums[key] += value;
            for (auto& sums : m_groupSums)
                sums[key] += value;
        }
    }
};

// Style sizes are pixels at 96 per inch, converted through millimetres to device dots: size 16 at
// 300 dpi gives 16 * 25.4 / 96 * 11.81, about 50. At least 1 is kept because Qt rejects a pixel
// size of 0.
QFont fontOf(const ReportStyle* style, double dotsPerMm)
{
    QFont font(style ? style->fontFamily : QStringLiteral("Arial"));
    const double pixels96 = style ? style->fontSize : 12;
    font.setPixelSize(std::max(1, qRound(pixels96 * 25.4 / 96.0 * dotsPerMm)));
    font.setBold(style && style->bold);
    font.setItalic(style && style->italic);
    return font;
}

void paintFrame(QPainter& painter, const ReportStyle& style, const QRectF& r, double dotsPerMm)
{
    if (style.frame == FrameNone)
        return;
    // The width is in millimetres; the minimum of one dot keeps thin frames visible at low
    // resolution.
    painter.setPen(QPen(Qt::black, std::max(1.0, style.frameWidth * dotsPerMm)));
    if (style.frame & FrameLeft)
        painter.drawLine(r.topLeft(), r.bottomLeft());
    if (style.frame & FrameTop)
        painter.drawLine(r.topLeft(), r.topRight());
    if (style.frame & FrameRight)
        painter.drawLine(r.topRight(), r.bottomRight());
    if (style.frame & FrameBottom)
        painter.drawLine(r.bottomLeft(), r.bottomRight());
}

} // namespace

// Fetches the rows once, so the row indexes stored in the layout refer to these lists. Without a
// master band there are no rows, but the title, summary and page bands can still be printed.
ReportRenderer::ReportRenderer(const ReportTemplate& reportTemplate, const ReportData& data)
    : m_template(reportTemplate), m_data(data)
{
    if (const Band* master = m_template.firstBand(BandKind::MasterData)) {
        m_dataset = master->dataset;
        m_rows = m_data.dataset(m_dataset);
    }
    for (const Band* detail : m_template.bandsOf(BandKind::DetailData))
        m_detailRows.insert(detail, m_data.dataset(detail->dataset));
}

// Gives, for each master row, the indexes of its detail rows in their original order. The link
// reads "detailField=masterField" and is compared as text, so the number 7 matches "7". With
// detail keys 1, 2, 1 and master keys 1, 3 the result is {0, 2} and an empty list.
QList<QList<int>> DetailRowsByMaster(const Band& detail, const QList<ReportData::Row>& detailRows,
                                     const QList<ReportData::Row>& masterRows)
{
    const QString link = detail.condition;
    const qsizetype equals = link.indexOf(QLatin1Char('='));
    const QString detailField = link.left(equals).trimmed();
    const QString masterField = link.mid(equals + 1).trimmed();
    QList<QList<int>> result(masterRows.size());
    // Without an equals sign there is no link, and each master row gets all detail rows.
    if (equals < 0) {
        QList<int> all;
        for (int i = 0; i < detailRows.size(); ++i)
            all.append(i);
        result.fill(all);
        return result;
    }
    QHash<QString, QList<int>> byKey;
    for (int i = 0; i < detailRows.size(); ++i)
        byKey[detailRows[i].value(detailField).toString()].append(i);
    for (int m = 0; m < masterRows.size(); ++m)
        result[m] = byKey.value(masterRows[m].value(masterField).toString());
    return result;
}

const QList<LaidOutPage>& ReportRenderer::pages() const
{
    if (!m_laidOut) {
        m_pages = Layouter(m_template, m_data, m_dataset, m_rows, m_detailRows).run();
        m_laidOut = true;
    }
    return m_pages;
}

// The context borrows from the renderer's rows and from placed, so it may be used only while both
// exist.
ExpressionContext ReportRenderer::contextFor(const PlacedBand& placed, int page) const
{
    ExpressionContext context;
    context.data = &m_data;
    context.dataset = m_dataset;
    context.row = placed.row >= 0 && placed.row < m_rows.size() ? &m_rows[placed.row] : nullptr;
    // In a detail band the detail row becomes the current row and the master row moves to the
    // second place, where fieldValue looks next.
    if (placed.band->kind == BandKind::DetailData) {
        context.masterDataset = context.dataset;
        context.masterRow = context.row;
        context.dataset = placed.band->dataset;
        const QList<ReportData::Row>& rows = m_detailRows[placed.band];
        context.row = placed.detailRow >= 0 && placed.detailRow < rows.size() ? &rows[placed.detailRow] : nullptr;
    }
    context.line = placed.line;
    context.page = page;
    context.totalPages = pageCount();
    const QHash<QString, double>* sums = &placed.sums;
    context.sum = [sums](const QString& dataset, const QString& field) {
        // A field that was never added up gives 0, so its SUM prints as a zero and not as empty
        // text.
        return sums->value(dataset + QLatin1Char('.') + field);
    };
    return context;
}

// Expands the texts with the same arguments as paintPage, band by band in the order of placing, so
// the lists match what is painted.
QList<QStringList> ReportRenderer::pageTexts() const
{
    QList<QStringList> result;
    for (int p = 0; p < pageCount(); ++p) {
        QStringList texts;
        for (const PlacedBand& placed : pages()[p].bands) {
            const ExpressionContext context = contextFor(placed, p + 1);
            for (const TextObject& object : placed.band->objects)
                texts.append(Expression::expand(object.text, context, object.format, object.hideZeros));
        }
        result.append(texts);
    }
    return result;
}

bool ReportRenderer::isStriped(const PlacedBand& placed)
{
    return placed.band->stripe.isValid() && placed.line % 2 == 1;
}

void ReportRenderer::paintText(QPainter& painter, const TextObject& object, const QString& text, double top,
                               double dotsPerMm, bool striped) const
{
    // An object's position is relative to its band and the left margin, while top is already
    // measured from the page edge.
    const QRectF mm = object.geometry.translated(m_template.page.marginLeft, top);
    const QRectF r(mm.left() * dotsPerMm, mm.top() * dotsPerMm, mm.width() * dotsPerMm, mm.height() * dotsPerMm);
    const ReportStyle* style = m_template.style(object.style);
    // Drawn after the band's stripe, so a style with its own fill covers the stripe.
    if (style && style->fill.isValid())
        painter.fillRect(r, style->fill);
    QFont font = fontOf(style, dotsPerMm);
    QColor colour = style && style->color.isValid() ? style->color : QColor(Qt::black);
    if (striped) {
        // The stripe colour is painted by the band; its bold black type here.
        font.setBold(font.bold() || m_stripeBold);
        if (m_stripeBold)
            colour = Qt::black;
    }
    painter.setFont(font);
    painter.setPen(colour);
    const double pad = 0.5 * dotsPerMm;
    painter.drawText(r.adjusted(pad, 0, -pad, 0), int(object.alignment), text);
    // The frame comes last so that neither fill nor text covers its lines.
    if (style)
        paintFrame(painter, *style, r, dotsPerMm);
}

void ReportRenderer::paintPage(QPainter& painter, int pageIndex, double dotsPerMm) const
{
    if (pageIndex < 0 || pageIndex >= pageCount())
        return;
    for (const PlacedBand& placed : pages()[pageIndex].bands) {
        const ExpressionContext context = contextFor(placed, pageIndex + 1);
        const bool striped = isStriped(placed);
        if (striped) {
            const PageSettings& page = m_template.page;
            painter.fillRect(QRectF(page.marginLeft * dotsPerMm, placed.top * dotsPerMm,
                                    page.contentRect().width() * dotsPerMm, placed.band->height * dotsPerMm),
                             placed.band->stripe);
        }
        // paintText reads this member, so it must be set for each band before its objects are
        // painted.
        m_stripeBold = striped && placed.band->stripeBold;
        for (const TextObject& object : placed.band->objects)
            paintText(painter, object, Expression::expand(object.text, context, object.format, object.hideZeros),
                      placed.top, dotsPerMm, striped);
    }
}

bool ReportRenderer::render(QPagedPaintDevice* device) const
{
    // The margins are zero because contentRect already accounts for them in the positions. The
    // layout is set before the painter begins so that it applies to the first page too.
    const QPageLayout layout(QPageSize(QPageSize::A4),
                             m_template.page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                             QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    device->setPageLayout(layout);
    QPainter painter;
    if (!painter.begin(device))
        return false;
    const double dotsPerMm = device->logicalDpiX() / 25.4;
    for (int p = 0; p < pageCount(); ++p) {
        // The first page exists once the painter has begun; a new one is requested only between
        // pages.
        if (p > 0 && !device->newPage())
            return false;
        paintPage(painter, p, dotsPerMm);
    }
    return painter.end();
}

int ReportRenderer::pageCount(const ReportTemplate& reportTemplate, const ReportData& data)
{
    return ReportRenderer(reportTemplate, data).pageCount();
}

// QSaveFile replaces the target only on commit, so an early return leaves an existing file as it
// was. The inner block destroys the writer before the commit, so it no longer uses the file by
// then.
bool ReportRenderer::renderToPdf(const ReportTemplate& reportTemplate, const ReportData& data, const QString& fileName)
{
    QSaveFile file(fileName);
    if (!OpenSaveFile(file))
        return false;
    {
        QPdfWriter writer(&file);
        writer.setTitle(reportTemplate.options.name);
        writer.setCreator(QStringLiteral("Tallwerk"));
        // Must be set before rendering, because render derives its scale from the device's
        // resolution.
        writer.setResolution(300);
        if (!ReportRenderer(reportTemplate, data).render(&writer))
            return false;
    }
    return file.commit();
}

} // namespace reports
