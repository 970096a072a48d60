// Files the program writes: a new file of personal data is readable by its owner only from
// its first byte on, a shared one gets the usual mode, and a file that exists keeps its mode
// whichever way it is written.

#include "database/savefile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using Perm = QFileDevice::Permission;
constexpr QFileDevice::Permissions kOwnerOnly = Perm::ReadOwner | Perm::WriteOwner;
const QFileDevice::Permissions kGroupReads = kOwnerOnly | Perm::ReadGroup;

// The mode a new file gets from the process's umask (0666 less the umask).
QFileDevice::Permissions usualMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const mode_t mode = 0666 & ~mask;
    QFileDevice::Permissions p;
    const std::pair<mode_t, QFileDevice::Permissions> bits[] = {
        {S_IRUSR, Perm::ReadOwner | Perm::ReadUser}, {S_IWUSR, Perm::WriteOwner | Perm::WriteUser},
        {S_IRGRP, Perm::ReadGroup}, {S_IWGRP, Perm::WriteGroup}, {S_IROTH, Perm::ReadOther}, {S_IWOTH, Perm::WriteOther}};
    for (const auto& [bit, perm] : bits)
        if (mode & bit)
            p |= perm;
    return p;
}

// The owner's, group's and others' bits only (Qt adds the "user" bits of the caller).
QFileDevice::Permissions modeOf(const QString& path)
{
    return QFile::permissions(path)
           & (Perm::ReadOwner | Perm::WriteOwner | Perm::ExeOwner | Perm::ReadGroup | Perm::WriteGroup | Perm::ExeGroup
              | Perm::ReadOther | Perm::WriteOther | Perm::ExeOther);
}

QFileDevice::Permissions ownerGroupOther(QFileDevice::Permissions p)
{
    return p & ~(Perm::ReadUser | Perm::WriteUser | Perm::ExeUser);
}

// Each way of writing a file, as the program's writers use them.
enum class Way { Atomically, SaveFile, InPlace };

bool write(Way way, const QString& path, FileAccess access, const QByteArray& bytes)
{
    switch (way) {
    case Way::Atomically:
        return WriteFileAtomically(path, bytes, access).isEmpty();
    case Way::SaveFile: {
        QSaveFile file(path);
        return OpenSaveFile(file, access) && file.write(bytes) == bytes.size() && file.commit();
    }
    case Way::InPlace: {
        QFile file(path);
        return OpenFileInPlace(file, access) && file.write(bytes) == bytes.size();
    }
    }
    return false;
}

TEST(SaveFile, ANewPrivateFileIsTheOwnersAndAnExistingFileKeepsItsMode)
{
    ASSERT_NE(ownerGroupOther(usualMode()), kOwnerOnly) << "the test needs a umask that lets others read";
    struct Case
    {
        const char* name;
        Way way;
        FileAccess access;
        bool exists;
        QFileDevice::Permissions expected;
    };
    const Case cases[] = {
        {"new, atomically, private", Way::Atomically, FileAccess::Private, false, kOwnerOnly},
        {"new, save file, private", Way::SaveFile, FileAccess::Private, false, kOwnerOnly},
        {"new, in place, private", Way::InPlace, FileAccess::Private, false, kOwnerOnly},
        {"new, atomically, shared", Way::Atomically, FileAccess::Shared, false, ownerGroupOther(usualMode())},
        {"new, in place, shared", Way::InPlace, FileAccess::Shared, false, ownerGroupOther(usualMode())},
        {"existing, atomically, private", Way::Atomically, FileAccess::Private, true, kGroupReads},
        {"existing, save file, private", Way::SaveFile, FileAccess::Private, true, kGroupReads},
        {"existing, in place, private", Way::InPlace, FileAccess::Private, true, kGroupReads},
        {"existing, atomically, shared", Way::Atomically, FileAccess::Shared, true, kGroupReads},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(QStringLiteral("Lohn.txt"));
        if (c.exists) {
            ASSERT_TRUE(write(Way::InPlace, path, FileAccess::Shared, "vorher"));
            ASSERT_TRUE(QFile::setPermissions(path, kGroupReads));
        }
        ASSERT_TRUE(write(c.way, path, c.access, "Müller;38,5\n"));
        EXPECT_EQ(modeOf(path), c.expected);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("Müller;38,5\n"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Lohn.txt")})
            << "a temporary file was left behind";
    }
}

} // namespace
