// Booking records of the terminals: decoding both encodings (TD192 digit strings and packed
// digit pairs), the two-digit-year window, the fields of the wage type and order kinds, and
// the simulator's encoder checked against literal records and through round trips.

#include "terminal/cpt.h"
#include "terminal/termdecode.h"
#include "terminal/termencode.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Fixed, so that the expected centuries do not shift with the calendar.
constexpr int kThisYear = 2026;
// Names beginning with TD192 select the digit strings; other names, such as the next one, select
// the packed encoding.
const QString kTD192 = u"TD192A"_s;
const QString kPacked = u"CPT10"_s;

TimeMs at(int y, int m, int d, int h, int min) { return tv::fromDateAndTime(QDate(y, m, d), QTime(h, min)); }

TTermBooking booking(int maNr, int kind, TimeMs moment, int laNr = 0, const QString& costCentre = {},
                     const QString& costCarrier = {}, const QString& orderField = {})
{
    TTermBooking b;
    b.maNr = maNr;
    b.kind = kind;
    b.moment = moment;
    b.laNr = laNr;
    b.costCentre = costCentre;
    b.costCarrier = costCarrier;
    b.orderField = orderField;
    return b;
}

// A digit string as a packed-encoding terminal writes it: two digits a byte, value + 32.
QByteArray packed(const QString& digits)
{
    QByteArray bytes;
    // Takes two digits at a time, so the input needs an even number of them: "0010" gives the
    // bytes 32 and 42.
    for (qsizetype i = 0; i < digits.size(); i += 2)
        bytes += static_cast<char>(32 + digits.mid(i, 2).toInt());
    return bytes;
}

struct Decoded
{
    int kind = 0;
    int maNr = 0;
    TimeMs dateTime = 0;
    int laNr = 0;
    QString costCentre;
    QString costCarrier;
    QString orderField;
};

Decoded decode(const QString& config, int kindByte, const QByteArray& text, int year = kThisYear)
{
    // A new decoder for each call, so nothing left from an earlier record can hide a field that
    // was not set. Reusing one decoder has a test of its own.
    TTermDecode d(config, year);
    d.Decode(kindByte, text);
    return {d.Kind(), d.MaNr(), d.DateTime(), d.LaNr(), d.CostCentre(), d.CostCarrier(), d.OrderField()};
}

void expectDecoded(const Decoded& got, const Decoded& want, const QString& label)
{
    // The label is printed with each failure below, since several loops share this helper.
    SCOPED_TRACE(label.toStdString());
    EXPECT_EQ(got.kind, want.kind);
    EXPECT_EQ(got.maNr, want.maNr);
    // The raw value is a bare number, so the decoded moment is also printed as a date.
    EXPECT_EQ(got.dateTime, want.dateTime) << tv::toDateTime(got.dateTime).toString(u"dd.MM.yyyy HH:mm"_s).toStdString();
    EXPECT_EQ(got.laNr, want.laNr);
    EXPECT_EQ(got.costCentre, want.costCentre);
    EXPECT_EQ(got.costCarrier, want.costCarrier);
    EXPECT_EQ(got.orderField, want.orderField);
}

} // namespace

// ---------------------------------------------------------------------------------------
// Packed digit pairs

TEST(PackedDigits, EveryByteRange)
{
    // Bytes 32 to 131 stand for 0 to 99. The rows for 26 and 31 show that the bytes just below 32
    // count backwards from 99, so 26 gives 94. 25 and 132 are the first bytes outside on either
    // side and give 0.
    const struct { unsigned char byte; int value; } cases[] = {
        {32, 0}, {33, 1}, {131, 99}, {26, 94}, {31, 99}, {25, 0}, {132, 0}, {0, 0}, {255, 0}, {127, 95},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TTermDecode::ByteValue(c.byte), c.value) << int(c.byte);
    // The bytes become 00, 10, 94, 99 and 00. The last one is outside the range and still fills
    // two digits, so the fields behind such a byte keep their places.
    EXPECT_EQ(TTermDecode::DigitString(false, QByteArray("\x20\x2A\x1A\x83\x05", 5)), u"0010949900"_s);
}

