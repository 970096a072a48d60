#pragma once

class QCoreApplication;

// Installs Qt's own German texts (file dialogs, standard buttons, colour and font dialogs)
// into the application, whatever the machine's locale. False when the translation files are
// not there: Qt then shows its English texts and the program runs on.
bool InstallQtGermanTranslations(QCoreApplication& app);
