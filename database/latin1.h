#pragma once

#include <QByteArray>
#include <QString>

namespace db {

// The database stores ISO 8859-1. Text crosses the boundary only through these two
// functions: a character outside ISO 8859-1 is refused with a DbError naming it, so
// nothing is stored with a substitute character.
QByteArray toLatin1Checked(const QString& text);
inline QString fromLatin1(const char* data, qsizetype size) { return QString::fromLatin1(data, size); }

// The first character of text that ISO 8859-1 cannot hold, or a null QChar.
QChar firstNonLatin1(const QString& text);

// Text from outside (an import file) made storable: every character ISO 8859-1 cannot hold
// is replaced by its nearest Latin-1 spelling ("Š" -> "S", "Œ" -> "OE", "€" -> "EUR"), or
// by "?" where there is none. Text that ISO 8859-1 holds comes back unchanged.
QString transliterateToLatin1(const QString& text);

} // namespace db
