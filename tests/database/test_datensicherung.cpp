// Backup and restore of the program's database: the backup file on one or several volumes,
// the checks of a file offered for restore, and a restore that never leaves the clerk
// without a working database.

#include "database/backupcontainer.h"
#include "database/data.h"
#include "database/datensicherung.h"
#include "database/fbconnection.h"
#include "database/fbstatement.h"
#include "database/programfolder.h"
#include "database/restoresafety.h"
#include "database/startfailure.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testdata.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace testing_support;

namespace {

std::string joined(const QStringList& texts)
{
    return texts.join(QStringLiteral("\n---\n")).toStdString();
}

// An unreadable file gives empty bytes, just as an empty one does; tests that depend on the
// content compare it with something that is not empty.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed ASSERT leaves this helper but not the calling test, which goes on with the failure
// recorded. The bytes are flushed when `file` is destroyed on return.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Every user table with its row count, and a checksum of the bookings.
QString fingerprint(TestData& t)
{
    // Two databases with equal fingerprints have the same tables, the same row counts and the same
    // bookings in the four columns read. A changed text in another table does not show, which is
    // why tests compare name() as well.
    QStringList parts;
    // System tables and views are left out, and the order by name makes the lists of two databases
    // comparable. TRIM removes the blanks with which the system table pads its names.
    const auto tables = t.rows(QStringLiteral(
        "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
        "AND RDB$VIEW_BLR IS NULL ORDER BY 1"));
    for (const auto& table : tables) {
        const QString name = table.value(0).toString();
        parts << name + QLatin1Char('=') + t.rows(QStringLiteral("SELECT COUNT(*) FROM ") + name).value(0).value(0).toString();
    }
    // The rows are hashed in the order of ZS_ID, since without ORDER BY the engine may return them
    // differently after a restore.
    QCryptographicHash bookings(QCryptographicHash::Sha1);
    for (const auto& row : t.rows(QStringLiteral("SELECT ZS_ID, ZS_MAID, ZS_ART, ZS_BUTIME FROM ZEITBU ORDER BY ZS_ID")))
        for (const QVariant& v : row)
            bookings.addData(v.toString().toUtf8());
    parts << QString::fromLatin1(bookings.result().toHex());
    return parts.join(QLatin1Char(' '));
}

class Datensicherung : public ::testing::Test
{
protected:
    // One employee with 40 bookings, 8000 to 8039, two a day: even numbers are at 8:00 with ZS_ART
    // 1, odd ones at 16:00 with ZS_ART 2. Because i / 2 is added to the day, they run from 2 March
    // (i = 0) to 21 March (i = 39).
    void SetUp() override
    {
        t.exec(QStringLiteral("INSERT INTO MITARBEITER (MA_ID, MA_NR, MA_NAME, MA_EINTDAT, MA_AUSGESCHIE) "
                              "VALUES (7001, 1, 'Becker', '01.01.2020', 0)"));
        for (int i = 0; i < 40; ++i)
            t.exec(QStringLiteral("INSERT INTO ZEITBU (ZS_ID, ZS_MAID, ZS_ART, ZS_STAT, ZS_BUTIME, ZS_BUDATE) "
                                  "VALUES (?, 7001, ?, 0, ?, ?)"),
                   {8000 + i, 1 + i % 2, QDateTime(QDate(2026, 3, 2 + i / 2), QTime(i % 2 ? 16 : 8, 0)),
                    QDate(2026, 3, 2 + i / 2)});
    }

    // Backup files lie in a temporary folder of their own, apart from the database folder, where
    // the tests look for leftovers of a restore.
    QString file(const QString& name) const { return QDir(files.path()).filePath(name); }
    TData& data() { return *t.data; }

    // A change after the backup, which a restore must take back.
    void changeAfterBackup()
    {
        // Takes away 20 of the 40 bookings, 8020 to 8039, which changes both the row count and the
        // checksum in fingerprint().
        t.exec(QStringLiteral("DELETE FROM ZEITBU WHERE ZS_ID >= 8020"));
        // The number of employees stays the same, so this change is seen by name() and not by
        // fingerprint().
        t.exec(QStringLiteral("UPDATE MITARBEITER SET MA_NAME = 'Nachher' WHERE MA_ID = 7001"));
    }
    QString name() { return t.rows(QStringLiteral("SELECT MA_NAME FROM MITARBEITER WHERE MA_ID = 7001")).value(0).value(0).toString(); }

