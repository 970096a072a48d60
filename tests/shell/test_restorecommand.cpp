// "tallwerk --restore" without windows: where users log in with a password only an
// administrator may restore, with the password read from standard input; and a backup file
// that inflates beyond the size it declares is refused within bounded memory.

#include "database/backupcontainer.h"
#include "shell/login.h"
#include "shell/passwords.h"
#include "tests/shell/workstation.h"

#include <QDateTime>
#include <QTemporaryFile>
#include <QtEndian>
#include <gtest/gtest.h>
#include <zlib.h>

#include <fcntl.h>
#include <iostream>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace testing_support;
using namespace Qt::Literals::StringLiterals;

namespace {

// One employee's name shows whether a restore took place: the backup is taken while it is
// kRestored, then the database is set to kBefore, so only a successful restore brings kRestored
// back. Each test starts the real program on a fresh database and judges exit code, error text and
// that name together. The first tests cover who may restore and which modes ask for no login. The
// last one builds a compressed file that lies about its size and compares the program's peak
// memory with that of a run refused at once.
const QString kBefore = u"Bisher"_s;
const QString kRestored = u"Gesichert"_s;

class RestoreCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        databasePath = NewFolderDatabase(folder.path());
        ASSERT_FALSE(databasePath.isEmpty());
        station = std::make_unique<Workstation>(databasePath, QString());
        FolderConnection(databasePath)
            .exec(u"INSERT INTO MITARBEITER (MA_ID, MA_NR, MA_NAME, MA_EINTDAT, MA_AUSGESCHIE) "
                  "VALUES (7001, 1, ?, '01.01.2020', 0)"_s,
                  {kRestored});
        backupFile = QDir(station->home()).filePath(u"sicherung.bak"_s);
        takeBackup();
    }

    // The backup holds the database as it is with kRestored; the database then has kBefore.
    void takeBackup()
    {
        setName(kRestored);
        const ProcessResult saved = tallwerk({u"--backup"_s, backupFile});
        ASSERT_EQ(saved.exitCode, 0) << saved.err.toStdString();
        setName(kBefore);
    }

    ProcessResult tallwerk(const QStringList& args, const QByteArray& input = {})
    {
        return station->run(QStringLiteral(TALLWERK_BINARY), args, input);
    }
    void setName(const QString& name)
    {
        // The connection is a temporary that ends with this statement, so the test holds none open
        // while the program runs.
        FolderConnection(databasePath).exec(u"UPDATE MITARBEITER SET MA_NAME = ? WHERE MA_ID = 7001"_s, {name});
    }
    QString name()
    {
        return FolderConnection(databasePath).rows(u"SELECT MA_NAME FROM MITARBEITER WHERE MA_ID = 7001"_s).value(0).value(0).toString();
    }
    void addUser(int id, const QString& name, const QString& password, bool admin, bool active = true)
    {
        // A user without a password has an empty KENNWORT.
        const auto stored = password.isEmpty() ? std::optional<QString>(QString()) : StorePassword(password);
        // Without a stored form of the password the helper stops here and inserts no user.
        ASSERT_TRUE(stored.has_value());
        // ISNOTAKTIV is the inverse of the parameter: active = true is stored as 0.
        FolderConnection(databasePath)
            .exec(u"INSERT INTO BENUTZER (ID, NAME, KENNWORT, ISADMIN, ISINVARIABLE, ISNOTAKTIV, ACCESS) "
                  "VALUES (?, ?, ?, ?, 0, ?, ?)"_s,
                  {id, name, *stored, admin ? 1 : 0, active ? 0 : 1, QString(32, u'F')});
    }

    QTemporaryDir folder;
    QString databasePath;
    QString backupFile;
    std::unique_ptr<Workstation> station;
};

