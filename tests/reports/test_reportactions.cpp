// The report steps the screens share, as the clerk meets them: the template update at program
// start (the log window "Update Report" with its coloured lines and the comparison dialog that
// asks before a differing template is replaced) and Ctrl+W, designing a template and storing
// it under its number.

#include "reports/ui/reportactions.h"
#include "reports/ui/reportcompare.h"
#include "reports/ui/reportdesigner.h"
#include "widgets/kindbutton.h"
#include "widgets/viewwork.h"
#include "tests/support/programfolder.h"
#include "tests/support/testdata.h"
#include "tests/support/whenshown.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace reports;
using testing_support::TestData;
using testing_support::whenShown;

namespace {

// Runs the report actions against a test database and temporary folders: updating stored templates
// from files, comparing old and new, and designing or loading a template by number or by file. The
// actions open their windows themselves, so a test that expects one first arms a watcher that acts
// as the clerk, then calls the action and checks the database, file, messages or log lines left
// behind. makeTemplate() supplies the templates; only author and build vary, which is what makes
// two of them differ. Environment variables set here hold for the whole process and have to be
// removed again.
ReportTemplate makeTemplate(const QString& author, const QString& build)
{
    ReportTemplate t;
    t.options.name = QStringLiteral("Urlaubsliste");
    t.options.author = author;
    t.options.versionMajor = QStringLiteral("1");
    t.options.versionMinor = QStringLiteral("2");
    t.options.versionRelease = QStringLiteral("0");
    t.options.versionBuild = build;
    // Fixed times keep the texts in the comparison dialog predictable and stop two templates from
    // differing by their dates.
    t.options.created = QDateTime(QDate(2026, 1, 5), QTime(8, 30));
    t.options.changed = QDateTime(QDate(2026, 3, 1), QTime(10, 0));
    // One band with one text is enough to tell a loaded template from an empty one, and lets a
    // test check that exactly one band comes back.
    Band band;
    band.kind = BandKind::ReportTitle;
    band.objects << TextObject{QRectF(0, 0, 100, 5), QStringLiteral("Urlaub"), QString(), Qt::AlignLeft, QString()};
    t.bands << band;
    return t;
}

// A logged line with the colour it was drawn in.
struct ShownLine
{
    QString text;
    QColor colour;
};

// Collects the log's lines with their colours; blank paragraphs are left out, so the list size
// equals the number of messages.
QList<ShownLine> shownLines(const TViewWork& log)
{
    QList<ShownLine> lines;
    for (QTextBlock block = log.lines()->document()->begin(); block.isValid(); block = block.next()) {
        if (block.text().isEmpty())
            continue;
        // Only the first fragment is asked, so a line is taken to have a single colour. The skip
        // above is needed here, because an empty block has no fragment to ask.
        const QColor colour = block.begin().fragment().charFormat().foreground().color();
        lines.append({block.text(), colour});
    }
    return lines;
}

// Calls `act` for every window of type T at the moment it is shown.
template <class T>
class ShowWatcher : public QObject
{
public:
    // A filter on the application object sees the events of its windows without knowing them
    // beforehand. It stays active until the watcher is destroyed, since QObject removes its
    // filters then.
    explicit ShowWatcher(std::function<void(T*)> act) : m_act(std::move(act)) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter runs before the window receives its own show event, so the action can still
        // attach to it in time.
        if (event->type() == QEvent::Show)
            if (auto* window = qobject_cast<T*>(watched))
                m_act(window);
        // Passes the event on; returning true would swallow it and the window would never handle
        // being shown.
        return false;
    }

private:
    std::function<void(T*)> m_act;
};

class ReportActions : public ::testing::Test
{
protected:
    void SetUp() override { qputenv("TALLWERK_USER_CONFIG", QFile::encodeName(config.path())); }
    void TearDown() override { qunsetenv("TALLWERK_USER_CONFIG"); }