    TestData t;
    QTemporaryDir files;
};

TEST_F(Datensicherung, ABackupOnAFixedDiskIsOneFileThatRestoresEveryRow)
{
    const QString before = fingerprint(t);
    QStringList log;
    ASSERT_TRUE(TDatensicherung(data()).Backup(file(QStringLiteral("sicherung.bak")), log)) << joined(log);

    const QByteArray bytes = readAll(file(QStringLiteral("sicherung.bak")));
    EXPECT_EQ(bytes.left(11), QByteArray("\x0a" "Backupfile"));
    backup::VolumeHeader header;
    ASSERT_TRUE(backup::ReadHeader(bytes, header));
    EXPECT_EQ(header.volume, 1);
    // With a single volume the total size in the header is everything that follows the header.
    EXPECT_EQ(header.totalSize, bytes.size() - backup::kHeaderSize);
    // The time stamp is the current time of the backup, so the test allows two minutes in either
    // direction.
    EXPECT_LE(qAbs(backup::FromDayNumber(header.timestamp).secsTo(QDateTime::currentDateTime())), 120);

    changeAfterBackup();
    // Without a visible change the comparison after the restore would prove nothing, so the test
    // stops here if there is none.
    ASSERT_NE(fingerprint(t), before);
    ASSERT_TRUE(TDatensicherung(data()).Restore(file(QStringLiteral("sicherung.bak")), log)) << joined(log);
    EXPECT_TRUE(data().IBDatabase.isOpen());
    EXPECT_EQ(fingerprint(t), before);
    EXPECT_EQ(name(), QStringLiteral("Becker"));
    // ".alt" is the previous database set aside and ".neu" the restored copy before the swap. Both
    // must be gone after a restore that succeeded.
    EXPECT_FALSE(QFile::exists(t.databasePath + QStringLiteral(".alt")));
    EXPECT_FALSE(QFile::exists(t.databasePath + QStringLiteral(".neu")));
    EXPECT_TRUE(t.msgs.errors().isEmpty()) << joined(t.msgs.errors());
}

TEST_F(Datensicherung, ARestoreIntoAnotherFolderAsksAndThenHoldsTheSameData)
{
    const QString before = fingerprint(t);
    QStringList log;
    ASSERT_TRUE(TDatensicherung(data()).Backup(file(QStringLiteral("s.bak")), log)) << joined(log);

    TestData other;
    // The answer is set before the restore, which asks because the backup names the path of
    // another database. The question is checked by its text further down.
    other.msgs.answer(MsgButton::Yes);
    ASSERT_TRUE(TDatensicherung(*other.data).Restore(file(QStringLiteral("s.bak")), log)) << joined(log);
    EXPECT_TRUE(other.msgs.texts().join(u'\n').contains(QStringLiteral("kann nicht in die ausgewählte Datenbank")));
    EXPECT_EQ(fingerprint(other), before);

    // "No" to the question leaves the other database as it is.
    TestData third;
    // The same question with the other answer: Restore() returns false, and the fingerprint taken
    // before must still fit.
    third.msgs.answer(MsgButton::No);
    const QString untouched = fingerprint(third);
    EXPECT_FALSE(TDatensicherung(*third.data).Restore(file(QStringLiteral("s.bak")), log));
    EXPECT_EQ(fingerprint(third), untouched);
}

// A removable medium that holds `capacity` bytes; every volume is moved aside when the next
// disk is asked for, as the clerk would change disks.
class SmallDisks : public IBackupMedium
{
public:
    SmallDisks(QString target, qint64 capacity) : m_target(std::move(target)), m_capacity(capacity) {}
    // The finished volume lies at the target until the next one is asked for. With three volumes,
    // insert(2) renames the first to ".1" and insert(3) the second to ".2"; the third stays until
    // finish(3). For volume 1 there is nothing to move yet.
    bool insert(int volume, const QString&) override
    {
        if (volume > 1)
            QFile::rename(m_target, m_target + QStringLiteral(".%1").arg(volume - 1));
        return true;
    }
    // The capacity is the same for every disk, as each one arrives empty.
    qint64 freeBytes() override { return m_capacity; }
    bool holdsData() override { return false; }
    bool clear() override { return true; }
    // The last volume is not followed by another insert(), so the test has to move it aside
    // itself, with the number of volumes it has counted.
    void finish(int volumes) { QFile::rename(m_target, m_target + QStringLiteral(".%1").arg(volumes)); }

private:
    QString m_target;
    qint64 m_capacity;
};

// Puts the volumes in the drive in the given order when the next disk is asked for.
class DiskChanger : public IBackupSource
{
public:
    DiskChanger(QString target, QStringList order) : m_target(std::move(target)), m_order(std::move(order)) {}
    void next()
    {
        // QFile::copy does not overwrite, so the previous disk has to leave the drive first.
        // takeFirst() needs an entry in the list.
        QFile::remove(m_target);
        QFile::copy(m_order.takeFirst(), m_target);
    }
    bool insert(int, const QString&) override
    {
        // An exhausted list acts like a clerk who has no further disk, and the restore gets false
        // instead of a file.
        if (m_order.isEmpty())
            return false;
        next();
        return true;
    }
    // A retry uses up an entry of the order just as insert() does, so the list must hold one more
    // disk for each refusal expected.
    void retried(int) override { next(); }

private:
    QString m_target;
    QStringList m_order;
};

TEST_F(Datensicherung, ABackupSpansSeveralVolumesAndIsReadBackInTheirOrder)
{
    // Data that does not compress well makes several volumes of a small disk.
    for (int i = 0; i < 30; ++i) {
        // Random letters keep the texts from shrinking much. The first 20 of the 120 go into
        // TARIF_BEZ.
        QByteArray noise(120, '\0');
        for (char& c : noise)
            c = static_cast<char>('A' + QRandomGenerator::global()->bounded(26));
        t.exec(QStringLiteral("INSERT INTO TARIF (TARIF_ID, TARIF_KURZ, TARIF_BEZ) VALUES (?, ?, ?)"),
               {9100 + i, QStringLiteral("N%1").arg(i), QString::fromLatin1(noise.left(20))});
    }
    const QString before = fingerprint(t);
    const QString target = file(QStringLiteral("disk.bak"));
    // 6000 bytes are the whole disk, header included, as the size check of each volume below
    // confirms.
    SmallDisks disks(target, 6000);
    TDatensicherung backup(data());
    backup.setMedium(&disks);
    QStringList log;
    // The folder is on a fixed disk: the volume loop is reached through the medium's drive kind
    // only on removable media, so the test calls it the way a removable drive would.
    ASSERT_TRUE(backup.BackupToVolumes(target, log)) << joined(log);
    // The loop stops at the first number without a file, which is the volume still lying at the
    // target. If ".1" and ".2" exist it ends at 3, and finish(3) gives the last one its name.
    int volumes = 1;
    while (QFile::exists(target + QStringLiteral(".%1").arg(volumes)))
        ++volumes;
    disks.finish(volumes);
    // The wrong order below needs a disk 2 and a disk 3; with fewer volumes it could not be set
    // up.
    ASSERT_GE(volumes, 3) << "the backup should need several small disks";
    for (int v = 1; v <= volumes; ++v) {
        backup::VolumeHeader header;
        const QByteArray bytes = readAll(target + QStringLiteral(".%1").arg(v));
        ASSERT_TRUE(backup::ReadHeader(bytes, header));
        EXPECT_EQ(header.volume, v);
        EXPECT_LE(bytes.size(), 6000);
    }

    changeAfterBackup();
    // Disk 3 comes before disk 2: the clerk is told and puts in the right one (Retry).
    QStringList order;
    // For three volumes the list is 3, 2, 3: disk 3 is refused in the place of disk 2, the retry
    // brings disk 2, and then disk 3 is asked for in its turn.
    order << target + QStringLiteral(".3") << target + QStringLiteral(".2");
    for (int v = 3; v <= volumes; ++v)
        order << target + QStringLiteral(".%1").arg(v);
    // Disk 1 is in the drive from the start. The target name is free, because finish() has renamed
    // the last volume.
    QFile::copy(target + QStringLiteral(".1"), target);
    DiskChanger changer(target, order);
    TDatensicherung restore(data());
    restore.setSource(&changer);
    t.msgs.clear();
    // One answer for the one refusal in the order, so that the restore asks for the same volume
    // again instead of giving up.
    t.msgs.answer(MsgButton::Retry);
    ASSERT_TRUE(restore.Restore(target, log)) << joined(log) << joined(t.msgs.texts());
    EXPECT_TRUE(t.msgs.texts().join(u'\n').contains(QStringLiteral("nicht Datenträger #2"))) << joined(t.msgs.texts());
    EXPECT_EQ(fingerprint(t), before);
}

TEST_F(Datensicherung, AFileThatIsNoGoodBackupIsRefusedAndChangesNothing)
{
    QStringList log;
    ASSERT_TRUE(TDatensicherung(data()).Backup(file(QStringLiteral("gut.bak")), log)) << joined(log);
    const QByteArray good = readAll(file(QStringLiteral("gut.bak")));
    backup::VolumeHeader header;
    ASSERT_TRUE(backup::ReadHeader(good, header));
    const QByteArray payload = good.mid(backup::kHeaderSize);

    backup::Container foreignNumber;
    foreignNumber.databaseNumber = 93;
    foreignNumber.databaseName = t.databasePath;
    foreignNumber.dump = "dump";
    const QByteArray otherProgram = backup::Volumes(backup::Pack(foreignNumber), QDateTime::currentDateTime()).first();
    backup::Container brokenDump;
    // Number and name are those of this program, so the file passes the checks of the container
    // and fails when the engine reads the dump.
    brokenDump.databaseNumber = TData::kDatabaseNumber;
    brokenDump.databaseName = t.databasePath;
    brokenDump.dump = QByteArray(5000, 'x');
    const QByteArray notADump = backup::Volumes(backup::Pack(brokenDump), QDateTime::currentDateTime()).first();
    QByteArray random(4096, '\0');
    for (char& c : random)
        c = static_cast<char>(QRandomGenerator::global()->bounded(256));
    // The copy detaches from `good` when its data is written to, so the truncated case below still
    // cuts the intact file.
    QByteArray secondVolume = good;
    // The volume number stands at offset 23 of the header as four little-endian bytes. The rest is
    // unchanged, which makes the file a proper volume that comes in the wrong place.
    qToLittleEndian<qint32>(2, secondVolume.data() + 23);

    struct Case
    {
        const char* name;
        QByteArray bytes;
        const char* message;
    };
    // An empty file is reported as incomplete, like a truncated one, while random bytes are
    // reported as no backup at all. The message must name the right cause, not just refuse.
    const Case cases[] = {
        {"random bytes", random, "ist keine Datensicherungsdatei"},
        {"an empty file", QByteArray(), "ist unvollständig"},
        {"truncated", good.left(good.size() / 2), "ist unvollständig"},
        {"a second volume first", secondVolume, "nicht Datenträger #1"},
        {"another program's number", otherProgram, "Version der Datensicherung stimmt nicht"},
        {"a dump the engine cannot read", notADump, "konnte die Datenbank nicht zurücksichern"},
    };
    changeAfterBackup();
    // The state after the change is the one to keep: a restore that went through by mistake would
    // bring back the earlier rows and differ from it.
    const QString changed = fingerprint(t);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeAll(file(QStringLiteral("fremd.bak")), c.bytes);
        t.msgs.clear();
        log.clear();
        EXPECT_FALSE(TDatensicherung(data()).Restore(file(QStringLiteral("fremd.bak")), log));
        EXPECT_TRUE(log.join(u'\n').contains(QString::fromUtf8(c.message))) << joined(log);
        // The fingerprint below needs an open connection, so a closed one ends the test here.
        ASSERT_TRUE(data().IBDatabase.isOpen());
        EXPECT_EQ(fingerprint(t), changed);
        // Also the case that gets as far as the engine must clear its half-made copy away.
        EXPECT_FALSE(QFile::exists(t.databasePath + QStringLiteral(".neu")));
    }
}

