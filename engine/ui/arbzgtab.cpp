/*
 * Shows the findings of a working-time check in a grid and passes them to a report. The check
 * button only emits a signal; whoever receives it supplies employees and period through Check,
 * which refills the list of findings. That list feeds both the grid and the report data, while the
 * checked flag decides whether printing is possible and which summary appears. Every change of
 * this state has to end in showFindings, which brings grid, button and summary back in line.
 */
#include "engine/ui/arbzgtab.h"

#include "database/basesettings.h"
#include "database/data.h"
#include "database/formatting.h"
#include "database/processroutines.h"
#include "reports/store/reportstore.h"
#include "reports/ui/reportactions.h"
#include "widgets/querygrid.h"

#include <QApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Print and Design use the same template name, so both work on one layout.
const QString TArbZgTab::kReportFile = QStringLiteral("Arbeitszeitgesetz.fr3");

namespace {

QString s(const char* text) { return QString::fromUtf8(text); }

GridColumn column(const char* field, int width, const char* heading)
{
    return GridColumn{QString::fromLatin1(field), width, s(heading), QString()};
}

// The order must match the value lists built in showFindings. MA_ID has no display column; it is
// carried along for the double click.
const QStringList kFields = {QStringLiteral("MA_ID"), QStringLiteral("PERSNR"), QStringLiteral("NAME"),
                             QStringLiteral("DATUM"), QStringLiteral("REGEL"),  QStringLiteral("WERT"),
                             QStringLiteral("GRENZE"), QStringLiteral("HINWEIS")};

} // namespace

TArbZgTab::TArbZgTab(TData& data, QWidget* parent) : QWidget(parent), m_data(data)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* bar = new QHBoxLayout;
    m_check = new QPushButton(s("Auswahl prüfen"), this);
    m_check->setObjectName(QStringLiteral("btnArbZgPruefen"));
    m_check->setToolTip(s("Die ausgewählten Mitarbeiter im Zeitraum gegen das Arbeitszeitgesetz prüfen"));
    m_print = new QPushButton(s("Drucken"), this);
    m_print->setObjectName(QStringLiteral("btnArbZgDrucken"));
    m_print->setToolTip(s("Druckvorschau der Verstöße gegen das Arbeitszeitgesetz"));
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("lblArbZg"));
    bar->addWidget(m_check);
    bar->addWidget(m_print);
    bar->addSpacing(12);
    bar->addWidget(m_summary, 1);
    layout->addLayout(bar);

    m_rows.DisplayColumns = {column("PERSNR", 70, "Pers. Nr."), column("NAME", 130, "Mitarbeiter"),
                             column("DATUM", 80, "Datum"),      column("REGEL", 150, "Regel"),
                             column("WERT", 60, "Wert"),        column("GRENZE", 60, "Grenze"),
                             column("HINWEIS", 220, "Hinweis")};
    // Only the display is formatted: the rows keep plain integers, and the report receives the
    // unformatted values as well.
    const auto duration = [](int, const QVariant& v) { return FormatMinutes(1, v.toInt()); };
    m_model.setColumnText(QStringLiteral("WERT"), duration, Qt::AlignRight | Qt::AlignVCenter);
    m_model.setColumnText(QStringLiteral("GRENZE"), duration, Qt::AlignRight | Qt::AlignVCenter);
    m_grid = new TQueryGrid(&m_model, this);
    m_grid->setObjectName(QStringLiteral("IBGArbZg"));
    layout->addWidget(m_grid, 1);

    connect(m_check, &QPushButton::clicked, this, &TArbZgTab::checkRequested);
    connect(m_print, &QPushButton::clicked, this, &TArbZgTab::Print);
    // Any cell of the row will do, since employee and date are read by field name. DATUM must
    // therefore stay a date in the rows, not formatted text.
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        const int row = index.row();
        emit daySelected(m_model.value(row, QStringLiteral("MA_ID")).toInt(),
                         m_model.value(row, QStringLiteral("DATUM")).toDate());
    });
    showFindings();
}

