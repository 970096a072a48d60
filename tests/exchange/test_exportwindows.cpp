// The two export windows as a clerk uses them: the rows of the chosen period, the checks
// before a file is asked for, the defaults, the employee marks, the proposed file names and
// the remembered folder and version.

#include "exchange/ui/frmexport2mebolohn.h"
#include "exchange/ui/frmexportlohn.h"
#include "tests/exchange/payrollfixture.h"
#include "widgets/datetimefield.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace payroll_fixture;

namespace {

// Drives the text and the XML export window without a real dialog: askFileName stands in for the
// file dialog, t.msgs records the messages and holds the answers to questions. Both windows read
// the payroll month of the base fixture, to which SetUp adds a group for employee 3. A test sets
// the period, in the XML window opens page 1, calls Export() and then compares messages, grid and
// the bytes written. What the windows remember goes to m_config, what they export to m_out.
class ExportWindows : public PayrollMonth
{
protected:
    void SetUp() override
    {
        // The base class has to build the month first: the UPDATE below needs its employee 3, and
        // t.data has to be ready for LoadLookupLists().
        PayrollMonth::SetUp();
        // Points the remembered settings at a folder of this test alone, so that no test finds the
        // version or folder another one left behind.
        qputenv("TALLWERK_USER_CONFIG", QFile::encodeName(m_config.path()));
        t.insert(u"GRUPPEN"_s, {u"GRP_ID"_s, 50, u"ABT_NR"_s, 3, u"GRP_KURZ"_s, u"L"_s, u"GRP_BEZ"_s, u"Lager"_s, u"MAB_ID"_s, 0});
        t.exec(u"UPDATE MITARBEITER SET MA_GRPNR = 50 WHERE MA_ID = 3"_s);
        // The group was inserted by plain SQL, past the lookup lists; they are loaded after it so
        // that the windows can show it.
        t.data->LoadLookupLists();
    }
    // The variable belongs to the whole process and would otherwise name a deleted folder to the
    // tests that follow.
    void TearDown() override { qunsetenv("TALLWERK_USER_CONFIG"); }