TEST(TTermDecode, PackedRecordsOfEveryKind)
{
    // 001001, 05.03.26, 08:00 written by the terminal as bytes " *!%#:( ".
    const QByteArray base = " *!%#:( ";
    const TimeMs moment = at(2026, 3, 5, 8, 0);
    const struct { int kindByte; int kind; } cases[] = {
        {0x10, 0x10}, {0x20, 0x20}, {0x30, 0x30}, {0x40, 0x40}, {0x60, 0x60}, {0x80, 0x80},
        {0x2A, 0x20}, {0x0F, 0x00}, {0xF3, 0xF0},   // the low half of the kind byte is not the kind
    };
    for (const auto& c : cases)
        expectDecoded(decode(kPacked, c.kindByte, base), {c.kind, 1001, moment, 0, {}, {}, {}},
                      u"kind byte %1"_s.arg(c.kindByte, 0, 16));
}

TEST(TTermDecode, TD192KindComesFromByteOne)
{
    const QByteArray text = "0010010503260800";
    const TimeMs moment = at(2026, 3, 5, 8, 0);
    // 0 is kommt and 251 is geht. Other bytes give kind 0 while employee and moment are still
    // decoded, even for 0x10 and 0x20, which are kinds in the packed encoding.
    const struct { int kindByte; int kind; } cases[] = {
        {0, 0x10}, {251, 0x20}, {1, 0}, {0x10, 0}, {0x20, 0}, {250, 0}, {252, 0}, {255, 0},
    };
    for (const auto& c : cases)
        expectDecoded(decode(kTD192, c.kindByte, text), {c.kind, 1001, moment, 0, {}, {}, {}},
                      u"byte 1 = %1"_s.arg(c.kindByte));
}

TEST(TTermDecode, TheConfigurationNameChoosesTheEncoding)
{
    // The same bytes read as a digit string only by terminals whose name begins with TD192.
    const QByteArray text = "0010010503260800";
    EXPECT_EQ(decode(u"TD192"_s, 0, text).maNr, 1001);
    EXPECT_EQ(decode(u"TD192XYZ"_s, 0, text).maNr, 1001);
    // The first three characters "001" become 16, 16 and 17, which joined make employee 161617.
    EXPECT_EQ(decode(u"XTD192"_s, 0x10, text).maNr, 161617);   // packed: '0' gives 16, '1' gives 17
    // The comparison of the name depends on the case, and an empty name falls to the packed
    // encoding as well.
    EXPECT_EQ(decode(u"td192"_s, 0x10, text).maNr, 161617);
    EXPECT_EQ(decode(QString(), 0x10, text).maNr, 161617);
}

TEST(TTermDecode, InvalidFieldsGiveZero)
{
    // Employee and moment are judged separately: a date that does not exist leaves the number 1001
    // intact, and employee 0 leaves the moment valid. A field that is cut short counts as 0 and is
    // not read from the digits that are there.
    const struct { QString digits; int maNr; bool validMoment; const char* why; } cases[] = {
        {u"0010013102260800"_s, 1001, false, "31 February"},
        {u"0010012902250800"_s, 1001, false, "29 February 2025"},
        {u"0010012902240800"_s, 1001, true, "29 February 2024"},
        {u"0010010113260800"_s, 1001, false, "month 13"},
        {u"0010010003260800"_s, 1001, false, "day 0"},
        {u"0010010503262400"_s, 1001, false, "hour 24"},
        {u"0010010503260860"_s, 1001, false, "minute 60"},
        {u"0010010503262359"_s, 1001, true, "last minute of the day"},
        {u"0000000503260800"_s, 0, true, "employee 0"},
        {u"001001050326"_s, 1001, false, "no time"},
        {u"0010"_s, 0, false, "cut short"},
        {QString(), 0, false, "empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        for (const QString& config : {kTD192, kPacked}) {
            const bool td192 = config == kTD192;
            // The same digits are given to both encodings, each with its own byte for kommt, so
            // the field rules are shown to be shared.
            const Decoded got = decode(config, td192 ? 0 : 0x10, td192 ? c.digits.toLatin1() : packed(c.digits));
            EXPECT_EQ(got.maNr, c.maNr);
            // A moment of 0 is how the decoder reports that date or time was not valid.
            EXPECT_EQ(got.dateTime != 0, c.validMoment);
        }
    }
    // A TD192 text with anything but digits in a field.
    EXPECT_EQ(decode(kTD192, 0, "00A0010503260800").maNr, 0);
    EXPECT_EQ(decode(kTD192, 0, "0010010503260800").dateTime, at(2026, 3, 5, 8, 0));
    // A blank in the day and a minus sign in the month: a lenient number conversion could accept
    // these as 5 and -3, but the field has to consist of digits.
    EXPECT_EQ(decode(kTD192, 0, "001001 503260800").dateTime, 0);
    EXPECT_EQ(decode(kTD192, 0, "00100105-3260800").dateTime, 0);
}