TEST_F(Datensicherung, ARestoreThatFailsBeforeTheSwapLeavesTheOldDatabaseWorking)
{
    QStringList log;
    ASSERT_TRUE(TDatensicherung(data()).Backup(file(QStringLiteral("s.bak")), log)) << joined(log);
    changeAfterBackup();
    TDatensicherung restore(data());
    // The hook runs when the restored copy is ready but has not taken the place of the database;
    // false stops the restore at that point.
    restore.setBeforeSwap([] { return false; });
    EXPECT_FALSE(restore.Restore(file(QStringLiteral("s.bak")), log));
    ASSERT_TRUE(data().IBDatabase.isOpen());
    EXPECT_EQ(name(), QStringLiteral("Nachher"));
    // Writing shows more than reading: the reopened database must accept changes and not merely
    // answer queries.
    t.exec(QStringLiteral("UPDATE MITARBEITER SET MA_NAME = 'Weiter' WHERE MA_ID = 7001"));
    EXPECT_EQ(name(), QStringLiteral("Weiter"));
    EXPECT_FALSE(QFile::exists(t.databasePath + QStringLiteral(".neu")));
}

TEST_F(Datensicherung, ABackupWhereNoneCanBeTakenIsRefusedWithTheDrive)
{
    QStringList log;
    // The folder "fehlt" does not exist, and the backup must say so instead of creating it.
    EXPECT_FALSE(TDatensicherung(data()).Backup(file(QStringLiteral("fehlt/s.bak")), log));
    EXPECT_TRUE(log.join(u'\n').contains(QStringLiteral("wurde nicht gefunden"))) << joined(log);

    struct Case { const char* type; const char* device; const char* point; DriveKind kind; };
    // Each mount is described by file system type, device and mount point. One kind can have
    // several types, such as nfs4 and cifs for a network drive, and a root file system counts as
    // fixed even as an overlay.
    const Case cases[] = {
        {"iso9660", "/dev/sr0", "/media/cdrom", DriveKind::CdRom},
        {"udf", "/dev/sr0", "/mnt/dvd", DriveKind::CdRom},
        {"tmpfs", "tmpfs", "/dev/shm", DriveKind::RamDisk},
        {"nfs4", "server:/export", "/mnt/daten", DriveKind::Network},
        {"cifs", "//server/share", "/mnt/share", DriveKind::Network},
        {"vfat", "/dev/sdz1", "/media/stick", DriveKind::Removable},
        {"exfat", "/dev/sdz1", "/run/media/anna/STICK", DriveKind::Removable},
        {"ext4", "/dev/vda1", "/", DriveKind::Fixed},
        {"overlay", "overlay", "/", DriveKind::Fixed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(DriveKindOf(QString::fromLatin1(c.type), QString::fromLatin1(c.device), QString::fromLatin1(c.point)),
                  c.kind);
    }
}

TEST_F(Datensicherung, AFailedBackupKeepsThePreviousFile)
{
    const QString target = file(QStringLiteral("alt.bak"));
    writeAll(target, "die vorige Sicherung");
    // A database that is gone cannot be dumped.
    data().Disconnect();
    // The module is disconnected first and the file then renamed, so that the backup finds no
    // database at the path it knows.
    ASSERT_TRUE(QFile::rename(t.databasePath, t.databasePath + QStringLiteral(".weg")));
    QStringList log;
    EXPECT_FALSE(TDatensicherung(data()).Backup(target, log));
    // The old content must survive to the last byte, so the target may not be opened for writing
    // before the new backup is complete.
    EXPECT_EQ(readAll(target), QByteArray("die vorige Sicherung"));
}

// ---------------------------------------------------------------------------------------
// What a restore cut off at any moment leaves beside a local database, and what the next
// start makes of it: always a complete database, the previous or the restored one.

// A complete database at `path` whose employee 7001 is called `name`.
void makeDatabase(const QString& path, const QString& name)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QFile::copy fails if the target exists, so callers must remove an earlier file first. The
    // ASSERT then leaves this function before a row is written.
    ASSERT_TRUE(QFile::copy(templateDatabasePath(), path));
    // The copy takes over the mode of the template, which need not allow writing.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    db::FbConnection conn;
    db::ConnectParams p;
    p.path = path;
    conn.open(p);
    db::FbTransaction tr(conn, db::Isolation::ReadCommitted);
    tr.start();
    db::execSql(tr, QStringLiteral("INSERT INTO MITARBEITER (MA_ID, MA_NR, MA_NAME, MA_EINTDAT, MA_AUSGESCHIE) "
                                   "VALUES (7001, 1, ?, '01.01.2020', 0)"),
                {name});
    // Without the commit the row would be rolled back with the transaction, and the employee could
    // not be found by the start under test.
    tr.commit();
}