TEST_F(RestoreCommand, WhereUsersHavePasswordsOnlyAnAdministratorMayRestore)
{
    // Three kinds of user: an active administrator, an active clerk and a deactivated
    // administrator. Alte's case uses her right password, so only her deactivation can be the
    // reason for the refusal.
    addUser(1, u"Chefin"_s, u"Geheim 1"_s, true);
    addUser(2, u"Kurt"_s, u"kurt"_s, false);
    addUser(3, u"Alte"_s, u"alt"_s, true, false);
    takeBackup();   // with its users: a restore brings them back
    struct Case
    {
        const char* name;
        QStringList extra;      // after "--restore <file>"
        QByteArray input;       // standard input
        int exitCode;
        const char* message;    // part of standard error
    };
    // The order matters: the two successful restores come last, and the second needs the users
    // that the first one brought back from the backup. Names match in any case, passwords do not:
    // "chefin" is accepted, "geheim 1" is refused. The last input ends in a carriage return and a
    // line feed, neither of which may count as part of the password.
    const Case cases[] = {
        {"no user named", {}, "Geheim 1\n", 2, "--user <Name> eines Administrators"},
        {"a wrong password", {u"--user"_s, u"Chefin"_s}, "geheim 1\n", 2, "nicht angemeldet werden"},
        {"no password at all", {u"--user"_s, u"Chefin"_s}, {}, 2, "nicht angemeldet werden"},
        {"an unknown user", {u"--user"_s, u"Niemand"_s}, "Geheim 1\n", 2, "nicht angemeldet werden"},
        {"a deactivated administrator", {u"--user"_s, u"Alte"_s}, "alt\n", 2, "nicht angemeldet werden"},
        {"a clerk with his password", {u"--user"_s, u"Kurt"_s}, "kurt\n", 2, "\"Kurt\" ist kein Administrator"},
        {"the password as an argument", {u"--user"_s, u"Chefin"_s, u"--password"_s, u"Geheim 1"_s}, {}, 2,
         "--restore erwartet"},
        {"the administrator, her name in other case", {u"--user"_s, u"chefin"_s}, "Geheim 1\n", 0, ""},
        {"the administrator, --user first", {u"--user"_s, u"Chefin"_s}, "Geheim 1\r\n", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A successful case leaves kRestored behind, so each case starts again from kBefore.
        setName(kBefore);
        QStringList args{u"--restore"_s};
        if (QString::fromLatin1(c.name).contains(u"first"_s))
            args = QStringList{u"--restore"_s} + c.extra + QStringList{backupFile};
        else
            args << backupFile << c.extra;
        const ProcessResult r = tallwerk(args, c.input);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(u"Geheim"_s)) << "the password was written out";
        // The exit code alone would not show a refusal that had already written to the database.
        EXPECT_EQ(name(), c.exitCode == 0 ? kRestored : kBefore);
        // Code 2 covers a refused login as well as wrong arguments, so either the notice that
        // nothing changed or the usage text is accepted.
        if (c.exitCode == 2) {
            EXPECT_TRUE(r.err.contains(u"nichts verändert"_s) || r.err.contains(u"Aufruf:"_s)) << r.err.toStdString();
        }
    }
}

TEST_F(RestoreCommand, BackupAndExportsStayUnattendedWhereUsersHavePasswords)
{
    addUser(1, u"Chefin"_s, u"Geheim 1"_s, true);
    const ProcessResult saved = tallwerk({u"--backup"_s, QDir(station->home()).filePath(u"nacht.bak"_s)});
    EXPECT_EQ(saved.exitCode, 0) << saved.err.toStdString();
    for (const QString& option : {u"--export-lohn"_s, u"--export-xml"_s}) {
        SCOPED_TRACE(option.toStdString());
        const ProcessResult r = tallwerk({option, u"01.03.2024"_s, u"31.03.2024"_s, QDir(station->home()).filePath(u"lohn"_s)});
        // Only code 2 is ruled out: the question is whether a login was demanded, not whether this
        // nearly empty database yields an export.
        EXPECT_NE(r.exitCode, 2) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(u"Administrator"_s)) << r.err.toStdString();
    }
    // A user named for another mode is an error and is not silently ignored.
    const ProcessResult withUser = tallwerk({u"--backup"_s, QDir(station->home()).filePath(u"x.bak"_s), u"--user"_s, u"Chefin"_s});
    EXPECT_EQ(withUser.exitCode, 2);
    EXPECT_TRUE(withUser.err.contains(u"--user gilt nur für --restore"_s)) << withUser.err.toStdString();
}

TEST_F(RestoreCommand, WithoutUsersWithPasswordsTheRestoreRunsUnattended)
{
    // An administrator exists but has no password, so it is passwords, not user rows, that make
    // the login necessary.
    addUser(1, u"Offen"_s, QString(), true);
    const ProcessResult r = tallwerk({u"--restore"_s, backupFile});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(name(), kRestored);
}

// ---------------------------------------------------------------------------------------
// A decompression bomb: a small backup file whose stream inflates far beyond the dump size
// its head declares.

struct Measured
{
    // Stays -1 if the program could not be started or was ended by a signal; a real exit code is
    // never negative.
    int exitCode = -1;
    long peakKb = 0;   // the largest resident set of the program
    QString err;
};

// Runs the program to its end and measures its memory.
Measured runMeasured(const QString& program, const QStringList& args, const QProcessEnvironment& env)
{
    Measured m;
    QTemporaryFile err;
    if (!err.open())
        return m;
    // These arrays own the text that argv and envp point into, so they must stay alive and
    // unchanged until posix_spawn has returned.
    std::vector<QByteArray> argBytes{QFile::encodeName(program)};
    for (const QString& a : args)
        argBytes.push_back(a.toLocal8Bit());
    std::vector<QByteArray> envBytes;
    for (const QString& e : env.toStringList())
        envBytes.push_back(e.toLocal8Bit());
    std::vector<char*> argv, envp;
    for (QByteArray& a : argBytes)
        argv.push_back(a.data());
    // posix_spawn finds the end of both lists by a null pointer.
    argv.push_back(nullptr);
    for (QByteArray& e : envBytes)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // Standard error goes to a file rather than a pipe, so the program cannot block on a full pipe
    // while nobody reads.
    posix_spawn_file_actions_adddup2(&actions, err.handle(), 2);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return m;
    int status = 0;
    // wait4 reports the usage of this one child, whereas getrusage would combine all children
    // waited for so far.
    rusage usage{};
    // With WNOHANG the result is 0 while the program still runs. The loop looks every 50 ms and
    // kills the program after about two minutes of sleeping; the blocking wait4 then collects it,
    // so no zombie remains.
    for (int waited = 0; ::wait4(pid, &status, WNOHANG, &usage) == 0; waited += 50) {
        if (waited > 120000) {
            ::kill(pid, SIGKILL);
            ::wait4(pid, &status, 0, &usage);
            ADD_FAILURE() << "the program did not end";
            break;
        }
        ::usleep(50000);
    }
    m.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Linux gives ru_maxrss in kilobytes, the unit the limit in the test is computed in.
    m.peakKb = usage.ru_maxrss;
    // The child wrote through a duplicate of this descriptor, which shares the file position, so
    // it now stands at the end of the text.
    err.seek(0);
    m.err = QString::fromLocal8Bit(err.readAll());
    return m;
}

