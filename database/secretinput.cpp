/*
 * Reads one line from standard input with the terminal's echo off just for that read, then
 * overwrites the line's buffer once it is converted. Prompt and closing line break go to standard
 * error only when a person is typing, so piped input works too.
 */
#include "database/secretinput.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

#include <openssl/crypto.h>

namespace {

// Switches the terminal's echo off for its lifetime when standard input is a terminal.
class EchoOff
{
public:
    EchoOff()
    {
        // Piped input leaves m_active false, so the destructor restores nothing.
        if (!::isatty(STDIN_FILENO) || ::tcgetattr(STDIN_FILENO, &m_saved) != 0)
            return;
        termios silent = m_saved;
        silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        m_active = ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent) == 0;
    }
    ~EchoOff()
    {
        if (m_active)
            ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &m_saved);
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    termios m_saved {};
    bool m_active = false;
};

} // namespace

std::optional<QString> ReadSecretLine(const QString& prompt)
{
    const bool interactive = ::isatty(STDIN_FILENO);
    if (interactive)
        std::fputs(prompt.toLocal8Bit().constData(), stderr);
    std::string line;
    bool got = false;
    {
        EchoOff echoOff;
        got = static_cast<bool>(std::getline(std::cin, line));
    }
    // The typed Enter was not echoed, so the cursor still stands behind the prompt.
    if (interactive)
        std::fputc('\n', stderr);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    std::optional<QString> secret;
    // An empty line is an empty secret, not nullopt.
    if (got)
        secret = QString::fromLocal8Bit(line.data(), static_cast<qsizetype>(line.size()));
    OPENSSL_cleanse(line.data(), line.size());
    return secret;
}
