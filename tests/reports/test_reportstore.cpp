// The template store over a real database: loading and saving templates in DRUCK, report
// variables and values, the period text, and the update of templates from files.

#include "reports/store/reportstore.h"
#include "tests/support/testdata.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace reports;
using namespace testing_support;

namespace {

// Drives the template store through a real test database and temporary folders, and checks what is
// left in DRUCK, in the folder and in the callbacks. Templates come from makeTemplate, whose fixed
// dates make two calls with equal arguments compare equal, so a test can build its expected value
// afresh. The ReportStore fixture joins the database, the update folder and the recorded log lines
// and questions; a test first stores rows and writes files, then runs update() and reads the
// result back with stored() and folderFiles(). The plain TEST cases cover the parts that need no
// database: period text, value conversion, version comparison and template files.
ReportTemplate makeTemplate(const QString& name, const QString& build = QStringLiteral("1"),
                            const QDateTime& changed = QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC),
                            const QString& text = QStringLiteral("[Titel]"))
{
    ReportTemplate t;
    t.options.name = name;
    t.options.author = QStringLiteral("Tallwerk");
    t.options.versionMajor = QStringLiteral("1");
    t.options.versionMinor = QStringLiteral("0");
    t.options.versionRelease = QStringLiteral("0");
    t.options.versionBuild = build;
    t.options.created = QDateTime(QDate(2026, 1, 5), QTime(8, 30), Qt::UTC);
    t.options.changed = changed;
    ReportStyle style;
    style.name = QStringLiteral("Titel");
    style.fontSize = 19;
    style.bold = true;
    style.fill = QColor(Qt::darkBlue);
    t.styles << style;
    Band band;
    band.kind = BandKind::ReportTitle;
    band.height = 12;
    band.objects << TextObject{QRectF(0, 0, 190, 10), text, QStringLiteral("Titel"), Qt::AlignLeft, QString()};
    t.bands << band;
    return t;
}

// The content reaches the path only with commit(), which also fails if an earlier write failed, so
// the result of write() need not be checked here. ASSERT needs a void function and leaves just
// this helper on failure; the calling test runs on.
void writeFile(const QString& path, const QByteArray& content)
{
    QSaveFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    ASSERT_TRUE(file.commit());
}

struct LogLine {
    QString text;
    LogColor color;
};

// Each test gets its own fixture object, so the database, the folder and the recordings start
// fresh. Within one test they persist over several update() calls; tests that loop over cases
// clear log and asked themselves where they count entries.
class ReportStore : public ::testing::Test
{
protected:
    TData& data() { return *t.data; }

    // Runs the update over the folder, recording log lines and questions.
    bool update()
    {
        UpdateCallbacks callbacks;
        callbacks.log = [this](const QString& line, LogColor color) { log.append({line, color}); };
        // Records the file name of the candidate, then answers from the front of the answers
        // queue. With an empty queue the answer is Nein, so an unexpected question replaces
        // nothing but still shows up in asked.
        callbacks.ask = [this](const TRepVer& stored, const TRepVer& candidate) {
            asked.append(candidate.file);
            EXPECT_FALSE(stored.file.isEmpty());
            return answers.isEmpty() ? CompareAnswer::Nein : answers.takeFirst();
        };
        // The result is an error flag, not a success flag: the tests expect true after a bad file
        // name or an unreadable file, and false after inserted, replaced, skipped or refused
        // templates.
        return UpdateReports(data(), folder.path(), callbacks);
    }
    void addUpdateFile(const QString& fileName, const ReportTemplate& report)
    {
        writeFile(folder.filePath(fileName), report.toXml());
    }
    // Inserts the row before saving, so that BEZEICH can differ from the name inside the template;
    // a test of a stored title that does not match the file name depends on this. The commit keeps
    // the row apart from whatever transaction work the update does later.
    void store(int number, const QString& title, const ReportTemplate& report)
    {
        t.insert(QStringLiteral("DRUCK"), {QStringLiteral("DR_ID"), number, QStringLiteral("BEZEICH"), title});
        ASSERT_TRUE(SaveReport(data(), number, report, false));
        data().CommitWork(true);
    }
    // The result of LoadReport is dropped on purpose: a failed load leaves an empty report, which
    // then fails the comparison in the calling test.
    ReportTemplate stored(int number)
    {
        ReportTemplate report;
        LoadReport(data(), number, report);
        return report;
    }
    // Sorted by name, because the tests compare the whole list including its order.
    QStringList folderFiles() const { return QDir(folder.path()).entryList(QDir::Files, QDir::Name); }

