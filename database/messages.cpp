#include "database/messages.h"

#include <QTextStream>
#include <cstdio>

namespace {

CommandLineMessages& commandLine()
{
    static CommandLineMessages instance;
    return instance;
}

IMessages* g_installed = nullptr;

void writeErr(const QString& prefix, const QString& text)
{
    QTextStream err(stderr);
    err << prefix << text << Qt::endl;
}

} // namespace

IMessages& messages()
{
    return g_installed ? *g_installed : commandLine();
}

void installMessages(IMessages* impl)
{
    g_installed = impl;
}

void CommandLineMessages::info(const QString& text) { writeErr(QStringLiteral("Information: "), text); }
void CommandLineMessages::warning(const QString& text) { writeErr(QStringLiteral("Warnung: "), text); }
void CommandLineMessages::error(const QString& text) { writeErr(QStringLiteral("Fehler: "), text); }

void CommandLineMessages::errorDetails(const QString& text, const QString& details)
{
    writeErr(QStringLiteral("Fehler: "), text);
    if (!details.isEmpty())
        writeErr(QStringLiteral("Details: "), details);
}

MsgButton CommandLineMessages::confirm(const QString& text, MsgButtons, MsgButton safeDefault, MsgKind)
{
    writeErr(QStringLiteral("Frage: "), text);
    return safeDefault;
}

ScriptedMessages::ScriptedMessages() : m_previous(&messages())
{
    installMessages(this);
}

ScriptedMessages::~ScriptedMessages()
{
    installMessages(m_previous == &commandLine() ? nullptr : m_previous);
}

MsgButton ScriptedMessages::confirm(const QString& text, MsgButtons, MsgButton safeDefault, MsgKind kind)
{
    m_entries.append({kind, text, {}});
    return m_answers.isEmpty() ? safeDefault : m_answers.takeFirst();
}

QStringList ScriptedMessages::texts() const
{
    QStringList out;
    for (const Entry& e : m_entries)
        out << e.text;
    return out;
}

QStringList ScriptedMessages::errors() const
{
    QStringList out;
    for (const Entry& e : m_entries)
        if (e.kind == MsgKind::Error)
            out << e.text;
    return out;
}
