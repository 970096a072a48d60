// The main window driven offscreen on a fresh database: actions switched by the rights
// string, the employee list with its columns, ordering and incremental search, the program
// menu of the maker's other programs, the hidden script import, the status bar and what
// closing the window writes.

#include "database/data.h"
#include "database/messages.h"
#include "database/programfolder.h"
#include "database/setup.h"
#include "database/userstore.h"
#include "reports/engine/reporttemplate.h"
#include "reports/ui/presenceboardview.h"
#include "shell/passwords.h"
#include "shell/ui/formnewuser.h"
#include "masterdata/ui/frmeditstammdaten.h"
#include "shell/ui/frmmain.h"
#include "widgets/querygrid.h"
#include "database/userdata.h"
#include "tests/support/testdata.h"
#include "tests/support/testdatabase.h"
#include "tests/support/whenshown.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <QToolBar>
#include <QSet>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

using testing_support::whenShown;

using testing_support::TestData;
using testing_support::TestDb;

namespace {

// Decodes UTF-8 literals, so captions and names with umlauts compare correctly. Action names are
// plain ASCII and go through fromLatin1 instead.
QString q(const char* text) { return QString::fromUtf8(text); }

// Gives a std::string because the result is streamed into googletest failure messages. The bar
// keeps neighbouring entries apart when a whole list is printed.
std::string joined(const QStringList& texts) { return texts.join(QLatin1Char('|')).toStdString(); }

// Lets queued calls (the rights applied after a change of the rights) run.
void settle()
{
    // Several rounds are run, so that an event posted while another one is being handled also gets
    // its turn before the test looks at the result.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// The per-user store of every test lives in its own folder, set before any window exists.
struct UserConfig
{
    // The body runs after the member dir has been initialised, although dir is declared below it,
    // so the path already exists here. The folder is removed when this object is destroyed.
    UserConfig() { qputenv("TALLWERK_USER_CONFIG", dir.path().toLocal8Bit()); }
    QTemporaryDir dir;
};

// ---------------------------------------------------------------------------------------
// The action table, written down independently of the program's own table.

enum class Needs { Always, Admin, Read, Append, ChangeAndList, DeleteAndList, SeveralUsers, PasswordChange };

struct ExpectedAction
{
    // The key handed to TFrmMain::action(). Captions cannot serve as a key: "Abwesenheiten" stands
    // once under "Stammdaten" and once under "Verwaltung".
    const char* name;
    const char* caption;
    const char* menu;  // "" = in no menu
    bool hidden;       // not shown in the menus: only the actions with no window behind them
    Needs needs;
    // Zero-based position of the deciding digit in the rights string. Rules that look at no area
    // carry -1. Several actions may share an area: the attendance list, the attendance window and
    // the attendance panel all hang on area 15.
    int area;
};

// A row needs a name the window knows, because the tests look up every row. The rows marked hidden
// must be the same ones that withoutFunction() names: the caption test uses the flag, while the
// tests of rights and visibility use the function. Changing one without the other makes them
// disagree.
const ExpectedAction kActions[] = {
    {"actChangeDB", "Datenbank", "Datei", false, Needs::Admin, -1},
    {"actBackup", "Datensicherung", "Datei", false, Needs::Admin, -1},
    {"actRestore", "Datenrücksicherung", "Datei", false, Needs::Admin, -1},
    {"actExit", "Beenden", "Datei", false, Needs::Always, -1},
    {"actMANew", "Neu", "Mitarbeiter", false, Needs::Append, 0},
    {"actMAEdit", "Ändern", "Mitarbeiter", false, Needs::ChangeAndList, 0},
    {"actMADel", "Löschen", "Mitarbeiter", false, Needs::DeleteAndList, 0},
    {"actMAList", "Mitarbeiterliste anzeigen", "Mitarbeiter", false, Needs::Read, 0},
    {"actZeitmodelle", "Zeitmodelle", "Stammdaten", false, Needs::Read, 1},
    {"actTarife", "Tarife", "Stammdaten", false, Needs::Read, 2},
    {"actZeitkonten", "Zeitkonten", "Stammdaten", false, Needs::Read, 3},
    {"actZuschlaege", "Zuschläge", "Stammdaten", false, Needs::Read, 4},
    {"actKostenstellen", "Kostenstellen", "Stammdaten", false, Needs::Read, 5},
    {"actGruppen", "Gruppen", "Stammdaten", false, Needs::Read, 6},
    {"actAbwesenheiten", "Abwesenheiten", "Stammdaten", false, Needs::Read, 7},
    {"actAnwesenheiten", "Anwesenheiten", "Stammdaten", false, Needs::Read, 8},
    {"actFeiertage", "Feiertage", "Stammdaten", false, Needs::Read, 9},
    {"actLohnarten", "Lohnarten", "Stammdaten", false, Needs::Always, -1},
    {"actUsers", "Benutzer", "Stammdaten", false, Needs::Admin, -1},
    {"actKontenUmbuchen", "Konten umbuchen", "Verwaltung", false, Needs::Read, 10},
    {"actVerwAbwesenheiten", "Abwesenheiten", "Verwaltung", false, Needs::Read, 11},
    {"actUrlaub", "Urlaub", "Verwaltung", false, Needs::Read, 12},
    {"actUeberstunden", "Überstunden", "Verwaltung", false, Needs::Read, 13},
    {"actAuftragEinbuchen", "Auftrag einbuchen", "Verwaltung", true, Needs::Always, -1},
    {"actAuftragAbrechnen", "Auftrag abrechnen", "Verwaltung", true, Needs::Always, -1},
    {"actCPT", "Terminal", "Zeitdaten", false, Needs::Read, 27},
    {"actHandbuchung", "Handbuchung", "Zeitdaten", false, Needs::Read, 26},
    {"actZeitdatenPruefen", "Prüfen und Abrechnen", "Zeitdaten", false, Needs::Read, 22},
    {"actMitarbeiterliste", "Mitarbeiterliste", "Auswertung", false, Needs::Read, 14},
    {"actAnwesenheitsliste", "An- und Abwesenheitsliste", "Auswertung", false, Needs::Read, 15},
    {"actAnwesenheitJetzt", "Anwesenheit jetzt", "Auswertung", false, Needs::Read, 15},
    {"actAnwesenheitLeiste", "Anwesenheit jetzt im Hauptfenster", "Auswertung", false, Needs::Read, 15},
    {"actAbwesenheitsliste", "Abwesenheitsliste", "Auswertung", false, Needs::Read, 16},
    {"actKrankenliste", "Krankenliste", "Auswertung", true, Needs::Read, 17},
    {"actKostenstellenauswertung", "Kostenstellenauswertung", "Auswertung", true, Needs::Read, 18},
    {"actKontenuebersicht", "Kontenübersicht", "Auswertung", true, Needs::Read, 19},
    {"actNachtrundgaenge", "Nachtrundgänge", "Auswertung", true, Needs::Read, 20},
    {"actUrlaubsliste", "Urlaubsliste", "Auswertung", false, Needs::Read, 21},
    {"actAuswLohnart", "Auswertung der Lohnarten", "Auswertung", false, Needs::Always, -1},
    {"actZeitabrechnung", "Zeitabrechnung", "Zeitabrechnung", false, Needs::Read, 23},
    {"actLohnabrechnung", "Lohnabrechnung", "Zeitabrechnung", false, Needs::Read, 24},
    {"actZeitraumAbrechnung", "Zeitraum Abrechnung", "Zeitabrechnung", false, Needs::Read, 25},
    {"actDruckvorschau", "Druckvorschau", "Extra", false, Needs::Always, -1},
    {"actChangeUser", "Benutzer wechseln", "Extra", false, Needs::SeveralUsers, -1},
    {"actChangePassword", "Kennwort ändern", "Extra", false, Needs::PasswordChange, -1},
    {"actImportPersonal", "Import von Personaldaten", "Extra", false, Needs::Read, 29},
    {"actImportLA", "Import von Lohnarten", "Extra", false, Needs::Always, -1},
    {"actExport2MeboLohn", "Export nach Mebo-Lohn/Brisol", "Extra", false, Needs::Always, -1},
    {"actExportLohn", "Export von Zeitabrechnung", "Extra", false, Needs::Read, 30},
    {"actBasiswerte", "Basiswerte", "Extra", false, Needs::Read, 28},
    {"actProgrammdesign", "Programmdesign", "Extra", false, Needs::Always, -1},
    {"actInhalt", "Inhalt...", "Hilfe", false, Needs::Always, -1},
    {"actFernwartung", "Fernwartung starten", "Hilfe", false, Needs::Always, -1},
    {"actProgrammupdate", "Programmupdate", "Hilfe", false, Needs::Always, -1},
    {"actAbout", "Info...", "Hilfe", false, Needs::Always, -1},
};

// The four bits of an area in a rights string: the upper-case hexadecimal digit at the
// area's position, nothing beyond the end or for another character.
int digitOf(const QString& access, int area)
{
    // The -1 of rules without an area and a position past the end both mean no rights. With "F1",
    // area 0 gives 15, area 1 gives 1 and area 2 gives 0.
    if (area < 0 || area >= access.size())
        return 0;
    const QChar c = access.at(area);
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return c.unicode() - '0';
    if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
        return c.unicode() - 'A' + 10;
    // Lower-case letters end here too, so a caller that wants "f1" to count as "F1" must convert
    // it first. In "1G1" the G takes the rights of area 1 away, while area 2 keeps its read right
    // because positions do not shift.
    return 0;
}

// What the table says about one action. A fresh database has no users: nobody can switch
// user or change a password.
bool expectedEnabled(const ExpectedAction& a, const QString& access, bool admin, bool listShown)
{
    // An administrator has all four bits in every area, whatever the string says. The bits are 1
    // for read, 2 for append, 4 for delete and 8 for change. "D" is 13 = 8 + 4 + 1: reading,
    // deleting and changing are allowed, appending is not.
    const int bits = admin ? 15 : digitOf(access, a.area);
    switch (a.needs) {
    case Needs::Always: return true;
    case Needs::Admin: return admin;
    case Needs::Read: return bits & 1;
    case Needs::Append: return bits & 2;
    // The function knows whether the list is shown but not whether it has rows. Whoever uses it
    // for editing and deleting must put employees into the database first, otherwise the window
    // keeps both actions off while this says they are on.
    case Needs::ChangeAndList: return (bits & 8) && listShown;
    case Needs::DeleteAndList: return (bits & 4) && listShown;
    case Needs::SeveralUsers: return false;
    case Needs::PasswordChange: return false;
    }
    return false;
}

// The hidden actions that lead nowhere in this build; they keep their rule all the same.
bool withoutFunction(const char* name)
{
    // The names are compared by content with qstrcmp, since two equal literals need not share an
    // address.
    for (const char* n : {"actAuftragEinbuchen", "actAuftragAbrechnen", "actKrankenliste", "actKostenstellenauswertung",
                          "actKontenuebersicht", "actNachtrundgaenge"})
        if (qstrcmp(n, name) == 0)
            return true;
    return false;
}

// The actions (with or without function) whose enabled state differs from the table.
QStringList wronglyEnabled(TFrmMain& main, const QString& access, bool admin, bool listShown, bool ofWithoutFunction)
{
    // All deviations are gathered instead of stopping at the first, so one failing rights string
    // shows the full set of wrong actions in one message. An empty list means that the window and
    // the table agree.
    QStringList wrong;
    for (const ExpectedAction& a : kActions) {
        // The table is split in two by this flag: false checks the actions that lead somewhere,
        // true the six that do not. Each action falls into exactly one of the halves.
        if (withoutFunction(a.name) != ofWithoutFunction)
            continue;
        const bool expected = expectedEnabled(a, access, admin, listShown);
        // The action is used without a null check, so each name in the table must exist in the
        // window. EveryActionHasItsCaptionAndMenuPlace asserts that separately.
        if (main.action(QString::fromLatin1(a.name))->isEnabled() != expected)
            wrong << QString::fromLatin1(a.name) + (expected ? QStringLiteral(" should be enabled")
                                                             : QStringLiteral(" should be disabled"));
    }
    return wrong;
}

// ---------------------------------------------------------------------------------------
// The employee list.

struct Employee
{
    int id;
    const char* nr;
    const char* name;
    const char* first;
    QDate born;
    QDate entry;
    int tariff;  // 0 = none
    int group;
    const char* model;
    int costCentre;
    // Stored as MA_AUSGESCHIE = 1. Such an employee must be absent from the list, and
    // staffOrderedBy() leaves him out of the expected order as well.
    bool left;
};

// Each column orders these four differently from the personnel number.
const Employee kStaff[] = {
    {11, "1003", "Bauer", "Dora", QDate(1990, 2, 1), QDate(2009, 1, 1), 4, 3, "Normal", 3, false},
    {12, "1001", "Dorn", "Bert", QDate(1975, 6, 1), QDate(2010, 5, 1), 1, 4, "Schicht", 2, false},
    {13, "1004", "Adler", "Carl", QDate(1985, 1, 1), QDate(2020, 7, 1), 3, 1, "Teilzeit", 4, false},
    {14, "1002", "Cramer", "Anna", QDate(1995, 9, 1), QDate(2012, 2, 1), 2, 2, "Gleitzeit", 1, false},
    {15, "1000", "Aaron", "Abel", QDate(1960, 1, 1), QDate(2000, 1, 1), 1, 1, "Normal", 1, true},
};

// The grid's columns: field, heading, width in pixels (0: none given).
struct Column
{
    const char* field;
    const char* heading;
    int width;
};
// The position in this table is the column number used by sortKey(), clickHeader() and the model
// checks, so a column that is moved or added here needs the matching case in sortKey(). The width
// is a lower limit, and the 0 of MA_WMOD makes that check hold for any width.
const Column kColumns[] = {
    {"MA_NR", "Pers. Nr.", 73},   {"MA_NAME", "Name", 137},          {"MA_VNAME", "Vorname", 133},
    {"MA_GEBDAT", "Geb. Datum", 81}, {"MA_EINTDAT", "Eintrittsdatum", 88}, {"TARIF_BEZ", "Tarif", 82},
    {"GRP_BEZ", "Gruppe", 117},   {"MA_WMOD", "Zeitmodell", 0},       {"KST_BEZ", "Kostenstelle", 88},
};
constexpr int kColumnCount = int(std::size(kColumns));

// Turns an id into a letter: 1 gives "Tarif A", 4 gives "Tarif D". Within the ids 1 to 4 used here
// the names therefore sort in the same order as the ids. An id of 0 has no name and must not be
// passed.
QString tariffName(int id) { return QStringLiteral("Tarif ") + QChar(u'A' + id - 1); }
QString groupName(int id) { return QStringLiteral("Gruppe ") + QChar(u'A' + id - 1); }
QString costCentreName(int id) { return QStringLiteral("K%1").arg(id); }

// The value an employee has in a column, as a text that sorts like the column.
QString sortKey(const Employee& e, int column)
{
    // The numbers follow the order of kColumns. Each key has to sort as text in the way the grid
    // sorts the real value.
    switch (column) {
    case 0: return q(e.nr);
    case 1: return q(e.name);
    case 2: return q(e.first);
    // Year first and fixed widths make text order equal to date order: QDate(1990, 2, 1) becomes
    // "19900201" and comes after "19850101". The form shown in the grid, day first, would not sort
    // by time.
    case 3: return e.born.toString(QStringLiteral("yyyyMMdd"));
    case 4: return e.entry.toString(QStringLiteral("yyyyMMdd"));
    case 5: return tariffName(e.tariff);
    case 6: return groupName(e.group);
    case 7: return q(e.model);
    case 8: return costCentreName(e.costCentre);
    }
    return {};
}

// The ids of the active staff ordered by a column.
QList<int> staffOrderedBy(int column, bool descending)
{
    // Pointers into the static kStaff are sorted, so nothing is copied and they stay valid.
    QList<const Employee*> active;
    for (const Employee& e : kStaff)
        if (!e.left)
            active << &e;
    // The four active employees have different keys in each column, so there are no ties and the
    // unstable std::sort gives a single possible result. By name the order is Adler, Bauer,
    // Cramer, Dorn, that is 13, 11, 14, 12. An added employee who repeats a value would make the
    // expected order uncertain.
    std::sort(active.begin(), active.end(), [&](const Employee* a, const Employee* b) {
        return descending ? sortKey(*a, column) > sortKey(*b, column) : sortKey(*a, column) < sortKey(*b, column);
    });
    QList<int> ids;
    for (const Employee* e : active)
        ids << e->id;
    return ids;
}

// Runs `act` on the first visible top-level window of type T, inside its own modal loop.
class MainWindow : public ::testing::Test
{
protected:
    TData& data() { return *t.data; }

    TFrmMain& openWindow()
    {
        // The new window is built before the assignment destroys a previous one. Tests that open a
        // window repeatedly therefore call m_main.reset() at the end of each round, so that two
        // main windows never exist side by side.
        m_main = std::make_unique<TFrmMain>(data());
        m_main->resize(1700, 700);
        return *m_main;
    }

    TFrmMain& showWindow()
    {
        TFrmMain& main = openWindow();
        main.show();
        // EXPECT instead of ASSERT, because the ASSERT macros leave with a plain return and cannot
        // be used in a function that returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&main));
        return main;
    }

    void logIn(const QString& access, bool admin)
    {
        // Puts a user straight into the open window without a login dialog or a row in BENUTZER.
        // The window must exist already, as m_main is dereferenced. The settle() that follows lets
        // the window react to the new rights before the test goes on.
        m_main->currentUser().Assign(7, q("Erika Prüfer"), access, admin);
        settle();
    }

    void insert(const QString& table, const QVariantList& values)
    {
        // The list alternates column name and value. Nothing is committed here, so a caller that
        // needs the row to be final commits after its last insert.
        data().Sql.IBInsert(table, values);
        // A failing ASSERT leaves only this helper. The test is marked as failed but carries on
        // with the row missing, so later failures may merely follow from this one.
        ASSERT_TRUE(data().Sql.LastOk()) << joined(t.msgs.texts());
    }

    void addEmployee(int id, const QString& nr, const QString& name, const QString& first, bool left = false)
    {
        // Tariff, group, cost centre, time model and date of birth are not set, which gives the
        // tests an employee without any assignment. The caller has to commit.
        insert(QStringLiteral("MITARBEITER"),
               {QStringLiteral("MA_ID"), id, QStringLiteral("MA_NR"), nr, QStringLiteral("MA_NAME"), name,
                QStringLiteral("MA_VNAME"), first, QStringLiteral("MA_EINTDAT"), QDate(2015, 1, 1),
                QStringLiteral("MA_AUSGESCHIE"), left ? 1 : 0});
    }

    void addStaff()
    {
        // The ids 1 to 4 are the ones kStaff refers to in its tariff, group and cost centre
        // fields. A staff row with a higher number would need more rounds here, or its names would
        // be missing in the list.
        for (int id = 1; id <= 4; ++id) {
            insert(QStringLiteral("TARIF"), {QStringLiteral("TARIF_ID"), id, QStringLiteral("TARIF_KURZ"),
                                             QStringLiteral("T%1").arg(id), QStringLiteral("TARIF_BEZ"), tariffName(id)});
            insert(QStringLiteral("GRUPPEN"), {QStringLiteral("GRP_ID"), id, QStringLiteral("ABT_NR"), 1,
                                               QStringLiteral("MAB_ID"), 1, QStringLiteral("GRP_KURZ"),
                                               QStringLiteral("G%1").arg(id), QStringLiteral("GRP_BEZ"), groupName(id)});
            insert(QStringLiteral("KOSTENST"), {QStringLiteral("KST_ID"), id, QStringLiteral("KST_BEZ"), costCentreName(id)});
        }
        for (const Employee& e : kStaff) {
            insert(QStringLiteral("MITARBEITER"),
                   {QStringLiteral("MA_ID"), e.id, QStringLiteral("MA_NR"), q(e.nr), QStringLiteral("MA_NAME"), q(e.name),
                    QStringLiteral("MA_VNAME"), q(e.first), QStringLiteral("MA_GEBDAT"), e.born,
                    QStringLiteral("MA_EINTDAT"), e.entry, QStringLiteral("TRF_NR"), e.tariff,
                    QStringLiteral("MA_GRPNR"), e.group, QStringLiteral("MA_WMOD"), q(e.model),
                    QStringLiteral("KST_NR"), e.costCentre, QStringLiteral("MA_AUSGESCHIE"), e.left ? 1 : 0});
        }
        // A single commit covers the master rows and the employees that refer to them.
        data().CommitWork(true);
    }

    QList<int> listedIds()
    {
        // Reads the ids row by row from the model, so the result carries the order of the list and
        // can be compared directly with staffOrderedBy().
        QList<int> ids;
        for (int row = 0; row < m_main->employeeModel().rowCount(); ++row)
            ids << m_main->employeeModel().value(row, QStringLiteral("MA_ID")).toInt();
        return ids;
    }

    QString currentName()
    {
        // Without a current row the result is an empty string, so a search that lands nowhere
        // shows up as a wrong name instead of reading an invalid row.
        const QModelIndex index = m_main->employeeGrid()->currentIndex();
        return index.isValid() ? m_main->employeeModel().value(index.row(), QStringLiteral("MA_NAME")).toString() : QString();
    }

    void clickHeader(int column)
    {
        QTableView* grid = m_main->employeeGrid();
        QHeaderView* header = grid->horizontalHeader();
        // A column outside the visible part must be scrolled in first, otherwise the click would
        // miss the header section. The index is taken from row 0, so the list needs at least one
        // employee.
        grid->scrollTo(m_main->employeeModel().index(0, column));
        // The middle of the section is used because a press near its edge would take hold of the
        // column border to resize it instead of ordering by the column.
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        // The click goes to the viewport, since a header view is a scroll area and gets its mouse
        // events there. The x position above is in viewport coordinates too.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    }

    QString schemaVersion()
    {
        data().BeginWork();
        // GEN_ID with a step of 0 returns the generator's value without moving it, so reading the
        // version does not change it. RDB$DATABASE is the system table with exactly one row, which
        // gives exactly one result.
        return data().Sql.Reads(QStringLiteral("RDB$DATABASE"), QStringLiteral("GEN_ID(TallwerkVersion, 0)"), {});
    }

    int tariffRows(int id)
    {
        data().BeginWork();
        return data().Sql.Ibcount(QStringLiteral("TARIF"), {QStringLiteral("TARIF_ID="), id});
    }

    QString writeScript(const QStringList& lines) { return testing_support::WriteScriptFile(m_files.path(), lines); }

    // The order of these members matters. The user folder is set first, before the database
    // objects are made, and m_main comes last so that it is destroyed first: the window uses the
    // data inside t and must not outlive it.
    UserConfig m_config;
    TestData t;
    QTemporaryDir m_files;
    std::unique_ptr<TFrmMain> m_main;
};

// ---------------------------------------------------------------------------------------

TEST_F(MainWindow, EveryActionHasItsCaptionAndMenuPlace)
{
    TFrmMain& main = openWindow();
    QHash<QString, QMenu*> menus;
    // Only the top-level menus are collected, under their titles without the mnemonic "&". An
    // action placed only in a submenu would not be found by shownIn().
    for (QAction* entry : main.menuBar()->actions())
        if (entry->menu())
            menus.insert(entry->text().remove(QLatin1Char('&')), entry->menu());
    // Returns every menu that holds the action, not just the first. An action that stands in two
    // menus gives two entries and fails the comparison with the one expected menu. The window need
    // not be shown, because isVisible() is a property of the action itself.
    auto shownIn = [&](QAction* action) {
        QStringList where;
        for (auto it = menus.begin(); it != menus.end(); ++it)
            if (it.value()->actions().contains(action) && action->isVisible())
                where << it.key();
        return where;
    };

    for (const ExpectedAction& a : kActions) {
        SCOPED_TRACE(a.name);
        QAction* action = main.action(QString::fromLatin1(a.name));
        // A missing action must end the test here, as the next lines dereference the pointer.
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text().remove(QLatin1Char('&')), q(a.caption));
        const QStringList where = shownIn(action);
        // For a hidden action the menu named in the table is not compared, only that it is visible
        // in no menu.
        if (a.hidden)
            EXPECT_TRUE(where.isEmpty()) << joined(where);
        else
            EXPECT_EQ(where, QStringList{q(a.menu)});
    }
}

// One window goes through the users one after the other, so that what a user may do is
// also taken away again from the next.
TEST_F(MainWindow, ActionsFollowTheActionTable)
{
    struct Case
    {
        const char* access;
        bool admin;
        bool showList;
    };
    // The strings vary length, digit and position. "4" allows deleting but not reading, so there
    // is no list and deleting stays off. "3" reads and appends but neither changes nor deletes.
    // "1G1" and "f1" test a character that is no digit and lower-case input. The administrator
    // with "0" shows that the string does not count for him, while the hidden list still switches
    // editing and deleting off.
    const Case cases[] = {
        {"", true, true},
        {"", false, true},
        {"1", false, true},
        {"F", false, true},
        {"F", false, false},
        {"F1", false, true},
        {"0000000000000000000000F", false, true},
        {"8", false, true},  // may change, but without the read right there is no list
        {"4", false, true},
        {"D", false, true},
        {"3", false, true},
        {"1G1", false, true},
        {"f1", false, true},
        {"FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", false, true},
        {"0", true, false},
        {"1111111111111111111111111111111", false, true},
    };
    addStaff();  // editing and deleting need an employee in the list besides the right
    TFrmMain& main = openWindow();
    for (const Case& c : cases) {
        const QString access = q(c.access);
        SCOPED_TRACE(std::string("rights \"") + c.access + (c.admin ? "\", administrator" : "\"")
                     + (c.showList ? ", list shown" : ", list hidden"));
        // The user comes before the list, because showing it needs his read right, and the rights
        // are applied last, when it is settled whether there is a list for editing and deleting to
        // work on.
        logIn(access, c.admin);
        main.ShowEmployeeList(c.showList);
        main.ApplyRights();

        // Asking for the list is not enough, bit 1 of area 0 or an administrator is needed too.
        // For "8" the test 8 & 1 gives 0: no list is expected, and with it no editing, although
        // the change bit is set.
        const bool listShown = c.showList && (c.admin || (digitOf(access.toUpper(), 0) & 1));
        EXPECT_EQ(main.employeeListShown(), listShown);
        const QStringList wrong = wronglyEnabled(main, access.toUpper(), c.admin, listShown, false);
        EXPECT_TRUE(wrong.isEmpty()) << joined(wrong);
    }
}

// "Ändern" and "Löschen" once stood enabled over an empty list and did nothing.
TEST_F(MainWindow, EditAndDeleteNeedAnEmployeeInTheList)
{
    TFrmMain& main = showWindow();
    // "F" sets all four bits of area 0, so the rights cannot be the reason when both actions stay
    // off. Only the empty list is left.
    logIn(QStringLiteral("F"), false);
    main.ShowEmployeeList(true);
    main.ApplyRights();
    ASSERT_TRUE(main.employeeListShown());
    EXPECT_FALSE(main.action(QStringLiteral("actMAEdit"))->isEnabled());
    EXPECT_FALSE(main.action(QStringLiteral("actMADel"))->isEnabled());

    addStaff();
    // The employees were inserted while the window was open. No ApplyRights() or settle() follows,
    // so moving to an employee must itself bring the rows in and switch both actions on.
    main.LocateEmployee(11);
    ASSERT_EQ(main.currentEmployeeId(), 11);
    EXPECT_TRUE(main.action(QStringLiteral("actMAEdit"))->isEnabled());
    EXPECT_TRUE(main.action(QStringLiteral("actMADel"))->isEnabled());
}

// "Auftrag einbuchen"/"abrechnen" are always enabled, the four hidden evaluations by the
// read right of areas 17 to 20, although none of them is in a menu.
TEST_F(MainWindow, HiddenActionsWithoutFunctionKeepTheirRule)
{
    struct Case
    {
        const char* access;
        bool admin;
    };
    const Case cases[] = {{"", true}, {"", false}, {"000000000000000001111", false}};
    TFrmMain& main = openWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("rights \"") + c.access + (c.admin ? "\", administrator" : "\""));
        logIn(q(c.access), c.admin);
        main.ApplyRights();
        // Passes true to pick the six actions without function. Whether the list is shown makes no
        // difference to their rules, and the strings hold digits only, so no conversion to upper
        // case is needed.
        const QStringList wrong = wronglyEnabled(main, q(c.access), c.admin, main.employeeListShown(), true);
        EXPECT_TRUE(wrong.isEmpty()) << joined(wrong);
    }
}

