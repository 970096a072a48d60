// The road from a badge swiped at a terminal to the evaluated day, with the real programs:
// tallwerk-terminal books a week of three employees (day shifts with a break, night shifts
// over midnight, a day with a change of wage type), `tallwerk --terminal-sync` imports them
// without windows, `tallwerk 0 <first> <last>` evaluates the week. A repeated import of the
// same records doubles nothing, a terminal fault during an import leaves every booking
// stored once or still on the terminal, and the unattended run tells by its exit code why it
// stopped.

#include "database/data.h"
#include "database/fbstatement.h"
#include "terminal/cpt.h"
#include "terminal/cptterminal.h"
#include "terminal/termencode.h"
#include "tests/support/folderconnection.h"
#include "tests/support/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace testing_support;

namespace {

const QDate kMonday(2024, 3, 4);
constexpr int kDayShift = 5001, kNightShift = 5002, kWageChange = 5003;   // MA_ID; MA_NR is MA_ID - 4900

TTermBooking booking(int employee, int kind, const QDateTime& moment, int wageType = 0)
{
    TTermBooking b;
    b.maNr = employee - 4900;
    b.kind = kind;
    b.moment = tv::fromDateTime(moment);
    b.laNr = wageType;
    return b;
}

using Result = ProcessResult;
using Connection = FolderConnection;

class EndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        dbPath = NewFolderDatabase(home.path());
        ASSERT_FALSE(dbPath.isEmpty());
        // The library of this test process works on the same terminals as the programs.
        qputenv("TALLWERK_CPT_ROOT", QDir(home.path()).filePath(u"Terminal"_s).toLocal8Bit());
        init_bbs();
        {
            Connection c(dbPath);
            c.exec(u"INSERT INTO FEIERTAG (FID, ART, JAHR, BEZ, SORTDATE, DATUM, AKTIV, URLAUB, KURZARB, UNBEZ) "
                   "VALUES (4000, 1, 2024, 'Neujahr', ?, '01.01.2024', 1, 0, 0, 0)"_s,
                   {QDate(2024, 1, 1)});
            c.exec(u"INSERT INTO WOCHENMOD (WMOD_ID, WMOD_NAME, WMOD_BEG, WMOD_TGSOLL, WMOD_NACHTBEG, WMOD_NACHTEND) "
                   "VALUES (4001, 'Normal', ?, 8, ?, ?)"_s,
                   {QDate(2020, 1, 1), QTime(22, 0), QTime(6, 0)});
            c.exec(u"INSERT INTO LOHNARTEN (LA_ID, LA_NR, LA_NAME, LA_TERM) VALUES (4007, 7, 'Montage', 1)"_s);
            for (const int id : {kDayShift, kNightShift, kWageChange}) {
                c.exec(u"INSERT INTO MITARBEITER (MA_ID, MA_NR, MA_VNAME, MA_NAME, MA_EINTDAT, MA_AUSGESCHIE, MA_WMOD) "
                       "VALUES (?, ?, 'Eva', ?, ?, 0, 'Normal')"_s,
                       {id, id - 4900, u"Schicht %1"_s.arg(id), QDate(2020, 1, 1)});
                c.exec(u"INSERT INTO AUSWEIS (AW_ID, AW_MAID, AW_NR, AW_TERM1) VALUES (?, ?, ?, '1')"_s,
                       {id + 1000, id, u"B%1"_s.arg(id)});
            }
        }
        QFile ini(QDir(home.path()).filePath(u"tallwerk.ini"_s));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[CPT Termanal]\r\nSystemNr=1\r\nKnotenNr=1\r\nTerm1KonfName=CPT10\r\nTerm1Hardware=1A\r\n"
                  "Term1Version=2.1\r\nUhrSynchronisieren=1\r\nBuchungen=1\r\n");
        ini.close();
        ASSERT_EQ(terminal({u"init"_s, u"--config"_s, u"CPT10"_s, u"--hardware"_s, u"1A"_s, u"--version"_s, u"2.1"_s})
                      .exitCode,
                  0);
    }
    void TearDown() override
    {
        init_bbs();
        qunsetenv("TALLWERK_CPT_ROOT");
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(u"TALLWERK_CPT_ROOT"_s);   // the programs find the terminals below their program folder
        env.insert(u"TALLWERK_HOME"_s, home.path());
        return env;
    }
    Result start(const char* binary, const QStringList& args, const std::function<void(QProcess&)>& watch = {})
    {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(QString::fromLocal8Bit(binary), args);
        if (watch)
            watch(p);
        Result r;
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
            ADD_FAILURE() << binary << " did not end";
            return r;
        }
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out += QString::fromLocal8Bit(p.readAllStandardOutput());
        r.err = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }
    Result terminal(const QStringList& args) { return start(TALLWERK_TERMINAL_BINARY, args); }
    Result tallwerk(const QStringList& args) { return start(TALLWERK_BINARY, args); }
    Result sync() { return tallwerk({u"--terminal-sync"_s}); }

    void swipe(int employee, const char* kind, const QDate& day, const char* time)
    {
        const Result r = terminal({u"swipe"_s, QString::number(employee - 4900), QString::fromLatin1(kind),
                                   day.toString(u"dd.MM.yyyy"_s), QString::fromLatin1(time)});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    }
    // A record the simulator's swipe cannot write (a wage type with its number), as raw hex.
    void put(int employee, int kind, const QDate& day, QTime time, int wageType)
    {
        int kindByte = 0;
        QByteArray text;
        ASSERT_TRUE(TTermEncode(u"CPT10"_s).Encode(booking(employee, kind, QDateTime(day, time), wageType), kindByte, text));
        const Result r = terminal({u"put"_s, u"2"_s, u"0x%1"_s.arg(kindByte, 2, 16, QLatin1Char('0')),
                                   QString::fromLatin1(text.toHex())});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    }
    int chainCount(int chain)
    {
        int count = 0;
        EXPECT_EQ(CptTerminal(qEnvironmentVariable("TALLWERK_CPT_ROOT"), 1, 1).Chain(chain).Count(count), cpt::Ok);
        return count;
    }
    QString chainFile(int chain) const { return QDir(home.path()).filePath(u"Terminal/1-1/chain%1.dat"_s.arg(chain)); }

    int storedBookings()
    {
        Connection c(dbPath);
        return c.rows(u"SELECT COUNT(*) FROM ZEITBU"_s)[0][0].toInt();
    }
    // "ist soll ps nacht gleit begin-end" of every employee's day, one line each.
    QStringList week()
    {
        Connection c(dbPath);
        QStringList out;
        for (const QVariantList& r : c.rows(
                 u"SELECT MIKAL_MAID, MIKAL_DATE, MIKAL_IST, MIKAL_SOLL, MIKAL_PSDAUER, MIKAL_NACHT, MIKAL_GLEIT, "
                 "MIKAL_BEG, MIKAL_END FROM MIKAL WHERE MIKAL_DATE BETWEEN ? AND ? ORDER BY MIKAL_MAID, MIKAL_DATE"_s,
                 {kMonday, kMonday.addDays(4)}))
            out << u"%1 %2 ist=%3 soll=%4 ps=%5 nacht=%6 gleit=%7 %8-%9"_s.arg(r[0].toInt())
                       .arg(r[1].toDate().toString(u"dd.MM"_s))
                       .arg(r[2].toInt())
                       .arg(r[3].toInt())
                       .arg(r[4].toInt())
                       .arg(r[5].toInt())
                       .arg(r[6].toInt())
                       .arg(r[7].toTime().toString(u"HH:mm"_s), r[8].toTime().toString(u"HH:mm"_s));
        return out;
    }
    QStringList wageTypeComponents(int employee, const QDate& day)
    {
        Connection c(dbPath);
        QStringList out;
        for (const QVariantList& r : c.rows(u"SELECT BEGIN_ZEIT, ENDE_ZEIT, LAID FROM ZBKOMP WHERE MAID = ? AND DATUM = ? "
                                            "ORDER BY BEGIN_ZEIT"_s,
                                            {employee, day}))
            out << u"%1-%2 la%3"_s.arg(r[0].toDateTime().toString(u"HH:mm"_s), r[1].toDateTime().toString(u"HH:mm"_s))
                       .arg(r[2].toInt());
        return out;
    }

    // Day shifts with a break for kDayShift, night shifts over midnight for kNightShift and
    // a day with the wage type 7 from 10:00 to 12:00 for kWageChange, Monday to Friday.
    void swipeTheWeek();
    QByteArray fileText(const QString& name)
    {
        QFile file(QDir(home.path()).filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
    }

    QTemporaryDir home;
    QString dbPath;
};

