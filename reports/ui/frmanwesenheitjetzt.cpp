/*
 * Shows the presence board in a window and turns its groups into a printed report or a CSV table.
 * Print, Design and CsvTable take the groups, the grouping and, for the report, the read time from
 * m_board, so the output follows what the board holds. FillPresenceReport flattens the groups into
 * one dataset and adds the standard variables. PrepareReport loads the template before that, and
 * Print shows a report only when this succeeds.
 */
#include "reports/ui/frmanwesenheitjetzt.h"

#include "reports/ui/listwindow.h"
#include "reports/ui/presenceboardview.h"
#include "reports/ui/reportactions.h"

using reports::TPresenceGroup;
using reports::TPresenceRow;

namespace {

QString timeOf(const QDateTime& moment)
{
    // Only the time of day is kept, so 17:05:40 becomes 17:05; without a valid booking the column
    // stays blank.
    return moment.isValid() ? moment.toString(QStringLiteral("HH:mm")) : QString();
}

} // namespace

TFrmAnwesenheitJetzt::TFrmAnwesenheitJetzt(TData& data, QWidget* parent)
    : TBaseForm(QStringLiteral("TFrmAnwesenheitJetzt"), parent), m_data(data)
{
    setWindowTitle(QStringLiteral("Anwesenheit jetzt"));
    setHelpTopic(QStringLiteral("Anwesenheit_jetzt.htm"));
    resize(640, 600);
    // The callbacks use m_board, so they must not run before it is created below.
    AddListToolBar(this, [this] { Print(); },
                   [this] { SaveCsvWithDialog(this, QStringLiteral("Anwesenheitsliste jetzt"), CsvTable()); },
                   [this] { Design(); });
    m_board = new TPresenceBoardView(data, this);
    setCentralWidget(m_board);
}

void TFrmAnwesenheitJetzt::Execute(TData& data, QWidget* parent)
{
    (new TFrmAnwesenheitJetzt(data, parent))->ShowModal();
}

void FillPresenceReport(TData& data, const QList<TPresenceGroup>& groups, reports::TPresenceGrouping by,
                        const QDateTime& readAt, reports::ReportData& values)
{
    values = reports::ReportData();
    QList<reports::ReportData::Row> rows;
    for (const TPresenceGroup& group : groups) {
        const QString caption = reports::PresenceGroupingName(by) + QStringLiteral(": ") + group.name;
        // A group without rows adds nothing to the flat dataset, so its caption does not appear
        // either.
        for (const TPresenceRow& row : group.rows) {
            // Someone on a break still counts as at work. With two present, one on break and one
            // in another state, ANWESEND sums to 3 and MITARBEITER to 4.
            const bool atWork = row.state == reports::TPresenceState::Present || row.state == reports::TPresenceState::OnBreak;
            rows.append({{QStringLiteral("GRUPPE"), caption},
                         {QStringLiteral("MANR"), row.number},
                         {QStringLiteral("NAME"), row.name},
                         {QStringLiteral("STATUS"), row.stateText},
                         {QStringLiteral("LETZTE"), timeOf(row.lastBooking)},
                         {QStringLiteral("ANWESEND"), atWork ? 1 : 0},
                         {QStringLiteral("MITARBEITER"), 1}});
        }
    }
    // "Stand" shows the moment passed in, not the time of printing, so the reader sees how old the
    // data is.
    SetStandardVariables(data, values,
                         {{QStringLiteral("Titel"), QStringLiteral("Anwesenheitsliste jetzt")},
                          {QStringLiteral("Zeitraum"), QStringLiteral("Stand ") + readAt.toString(QStringLiteral("dd.MM.yyyy HH:mm"))}});
    values.setDataset(QStringLiteral("Anwesenheit"), rows);
}

bool TFrmAnwesenheitJetzt::PrepareReport(reports::ReportTemplate& report, reports::ReportData& values)
{
    // The caller's values stay untouched when the template cannot be loaded.
    if (!LoadReportFromFolder(QString::fromUtf8(kTemplateFile), report))
        return false;
    FillPresenceReport(m_data, m_board->Groups(), m_board->Grouping(), m_board->ReadAt(), values);
    return true;
}

reports::CsvTable TFrmAnwesenheitJetzt::CsvTable() const
{
    reports::CsvTable table;
    table.headings = {reports::PresenceGroupingName(m_board->Grouping()), QStringLiteral("Pers.-Nr."), QStringLiteral("Name"),
                      QStringLiteral("Status"), QStringLiteral("Letzte Buchung")};
    for (const TPresenceGroup& group : m_board->Groups())
        for (const TPresenceRow& row : group.rows)
            table.rows.append({group.name, row.number, row.name, row.stateText, timeOf(row.lastBooking)});
    return table;
}

void TFrmAnwesenheitJetzt::Print()
{
    reports::ReportTemplate report;
    reports::ReportData values;
    if (PrepareReport(report, values))
        ShowReport(m_data, report, values, this);
}

void TFrmAnwesenheitJetzt::Design()
{
    reports::ReportData values;
    // No template is loaded first here; the designer call gets the file name and the data.
    FillPresenceReport(m_data, m_board->Groups(), m_board->Grouping(), m_board->ReadAt(), values);
    DesignReportFile(QString::fromUtf8(kTemplateFile), values, this);
}
