// The window "Anwesenheit jetzt" on a small database: the board grouped by group or cost
// centre, its timer, that it only reads, and the printed "Anwesenheitsliste jetzt".
#include "reports/engine/reportrenderer.h"
#include "reports/ui/frmanwesenheitjetzt.h"
#include "reports/ui/presenceboardview.h"
#include "tests/support/testdata.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace Qt::Literals::StringLiterals;

namespace {

// Opens the window on a database with three employees and reads back what its tree, label, timer,
// printout and CSV table show. SetUp() fills the tables, and show() gives the board a fixed clock
// before opening it, so the expected times hold whenever the tests run. shown() flattens the
// two-level tree into one string per group. Bookings go straight into the tables, so one made
// while the window is open appears only after the board reads again.
const QDate kDay(2026, 3, 2);
// Later than the bookings made here, the last being 09:55, so they all count.
const QDateTime kMoment(kDay, QTime(10, 0));

class PresenceWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before a window is built and removed in TearDown(), since the environment holds for
        // the whole process and would reach later tests.
        qputenv("TALLWERK_USER_CONFIG", QFile::encodeName(m_config.path()));
        t.insert(u"GRUPPEN"_s, {u"GRP_ID"_s, 7, u"ABT_NR"_s, 1, u"MAB_ID"_s, 1, u"GRP_KURZ"_s, u"LAG"_s, u"GRP_BEZ"_s, u"Lager"_s});
        t.insert(u"GRUPPEN"_s, {u"GRP_ID"_s, 8, u"ABT_NR"_s, 1, u"MAB_ID"_s, 1, u"GRP_KURZ"_s, u"BUE"_s, u"GRP_BEZ"_s, u"Büro"_s});
        t.insert(u"KOSTENST"_s, {u"KST_ID"_s, 11, u"KST_BEZ"_s, u"K100"_s});
        addEmployee(201, "Adler", 7, 11);
        addEmployee(202, "Müller", 8, 11);
        addEmployee(203, "Zoll", 7, 0);
        book(201, 1, QTime(7, 0));
        book(202, 1, QTime(6, 0));
        book(202, 3, QTime(9, 30));
        // Drops messages from filling the tables, so a later check for no messages concerns the
        // window alone.
        t.msgs.clear();
    }
    void TearDown() override { qunsetenv("TALLWERK_USER_CONFIG"); }

    void addEmployee(int id, const char* name, int group, int costCentre)
    {
        // A cost centre of 0 is stored as NULL; that is how Zoll ends up under "ohne
        // Kostenstelle".
        t.insert(u"MITARBEITER"_s, {u"MA_ID"_s, id, u"MA_NR"_s, QString::number(id), u"MA_NAME"_s, QString::fromUtf8(name),
                                    u"MA_VNAME"_s, u"Eva"_s, u"MA_EINTDAT"_s, QDate(2020, 1, 1), u"MA_GRPNR"_s, group,
                                    u"KST_NR"_s, costCentre > 0 ? QVariant(costCentre) : QVariant(), u"MA_AUSGESCHIE"_s, 0});
    }
    void book(int employee, int kind, const QTime& at)
    {
        t.insert(u"ZEITBU"_s, {u"ZS_ID"_s, m_nextBooking++, u"ZS_MAID"_s, employee, u"ZS_ART"_s, kind, u"ZS_STAT"_s, 0,
                               u"ZS_BUTIME"_s, QDateTime(kDay, at), u"ZS_BUDATE"_s, kDay});
    }
    // Group lines as "caption: line, line" with each line "Name Status Time".
    static QStringList shown(const QTreeView* tree)
    {
        const QAbstractItemModel* model = tree->model();
        QStringList out;
        for (int g = 0; g < model->rowCount(); ++g) {
            const QModelIndex group = model->index(g, 0);
            QStringList lines;
            // Columns 1 to 3 of the child rows hold name, state and time. Zoll has no time, so
            // trimmed() removes the blank left at the end of that line.
            for (int r = 0; r < model->rowCount(group); ++r)
                lines << u"%1 %2 %3"_s.arg(model->index(r, 1, group).data().toString(), model->index(r, 2, group).data().toString(),
                                           model->index(r, 3, group).data().toString())
                             .trimmed();
            out << group.data().toString() + u": "_s + lines.join(u", "_s);
        }
        return out;
    }
    void show(TFrmAnwesenheitJetzt& window)
    {
        // The clock goes in before show() so that the first board displayed already uses kMoment.
        window.board()->SetClock([] { return kMoment; });
        window.show();
        QCoreApplication::processEvents();
    }

    QTemporaryDir m_config;
    TestData t;
    int m_nextBooking = 5000;
};

