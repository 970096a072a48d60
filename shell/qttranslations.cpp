#include "shell/qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool InstallQtGermanTranslations(QCoreApplication& app)
{
    // "qt_de" bundles the modules' catalogues (qtbase_de and the others) that Debian ships in
    // qt6-translations-l10n; the translators live as long as the application.
    auto* translator = new QTranslator(&app);
    const QLocale german(QLocale::German, QLocale::Germany);
    if (!translator->load(german, QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
