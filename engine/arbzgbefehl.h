#pragma once

#include "engine/arbeitszeitgesetz.h"

#include <QList>
#include <QString>
#include <QStringList>

class QTextStream;

// The command line "tallwerk --arbzg <von> <bis>": the working-time law check of every
// employee without windows, the findings as semicolon-separated text on standard output.

// The header line and one line per finding: Personalnummer;Name;Datum;Regel;Wert;Grenze,
// dates as dd.MM.yyyy, durations as H:MM; a cell holding a semicolon or quote is quoted.
QStringList ArbZgLines(const QList<TArbZgBefund>& befunde);

// Runs the check on the database of the program folder; `dates` are the arguments after
// "--arbzg", the first and last day as dd.MM.yyyy. Exit code: 0 no finding, 1 findings,
// 2 a bad command line, 3 the database could not be opened or read.
int RunArbZgCheck(const QStringList& dates, QTextStream& out, QTextStream& err);