    TestData t;
    QTemporaryDir folder;
    QList<LogLine> log;
    QStringList asked;
    // Consumed from the front, one per question. Fill it before update(), in the order in which
    // the files are handled.
    QList<CompareAnswer> answers;
};

TEST_F(ReportStore, SavesAndLoadsATemplate)
{
    const ReportTemplate report = makeTemplate(QStringLiteral("Urlaubsliste"));
    // No row 7 exists yet, so this save has to create it and take BEZEICH from the name in the
    // options. The last argument false means that no question is asked.
    ASSERT_TRUE(SaveReport(data(), 7, report, false));
    data().CommitWork(true);
    const auto rows = t.rows(QStringLiteral("SELECT DR_ID, BEZEICH FROM DRUCK"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0].toInt(), 7);
    EXPECT_EQ(rows[0][1].toString(), QStringLiteral("Urlaubsliste"));

    // Starts from a filled template with another name, so equality afterwards shows that loading
    // replaces the old content and does not add to it.
    ReportTemplate loaded = makeTemplate(QStringLiteral("anders"));
    QString title;
    EXPECT_TRUE(LoadReport(data(), 7, loaded, &title));
    EXPECT_EQ(loaded, report);
    EXPECT_EQ(title, QStringLiteral("Urlaubsliste"));
    EXPECT_TRUE(t.msgs.entries().isEmpty());

    // Saving again updates the same row.
    ASSERT_TRUE(SaveReport(data(), 7, makeTemplate(QStringLiteral("Urlaubsliste"), QStringLiteral("2")), false));
    // Build 2 together with a row count of 1 shows an update in place and not a second row.
    EXPECT_EQ(stored(7).options.versionBuild, QStringLiteral("2"));
    EXPECT_EQ(t.rows(QStringLiteral("SELECT COUNT(*) FROM DRUCK"))[0][0].toInt(), 1);
}

TEST_F(ReportStore, AModifiedReportIsSavedOnlyAfterJa)
{
    ASSERT_TRUE(SaveReport(data(), 2, makeTemplate(QStringLiteral("Anwesenheit")), false));
    // The answer must be queued before the call that asks. The save above passed false and used
    // none, so the list of texts below holds exactly one question.
    t.msgs.answer(MsgButton::No);
    EXPECT_FALSE(SaveReport(data(), 2, makeTemplate(QStringLiteral("Anwesenheit"), QStringLiteral("5")), true));
    ASSERT_EQ(t.msgs.texts(), QStringList{QStringLiteral("Änderung speichern für \"Anwesenheit\"?")});
    EXPECT_EQ(t.msgs.entries()[0].kind, MsgKind::Confirmation);
    // Reads the database again, because a refused save must return false and also leave build 1
    // stored.
    EXPECT_EQ(stored(2).options.versionBuild, QStringLiteral("1"));

    t.msgs.answer(MsgButton::Yes);
    EXPECT_TRUE(SaveReport(data(), 2, makeTemplate(QStringLiteral("Anwesenheit"), QStringLiteral("5")), true));
    EXPECT_EQ(stored(2).options.versionBuild, QStringLiteral("5"));
    EXPECT_EQ(t.msgs.texts().size(), 2);
}

