// Times rendering a delivered report template with 2,000 data rows to a PDF file: layout,
// expressions, group and report sums, painting and writing. Prints the median over the runs.
//
//   bench_report_pdf [template file] [rows] [runs]
//       (defaults: 2.Anwesenheitsliste.fr3 from the delivered templates, 2000, 9)

#include "reports/engine/reportrenderer.h"
#include "reports/engine/sampledata.h"
#include "reports/store/reportstore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <vector>

// Returns 1 when the template or style sheet cannot be loaded or a run fails to render, otherwise
// 0.
int main(int argc, char* argv[])
{
    // Set before the application object exists, because Qt picks its platform plugin there; a
    // value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString templates = QStringLiteral(TALLWERK_SOURCE_DIR "/reports/templates");
    const QString file = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                  : templates + QStringLiteral("/2.Anwesenheitsliste.fr3");
    // Text that is no number gives 0 from toInt and is raised to 1, so "abc" means one row, not
    // 2000. For the runs the same floor keeps ms from being empty below.
    const int rows = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 2000;
    const int runs = argc > 3 ? std::max(1, QString::fromLocal8Bit(argv[3]).toInt()) : 9;

    QTextStream out(stdout);
    reports::ReportTemplate report;
    // The style sheet comes from the delivered templates even when another template file is named.
    if (!reports::LoadReportFile(file, report) || !reports::ApplyStyleSheet(templates + QStringLiteral("/Stil.fs3"), report)) {
        out << "cannot load " << file << "\n";
        return 1;
    }
    const reports::SampleData sample = reports::MakeSampleData(report, rows);
    QTemporaryDir folder;
    // Every run writes to this one path, so the size printed at the end is that of the last run's
    // file.
    const QString pdf = folder.filePath(QStringLiteral("report.pdf"));

    std::vector<double> ms;
    int pages = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        if (!reports::ReportRenderer::renderToPdf(report, sample.data, pdf)) {
            out << "rendering failed\n";
            return 1;
        }
        ms.push_back(timer.nsecsElapsed() / 1e6);
        // Counted once, after the elapsed time was taken, so it stays out of the measurement.
        if (run == 0)
            pages = reports::ReportRenderer::pageCount(report, sample.data);
    }
    std::sort(ms.begin(), ms.end());
    // With 9 runs the median is index 4, the fifth value; with an even number such as 10 it is
    // index 5, the upper of the middle two.
    out << QFileInfo(file).fileName() << ": " << rows << " rows, " << pages << " pages, "
        << QFileInfo(pdf).size() / 1024 << " KiB; median " << QString::number(ms[ms.size() / 2], 'f', 1)
        << " ms, min " << QString::number(ms.front(), 'f', 1) << " ms, max " << QString::number(ms.back(), 'f', 1)
        << " ms over " << runs << " runs\n";
    return 0;
}
