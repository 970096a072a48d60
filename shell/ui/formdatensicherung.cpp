/*
 * Backs up and restores the database through one shared window. validate() takes the file name,
 * locks the window, calls the run() of the derived class and unlocks it again; true closes the
 * window, false turns to the log page. The derived classes supply the first file name, the file
 * dialog and the work, which they hand to TDatensicherung. The field shows native separators,
 * while TDatensicherung gets "/". The path of a good backup is kept in the setup, where both
 * windows look for their next proposal.
 */
#include "shell/ui/formdatensicherung.h"

#include "database/data.h"
#include "database/datensicherung.h"
#include "database/messages.h"
#include "widgets/columnlimit.h"
#include "widgets/kindbutton.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kFilter = QStringLiteral("Datensicherungsdatei (*.bak);;Alle Dateien (*.*)");

// The name with the default extension when it has none.
QString withExtension(const QString& name)
{
    // Only the last part of the path counts: "D:/a.b/Daten" becomes "D:/a.b/Daten.bak", while
    // "Daten.old" keeps its own suffix.
    return QFileInfo(name).suffix().isEmpty() ? name + QStringLiteral(".bak") : name;
}

} // namespace

TFormSicherungBase::TFormSicherungBase(const QString& className, TData& data, const QString& caption,
                                       const QString& note, QWidget* parent)
    : TBaseDialog(className, parent), m_data(data), m_pages(new QTabWidget(this)), m_fileName(new QLineEdit(this)),
      m_errors(new QListWidget(this))
{
    setWindowTitle(caption);
    m_fileName->setObjectName(QStringLiteral("EditDateiname"));
    m_errors->setObjectName(QStringLiteral("ListBoxFehler"));
    m_errors->setWordWrap(true);
    m_errors->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* selection = new QWidget(m_pages);
    auto* nameGroup = new QGroupBox(QStringLiteral(" Dateiname "), selection);
    auto* browseButton = new QToolButton(nameGroup);
    browseButton->setObjectName(QStringLiteral("btnDurchsuchen"));
    browseButton->setText(QStringLiteral("..."));
    browseButton->setToolTip(QStringLiteral("Datei suchen"));
    auto* nameRow = new QHBoxLayout(nameGroup);
    nameRow->addWidget(m_fileName);
    nameRow->addWidget(browseButton);
    auto* noteGroup = new QGroupBox(QStringLiteral(" Hinweis "), selection);
    auto* noteText = new QLabel(note, noteGroup);
    noteText->setWordWrap(true);
    (new QVBoxLayout(noteGroup))->addWidget(noteText);
    auto* selectionLayout = new QVBoxLayout(selection);
    selectionLayout->addWidget(nameGroup);
    selectionLayout->addWidget(noteGroup);
    selectionLayout->addStretch();
    m_pages->addTab(selection, QStringLiteral("Auswahl"));
    m_pages->addTab(m_errors, QStringLiteral("Fehlerprotokoll"));
    contentLayout()->addWidget(m_pages);

    auto* start = qobject_cast<TKindButton*>(okButton());
    if (start)
        start->setKind(TButtonKind::btnStarten);
    okButton()->setText(QStringLiteral("&Starten"));
    okButton()->setDefault(true);
    resize(460, 300);

    connect(m_fileName, &QLineEdit::textChanged, this, &TFormSicherungBase::updateStart);
    // browse() is virtual and runs at the click, after construction, so the lambda reaches the
    // version of the derived class; a direct call in this constructor could not.
    connect(browseButton, &QToolButton::clicked, this, [this] { browse(); });
    updateStart();
}

void TFormSicherungBase::updateStart()
{
    okButton()->setEnabled(!m_fileName->text().trimmed().isEmpty());
}

// Locks the window for the length of run(). The calls must come in pairs, true then false, since
// Qt stacks override cursors and each one needs its own restore.
void TFormSicherungBase::setWorking(bool working)
{
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        w->setEnabled(!working);
    if (working)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
    // Enabling all children may free the Start button too, so the rule for an empty name is
    // applied once more.
    if (!working)
        updateStart();
}

void TFormSicherungBase::showLog(const QStringList& log)
{
    // One entry may hold several lines. A run of line breaks counts as one cut: "A\r\n\r\nB" gives
    // the two rows "A" and "B", and an entry of breaks alone gives none.
    m_errors->clear();
    for (const QString& entry : log)
        for (const QString& line : entry.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts))
            m_errors->addItem(line);
}

bool TFormSicherungBase::validate()
{
    const QString name = m_fileName->text().trimmed();
    if (name.isEmpty())
        return false;
    m_errors->clear();
    QStringList log;
    setWorking(true);
    const bool ok = run(name, log);
    setWorking(false);
    // Page 1 is the log because the constructor adds it second; a tab put before it would need
    // another index here.
    if (!ok)
        m_pages->setCurrentIndex(1);
    return ok;
}