// The rights are applied again after every change of the rights, without anybody asking.
TEST_F(MainWindow, ChangedRightsAreAppliedByThemselves)
{
    TFrmMain& main = openWindow();
    logIn(QString(), false);
    main.ApplyRights();
    ASSERT_FALSE(main.action(QStringLiteral("actZeitmodelle"))->isEnabled());

    // This gives the read right of area 1, the one "Zeitmodelle" hangs on. ApplyRights() is not
    // called again from here on, so each change below must reach the actions through the queued
    // call that settle() lets run.
    main.currentUser().SetRights(1, 1);
    settle();
    EXPECT_TRUE(main.action(QStringLiteral("actZeitmodelle"))->isEnabled());

    main.currentUser().SetAdmin(true);
    settle();
    EXPECT_TRUE(main.action(QStringLiteral("actUsers"))->isEnabled());
    EXPECT_TRUE(main.action(QStringLiteral("actChangeDB"))->isEnabled());

    // Taking the administrator away must leave the rights given before: "Zeitmodelle" stays
    // enabled through its area bit, while "Benutzer" has no such bit to fall back on and goes off.
    main.currentUser().SetAdmin(false);
    settle();
    EXPECT_FALSE(main.action(QStringLiteral("actUsers"))->isEnabled());
    EXPECT_TRUE(main.action(QStringLiteral("actZeitmodelle"))->isEnabled());
}

