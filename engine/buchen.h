#pragma once

#include "database/timevalue.h"

#include <QString>

class TData;

// The length of ZEITBU.ZS_AUFTRAG: the longest order number a booking can carry.
inline constexpr int kOrderNumberLength = 20;

// Whether the order number fits its column; when not, the warning "Die Auftragnummer darf
// höchstens 20 Zeichen lang sein." has been shown.
bool OrderNumberFits(const QString& order);

// The first status code of a new booking of kind newKind when the employee's last stored
// booking has kind lastKind (0: no last booking).
int BookingStatusFor(int lastKind, int newKind);

// Stores one raw booking with its first status code and the moment it was stored
// (ZS_CHANGE), and makes it the employee's last booking, with the presence status it leads
// to. Returns the new booking's key; 0 when nothing was stored (no such employee, or a
// statement error that was reported).
int InsertBooking(TData& data, int kind, int employeeId, int wageTypeId, const QString& order, TimeMs moment,
                  const QString& costCentre, const QString& costUnit);

// What InsertBookingOnce did: the key of the new booking, or of the identical one found
// stored (alreadyStored); key 0 when nothing could be stored (reported).
struct TStoredBooking
{
    int key = 0;
    bool alreadyStored = false;
};

// InsertBooking, unless the employee has a stored booking with the same moment and kind:
// then nothing is stored. The check runs inside the storing transaction, with the
// employee's row locked, and again whenever that transaction runs again after a conflict,
// so two workstations storing the same booking at once store it once.
TStoredBooking InsertBookingOnce(TData& data, int kind, int employeeId, int wageTypeId, const QString& order,
                                 TimeMs moment, const QString& costCentre, const QString& costUnit);

// Deletes a raw booking in the shared transaction. The bookings it may have been paired
// with, those of its employee on its day and the days beside it, are stamped as changed
// (ZS_CHANGE), so that these days count as not evaluated until they are evaluated again.
// False after a reported error (rolled back).
bool RemoveBooking(TData& data, int bookingKey);

// The key of a stored booking of the employee with the same moment and kind, leaving out
// the booking excludeKey (the one being edited); 0 when there is none.
int IdenticalBookingKey(TData& data, int employeeId, TimeMs moment, int kind, int excludeKey = 0);

// An order booking: refuses an empty order number with the warning "Die Auftragnummer ist
// leer." and one longer than its column (OrderNumberFits), otherwise InsertBooking without
// wage type, cost centre or cost unit. Returns the new key or 0.
int InsertOrderBooking(TData& data, const QString& order, int kind, int employeeId, TimeMs moment);