// ---------------------------------------------------------------------------------------
// Two-digit years

TEST(TwoDigitYear, WindowOfHundredYearsFromFiftyBefore)
{
    // The window runs from 50 years before the current year to 49 after it. In 2026 that is 1976
    // to 2075, so 75 becomes 2075 and 76 becomes 1976. In 2051 it is 2001 to 2100, where 00
    // already means 2100.
    const struct { int yy; int currentYear; int year; } cases[] = {
        {75, 2026, 2075}, {76, 2026, 1976}, {0, 2026, 2000}, {99, 2026, 1999}, {26, 2026, 2026},
        {49, 2000, 2049}, {50, 2000, 1950},
        {0, 2050, 2000}, {99, 2050, 2099},
        {0, 2051, 2100}, {1, 2051, 2001},
        {99, 1999, 1999}, {48, 1999, 2048}, {49, 1999, 1949},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TTermDecode::FullYear(c.yy, c.currentYear), c.year) << c.yy << " in " << c.currentYear;
}

TEST(TwoDigitYear, RecordsReadInAGivenYear)
{
    EXPECT_EQ(decode(kTD192, 0, "0010010101750000").dateTime, at(2075, 1, 1, 0, 0));
    EXPECT_EQ(decode(kTD192, 0, "0010013112762359").dateTime, at(1976, 12, 31, 23, 59));
    // One year later the window is 1977 to 2076, so the same record moves from 1976 to 2076.
    EXPECT_EQ(decode(kTD192, 0, "0010013112762359", 2027).dateTime, at(2076, 12, 31, 23, 59));
    TTermDecode d(kTD192, 2026);
    d.SetCurrentYear(2027);
    d.Decode(0, "0010010101770000");
    EXPECT_EQ(d.DateTime(), at(1977, 1, 1, 0, 0));
}

// ---------------------------------------------------------------------------------------
// Wage type and order records

TEST(TTermDecode, WageTypeRecordSplitsCostCentreAndCarrierByTheirLengths)
{
    const QString base = u"0010010503260800"_s;
    // The tail holds four digits of wage type, ten shared by cost centre and carrier, and one
    // length digit for each. In 0042 0070012300 34 the centre takes three digits, 007, and the
    // carrier the next four, 0012. Leading zeros belong to the value, which is why these are
    // strings.
    const struct { QString tail; int laNr; QString centre; QString carrier; } cases[] = {
        {u"0042007001230034"_s, 42, u"007"_s, u"0012"_s},
        {u"9999123450000050"_s, 9999, u"12345"_s, QString()},
        {u"0001000001234505"_s, 1, QString(), u"00000"_s},
        {u"0007123456789000"_s, 7, QString(), QString()},
        {u"0007123456789055"_s, 7, u"12345"_s, u"67890"_s},
        {u"0007123456789094"_s, 7, u"123456789"_s, u"0"_s},       // the carrier ends with the field
        {u"0007123456789091"_s, 7, u"123456789"_s, u"0"_s},
    };
    for (const auto& c : cases) {
        const QString digits = base + c.tail;
        expectDecoded(decode(kPacked, 0x50, packed(digits)),
                      {0x50, 1001, at(2026, 3, 5, 8, 0), c.laNr, c.centre, c.carrier, {}}, digits);
    }
    // Without the wage type digits the record still has its employee and moment.
    expectDecoded(decode(kPacked, 0x50, packed(base)), {0x50, 1001, at(2026, 3, 5, 8, 0), 0, {}, {}, {}}, base);
    // Other kinds leave the digits after 16 alone.
    EXPECT_EQ(decode(kPacked, 0x60, packed(base + u"0042007001230034"_s)).laNr, 0);
}

