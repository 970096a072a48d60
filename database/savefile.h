#pragma once

#include <QByteArray>
#include <QString>

// Writes a file through a temporary one that replaces `path` only when it is complete, so a
// failure never leaves half a file where the previous one was. Returns the reason of a
// failure, empty on success.
QString WriteFileAtomically(const QString& path, const QByteArray& bytes);
