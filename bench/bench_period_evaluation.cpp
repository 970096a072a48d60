// Times the period evaluation of a month for 200 demo employees: reading and summing their
// calendar days ("Zeitraum abrechnen"), filling the report and rendering it to a PDF file
// with the delivered template 10. Prints the median over the runs.
//
//   bench_period_evaluation [employees] [runs]      (defaults: 200, 7)

#include "bench/demobench.h"
#include "reports/engine/reportrenderer.h"
#include "reports/ui/frmlohnabrechnung.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

int main(int argc, char* argv[])
{
    // Qt picks its platform plugin while QApplication is constructed, so the variable has to be
    // set before that. The offscreen plugin lets the window code run without a display; a value
    // already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int employees = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 200;
    const int runs = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 7;
    QTextStream out(stdout);

    QTemporaryDir home;
    qputenv("TALLWERK_USER_CONFIG", QDir(home.path()).filePath(QStringLiteral("user")).toLocal8Bit());
    TData data(home.path());
    if (!data.DataModuleCreate())
        return 1;
    const QDate first(2026, 3, 1), last(2026, 3, 31);
    if (!bench::generateDemo(data, employees, first, out))
        return 1;
    // Calendar days with values, as an evaluation leaves them.
    const QList<int> ids = bench::employeeIds(data);
    // The update below only changes existing rows, so each employee's calendar for the year has to
    // be created first.
    for (int id : ids)
        data.CreateYearCalendar(id, first.year());
    // Values vary by employee id but agree with each other, since MIKAL_GLEIT equals MIKAL_IST
    // minus MIKAL_SOLL. Id 75 gets 465 and -15, with MIKAL_NACHT at 50. The dates are written out
    // here and must match first and last.
    data.Sql.IBExec(QStringLiteral("UPDATE MIKAL SET MIKAL_SOLL = 480, MIKAL_IST = 450 + MOD(MIKAL_MAID, 60), "
                                   "MIKAL_PSDAUER = 30, MIKAL_NACHT = MOD(MIKAL_MAID, 7) * 10, MIKAL_GLEIT = MOD(MIKAL_MAID, 60) - 30 "
                                   "WHERE MIKAL_DATE BETWEEN '2026-03-01' AND '2026-03-31'"));
    data.CommitWork(true);

    TFRmZeitraumabrechnung window(data);
    window.SetPeriod(first, last);
    const QString pdf = QDir(home.path()).filePath(QStringLiteral("zeitraum.pdf"));
    std::vector<double> total, summing;
    int pages = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        window.Run();
        // The timer keeps running after this reading, so the second reading below covers summing,
        // filling the report and rendering together.
        summing.push_back(bench::seconds(timer));
        reports::ReportTemplate report;
        reports::ReportData values;
        if (!window.PrepareReport(report, values) || !reports::ReportRenderer::renderToPdf(report, values, pdf)) {
            out << "rendering failed\n";
            return 1;
        }
        total.push_back(bench::seconds(timer));
        // Counting pages comes after the last reading and happens in the first run only, so it
        // adds nothing to either median.
        if (run == 0)
            pages = reports::ReportRenderer::pageCount(report, values);
    }
    out << "period evaluation: " << window.Totals().size() << " employees, " << pages << " pages, "
        << QFileInfo(pdf).size() / 1024 << " KiB; summing median " << bench::median(summing) << " s, "
        << "summing and PDF median " << bench::median(total) << " s over " << runs << " runs\n";
    return 0;
}