TEST(TTermDecode, OrderRecordCarriesItsSixteenDigitField)
{
    const QString digits = u"0010010503260800"_s + u"0000001234567890"_s;
    expectDecoded(decode(kPacked, 0x70, packed(digits)),
                  {0x70, 1001, at(2026, 3, 5, 8, 0), 0, {}, {}, u"0000001234567890"_s}, digits);
    // The same digits under another kind: the order field must stay empty although the data is
    // there.
    EXPECT_EQ(decode(kPacked, 0x80, packed(digits)).orderField, QString());
}

TEST(TTermDecode, DecodingReplacesTheRecordBefore)
{
    TTermDecode d(kPacked, kThisYear);
    // Fills wage type 42 and cost centre 007, which the plain record after it does not carry and
    // therefore has to clear.
    d.Decode(0x50, packed(u"00100105032608000042007001230034"_s));
    d.Decode(0x10, packed(u"0020020603261015"_s));
    EXPECT_EQ(d.Kind(), 0x10);
    EXPECT_EQ(d.MaNr(), 2002);
    EXPECT_EQ(d.LaNr(), 0);
    EXPECT_EQ(d.CostCentre(), QString());
    EXPECT_EQ(d.Digits(), u"0020020603261015"_s);
    CptRecord record;
    // Goes through the overload that takes a whole record, which must give the same as kind byte
    // and text passed separately.
    record.Set(0x20, packed(u"0030030703261130"_s));
    d.Decode(record);
    EXPECT_EQ(d.Kind(), 0x20);
    EXPECT_EQ(d.MaNr(), 3003);
    EXPECT_EQ(d.DateTime(), at(2026, 3, 7, 11, 30));
}