TEST_F(MainWindow, WithoutReadRightOfEmployeesThereIsNoList)
{
    addStaff();
    TFrmMain& main = showWindow();
    // The first digit E is 14 = 8 + 4 + 2 and lacks only the read bit 1. Editing and deleting are
    // off because there is no list, not because their bits are missing. "Neu" needs no list and
    // stays on.
    logIn(QStringLiteral("E1"), false);  // change, delete and insert, but no read right
    main.ShowEmployeeList(true);
    main.ApplyRights();

    EXPECT_FALSE(main.employeeListShown());
    EXPECT_FALSE(main.employeeGrid()->isVisible());
    EXPECT_FALSE(main.action(QStringLiteral("actMAList"))->isEnabled());
    EXPECT_FALSE(main.action(QStringLiteral("actMAList"))->isChecked());
    EXPECT_FALSE(main.action(QStringLiteral("actMAEdit"))->isEnabled());
    EXPECT_FALSE(main.action(QStringLiteral("actMADel"))->isEnabled());
    EXPECT_TRUE(main.action(QStringLiteral("actMANew"))->isEnabled());

    // Neither the action nor another call brings the list up.
    main.action(QStringLiteral("actMAList"))->trigger();
    // Asks a second way, past the action: a disabled action ignores trigger(), so this call shows
    // that the list itself also checks the right.
    main.ShowEmployeeList(true);
    settle();
    EXPECT_FALSE(main.employeeGrid()->isVisible());
    EXPECT_FALSE(main.action(QStringLiteral("actMAEdit"))->isEnabled());
    EXPECT_FALSE(main.action(QStringLiteral("actMADel"))->isEnabled());
}

