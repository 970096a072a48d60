/*
 * Turns a booking into the kind byte and text of a terminal record. Encode first asks Digits for
 * the checked digit string and then writes it as plain text or packed, depending on the
 * configuration name given to the constructor. An empty string is the failure signal between all
 * the helpers, and the message travels through the optional error pointer.
 */
#include "terminal/termencode.h"

#include <QDate>
#include <QTime>

#include <algorithm>

namespace {

// Differs from both TD192 kind bytes, so TTermDecode reads it back as kind 0.
constexpr int kTD192Other = 255;
constexpr int kBaseDigits = 16;
constexpr int kCostFieldSize = 10;
constexpr int kOrderFieldSize = 16;

QString digits(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

bool onlyDigits(const QString& text)
{
    // An empty text passes, so cost centre, carrier and order field may be left out.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

void setError(QString* error, const QString& text)
{
    if (error != nullptr)
        *error = text;
}

QString baseDigits(const TTermBooking& b)
{
    // Expects a number and moment already checked by Digits. Employee 42 on 5 March 2024 at 07:30
    // gives "0000420503240730".
    const QDate date = tv::toDate(b.moment);
    const QTime time = tv::toTime(b.moment);
    return digits(b.maNr, 6) + digits(date.day(), 2) + digits(date.month(), 2) + digits(date.year() % 100, 2)
         + digits(time.hour(), 2) + digits(time.minute(), 2);
}

// Wage type, cost centre and carrier side by side in ten digits, then their two lengths.
QString wageTypeDigits(const TTermBooking& b, QString* error)
{
    if (b.laNr < 0 || b.laNr > 9999) {
        setError(error, QStringLiteral("Die Lohnartnummer %1 liegt nicht zwischen 0 und 9999.").arg(b.laNr));
        return {};
    }
    // Each length is written as a single digit, hence the limit of 9 on either part besides the
    // shared limit of 10.
    if (!onlyDigits(b.costCentre) || !onlyDigits(b.costCarrier)
        || b.costCentre.size() + b.costCarrier.size() > kCostFieldSize || b.costCentre.size() > 9
        || b.costCarrier.size() > 9) {
        setError(error, QStringLiteral("Kostenstelle \"%1\" und Kostenträger \"%2\" müssen aus Ziffern bestehen "
                                       "und zusammen höchstens 10 Stellen haben.")
                            .arg(b.costCentre, b.costCarrier));
        return {};
    }
    // The zeros fill the field, and the lengths tell the decoder where to stop. Wage type 120 with
    // centre "4711" and carrier "23" gives "0120471123000042".
    const QString field = (b.costCentre + b.costCarrier).leftJustified(kCostFieldSize, QLatin1Char('0'));
    return digits(b.laNr, 4) + field + digits(static_cast<int>(b.costCentre.size()), 1)
         + digits(static_cast<int>(b.costCarrier.size()), 1);
}

QString orderDigits(const TTermBooking& b, QString* error)
{
    if (!onlyDigits(b.orderField) || b.orderField.size() > kOrderFieldSize) {
        setError(error, QStringLiteral("Das Auftragsfeld \"%1\" muss aus höchstens 16 Ziffern bestehen.").arg(b.orderField));
        return {};
    }
    // "123" becomes "0000000000000123". The decoder returns the zeros too, and an empty field
    // turns into sixteen zeros, which keeps it apart from the empty string of a failure.
    return b.orderField.rightJustified(kOrderFieldSize, QLatin1Char('0'));
}

} // namespace

TTermEncode::TTermEncode(const QString& configName) : m_td192(IsTD192Config(configName))
{
}

QString TTermEncode::Digits(const TTermBooking& booking, QString* error) const
{
    if (booking.maNr < 0 || booking.maNr > 999999) {
        setError(error, QStringLiteral("Die Mitarbeiternummer %1 liegt nicht zwischen 0 und 999999.").arg(booking.maNr));
        return {};
    }
    if (booking.moment < 0 || !tv::toDate(booking.moment).isValid()) {
        setError(error, QStringLiteral("Der Buchungszeitpunkt ist ungültig."));
        return {};
    }
    const QString base = baseDigits(booking);
    // TD192 records end after the base digits, so wage type and order values are neither written
    // nor checked here.
    if (m_td192)
        return base;
    QString extra;
    if (booking.kind == termkind::LohnartBeginn)
        extra = wageTypeDigits(booking, error);
    else if (booking.kind == termkind::AuftragBeginn)
        extra = orderDigits(booking, error);
    else
        return base;
    // A helper that succeeds returns 16 characters, so empty can mean failure alone. Returning
    // just the base would pass off a half-checked booking as good.
    return extra.isEmpty() ? QString() : base + extra;
}

bool TTermEncode::Encode(const TTermBooking& booking, int& kindByte, QByteArray& text, QString* error) const
{
    // On failure the method leaves before touching kindByte and text, so the caller keeps its old
    // values.
    const QString digitString = Digits(booking, error);
    if (digitString.isEmpty())
        return false;
    if (m_td192) {
        kindByte = booking.kind == termkind::Kommt ? termkind::TD192Kommt
                 : booking.kind == termkind::Geht  ? termkind::TD192Geht
                                                   : kTD192Other;
        text = digitString.left(kBaseDigits).toLatin1();
        return true;
    }
    kindByte = booking.kind & 0xFF;
    text.clear();
    // The string has 16 or 32 digits, so pairs come out even and give 8 or 16 bytes. The pair "07"
    // becomes 39 and "99" becomes 131. Adding 32 also keeps zero bytes out of the text, which
    // matters to callers that pass it on as a plain char pointer.
    for (qsizetype i = 0; i + 1 < digitString.size(); i += 2)
        text += static_cast<char>(32 + digitString.mid(i, 2).toInt());
    return true;
}
