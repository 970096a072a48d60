#include "database/lockretry.h"

#include <QRandomGenerator>
#include <QThread>

void PauseBeforeLockRetry(int attempt)
{
    const int ms = 30 * attempt + static_cast<int>(QRandomGenerator::global()->bounded(50));
    QThread::msleep(static_cast<unsigned long>(ms));
}
