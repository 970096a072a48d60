#pragma once

#include <QFlags>
#include <QString>
#include <QStringList>
#include <QList>

// The one way non-window code talks to the user: boxes of the four kinds, a question with
// its buttons, and the clipboard. The program installs the window implementation; the
// command line uses CommandLineMessages; tests install ScriptedMessages.

enum class MsgButton {
    None = 0, Ok = 0x1, Cancel = 0x2, Yes = 0x4, No = 0x8, YesToAll = 0x10, NoToAll = 0x20,
    Abort = 0x40, Retry = 0x80, Ignore = 0x100,
};
Q_DECLARE_FLAGS(MsgButtons, MsgButton)
Q_DECLARE_OPERATORS_FOR_FLAGS(MsgButtons)

enum class MsgKind { Information, Warning, Error, Confirmation };

class IMessages
{
public:
    virtual ~IMessages() = default;
    virtual void info(const QString& text) = 0;
    virtual void warning(const QString& text) = 0;
    virtual void error(const QString& text) = 0;
    // An error with a "Details..." part the user may open.
    virtual void errorDetails(const QString& text, const QString& details) = 0;
    // Asks a question; returns the button pressed. safeDefault is the answer when nobody
    // can be asked (and the focused button of a window).
    virtual MsgButton confirm(const QString& text, MsgButtons buttons, MsgButton safeDefault,
                              MsgKind kind = MsgKind::Confirmation) = 0;
    virtual void setClipboard(const QString& text) = 0;
};

// The installed implementation (CommandLineMessages until another is installed).
IMessages& messages();
// Installs impl (not owned); nullptr restores the command-line implementation.
void installMessages(IMessages* impl);

// Writes every message to standard error and answers every question with its safe default.
class CommandLineMessages : public IMessages
{
public:
    void info(const QString& text) override;
    void warning(const QString& text) override;
    void error(const QString& text) override;
    void errorDetails(const QString& text, const QString& details) override;
    MsgButton confirm(const QString& text, MsgButtons buttons, MsgButton safeDefault, MsgKind kind) override;
    void setClipboard(const QString& text) override { m_clipboard = text; }
    const QString& clipboard() const { return m_clipboard; }

private:
    QString m_clipboard;
};

// Records every message and answers questions from a prepared queue (the safe default
// once the queue is empty). For tests.
class ScriptedMessages : public IMessages
{
public:
    struct Entry { MsgKind kind; QString text; QString details; };

    ScriptedMessages();
    ~ScriptedMessages() override;

    void info(const QString& text) override { m_entries.append({MsgKind::Information, text, {}}); }
    void warning(const QString& text) override { m_entries.append({MsgKind::Warning, text, {}}); }
    void error(const QString& text) override { m_entries.append({MsgKind::Error, text, {}}); }
    void errorDetails(const QString& text, const QString& details) override { m_entries.append({MsgKind::Error, text, details}); }
    MsgButton confirm(const QString& text, MsgButtons buttons, MsgButton safeDefault, MsgKind kind) override;
    void setClipboard(const QString& text) override { m_clipboard = text; }

    void answer(MsgButton button) { m_answers.append(button); }
    const QList<Entry>& entries() const { return m_entries; }
    QStringList texts() const;
    QStringList errors() const;
    const QString& clipboard() const { return m_clipboard; }
    void clear() { m_entries.clear(); m_answers.clear(); }

private:
    QList<Entry> m_entries;
    QList<MsgButton> m_answers;
    QString m_clipboard;
    IMessages* m_previous = nullptr;
};
