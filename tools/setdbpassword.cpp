// Stores the database password in the settings file of the program folder, in the protected
// form of the current user. The password is read from standard input (one line; the
// terminal does not echo it) and never printed.

#include "database/programfolder.h"
#include "database/secretstore.h"
#include "database/setup.h"

#include <QCoreApplication>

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

void printLine(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fputc('\n', stream);
}

// One line of standard input without its line end; false at end of input.
bool readPasswordLine(std::string& line)
{
    const bool interactive = ::isatty(STDIN_FILENO);
    if (interactive)
        std::fputs("Datenbank-Kennwort: ", stderr);
    bool got = false;
    {
        EchoOff echoOff;
        got = static_cast<bool>(std::getline(std::cin, line));
    }
    if (interactive)
        std::fputc('\n', stderr);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return got;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc > 1) {
        printLine(stderr, QStringLiteral("Aufruf: tallwerk-setdbpassword < Kennwortdatei\n"
                                         "Liest das Datenbank-Kennwort (eine Zeile) von der Standardeingabe und "
                                         "speichert es geschützt in der Einstellungsdatei des Programmordners. "
                                         "Eine leere Zeile entfernt das gespeicherte Kennwort."));
        return 2;
    }
    std::string line;
    if (!readPasswordLine(line)) {
        printLine(stderr, QStringLiteral("Es wurde kein Kennwort gelesen."));
        return 1;
    }
    QString password = QString::fromLocal8Bit(line.data(), static_cast<qsizetype>(line.size()));
    OPENSSL_cleanse(line.data(), line.size());

    TSetup setup(SettingsFilePath(ProgramFolder()));
    const bool removed = password.isEmpty();
    const bool stored = setup.WriteDatabasePassword(password);
    password.fill(QLatin1Char(' '));
    if (!stored) {
        printLine(stderr, QStringLiteral("Das Kennwort konnte nicht geschützt in %1 gespeichert werden "
                                         "(Schlüsseldatei %2 oder Einstellungsdatei nicht nutzbar).")
                              .arg(setup.fileName(), SecretKeyFilePath()));
        return 1;
    }
    printLine(stdout, removed ? QStringLiteral("Das Datenbank-Kennwort wurde aus %1 entfernt.").arg(setup.fileName())
                              : QStringLiteral("Das Datenbank-Kennwort wurde geschützt in %1 gespeichert.").arg(setup.fileName()));
    return 0;
}
