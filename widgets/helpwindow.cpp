/*
 * Shows the program's help pages in one shared window and steers the links clicked in them.
 * ShowTopic finds or creates that window, gives it its owner and hands the topic to ShowPage,
 * which loads the file or a note that it is absent and then refreshes the title. Clicked links
 * arrive in followLink, because the browser is told not to open them itself; from there they lead
 * to ShowPage, to a scroll within the page or to the desktop.
 */
#include "widgets/helpwindow.h"

#include "database/programfolder.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>

namespace {

QPointer<THelpWindow>& openHelpWindow()
{
    // The window deletes itself on close and the QPointer then turns null, which makes the next
    // ShowTopic build a new one.
    static QPointer<THelpWindow> window;
    return window;
}

QString missingPageHtml(const QString& topic, const QString& path)
{
    return QStringLiteral("<h2>Hilfeseite nicht gefunden</h2>"
                          "<p>Die Hilfeseite „%1“ ist nicht vorhanden.</p>"
                          "<p>Gesucht wurde die Datei <tt>%2</tt>.</p>"
                          "<p>Bitte prüfen Sie, ob der Ordner „Dokumentation“ im Programmordner vollständig ist.</p>")
        .arg(topic.toHtmlEscaped(), QDir::toNativeSeparators(path).toHtmlEscaped());
}

} // namespace

THelpWindow::THelpWindow(QWidget* owner) : TBaseForm(QStringLiteral("TFrmHilfe"), owner), m_browser(new QTextBrowser(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    m_browser->setOpenLinks(false);
    m_browser->setProperty(TFormBehaviour::kLookTag, -1);  // the pages keep their own fonts
    setCentralWidget(m_browser);
    resize(720, 560);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &THelpWindow::followLink);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    updateTitle();
}

THelpWindow* THelpWindow::ShowTopic(const QString& topic, QWidget* from)
{
    QWidget* owner = from ? from->window() : nullptr;
    QPointer<THelpWindow>& window = openHelpWindow();
    // Passing the present flags keeps it a top-level window; setParent with the owner alone would
    // clear them and embed the help in the owner.
    if (window && owner != window && window->parentWidget() != owner)
        window->setParent(owner, window->windowFlags());  // hides it; shown again below
    if (!window)
        window = new THelpWindow(owner);
    window->ShowPage(topic);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

THelpWindow* THelpWindow::Current()
{
    return openHelpWindow();
}

QString THelpWindow::HelpFolder()
{
    return QDir(ProgramFolder()).filePath(QStringLiteral("Dokumentation"));
}

void THelpWindow::ShowPage(const QString& topic)
{
    m_topic = topic;
    const QString path = QDir(HelpFolder()).filePath(topic);
    m_pageFound = QFileInfo(path).isFile();
    if (m_pageFound)
        m_browser->setSource(QUrl::fromLocalFile(path));
    else
        m_browser->setHtml(missingPageHtml(topic, path));
    updateTitle();
}

// Links between the help pages stay in this window; anything else goes to the desktop.
void THelpWindow::followLink(const QUrl& url)
{
    if (!url.isRelative() && !url.isLocalFile()) {
        QDesktopServices::openUrl(url);
        return;
    }
    if (url.path().isEmpty()) {
        m_browser->scrollToAnchor(url.fragment());
        return;
    }
    // A folder in the link is dropped: "../x/seite.html#k2" loads "seite.html" from the help
    // folder and then scrolls to "k2". The scroll has to come after the load.
    ShowPage(QFileInfo(url.path()).fileName());
    if (m_pageFound && url.hasFragment())
        m_browser->scrollToAnchor(url.fragment());
}

void THelpWindow::updateTitle()
{
    const QString title = m_pageFound ? m_browser->documentTitle() : QString();
    setWindowTitle(title.isEmpty() ? QStringLiteral("Tallwerk - Hilfe") : QStringLiteral("Tallwerk - Hilfe - ") + title);
}