    // A file that cannot be opened gives empty bytes, so a missing export fails the comparison of
    // its content.
    QByteArray fileText(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // A template because the two windows are separate classes that merely share the names of their
    // date fields.
    template <class Window>
    void february(Window& w)
    {
        w.fromField()->setDate(kFirst);
        w.toField()->setDate(kLast);
    }

    // Kept apart from m_out, whose emptiness is tested: a settings file in there would look like
    // an export.
    QTemporaryDir m_config;
    QTemporaryDir m_out;
};

TEST_F(ExportWindows, TheTextWindowListsThePeriodAndChecksBeforeAskingForTheFile)
{
    TfrmExportLohn w(*t.data);
    QStringList asked;
    // Keeps each proposal, so that an empty list proves that the refusals below came before the
    // question for a file.
    w.askFileName = [&](const QString& proposal) {
        asked << proposal;
        return m_out.filePath(u"Lohn.txt"_s);
    };
    // A month without rows: the export ends with an error instead of an empty file.
    w.fromField()->setDate(QDate(2025, 1, 1));
    w.toField()->setDate(QDate(2025, 1, 31));
    EXPECT_FALSE(w.Export());
    EXPECT_EQ(t.msgs.errors(), QStringList{u"Keine Daten für den Export vorhanden"_s});

    february(w);
    EXPECT_EQ(w.rows().size(), 6) << "the dates requery the grid";
    t.msgs.clear();
    // The default is switched on with no wage type chosen, which is refused even though the period
    // has rows.
    w.defaultWageTypeBox()->setChecked(true);
    EXPECT_FALSE(w.Export());
    EXPECT_EQ(t.msgs.errors(), QStringList{u"Wählen Sie eine Standardlohnart aus."_s});
    EXPECT_TRUE(asked.isEmpty());

    w.defaultWageType()->setCurrentIndex(w.defaultWageType()->findText(u"Montage"_s));
    w.defaultOrderBox()->setChecked(true);
    w.defaultOrder()->setText(u"9000"_s);
    ASSERT_TRUE(w.Export()) << t.msgs.texts().join(u'\n').toStdString();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.first().endsWith(u"/Export.txt"_s)) << asked.first().toStdString();
    // The file has one byte for each umlaut: \xfc is ü in Latin-1, while UTF-8 would need two. The
    // escapes end by themselves, as neither "l" nor "r" is a hex digit.
    EXPECT_TRUE(fileText(m_out.filePath(u"Lohn.txt"_s))
                    .contains("\"12\";\"M\xfcller\";\"J\xfcrgen\";\"03.02.2026\";\"20\";\"Montage\";\"9000\";\"9000\";\"1\";\"00:20:40\"\r\n"));
}

TEST_F(ExportWindows, TheTextWindowWritesNothingWhenTheFileDialogIsCancelled)
{
    TfrmExportLohn w(*t.data);
    february(w);
    // An empty name is the cancelled dialog. It counts as the clerk's decision, so Export()
    // returns false without a message.
    w.askFileName = [](const QString&) { return QString(); };
    EXPECT_FALSE(w.Export());
    EXPECT_TRUE(t.msgs.entries().isEmpty());
    EXPECT_TRUE(QDir(m_out.path()).isEmpty());
}

TEST_F(ExportWindows, TheTextWindowShowsTheStatusAndTheSumsAndSaysWhatItWrote)
{
    TfrmExportLohn w(*t.data);
    february(w);
    QStringList headers;
    for (int c = 0; c < w.grid()->model()->columnCount(); ++c)
        headers << w.grid()->model()->headerData(c, Qt::Horizontal).toString();
    // Pins the column that the loop below reads by its number.
    ASSERT_EQ(headers.indexOf(u"Status"_s), 8);
    QStringList status;
    for (int row = 0; row < w.grid()->model()->rowCount(); ++row)
        status << w.grid()->model()->index(row, 8).data().toString();
    EXPECT_EQ(status, (QStringList{u"1 Arbeit"_s, u"1 Arbeit"_s, u"2 Pause"_s, u"1 Arbeit"_s, u"1 Arbeit"_s, u"1 Arbeit"_s}))
        << "the night shift's break does not look like work";
    // Five rows of work make 14:04 and the one break 6:00; the break is summed apart and does not
    // raise the work.
    EXPECT_EQ(w.sumsLabel()->text(), u"Arbeit 14:04 h   Pausen 6:00 h   Abwesenheit 0:00 h"_s);

    const QString path = m_out.filePath(u"Lohn.txt"_s);
    w.askFileName = [&](const QString&) { return path; };
    ASSERT_TRUE(w.Export());
    // Paid is work plus absence, 14:04 + 0:00; the 6:00 of breaks are named but not paid.
    EXPECT_EQ(t.msgs.texts(), QStringList{u"6 Zeilen für 3 Mitarbeiter nach %1 geschrieben: 14:04 h bezahlt "
                                          "(Arbeit 14:04 h, Abwesenheit 0:00 h), Pausen 6:00 h."_s.arg(path)});
}

TEST_F(ExportWindows, BothWindowsAskBeforeWritingAPeriodWithFaultyBookings)
{
    t.exec(u"UPDATE ZEITBU SET ZS_STAT = 2 WHERE ZS_MAID = 1"_s);  // Müller's booking of 03.02.
    const QString question = u"Im Zeitraum gibt es fehlerhafte Buchungen oder Tage, die seit der letzten "
                             "Buchungsänderung nicht abgerechnet sind:\nMüller, Jürgen (12): fehlerhafte Buchungen "
                             "am 03.02.2026\n\nSoll trotzdem exportiert werden?"_s;
    TfrmExportLohn text(*t.data);
    february(text);
    int asked = 0;
    text.askFileName = [&](const QString&) {
        ++asked;
        return m_out.filePath(u"Lohn.txt"_s);
    };
    // The answer has to be waiting before Export(), which asks its question during the call.
    t.msgs.answer(MsgButton::No);
    EXPECT_FALSE(text.Export());
    EXPECT_EQ(t.msgs.texts(), QStringList{question});
    EXPECT_EQ(asked, 0) << "no file is asked for";
    EXPECT_TRUE(QDir(m_out.path()).isEmpty());
    t.msgs.clear();
    t.msgs.answer(MsgButton::Yes);
    EXPECT_TRUE(text.Export());
    EXPECT_EQ(asked, 1);

    TfrmExport2MeboLohn xml(*t.data, u"Export"_s);
    february(xml);
    // Without the grouping the marks are taken from the flat list, which is the one changed
    // further down.
    xml.byGroupBox()->setChecked(false);
    xml.pages()->setCurrentIndex(1);
    xml.askFileName = [&](const QString&) { return m_out.filePath(u"feb.xml"_s); };
    t.msgs.clear();
    t.msgs.answer(MsgButton::No);
    EXPECT_FALSE(xml.Export());
    EXPECT_EQ(t.msgs.texts(), QStringList{question});
    EXPECT_FALSE(QFile::exists(m_out.filePath(u"feb.xml"_s)));

    // Back to the marks and forward again, so that the rows on page 1 follow the changed choice.
    xml.pages()->setCurrentIndex(0);
    xml.employeeList()->item(0)->setCheckState(Qt::Unchecked);  // Müller
    xml.pages()->setCurrentIndex(1);
    t.msgs.clear();
    ASSERT_TRUE(xml.Export()) << "Müller is not exported: nothing to ask";
    // The single message is the report of success; a question would have been recorded as well.
    ASSERT_EQ(t.msgs.texts().size(), 1);
    EXPECT_TRUE(t.msgs.texts().first().startsWith(u"3 Zeilen für 2 Mitarbeiter nach "_s)) << t.msgs.texts().first().toStdString();
}

TEST_F(ExportWindows, TheXmlWindowShowsTheHoursAsTheFileCarriesThem)
{
    // Three stretches of 20 minutes on one wage type: 0,33 + 0,34 + 0,33 make the hour.
    t.exec(u"DELETE FROM ZBKOMP"_s);
    // Employee, day, times and wage type are the same each time, so the three belong to one total
    // and share its rounding.
    for (int i = 0; i < 3; ++i)
        component(40 + i, 3, QDate(2026, 2, 5), "08:00", "08:20", "00:20:00", 100, u"A"_s, u"K2"_s, u"T2"_s);
    TfrmExport2MeboLohn w(*t.data, u"Export"_s);
    february(w);
    w.pages()->setCurrentIndex(1);
    QStringList hours;
    for (int row = 0; row < w.grid()->model()->rowCount(); ++row)
        hours << w.grid()->model()->index(row, 7).data().toString();
    // Rounded one by one, 20 minutes are 0,33 and three of them 0,99. The running total of 0,33,
    // 0,67 and 1,00 grows by 0,33, 0,34 and 0,33, which keeps the full hour.
    EXPECT_EQ(hours, (QStringList{u"0,33"_s, u"0,34"_s, u"0,33"_s}));
    EXPECT_EQ(w.sumsLabel()->text(), u"Arbeit 1:00 h   Pausen 0:00 h   Abwesenheit 0:00 h"_s);
    w.askFileName = [&](const QString&) { return m_out.filePath(u"feb.xml"_s); };
    ASSERT_TRUE(w.Export());
    const QByteArray file = fileText(m_out.filePath(u"feb.xml"_s));
    EXPECT_EQ(file.count("<Arbeitsstunden>0,33</Arbeitsstunden>"), 2);
    EXPECT_EQ(file.count("<Arbeitsstunden>0,34</Arbeitsstunden>"), 1);
}

TEST_F(ExportWindows, TheXmlWindowExportsTheMarkedEmployeesAndThoseWhoLeft)
{
    TfrmExport2MeboLohn w(*t.data, u"Export nach Mebo-Lohn/Brisol"_s);
    february(w);
    EXPECT_FALSE(w.okButton()->isEnabled()) << "Exportieren works on the page of the export data";
    ASSERT_TRUE(w.byGroupBox()->isChecked()) << "one employee has a group";
    EXPECT_EQ(w.employeeList()->count(), 2) << "the active employees";
    // The number is padded to six places, here four blanks before "12".
    EXPECT_EQ(w.employeeList()->item(0)->text(), u"    12 Müller, Jürgen"_s);
    ASSERT_EQ(w.employeeTree()->topLevelItemCount(), 2);
    EXPECT_EQ(w.employeeTree()->topLevelItem(0)->text(0), u"<ohne Gruppe>"_s);
    // The group appears with its ABT_NR 3 and its GRP_BEZ, not with the key GRP_ID 50.
    EXPECT_EQ(w.employeeTree()->topLevelItem(1)->text(0), u"3 Lager"_s);

    w.employeeTree()->topLevelItem(0)->child(0)->setCheckState(0, Qt::Unchecked);  // Müller
    // Müller is the only active employee without a group, so the branch loses its mark entirely
    // instead of being partly checked.
    EXPECT_EQ(w.employeeTree()->topLevelItem(0)->checkState(0), Qt::Unchecked);
    w.pages()->setCurrentIndex(1);
    EXPECT_TRUE(w.okButton()->isEnabled());
    QList<int> exported;
    for (const TXmlExportZeile& r : w.rows())
        if (!exported.contains(r.personalNr))
            exported << r.personalNr;
    // The one who left has no entry among the two active employees, yet the rows include them
    // while Müller, unmarked, is gone.
    EXPECT_EQ(exported, (QList<int>{7, 30})) << "O\"Brien left in February and is paid for it";

    QString proposal;
    w.askFileName = [&](const QString& p) {
        proposal = p;
        return m_out.filePath(u"feb.xml"_s);
    };
    ASSERT_TRUE(w.Export());
    EXPECT_TRUE(proposal.endsWith(u"/20260201-20260228.xml"_s)) << proposal.toStdString();
    EXPECT_TRUE(fileText(m_out.filePath(u"feb.xml"_s)).startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>"));

    w.pages()->setCurrentIndex(0);
    w.MarkAll(false);
    w.pages()->setCurrentIndex(1);
    // With no mark left the rows are empty altogether: the employee who left is not exported
    // alone.
    EXPECT_TRUE(w.rows().isEmpty());
    EXPECT_FALSE(w.Export());
    EXPECT_EQ(t.msgs.errors(), QStringList{u"Es sind keine Daten für den Export vorhanden"_s});
}

TEST_F(ExportWindows, TheXmlWindowRemembersTheVersionAndTheFolder)
{
    {
        // The first window lives in its own block and is gone before the second is built, so the
        // second can know the version and folder only from what was stored.
        TfrmExport2MeboLohn w(*t.data, u"Export"_s);
        EXPECT_FALSE(w.version4Box()->isChecked());
        w.version4Box()->setChecked(true);
        february(w);
        w.pages()->setCurrentIndex(1);
        w.askFileName = [&](const QString&) { return m_out.filePath(u"v4.xml"_s); };
        w.show();
        ASSERT_TRUE(w.Export());
        w.reject();
    }
    EXPECT_TRUE(fileText(m_out.filePath(u"v4.xml"_s)).contains("<Tallwerk Version=\"4\">"));
    TfrmExport2MeboLohn again(*t.data, u"Export"_s);
    again.show();
    EXPECT_TRUE(again.version4Box()->isChecked());
    february(again);
    again.pages()->setCurrentIndex(1);
    QString proposal;
    // Only the proposal matters here; the empty answer cancels the export, so its result is not
    // tested.
    again.askFileName = [&](const QString& p) {
        proposal = p;
        return QString();
    };
    again.Export();
    // Both sides go through QFileInfo, so that two spellings of the same folder compare as
    // absolute paths.
    EXPECT_EQ(QFileInfo(proposal).absolutePath(), QFileInfo(m_out.path()).absoluteFilePath());
    again.reject();
}

} // namespace
