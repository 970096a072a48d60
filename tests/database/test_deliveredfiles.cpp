// What the program delivers beside its executable (the report templates in "Reports/", the
// help pages in "Dokumentation/") reaches the program folder when it is missing there, and
// never replaces a file the program folder already holds.

#include "database/deliveredfiles.h"
#include "tests/support/programfolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// The delivered files of one folder as they stand in the sources.
struct Delivered
{
    // Name of the subfolder, the same below the delivery folder and below a program folder, so one
    // entry serves both comparisons.
    const char* folder;  // in the program folder
    const char* source;  // in the source tree
};
// TALLWERK_SOURCE_DIR has to be a quoted string literal, because it is joined to the path by
// literal concatenation. A further delivered folder is compared with its sources only once it has
// an entry here.
const Delivered kDelivered[] = {
    {"Reports", TALLWERK_SOURCE_DIR "/reports/templates"},
    {"Dokumentation", TALLWERK_SOURCE_DIR "/shell/Dokumentation"},
};

// A file that cannot be opened gives the same empty array as an empty file, so a test that must
// tell the two apart also checks names or existence.
QByteArray bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QFile does not create folders, so the parent path is made first; if that fails, the open fails
// and the result is false. A short write counts as a failure too. The file is closed on return, so
// the next read sees the whole text.
bool write(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

TEST(DeliveredFiles, TheBuildDeliversEveryTemplateAndHelpPageBesideTheExecutable)
{
    for (const Delivered& d : kDelivered) {
        const QStringList sources = QDir(QString::fromUtf8(d.source)).entryList(QDir::Files);
        // Without this check a wrong source path would give an empty list, and the loop below
        // would pass without comparing anything.
        ASSERT_FALSE(sources.isEmpty()) << d.source;
        const QDir delivered(QDir(deliveryFolder()).filePath(QString::fromUtf8(d.folder)));
        for (const QString& name : sources)
            EXPECT_EQ(bytes(delivered.filePath(name)), bytes(QDir(QString::fromUtf8(d.source)).filePath(name)))
                << d.folder << "/" << name.toStdString();
    }
}

TEST(DeliveredFiles, AnEmptyProgramFolderGetsEveryTemplateAndEveryHelpPage)
{
    QTemporaryDir home;
    ASSERT_TRUE(EnsureDeliveredFiles(home.path(), deliveryFolder()));

    for (const Delivered& d : kDelivered) {
        const QDir source(QString::fromUtf8(d.source));
        const QDir copied(QDir(home.path()).filePath(QString::fromUtf8(d.folder)));
        ASSERT_TRUE(copied.exists()) << d.folder;
        // Both lists come in QDir's default name order, so they can be compared directly. This
        // catches a missing, extra or renamed file, which the byte comparison below would not
        // always show.
        EXPECT_EQ(copied.entryList(QDir::Files), source.entryList(QDir::Files)) << d.folder;
        for (const QString& name : source.entryList(QDir::Files))
            EXPECT_EQ(bytes(copied.filePath(name)), bytes(source.filePath(name))) << d.folder << "/" << name.toStdString();
    }
    // The templates the checking screen prints with and their style sheet.
    EXPECT_TRUE(QFile::exists(QDir(home.path()).filePath(QStringLiteral("Reports/Mitarbeiterkalender.fr3"))));
    EXPECT_TRUE(QFile::exists(QDir(home.path()).filePath(QStringLiteral("Reports/Stil.fs3"))));
}

TEST(DeliveredFiles, AFileOfTheProgramFolderIsNeverOverwrittenAndTheMissingOnesAreAdded)
{
    QTemporaryDir home;
    // The style sheet and the page carry names that the delivery brings too, so copying would
    // replace them. The third is an additional report that has to survive beside the delivered
    // ones.
    const QString ownSheet = QDir(home.path()).filePath(QStringLiteral("Reports/Stil.fs3"));
    const QString ownPage = QDir(home.path()).filePath(QStringLiteral("Dokumentation/Inhalt.htm"));
    const QString ownReport = QDir(home.path()).filePath(QStringLiteral("Reports/Eigene Liste.fr3"));
    ASSERT_TRUE(write(ownSheet, "eigener Stil"));
    ASSERT_TRUE(write(ownPage, "eigene Seite"));
    ASSERT_TRUE(write(ownReport, "eigene Liste"));

    ASSERT_TRUE(EnsureDeliveredFiles(home.path(), deliveryFolder()));

    EXPECT_EQ(bytes(ownSheet), QByteArray("eigener Stil"));
    EXPECT_EQ(bytes(ownPage), QByteArray("eigene Seite"));
    EXPECT_EQ(bytes(ownReport), QByteArray("eigene Liste"));
    // One missing file is checked in each folder: a folder that already exists and holds files
    // must still be filled up, not skipped as a whole.
    EXPECT_EQ(bytes(QDir(home.path()).filePath(QStringLiteral("Reports/Mitarbeiterkalender.fr3"))),
              bytes(QStringLiteral(TALLWERK_SOURCE_DIR "/reports/templates/Mitarbeiterkalender.fr3")));
    EXPECT_EQ(bytes(QDir(home.path()).filePath(QStringLiteral("Dokumentation/Benutzer.htm"))),
              bytes(QStringLiteral(TALLWERK_SOURCE_DIR "/shell/Dokumentation/Benutzer.htm")));
}

TEST(DeliveredFiles, AFileThatCannotBeCopiedIsReportedAndTheOthersStillArrive)
{
    QTemporaryDir home;
    // A plain file named "Reports": no template can be copied below it.
    ASSERT_TRUE(write(QDir(home.path()).filePath(QStringLiteral("Reports")), "kein Ordner"));

    // The result is false as soon as something could not be copied, although the work goes on with
    // the rest.
    EXPECT_FALSE(EnsureDeliveredFiles(home.path(), deliveryFolder()));

    // The obstacle is not removed or replaced to make room for the folder, and the other folder is
    // still filled.
    EXPECT_EQ(bytes(QDir(home.path()).filePath(QStringLiteral("Reports"))), QByteArray("kein Ordner"));
    EXPECT_TRUE(QFile::exists(QDir(home.path()).filePath(QStringLiteral("Dokumentation/Inhalt.htm"))));
}

TEST(DeliveredFiles, TheDeliveryFolderAsProgramFolderIsLeftAlone)
{
    // Source and target are the same folder, so each file is already in place and that has to
    // count as success.
    EXPECT_TRUE(EnsureDeliveredFiles(deliveryFolder(), deliveryFolder()));
}

TEST(DeliveredFiles, ATestProgramFolderIsPreparedLikeTheProgramsOwn)
{
    TestProgramFolder folder;
    ASSERT_TRUE(folder.prepared());
    // The names come from DeliveredFolders() and not from kDelivered, so a folder added there is
    // checked here without a change to this test.
    for (const QString& name : DeliveredFolders())
        EXPECT_TRUE(QFileInfo(folder.filePath(name)).isDir()) << name.toStdString();
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("Reports/Stil.fs3"))));
}

} // namespace
