// Stores the database password in the settings file of the program folder, in the protected
// form of the current user. The password is read from standard input (one line; the
// terminal does not echo it) and never printed.

#include "database/programfolder.h"
#include "database/secretinput.h"
#include "database/secretstore.h"
#include "database/setup.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

void printLine(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fputc('\n', stream);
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
    std::optional<QString> read = ReadSecretLine(QStringLiteral("Datenbank-Kennwort: "));
    if (!read) {
        printLine(stderr, QStringLiteral("Es wurde kein Kennwort gelesen."));
        return 1;
    }
    QString password = std::move(*read);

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
