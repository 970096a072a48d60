#pragma once

#include "reports/engine/reportdata.h"
#include "reports/engine/reporttemplate.h"
#include "widgets/baseform.h"

#include <QImage>
#include <QList>

#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QPrinter;
class QScrollArea;

namespace reports {
class ReportRenderer;
}

// The print preview ("Druckvorschau"): one page at a time at a chosen zoom, with page
// navigation, printing through the print dialog and saving as PDF. It opens at page width;
// the window keeps its own copies of the template and the data.
class TReportPreview : public TBaseForm
{
    Q_OBJECT
public:
    // The zoom value that fits the page's width into the window.
    static constexpr int FitPageWidth = 0;

    TReportPreview(const reports::ReportTemplate& reportTemplate, const reports::ReportData& data,
                   QWidget* parent = nullptr);
    ~TReportPreview() override;

    // Opens a preview of the report as a modal window and returns when it is closed.
    static void Show(const reports::ReportTemplate& reportTemplate, const reports::ReportData& data,
                     QWidget* parent = nullptr);
    // Asks for a printer and prints the report there; false when cancelled or printing fails.
    static bool PrintWithoutPreview(const reports::ReportTemplate& reportTemplate,
                                    const reports::ReportData& data, QWidget* parent = nullptr);
    // Prints the pages of the report chosen in the printer's page range (all by default).
    static bool PrintTo(const reports::ReportTemplate& reportTemplate, const reports::ReportData& data,
                        QPrinter* printer);

    // The zoom steps of the combo box in per cent, FitPageWidth last.
    static QList<int> zoomSteps();

    // The shown page (0-based) and the number of pages.
    int currentPage() const { return m_page; }
    int pageCount() const;
    // Shows that page (clamped to the pages there are).
    void showPage(int index);
    // The zoom in per cent, or FitPageWidth.
    int zoom() const { return m_zoom; }
    // Sets the zoom (one of zoomSteps(); other values are taken as per cent).
    void setZoom(int percent);
    // The image of the shown page as it is displayed.
    const QImage& pageImage() const { return m_image; }
    // Device pixels per millimetre the shown page is painted with.
    double dotsPerMm() const { return m_dotsPerMm; }

public slots:
    void firstPage();
    void previousPage();
    void nextPage();
    void lastPage();
    // Print dialog, then printing of the chosen pages.
    bool print();
    // File dialog, then saveAsPdf().
    bool saveAsPdfWithDialog();
    // Writes the whole report as PDF to that file; false (with an error message) on failure.
    bool saveAsPdf(const QString& fileName);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    reports::ReportTemplate m_template;
    reports::ReportData m_data;
    std::unique_ptr<reports::ReportRenderer> m_renderer;
    int m_page = 0;
    int m_zoom = FitPageWidth;
    double m_dotsPerMm = 0;
    QImage m_image;

    QScrollArea* m_scroll = nullptr;
    QLabel* m_pageView = nullptr;
    QLabel* m_pageLabel = nullptr;
    QComboBox* m_zoomBox = nullptr;
    QAction* m_first = nullptr;
    QAction* m_previous = nullptr;
    QAction* m_next = nullptr;
    QAction* m_last = nullptr;
    QAction* m_print = nullptr;
    QAction* m_pdf = nullptr;
    QAction* m_close = nullptr;

    double zoomDotsPerMm() const;
    void renderPage();
    void updateControls();
};
