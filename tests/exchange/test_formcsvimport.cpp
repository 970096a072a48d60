// The CSV dialog with real files: the encoding guessed and offered, the columns mapped by
// their drop-downs, the setting kept and found again by the header names of the next file,
// and the rows "Importieren" builds.

#include "exchange/stammdatenimport.h"
#include "exchange/ui/formcsvimport.h"
#include "database/data.h"
#include "database/messages.h"
#include "tests/support/testdata.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Feeds files written byte by byte to the CSV dialog and checks the preview, the mapping and the
// rows that accept() builds. A test loads a file, maps columns to the fields of
// PersonalImportFields(), accepts and reads rows(), whose cells stand in the order of those
// fields, not of the file. Settings are kept under this section in the setup of the test data,
// which the dialogs of a test share; that is how a second dialog finds what the first one saved.
const QString kSection = u"CSV Import Personal"_s;

class CsvDialog : public ::testing::Test
{
protected:
    // Takes bytes rather than text, so that each test decides on encoding, BOM and line ends. The
    // file is closed when f goes out of scope, before the dialog opens it. EXPECT is used because
    // ASSERT cannot stand in a function that returns a value.
    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // Each call builds a fresh dialog on the same setup, so a mapping can pass from one to the
    // next only through a stored setting or a file.
    std::unique_ptr<TFormCSVImport> dialog()
    {
        return std::make_unique<TFormCSVImport>(t.data->Setup(), u"Import von Personaldaten"_s, PersonalImportFields(), kSection);
    }

    QTemporaryDir m_dir;
    testing_support::TestData t;
};

TEST_F(CsvDialog, AWindowsFileIsReadMappedAndItsSettingFoundAgainByTheHeaders)
{
    // An export of a spreadsheet in Windows-1252 with CR LF and an empty last column.
    const QString first = file(u"personal.csv"_s, u"Nr;Nachname;Vorname;Eintritt;\r\n12;Müller;Jürgen;01.04.2015;\r\n"
                                                   "13;Weiß;Gül;01.01.2020;\r\n"_s.toLatin1());
    auto d = dialog();
    ASSERT_TRUE(d->LoadFile(first));
    // The single byte 0xFC of "ü" followed by a plain letter is not valid UTF-8, which rules that
    // encoding out.
    EXPECT_EQ(d->encodingBox()->currentText(), u"Windows-1252 (ANSI)"_s);
    EXPECT_TRUE(d->okButton()->isEnabled());
    // The semicolon at the end of each line opens a fifth, empty column.
    EXPECT_EQ(d->valueGrid()->columnCount(), 5);
    // Row 0 of the grid holds the drop-downs and row 1 the header line, so the first employee is
    // in row 2.
    EXPECT_EQ(d->valueGrid()->item(2, 1)->text(), u"Müller"_s);
    d->firstRowNamesBox()->setChecked(true);
    // MapColumn() counts columns from 1, the grid from 0: the "Name" of column 2 is looked up
    // below in cell (0, 1), while the field grid shows "2".
    d->MapColumn(1, u"PersNr"_s);
    d->MapColumn(2, u"Name"_s);
    d->MapColumn(3, u"Vorname"_s);
    d->MapColumn(4, u"Eintrittsdatum"_s);
    auto* box = qobject_cast<QComboBox*>(d->valueGrid()->cellWidget(0, 1));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->currentText(), u"Name"_s);
    EXPECT_EQ(d->fieldGrid()->item(0, int(PersonalImportFields().indexOf(u"Name"_s)))->text(), u"2"_s);
    d->SaveSetting(u"Lohnbüro"_s);
    d->accept();
    ASSERT_EQ(d->rows().size(), 2);
    EXPECT_EQ(d->rows()[0].mid(0, 4), (QStringList{u"Müller"_s, u"Jürgen"_s, u"12"_s, u"01.04.2015"_s}));

    // Next month's file has its columns in another order, in UTF-8 with BOM and LF.
    const QString second = file(u"personal2.csv"_s, "\xEF\xBB\xBF" + u"Eintritt;Vorname;Nachname;Nr\n01.05.2026;Jörg;Groß;14\n"_s.toUtf8());
    auto again = dialog();
    // The setting is applied before the file is loaded. "Nr" was column 1 when it was saved and is
    // column 4 now, so column numbers alone would put the date into PersNr. The BOM must not stay
    // on the first header, or "Eintritt" would not be recognised.
    ASSERT_TRUE(again->ApplySetting(u"Lohnbüro"_s));
    ASSERT_TRUE(again->LoadFile(second));
    EXPECT_EQ(again->encodingBox()->currentText(), u"UTF-8"_s);
    again->accept();
    ASSERT_EQ(again->rows().size(), 1);
    EXPECT_EQ(again->rows()[0].mid(0, 4), (QStringList{u"Groß"_s, u"Jörg"_s, u"14"_s, u"01.05.2026"_s}));
    EXPECT_EQ(CsvSettingNames(t.data->Setup(), kSection), QStringList{u"Lohnbüro"_s});
}

