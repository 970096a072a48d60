/*
 * Links the report screens with the preview, the designer, the stored templates and the template
 * files on disk. Both editing functions work through DesignReport(): one then stores the result
 * under a report number, the other asks and writes it back to its file. Reading and writing a file
 * use the same ReportFolder(), so an edited template lands where it was loaded from. The update
 * runs inside a log window, with callbacks carrying its lines and questions to the user.
 */
#include "reports/ui/reportactions.h"

#include "database/data.h"
#include "database/messages.h"
#include "database/programfolder.h"
#include "database/savefile.h"
#include "reports/store/reportstore.h"
#include "reports/ui/reportcompare.h"
#include "reports/ui/reportdesigner.h"
#include "reports/ui/reportpreview.h"
#include "widgets/viewwork.h"

#include <QDir>
#include <QFileInfo>

using reports::LogColor;

namespace {

QColor logColour(LogColor colour)
{
    switch (colour) {
    case LogColor::Red:
        return Qt::red;
    case LogColor::Green:
        return QColor(0, 128, 0);
    // Gray leaves the switch and shares the final return with a value outside the listed cases.
    case LogColor::Gray:
        break;
    }
    return Qt::gray;
}

// An answer other than Yes counts as a refusal.
bool userWantsToSave(const reports::ReportTemplate& report)
{
    return messages().confirm(QStringLiteral("Änderung speichern für \"%1\"?").arg(report.options.name),
                              MsgButton::Yes | MsgButton::No, MsgButton::No)
           == MsgButton::Yes;
}

// Writes through a temporary file that replaces the template only when complete.
bool writeReportFile(const QString& path, const reports::ReportTemplate& report)
{
    // An empty reason means success; otherwise it becomes the second line of the error message.
    const QString reason = WriteFileAtomically(path, report.toXml(), FileAccess::Shared);
    if (reason.isEmpty())
        return true;
    messages().error(QStringLiteral("Die Datei \"%1\" kann nicht gespeichert werden.\n%2")
                         .arg(QDir::toNativeSeparators(path), reason));
    return false;
}

} // namespace

void ShowReport(TData& data, const reports::ReportTemplate& report, const reports::ReportData& values, QWidget* parent)
{
    if (data.BaseSettings.Vorschau)
        TReportPreview::Show(report, values, parent);
    else
        TReportPreview::PrintWithoutPreview(report, values, parent);
}

bool DesignAndSaveReport(TData& data, int number, reports::ReportTemplate& report, const reports::ReportData& values,
                         QWidget* parent)
{
    data.CommitWork(true);
    const bool modified = DesignReport(report, values, parent);
    // The flag is passed on instead of being tested here, so SaveReport() is called for an
    // unchanged template too.
    const bool saved = reports::SaveReport(data, number, report, modified);
    data.CommitWork(true);
    return saved;
}

bool DesignReportFile(const QString& fileName, const reports::ReportData& values, QWidget* parent)
{
    reports::ReportTemplate report;
    if (!LoadReportFromFolder(fileName, report))
        return false;
    // The order matters: the question comes only after the designer reported a change, and a
    // refusal leaves the file as it was.
    if (!DesignReport(report, values, parent) || !userWantsToSave(report))
        return false;
    return writeReportFile(QDir(ReportFolder()).filePath(fileName), report);
}

QString ReportFolder()
{
    return QDir(ProgramFolder()).filePath(QStringLiteral("Reports"));
}

bool LoadReportFromFolder(const QString& fileName, reports::ReportTemplate& report)
{
    const QDir folder(ReportFolder());
    // The result depends on the style sheet alone, so true does not prove that the template file
    // was found.
    reports::LoadReportFile(folder.filePath(fileName), report);
    const QString styleSheet = folder.filePath(QStringLiteral("Stil.fs3"));
    if (reports::ApplyStyleSheet(styleSheet, report))
        return true;
    messages().error(QStringLiteral("Die Datei \"%1\" kann nicht geöffnet werden.").arg(QDir::toNativeSeparators(styleSheet)));
    return false;
}

bool OfferReportUpdate(TData& data, const QString& updateFolder, QWidget* parent)
{
    // Hidden files count as well. A folder that does not exist gives an empty list and so ends
    // here.
    if (QDir(updateFolder).entryList({QStringLiteral("*.fr3")}, QDir::Files | QDir::Hidden).isEmpty())
        return false;
    TViewWork log(parent);
    log.setWindowTitle(QStringLiteral("Update Report"));
    // Must be set before Show(). It captures local variables and parameters by reference, so it
    // must not run after this function has returned.
    log.OnRun = [&] {
        reports::UpdateCallbacks callbacks;
        callbacks.log = [&](const QString& line, LogColor colour) { log.AddLine(line, logColour(colour)); };
        callbacks.ask = [&](const reports::TRepVer& stored, const reports::TRepVer& candidate) {
            return TdlgReportCompare::Ask(stored, candidate, &log);
        };
        const bool errors = reports::UpdateReports(data, updateFolder, callbacks);
        log.Finished();
        // After errors the window stays open, so that the logged lines can be read.
        if (!errors)
            log.accept();
    };
    log.Show();
    return true;
}
