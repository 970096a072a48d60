// Qt's own dialogs and buttons speak German whatever the machine's locale: the program loads
// Qt's German catalogue before its first window.

#include "shell/qttranslations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

// Makes English the default locale, installs the German texts into the running application and
// reads them back from a button box and a file dialog. The locale is set first, so the German
// cannot come from the machine's own setting.
TEST(QtTranslations, FileDialogsAndStandardButtonsAreGermanOnAnEnglishMachine)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_TRUE(InstallQtGermanTranslations(*qApp));

    QDialogButtonBox buttons(QDialogButtonBox::Save | QDialogButtonBox::Cancel | QDialogButtonBox::Open);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), u"Abbrechen"_s);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Save)->text(), u"Speichern"_s);

    QFileDialog dialog;
    // Only Qt's own dialog has child labels to search; a native one is drawn by the platform.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QStringList labels;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        labels << label->text();
    EXPECT_TRUE(labels.contains(u"Suchen in:"_s)) << labels.join(u" | "_s).toStdString();
    EXPECT_FALSE(labels.contains(u"Look in:"_s));
}