TEST_F(MainWindow, LosingTheReadRightHidesTheShownList)
{
    addStaff();
    TFrmMain& main = showWindow();
    logIn(QStringLiteral("F"), false);
    main.ShowEmployeeList(true);
    main.ApplyRights();
    ASSERT_TRUE(main.employeeGrid()->isVisible());

    // From "F" to "E" only the read bit goes. The change and delete bits remain, so both actions
    // can go off here only because the list has been hidden.
    main.currentUser().SetAccess(QStringLiteral("E"));
    settle();
    EXPECT_FALSE(main.employeeListShown());
    EXPECT_FALSE(main.employeeGrid()->isVisible());
    EXPECT_FALSE(main.action(QStringLiteral("actMAEdit"))->isEnabled());
    EXPECT_FALSE(main.action(QStringLiteral("actMADel"))->isEnabled());
    EXPECT_FALSE(main.action(QStringLiteral("actMAList"))->isChecked());
}

TEST_F(MainWindow, ListActionShowsAndHidesTheList)
{
    addStaff();
    TFrmMain& main = showWindow();
    logIn(QStringLiteral("F"), false);
    main.ShowEmployeeList(true);
    main.ApplyRights();
    QAction* list = main.action(QStringLiteral("actMAList"));
    ASSERT_TRUE(list->isChecked());

    // The list is the only thing that changes here, the rights stay the same. "Ändern" and
    // "Löschen" must follow the list at once, without a settle() in between.
    list->trigger();
    EXPECT_FALSE(main.employeeGrid()->isVisible());
    EXPECT_FALSE(list->isChecked());
    EXPECT_FALSE(main.action(QStringLiteral("actMAEdit"))->isEnabled());
    EXPECT_FALSE(main.action(QStringLiteral("actMADel"))->isEnabled());

    list->trigger();
    EXPECT_TRUE(main.employeeGrid()->isVisible());
    EXPECT_TRUE(list->isChecked());
    // kStaff has five employees, and the one who has left does not count.
    EXPECT_EQ(listedIds().size(), 4);
    EXPECT_TRUE(main.action(QStringLiteral("actMAEdit"))->isEnabled());
    EXPECT_TRUE(main.action(QStringLiteral("actMADel"))->isEnabled());
}

TEST_F(MainWindow, ListShowsActiveEmployeesWithTheirColumnsByPersonnelNumber)
{
    addStaff();
    // This employee has no tariff, group or cost centre. He guards against a query that joins
    // those tables in a way that drops employees without a match.
    addEmployee(16, QStringLiteral("1005"), QStringLiteral("Ohne"), QStringLiteral("Zuordnung"));
    data().CommitWork(true);
    TFrmMain& main = showWindow();
    logIn(QStringLiteral("1"), false);
    main.ShowEmployeeList(true);

    TQueryModel& model = main.employeeModel();
    ASSERT_EQ(model.columnCount(), kColumnCount);
    for (int c = 0; c < kColumnCount; ++c) {
        SCOPED_TRACE(kColumns[c].field);
        // Compared in upper case, so the spelling the query uses for its field names does not
        // matter.
        EXPECT_EQ(model.fieldOf(c).toUpper(), q(kColumns[c].field));
        EXPECT_EQ(model.headerData(c, Qt::Horizontal).toString(), q(kColumns[c].heading));
        EXPECT_FALSE(main.employeeGrid()->isColumnHidden(c));
        // A lower limit and not an exact width, because a column may be wider than its table
        // entry.
        EXPECT_GE(main.employeeGrid()->columnWidth(c), kColumns[c].width);
    }

    // Left employees are missing; the one without tariff, group and cost centre is there.
    EXPECT_EQ(listedIds(), (QList<int>{12, 14, 11, 13, 16}));
    // The row is looked up by id, so the cell checks do not depend on the ordering tested just
    // above. A negative result means not found and must stop the test before it is used as an
    // index.
    const int row = model.findRow(QStringLiteral("MA_ID"), 11);
    ASSERT_GE(row, 0);
    EXPECT_EQ(model.index(row, 0).data().toString(), QStringLiteral("1003"));
    EXPECT_EQ(model.index(row, 1).data().toString(), QStringLiteral("Bauer"));
    EXPECT_EQ(model.index(row, 2).data().toString(), QStringLiteral("Dora"));
    EXPECT_EQ(model.index(row, 3).data().toString(), QStringLiteral("01.02.1990"));
    EXPECT_EQ(model.index(row, 4).data().toString(), QStringLiteral("01.01.2009"));
    EXPECT_EQ(model.index(row, 5).data().toString(), tariffName(4));
    EXPECT_EQ(model.index(row, 6).data().toString(), groupName(3));
    EXPECT_EQ(model.index(row, 7).data().toString(), QStringLiteral("Normal"));
    EXPECT_EQ(model.index(row, 8).data().toString(), costCentreName(3));
    const int unassigned = model.findRow(QStringLiteral("MA_ID"), 16);
    ASSERT_GE(unassigned, 0);
    // A missing tariff shows as an empty cell and must not bring the employee's row down.
    EXPECT_TRUE(model.index(unassigned, 5).data().toString().isEmpty());
}

