/*
 * Builds a booking from a decoded terminal record and the ids already found for it.
 */
#include "terminal/buch.h"

#include "terminal/termdecode.h"

TBuch TBuch::FromRecord(const TTermDecode& record, int employeeId, int wageTypeId)
{
    TBuch booking;
    booking.kind = TTermDecode::BookingKind(record.Kind());
    booking.employeeId = employeeId;
    booking.wageTypeId = wageTypeId;
    booking.moment = record.DateTime();
    booking.costCentre = KeptCostText(record.CostCentre());
    booking.costCarrier = KeptCostText(record.CostCarrier());
    if (record.Kind() == termkind::AuftragBeginn)
        booking.order = record.OrderField();
    return booking;
}

QString TBuch::KeptCostText(const QString& text)
{
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    // A text that is empty, has letters or goes beyond 64 bits leaves ok false and is dropped like
    // a zero.
    return ok && value != 0 ? text : QString();
}
