#pragma once

#include "widgets/baseform.h"

class QTextBrowser;
class QUrl;

// The help window: shows a page of the program's help ("<program folder>/Dokumentation/
// <topic>", HTML) and follows the links between the pages. There is one help window; it
// frees itself when closed.
class THelpWindow : public TBaseForm
{
    Q_OBJECT
public:
    // Shows the topic in the help window, opening it when needed as a window of the window
    // of `from` (so that it can be used beside a modal dialog). Returns the help window.
    static THelpWindow* ShowTopic(const QString& topic, QWidget* from = nullptr);
    // The open help window, or nullptr.
    static THelpWindow* Current();
    // The folder of the help pages: <program folder>/Dokumentation.
    static QString HelpFolder();

    // Shows the page of the topic; a missing page shows a note instead.
    void ShowPage(const QString& topic);
    const QString& topic() const { return m_topic; }
    // False when the page of the shown topic does not exist.
    bool pageFound() const { return m_pageFound; }
    QTextBrowser* browser() const { return m_browser; }

private:
    explicit THelpWindow(QWidget* owner);
    void followLink(const QUrl& url);
    void updateTitle();

    QTextBrowser* m_browser;
    QString m_topic;
    bool m_pageFound = false;
};
