/*
 * Decodes a terminal's booking record into employee, time, kind and the extra fields of wage type
 * and order bookings. The configuration name selects one of two record formats; both are first
 * brought to a common digit string, from which the fields are then read by position. An object can
 * be reused for many records, since decoding starts by clearing the previous result.
 */
#include "terminal/termdecode.h"

#include "terminal/cpt.h"

#include <QDate>

#include <algorithm>

namespace {

// The number of digits at 1-based position pos with the given length; -1 when the string
// is too short there or holds anything but digits.
int number(const QString& digits, int pos, int length)
{
    // Positions count from 1 while the string counts from 0. Returning -1 keeps a missing field
    // apart from a real 0, which dateTimeAt depends on, since hour 0 is valid.
    if (pos - 1 + length > digits.size())
        return -1;
    int value = 0;
    for (int i = pos - 1; i < pos - 1 + length; ++i) {
        const char16_t c = digits[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

int numberOrZero(const QString& digits, int pos, int length)
{
    return std::max(number(digits, pos, length), 0);
}

} // namespace

bool IsTD192Config(const QString& configName)
{
    return configName.startsWith(QLatin1String("TD192"));
}

TTermDecode::TTermDecode(const QString& configName, int currentYear)
    : m_currentYear(currentYear > 0 ? currentYear : QDate::currentDate().year())
{
    SetConfigName(configName);
}

void TTermDecode::SetConfigName(const QString& configName)
{
    m_configName = configName;
    // The format flag is derived from the name, so both have to change together.
    m_td192 = IsTD192Config(configName);
}

void TTermDecode::Decode(const CptRecord& record)
{
    Decode(record.Kind(), record.Text());
}

void TTermDecode::Decode(int kindByte, const QByteArray& text)
{
    // Wage type and order fields are filled for their own kinds alone; without this they would
    // keep values of the record before.
    clear();
    // A TD192 kind is compared as a whole byte. Other terminals may use the low half of the byte,
    // which is masked off: 0x53 counts as 0x50.
    if (m_td192)
        m_kind = kindByte == termkind::TD192Kommt ? termkind::Kommt : kindByte == termkind::TD192Geht ? termkind::Geht : 0;
    else
        m_kind = kindByte & 0xF0;
    // Has to come before the field reads below, which all work on m_digits.
    m_digits = DigitString(m_td192, text);
    m_maNr = numberOrZero(m_digits, 1, 6);
    m_dateTime = dateTimeAt();
    if (m_kind == termkind::LohnartBeginn)
        readWageTypeFields();
    else if (m_kind == termkind::AuftragBeginn)
        m_orderField = m_digits.mid(16, 16);
}

void TTermDecode::clear()
{
    m_kind = m_maNr = m_laNr = 0;
    m_dateTime = 0;
    m_costCentre.clear();
    m_costCarrier.clear();
    m_orderField.clear();
    m_digits.clear();
}

TimeMs TTermDecode::dateTimeAt() const
{
    const int day = number(m_digits, 7, 2), month = number(m_digits, 9, 2), yy = number(m_digits, 11, 2);
    const int hour = number(m_digits, 13, 2), minute = number(m_digits, 15, 2);
    if (day < 0 || month < 0 || yy < 0 || hour < 0 || minute < 0)
        return 0;
    // Digits alone do not make a date: 31 February passes the checks above and is turned away by
    // isValid below.
    const QDate date(FullYear(yy, m_currentYear), month, day);
    const QTime time(hour, minute);
    if (!date.isValid() || !time.isValid())
        return 0;
    return tv::fromDateAndTime(date, time);
}

// Cost centre and cost carrier share the ten digits 21-30; the digits 31 and 32 say how
// many of them each takes.
void TTermDecode::readWageTypeFields()
{
    constexpr int kFieldStart = 20, kFieldSize = 10;
    m_laNr = numberOrZero(m_digits, 17, 4);
    // The carrier gets at most what the centre leaves of the ten digits. Field "1234567890" with
    // lengths 4 and 3 gives "1234" and "567"; with lengths 7 and 5 the carrier is cut to "890".
    const int centreLength = std::min(numberOrZero(m_digits, 31, 1), kFieldSize);
    const int carrierLength = std::min(numberOrZero(m_digits, 32, 1), kFieldSize - centreLength);
    m_costCentre = m_digits.mid(kFieldStart, centreLength);
    m_costCarrier = m_digits.mid(kFieldStart + centreLength, carrierLength);
}

QString TTermDecode::DigitString(bool td192, const QByteArray& text)
{
    if (td192)
        return QString::fromLatin1(text);
    QString digits;
    digits.reserve(text.size() * 2);
    // The cast matters where char is signed, as bytes from 128 up would otherwise be negative.
    // Byte 44 gives "12".
    for (const char byte : text)
        digits += QStringLiteral("%1").arg(ByteValue(static_cast<unsigned char>(byte)), 2, 10, QLatin1Char('0'));
    return digits;
}

int TTermDecode::ByteValue(unsigned char byte)
{
    // The two ranges overlap in their results: 126 to 131 and 26 to 31 both stand for 94 to 99.
    if (byte >= 32 && byte <= 131)
        return byte - 32;
    if (byte >= 26 && byte <= 31)
        return byte + 68;
    return 0;
}

int TTermDecode::FullYear(int yy, int currentYear)
{
    // For 2024 the window starts at 1974: yy 74 gives 1974, while 73 lies below the start and
    // moves on to 2073.
    const int p = currentYear - 50;
    return p - p % 100 + yy + (yy < p % 100 ? 100 : 0);
}

int TTermDecode::BookingKind(int terminalKind)
{
    switch (terminalKind) {
    case termkind::Kommt: return 1;
    case termkind::Geht: return 2;
    case termkind::InPause: return 3;
    case termkind::AusPause: return 4;
    case termkind::LohnartBeginn: return 5;
    case termkind::LohnartEnde: return 6;
    case termkind::AuftragBeginn: return 7;
    case termkind::AuftragEnde: return 8;
    default: return 0;
    }
}