TEST(TTermDecode, BookingKindOfEveryTerminalKind)
{
    // Expects a kind as Kind() returns it, with the low half already cleared: 0x11 is not treated
    // as 0x10, and values beyond 0x80 give 0.
    const struct { int terminalKind; int bookingKind; } cases[] = {
        {0x10, 1}, {0x20, 2}, {0x30, 3}, {0x40, 4}, {0x50, 5}, {0x60, 6}, {0x70, 7}, {0x80, 8},
        {0x00, 0}, {0x90, 0}, {0xF0, 0}, {0x11, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TTermDecode::BookingKind(c.terminalKind), c.bookingKind) << c.terminalKind;
}

// ---------------------------------------------------------------------------------------
// Encoding as the terminal writes

TEST(TTermEncode, WritesTheRecordsOfBothEncodings)
{
    const TTermBooking kommt = booking(1001, termkind::Kommt, at(2026, 3, 5, 8, 0));
    const TTermBooking geht = booking(1001, termkind::Geht, at(2026, 3, 5, 16, 30));
    const TTermBooking pause = booking(1001, termkind::InPause, at(2026, 3, 5, 12, 0));
    // A TD192 terminal has bytes for kommt and geht; a pause is written as 255, which the decoder
    // reads as kind 0. In the packed geht record 16:30 becomes the bytes 48 and 62, "0>", and
    // employee 0 becomes three blanks.
    const struct { QString config; TTermBooking swiped; int kindByte; QByteArray text; } cases[] = {
        {kTD192, kommt, 0, "0010010503260800"},
        {kTD192, geht, 251, "0010010503261630"},
        {kTD192, pause, 255, "0010010503261200"},
        {kPacked, kommt, 0x10, " *!%#:( "},
        {kPacked, geht, 0x20, " *!%#:0>"},
        {kPacked, booking(0, 0x40, at(1999, 12, 31, 23, 59)), 0x40, "   ?,\x83\x37\x5B"},
    };
    for (const auto& c : cases) {
        int kindByte = -1;
        QByteArray text;
        ASSERT_TRUE(TTermEncode(c.config).Encode(c.swiped, kindByte, text));
        EXPECT_EQ(kindByte, c.kindByte) << c.config.toStdString();
        EXPECT_EQ(text, c.text) << c.config.toStdString();
    }
}

TEST(TTermEncode, RoundTripThroughTheDecoder)
{
    const TimeMs moment = at(2031, 11, 9, 6, 45);
    // Covers each named kind, the largest and smallest employee numbers, and wage type records
    // whose cost fields are partly filled, completely filled and empty.
    const QList<TTermBooking> bookings = {
        booking(4711, termkind::Kommt, moment), booking(4711, termkind::Geht, moment),
        booking(999999, termkind::InPause, moment), booking(1, termkind::AusPause, moment),
        booking(12, termkind::LohnartEnde, moment), booking(12, termkind::AuftragEnde, moment),
        booking(12, termkind::LohnartBeginn, moment, 42, u"007"_s, u"0012"_s),
        booking(12, termkind::LohnartBeginn, moment, 9999, u"12345"_s, u"67890"_s),
        booking(12, termkind::LohnartBeginn, moment, 1, {}, {}),
        booking(12, termkind::AuftragBeginn, moment, 0, {}, {}, u"1234567890123456"_s),
    };
    for (const QString& config : {kTD192, kPacked}) {
        for (const TTermBooking& b : bookings) {
            int kindByte = 0;
            QByteArray text;
            ASSERT_TRUE(TTermEncode(config).Encode(b, kindByte, text));
            ASSERT_LE(text.size(), cpt::kTextSize);
            // Decides what may be expected back: TD192 returns employee and moment for all
            // bookings but the kind for these two alone.
            const bool td192Kind = b.kind == termkind::Kommt || b.kind == termkind::Geht;
            Decoded want {b.kind, b.maNr, moment, 0, {}, {}, {}};
            if (config == kTD192 && !td192Kind)
                want.kind = 0;   // TD192 knows only kommt and geht
            // The wage type and order details survive in the packed encoding only; a TD192
            // terminal accepts such a booking and writes it without them.
            if (config == kPacked && b.kind == termkind::LohnartBeginn)
                want = {b.kind, b.maNr, moment, b.laNr, b.costCentre, b.costCarrier, {}};
            if (config == kPacked && b.kind == termkind::AuftragBeginn)
                want.orderField = b.orderField;
            expectDecoded(decode(config, kindByte, text, 2026), want, u"%1 kind %2"_s.arg(config).arg(b.kind, 0, 16));
        }
    }
}

TEST(TTermEncode, ShortOrderFieldGetsZerosInFront)
{
    int kindByte = 0;
    QByteArray text;
    // Four digits in a field of sixteen, so twelve zeros go in front. The decoder returns them as
    // part of the field and does not strip them.
    ASSERT_TRUE(TTermEncode(kPacked).Encode(booking(5, termkind::AuftragBeginn, at(2026, 1, 2, 3, 4), 0, {}, {}, u"4711"_s),
                                            kindByte, text));
    EXPECT_EQ(decode(kPacked, kindByte, text).orderField, u"0000000000004711"_s);
}

TEST(TTermEncode, RefusesValuesThatDoNotFitTheirDigits)
{
    const TimeMs moment = at(2026, 3, 5, 8, 0);
    // Each row breaks one limit. Cost centre and carrier share ten digits, so 6 + 5 is one too
    // many. A centre of ten digits would fit there by itself, but its length has a single digit in
    // the record and cannot say 10.
    const struct { TTermBooking swiped; const char* why; } cases[] = {
        {booking(1000000, termkind::Kommt, moment), "employee number of seven digits"},
        {booking(-1, termkind::Kommt, moment), "negative employee number"},
        {booking(1, termkind::Kommt, tv::kUnset), "moment not set"},
        {booking(1, termkind::LohnartBeginn, moment, 10000), "wage type of five digits"},
        {booking(1, termkind::LohnartBeginn, moment, 1, u"12a"_s), "cost centre with a letter"},
        {booking(1, termkind::LohnartBeginn, moment, 1, u"123456"_s, u"12345"_s), "cost fields of 11 digits"},
        {booking(1, termkind::LohnartBeginn, moment, 1, u"1234567890"_s), "cost centre of 10 digits"},
        {booking(1, termkind::AuftragBeginn, moment, 0, {}, {}, u"12345678901234567"_s), "order field of 17 digits"},
        {booking(1, termkind::AuftragBeginn, moment, 0, {}, {}, u"A1"_s), "order field with a letter"},
    };
    for (const auto& c : cases) {
        int kindByte = 0;
        QByteArray text;
        QString error;
        EXPECT_FALSE(TTermEncode(kPacked).Encode(c.swiped, kindByte, text, &error)) << c.why;
        // A refusal must also give a reason. The argument is optional, as the other tests leave it
        // out.
        EXPECT_FALSE(error.isEmpty()) << c.why;
    }
}