QString employeeName(TData& data)
{
    const auto rows = db::selectRows(data.TrDef, QStringLiteral("SELECT MA_NAME FROM MITARBEITER WHERE MA_ID = 7001"));
    data.CommitWork(true);
    return rows.value(0).value(0).toString();
}

class InterruptedLocalRestore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QSettings ini(SettingsFilePath(home.path()), QSettings::IniFormat);
        // Just the path is recorded here. Each test lays out the files itself, because a missing
        // database is one of the states to be tested.
        ini.setValue(QStringLiteral("DataBase/DatenBankPfad"), database());
    }
    QString database() const { return QDir(home.path()).filePath(QStringLiteral("Daten/ZeitDat.GDB")); }
    // "Alt" and "Neu": a complete database of that name; "halb": the first bytes of one, as a
    // restore cut off while writing leaves it; "link": a second name of the database.
    void place(const char* what, const QString& path)
    {
        // A null pointer means that this file is absent in the case.
        if (!what)
            return;
        const QString kind = QString::fromLatin1(what);
        if (kind == QStringLiteral("halb")) {
            makeDatabase(path + QStringLiteral(".voll"), QStringLiteral("Halb"));
            // A complete database is made under another name and its first 40000 bytes are kept,
            // so the file starts like a real one but ends too early. The complete one is removed,
            // as it is no part of the state.
            writeAll(path, readAll(path + QStringLiteral(".voll")).left(40000));
            QFile::remove(path + QStringLiteral(".voll"));
        } else if (kind == QStringLiteral("link")) {
            // A hard link: both names lead to the same file, and removing one leaves the other
            // intact. The database must exist already, so it has to be placed first.
            ASSERT_EQ(::link(QFile::encodeName(database()).constData(), QFile::encodeName(path).constData()), 0);
        } else {
            // The kind serves as the employee's name too, so that the test can tell from the
            // opened database which file it was.
            makeDatabase(path, kind);
        }
    }

    QTemporaryDir home;
    ScriptedMessages msgs;
};

