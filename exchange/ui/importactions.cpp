/*
 * Takes a CSV import from the settings dialog to the log window. The two public functions differ
 * only in their field list, settings section, key of the last setting and import function, which a
 * lambda binds to the data module. The shared routine runs the dialog, opens the rows and leaves
 * the import itself to the log window's OnRun callback. A dialog that is not accepted, or rows
 * that do not open, end it before that window is built.
 */
#include "exchange/ui/importactions.h"

#include "database/data.h"
#include "database/setup.h"
#include "exchange/importlog.h"
#include "exchange/stammdatenimport.h"
#include "exchange/ui/formcsvimport.h"
#include "widgets/viewwork.h"

namespace {

// The log window as the import's log.
class ViewWorkLog : public IImportLog
{
public:
    explicit ViewWorkLog(TViewWork& window) : m_window(window) {}
    void AddLine(const QString& text, Colour colour) override
    {
        // Colours other than Red and Green fall through to black.
        m_window.AddLine(text, colour == Colour::Red ? QColor(Qt::red) : colour == Colour::Green ? QColor(0, 128, 0) : QColor(Qt::black));
    }
    void SetMaximum(int maximum) override { m_window.SetMaximum(maximum); }
    void SetProgress(int position) override { m_window.SetProgress(position); }
    bool Cancelled() override { return m_window.Cancelled(); }

private:
    TViewWork& m_window;
};

void runImport(TData& data, const QString& caption, QWidget* parent, const QStringList& fields, const QString& section,
               const QString& lastKey, const std::function<TImportResult(const TCsvMapping&, ICsvRows&, IImportLog&)>& import)
{
    TSetup& setup = data.Setup();
    TFormCSVImport dialog(setup, caption, fields, section, parent);
    dialog.setHelpTopic(QStringLiteral("Import.htm"));
    const QString last = setup.ReadString(lastKey, QString());
    // Without a stored name, as before the first import of this kind, no setting is applied to the
    // dialog.
    if (!last.isEmpty())
        dialog.ApplySetting(last);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Written before the rows are opened, so the chosen setting is remembered even if opening them
    // fails.
    setup.WriteString(lastKey, dialog.settingName());
    // The file is read row by row while the import runs, not held whole.
    const std::unique_ptr<ICsvRows> rows = dialog.OpenRows();
    if (!rows)
        return;
    TViewWork log(parent);
    log.setWindowTitle(caption);
    ViewWorkLog sink(log);
    const TCsvMapping mapping = dialog.mapping();
    // Captures the mapping, rows and sink by reference, so it must not run after this function has
    // returned.
    log.OnRun = [&] {
        import(mapping, *rows, sink);
        log.Finished();
    };
    log.Show();
}

} // namespace

void RunPersonalImport(TData& data, const QString& caption, QWidget* parent)
{
    runImport(data, caption, parent, PersonalImportFields(), QStringLiteral("CSV Import Personal"),
              QStringLiteral("LetzteImportPersonal"),
              [&data](const TCsvMapping& m, ICsvRows& r, IImportLog& l) { return ImportPersonal(data, m, r, l); });
}

void RunLohnartImport(TData& data, const QString& caption, QWidget* parent)
{
    runImport(data, caption, parent, LohnartImportFields(), QStringLiteral("CSV Import Lohnarten"),
              QStringLiteral("LetzteImportLohnarten"),
              [&data](const TCsvMapping& m, ICsvRows& r, IImportLog& l) { return ImportLohnarten(data, m, r, l); });
}