TEST_F(ReportStore, ABrokenOrMissingTemplateGivesAnEmptyReportWithoutMessage)
{
    t.insert(QStringLiteral("DRUCK"), {QStringLiteral("DR_ID"), 3, QStringLiteral("BEZEICH"), QStringLiteral("Fehlzeiten")});
    // Cuts the XML off in the middle of an attribute, so the blob is present but cannot be parsed.
    // Row 4 gets no DATEN and stays null, and number 99 has no row, which gives three different
    // ways to fail.
    t.exec(QStringLiteral("UPDATE DRUCK SET DATEN=? WHERE DR_ID=3"), {QByteArray("<Report><Bands><Band kind=")});
    t.insert(QStringLiteral("DRUCK"), {QStringLiteral("DR_ID"), 4, QStringLiteral("BEZEICH"), QStringLiteral("leer")});

    struct Case { int number; const char* what; };
    for (const Case& c : {Case{3, "broken blob"}, Case{4, "null blob"}, Case{99, "missing row"}}) {
        // Filled beforehand, so the checks for emptiness show that a failed load clears the
        // target. The cleared report also counts as not broken and has default options, so a
        // caller can tell the failure by the return value.
        ReportTemplate report = makeTemplate(QStringLiteral("vorher"));
        EXPECT_FALSE(LoadReport(data(), c.number, report)) << c.what;
        EXPECT_TRUE(report.isEmpty()) << c.what;
        EXPECT_FALSE(report.isBroken()) << c.what;
        EXPECT_EQ(report.options, ReportOptions()) << c.what;
    }
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << t.msgs.texts().join(QLatin1Char('\n')).toStdString();
}