// ---------------------------------------------------------------------------------------

void EndToEnd::swipeTheWeek()
{
    for (int day = 0; day < 5; ++day) {
        const QDate d = kMonday.addDays(day);
        swipe(kDayShift, "kommt", d, "07:00");
        swipe(kDayShift, "pause", d, "12:00");
        swipe(kDayShift, "auspause", d, "12:30");
        swipe(kDayShift, "geht", d, "15:30");
        if (day < 4) {
            swipe(kNightShift, "kommt", d, "22:00");
            swipe(kNightShift, "geht", d.addDays(1), "06:00");
        }
        swipe(kWageChange, "kommt", d, "08:00");
        if (day == 2) {
            put(kWageChange, termkind::LohnartBeginn, d, QTime(10, 0), 7);
            put(kWageChange, termkind::LohnartEnde, d, QTime(12, 0), 0);
        }
        swipe(kWageChange, "geht", d, "16:00");
    }
}

TEST_F(EndToEnd, AWeekSwipedAtTheTerminalIsImportedOnceAndEvaluated)
{
    swipeTheWeek();
    ASSERT_EQ(chainCount(2), 40);
    QFile::copy(chainFile(2), QDir(home.path()).filePath(u"chain2.kopie"_s));

    const Result first = sync();
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_TRUE(first.out.contains(u"!!! Mitarbeiterausweise\n"_s)) << first.out.toStdString();
    EXPECT_TRUE(first.out.contains(u"40 Buchungen wurden importiert!\n"_s)) << first.out.toStdString();
    EXPECT_TRUE(first.out.endsWith(u"!!! ENDE !!!\n"_s)) << first.out.toStdString();
    EXPECT_EQ(chainCount(2), 0);
    EXPECT_EQ(chainCount(1), 4) << "the badges of the three employees and the wage type were not sent";
    EXPECT_EQ(storedBookings(), 40);

    const Result evaluation = tallwerk({u"0"_s, u"04.03.2024"_s, u"08.03.2024"_s});
    ASSERT_EQ(evaluation.exitCode, 0) << evaluation.out.toStdString() << evaluation.err.toStdString();
    const QStringList expected = {
        u"5001 04.03 ist=480 soll=480 ps=30 nacht=0 gleit=0 07:00-15:30"_s,
        u"5001 05.03 ist=480 soll=480 ps=30 nacht=0 gleit=0 07:00-15:30"_s,
        u"5001 06.03 ist=480 soll=480 ps=30 nacht=0 gleit=0 07:00-15:30"_s,
        u"5001 07.03 ist=480 soll=480 ps=30 nacht=0 gleit=0 07:00-15:30"_s,
        u"5001 08.03 ist=480 soll=480 ps=30 nacht=0 gleit=0 07:00-15:30"_s,
        u"5002 04.03 ist=120 soll=480 ps=0 nacht=120 gleit=-360 22:00-23:59"_s,
        u"5002 05.03 ist=480 soll=480 ps=0 nacht=480 gleit=0 00:00-23:59"_s,
        u"5002 06.03 ist=480 soll=480 ps=0 nacht=480 gleit=0 00:00-23:59"_s,
        u"5002 07.03 ist=480 soll=480 ps=0 nacht=480 gleit=0 00:00-23:59"_s,
        u"5002 08.03 ist=360 soll=480 ps=0 nacht=360 gleit=-120 00:00-06:00"_s,
        u"5003 04.03 ist=480 soll=480 ps=0 nacht=0 gleit=0 08:00-16:00"_s,
        u"5003 05.03 ist=480 soll=480 ps=0 nacht=0 gleit=0 08:00-16:00"_s,
        u"5003 06.03 ist=480 soll=480 ps=0 nacht=0 gleit=0 08:00-16:00"_s,
        u"5003 07.03 ist=480 soll=480 ps=0 nacht=0 gleit=0 08:00-16:00"_s,
        u"5003 08.03 ist=480 soll=480 ps=0 nacht=0 gleit=0 08:00-16:00"_s,
    };
    EXPECT_EQ(week(), expected);
    EXPECT_EQ(wageTypeComponents(kWageChange, kMonday.addDays(2)),
              (QStringList{u"08:00-10:00 la0"_s, u"10:00-12:00 la4007"_s, u"12:00-16:00 la0"_s}));

    // The terminal still holds the same records, as after a run that was cut off before
    // releasing them: importing again doubles nothing.
    ASSERT_TRUE(QFile::remove(chainFile(2)));
    ASSERT_TRUE(QFile::copy(QDir(home.path()).filePath(u"chain2.kopie"_s), chainFile(2)));
    const Result second = sync();
    ASSERT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_TRUE(second.out.contains(u"40 Buchungen waren schon gespeichert!\n0 Buchungen wurden importiert!\n"_s))
        << second.out.toStdString();
    EXPECT_EQ(storedBookings(), 40);
    EXPECT_EQ(chainCount(2), 0);
    ASSERT_EQ(tallwerk({u"0"_s, u"04.03.2024"_s, u"08.03.2024"_s}).exitCode, 0);
    EXPECT_EQ(week(), expected);
}

