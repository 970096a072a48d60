/*
 * Takes the lock by polling a non-blocking flock until it succeeds or the deadline passes. The
 * lock belongs to the open file handle, which a failed attempt closes again.
 */
#include "terminal/cptfilelock.h"

#include <QDeadlineTimer>
#include <QThread>

#include <cerrno>
#include <sys/file.h>

CptFileLock::Result CptFileLock::Acquire(int timeoutMs)
{
    if (m_locked)
        return Result::Locked;
    if (!m_file.isOpen() && !m_file.open(QIODevice::ReadWrite))
        return Result::FileError;
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (::flock(m_file.handle(), LOCK_EX | LOCK_NB) == 0) {
            m_locked = true;
            return Result::Locked;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            m_file.close();
            return Result::FileError;
        }
        // The deadline is tested only after an attempt, so a timeout of 0 still tries once.
        if (deadline.hasExpired()) {
            m_file.close();
            return Result::TimedOut;
        }
        QThread::msleep(1);
    }
}

void CptFileLock::Release()
{
    if (m_locked)
        ::flock(m_file.handle(), LOCK_UN);
    m_locked = false;
    m_file.close();
}
