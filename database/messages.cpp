/*
 * Routes every user message to one process-wide implementation, held in a plain pointer that is
 * null while the command line is in use. The console version writes labelled lines to standard
 * error and answers questions itself. A ScriptedMessages object installs itself for its lifetime
 * and then puts its predecessor back, so nested ones must be destroyed in reverse order of
 * creation.
 */
#include "database/messages.h"

#include <QTextStream>
#include <cstdio>

namespace {

CommandLineMessages& commandLine()
{
    // Built on first use, so messages() also works while other static objects are still being
    // constructed.
    static CommandLineMessages instance;
    return instance;
}

IMessages* g_installed = nullptr;

void writeErr(const QString& prefix, const QString& text)
{
    // Qt::endl flushes, so a line is out before the program goes on.
    QTextStream err(stderr);
    err << prefix << text << Qt::endl;
}

// Each line says what it is; a message with buttons is a question only when it asks one
// (an error that offers "Wiederholen" is still an error).
QString labelOf(MsgKind kind)
{
    switch (kind) {
    case MsgKind::Information: return QStringLiteral("Hinweis: ");
    case MsgKind::Warning: return QStringLiteral("Warnung: ");
    case MsgKind::Error: return QStringLiteral("Fehler: ");
    // Leaves the switch for the question label below, which also serves as the return for a value
    // outside the enum.
    case MsgKind::Confirmation: break;
    }
    return QStringLiteral("Frage: ");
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

void CommandLineMessages::info(const QString& text) { writeErr(labelOf(MsgKind::Information), text); }
void CommandLineMessages::warning(const QString& text) { writeErr(labelOf(MsgKind::Warning), text); }
void CommandLineMessages::error(const QString& text) { writeErr(labelOf(MsgKind::Error), text); }

void CommandLineMessages::errorDetails(const QString& text, const QString& details)
{
    writeErr(labelOf(MsgKind::Error), text);
    if (!details.isEmpty())
        writeErr(QStringLiteral("Details: "), details);
}

MsgButton CommandLineMessages::confirm(const QString& text, MsgButtons, MsgButton safeDefault, MsgKind kind)
{
    writeErr(labelOf(kind), text);
    return safeDefault;
}

// The initialiser reads messages() before the body installs this object; the other way round it
// would record itself as its predecessor.
ScriptedMessages::ScriptedMessages() : m_previous(&messages())
{
    installMessages(this);
}

ScriptedMessages::~ScriptedMessages()
{
    // A built-in predecessor is restored as null, which keeps "nothing installed" a single state.
    installMessages(m_previous == &commandLine() ? nullptr : m_previous);
}

MsgButton ScriptedMessages::confirm(const QString& text, MsgButtons, MsgButton safeDefault, MsgKind kind)
{
    m_entries.append({kind, text, {}});
    // Answers are used in the order they were queued and are not matched against the offered
    // buttons. With Yes and No queued, a third question gets its safe default.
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
    // Includes errors with details and questions asked with the Error kind.
    for (const Entry& e : m_entries)
        if (e.kind == MsgKind::Error)
            out << e.text;
    return out;
}