TEST_F(InterruptedLocalRestore, TheNextStartFindsTheOldOrTheRestoredDatabaseAndClearsTheLeftovers)
{
    struct Case
    {
        const char* name;
        const char* database;   // what lies at the database's own name
        const char* restored;   // ".neu"
        const char* previous;   // ".alt"
        const char* after;      // the database the start opens
        const char* note;       // part of the warning; empty: no warning
    };
    // As long as a file lies at the database's own name, that one is opened, even beside a
    // complete restored copy. If the name is empty, the restored copy takes its place when the
    // previous one lies beside it, and the previous one does when nothing was restored.
    const Case cases[] = {
        {"cut off while restoring", "Alt", "halb", nullptr, "Alt", "bevor die zurückgesicherte"},
        {"checked, not swapped yet", "Alt", "Neu", nullptr, "Alt", "bevor die zurückgesicherte"},
        {"the previous one kept, not swapped yet", "Alt", "Neu", "link", "Alt", "bevor die zurückgesicherte"},
        {"swapped, the previous one not removed yet", "Neu", nullptr, "Alt", "Neu", "nachdem die zurückgesicherte"},
        {"between two renames, the restored copy checked", nullptr, "Neu", "Alt", "Neu", "gerade an die Stelle"},
        {"between two renames, nothing restored", nullptr, nullptr, "Alt", "Alt", "schon beiseitegelegt"},
        {"no restore", "Alt", nullptr, nullptr, "Alt", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TLocalRestoreFiles files(database());
        // The files of the round before must go, since makeDatabase() cannot copy over them and a
        // leftover would turn the next case into a different one.
        for (const QString& path : {files.database, files.restored, files.previous})
            QFile::remove(path);
        // The database comes first, because the "link" of the third case needs it as its target.
        place(c.database, files.database);
        place(c.restored, files.restored);
        place(c.previous, files.previous);
        msgs.clear();
        TData data(home.path());
        ASSERT_TRUE(data.DataModuleCreate()) << joined(msgs.texts());
        EXPECT_EQ(employeeName(data), QString::fromLatin1(c.after));
        // Both extra files must be gone in each case, including those where the start has moved
        // one of them into place.
        EXPECT_FALSE(QFile::exists(files.restored));
        EXPECT_FALSE(QFile::exists(files.previous));
        EXPECT_TRUE(msgs.errors().isEmpty()) << joined(msgs.errors());
        const QString warnings = msgs.texts().join(u'\n');
        // A warning has to name the database as well as the moment of the interruption; a start
        // without leftovers must not give any message.
        if (*c.note)
            EXPECT_TRUE(warnings.contains(QString::fromUtf8(c.note)) && warnings.contains(database())) << joined(msgs.texts());
        else
            EXPECT_TRUE(msgs.entries().isEmpty()) << joined(msgs.texts());
    }
}

TEST_F(InterruptedLocalRestore, ARestoredCopyAloneIsLeftAsItIsAndTheMissingDatabaseReported)
{
    const TLocalRestoreFiles files(database());
    makeDatabase(files.restored, QStringLiteral("Neu"));
    const QByteArray bytes = readAll(files.restored);
    TData data(home.path());
    // With creation allowed, a new empty database would hide that the old one is missing.
    data.setCreateMissingDatabase(false);
    EXPECT_FALSE(data.DataModuleCreate());
    EXPECT_TRUE(StartFailure(data).contains(QStringLiteral("ist nicht vorhanden"))) << StartFailure(data).toStdString();
    EXPECT_FALSE(QFile::exists(files.database));
    // Without a previous copy beside it, the restored one is neither moved into place nor deleted.
    // Its bytes are compared because opening it could already change it.
    EXPECT_EQ(readAll(files.restored), bytes);
}

TEST_F(InterruptedLocalRestore, AStartWaitsForARestoreThatRunsAndIsRefusedWhileItDoes)
{
    makeDatabase(database(), QStringLiteral("Alt"));
    // The lock is made from the same home folder and database path that the start uses, so both
    // meet at the same lock.
    TRestoreLock running(home.path(), database());
    ASSERT_TRUE(running.acquire(0));
    TData data(home.path());
    EXPECT_FALSE(data.DataModuleCreate());
    EXPECT_TRUE(StartFailure(data).contains(QStringLiteral("zurückgesichert"))) << StartFailure(data).toStdString();
    running.release();
    // The same data module is used again: a refused start must leave it able to connect once the
    // restore has released the lock.
    EXPECT_TRUE(data.DataModuleCreate()) << joined(msgs.texts());
}

TEST_F(Datensicherung, TheRestoredDatabaseGetsTheModeOfThePreviousOne)
{
    QStringList log;
    ASSERT_TRUE(TDatensicherung(data()).Backup(file(QStringLiteral("s.bak")), log)) << joined(log);
    // The group's read right makes this mode differ from the owner-only one of a new file, so a
    // restore that merely kept its default would fail the test.
    const QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(t.databasePath, mode));
    ASSERT_TRUE(TDatensicherung(data()).Restore(file(QStringLiteral("s.bak")), log)) << joined(log);
    // Qt reports the rights of the current user in addition to those of the owner; these bits are
    // masked out before the comparison.
    EXPECT_EQ(QFile::permissions(t.databasePath) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), mode);
    EXPECT_EQ(QFile::permissions(file(QStringLiteral("s.bak"))) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
              QFile::ReadOwner | QFile::WriteOwner)
        << "a new backup file is its owner's only";
}

