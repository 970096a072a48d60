// The year planner repainting a full year, offscreen, as the absence and vacation windows
// show it: a third of the days coloured with a hint, the holidays and closing days of the
// year, a legend of eight kinds.
//  (r) the whole widget rendered into an image (paint only);
//  (s) repaint() of the shown widget (paint and the offscreen backing store);
//  (m) clearMarks, 120 days coloured and hinted, repaint(): the refresh after a cursor move.
// Prints the medians; the goal is well under 50 ms for each.
//
//   bench_yearplanner [rounds] [picture.png]      (default 50 rounds; the picture of the
//                                                   planner as measured, when a file is named)

#include "widgets/yearplanner.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTextStream>
#include <algorithm>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double milliseconds(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e6; }

const int kKindColors[] = {0x00FFFF, 0x00FF00, 0xFF8080, 0x8080FF, 0x0080FF, 0xC0C0C0, 0x800080, 0x008080};

void markYear(TYearPlanner& planner, int year)
{
    int n = 0;
    for (QDate d(year, 1, 1); d.year() == year; d = d.addDays(3), ++n) {
        planner.setDayColor(d, TYearPlanner::FromColorValue(kKindColors[n % 8]));
        planner.setDayHint(d, QStringLiteral("Abwesenheit %1").arg(n % 8 + 1));
    }
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 50;
    QTextStream out(stdout);

    TYearPlanner planner;
    const int year = 2025;
    planner.setYear(year);
    QList<TYearPlanner::LegendEntry> legend;
    for (int i = 0; i < 8; ++i)
        legend << TYearPlanner::LegendEntry{QStringLiteral("Abwesenheit %1").arg(i + 1),
                                            TYearPlanner::FromColorValue(kKindColors[i])};
    planner.setLegend(legend);
    for (int month = 1; month <= 12; ++month)
        planner.setDayOff(QDate(year, month, 13), TYearPlanner::DayOff::Holiday, QStringLiteral("Feiertag"));
    planner.setDayOff(QDate(year, 12, 29), TYearPlanner::DayOff::ClosingDay, QStringLiteral("Betriebsruhe"));
    markYear(planner, year);
    planner.setSelection(QDate(year, 7, 7), QDate(year, 7, 25));
    planner.resize(1100, 460);
    planner.show();
    QApplication::processEvents();

    QImage image(planner.size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> rendered, repainted, refreshed;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        planner.render(&image);
        rendered.push_back(milliseconds(timer));

        timer.restart();
        planner.repaint();
        repainted.push_back(milliseconds(timer));

        timer.restart();
        planner.clearMarks();
        markYear(planner, year);
        planner.repaint();
        refreshed.push_back(milliseconds(timer));
    }
    if (argc > 2)
        image.save(QString::fromLocal8Bit(argv[2]));
    out << "planner " << planner.width() << " x " << planner.height() << ", " << rounds << " rounds\n";
    out << "(r) render a full year into an image: median " << median(rendered) << " ms\n";
    out << "(s) repaint the shown planner:         median " << median(repainted) << " ms\n";
    out << "(m) clear, mark 122 days, repaint:     median " << median(refreshed) << " ms\n";
    return 0;
}