TEST_F(PresenceWindow, ShowsTheBoardByGroupOrCostCentre)
{
    TFrmAnwesenheitJetzt window(*t.data);
    show(window);
    EXPECT_EQ(window.windowTitle(), u"Anwesenheit jetzt"_s);
    const QString help = window.behaviour().helpTopic();
    // The help topic must name a file that exists in the documentation folder of the source tree.
    EXPECT_TRUE(QFile::exists(QStringLiteral(TALLWERK_SOURCE_DIR "/shell/Dokumentation/") + help)) << help.toStdString();
    // An employee on break counts as there, so Büro shows 1 of 1 with Müller; Zoll has no booking,
    // so Lager shows 1 of 2.
    EXPECT_EQ(shown(window.board()->tree()),
              (QStringList{u"Büro (1 von 1 da): Müller, Eva in Pause 09:30"_s,
                           u"Lager (1 von 2 da): Adler, Eva anwesend 07:00, Zoll, Eva noch nicht da"_s}));
    EXPECT_EQ(window.board()->stateLabel()->text(), u"Stand 02.03.2026 10:00:00: 2 von 3 da"_s);

    // Index 1 selects the cost centre; the tree must regroup at once, without waiting for the
    // timer.
    window.board()->groupingBox()->setCurrentIndex(1);
    EXPECT_EQ(shown(window.board()->tree()),
              (QStringList{u"K100 (2 von 2 da): Adler, Eva anwesend 07:00, Müller, Eva in Pause 09:30"_s,
                           u"ohne Kostenstelle (0 von 1 da): Zoll, Eva noch nicht da"_s}));
    EXPECT_TRUE(t.msgs.entries().isEmpty());
}

TEST_F(PresenceWindow, RefreshesEveryThirtySecondsWhileShownAndOnlyReads)
{
    TFrmAnwesenheitJetzt window(*t.data);
    show(window);
    QTimer* timer = window.board()->timer();
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 30 * 1000);

    // A booking made meanwhile shows at the next tick.
    book(203, 1, QTime(9, 55));
    // Row counts of three tables and the highest MA_FEHLER serve as a fingerprint of the data.
    // RDB$DATABASE is Firebird's one-row system table, so the query yields a single row.
    const auto counts = [this] {
        return t.rows(u"SELECT (SELECT COUNT(*) FROM ZEITBU), (SELECT COUNT(*) FROM MIKAL), "
                      "(SELECT COUNT(*) FROM ZBKOMP), (SELECT MAX(COALESCE(MA_FEHLER, 0)) FROM MITARBEITER) FROM RDB$DATABASE"_s);
    };
    // Taken after the booking for 203, so the test's own insert does not count as a change.
    const auto before = counts();
    // Fires the tick without waiting thirty seconds. The signal is private to QTimer and therefore
    // called by name; the direct connection finishes the refresh before the next line reads the
    // tree.
    ASSERT_TRUE(QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection));
    EXPECT_EQ(shown(window.board()->tree()).last(), u"Lager (2 von 2 da): Adler, Eva anwesend 07:00, Zoll, Eva anwesend 09:55"_s);
    EXPECT_EQ(counts(), before);

    window.hide();
    EXPECT_FALSE(timer->isActive());
}

TEST_F(PresenceWindow, PrintsTheListOfTheMomentByGroup)
{
    TFrmAnwesenheitJetzt window(*t.data);
    show(window);
    reports::ReportTemplate report;
    reports::ReportData values;
    ASSERT_TRUE(window.PrepareReport(report, values));
    const reports::ReportRenderer renderer(report, values);
    QStringList texts;
    for (const QStringList& page : renderer.pageTexts())
        texts += page;
    // contains() compares whole entries, so each expected string must be printed as a text of its
    // own. The printed moment has no seconds, unlike the label in the window.
    for (const QString& expected : {u"Anwesenheitsliste jetzt"_s, u"Stand 02.03.2026 10:00"_s, u"Gruppe: Büro"_s, u"Gruppe: Lager"_s,
                                    u"Müller, Eva"_s, u"in Pause"_s, u"09:30"_s, u"noch nicht da"_s, u"Mitarbeiter gesamt: 3"_s,
                                    u"da: 2"_s})
        EXPECT_TRUE(texts.contains(expected)) << expected.toStdString() << "\n" << texts.join(u'\n').toStdString();
    const reports::CsvTable csv = window.CsvTable();
    EXPECT_EQ(csv.headings.first(), u"Gruppe"_s);
    // Each CSV row has to carry its group itself as the first column, since there are no group
    // lines; the employee number follows as text.
    EXPECT_EQ(csv.rows.first(), (QStringList{u"Büro"_s, u"202"_s, u"Müller, Eva"_s, u"in Pause"_s, u"09:30"_s}));
}

} // namespace