TEST_F(Datensicherung, ABackupOfANewerProgramIsRefusedBeforeTheDatabaseIsTouched)
{
    // The version is raised by one just for the backup, so that the dump carries a number the
    // program does not know yet.
    t.exec(QStringLiteral("SET GENERATOR TallwerkVersion TO %1").arg(TData::kVersionDatabase + 1));
    QStringList log;
    ASSERT_TRUE(TDatensicherung(data()).Backup(file(QStringLiteral("neuer.bak")), log)) << joined(log);
    // The running database goes back to its proper version, which leaves the backup as the one
    // thing that is too new.
    t.exec(QStringLiteral("SET GENERATOR TallwerkVersion TO %1").arg(TData::kVersionDatabase));
    changeAfterBackup();
    const QString changed = fingerprint(t);
    log.clear();
    EXPECT_FALSE(TDatensicherung(data()).Restore(file(QStringLiteral("neuer.bak")), log));
    EXPECT_TRUE(log.join(u'\n').contains(QStringLiteral("von einem neueren Programm"))) << joined(log);
    ASSERT_TRUE(data().IBDatabase.isOpen());
    EXPECT_EQ(fingerprint(t), changed);
    EXPECT_FALSE(QFile::exists(t.databasePath + QStringLiteral(".neu")));
}

} // namespace