TFormBackup::TFormBackup(TData& data, QWidget* parent)
    : TFormSicherungBase(QStringLiteral("TFormBackup"), data, QStringLiteral("Datensicherung"),
                         QStringLiteral("Führen Sie die Datensicherung in regelmäßigen Abständen durch. Sie können die "
                                        "Datensicherung auch während des laufenden Betriebes (wenn noch andere Benutzer "
                                        "arbeiten) durchführen."),
                         parent)
{
    setHelpTopic(QStringLiteral("Datensicherung.htm"));
    fileNameField()->setText(
        QDir::toNativeSeparators(ProposedName(data.Setup().BackupFileName(), QDate::currentDate())));
}

// Cuts the file name off the last path and puts a dated one in its place: "D:/Sicherung/alt.bak"
// gives "D:/Sicherung/Datensicherung ", the day as year-month-day and ".bak". A second backup on
// the same day gets the same name, and run() then asks before replacing.
QString TFormBackup::ProposedName(const QString& lastBackup, const QDate& today)
{
    // The folder of the last backup: a name ending in "/" is a folder itself.
    QString folder = lastBackup.endsWith(QLatin1Char('/')) ? lastBackup : QFileInfo(lastBackup).path() + QLatin1Char('/');
    if (lastBackup.isEmpty())
        folder = QDir::homePath() + QLatin1Char('/');
    return folder + QStringLiteral("Datensicherung ") + today.toString(Qt::ISODate) + QStringLiteral(".bak");
}

void TFormBackup::browse()
{
    QFileDialog dialog(this, QStringLiteral("Datensicherungsdatei suchen"), fileNameField()->text(), kFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("bak"));
    dialog.selectFile(fileNameField()->text());
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        fileNameField()->setText(QDir::toNativeSeparators(dialog.selectedFiles().first()));
}

bool TFormBackup::run(const QString& fileName, QStringList& log)
{
    const QString target = withExtension(QDir::fromNativeSeparators(fileName));
    // A typed name has not been through the file dialog, so the check stands here, and after the
    // suffix is added: "Daten" must be looked up as "Daten.bak", the file that would be written.
    if (QFileInfo::exists(target)
        && messages().confirm(QStringLiteral("Die Datei \"%1\" ist bereits vorhanden. Soll sie ersetzt werden?")
                                  .arg(QDir::toNativeSeparators(target)),
                              MsgButton::Yes | MsgButton::No, MsgButton::No)
               != MsgButton::Yes)
        return false;
    TDatensicherung backup(m_data);
    if (!backup.Backup(target, log)) {
        showLog(log);
        messages().error(QStringLiteral("Es wurde keine Datensicherung angefertigt (siehe Fehlerprotokoll)."));
        return false;
    }
    // Remembered only after success, so a failed try leaves the path of the last good backup as
    // the proposal for both windows.
    m_data.Setup().SetBackupFileName(target);
    messages().info(QStringLiteral("Die Datensicherung wurde ordnungsgemäß beendet."));
    return true;
}

TFormRestore::TFormRestore(TData& data, QWidget* parent)
    : TFormSicherungBase(QStringLiteral("TFormRestore"), data, QStringLiteral("Datenrücksicherung"),
                         QStringLiteral("Hiermit wird der aktuelle durch einen älteren Datenbestand komplett "
                                        "überschrieben."),
                         parent)
{
    setHelpTopic(QStringLiteral("Datenruecksicherung.htm"));
    behaviour().setLookOnEveryPaint(true);
    const QString last = data.Setup().BackupFileName();
    // A file that is gone, a folder or an empty setting gives an empty field, and Start stays
    // disabled until a name is entered.
    fileNameField()->setText(QFileInfo(last).isFile() ? QDir::toNativeSeparators(last) : QString());
}

void TFormRestore::browse()
{
    QFileDialog dialog(this, QStringLiteral("Datenrücksicherungsdatei suchen"), fileNameField()->text(), kFilter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("bak"));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        fileNameField()->setText(QDir::toNativeSeparators(dialog.selectedFiles().first()));
}

bool TFormRestore::run(const QString& fileName, QStringList& log)
{
    TDatensicherung restore(m_data);
    const QStringList others = restore.OtherUsers();
    if (!others.isEmpty()) {
        showLog(others);
        messages().error(TDatensicherung::MultiUserMessage() + QStringLiteral("\r\rAngemeldet: ")
                         + others.join(QStringLiteral("; ")));
        // reject() closes the window as cancelled. The false after it keeps validate() from
        // accepting, and validate() still unlocks the widgets and restores the cursor.
        reject();
        return false;
    }
    // Comes after the check for other users and before Restore(), so a refused restore does not
    // reach it.
    m_data.CommitWork(false);
    if (!restore.Restore(QDir::fromNativeSeparators(fileName), log)) {
        showLog(log);
        // Looked up after each failed restore: a failure with the database still open is no loss,
        // only a closed connection makes databaseLost() true.
        m_lost = !m_data.IBDatabase.isOpen();
        messages().error(QStringLiteral("Es sind Fehler bei der Datenrücksicherung aufgetreten."));
        return false;
    }
    messages().info(QStringLiteral("Die Datenrücksicherung wurde ordnungsgemäß beendet."));
    return true;
}