// A backup file whose head declares `declared` bytes of dump while its stream inflates to
// `inflated` bytes of zeros.
QByteArray bombFile(qint32 declared, qint64 inflated)
{
    // The head has 2 + 4 + 256 + 4 = 266 bytes, its numbers little endian on any machine, with the
    // declared size last. It is compressed together with the zeros, as the start of the same
    // stream.
    QByteArray head("\x11\x11", 2);
    char number[4];
    qToLittleEndian<qint32>(92, number);
    head.append(number, 4);
    head += QByteArray(256, '\0');
    char size[4];
    qToLittleEndian<qint32>(declared, size);
    head.append(size, 4);
    // The zeroed allocator fields make zlib use its default memory functions; deflateInit needs
    // them set.
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    QByteArray compressed;
    const QByteArray zeros(1 << 20, '\0');
    char out[1 << 16];
    auto feed = [&](const QByteArray& in, int flush) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
        stream.avail_in = uInt(in.size());
        // A completely filled output buffer may mean that more is waiting, so deflate is called
        // again until space is left over. Only then is the input used up and the next block may
        // follow.
        do {
            stream.next_out = reinterpret_cast<Bytef*>(out);
            stream.avail_out = sizeof out;
            deflate(&stream, flush);
            compressed.append(out, qsizetype(sizeof out - stream.avail_out));
        } while (stream.avail_out == 0);
    };
    feed(head, Z_NO_FLUSH);
    // The same 1 MiB block is fed repeatedly, 1024 times for 1 GiB, so the test never holds the
    // inflated data. A size that is no multiple of the block is rounded up.
    for (qint64 done = 0; done < inflated; done += zeros.size())
        feed(zeros, Z_NO_FLUSH);
    // Without Z_FINISH the stream would lack its last data and its checksum.
    feed({}, Z_FINISH);
    deflateEnd(&stream);
    return backup::Volumes(compressed, QDateTime::currentDateTime()).first();
}

TEST_F(RestoreCommand, ABackupThatInflatesBeyondItsDeclaredSizeIsRefusedInBoundedMemory)
{
    // The stream inflates to 64 times the declared size: 1 GiB against 16 MiB.
    constexpr qint32 kDeclared = 16 << 20;
    constexpr qint64 kInflated = qint64(1) << 30;
    const QString bomb = QDir(station->home()).filePath(u"bombe.bak"_s);
    {
        QFile file(bomb);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QByteArray bytes = bombFile(kDeclared, kInflated);
        ASSERT_LT(bytes.size(), 4 << 20) << "the bomb is a small file";
        file.write(bytes);
    }
    // The same start, refused at once: the memory of the program itself.
    const QString junk = QDir(station->home()).filePath(u"kaputt.bak"_s);
    {
        QFile file(junk);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keine Sicherung");
    }
    const Measured baseline = runMeasured(QStringLiteral(TALLWERK_BINARY), {u"--restore"_s, junk}, station->environment());
    ASSERT_EQ(baseline.exitCode, 1) << baseline.err.toStdString();

    // No user was added in this test, so the restore asks for no password and reaches the file
    // itself.
    const Measured refused = runMeasured(QStringLiteral(TALLWERK_BINARY), {u"--restore"_s, bomb}, station->environment());
    EXPECT_EQ(refused.exitCode, 1) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(u"mehr als die angegebenen %1 Bytes"_s.arg(kDeclared))) << refused.err.toStdString();
    std::cout << "peak memory: " << refused.peakKb << " kB refusing the bomb, " << baseline.peakKb
              << " kB refusing a file at once; declared dump " << kDeclared / 1024 << " kB, inflating to "
              << kInflated / 1024 << " kB\n";
    RecordProperty("peak_kb", std::to_string(refused.peakKb));
    RecordProperty("baseline_kb", std::to_string(baseline.peakKb));
    // The limit is 2 * 16777216 / 1024 = 32768 kB above the baseline, twice the declared dump.
    // Inflating everything into memory would take about 1048576 kB and clearly fail.
    EXPECT_LT(refused.peakKb - baseline.peakKb, 2 * kDeclared / 1024)
        << "peak " << refused.peakKb << " kB, program alone " << baseline.peakKb << " kB";
    EXPECT_EQ(name(), kBefore);
}

} // namespace
