#pragma once

#include "database/timevalue.h"
#include "terminal/termdecode.h"

#include <QByteArray>
#include <QString>

// One booking as an employee keys it in at a terminal.
struct TTermBooking
{
    int maNr = 0;                   // 0-999999
    int kind = termkind::Kommt;     // terminal kind
    TimeMs moment = 0;              // kept to the minute, the year in two digits
    int laNr = 0;                   // kind 0x50: 0-9999
    QString costCentre;             // kind 0x50: digits, with the carrier at most 10
    QString costCarrier;
    QString orderField;             // kind 0x70: at most 16 digits, zeros in front
};

// Writes booking records as a terminal of the given configuration does: the reverse of
// TTermDecode. A TD192 terminal writes the first 16 digits as text and knows only "kommt"
// (byte 1 = 0) and "geht" (251); any other kind gets byte 1 = 255, which reads as kind 0.
// Every other terminal packs two digits into a byte (value + 32) and writes the kind into
// byte 1; kinds 0x50 and 0x70 carry 32 digits, all others 16.
class TTermEncode
{
public:
    explicit TTermEncode(const QString& configName);

    // The digit string of the booking; empty, with the reason in *error, when a value does
    // not fit its digits.
    QString Digits(const TTermBooking& booking, QString* error = nullptr) const;
    // Kind byte and text of the record; false, with the reason in *error, when a value does
    // not fit.
    bool Encode(const TTermBooking& booking, int& kindByte, QByteArray& text, QString* error = nullptr) const;

private:
    bool m_td192 = false;
};