TEST_F(MainWindow, HeaderClickOrdersAscendingThenDescending)
{
    addStaff();
    TFrmMain& main = showWindow();
    logIn(QStringLiteral("1"), false);
    main.ShowEmployeeList(true);
    // Before any click the list stands in ascending order of the personnel number: 1001, 1002,
    // 1003, 1004, that is the ids 12, 14, 11, 13.
    ASSERT_EQ(listedIds(), staffOrderedBy(0, false));

    for (int c = 0; c < kColumnCount; ++c) {
        SCOPED_TRACE(kColumns[c].heading);
        // A further click on the ordering column reverses it, so another column is clicked first
        // to give every round the same start. Without it the round for column 0 would begin on a
        // list already ordered by that column and see descending first. For the last column, 8,
        // the remainder wraps to (8 + 1) % 9 = 0.
        clickHeader((c + 1) % kColumnCount);  // another column first
        clickHeader(c);
        EXPECT_EQ(listedIds(), staffOrderedBy(c, false));
        clickHeader(c);
        EXPECT_EQ(listedIds(), staffOrderedBy(c, true));
        EXPECT_TRUE(main.employeeGrid()->isVisible());
    }
}

TEST_F(MainWindow, TypedLettersFindTheFirstMatchingNameUntilTheTimerEnds)
{
    // "Mueller" and "Münch" are there to lead the search astray: the first must not match "ü", and
    // the second matches but comes after "MÜLLER". "MÜLLER" in capitals checks that upper and
    // lower case are treated alike.
    const char* names[] = {"Albers", "Mahler", "Mueller", "MÜLLER", "Münch", "Zander"};
    int id = 100;
    for (const char* name : names) {
        ++id;
        addEmployee(id, QString::number(id + 1000), q(name), QStringLiteral("Vorname"));
    }
    data().CommitWork(true);
    TFrmMain& main = showWindow();
    logIn(QStringLiteral("1"), false);
    main.ShowEmployeeList(true);
    clickHeader(1);  // by name
    ASSERT_EQ(main.employeeModel().value(0, QStringLiteral("MA_NAME")).toString(), QStringLiteral("Albers"));

    QTableView* grid = main.employeeGrid();
    grid->setFocus();
    QTest::keyClick(grid, 'M');
    EXPECT_EQ(currentName(), QStringLiteral("Mahler"));
    // keyClick() with a character takes only ASCII, so the umlaut is sent as a key together with
    // its text. It is added to the "M" typed before: "Mü" passes over "Mahler" and "Mueller" and
    // stops at "MÜLLER".
    QTest::sendKeyEvent(QTest::Click, grid, Qt::Key_Udiaeresis, q("ü"), Qt::NoModifier);
    EXPECT_EQ(currentName(), q("MÜLLER"));

    // Waits somewhat longer than the second, so the timer has surely run out. Otherwise the "Z"
    // would be added to the letters before it, and no name begins with "MüZ".
    QTest::qWait(1200);  // the search ends a second after the last key
    QTest::keyClick(grid, 'Z');
    EXPECT_EQ(currentName(), QStringLiteral("Zander"));
}

TEST_F(MainWindow, StatusBarShowsTheLongDateAndTheUser)
{
    TFrmMain& main = showWindow();
    logIn(QStringLiteral("F"), false);
    main.UpdateStatusBar();

    QStringList texts;
    // Labels without text are left out. The comparison below covers order and number, so a further
    // filled label in the status bar would fail the test.
    for (QLabel* label : main.statusBar()->findChildren<QLabel*>())
        if (!label->text().isEmpty())
            texts << label->text();
    // The locale is fixed to German, so the expected text does not depend on the machine's
    // settings. The pattern gives the full weekday and month names and a day without a leading
    // zero.
    const QString today = QLocale(QLocale::German, QLocale::Germany)
                              .toString(QDate::currentDate(), QStringLiteral("dddd, d. MMMM yyyy"));
    EXPECT_EQ(texts, (QStringList{today, q("Erika Prüfer")}));
}

TEST_F(MainWindow, ClosingWritesWhetherTheListWasShownAndCommits)
{
    for (bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "list shown" : "list hidden");
        // The opposite value is stored first. Only the closing of the window can then turn it into
        // the expected one.
        data().Setup().SetMaVisible(!shown);
        TFrmMain& main = showWindow();
        logIn(QStringLiteral("F"), false);
        main.ShowEmployeeList(shown);
        // Each round uses its own id, because the row of the first round is committed and stays in
        // the database.
        const int id = shown ? 501 : 502;
        // Left uncommitted on purpose, so the row can be seen from outside only if closing the
        // window commits.
        insert(QStringLiteral("TARIF"), {QStringLiteral("TARIF_ID"), id, QStringLiteral("TARIF_KURZ"), QStringLiteral("C")});

        main.close();
        // A fresh TSetup reads the file again. Asking data().Setup() would also succeed if the
        // value had only been changed in memory.
        EXPECT_EQ(TSetup(data().Setup().fileName()).MaVisible(), shown);
        // A second connection sees committed rows only. The test's own connection would find the
        // row even without a commit.
        TestDb other;
        other.path = t.databasePath;
        other.reopen();
        EXPECT_EQ(other.value(QStringLiteral("SELECT COUNT(*) FROM TARIF WHERE TARIF_ID = ?"), {id}).toInt(), 1);
        m_main.reset();
    }
}

TEST_F(MainWindow, PreviewActionFollowsAndWritesTheSetting)
{
    for (bool preview : {true, false}) {
        SCOPED_TRACE(preview ? "preview on" : "preview off");
        // Must be set before the window is made, because the action is expected to carry this
        // state as soon as the window is open.
        data().BaseSettings.Vorschau = preview;
        TFrmMain& main = openWindow();
        QAction* action = main.action(QStringLiteral("actDruckvorschau"));
        EXPECT_EQ(action->isChecked(), preview);
        action->trigger();
        // Triggering flips the action, so the file must hold the opposite of the starting value.
        // It is read through a new TSetup for the same reason as when closing.
        EXPECT_EQ(TSetup(data().Setup().fileName()).Vorschau(), !preview);
        m_main.reset();
    }
}

TEST_F(MainWindow, StartSequenceFirstMergesTheTemplateFilesOfTheUpdateFolder)
{
    QTemporaryDir programFolder;
    // The program folder is redirected before the window opens and the start sequence runs, so the
    // files are looked for in the temporary folder. The variable is cleared again right after the
    // sequence, because it belongs to the whole process and would reach later tests.
    qputenv("TALLWERK_HOME", QFile::encodeName(programFolder.path()));
    QDir(programFolder.path()).mkpath(QStringLiteral("Update"));
    reports::ReportTemplate report;
    report.options.name = QStringLiteral("Urlaubsliste");
    // The number in front of the first dot is the report's id: "7.Urlaubsliste.fr3" ends up in the
    // row with DR_ID 7. Once merged, the file is found under the ending "~fr3".
    QFile file(programFolder.filePath(QStringLiteral("Update/7.Urlaubsliste.fr3")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(report.toXml());
    file.close();

    TFrmMain& main = openWindow();
    EXPECT_TRUE(main.StartSequence());
    qunsetenv("TALLWERK_HOME");

    EXPECT_EQ(t.rows(QStringLiteral("SELECT BEZEICH FROM DRUCK WHERE DR_ID = 7")),
              (QList<QVariantList>{{QStringLiteral("Urlaubsliste")}}));
    EXPECT_TRUE(QFile::exists(programFolder.filePath(QStringLiteral("Update/7.Urlaubsliste.~fr3"))));
}

// ---------------------------------------------------------------------------------------
// Reaching every window from the menus and the toolbar.

// The visible actions of the menus (with their submenus) and of the toolbar.
QList<QAction*> visibleActions(TFrmMain& main)
{
    QList<QAction*> found;
    // A std::function instead of a plain lambda, because it calls itself for submenus.
    std::function<void(const QList<QAction*>&)> collect = [&](const QList<QAction*>& entries) {
        for (QAction* a : entries) {
            // An invisible menu entry is skipped before its submenu is looked at, so everything
            // below it counts as invisible too.
            if (!a->isVisible() || a->isSeparator())
                continue;
            if (a->menu())
                collect(a->menu()->actions());
            else if (!found.contains(a))
                found << a;
        }
    };
    collect(main.menuBar()->actions());
    for (QToolBar* bar : main.findChildren<QToolBar*>())
        collect(bar->actions());
    return found;
}

// Closes every top-level window that appears after it was made, modal ones inside their
// own loop, and notes their classes.
class WindowCatcher
{
public:
    WindowCatcher()
    {
        // Windows that exist already, the main window among them, are noted as known and are never
        // closed by the catcher. It therefore has to be made before the action is triggered.
        for (QWidget* w : QApplication::topLevelWidgets())
            m_known.insert(w);
        // A modal dialog blocks its caller in an event loop of its own, but timers go on firing
        // there. That is how a dialog gets closed from inside and trigger() returns. The timer is
        // a member, so the captured this cannot outlive the object.
        QObject::connect(&m_timer, &QTimer::timeout, [this] { catchNew(); });
        m_timer.start(5);
    }

    void catchNew()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // Invisible windows are passed over without being noted, so one that is shown later is
            // still caught.
            if (m_known.contains(w) || !w->isVisible())
                continue;
            // Noted before it is closed, so that a further tick during the closing does not handle
            // the same window again.
            m_known.insert(w);
            m_seen << QString::fromLatin1(w->metaObject()->className());
            // reject() ends the dialog's modal loop with the negative result, as if it had been
            // cancelled. Other windows are just closed.
            if (auto* dialog = qobject_cast<QDialog*>(w))
                dialog->reject();
            else
                w->close();
        }
    }

    const QStringList& seen() const { return m_seen; }

private:
    QTimer m_timer;
    QSet<QWidget*> m_known;
    QStringList m_seen;
};