TEST_F(CsvDialog, ASettingTravelsInACseFileAndIsNamedAfterIt)
{
    auto d = dialog();
    d->MapColumn(3, u"Name"_s);
    d->settingsBox()->setCurrentText(u"Büro"_s);
    const QString path = m_dir.filePath(u"monat.cse"_s);
    ASSERT_TRUE(d->ExportSetting(path));
    // The first export met no file and asked nothing; this second one finds it and is answered
    // with Cancel.
    t.msgs.answer(MsgButton::Cancel);
    EXPECT_FALSE(d->ExportSetting(path)) << "an existing file is replaced only after the question";
    EXPECT_TRUE(t.msgs.texts().first().startsWith(u"Die Datei \""_s));

    auto other = dialog();
    ASSERT_TRUE(other->ImportSetting(path));
    ASSERT_TRUE(other->ImportSetting(path));
    // The name comes from the file, not from the "Büro" it was exported under; the second import
    // finds "monat" taken and gets a number. "Büro" is listed although the test never calls
    // SaveSetting().
    EXPECT_EQ(CsvSettingNames(t.data->Setup(), kSection), (QStringList{u"Büro"_s, u"monat"_s, u"monat (1)"_s}));
    EXPECT_EQ(other->settingName(), u"monat (1)"_s);
    // The mapping goes from the index of the field to the column, counted from 1.
    EXPECT_EQ(other->mapping().columns.value(int(PersonalImportFields().indexOf(u"Name"_s))), 3);
    EXPECT_FALSE(other->ImportSetting(m_dir.filePath(u"fehlt.cse"_s)));
}

TEST_F(CsvDialog, ATabFileWithAnEmptyFirstColumnKeepsItsColumns)
{
    // Each line starts with the delimiter: column 1 is empty, 2 the number, 3 the name. Trimming
    // the line would move every value one column to the left.
    const QString path = file(u"tab.txt"_s, "\t12\tMeier\tJan\n\t13\tKrause\tEva\n");
    auto d = dialog();
    d->delimiterField()->setText(u"Tab"_s);
    // setText() does not emit textEdited, which Qt keeps for typing, so the signal is sent by
    // hand.
    emit d->delimiterField()->textEdited(u"Tab"_s);
    ASSERT_TRUE(d->LoadFile(path));
    d->MapColumn(2, u"PersNr"_s);
    d->MapColumn(3, u"Name"_s);
    d->accept();
    ASSERT_EQ(d->rows().size(), 2);
    EXPECT_EQ(d->rows()[1][0], u"Krause"_s);
    EXPECT_EQ(d->rows()[1][2], u"13"_s);
}

TEST_F(CsvDialog, AFileThatCannotBeReadIsToldAndNothingIsOffered)
{
    auto d = dialog();
    EXPECT_FALSE(d->LoadFile(m_dir.filePath(u"fehlt.csv"_s)));
    ASSERT_EQ(t.msgs.errors().size(), 1);
    EXPECT_TRUE(t.msgs.errors()[0].startsWith(u"Die Datei "_s));
    EXPECT_FALSE(d->okButton()->isEnabled());
}