TEST(ReportValues, PeriodText)
{
    struct Case { QDate from, to; QString expected; };
    // A whole calendar year gives "Jahr", a whole month gives its name, and other ranges give both
    // dates. The near misses matter most: 28.02. closes the month in 2026 but not in 2024, and
    // 01.01.2026 to 31.12.2027 starts and ends on year limits but spans two years.
    const QList<Case> cases{
        {QDate(2026, 1, 1), QDate(2026, 12, 31), QStringLiteral("Jahr 2026")},
        {QDate(2026, 2, 1), QDate(2026, 2, 28), QStringLiteral("Februar 2026")},
        {QDate(2024, 2, 1), QDate(2024, 2, 29), QStringLiteral("Februar 2024")},
        {QDate(2026, 3, 1), QDate(2026, 3, 31), QStringLiteral("März 2026")},
        {QDate(2026, 12, 1), QDate(2026, 12, 31), QStringLiteral("Dezember 2026")},
        {QDate(2026, 2, 1), QDate(2026, 2, 27), QStringLiteral("01.02.2026 - 27.02.2026")},
        {QDate(2024, 2, 1), QDate(2024, 2, 28), QStringLiteral("01.02.2024 - 28.02.2024")},
        {QDate(2026, 2, 2), QDate(2026, 2, 28), QStringLiteral("02.02.2026 - 28.02.2026")},
        {QDate(2026, 1, 1), QDate(2027, 12, 31), QStringLiteral("01.01.2026 - 31.12.2027")},
        {QDate(2026, 1, 1), QDate(2026, 12, 30), QStringLiteral("01.01.2026 - 30.12.2026")},
        {QDate(2026, 1, 1), QDate(2026, 2, 28), QStringLiteral("01.01.2026 - 28.02.2026")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PeriodText(c.from, c.to), c.expected) << c.from.toString(Qt::ISODate).toStdString();
}

TEST(ReportValues, GetReportValueConvertsTheFirstMatchingPair)
{
    const QLocale previous;
    // German writes 7,5 with a comma. Under this default locale the expected "7.5" and "1234.25"
    // show that the conversion does not follow the locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // "Anzahl" and "anzahl" differ only in case. Names match without regard to case and the first
    // pair wins, so both "Anzahl" and "ANZAHL" give 42 and not 7.
    const ValuePairs pairs{
        {QStringLiteral("Anzahl"), 42},
        {QStringLiteral("Gross"), qint64(5000000000)},
        {QStringLiteral("Ja"), true},
        {QStringLiteral("Nein"), false},
        {QStringLiteral("Zeichen"), QChar(u'K')},
        {QStringLiteral("Stunden"), 7.5},
        {QStringLiteral("Summe"), 1234.25},
        {QStringLiteral("Rund"), 8.0},
        {QStringLiteral("Name"), QStringLiteral("Müller, Jörg")},
        {QStringLiteral("Leer"), QVariant(QMetaType::fromType<int>())},
        {QStringLiteral("Nichts"), QVariant()},
        {QStringLiteral("Datum"), QDate(2026, 2, 3)},
        {QStringLiteral("anzahl"), 7},
    };
    struct Case { QString name; QVariant expected; };
    // Integers widen to qint64, booleans become "1" or "0", and characters and floating-point
    // numbers become text, with 8.0 shortened to "8". A typed null and an invalid value both give
    // the text "NULL", while a date keeps its type.
    const QList<Case> cases{
        {QStringLiteral("Anzahl"), qint64(42)},
        {QStringLiteral("ANZAHL"), qint64(42)},
        {QStringLiteral("Gross"), qint64(5000000000)},
        {QStringLiteral("Ja"), QStringLiteral("1")},
        {QStringLiteral("nein"), QStringLiteral("0")},
        {QStringLiteral("Zeichen"), QStringLiteral("K")},
        {QStringLiteral("Stunden"), QStringLiteral("7.5")},
        {QStringLiteral("Summe"), QStringLiteral("1234.25")},
        {QStringLiteral("Rund"), QStringLiteral("8")},
        {QStringLiteral("Name"), QStringLiteral("Müller, Jörg")},
        {QStringLiteral("Leer"), QStringLiteral("NULL")},
        {QStringLiteral("Nichts"), QStringLiteral("NULL")},
        {QStringLiteral("Datum"), QDate(2026, 2, 3)},
    };
    for (const Case& c : cases) {
        QVariant value = QStringLiteral("unberührt");
        EXPECT_TRUE(GetReportValue(c.name, pairs, value)) << c.name.toStdString();
        // QVariant compares an int 42 as equal to a qint64 42, so the type is checked on its own
        // before the value.
        EXPECT_EQ(value.typeId(), c.expected.typeId()) << c.name.toStdString();
        EXPECT_EQ(value, c.expected) << c.name.toStdString();
    }
    // An unknown name must return false and leave the caller's value as it was, so a default set
    // beforehand survives.
    QVariant untouched = QStringLiteral("unberührt");
    EXPECT_FALSE(GetReportValue(QStringLiteral("Fehlt"), pairs, untouched));
    EXPECT_EQ(untouched, QVariant(QStringLiteral("unberührt")));
    // The default locale belongs to the whole process, so it is put back for the tests that
    // follow. The checks above are EXPECT, which do not return early, so this line is reached even
    // after a failure.
    QLocale::setDefault(previous);
}

TEST(ReportValues, SetReportVariablesQuotesEveryValue)
{
    ReportData data;
    // The name " Anwender " is stored without its outer blanks. Values are wrapped in single
    // quotes, the number 12 too, but an empty string stays empty and does not become a pair of
    // quotes.
    SetReportVariables(data, QStringLiteral("STANDARD"),
                       {{QStringLiteral(" Anwender "), QStringLiteral("NoName")},
                        {QStringLiteral("Zeitraum"), QStringLiteral("Jahr 2026")},
                        {QStringLiteral("Filter"), QString()},
                        {QStringLiteral("Anzahl"), 12}});
    const auto vars = data.category(QStringLiteral("STANDARD"));
    EXPECT_EQ(vars.value(QStringLiteral(" STANDARD")), QVariant(QString()));
    EXPECT_EQ(vars.value(QStringLiteral("Anwender")), QVariant(QStringLiteral("'NoName'")));
    EXPECT_EQ(vars.value(QStringLiteral("Zeitraum")), QVariant(QStringLiteral("'Jahr 2026'")));
    EXPECT_EQ(vars.value(QStringLiteral("Filter")), QVariant(QString()));
    EXPECT_EQ(vars.value(QStringLiteral("Anzahl")), QVariant(QStringLiteral("'12'")));
    // Four variables plus one entry for the category itself, whose key is the category name with a
    // leading blank.
    EXPECT_EQ(vars.size(), 5);
}

TEST(ReportVersions, IdentityAndComparison)
{
    ReportTemplate report = makeTemplate(QStringLiteral("Liste"));
    // Blanks around a number are ignored, so " 2 " gives 2. A part that is no number, such as "x",
    // counts as 0 in comparisons but keeps its text, and so the version text reads "2.x.0.1".
    report.options.versionMajor = QStringLiteral(" 2 ");
    report.options.versionMinor = QStringLiteral("x");
    const TRepVer v = TRepVer::FromTemplate(report, QStringLiteral("Urlaubsliste"));
    EXPECT_EQ(v.file, QStringLiteral("Urlaubsliste"));
    EXPECT_EQ(v.name, QStringLiteral("Liste"));
    EXPECT_EQ(v.author, QStringLiteral("Tallwerk"));
    EXPECT_EQ(v.major, 2);
    EXPECT_EQ(v.minor, 0);
    EXPECT_EQ(v.minorText, QStringLiteral("x"));
    EXPECT_EQ(v.build, 1);
    EXPECT_EQ(v.VersionText(), QStringLiteral("2.x.0.1"));

    const TRepVer base = TRepVer::FromTemplate(makeTemplate(QStringLiteral("Liste")), QStringLiteral("Liste"));
    struct Case { const char* what; std::function<void(TRepVer&)> change; bool different; bool newer; };
    const QList<Case> cases{
        {"same", [](TRepVer&) {}, false, false},
        {"name", [](TRepVer& c) { c.name = QStringLiteral("liste"); }, true, false},
        {"author", [](TRepVer& c) { c.author = QStringLiteral("X"); }, true, false},
        {"created", [](TRepVer& c) { c.created = c.created.addSecs(1); }, true, false},
        {"file", [](TRepVer& c) { c.file = QStringLiteral("Liste2"); }, true, false},
        {"build up", [](TRepVer& c) { c.build = 2; }, false, true},
        {"build down", [](TRepVer& c) { c.build = 0; }, false, false},
        {"major up, build down", [](TRepVer& c) { c.major = 2; c.build = 0; }, false, true},
        {"minor down, build up", [](TRepVer& c) { c.minor = 0; c.release = 0; c.build = 9; c.major = 0; }, false, false},
        {"release up", [](TRepVer& c) { c.release = 1; }, false, true},
        {"changed later", [](TRepVer& c) { c.changed = c.changed.addSecs(60); }, false, true},
        {"changed earlier", [](TRepVer& c) { c.changed = c.changed.addSecs(-60); }, false, false},
        {"version text only", [](TRepVer& c) { c.buildText = QStringLiteral("01"); }, false, false},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so a change made by one case does not leak into the next.
        TRepVer candidate = base;
        c.change(candidate);
        EXPECT_EQ(IsDifferent(base, candidate), c.different) << c.what;
        EXPECT_EQ(IsNewer(base, candidate), c.newer) << c.what;
    }
}

TEST(ReportFiles, LoadsATemplateFileAndReplacesTheStyles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Mitarbeiter.fr3"));
    const ReportTemplate report = makeTemplate(QStringLiteral("Mitarbeiter"));
    writeFile(path, report.toXml());

    ReportTemplate loaded = makeTemplate(QStringLiteral("alt"));
    EXPECT_TRUE(LoadReportFile(path, loaded));
    EXPECT_EQ(loaded, report);
    // A missing file returns false and also clears the target, which still held the template
    // loaded above.
    EXPECT_FALSE(LoadReportFile(dir.filePath(QStringLiteral("fehlt.fr3")), loaded));
    EXPECT_TRUE(loaded.isEmpty());
    writeFile(dir.filePath(QStringLiteral("kaputt.fr3")), "kein XML");
    // Filled again, because the failed load before has emptied it and the next check would
    // otherwise prove nothing.
    loaded = report;
    EXPECT_FALSE(LoadReportFile(dir.filePath(QStringLiteral("kaputt.fr3")), loaded));
    EXPECT_TRUE(loaded.isEmpty());

    ReportTemplate sheet;
    ReportStyle daten;
    daten.name = QStringLiteral("Daten");
    ReportStyle summe;
    summe.name = QStringLiteral("Summe");
    summe.bold = true;
    summe.fill = QColor(0xDD, 0xDE, 0xFF);
    sheet.styles << daten << summe;
    const QString sheetPath = dir.filePath(QStringLiteral("Stil.fs3"));
    writeFile(sheetPath, sheet.toXml());

    // Its one style "Titel" has to give way to the two styles of the sheet, which shows
    // replacement and not merging. Bands and options must stay as they were.
    ReportTemplate target = report;
    EXPECT_TRUE(ApplyStyleSheet(sheetPath, target));
    EXPECT_EQ(target.styles, sheet.styles);
    EXPECT_EQ(target.bands, report.bands);
    EXPECT_EQ(target.options, report.options);

    // Unlike LoadReportFile, a failed style sheet leaves its target untouched, so the report keeps
    // the styles it had.
    ReportTemplate unchanged = report;
    EXPECT_FALSE(ApplyStyleSheet(dir.filePath(QStringLiteral("fehlt.fs3")), unchanged));
    EXPECT_EQ(unchanged, report);
}

TEST_F(ReportStore, AnEmptyUpdateFolderDoesNothing)
{
    // Has a valid report number but not the extension .fr3, so it is neither logged nor renamed.
    writeFile(folder.filePath(QStringLiteral("7.Liste.txt")), "x");
    EXPECT_FALSE(update());
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(folderFiles(), QStringList{QStringLiteral("7.Liste.txt")});
}

TEST_F(ReportStore, BadFileNamesAreLoggedInRedAndRenamed)
{
    const ReportTemplate report = makeTemplate(QStringLiteral("Test"));
    struct Case { QString file; QString line; };
    // The number is the part before the first dot and must be greater than 0. "12.fr3" has nothing
    // between number and extension and gets a message of its own, while 0, -3 and x count as wrong
    // numbers.
    const QList<Case> cases{
        {QStringLiteral("0.Test.fr3"), QStringLiteral("0.Test.fr3 - falsch ReportNummer")},
        {QStringLiteral("12.fr3"), QStringLiteral("12.fr3 - keine ReportNummer")},
        {QStringLiteral("-3.Test.fr3"), QStringLiteral("-3.Test.fr3 - falsch ReportNummer")},
        {QStringLiteral("x.Test.fr3"), QStringLiteral("x.Test.fr3 - falsch ReportNummer")},
    };
    for (const Case& c : cases)
        addUpdateFile(c.file, report);
    EXPECT_TRUE(update());
    ASSERT_EQ(log.size(), cases.size());
    for (const Case& c : cases) {
        // Looks the line up by its text, so this test does not depend on the order in which the
        // files are handled.
        const auto it = std::find_if(log.cbegin(), log.cend(), [&](const LogLine& l) { return l.text == c.line; });
        ASSERT_NE(it, log.cend()) << c.line.toStdString();
        EXPECT_EQ(it->color, LogColor::Red) << c.line.toStdString();
    }
    // Rejected files are renamed as well, from .fr3 to .~fr3, so the next run does not take them
    // up again.
    EXPECT_EQ(folderFiles(), (QStringList{QStringLiteral("-3.Test.~fr3"), QStringLiteral("0.Test.~fr3"),
                                          QStringLiteral("12.~fr3"), QStringLiteral("x.Test.~fr3")}));
    EXPECT_EQ(t.rows(QStringLiteral("SELECT COUNT(*) FROM DRUCK"))[0][0].toInt(), 0);
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(ReportStore, ANewNumberIsInsertedAndCommitted)
{
    const ReportTemplate report = makeTemplate(QStringLiteral("Urlaubsliste"));
    addUpdateFile(QStringLiteral("7.Urlaubsliste.fr3"), report);
    // A leftover from an earlier run under the very name that the update will rename to. The
    // rename has to replace it and not fail on it.
    writeFile(folder.filePath(QStringLiteral("7.Urlaubsliste.~fr3")), "älter");
    EXPECT_FALSE(update());
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].text, QStringLiteral("7.Urlaubsliste.fr3 - neu Report einfügt"));
    EXPECT_EQ(log[0].color, LogColor::Green);
    // Undoes whatever is still uncommitted. The row can be found afterwards only if the update has
    // committed its own work.
    data().RollbackWork();
    const auto rows = t.rows(QStringLiteral("SELECT DR_ID, BEZEICH FROM DRUCK"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0].toInt(), 7);
    EXPECT_EQ(rows[0][1].toString(), QStringLiteral("Urlaubsliste"));
    EXPECT_EQ(stored(7), report);

    // The older renamed file was replaced by this one.
    EXPECT_EQ(folderFiles(), QStringList{QStringLiteral("7.Urlaubsliste.~fr3")});
    QFile renamed(folder.filePath(QStringLiteral("7.Urlaubsliste.~fr3")));
    ASSERT_TRUE(renamed.open(QIODevice::ReadOnly));
    EXPECT_EQ(renamed.readAll(), report.toXml());
    EXPECT_TRUE(t.msgs.entries().isEmpty());
}