// Actions that open no window of their own: they end the program, switch a setting, the
// list or the presence panel (tested apart), or start another program.
bool opensNoWindow(const QString& name)
{
    for (const char* n : {"actExit", "actMAList", "actDruckvorschau", "actFernwartung", "actProgrammupdate",
                          "actAnwesenheitLeiste"})
        if (name == QLatin1String(n))
            return true;
    return false;
}

TEST_F(MainWindow, PresencePanelFollowsItsActionAndTheReadRightOfTheAttendanceList)
{
    addEmployee(16, QStringLiteral("1005"), QStringLiteral("Da"), QStringLiteral("Eva"));
    data().CommitWork(true);
    TFrmMain& main = showWindow();
    logIn(QString(), true);
    // No digits are given, so the administrator flag alone has to enable the panel action.
    main.ApplyRights();
    QAction* panel = main.action(QStringLiteral("actAnwesenheitLeiste"));
    ASSERT_TRUE(panel->isEnabled());
    panel->trigger();
    settle();
    ASSERT_NE(main.presencePanel(), nullptr);
    EXPECT_TRUE(main.presencePanel()->isVisible());
    const auto* board = main.presencePanel()->findChild<TPresenceBoardView*>();
    ASSERT_NE(board, nullptr);
    // The database holds just the one employee added above, so there is exactly one row, with the
    // name put together as surname, comma, first name.
    ASSERT_EQ(board->Rows().size(), 1);
    EXPECT_EQ(board->Rows().first().name, QStringLiteral("Da, Eva"));
    EXPECT_TRUE(board->timer()->isActive());

    // Area 15 read right missing: the panel goes, its action is off.
    logIn(QStringLiteral("FFFFFFFFFFFFFFFE"), false);
    EXPECT_FALSE(panel->isEnabled());
    EXPECT_FALSE(panel->isChecked());
    EXPECT_FALSE(main.presencePanel()->isVisible());
    // The board can still be asked because the panel is only hidden and not destroyed. Its timer
    // has to stop with it, or it would go on running for a user without the read right.
    EXPECT_FALSE(board->timer()->isActive());
    EXPECT_TRUE(t.msgs.errors().isEmpty()) << joined(t.msgs.texts());
}

TEST_F(MainWindow, EveryVisibleActionOpensItsWindow)
{
    // The employee windows open for the employee the list stands on.
    addEmployee(16, QStringLiteral("1005"), QStringLiteral("Ohne"), QStringLiteral("Zuordnung"));
    data().CommitWork(true);
    TFrmMain& main = showWindow();
    logIn(QString(), true);
    main.ApplyRights();
    main.ShowEmployeeList(true);
    QStringList walked;
    // The list of actions is fixed before the loop, but whether an action is enabled is asked when
    // its turn comes.
    for (QAction* action : visibleActions(main)) {
        const QString name = action->objectName();
        if (!action->isEnabled() || opensNoWindow(name))
            continue;
        SCOPED_TRACE(name.toStdString());
        walked << name;
        // The messages of the action before are dropped, so the checks below speak only of this
        // one.
        t.msgs.clear();
        QStringList seen;
        {
            WindowCatcher catcher;
            action->trigger();
            // A window that is not modal leaves trigger() at once, before the timer has had a
            // chance to fire. This direct call catches it, and settle() then covers windows that
            // open from a queued call.
            catcher.catchNew();
            settle();
            // Copied out before the catcher is destroyed. The braces make sure its timer is gone
            // before the next action creates its own.
            seen = catcher.seen();
        }
        // Every entry opens its window: none is a dead end that only says it is not there yet.
        EXPECT_FALSE(seen.isEmpty()) << joined(t.msgs.texts());
        EXPECT_FALSE(t.msgs.texts().join(u'\n').contains(q("noch nicht verfügbar"))) << joined(t.msgs.texts());
        if (name == QStringLiteral("actZeitabrechnung"))
            EXPECT_EQ(seen.value(0), QStringLiteral("TFrmZeitabrechnung"));
        if (name == QStringLiteral("actMAEdit"))
            EXPECT_EQ(seen.value(0), QStringLiteral("TFrmEditMitarb"));
        if (name == QStringLiteral("actMADel"))
            EXPECT_EQ(seen.value(0), QStringLiteral("TFrmMaDelete"));
        // These eight master tables share one editor class, so the class name proves the right
        // kind of window but not which table it shows.
        for (const char* masterTable : {"actTarife", "actZuschlaege", "actZeitkonten", "actKostenstellen", "actGruppen",
                                        "actAbwesenheiten", "actAnwesenheiten", "actLohnarten"}) {
            if (name == QLatin1String(masterTable)) {
                EXPECT_EQ(seen.value(0), QStringLiteral("TFrmEditStammdaten")) << joined(t.msgs.texts());
            }
        }
        if (name == QStringLiteral("actBasiswerte")) {
            EXPECT_EQ(seen.value(0), QStringLiteral("TFrmBasisWerte"));
        }
        if (name == QStringLiteral("actProgrammdesign")) {
            EXPECT_EQ(seen.value(0), QStringLiteral("TFormDesign"));
        }
        if (name == QStringLiteral("actBackup")) {
            EXPECT_EQ(seen.value(0), QStringLiteral("TFormBackup"));
        }
        if (name == QStringLiteral("actRestore")) {
            EXPECT_EQ(seen.value(0), QStringLiteral("TFormRestore"));
        }
        // If an action has closed the main window, going on would only produce failures that
        // follow from it.
        ASSERT_TRUE(main.isVisible());
    }
    // The loop silently skips actions that are invisible or disabled. This list makes sure that
    // the important ones were really triggered and not passed over.
    for (const char* name : {"actZeitabrechnung", "actLohnabrechnung", "actZeitraumAbrechnung", "actTarife", "actUsers",
                             "actMANew", "actMAEdit", "actMADel", "actZuschlaege", "actLohnarten", "actBasiswerte",
                             "actProgrammdesign", "actBackup", "actRestore"})
        EXPECT_TRUE(walked.contains(QString::fromLatin1(name))) << name;
}

TEST_F(MainWindow, ActionsWithoutAnyWindowStayHidden)
{
    TFrmMain& main = showWindow();
    logIn(QString(), true);
    main.ApplyRights();
    const QList<QAction*> visible = visibleActions(main);
    for (const ExpectedAction& a : kActions) {
        SCOPED_TRACE(a.name);
        QAction* action = main.action(QString::fromLatin1(a.name));
        // Checked in both directions: an action with a function must be visible, one without must
        // not be. Being disabled plays no part, so "Benutzer wechseln" still counts as visible.
        EXPECT_EQ(visible.contains(action), !withoutFunction(a.name));
    }
}

TEST_F(MainWindow, ExitClosesTheMainWindow)
{
    TFrmMain& main = showWindow();
    logIn(QString(), true);
    main.ApplyRights();
    main.action(QStringLiteral("actExit"))->trigger();
    EXPECT_FALSE(main.isVisible());
}

// ---------------------------------------------------------------------------------------
// The first user and the password action.

// Creates a user through "Benutzer" of the main window: the user editor, "Neu", the
// new-user dialog, then the editor is closed again.
void createUserThroughTheEditor(TFrmMain& main, const QString& name)
{
    // The handlers are registered from the outside in and before the step that opens their window,
    // because each trigger() returns only after its dialog is closed. "Benutzer" opens the editor,
    // whose handler waits for the new-user dialog and triggers "Neu". The dialog is filled in and
    // confirmed, and only then does editor->close() run.
    whenShown<TFrmEditStammdaten>([name](TFrmEditStammdaten* editor) {
        whenShown<TFormNewUser>([name](TFormNewUser* dialog) {
            QTest::keyClicks(dialog->nameEdit(), name);
            QTest::keyClicks(dialog->passwordEdit(), QStringLiteral("pw"));
            QTest::keyClicks(dialog->confirmEdit(), QStringLiteral("pw"));
            QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        });
        editor->action(QStringLiteral("actNew"))->trigger();
        editor->close();
    });
    main.action(QStringLiteral("actUsers"))->trigger();
    settle();
}