// A fault put on the terminal while the program imports a long chain: once it has marked
// half of the records, and once it has marked them all (and stores the bookings, after
// which it would release them). Wherever the fault lands, no booking is stored twice and
// none is lost, and the next run brings in the rest.
TEST_F(EndToEnd, AFaultDuringTheImportLeavesEveryBookingStoredOnceOrOnTheTerminal)
{
    constexpr int kBookings = 400;
    struct Case { const char* name; int markedBeforeFault; };
    const Case cases[] = {{"while the chain is read", kBookings / 2}, {"once every record is read", kBookings}};
    const CptTerminal onDisk(qEnvironmentVariable("TALLWERK_CPT_ROOT"), 1, 1);
    const auto marked = [&] {
        QList<CptChainFile::Record> records;
        onDisk.Chain(2).ReadAll(records);
        return int(std::count_if(records.begin(), records.end(), [](const auto& r) { return r.status != 0; }));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            Connection db(dbPath);
            db.exec(u"DELETE FROM ZEITBU"_s);
            db.exec(u"UPDATE MITARBEITER SET MA_LASTBUID = NULL, MA_STATUS = 0"_s);
        }
        const TTermEncode encode(u"CPT10"_s);
        for (int i = 0; i < kBookings; ++i) {
            const QDateTime at(kMonday.addDays(i / 2), QTime(i % 2 == 0 ? 7 : 15, 0));
            int kindByte = 0;
            QByteArray text;
            ASSERT_TRUE(encode.Encode(booking(kDayShift, i % 2 == 0 ? termkind::Kommt : termkind::Geht, at), kindByte, text));
            ASSERT_EQ(cpt_load(1, 1, 2, text.constData(), kindByte), cpt::Ok);
        }

        const Result faulted = start(TALLWERK_BINARY, {u"--terminal-sync"_s}, [&](QProcess& p) {
            QByteArray seen;
            while (!seen.contains("!!! Buchungen") && p.waitForReadyRead(60000))
                seen += p.readAllStandardOutput();
            while (marked() < c.markedBeforeFault && !p.waitForFinished(1)) {
            }
            ASSERT_EQ(CptTerminal(onDisk).InjectFault(cpt::ReplyTimeout, 1), cpt::Ok);
        });
        int code = 0, count = 0;
        CptTerminal(onDisk).PendingFault(code, count);
        if (code == 0) {   // the fault hit the run
            EXPECT_EQ(faulted.exitCode, 1);
            EXPECT_TRUE(faulted.err.contains(u"Fehler Nr. 199 mit CPT Terminal"_s)) << faulted.err.toStdString();
        } else {
            ASSERT_EQ(CptTerminal(onDisk).InjectFault(0, 0), cpt::Ok);
        }
        {
            Connection db(dbPath);
            const auto moments = db.rows(u"SELECT ZS_BUTIME, COUNT(*) FROM ZEITBU GROUP BY ZS_BUTIME"_s);
            for (const QVariantList& r : moments)
                EXPECT_EQ(r[1].toInt(), 1) << r[0].toDateTime().toString().toStdString() << " stored twice";
            // The terminal gives its records up only together, once all of them are stored.
            EXPECT_TRUE(moments.size() == kBookings || chainCount(2) == kBookings)
                << moments.size() << " stored, " << chainCount(2) << " on the terminal";
        }

        const Result again = sync();
        ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
        EXPECT_EQ(storedBookings(), kBookings);
        EXPECT_EQ(chainCount(2), 0);
    }
}