TEST_F(ReportStore, AnUnreadableFileIsAnErrorAndReplacesNothing)
{
    store(7, QStringLiteral("Urlaubsliste"), makeTemplate(QStringLiteral("Urlaubsliste")));
    writeFile(folder.filePath(QStringLiteral("7.Urlaubsliste.fr3")), "kein XML");
    // Number 8 has no row and number 7 has one, so the unreadable content is met on the insert
    // path and on the replace path.
    writeFile(folder.filePath(QStringLiteral("8.Auftrag.fr3")), "kein XML");
    EXPECT_TRUE(update());
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0].color, LogColor::Red);
    EXPECT_EQ(log[1].color, LogColor::Red);
    EXPECT_EQ(stored(7), makeTemplate(QStringLiteral("Urlaubsliste")));
    // Still just row 7: the bad file for number 8 must not leave an empty row behind.
    EXPECT_EQ(t.rows(QStringLiteral("SELECT COUNT(*) FROM DRUCK"))[0][0].toInt(), 1);
    EXPECT_EQ(folderFiles(), (QStringList{QStringLiteral("7.Urlaubsliste.~fr3"), QStringLiteral("8.Auftrag.~fr3")}));
}

TEST_F(ReportStore, ComparisonOutcomesWithoutQuestions)
{
    const QDateTime changed(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
    struct Case {
        const char* what;
        ReportTemplate file;
        QString line;
        LogColor color;
        bool replaced;
    };
    // Name, author, creation time and title agree in these cases, so no question is due and only
    // version and change time decide. The last case has a later change but build 0 against 1, and
    // it is skipped because the version counts first.
    const QList<Case> cases{
        {"higher build", makeTemplate(QStringLiteral("Liste"), QStringLiteral("2"), changed, QStringLiteral("neu")),
         QStringLiteral(" - geändert!"), LogColor::Green, true},
        {"same version, later change",
         makeTemplate(QStringLiteral("Liste"), QStringLiteral("1"), changed.addDays(1), QStringLiteral("neu")),
         QStringLiteral(" - geändert!"), LogColor::Green, true},
        {"same version and change", makeTemplate(QStringLiteral("Liste"), QStringLiteral("1"), changed, QStringLiteral("neu")),
         QStringLiteral(" - übergangen!"), LogColor::Gray, false},
        {"lower build", makeTemplate(QStringLiteral("Liste"), QStringLiteral("0"), changed.addDays(1), QStringLiteral("neu")),
         QStringLiteral(" - übergangen!"), LogColor::Gray, false},
    };
    int number = 1;
    for (const Case& c : cases) {
        const ReportTemplate original = makeTemplate(QStringLiteral("Liste"), QStringLiteral("1"), changed);
        // Each case uses a number of its own, so the rows of earlier cases cannot disturb it.
        // Their files already end in .~fr3, and so each run logs exactly one line.
        store(number, QStringLiteral("Liste"), original);
        const QString fileName = QString::number(number) + QStringLiteral(".Liste.fr3");
        addUpdateFile(fileName, c.file);
        log.clear();
        EXPECT_FALSE(update()) << c.what;
        ASSERT_EQ(log.size(), 1) << c.what;
        EXPECT_EQ(log[0].text, fileName + c.line) << c.what;
        EXPECT_EQ(log[0].color, c.color) << c.what;
        // The file carries the text "neu" and the stored template "[Titel]", so a replacement can
        // be told apart even where the versions are equal.
        EXPECT_EQ(stored(number), c.replaced ? c.file : original) << c.what;
        EXPECT_FALSE(QFile::exists(folder.filePath(fileName))) << c.what;
        ++number;
    }
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(t.msgs.entries().isEmpty());
}

TEST_F(ReportStore, DifferentTemplatesAskAndAnswersForAllHoldForTheRun)
{
    const QDateTime changed(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
    struct Case {
        const char* what;
        QList<CompareAnswer> answers;
        int questions;
        QList<bool> replaced;
    };
    // Each case gives the answers for reports 1 to 3 in order. With Nein and then Ja für Alle,
    // report 1 is asked and kept, report 2 is asked and replaced, and report 3 is replaced without
    // a question, which makes two questions. An answer for all ends with its run: the second case
    // is asked again although the first one answered Nein für Alle.
    const QList<Case> cases{
        {"Nein für Alle", {CompareAnswer::NeinFuerAlle}, 1, {false, false, false}},
        {"Ja für Alle", {CompareAnswer::JaFuerAlle}, 1, {true, true, true}},
        {"Ja, Nein, Ja", {CompareAnswer::Ja, CompareAnswer::Nein, CompareAnswer::Ja}, 3, {true, false, true}},
        {"Nein, Ja für Alle", {CompareAnswer::Nein, CompareAnswer::JaFuerAlle}, 2, {false, true, true}},
    };
    for (const Case& c : cases) {
        // The rows 1 to 3 are stored anew for each case, so those of the case before have to go
        // first.
        t.exec(QStringLiteral("DELETE FROM DRUCK"));
        // 1: another author; 2: stored under another file name; 3: newer version but earlier change.
        const ReportTemplate original = makeTemplate(QStringLiteral("Liste"), QStringLiteral("1"), changed);
        store(1, QStringLiteral("Liste"), original);
        store(2, QStringLiteral("Alt"), original);
        store(3, QStringLiteral("Liste"), original);
        // Same version and same change time as the original, so without the other author this file
        // would be skipped without a question.
        ReportTemplate other = makeTemplate(QStringLiteral("Liste"), QStringLiteral("1"), changed, QStringLiteral("neu"));
        other.options.author = QStringLiteral("Jemand");
        const QList<ReportTemplate> files{
            other, makeTemplate(QStringLiteral("Liste"), QStringLiteral("1"), changed, QStringLiteral("neu")),
            makeTemplate(QStringLiteral("Liste"), QStringLiteral("2"), changed.addDays(-1), QStringLiteral("neu"))};
        for (int i = 0; i < 3; ++i)
            addUpdateFile(QString::number(i + 1) + QStringLiteral(".Liste.fr3"), files[i]);

        log.clear();
        asked.clear();
        answers = c.answers;
        // A refused template is no error, so the run returns false even if nothing was replaced.
        EXPECT_FALSE(update()) << c.what;
        EXPECT_EQ(asked.size(), c.questions) << c.what;
        ASSERT_EQ(log.size(), 3) << c.what;
        for (int i = 0; i < 3; ++i) {
            const QString fileName = QString::number(i + 1) + QStringLiteral(".Liste.fr3");
            EXPECT_EQ(log[i].text, fileName + (c.replaced[i] ? QStringLiteral(" - geändert!") : QStringLiteral(" - übergangen!")))
                << c.what << " " << i;
            // A template refused by an answer is logged in red, whereas one skipped without a
            // question is gray.
            EXPECT_EQ(log[i].color, c.replaced[i] ? LogColor::Green : LogColor::Red) << c.what << " " << i;
            EXPECT_EQ(stored(i + 1), c.replaced[i] ? files[i] : original) << c.what << " " << i;
        }
        // The filter looks for ".fr3" as a part of the name, which ".~fr3" does not contain, so
        // renamed files do not count.
        EXPECT_EQ(folderFiles().filter(QStringLiteral(".fr3")).size(), 0) << c.what;
    }
    EXPECT_TRUE(t.msgs.entries().isEmpty());
}

} // namespace