TEST_F(CsvDialog, MappingAColumnLeavesThePreviewWhereItWasScrolled)
{
    QByteArray wide;
    for (int r = 0; r < 3; ++r) {
        QStringList cells;
        for (int c = 1; c <= 40; ++c)
            cells << u"Spalte %1 mit langem Text"_s.arg(c);
        wide += cells.join(u';').toUtf8() + "\n";
    }
    auto d = dialog();
    ASSERT_TRUE(d->LoadFile(file(u"breit.csv"_s, wide)));
    d->show();
    QScrollBar* bar = d->valueGrid()->horizontalScrollBar();
    // Without a range to scroll, the position would be 0 before and after, and the comparison
    // would prove nothing.
    ASSERT_GT(bar->maximum(), 0) << "the preview must be wider than the window";
    bar->setValue(bar->maximum());
    const int scrolled = bar->value();
    // As the user does it: the drop-down of column 38 has the focus and a field is chosen in it.
    auto* box = qobject_cast<QComboBox*>(d->valueGrid()->cellWidget(0, 37));
    ASSERT_NE(box, nullptr);
    // A widget gets the keyboard focus only in the active window, so this comes before setFocus().
    QApplication::setActiveWindow(d.get());
    box->setFocus();
    box->setCurrentIndex(box->findText(u"Name"_s));
    // setCurrentIndex() does not emit activated, which stands for a choice by the user.
    emit box->activated(box->currentIndex());
    // Lets layout and scrolling that were put off happen now, before the position is compared.
    QCoreApplication::processEvents();
    d->MapColumn(39, u"PersNr"_s);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), scrolled);
    // The same pointer as before: the drop-down was updated in place and not replaced.
    ASSERT_EQ(qobject_cast<QComboBox*>(d->valueGrid()->cellWidget(0, 37)), box);
    EXPECT_EQ(box->currentText(), u"Name"_s);
    auto* other = qobject_cast<QComboBox*>(d->valueGrid()->cellWidget(0, 0));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->findText(u"Name"_s), -1) << "a field mapped elsewhere is not offered";
    EXPECT_GE(other->findText(u"Vorname"_s), 0);
}

TEST_F(CsvDialog, ALargeFileIsPreviewedByItsBeginningAndImportedWhole)
{
    QByteArray text = "Nr;Name\n";
    const int employees = TFormCSVImport::kPreviewRows + 700;
    for (int i = 1; i <= employees; ++i)
        text += QByteArray::number(i) + ";Meier " + QByteArray::number(i) + "\n";
    text += "Summe;\n";
    auto d = dialog();
    ASSERT_TRUE(d->LoadFile(file(u"gross.csv"_s, text)));
    EXPECT_EQ(d->valueGrid()->rowCount(), TFormCSVImport::kPreviewRows + 2) << "the drop-downs, the first rows and the rest named";
    // The file has kPreviewRows + 702 lines, the header, kPreviewRows + 700 employees and the sum;
    // the preview takes kPreviewRows of them.
    EXPECT_EQ(d->valueGrid()->item(TFormCSVImport::kPreviewRows + 1, 0)->text(), u"702 weitere Zeilen"_s);
    d->firstRowNamesBox()->setChecked(true);
    // Drops the line "Summe" at the end, which would otherwise be imported as an employee.
    d->skipEndBox()->setValue(1);
    EXPECT_EQ(d->skipEndBox()->maximum(), employees) << "the limits count the whole file";
    d->MapColumn(1, u"PersNr"_s);
    d->MapColumn(2, u"Name"_s);
    d->accept();
    const QList<QStringList> rows = d->rows();
    ASSERT_EQ(rows.size(), employees);
    // The last employee lies far beyond the preview, so the rows were built from the whole file.
    // Vorname was not mapped and stays an empty cell in its place.
    EXPECT_EQ(rows.last().mid(0, 3), (QStringList{u"Meier %1"_s.arg(employees), QString(), QString::number(employees)}));
}

} // namespace