namespace {

// A database on the Firebird server of the test run (test.sh starts it on 127.0.0.1).
class DatensicherungOnServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host = qEnvironmentVariable("TALLWERK_TEST_SERVER");
        password = qEnvironmentVariable("TALLWERK_TEST_SERVER_PASSWORD");
        // Missing variables make the test fail rather than skip, and after a fatal failure in
        // SetUp() gtest does not run the test body.
        ASSERT_FALSE(host.isEmpty() || password.isEmpty())
            << "TALLWERK_TEST_SERVER and TALLWERK_TEST_SERVER_PASSWORD are set by test.sh, which starts the server";
        // The server creates the database file under its own account, so others need full rights
        // in this folder.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                              | QFile::WriteOther | QFile::ExeOther);
        QSettings ini(SettingsFilePath(home.path()), QSettings::IniFormat);
        ini.setValue(QStringLiteral("DataBase/DatenBankPfad"), remotePath());
        // The path must be in the file before the data module reads its settings.
        ini.sync();
        data = std::make_unique<TData>(home.path());
        // The password has to be set before the connect. As there is no database in the new folder
        // yet, the start creates it on the server.
        data->setDatabasePassword(password);
        ASSERT_TRUE(data->DataModuleCreate()) << joined(msgs.texts());
    }

    // The form host:path makes the client go through the server instead of opening the file
    // itself, although both are on one machine.
    QString remotePath() const { return host + QLatin1Char(':') + QDir(dir.path()).filePath(QStringLiteral("s.gdb")); }
    QString name()
    {
        const auto rows = db::selectRows(data->TrDef, QStringLiteral("SELECT MA_NAME FROM MITARBEITER WHERE MA_ID = 7001"));
        data->CommitWork(true);
        return rows.value(0).value(0).toString();
    }
    // MATCHING on MA_ID inserts employee 7001 at the first call and renames him at later ones, so
    // tests can call this as often as they need.
    void setName(const QString& value)
    {
        db::execSql(data->TrDef, QStringLiteral("UPDATE OR INSERT INTO MITARBEITER (MA_ID, MA_NR, MA_NAME, MA_EINTDAT, "
                                                "MA_AUSGESCHIE) VALUES (7001, 1, ?, '01.01.2020', 0) MATCHING (MA_ID)"),
                    {value});
        data->CommitWork(true);
    }

    QString host;
    QString password;
    QTemporaryDir dir;
    QTemporaryDir home;
    QTemporaryDir files;
    ScriptedMessages msgs;
    // Declared last and so destroyed first: the connection is closed while the message catcher and
    // the temporary folders still exist.
    std::unique_ptr<TData> data;
};

TEST_F(DatensicherungOnServer, ARestoreWaitsUntilNoOtherWorkstationIsConnected)
{
    setName(QStringLiteral("Vorher"));
    const QString file = QDir(files.path()).filePath(QStringLiteral("server.bak"));
    QStringList log;
    ASSERT_TRUE(TDatensicherung(*data).Backup(file, log)) << joined(log);
    setName(QStringLiteral("Nachher"));

    // Another workstation: a program of its own, attached until its input ends.
    QProcess other;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // isql reads user and password from these variables, which keeps the password out of its
    // command line.
    env.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
    env.insert(QStringLiteral("ISC_PASSWORD"), password);
    other.setProcessEnvironment(env);
    other.start(QStringLiteral("isql-fb"), {remotePath()});
    ASSERT_TRUE(other.waitForStarted());
    other.write("SELECT 1 FROM RDB$DATABASE;\n");
    // Started does not mean connected. The restore may begin once isql has given output, or it
    // could find the database still unused.
    ASSERT_TRUE(other.waitForReadyRead(10000));

    EXPECT_FALSE(TDatensicherung(*data).Restore(file, log));
    // The error must say that others are connected and name the program, so that the clerk knows
    // what to close.
    EXPECT_TRUE(msgs.errors().join(u'\n').contains(QStringLiteral("mehrere Benutzer"))) << joined(msgs.texts());
    EXPECT_TRUE(msgs.errors().join(u'\n').contains(QStringLiteral("isql"))) << joined(msgs.texts());
    EXPECT_EQ(name(), QStringLiteral("Nachher"));

    // isql ends at the end of its input, which releases its connection. The wait makes sure of
    // that before the second attempt.
    other.closeWriteChannel();
    ASSERT_TRUE(other.waitForFinished(10000));
    msgs.clear();
    log.clear();
    ASSERT_TRUE(TDatensicherung(*data).Restore(file, log)) << joined(log) << joined(msgs.texts());
    ASSERT_TRUE(data->IBDatabase.isOpen());
    EXPECT_EQ(name(), QStringLiteral("Vorher"));
}