TEST_F(EndToEnd, TheUnattendedRunTellsWhyItStopped)
{
    struct Case { const char* name; std::function<void()> prepare; int exitCode; const char* reason; };
    const QList<Case> cases = {
        {"no slot matches the terminal",
         [&] { ASSERT_EQ(terminal({u"init"_s, u"--config"_s, u"CPT11"_s}).exitCode, 0); }, 1,
         "Kein gespeicherter Terminalplatz passt zum Terminal 1-1 (Konfiguration \"CPT11\", Hardware 1A, Version 2.1)."},
        {"the terminal does not answer", [&] { ASSERT_EQ(terminal({u"fail"_s, u"199"_s}).exitCode, 0); }, 1,
         "Das Terminal 1-1 antwortet nicht (Fehler Nr. 199: Timeout in Reply Message.)"},
        {"another exchange keeps the terminal reserved", [&] {
             ASSERT_EQ(open_system(1), cpt::Ok);
             ASSERT_EQ(cpt_lock(1, 1), cpt::Ok);
         }, 1, "Fehler Nr. 199 mit CPT Terminal: Timeout in Reply Message."},
        {"the database is unusable", [&] {
             QFile file(dbPath);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             ASSERT_TRUE(file.resize(4096));
         }, 3, "ist beschädigt"},
    };
    swipe(kDayShift, "kommt", kMonday, "07:00");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        const Result r = sync();
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.reason))) << r.err.toStdString();
        ASSERT_EQ(terminal({u"init"_s, u"--config"_s, u"CPT10"_s, u"--hardware"_s, u"1A"_s, u"--version"_s, u"2.1"_s})
                      .exitCode,
                  0);
        ASSERT_EQ(terminal({u"fail"_s, u"0"_s}).exitCode, 0);
        init_bbs();
    }
    EXPECT_EQ(chainCount(2), 1) << "a failed run released the booking";
}