    // Nothing appears under the final name until commit(), and a file of that name is replaced, so
    // a test can call this again in a loop. A failing ASSERT leaves only this helper, not the
    // calling test.
    void addFile(const QString& name, const QByteArray& content)
    {
        QSaveFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        ASSERT_TRUE(file.commit());
    }
    // Stores a template under number 7. The DRUCK row is inserted first and the template then
    // saved to it, so no row 7 may exist yet; tests that loop empty DRUCK before each round.
    void storeTemplate(const ReportTemplate& report)
    {
        t.insert(QStringLiteral("DRUCK"), {QStringLiteral("DR_ID"), 7, QStringLiteral("BEZEICH"), QStringLiteral("Urlaubsliste")});
        ASSERT_TRUE(SaveReport(*t.data, 7, report, false));
        // Committed so that a later rollback in a test undoes only what the action itself left
        // open.
        t.data->CommitWork(true);
    }
    // Reads template 7 afresh from the database; if nothing is loaded, the author stays empty and
    // the comparison in the test fails.
    QString storedAuthor()
    {
        ReportTemplate report;
        LoadReport(*t.data, 7, report);
        return report.options.author;
    }
    // Records the log window's lines when it closes, and closes it once its work is
    // finished when it stays open by itself; `stayedOpen` tells whether it had to. The
    // window is caught as it is shown, before its work starts.
    void closeLogWhenFinished()
    {
        // Reset on each call, because one test uses the helper several times.
        stayedOpen = false;
        logWatcher = std::make_unique<ShowWatcher<TViewWork>>([this](TViewWork* log) {
            caption = log->windowTitle();
            // Read at finished, when no more lines are added; this covers both a log that closes
            // by itself and one closed by the click below.
            QObject::connect(log, &QDialog::finished, log, [this, log] { lines = shownLines(*log); });
            // A child of the log window, so the polling ends with it if the log closes without
            // help.
            auto* poll = new QTimer(log);
            QObject::connect(poll, &QTimer::timeout, log, [this, log, poll] {
                // The caption of the button tells the state: only when it reads "Schließen" is the
                // work over, and a click before that would not be the clerk closing a finished
                // log.
                if (!log->button()->text().contains(QStringLiteral("Schließen")))
                    return;
                // Stopped before the click so that a further tick cannot click a second time.
                poll->stop();
                stayedOpen = true;
                log->button()->click();
            });
            poll->start(5);
        });
    }

    TestData t;
    QTemporaryDir folder;
    QTemporaryDir config;
    QString caption;
    QList<ShownLine> lines;
    bool stayedOpen = false;
    // Held by the fixture because the watcher has to outlive closeLogWhenFinished() and still be
    // there when the action opens the log.
    std::unique_ptr<ShowWatcher<TViewWork>> logWatcher;
};

TEST_F(ReportActions, NoTemplateFilesNoWindow)
{
    // Number and name are well formed here, so it is the ending .txt alone that keeps the file
    // from counting as a template.
    addFile(QStringLiteral("7.Urlaubsliste.txt"), "x");
    EXPECT_FALSE(OfferReportUpdate(*t.data, folder.path()));
    EXPECT_TRUE(t.msgs.entries().isEmpty());
}

TEST_F(ReportActions, BadNamesKeepTheLogOpenWithRedLines)
{
    // The content is a valid template; only the file name, which lacks the second part seen in
    // "7.Urlaubsliste.fr3", leads to the red line.
    addFile(QStringLiteral("12.fr3"), makeTemplate(QStringLiteral("A"), QStringLiteral("1")).toXml());
    closeLogWhenFinished();
    EXPECT_TRUE(OfferReportUpdate(*t.data, folder.path()));
    EXPECT_EQ(caption, QStringLiteral("Update Report"));
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].text, QStringLiteral("12.fr3 - keine ReportNummer"));
    EXPECT_EQ(lines[0].colour, QColor(Qt::red));
}

TEST_F(ReportActions, ANewTemplateClosesTheLogByItself)
{
    // No DRUCK row is inserted for 7, so the file counts as new. The log has nothing to complain
    // about and closes by itself, with a green line.
    addFile(QStringLiteral("7.Urlaubsliste.fr3"), makeTemplate(QStringLiteral("Tallwerk"), QStringLiteral("1")).toXml());
    closeLogWhenFinished();
    EXPECT_TRUE(OfferReportUpdate(*t.data, folder.path()));
    EXPECT_FALSE(stayedOpen);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].text, QStringLiteral("7.Urlaubsliste.fr3 - neu Report einfügt"));
    EXPECT_EQ(lines[0].colour, QColor(0, 128, 0));
    // Reading number 7 back shows that the number was taken from the file name.
    EXPECT_EQ(storedAuthor(), QStringLiteral("Tallwerk"));
}

