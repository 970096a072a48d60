// The checking screen's printout of the employee calendar.

#include "engine/ui/frmzeitdatenpruefen.h"

#include "database/data.h"
#include "database/processroutines.h"
#include "engine/ui/arbzgtab.h"
#include "reports/store/reportstore.h"
#include "reports/ui/reportactions.h"
#include "reports/ui/reportdesigner.h"
#include "widgets/periodpickers.h"
#include "widgets/querygrid.h"

#include <QDateTime>
#include <QTabWidget>

reports::ReportData TFrmZeitdatenPruefen::CalendarReportData()
{
    // The calendar rows must be in the model before the loop below reads them. With an employee
    // selected and the tab not yet marked fresh, openCalendar runs first, and the mark keeps the
    // next print or design from loading again. Without an employee the model is read as it stands.
    if (CurrentEmployeeId() != 0 && !m_freshTabs.contains(kCalendarTab)) {
        openCalendar();
        m_freshTabs.insert(kCalendarTab);
    }
    reports::ReportData values;
    const QString number = m_employeeGrid->currentValue(QStringLiteral("MA_NR")).toString();
    const QString name = m_employeeGrid->currentValue(QStringLiteral("NAME")).toString();
    QList<reports::ReportData::Row> rows;
    // One report row per model row, with the employee's number and name repeated in it because the
    // dataset is flat. An empty number column becomes 0 through toInt, while the date is passed on
    // unconverted.
    for (int row = 0; row < m_calendarModel.rowCount(); ++row) {
        const auto field = [&](const char* f) { return m_calendarModel.value(row, QString::fromLatin1(f)); };
        rows << reports::ReportData::Row{{QStringLiteral("PERSNR"), number},
                                         {QStringLiteral("NAME"), name},
                                         {QStringLiteral("DATUM"), field("MIKAL_DATE")},
                                         {QStringLiteral("SOLL"), field("MIKAL_SOLL").toInt()},
                                         {QStringLiteral("IST"), field("MIKAL_IST").toInt()},
                                         {QStringLiteral("PAUSE"), field("MIKAL_PSDAUER").toInt()},
                                         {QStringLiteral("GLEITZEIT"), field("MIKAL_GLEIT").toInt()}};
    }
    values.setDataset(QStringLiteral("Kalender"), rows);
    const QString subtitle = QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"))
                             + QStringLiteral(", Tallwerk v") + ProgramVersion();
    reports::SetReportVariables(values, QStringLiteral("STANDARD"),
                                {{QStringLiteral("Titel"), QStringLiteral("Mitarbeiterkalender")},
                                 {QStringLiteral("Anwender"), m_data.BaseSettings.Anwender},
                                 {QStringLiteral("ReportUnterTitel"), subtitle},
                                 {QStringLiteral("ZeitRaum"), reports::PeriodText(From(), To())}});
    return values;
}

void TFrmZeitdatenPruefen::PrintCalendar()
{
    if (!AcceptPeriod(m_from, m_to))
        return;
    reports::ReportTemplate report;
    // The report data is built after the template has loaded, so a failed load does not trigger a
    // calendar query.
    if (LoadReportFromFolder(QStringLiteral("Mitarbeiterkalender.fr3"), report))
        ShowReport(m_data, report, CalendarReportData(), this);
}

void TFrmZeitdatenPruefen::DesignCalendar()
{
    // The ArbZG tab has a designer of its own, so the call is handed on while that tab is current.
    // From other tabs the calendar template opens with the same data that PrintCalendar would
    // print.
    if (m_tabs->currentIndex() == kArbZgTab) {
        m_arbZg->Design();
        return;
    }
    DesignReportFile(QStringLiteral("Mitarbeiterkalender.fr3"), CalendarReportData(), this);
}