TEST_F(EndToEnd, TheHelpListsTheUnattendedRun)
{
    const Result r = tallwerk({u"--help"_s});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.contains(u"tallwerk --terminal-sync"_s)) << r.out.toStdString();
    EXPECT_EQ(tallwerk({u"--terminal-sync"_s, u"jetzt"_s}).exitCode, 2);
}

} // namespace

// The whole road: swiped at the terminal, imported and evaluated without windows, and both
// payroll files written by the month's close; every line checked against the week as worked.
// The week after, the day shift takes a vacation day and is sick a day: both kinds name a
// wage type, so both days are paid in both files.
TEST_F(EndToEnd, TheWeekSwipedAtTheTerminalArrivesInBothPayrollFiles)
{
    swipeTheWeek();
    ASSERT_EQ(sync().exitCode, 0);
    ASSERT_EQ(tallwerk({u"0"_s, u"04.03.2024"_s, u"08.03.2024"_s}).exitCode, 0);
    {
        Connection c(dbPath);
        c.exec(u"INSERT INTO LOHNARTEN (LA_ID, LA_NR, LA_NAME) VALUES (4060, 60, 'Urlaubsentgelt')"_s);
        c.exec(u"INSERT INTO LOHNARTEN (LA_ID, LA_NR, LA_NAME) VALUES (4061, 61, 'Lohnfortzahlung')"_s);
        c.exec(u"INSERT INTO ANWESABW (ANWABW_ID, KONTO_NR, ANWABW_TYP, ANWABW_BEZ, ANWABW_VRMODE, ANWABW_LAID) "
               "VALUES (4100, 0, 0, 'Urlaub', 1, 4060)"_s);
        c.exec(u"INSERT INTO ANWESABW (ANWABW_ID, KONTO_NR, ANWABW_TYP, ANWABW_BEZ, ANWABW_VRMODE, ANWABW_LAID) "
               "VALUES (4101, 0, 0, 'Krankheit', 2, 4061)"_s);
        // As the vacation and the absence window book them.
        c.exec(u"UPDATE MIKAL SET MIKAL_UIST = 1, MIKAL_ABW = 4100 WHERE MIKAL_MAID = ? AND MIKAL_DATE = ?"_s,
               {kDayShift, kMonday.addDays(7)});
        c.exec(u"UPDATE MIKAL SET MIKAL_ABW = 4101 WHERE MIKAL_MAID = ? AND MIKAL_DATE = ?"_s, {kDayShift, kMonday.addDays(8)});
    }
    ASSERT_EQ(tallwerk({QString::number(kDayShift), u"11.03.2024"_s, u"12.03.2024"_s}).exitCode, 0);

    const Result text = tallwerk({u"--export-lohn"_s, u"01.03.2024"_s, u"31.03.2024"_s,
                                  QDir(home.path()).filePath(u"Export.txt"_s)});
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    const Result xml = tallwerk({u"--export-xml"_s, u"01.03.2024"_s, u"31.03.2024"_s,
                                 QDir(home.path()).filePath(u"Export.xml"_s)});
    ASSERT_EQ(xml.exitCode, 0) << xml.err.toStdString();

    // The components as worked, by hand: the day shift 07:00-12:00, its break 12:00-12:30 and
    // 12:30-15:30; the night shift 22:00-24:00 of its first day and 00:00-06:00 of its next;
    // the wage-type day 08:00-10:00, 10:00-12:00 on "Montage" (7), 12:00-16:00. The day
    // shift's credits of the next week follow its worked days, with their kind as title.
    struct Piece { int number; int day; const char* wageType; int status; const char* time; const char* title = ""; };
    QList<Piece> pieces;
    for (int day = 0; day < 5; ++day)
        pieces << Piece{101, day, "", 1, "05:00:00"} << Piece{101, day, "", 2, "00:30:00"} << Piece{101, day, "", 1, "03:00:00"};
    pieces << Piece{101, 7, "60", 1, "08:00:00", "Urlaub"} << Piece{101, 8, "61", 1, "08:00:00", "Krankheit"};
    pieces << Piece{102, 0, "", 1, "02:00:00"};
    for (int day = 1; day < 5; ++day) {
        pieces << Piece{102, day, "", 1, "06:00:00"};
        if (day < 4)
            pieces << Piece{102, day, "", 1, "02:00:00"};
    }
    for (int day = 0; day < 5; ++day) {
        if (day == 2)
            pieces << Piece{103, day, "", 1, "02:00:00"} << Piece{103, day, "7", 1, "02:00:00"} << Piece{103, day, "", 1, "04:00:00"};
        else
            pieces << Piece{103, day, "", 1, "08:00:00"};
    }
    const QHash<QString, QString> wageTypeNames{{u"7"_s, u"Montage"_s}, {u"60"_s, u"Urlaubsentgelt"_s},
                                                {u"61"_s, u"Lohnfortzahlung"_s}};

    QByteArray expectedText = "\"PERSONALNR\";\"NAME\";\"VORNAME\";\"DATUM\";\"LOHNART\";\"LANAME\";\"AUFTRAG\";"
                              "\"TITEL\";\"STATUS\";\"STUNDEN\"\r\n";
    QString expectedXml = u"<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>\n<Tallwerk Version=\"3\">\n"_s;
    for (const Piece& p : pieces) {
        const QString date = kMonday.addDays(p.day).toString(u"dd.MM.yyyy"_s);
        const QString wageType = QString::fromLatin1(p.wageType);
        expectedText += u"\"%1\";\"Schicht %2\";\"Eva\";\"%3\";\"%4\";\"%5\";\"\";\"%6\";\"%7\";\"%8\"\r\n"_s
                            .arg(p.number).arg(p.number + 4900).arg(date, wageType, wageTypeNames.value(wageType))
                            .arg(QString::fromLatin1(p.title)).arg(p.status).arg(QString::fromLatin1(p.time))
                            .toLatin1();
        if (p.status != 1)
            continue;  // the XML file carries the work, not the breaks
        const QTime time = QTime::fromString(QString::fromLatin1(p.time), u"HH:mm:ss"_s);
        expectedXml += u"  <Bewegdaten>\n    <Personalnummer>%1</Personalnummer>\n    <Anfangsdatum>%2</Anfangsdatum>\n"
                       "    <Enddatum>%2</Enddatum>\n"_s.arg(p.number).arg(date);
        if (!wageType.isEmpty())
            expectedXml += u"    <Lohnart>%1</Lohnart>\n"_s.arg(wageType);
        expectedXml += u"    <Arbeitsstunden>%1,00</Arbeitsstunden>\n  </Bewegdaten>\n"_s.arg(time.hour());
    }
    expectedXml += u"</Tallwerk>\n"_s;
    EXPECT_EQ(fileText(u"Export.txt"_s).toStdString(), expectedText.toStdString());
    EXPECT_EQ(fileText(u"Export.xml"_s).toStdString(), expectedXml.toLatin1().toStdString());
    EXPECT_TRUE(text.out.contains(u"32 Zeilen für 3 Mitarbeiter"_s)) << text.out.toStdString();
    EXPECT_TRUE(text.out.contains(u"Abwesenheit 16:00 h"_s)) << text.out.toStdString();

    // A period without components writes nothing and says so; a bad date is a bad call.
    const Result empty = tallwerk({u"--export-lohn"_s, u"01.04.2024"_s, u"30.04.2024"_s,
                                   QDir(home.path()).filePath(u"April.txt"_s)});
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_TRUE(empty.err.contains(u"Keine Daten für den Export vorhanden"_s)) << empty.err.toStdString();
    EXPECT_FALSE(QFile::exists(QDir(home.path()).filePath(u"April.txt"_s)));
    EXPECT_EQ(tallwerk({u"--export-xml"_s, u"31.03.2024"_s, u"01.03.2024"_s, u"x.xml"_s}).exitCode, 2);
    EXPECT_EQ(tallwerk({u"--export-xml"_s, u"01.03.2024"_s}).exitCode, 2);
}

