#pragma once

#include <QString>

// Text of a booking kind (ZS_ART): 1 "kommt" .. 8 "Auftrag Ende", 9 "Fehler !", else "Fehler".
QString BookingKindText(int code);
// Text of a booking status (ZS_STAT): 1 "Geht - Buchung" .. 7 "Auftrag Beginn", else empty.
QString BookingStatusText(int code);