// The first user, created in a database without users, becomes the current administrator:
// the list still shows every employee and the new user may change the password at once.
TEST_F(MainWindow, FirstUserCreatedKeepsTheListAndMayChangeThePassword)
{
    addStaff();
    TFrmMain& main = showWindow();
    // With no users in the database this logs in the implicit administrator. He sees the list but
    // has no stored password, which is why "Kennwort ändern" is off before the user is created.
    ASSERT_TRUE(main.StartSequence());
    ASSERT_EQ(listedIds().size(), 4);
    ASSERT_FALSE(main.action(QStringLiteral("actChangePassword"))->isEnabled());

    createUserThroughTheEditor(main, QStringLiteral("Chef"));

    EXPECT_EQ(main.currentUser().Name(), QStringLiteral("Chef"));
    EXPECT_TRUE(main.employeeListShown());
    EXPECT_TRUE(main.employeeGrid()->isVisible());
    EXPECT_EQ(listedIds().size(), 4);
    EXPECT_TRUE(main.action(QStringLiteral("actChangePassword"))->isEnabled());
    // One stored user alone leaves nobody to switch to.
    EXPECT_FALSE(main.action(QStringLiteral("actChangeUser"))->isEnabled());
    QStringList statusTexts;
    for (QLabel* label : main.statusBar()->findChildren<QLabel*>())
        statusTexts << label->text();
    EXPECT_TRUE(statusTexts.contains(QStringLiteral("Chef"))) << joined(statusTexts);
    EXPECT_TRUE(t.msgs.errors().isEmpty()) << joined(t.msgs.errors());
}

// "Kennwort ändern" follows the current user: a stored, active user whose password is not
// fixed may use it; the implicit administrator and a user with a fixed password may not.
TEST_F(MainWindow, ChangePasswordFollowsTheCurrentUser)
{
    struct Case
    {
        const char* name;
        int id;
        bool expected;
    };
    // The two users differ in a single flag, ISINVARIABLE, so it alone explains the different
    // results. Both are active, which keeps "Benutzer wechseln" enabled for every case.
    for (int id : {31, 32})
        insert(QStringLiteral("BENUTZER"),
               {QStringLiteral("ID"), id, QStringLiteral("NAME"), QStringLiteral("U%1").arg(id), QStringLiteral("KENNWORT"),
                StorePassword(QStringLiteral("pw")).value(), QStringLiteral("ISADMIN"), 0, QStringLiteral("ISINVARIABLE"),
                id == 32 ? 1 : 0, QStringLiteral("ISNOTAKTIV"), 0, QStringLiteral("ACCESS"), QStringLiteral("F")});
    data().CommitWork(true);
    // User 31 comes first and last, so the action must also come back on after having been
    // switched off. Id 0 stands for the administrator who has no row in the table.
    const Case cases[] = {{"may change", 31, true}, {"fixed password", 32, false}, {"implicit administrator", 0, false},
                          {"may change again", 31, true}};
    TFrmMain& main = openWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        main.currentUser().Assign(c.id, QStringLiteral("U%1").arg(c.id), QStringLiteral("F"), c.id == 0);
        settle();
        EXPECT_EQ(main.action(QStringLiteral("actChangePassword"))->isEnabled(), c.expected);
        EXPECT_TRUE(main.action(QStringLiteral("actChangeUser"))->isEnabled());  // two active users
    }
}

// ---------------------------------------------------------------------------------------
// The program menu, built by the start sequence (a database without users logs in as
// administrator without a dialog).

class ProgramMenu : public MainWindow
{
protected:
    // The menu lists only programs whose file exists, so the tests need real files. Their content
    // is of no importance, as none is started.
    QString makeFile(const QString& name)
    {
        const QString path = m_files.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        return path;
    }

    static void registerAs(TUserStore& store, const QString& key, const QString& name, const QString& path)
    {
        // Each program has a group of its own with its caption under "Name" and the full path of
        // its file under "Pfad". The caller has to sync the store before the window reads it.
        store.settings().setValue(QStringLiteral("Software/Mebo GmbH/") + key + QStringLiteral("/Name"), name);
        store.settings().setValue(QStringLiteral("Software/Mebo GmbH/") + key + QStringLiteral("/Pfad"), path);
    }

    QMenu* fileMenu()
    {
        // The result is used by the callers without a null check, so a window with a "Datei" menu
        // must be open.
        for (QAction* entry : m_main->menuBar()->actions())
            if (entry->menu() && entry->text().remove(QLatin1Char('&')) == QStringLiteral("Datei"))
                return entry->menu();
        return nullptr;
    }

    // The file menu's entries after "Datenrücksicherung", separators as "-".
    QStringList entriesAfterRestore()
    {
        const QList<QAction*> all = fileMenu()->actions();
        // If the action were not in the menu, indexOf() would give -1 and the loop would start at
        // the first entry, returning the whole menu.
        const qsizetype at = all.indexOf(m_main->action(QStringLiteral("actRestore")));
        QStringList texts;
        for (qsizetype i = at + 1; i < all.size(); ++i)
            texts << (all[i]->isSeparator() ? QStringLiteral("-") : all[i]->text());
        return texts;
    }
};

TEST_F(ProgramMenu, ListsEachOtherProgramOnceAndNeverItself)
{
    const QString lohn = makeFile(QStringLiteral("lohn.exe"));
    const QString archiv = makeFile(QStringLiteral("archiv.exe"));
    {
        // The store lives in its own block and is synced at the end, so the entries are written
        // before the start sequence reads them.
        TUserStore store;
        // Of the seven entries only two may reach the menu. "Beta" names the same file as "Alpha",
        // "Kaputt" a file that does not exist, "Leer" has no caption, "Ordner" points to a folder,
        // and "Tallwerk Alt" is this very program under another key. A program is thus recognised
        // by its file and not by its key or caption.
        registerAs(store, QStringLiteral("Alpha"), QStringLiteral("Alpha-Lohn"), lohn);
        registerAs(store, QStringLiteral("Beta"), QStringLiteral("Beta-Lohn"), lohn);  // the same file again
        registerAs(store, QStringLiteral("Gamma"), QStringLiteral("Archiv"), archiv);
        registerAs(store, QStringLiteral("Kaputt"), QStringLiteral("Weg"), m_files.filePath(QStringLiteral("fehlt.exe")));
        registerAs(store, QStringLiteral("Leer"), QString(), archiv);
        registerAs(store, QStringLiteral("Ordner"), QStringLiteral("Ordner"), m_files.path());
        registerAs(store, QStringLiteral("Tallwerk Alt"), QStringLiteral("Selbst"), QCoreApplication::applicationFilePath());
        store.settings().sync();
    }
    TFrmMain& main = openWindow();
    ASSERT_TRUE(main.StartSequence());

    QStringList captions;
    for (QAction* a : fileMenu()->actions())
        if (!a->isSeparator())
            captions << a->text().remove(QLatin1Char('&'));
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Datenbank"), QStringLiteral("Datensicherung"), q("Datenrücksicherung"),
                                     QStringLiteral("Alpha-Lohn"), QStringLiteral("Archiv"), QStringLiteral("Beenden")}));
    for (QAction* a : fileMenu()->actions()) {
        if (a->text() == QStringLiteral("Alpha-Lohn")) {
            // The tool tip carries the path, which shows that the caption and the file of an entry
            // belong together.
            EXPECT_EQ(a->toolTip(), lohn);
        }
        if (a->text() == QStringLiteral("Archiv")) {
            EXPECT_EQ(a->toolTip(), archiv);
        }
    }

    // The program registered itself.
    TUserStore store;
    EXPECT_EQ(store.settings().value(QStringLiteral("Software/Mebo GmbH/Tallwerk/Name")).toString(), QStringLiteral("Tallwerk"));
    EXPECT_EQ(store.settings().value(QStringLiteral("Software/Mebo GmbH/Tallwerk/Pfad")).toString(),
              QCoreApplication::applicationFilePath());
}

TEST_F(ProgramMenu, SeparatorFollowsTheRestoreEntry)
{
    const QString lohn = makeFile(QStringLiteral("lohn.exe"));
    {
        TUserStore store;
        registerAs(store, QStringLiteral("Alpha"), QStringLiteral("Alpha-Lohn"), lohn);
        store.settings().sync();
    }
    TFrmMain& main = openWindow();
    ASSERT_TRUE(main.StartSequence());
    const QStringList after = entriesAfterRestore();
    // The two entries must exist before they are compared. More may follow, as "Beenden" stands
    // further down in the same menu.
    ASSERT_GE(after.size(), 2) << joined(after);
    EXPECT_EQ(after.mid(0, 2), (QStringList{QStringLiteral("-"), QStringLiteral("Alpha-Lohn")})) << joined(after);
}

TEST_F(ProgramMenu, NoOtherProgramAddsNothing)
{
    TFrmMain& main = openWindow();
    // Taken before the start sequence, which builds the program entries. An equal list afterwards
    // also rules out a separator left standing alone.
    const QStringList before = entriesAfterRestore();
    ASSERT_TRUE(main.StartSequence());
    EXPECT_EQ(entriesAfterRestore(), before);
}

// ---------------------------------------------------------------------------------------
// The hidden script import.