// The month's close does not pay a change the evaluation has not seen: a booking swiped after
// the evaluation stops both exports with the employee's name, until the day is evaluated
// or the export is forced.
TEST_F(EndToEnd, AnExportStopsAtBookingsSwipedAfterTheEvaluationUnlessForced)
{
    swipeTheWeek();
    ASSERT_EQ(sync().exitCode, 0);
    ASSERT_EQ(tallwerk({u"0"_s, u"04.03.2024"_s, u"08.03.2024"_s}).exitCode, 0);
    const QDate saturday = kMonday.addDays(5);
    swipe(kDayShift, "kommt", saturday, "08:00");
    swipe(kDayShift, "geht", saturday, "10:00");
    ASSERT_EQ(sync().exitCode, 0);

    const QString textFile = QDir(home.path()).filePath(u"Export.txt"_s);
    const QString xmlFile = QDir(home.path()).filePath(u"Export.xml"_s);
    for (const QString& option : {u"--export-lohn"_s, u"--export-xml"_s}) {
        SCOPED_TRACE(option.toStdString());
        const QString file = option == u"--export-lohn"_s ? textFile : xmlFile;
        const Result stopped = tallwerk({option, u"01.03.2024"_s, u"31.03.2024"_s, file});
        EXPECT_EQ(stopped.exitCode, 1);
        EXPECT_TRUE(stopped.err.contains(u"Schicht 5001, Eva (101): nicht abgerechnet: 09.03.2024"_s)) << stopped.err.toStdString();
        EXPECT_FALSE(stopped.err.contains(u"5002"_s)) << "only the employee with the change";
        EXPECT_FALSE(QFile::exists(file));

        const Result forced = tallwerk({option, u"01.03.2024"_s, u"31.03.2024"_s, file, u"--force"_s});
        EXPECT_EQ(forced.exitCode, 0) << forced.err.toStdString();
        EXPECT_TRUE(QFile::exists(file));
    }

    ASSERT_EQ(tallwerk({u"0"_s, u"09.03.2024"_s}).exitCode, 0);
    const Result text = tallwerk({u"--export-lohn"_s, u"01.03.2024"_s, u"31.03.2024"_s, textFile});
    EXPECT_EQ(text.exitCode, 0) << text.err.toStdString();
    // 30 rows of the week and Saturday's two hours: what is paid, and the breaks beside it.
    EXPECT_TRUE(text.out.startsWith(u"31 Zeilen für 3 Mitarbeiter nach %1 geschrieben: 114:00 h bezahlt (Arbeit 114:00 h, "
                                    "Abwesenheit 0:00 h), Pausen 2:30 h."_s.arg(textFile)))
        << text.out.toStdString();
    const Result xml = tallwerk({u"--export-xml"_s, u"01.03.2024"_s, u"31.03.2024"_s, xmlFile});
    EXPECT_EQ(xml.exitCode, 0) << xml.err.toStdString();
    EXPECT_TRUE(xml.out.startsWith(u"26 Zeilen für 3 Mitarbeiter"_s)) << xml.out.toStdString();
}