TEST_F(ReportActions, ADifferentTemplateIsReplacedOnlyAfterTheAnswer)
{
    struct Case
    {
        CompareAnswer answer;
        const char* author;
        const char* line;
    };
    // Both answers start from the same stored template: Ja leaves the author of the file in the
    // database, NeinFuerAlle keeps the old one.
    const Case cases[] = {
        {CompareAnswer::Ja, "Neu GmbH", "7.Urlaubsliste.fr3 - geändert!"},
        {CompareAnswer::NeinFuerAlle, "Alt GmbH", "7.Urlaubsliste.fr3 - übergangen!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The previous round left a row 7 behind, which storeTemplate() would otherwise insert
        // again.
        t.exec(QStringLiteral("DELETE FROM DRUCK"));
        storeTemplate(makeTemplate(QStringLiteral("Alt GmbH"), QStringLiteral("1")));
        addFile(QStringLiteral("7.Urlaubsliste.fr3"), makeTemplate(QStringLiteral("Neu GmbH"), QStringLiteral("3")).toXml());

        QStringList oldColumn, newColumn;
        // Starts as true so that the check below also fails when the dialog never appears and the
        // callback does not run.
        bool escapeClosed = true;
        whenShown<TdlgReportCompare>([&](TdlgReportCompare* dialog) {
            for (int row = 0; row < dialog->grid()->rowCount(); ++row) {
                // Column 1 holds the stored template and column 2 the one from the file.
                oldColumn << dialog->grid()->item(row, 1)->text();
                newColumn << dialog->grid()->item(row, 2)->text();
            }
            // Escape must not count as an answer: the dialog has to remain visible, and only the
            // button clicked next decides.
            QTest::keyClick(dialog, Qt::Key_Escape);
            escapeClosed = !dialog->isVisible();
            dialog->button(c.answer)->click();
        });
        closeLogWhenFinished();
        OfferReportUpdate(*t.data, folder.path());

        EXPECT_FALSE(escapeClosed);
        // Seven rows joined by bars. The fifth is empty, hence the two bars in a row between the
        // version and the creation time.
        EXPECT_EQ(oldColumn.join(QLatin1Char('|')),
                  QStringLiteral("Urlaubsliste|Urlaubsliste|Alt GmbH|1.2.0.1||05.01.2026 08:30:00|01.03.2026 10:00:00"));
        // value() gives an empty string when the dialog never filled the list, where an index
        // would run past its end.
        EXPECT_EQ(newColumn.value(2), QStringLiteral("Neu GmbH"));
        EXPECT_EQ(newColumn.value(3), QStringLiteral("1.2.0.3"));
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(lines[0].text, QString::fromUtf8(c.line));
        EXPECT_EQ(storedAuthor(), QString::fromUtf8(c.author));
    }
}

TEST(ReportCompareDialog, RowsAndColumnWidths)
{
    TRepVer identity;
    identity.file = QStringLiteral("Urlaubsliste");
    // The same identity on both sides is enough, since only the shape of the grid is checked; the
    // seven rows are expected although just the file name is set.
    TdlgReportCompare dialog(identity, identity);
    dialog.resize(800, 400);
    dialog.show();
    QApplication::processEvents();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Report-Vergleich"));
    EXPECT_EQ(dialog.grid()->rowCount(), 7);
    EXPECT_EQ(dialog.grid()->horizontalHeaderItem(1)->text(), QStringLiteral("Alter Report"));
    EXPECT_EQ(dialog.grid()->horizontalHeaderItem(2)->text(), QStringLiteral("Neuer Report"));
    const int width = dialog.grid()->viewport()->width();
    // The first column gets one part of five and the others two, each part reduced by 2 pixels. A
    // viewport of 780 would give 154, 308 and 308, together 770, so the columns stay 10 pixels
    // below the full width.
    EXPECT_EQ(dialog.grid()->columnWidth(0), width / 5 - 2);
    EXPECT_EQ(dialog.grid()->columnWidth(1), 2 * (width / 5 - 2));
    EXPECT_EQ(dialog.grid()->columnWidth(2), 2 * (width / 5 - 2));
}

TEST_F(ReportActions, DesigningStoresTheTemplateUnderItsNumberAfterTheQuestion)
{
    struct Case
    {
        MsgButton answer;
        const char* storedName;
    };
    // The designer changes the name in both rounds; the answer alone decides whether "Urlaub neu"
    // or the old name is in the database afterwards.
    const Case cases[] = {{MsgButton::Yes, "Urlaub neu"}, {MsgButton::No, "Urlaubsliste"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedName);
        t.exec(QStringLiteral("DELETE FROM DRUCK"));
        storeTemplate(makeTemplate(QStringLiteral("Alt GmbH"), QStringLiteral("1")));
        ReportTemplate report;
        LoadReport(*t.data, 7, report);
        whenShown<TReportDesigner>([](TReportDesigner* designer) {
            // The report item is selected first so that the property field edName asked for next
            // is the one of the report itself.
            designer->tree()->setCurrentItem(designer->reportItem());
            auto* name = qobject_cast<QLineEdit*>(designer->propertyField(QStringLiteral("edName")));
            ASSERT_NE(name, nullptr);
            name->setText(QStringLiteral("Urlaub neu"));
            designer->okButton()->click();
        });
        // Queued beforehand, because the question is put and answered inside the call below.
        t.msgs.answer(c.answer);
        EXPECT_EQ(DesignAndSaveReport(*t.data, 7, report, ReportData()), c.answer == MsgButton::Yes);
        EXPECT_EQ(t.msgs.texts().value(0), QStringLiteral("Änderung speichern für \"Urlaub neu\"?"));
        t.msgs.clear();

        // A rollback keeps what was stored: it was committed.
        t.data->RollbackWork();
        // The rollback ended the transaction, so a new one is begun before the template is read
        // again.
        t.data->BeginWork();
        ReportTemplate stored;
        LoadReport(*t.data, 7, stored);
        EXPECT_EQ(stored.options.name, QString::fromUtf8(c.storedName));
        // Storing has to update the row with number 7 and must not add a second one.
        EXPECT_EQ(t.rows(QStringLiteral("SELECT COUNT(*) FROM DRUCK WHERE DR_ID = 7"))[0][0].toInt(), 1);
    }
}

TEST_F(ReportActions, TemplateFilesComeWithTheStyleSheetOfTheirFolder)
{
    // The program folder as the program prepares it at start: the delivered templates and
    // their style sheet are there, so the checking screen's calendar prints.
    testing_support::TestProgramFolder programFolder;
    ASSERT_TRUE(programFolder.prepared());
    qputenv("TALLWERK_HOME", QFile::encodeName(programFolder.path()));
    const QString reports = programFolder.filePath(QStringLiteral("Reports"));
    // Confirms that TALLWERK_HOME leads to the temporary folder before files are written and
    // removed there; cleanPath() evens out differences such as a trailing slash.
    ASSERT_EQ(QDir::cleanPath(ReportFolder()), QDir::cleanPath(reports));
    ReportTemplate calendar;
    EXPECT_TRUE(LoadReportFromFolder(QStringLiteral("Mitarbeiterkalender.fr3"), calendar));
    EXPECT_FALSE(calendar.bands.isEmpty());
    EXPECT_FALSE(calendar.styles.isEmpty());
    EXPECT_TRUE(t.msgs.entries().isEmpty());

    // A style sheet and a template of the user's own in the same folder.
    ReportTemplate styles;
    ReportStyle title;
    title.name = QStringLiteral("Titel");
    // An uncommon size makes this style recognisable when the loaded styles are compared below.
    title.fontSize = 19;
    styles.styles << title;
    QSaveFile sheet(reports + QStringLiteral("/Stil.fs3"));
    ASSERT_TRUE(sheet.open(QIODevice::WriteOnly));
    sheet.write(styles.toXml());
    ASSERT_TRUE(sheet.commit());
    QSaveFile file(reports + QStringLiteral("/Liste.fr3"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(makeTemplate(QStringLiteral("Tallwerk"), QStringLiteral("1")).toXml());
    ASSERT_TRUE(file.commit());

    ReportTemplate report;
    EXPECT_TRUE(LoadReportFromFolder(QStringLiteral("Liste.fr3"), report));
    EXPECT_EQ(report.options.author, QStringLiteral("Tallwerk"));
    // makeTemplate() sets no styles, so an equal list can only have come from the style sheet.
    EXPECT_EQ(report.styles, styles.styles);
    // A missing template file leaves the report empty but keeps the style sheet.
    EXPECT_TRUE(LoadReportFromFolder(QStringLiteral("gibtsnicht.fr3"), report));
    // The variable still held Liste.fr3 from the load before, so empty bands also show that the
    // old content was cleared.
    EXPECT_TRUE(report.bands.isEmpty());
    EXPECT_TRUE(t.msgs.entries().isEmpty());

    // Without the style sheet the action stops with a message.
    QFile::remove(reports + QStringLiteral("/Stil.fs3"));
    report = makeTemplate(QStringLiteral("Tallwerk"), QStringLiteral("1"));
    EXPECT_FALSE(LoadReportFromFolder(QStringLiteral("Liste.fr3"), report));
    // Done ahead of the next ASSERT, which could leave the test and skip it.
    qunsetenv("TALLWERK_HOME");
    ASSERT_EQ(t.msgs.entries().size(), 1);
    EXPECT_EQ(t.msgs.entries()[0].kind, MsgKind::Error);
    // The message has to name the missing sheet, not the template that was asked for.
    EXPECT_TRUE(t.msgs.texts()[0].contains(QStringLiteral("Stil.fs3")));
}

TEST_F(ReportActions, DesigningATemplateFileWritesItBackAfterTheQuestion)
{
    testing_support::TestProgramFolder programFolder;  // prepared as the program prepares it
    ASSERT_TRUE(programFolder.prepared());
    qputenv("TALLWERK_HOME", QFile::encodeName(programFolder.path()));
    const QString reports = programFolder.filePath(QStringLiteral("Reports"));
    ReportTemplate styles;
    ReportStyle title;
    title.name = QStringLiteral("Titel");
    styles.styles << title;
    // The style sheet comes first because LoadReportFromFolder() refuses a template without it, as
    // the test before shows.
    QSaveFile sheet(reports + QStringLiteral("/Stil.fs3"));
    ASSERT_TRUE(sheet.open(QIODevice::WriteOnly));
    sheet.write(styles.toXml());
    ASSERT_TRUE(sheet.commit());
    const QString countTemplates = QStringLiteral("SELECT COUNT(*) FROM DRUCK");
    // Remembered so that the end of the test can show that designing a file adds no row to DRUCK.
    const int storedTemplates = t.rows(countTemplates)[0][0].toInt();

    struct Case
    {
        const char* typedName;  // nullptr: the designer is left with OK without a change
        MsgButton answer;
        bool written;
        const char* nameInFile;
    };
    // The third case has Yes waiting as an answer, but without a change no question may be asked
    // and nothing is written.
    const Case cases[] = {
        {"Urlaub neu", MsgButton::Yes, true, "Urlaub neu"},
        {"Urlaub neu", MsgButton::No, false, "Urlaubsliste"},
        {nullptr, MsgButton::Yes, false, "Urlaubsliste"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typedName ? c.typedName : "unchanged") + (c.answer == MsgButton::Yes ? " Ja" : " Nein"));
        // Written anew each round, so the name saved in the first round does not carry over into
        // the second.
        QSaveFile file(reports + QStringLiteral("/Liste.fr3"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(makeTemplate(QStringLiteral("Tallwerk"), QStringLiteral("1")).toXml());
        ASSERT_TRUE(file.commit());
        // Leaves only this round's question in the list compared below.
        t.msgs.clear();
        t.msgs.answer(c.answer);
        whenShown<TReportDesigner>([&c](TReportDesigner* designer) {
            if (c.typedName) {
                designer->tree()->setCurrentItem(designer->reportItem());
                auto* name = qobject_cast<QLineEdit*>(designer->propertyField(QStringLiteral("edName")));
                ASSERT_NE(name, nullptr);
                name->setText(QString::fromUtf8(c.typedName));
            }
            designer->okButton()->click();
        });

        EXPECT_EQ(DesignReportFile(QStringLiteral("Liste.fr3"), ReportData()), c.written);
        // The question names the template as typed, even when the answer is No; an unchanged
        // template expects an empty list.
        const QStringList asked = c.typedName ? QStringList{QStringLiteral("Änderung speichern für \"Urlaub neu\"?")}
                                              : QStringList{};
        EXPECT_EQ(t.msgs.texts(), asked);

        // The next print loads what the file holds now.
        ReportTemplate reread;
        ASSERT_TRUE(LoadReportFromFolder(QStringLiteral("Liste.fr3"), reread));
        EXPECT_EQ(reread.options.name, QString::fromUtf8(c.nameInFile));
        // Author and band count show that writing back a new name leaves the rest of the template
        // intact.
        EXPECT_EQ(reread.options.author, QStringLiteral("Tallwerk"));
        EXPECT_EQ(reread.bands.size(), 1);
    }
    EXPECT_EQ(t.rows(countTemplates)[0][0].toInt(), storedTemplates) << "a template file stays a file";
    qunsetenv("TALLWERK_HOME");
}

} // namespace
