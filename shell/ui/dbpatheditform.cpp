/*
 * Lets the user enter, test and confirm the path of the database. setPath splits a path into the
 * fields and path() joins them again, so the fields are the only place where the entry is kept.
 * The test opens a connection of its own, while validate deals with the one the data module holds.
 * TDatabasePathDialog wraps all this for the connect loop and hands the new path back.
 */
#include "shell/ui/dbpatheditform.h"

#include "database/dberror.h"
#include "database/fbconnection.h"
#include "database/messages.h"
#include "shell/quitonsignal.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

namespace {

const QString kTcp = QStringLiteral("TCP");
const QString kNamedPipe = QStringLiteral("NamedPipe");
const QString kSpx = QStringLiteral("SPX");

} // namespace

TDBPathEditForm::TDBPathEditForm(TData& data, const QString& caption, QWidget* parent)
    : TBaseDialog(QStringLiteral("TDBPathEditForm"), parent), m_data(data)
{
    setWindowTitle(caption);
    setHelpTopic(QStringLiteral("Datenbank.htm"));
    auto* group = new QGroupBox(QStringLiteral("Verbindung"), this);
    auto* form = new QFormLayout(group);

    m_database = new QLineEdit(group);
    m_database->setObjectName(QStringLiteral("DatabaseName"));
    m_database->setMinimumWidth(360);
    m_browse = new QPushButton(QStringLiteral("Durchsuchen"), group);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(m_database, 1);
    pathRow->addWidget(m_browse);
    auto* pathLabel = new QLabel(QStringLiteral("Dat&enbank:"), group);
    pathLabel->setBuddy(m_database);
    form->addRow(pathLabel, pathRow);

    m_local = new QRadioButton(QStringLiteral("&Lokal"), group);
    m_external = new QRadioButton(QStringLiteral("E&xtern"), group);
    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(m_local);
    kindRow->addWidget(m_external);
    kindRow->addStretch(1);
    form->addRow(QString(), kindRow);

    m_server = new QLineEdit(group);
    m_server->setObjectName(QStringLiteral("ServerName"));
    form->addRow(QStringLiteral("&Server:"), m_server);
    m_protocol = new QComboBox(group);
    m_protocol->setObjectName(QStringLiteral("Protocol"));
    m_protocol->addItems({kTcp, kNamedPipe, kSpx});
    form->addRow(QStringLiteral("&Protokoll:"), m_protocol);

    m_test = new QPushButton(QStringLiteral("&Test"), group);
    form->addRow(QString(), m_test);
    contentLayout()->addWidget(group);

    connect(m_local, &QRadioButton::toggled, this, &TDBPathEditForm::updateEnabled);
    connect(m_browse, &QPushButton::clicked, this, &TDBPathEditForm::browse);
    connect(m_test, &QPushButton::clicked, this, &TDBPathEditForm::testConnection);
    // Checked only now because the toggled signal runs updateEnabled at once, which needs the
    // browse button, the server field and the protocol box to exist.
    m_local->setChecked(true);
    updateEnabled();
}

void TDBPathEditForm::updateEnabled()
{
    const bool local = m_local->isChecked();
    // Browsing works on this computer's file system, so it is offered for a local path only.
    m_browse->setEnabled(local);
    m_server->setEnabled(!local);
    m_protocol->setEnabled(!local);
}

void TDBPathEditForm::setPath(const QString& path)
{
    // Splits at the first colon, with an optional port in the first part: "srv/3050:/data/x.fdb"
    // gives "srv/3050" and "/data/x.fdb".
    static const QRegularExpression remote(QStringLiteral("^([^/:]+(?:/[0-9A-Za-z_]+)?):(.*)$"));
    const auto m = remote.match(path);
    // The pattern alone would also read the drive of "C:\data\x.fdb" as a host, so it counts only
    // together with isRemotePath.
    if (db::FbConnection::isRemotePath(path) && m.hasMatch()) {
        m_external->setChecked(true);
        m_server->setText(m.captured(1));
        // The form with a colon is the TCP one, as path() writes it.
        m_protocol->setCurrentText(kTcp);
        m_database->setText(m.captured(2));
    } else {
        m_local->setChecked(true);
        m_server->clear();
        m_database->setText(path);
    }
    updateEnabled();
}

QString TDBPathEditForm::path() const
{
    const QString file = m_database->text().trimmed();
    if (m_local->isChecked())
        return file;
    const QString server = m_server->text().trimmed();
    if (m_protocol->currentText() == kNamedPipe)
        return QStringLiteral("\\\\") + server + QLatin1Char('\\') + file;
    if (m_protocol->currentText() == kSpx)
        return server + QLatin1Char('@') + file;
    return server + QLatin1Char(':') + file;
}

void TDBPathEditForm::browse()
{
    const QString start = QFileInfo(m_database->text()).absolutePath();
    QFileDialog dialog(this, QStringLiteral("Datenbank"), start,
                       QStringLiteral("Interbase Files (*.gdb);;FireBird Files (*.fdb);;All files (*)"));
    // Completes a name typed without an ending: "firma" becomes "firma.fdb".
    dialog.setDefaultSuffix(QStringLiteral("fdb"));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        m_database->setText(QDir::toNativeSeparators(dialog.selectedFiles().first()));
}

void TDBPathEditForm::testConnection()
{
    // Disabled while the connection is tried, so that a second test cannot be started from the
    // button. A database error is caught below, so the button is enabled again after a failure
    // too.
    m_test->setEnabled(false);
    try {
        // A separate connection that ends with this block; the data module's own connection is not
        // touched by a test.
        db::FbConnection probe;
        probe.open(m_data.ConnectParamsFor(path()));
        messages().info(QStringLiteral("Successful Connection"));
    } catch (const db::DbError& e) {
        messages().error(e.message());
    }
    m_test->setEnabled(true);
}

bool TDBPathEditForm::validate()
{
    // Without an open connection there is nothing to give up, and the user is not asked.
    if (!m_data.IBDatabase.isOpen())
        return true;
    const MsgButton answer = messages().confirm(QStringLiteral("Die Datenbank ist verbunden. Verbindung beenden und weitermachen?"),
                                                MsgButton::Ok | MsgButton::Cancel, MsgButton::Cancel);
    if (answer != MsgButton::Ok)
        return false;
    // Done only after the user agreed; any other answer leaves the connection open and rejects the
    // entry.
    m_data.Disconnect();
    return true;
}

bool TDatabasePathDialog::EditDatabasePath(const QString& caption, QString& path)
{
    // The failed connect loaded the database engine, which put in its own signal handlers.
    TQuitOnSignal::Install();
    TDBPathEditForm form(m_data, caption, m_parent);
    form.setPath(path);
    // The caller's path is written only after acceptance, so cancelling leaves it as it was.
    if (form.exec() != QDialog::Accepted)
        return false;
    path = form.path();
    return true;
}
