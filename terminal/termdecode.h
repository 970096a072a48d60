#pragma once

#include "database/timevalue.h"

#include <QByteArray>
#include <QString>

struct CptRecord;

// Terminal kinds of a booking record (the kind byte's high half).
namespace termkind {
constexpr int Kommt = 0x10;
constexpr int Geht = 0x20;
constexpr int InPause = 0x30;
constexpr int AusPause = 0x40;
constexpr int LohnartBeginn = 0x50;
constexpr int LohnartEnde = 0x60;
constexpr int AuftragBeginn = 0x70;
constexpr int AuftragEnde = 0x80;
// Byte 1 of a booking record of a "TD192" terminal, which knows only come and go.
constexpr int TD192Kommt = 0;
constexpr int TD192Geht = 251;
} // namespace termkind

// True for a terminal whose configuration name begins with "TD192": its booking records hold
// the digit string as text and tell "kommt" (byte 1 = 0) from "geht" (byte 1 = 251).
// Every other terminal packs two digits into each text byte and puts the kind into byte 1.
bool IsTD192Config(const QString& configName);

// One booking record of chain 2, decoded. The digit string holds, counted from 1: employee
// number (1-6), day, month, two-digit year, hour, minute (7-16); for kind 0x50 the wage type
// number (17-20), cost centre followed by cost carrier (21-30) and their lengths (31, 32);
// for kind 0x70 a 16-character field (17-32). A field whose digits are missing or not
// digits reads as 0 (empty for texts).
class TTermDecode
{
public:
    // currentYear fixes the window of the two-digit years; 0 takes this year.
    explicit TTermDecode(const QString& configName = QString(), int currentYear = 0);

    void SetConfigName(const QString& configName);
    QString ConfigName() const { return m_configName; }
    void SetCurrentYear(int year) { m_currentYear = year; }

    // Decodes a record; every value of the record decoded before is replaced.
    void Decode(const CptRecord& record);
    void Decode(int kindByte, const QByteArray& text);

    // The terminal kind 0x10..0x80 (0 for a TD192 record that is neither kommt nor geht).
    int Kind() const { return m_kind; }
    int MaNr() const { return m_maNr; }
    // The booked moment; 0 when day, month, year, hour and minute form no valid date-time.
    TimeMs DateTime() const { return m_dateTime; }
    int LaNr() const { return m_laNr; }
    QString CostCentre() const { return m_costCentre; }
    QString CostCarrier() const { return m_costCarrier; }
    QString OrderField() const { return m_orderField; }
    QString Digits() const { return m_digits; }

    // The digit string of a record text: TD192 texts are one already.
    static QString DigitString(bool td192, const QByteArray& text);
    // Two digits of a packed byte: 32-131 give byte - 32, 26-31 give byte + 68, others 0.
    static int ByteValue(unsigned char byte);
    // The four-digit year of yy in the hundred years starting 50 years before currentYear.
    static int FullYear(int yy, int currentYear);
    // The booking kind (ZS_ART) of a terminal kind: 0x10..0x60 give 1..6, the order kinds
    // 0x70 and 0x80 give 7 "Auftrag Beginn" and 8 "Auftrag Ende", every other kind 0.
    static int BookingKind(int terminalKind);

private:
    void clear();
    TimeMs dateTimeAt() const;
    void readWageTypeFields();

    QString m_configName;
    bool m_td192 = false;
    int m_currentYear = 0;

    int m_kind = 0;
    int m_maNr = 0;
    TimeMs m_dateTime = 0;
    int m_laNr = 0;
    QString m_costCentre;
    QString m_costCarrier;
    QString m_orderField;
    QString m_digits;
};
