#pragma once

// A program folder for tests, prepared by the code the program runs at start
// (EnsureDeliveredFiles): the build delivers "Reports/" and "Dokumentation/" beside every
// executable in bin/, the test programs included, and they are copied from there.

#include "database/deliveredfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

namespace testing_support {

// The folder the build delivers into: the folder of the running test program (found
// without a QCoreApplication, too, for the tests that run without one).
inline QString deliveryFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
}

// Copies the delivered files into `folder` as the program does at start. False when the
// build delivered nothing (a delivered folder is missing) or a file could not be copied,
// so a test never runs on a program folder that lacks them unnoticed.
inline bool prepareProgramFolder(const QString& folder)
{
    for (const QString& delivered : DeliveredFolders())
        if (!QFileInfo(QDir(deliveryFolder()).filePath(delivered)).isDir())
            return false;
    return EnsureDeliveredFiles(folder, deliveryFolder());
}

// A program folder in its own temporary folder, prepared as the program prepares it.
class TestProgramFolder
{
public:
    TestProgramFolder() : m_prepared(m_dir.isValid() && prepareProgramFolder(m_dir.path())) {}

    // Whether the folder exists and holds the delivered files.
    bool prepared() const { return m_prepared; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    bool m_prepared;
};

} // namespace testing_support