TEST_F(DatensicherungOnServer, ARestoreThatFailsOnTheServerPutsThePreviousStateBack)
{
    setName(QStringLiteral("Nachher"));
    backup::Container broken;
    // Number and name are right, so the file is accepted as a backup and the failure comes from
    // the dump itself.
    broken.databaseNumber = TData::kDatabaseNumber;
    broken.databaseName = remotePath();
    broken.dump = QByteArray(5000, 'x');
    const QString file = QDir(files.path()).filePath(QStringLiteral("kaputt.bak"));
    writeAll(file, backup::Volumes(backup::Pack(broken), QDateTime::currentDateTime()).first());
    QStringList log;
    EXPECT_FALSE(TDatensicherung(*data).Restore(file, log));
    // The log must say that the previous state was put back, and the name read afterwards has to
    // bear it out.
    EXPECT_TRUE(log.join(u'\n').contains(QStringLiteral("wieder eingespielt"))) << joined(log);
    ASSERT_TRUE(data->IBDatabase.isOpen());
    EXPECT_EQ(name(), QStringLiteral("Nachher"));
    // The journal is built from the home folder just to learn its two paths. Neither file may
    // remain, or the next start would take this restore for an interrupted one.
    const TServerRestoreJournal journal(home.path());
    EXPECT_FALSE(QFile::exists(journal.markerPath()));
    EXPECT_FALSE(QFile::exists(journal.undoPath()));
}

TEST_F(DatensicherungOnServer, AStartAfterAnInterruptedRestorePutsTheUndoCopyBack)
{
    setName(QStringLiteral("Vorher"));
    const QString file = QDir(files.path()).filePath(QStringLiteral("vorher.bak"));
    QStringList log;
    ASSERT_TRUE(TDatensicherung(*data).Backup(file, log)) << joined(log);
    // The journal of a restore that was cut off after it had begun to replace the database.
    TServerRestoreJournal journal(home.path());
    QString error;
    // Begin() stores the bytes as the undo copy for this database. Here they are a real backup
    // with "Vorher" in it, taken before the name was changed.
    ASSERT_TRUE(journal.Begin(remotePath(), readAll(file), &error)) << error.toStdString();
    // Stands for the half-replaced content that a cut-off restore leaves in the database.
    setName(QStringLiteral("Halb"));
    data->Disconnect();

    // A catcher of its own collects the messages of the second start apart from those of the
    // fixture's.
    ScriptedMessages startMsgs;
    // The same home folder, so this start finds the settings as well as the journal.
    TData next(home.path());
    next.setDatabasePassword(password);
    ASSERT_TRUE(next.DataModuleCreate()) << joined(startMsgs.texts());
    EXPECT_TRUE(startMsgs.texts().join(u'\n').contains(QStringLiteral("wieder eingespielt"))) << joined(startMsgs.texts());
    const auto rows = db::selectRows(next.TrDef, QStringLiteral("SELECT MA_NAME FROM MITARBEITER WHERE MA_ID = 7001"));
    EXPECT_EQ(rows.value(0).value(0).toString(), QStringLiteral("Vorher"));
    EXPECT_FALSE(QFile::exists(journal.markerPath()));
    EXPECT_FALSE(QFile::exists(journal.undoPath()));
}

TEST_F(DatensicherungOnServer, AnUndoCopyThatCannotBePutBackKeepsTheDatabaseClosedAndTheJournal)
{
    setName(QStringLiteral("Halb"));
    TServerRestoreJournal journal(home.path());
    QString error;
    // The text is not a backup, so the start finds a journal whose undo copy it cannot restore.
    ASSERT_TRUE(journal.Begin(remotePath(), "keine Sicherung", &error)) << error.toStdString();
    data->Disconnect();

    ScriptedMessages startMsgs;
    TData next(home.path());
    next.setDatabasePassword(password);
    EXPECT_FALSE(next.DataModuleCreate());
    // The database may be half replaced, so it must not be opened for work while the undo copy is
    // still waiting.
    EXPECT_FALSE(next.IBDatabase.isOpen());
    // The message has to name the undo copy, as it holds the state from before the restore.
    EXPECT_TRUE(StartFailure(next).contains(journal.undoPath())) << StartFailure(next).toStdString();
    // Marker and undo copy stay together: without the marker the next start would open the
    // database as if nothing had happened, and without the copy there would be nothing left to put
    // back.
    EXPECT_TRUE(QFile::exists(journal.markerPath()));
    EXPECT_TRUE(QFile::exists(journal.undoPath()));
}

} // namespace