TEST_F(MainWindow, ScriptImportRunsEveryLineAndChecksTheVersionAgain)
{
    // One statement per line, with "%commit%" as a line of its own. The last three lines imitate
    // an older database: two columns are dropped and the version generator is set back to 42, so
    // that the check after the import has something to bring up to date.
    const QString script = writeScript({
        QStringLiteral("INSERT INTO TARIF (TARIF_ID, TARIF_KURZ, TARIF_BEZ) VALUES (901, 'S1', 'Skript 1')"),
        QStringLiteral("%commit%"),
        QStringLiteral("INSERT INTO TARIF (TARIF_ID, TARIF_KURZ, TARIF_BEZ) VALUES (902, 'S2', 'Skript 2')"),
        QStringLiteral("ALTER TABLE MIKAL DROP MIKAL_FTGUT"),
        QStringLiteral("ALTER TABLE ANWESABW DROP ANWABW_LAID"),
        QStringLiteral("SET GENERATOR TallwerkVersion TO 42"),
    });
    EXPECT_TRUE(data().RunScriptImport(script)) << joined(t.msgs.texts());
    EXPECT_TRUE(t.msgs.errors().isEmpty()) << joined(t.msgs.errors());
    ASSERT_TRUE(data().IBDatabase.isOpen());
    EXPECT_EQ(tariffRows(901), 1);
    EXPECT_EQ(tariffRows(902), 1);
    // The reconnect found version 42 and brought the database to the current version: the
    // last step added the dropped columns again.
    EXPECT_EQ(data().IBDatabase.currentVersion(), 42);
    EXPECT_EQ(schemaVersion(), QString::number(TData::kVersionDatabase));
    // Both columns are counted in the system table of fields, each once, so 2 means that both are
    // back.
    EXPECT_EQ(data().Sql.Ibcount(QStringLiteral("RDB$RELATION_FIELDS"),
                                 QStringLiteral("WHERE RDB$FIELD_NAME IN ('MIKAL_FTGUT', 'ANWABW_LAID')")),
              2);
}

TEST_F(MainWindow, ScriptImportReportsTheFailingStatement)
{
    const QString bad = QStringLiteral("INSERT INTO KEINETABELLE (X) VALUES (1)");
    const QString script = writeScript({
        QStringLiteral("INSERT INTO TARIF (TARIF_ID, TARIF_KURZ) VALUES (903, 'S3')"),
        QStringLiteral("%commit%"),
        bad,
        QStringLiteral("INSERT INTO TARIF (TARIF_ID, TARIF_KURZ) VALUES (904, 'S4')"),
    });
    EXPECT_FALSE(data().RunScriptImport(script));
    const QStringList errors = t.msgs.errors();
    ASSERT_FALSE(errors.isEmpty());
    // The message must quote the statement that failed, so the user can find the line in the
    // script.
    EXPECT_TRUE(errors.join(QLatin1Char('\n')).contains(bad)) << joined(errors);
    // The connection must be open again after a failed import too, otherwise the queries below and
    // the window behind it would have nothing to work on.
    ASSERT_TRUE(data().IBDatabase.isOpen());
    EXPECT_EQ(tariffRows(903), 1);  // committed before the failure
    // This statement is fine in itself, but it stands after the failing one. The import stops
    // there and does not skip to the next line.
    EXPECT_EQ(tariffRows(904), 0);
    EXPECT_EQ(schemaVersion(), QString::number(TData::kVersionDatabase));
}

// Ctrl+S in the main window: the file chosen in the open dialog is run, the result told,
// and the list is there again.
TEST_F(MainWindow, CtrlSRunsTheChosenScriptAndReopensTheList)
{
    addStaff();
    const QString script = writeScript({
        QStringLiteral("INSERT INTO TARIF (TARIF_ID, TARIF_KURZ, TARIF_BEZ) VALUES (905, 'S5', 'Skript 5')"),
    });
    TFrmMain& main = showWindow();
    logIn(QStringLiteral("F"), false);
    main.ShowEmployeeList(true);
    main.activateWindow();
    // The shortcut reaches only an active window, so the key may not be sent before activation has
    // gone through.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    main.employeeGrid()->setFocus();

    QString title;
    QString folder;
    whenShown<QFileDialog>([&](QFileDialog* dialog) {
        title = dialog->windowTitle();
        folder = dialog->directory().absolutePath();
        dialog->selectFile(script);
        // accept() is protected in QFileDialog but public in QDialog. The cast makes the call
        // possible, and as the function is virtual the file dialog's own version still runs.
        static_cast<QDialog*>(dialog)->accept();
    });
    // Returns only after the dialog has been closed and the import has run, so the handler above
    // must be registered first. The checks below then see the finished state.
    QTest::keyClick(main.employeeGrid(), Qt::Key_S, Qt::ControlModifier);

    EXPECT_EQ(title, q("SQL-Skript öffnen"));
    // Canonical paths are compared, because a temporary folder may be reached through a symbolic
    // link and then has two spellings.
    EXPECT_EQ(QFileInfo(folder).canonicalFilePath(), QFileInfo(data().programFolder()).canonicalFilePath());
    EXPECT_EQ(t.msgs.texts(), QStringList{QStringLiteral("Das Skript wurde erfolgreich eingespielt.")});
    EXPECT_EQ(tariffRows(905), 1);
    EXPECT_TRUE(main.employeeListShown());
    EXPECT_TRUE(main.employeeGrid()->isVisible());
    EXPECT_EQ(listedIds().size(), 4);
}

} // namespace

// ---------------------------------------------------------------------------------------
// The firm's name of a new installation

// The start that created the database asks for the firm's name until one is stored or the
// clerk declines; a name already set, or a database that existed, is not asked for.
TEST_F(MainWindow, TheStartThatCreatedTheDatabaseAsksForTheFirmName)
{
    using Answers = QList<std::optional<QString>>;
    // The field before is the name stored at the start. The answers are handed out in turn, and
    // nullopt means that the clerk declines. The field asked counts the questions, after is the
    // name stored at the end, and errors is the number of error messages shown on the way.
    struct Case { const char* name; bool created; const char* before; Answers answers; int asked; QString after; int errors; };
    // Both "NoName" and an empty name count as not set. The answer is stored without its
    // surrounding blanks. The limit lies at 60 characters: 61 are refused with an error and asked
    // again, 60 are taken. Each refused answer costs one error message, while declining costs none
    // and leaves the old name.
    const Case cases[] = {
        {"answered", true, "NoName", {QStringLiteral("  Tischlerei Holz & Söhne ")}, 1, QStringLiteral("Tischlerei Holz & Söhne"), 0},
        {"an empty answer is asked again", true, "NoName", {QString(), QStringLiteral("Muster KG")}, 2, QStringLiteral("Muster KG"), 1},
        {"a name too long is asked again", true, "", {QString(61, u'x'), QString(60, u'y')}, 2, QString(60, u'y'), 1},
        {"a character the database cannot hold", true, "NoName", {QStringLiteral("Müller € Co"), QStringLiteral("Müller Co")}, 2,
         QStringLiteral("Müller Co"), 1},
        {"declined", true, "NoName", {std::nullopt}, 1, QStringLiteral("NoName"), 0},
        {"a name already set", true, "Alte Firma", {}, 0, QStringLiteral("Alte Firma"), 0},
        {"an existing database", false, "NoName", {}, 0, QStringLiteral("NoName"), 0},
    };
    QTemporaryDir createdHome, existingHome;
    const QString existingPath = DefaultDatabasePath(existingHome.path());
    // A copy of the template is put at the default path before TData starts, so this home holds a
    // database already, while the other one is empty and gets a new one.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(existingPath).absolutePath())
                && QFile::copy(testing_support::templateDatabasePath(), existingPath));
    // QFile::copy() takes over the permissions of the source, so the copy of a write-protected
    // template could not be written to.
    QFile::setPermissions(existingPath, QFile::ReadOwner | QFile::WriteOwner);
    TData created(createdHome.path());
    ASSERT_TRUE(created.DataModuleCreate()) << joined(t.msgs.texts());
    TData existing(existingHome.path());
    ASSERT_TRUE(existing.DataModuleCreate()) << joined(t.msgs.texts());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same two TData objects serve several cases, so the name is reset and written for
        // each one. What matters is whether this object created its database, and that stays the
        // same from case to case.
        TData& data = c.created ? created : existing;
        data.BaseSettings.Anwender = QString::fromUtf8(c.before);
        data.WriteBaseSettings();
        t.msgs.clear();
        TFrmMain main(data);
        Answers answers = c.answers;
        int asked = 0;
        // Takes the place of the question to the clerk, so no dialog has to be operated.
        main.askFirmName = [&]() -> std::optional<QString> {
            ++asked;
            // When the prepared answers are used up, the question is declined. A window that asks
            // too often thus shows a wrong count instead of asking on without end.
            return answers.isEmpty() ? std::nullopt : answers.takeFirst();
        };
        ASSERT_TRUE(main.StartSequence());
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(data.BaseSettings.Anwender, c.after);
        // The settings file is read anew, so the name must have been written and not only be held
        // in memory.
        EXPECT_EQ(TSetup(SettingsFilePath(data.programFolder())).Anwender(), c.after) << "the settings file";
        EXPECT_EQ(t.msgs.errors().size(), c.errors) << joined(t.msgs.texts());
    }
}
