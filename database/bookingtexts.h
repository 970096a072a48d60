#pragma once

#include <QString>

// The booking kinds (ZS_ART) of coming, going and the break.
constexpr int kKommt = 1;
constexpr int kGeht = 2;
constexpr int kInPause = 3;
constexpr int kAusPause = 4;

// Text of a booking kind (ZS_ART): 1 "kommt" .. 8 "Auftrag Ende", 9 "Fehler !", else "Fehler".
QString BookingKindText(int code);
// Text of a booking status (ZS_STAT): 1 "Geht - Buchung" .. 7 "Auftrag Beginn", else empty.
QString BookingStatusText(int code);