void TArbZgTab::Check(const QList<int>& employeeIds, const QDate& first, const QDate& last)
{
    // Period and employee count are kept because the summary and the report need them after the
    // check has returned.
    m_first = first;
    m_last = last;
    m_employees = int(employeeIds.size());
    m_befunde.clear();
    if (!employeeIds.isEmpty()) {
        // The check runs synchronously in this call. Override cursors are stacked, so this one
        // needs exactly one matching restore.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        PruefeArbeitszeitgesetz(m_data, employeeIds, first, last, m_befunde);
        QApplication::restoreOverrideCursor();
    }
    // Set even when no employee was selected: that counts as a check without findings, enables
    // printing and gets its own summary text.
    m_checked = true;
    showFindings();
}

void TArbZgTab::Clear()
{
    m_befunde.clear();
    // Period and employee count may keep their old values, because the summary tests this flag
    // before it looks at them.
    m_checked = false;
    showFindings();
}

void TArbZgTab::showFindings()
{
    QList<QVariantList> rows;
    for (const TArbZgBefund& b : m_befunde)
        rows << QVariantList{b.employeeId, b.persNr, b.name, b.datum, ArbZgRegelText(b.regel), b.wert, b.grenze, b.hinweis};
    // The model is detached while its rows are replaced and attached again afterwards, so it never
    // refers to a half-changed set.
    m_model.setQuery(nullptr);
    m_rows.SetRows(kFields, rows);
    m_model.setQuery(&m_rows);
    m_grid->fitColumns();
    m_print->setEnabled(m_checked);
    // One finding needs the singular, so three employees give "3 Mitarbeiter", the period and then
    // "keine Verstöße", "1 Verstoß" or, for two, "2 Verstöße".
    if (!m_checked)
        m_summary->setText(s("Noch nicht geprüft."));
    else if (m_employees == 0)
        m_summary->setText(s("Kein Mitarbeiter ausgewählt."));
    else
        m_summary->setText(s("%1 Mitarbeiter, %2: %3")
                               .arg(m_employees)
                               .arg(reports::PeriodText(m_first, m_last))
                               .arg(m_befunde.isEmpty() ? s("keine Verstöße")
                                    : m_befunde.size() == 1 ? s("1 Verstoß")
                                                            : s("%1 Verstöße").arg(m_befunde.size())));
}

reports::ReportData TArbZgTab::ReportData() const
{
    reports::ReportData values;
    QList<reports::ReportData::Row> rows;
    // ANZAHL is 1 in each row, so its sum over any group of rows is the number of findings there.
    // The employee id is left out.
    for (const TArbZgBefund& b : m_befunde)
        rows << reports::ReportData::Row{{QStringLiteral("PERSNR"), b.persNr},
                                         {QStringLiteral("NAME"), b.name},
                                         {QStringLiteral("DATUM"), b.datum},
                                         {QStringLiteral("REGEL"), ArbZgRegelText(b.regel)},
                                         {QStringLiteral("WERT"), b.wert},
                                         {QStringLiteral("GRENZE"), b.grenze},
                                         {QStringLiteral("HINWEIS"), b.hinweis},
                                         {QStringLiteral("ANZAHL"), 1}};
    values.setDataset(QStringLiteral("Befunde"), rows);
    // The time is taken when the report data is built, not when the check ran.
    const QString subtitle = QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"))
                             + QStringLiteral(", Tallwerk v") + ProgramVersion();
    reports::SetReportVariables(values, QStringLiteral("STANDARD"),
                                {{QStringLiteral("Titel"), s("Verstöße gegen das Arbeitszeitgesetz")},
                                 {QStringLiteral("Anwender"), m_data.BaseSettings.Anwender},
                                 {QStringLiteral("ReportUnterTitel"), subtitle},
                                 {QStringLiteral("ZeitRaum"), reports::PeriodText(m_first, m_last)}});
    return values;
}

void TArbZgTab::Print()
{
    // The button is disabled in this state, but a direct call gets here without passing through
    // it.
    if (!m_checked)
        return;
    reports::ReportTemplate report;
    if (LoadReportFromFolder(kReportFile, report))
        ShowReport(m_data, report, ReportData(), this);
}

// Unlike Print, this does not require a check; without one the template opens with an empty set of
// findings.
void TArbZgTab::Design()
{
    DesignReportFile(kReportFile, ReportData(), this);
}
