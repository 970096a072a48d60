#pragma once

#include <QString>

// The text of a terminal library result: the known codes of the driver library, an empty
// text for 0 and every other code.
QString CptErrorText(int code);

// A text as the terminal displays it: its character set has its own codes for the umlauts
// and "ß" ("ä"/"Ä" 0x15, "ö"/"Ö" 0x17, "ü"/"Ü" 0x19, "ß" 0x06); every other character stays.
QString CptTerminalText(const QString& text);
