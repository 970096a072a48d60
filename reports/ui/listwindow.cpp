/*
 * Helpers shared by the list windows: a common toolbar, the way from a table view to a CSV file,
 * and the loading and labelling of numbered reports. The functions keep no state; windows pass in
 * callbacks, a view or their data. For CSV, a table is built first, then the dialog variant picks
 * a path and hands over to SaveCsvFile, which reports failures.
 */
#include "reports/ui/listwindow.h"

#include "database/data.h"
#include "database/messages.h"
#include "database/processroutines.h"
#include "reports/ui/reportactions.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QMainWindow>
#include <QStandardPaths>
#include <QTableView>
#include <QToolBar>

namespace {

// The window owns the action and is also the context of the connection, so the callback cannot run
// after the window is gone. Tooltip and status tip are set explicitly and keep the long text when
// a caller shortens the button text afterwards.
QAction* newAction(QMainWindow* window, const char* name, const QString& text, std::function<void()> run)
{
    auto* action = new QAction(text, window);
    action->setObjectName(QString::fromLatin1(name));
    action->setToolTip(text);
    action->setStatusTip(text);
    QObject::connect(action, &QAction::triggered, window, [run = std::move(run)] { run(); });
    return action;
}

} // namespace

void AddListToolBar(QMainWindow* window, std::function<void()> print, std::function<void()> saveCsv,
                    std::function<void()> design)
{
    auto* bar = window->addToolBar(QStringLiteral("Werkzeuge"));
    bar->setObjectName(QStringLiteral("ToolBar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction* printAction = newAction(window, "actDrucken", QStringLiteral("Ausgewählte Liste drucken"), std::move(print));
    printAction->setText(QStringLiteral("Drucken"));
    printAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    QAction* csv = newAction(window, "actCsv", QStringLiteral("Als CSV-Datei speichern"), std::move(saveCsv));
    csv->setText(QStringLiteral("CSV speichern"));
    QAction* close = newAction(window, "actSchliessen", QString::fromUtf8("Fenster schließen"), [window] { window->close(); });
    close->setText(QString::fromUtf8("Schließen"));
    bar->addAction(printAction);
    bar->addAction(csv);
    bar->addSeparator();
    bar->addAction(close);
    QAction* designAction = newAction(window, "actDesign", QStringLiteral("Report bearbeiten"), std::move(design));
    designAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    designAction->setShortcutContext(Qt::WindowShortcut);
    // The design action has no button in the bar. Adding it to the window is what makes Ctrl+W
    // work at all.
    window->addAction(designAction);
}

// Needs a view with a model. Columns are taken in model order, so columns moved by hand do not
// change the file; with column 1 of three hidden, it holds 0 and 2.
reports::CsvTable TableOfView(const QTableView* view)
{
    reports::CsvTable table;
    const QAbstractItemModel* model = view->model();
    QList<int> columns;
    for (int c = 0; c < model->columnCount(); ++c)
        if (!view->isColumnHidden(c))
            columns.append(c);
    for (int c : columns)
        table.headings.append(model->headerData(c, Qt::Horizontal).toString());
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList row;
        for (int c : columns)
            row.append(model->index(r, c).data().toString());
        table.rows.append(row);
    }
    return table;
}

bool SaveCsvFile(const QString& path, const reports::CsvTable& table)
{
    QString error;
    if (reports::WriteCsv(path, table, &error))
        return true;
    // Both texts go into one arg() call, so a path that itself contains "%2" is not replaced by
    // the error text.
    messages().error(QStringLiteral("Die Datei \"%1\" kann nicht gespeichert werden.\n%2")
                         .arg(QDir::toNativeSeparators(path), error));
    return false;
}

bool SaveCsvWithDialog(QWidget* parent, const QString& name, const reports::CsvTable& table)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("Als CSV-Datei speichern"),
                                                      QDir(folder).filePath(name + QStringLiteral(".csv")),
                                                      QStringLiteral("CSV-Dateien (*.csv)"));
    // A cancelled dialog gives an empty path and returns false without a message.
    return !path.isEmpty() && SaveCsvFile(path, table);
}

// A template stored under the number takes precedence; the delivered file is only the fallback.
bool LoadNumberedReport(TData& data, int number, const QString& deliveredFile, reports::ReportTemplate& report)
{
    if (reports::LoadReport(data, number, report))
        return true;
    return LoadReportFromFolder(deliveredFile, report);
}

// Puts user and subtitle, with date and time, before the window's own pairs and sets them all in
// one call.
void SetStandardVariables(TData& data, reports::ReportData& values, const reports::ValuePairs& pairs)
{
    const QString subtitle = QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"))
                             + QStringLiteral(", Tallwerk v") + ProgramVersion();
    reports::ValuePairs all = {{QStringLiteral("Anwender"), data.BaseSettings.Anwender},
                               {QStringLiteral("ReportUnterTitel"), subtitle}};
    all += pairs;
    reports::SetReportVariables(values, QStringLiteral("STANDARD"), all);
}
