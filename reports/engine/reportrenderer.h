#pragma once

#include "reports/engine/reportdata.h"
#include "reports/engine/reporttemplate.h"

#include <QHash>
#include <QList>
#include <QStringList>

class QPagedPaintDevice;
class QPainter;

namespace reports {

struct ExpressionContext;

// One band placed on a page: its top in millimetres from the paper's top edge, the master
// row it shows (-1 for none), for a detail band its row of the detail dataset, the line
// number of a data band ([Line#], from 1) and the sums it prints ("Dataset.FIELD" → sum).
// Group headers and the report title carry the sums of their whole group or report.
struct PlacedBand {
    const Band* band = nullptr;
    double top = 0;
    int row = -1;
    QHash<QString, double> sums;
    int detailRow = -1;
    int line = 0;
};

// The rows of a detail band's dataset for each master row, by the band's link
// "DETAILFIELD=MASTERFIELD" (values compared as text); no link: every row under each master row.
QList<QList<int>> DetailRowsByMaster(const Band& detail, const QList<ReportData::Row>& detailRows,
                                     const QList<ReportData::Row>& masterRows);

// The bands of one page in printing order.
struct LaidOutPage {
    QList<PlacedBand> bands;
};

// Lays a template out on pages with its data and paints the pages. Page header and footer
// come on every page, the report title first on page 1, group headers when their condition's
// value changes, the master band once per row of its dataset, group footers with the sums of
// their group, the summary with the sums of the report. The template and data must outlive
// the renderer.
class ReportRenderer {
public:
    ReportRenderer(const ReportTemplate& reportTemplate, const ReportData& data);

    // The pages (at least one, possibly empty); computed once.
    const QList<LaidOutPage>& pages() const;
    // The number of pages.
    int pageCount() const { return int(pages().size()); }
    // The expanded texts of each page in printing order (for checks and text exports).
    QList<QStringList> pageTexts() const;
    // Paints every page onto the device, setting its page layout; false when painting fails.
    bool render(QPagedPaintDevice* device) const;
    // Paints one page (0-based) with the paper's top left at the painter's origin, at that
    // many device pixels per millimetre (for previews and images); nothing for a bad index.
    void paintPage(QPainter& painter, int pageIndex, double dotsPerMm) const;

    // The number of pages of a template with that data.
    static int pageCount(const ReportTemplate& reportTemplate, const ReportData& data);
    // Renders to a PDF file written through QSaveFile; false (and no file change) on failure.
    static bool renderToPdf(const ReportTemplate& reportTemplate, const ReportData& data, const QString& fileName);

private:
    const ReportTemplate& m_template;
    const ReportData& m_data;
    QString m_dataset;             // name of the master dataset
    QList<ReportData::Row> m_rows; // its rows
    QHash<const Band*, QList<ReportData::Row>> m_detailRows; // the rows of each detail band
    mutable QList<LaidOutPage> m_pages;
    mutable bool m_laidOut = false;

    mutable bool m_stripeBold = false; // the band being painted is a bold stripe

    ExpressionContext contextFor(const PlacedBand& placed, int page) const;
    void paintText(QPainter& painter, const TextObject& object, const QString& text, double top, double dotsPerMm,
                   bool striped) const;

public:
    // Whether a placed data band is one of the highlighted lines (odd [Line#] with a stripe colour).
    static bool isStriped(const PlacedBand& placed);
};

} // namespace reports
