#pragma once

#include <QString>

// A count with its words in the right grammatical number: `one` for exactly one ("1 Zeile
// wurde nicht importiert."), `many` with %1 for the count otherwise ("%1 Zeilen wurden nicht
// importiert.", also for 0).
inline QString CountedText(int count, const QString& one, const QString& many)
{
    return count == 1 ? one : many.arg(count);
}
