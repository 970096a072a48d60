// "tallwerk --arbzg <von> <bis>": the real program checks every employee of its database
// without windows and writes the findings as semicolon-separated text to standard output;
// the exit code tells none (0), findings (1), a bad call (2) and an unusable database (3).

#include "engine/arbzgbefehl.h"
#include "tests/support/arbzgfixture.h"
#include "tests/support/folderconnection.h"
#include "tests/support/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace Qt::Literals::StringLiterals;

namespace {

// Runs the built program as a separate process against a database that the fixture makes afresh in
// a temporary folder for each test. SetUp writes a holiday, three employees and their pieces of
// work through a connection that goes out of scope before a test starts the program. tallwerk()
// points the child process to that folder by TALLWERK_HOME, and the tests compare its exit code
// and output.
class ArbZgCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        dbPath = NewFolderDatabase(home.path());
        ASSERT_FALSE(dbPath.isEmpty());
        FolderConnection c(dbPath);
        ArbZgComponents k([&c](const QString& sql, const QVariantList& params) { c.exec(sql, params); }, 2024);
        k.addHoliday(QDate(2024, 3, 29), u"Karfreitag"_s);
        k.addEmployee(7001, 12, u"Berger"_s, u"Jana"_s);
        k.addEmployee(7002, 3, u"Acker; Sohn"_s, u"Max"_s);
        k.addEmployee(7003, 40, u"Ohne"_s, u"Befund"_s);
        // 10:30 of work with 45 minutes of break, then a rest of 10:00.
        k.add(7001, u"04.03. 06:00-11:00 | 04.03. 11:00-11:45 P | 04.03. 11:45-17:15 | 05.03. 03:15-09:00"_s);
        // Good Friday, four hours.
        k.add(7002, u"29.03. 08:00-12:00"_s);
        // The gap of 30 minutes counts as the break that eight hours of work need, so number 40
        // must stay out of the output.
        k.add(7003, u"05.03. 08:00-12:00 | 05.03. 12:30-16:30"_s);
    }

    ProcessResult tallwerk(const QStringList& args)
    {
        // The child inherits the whole environment plus one variable; that of the test process
        // stays unchanged.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"TALLWERK_HOME"_s, home.path());
        return RunToEnd(QStringLiteral(TALLWERK_BINARY), args, env);
    }

    QTemporaryDir home;
    QString dbPath;
};

} // namespace

TEST_F(ArbZgCommand, PrintsEveryFindingOfThePeriodByPersonnelNumber)
{
    const ProcessResult r = tallwerk({u"--arbzg"_s, u"01.03.2024"_s, u"31.03.2024"_s});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    // Number 3 comes before 12, so the order is numeric, not that of text. The semicolon inside
    // the name puts that field in quotes. Berger works 5:00 + 5:30 = 10:30 and rests from 17:15 to
    // 03:15, which is 10:00.
    EXPECT_EQ(r.out.toStdString(), "Personalnummer;Name;Datum;Regel;Wert;Grenze\n"
                                   "3;\"Acker; Sohn, Max\";29.03.2024;Sonn- und Feiertagsarbeit;4:00;0:00\n"
                                   "12;Berger, Jana;04.03.2024;Höchstarbeitszeit;10:30;10:00\n"
                                   "12;Berger, Jana;05.03.2024;Ruhezeit;10:00;11:00\n");
}

TEST_F(ArbZgCommand, APeriodWithoutFindingsPrintsTheHeaderAndExitsWithZero)
{
    // The period begins the day after Berger's short rest and ends the day before Good Friday.
    const ProcessResult r = tallwerk({u"--arbzg"_s, u"06.03.2024"_s, u"28.03.2024"_s});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.toStdString(), "Personalnummer;Name;Datum;Regel;Wert;Grenze\n");
}

TEST_F(ArbZgCommand, ABadCallExitsWithTwoAndPrintsNothing)
{
    // In turn: no dates, one date, the end before the start, an ISO date, a day that does not
    // exist, and one argument too many.
    const QList<QStringList> calls = {{u"--arbzg"_s},
                                      {u"--arbzg"_s, u"01.03.2024"_s},
                                      {u"--arbzg"_s, u"31.03.2024"_s, u"01.03.2024"_s},
                                      {u"--arbzg"_s, u"2024-03-01"_s, u"31.03.2024"_s},
                                      {u"--arbzg"_s, u"31.02.2024"_s, u"31.03.2024"_s},
                                      {u"--arbzg"_s, u"01.03.2024"_s, u"31.03.2024"_s, u"mehr"_s}};
    for (const QStringList& call : calls) {
        const ProcessResult r = tallwerk(call);
        EXPECT_EQ(r.exitCode, 2) << call.join(u' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << call.join(u' ').toStdString();
        EXPECT_TRUE(r.err.contains(u"TT.MM.JJJJ"_s)) << r.err.toStdString();
    }
}

TEST_F(ArbZgCommand, AnUnusableDatabaseExitsWithThree)
{
    QFile file(dbPath);
    // ReadWrite does not empty the file, so after resize it is still there with 4096 bytes: this
    // is a damaged database, not a missing one.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(4096));
    file.close();
    const ProcessResult r = tallwerk({u"--arbzg"_s, u"01.03.2024"_s, u"31.03.2024"_s});
    EXPECT_EQ(r.exitCode, 3) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
}

TEST_F(ArbZgCommand, TheHelpNamesTheCheck)
{
    const ProcessResult r = tallwerk({u"--help"_s});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.contains(u"tallwerk --arbzg <von> <bis>"_s)) << r.out.toStdString();
}
