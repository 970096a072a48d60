#pragma once

#include <QFile>
#include <QString>

// An exclusive lock on a file between processes (flock): held from a successful Acquire
// until Release or destruction. Two objects on the same file exclude each other even in
// one process. The kernel frees the lock when its holder dies, so no stale lock remains.
class CptFileLock
{
public:
    explicit CptFileLock(const QString& path) : m_file(path) {}
    ~CptFileLock() { Release(); }
    CptFileLock(const CptFileLock&) = delete;
    CptFileLock& operator=(const CptFileLock&) = delete;

    enum class Result { Locked, TimedOut, FileError };
    // Creates the lock file when missing and waits at most timeoutMs for the lock.
    Result Acquire(int timeoutMs);
    void Release();
    bool IsLocked() const { return m_locked; }

private:
    QFile m_file;
    bool m_locked = false;
};
