#include "engine/buchen.h"

#include "database/data.h"
#include "database/lockretry.h"
#include "database/messages.h"
#include "engine/zeitmodell.h"

namespace {

bool putsIn(int kind) { return kind == 1 || kind == 4; }

// MA_STATUS after a booking: 1 present, 0 absent, 2 in a break; wage-type bookings and
// the end of an order leave it as it was.
int presenceAfter(int kind, int stored)
{
    switch (kind) {
    case 1: case 4: case 7: return 1;
    case 2: return 0;
    case 3: return 2;
    default: return stored;
    }
}

QString momentText(TimeMs t)
{
    return tv::toDateTime(t).toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

} // namespace

int BookingStatusFor(int lastKind, int newKind)
{
    if (lastKind == 0)
        return 0;
    if (newKind == 4 && lastKind != 3)
        return 2;
    if (putsIn(lastKind) && putsIn(newKind))
        return 1;
    if (!putsIn(lastKind) && !putsIn(newKind))
        return 4;
    return 0;
}

int IdenticalBookingKey(TData& data, int employeeId, TimeMs moment, int kind, int excludeKey)
{
    TSqlAccess& sql = data.Sql;
    const QString statement = QStringLiteral(
        "SELECT FIRST 1 ZS_ID FROM ZEITBU WHERE ZS_MAID=? AND ZS_BUDATE=? AND ZS_BUTIME=? AND ZS_ART=? AND ZS_ID<>?");
    if (sql.IBSelect(statement, {employeeId, tv::toDate(moment), tv::toDateTime(moment), kind, excludeKey}) == 0)
        return 0;
    const int key = sql.Query().FieldByName(QStringLiteral("ZS_ID")).toInt();
    sql.IBCloseSelect();
    return key;
}

namespace {

// Notes the moment of a change of bookings on the database's clock, the clock of the
// evaluation's stamp (MIKAL_LAST_UPDATE) it is compared with before an export.
void stampChange(TSqlAccess& sql, const QString& condition)
{
    sql.IBExec(QStringLiteral("UPDATE ZEITBU SET ZS_CHANGE = CURRENT_TIMESTAMP WHERE ") + condition);
}

struct NewBooking
{
    int kind;
    int employeeId;
    int wageTypeId;
    const QString& order;
    TimeMs moment;
    const QString& costCentre;
    const QString& costUnit;
};

// One transaction: the employee row is locked first, so that a workstation storing a
// booking of the same employee waits here (or meets a conflict and runs again) until the
// other has committed; the check for an identical booking, when asked for, then sees
// whatever the other stored. With `identical` set, an identical booking found stores
// nothing and its key is returned.
int storeBooking(TData& data, const NewBooking& b, bool* identical)
{
    TSqlAccess& sql = data.Sql;
    const int id = data.NewId();
    if (id == 0)
        return 0;
    data.CommitWork(true);
    if (sql.IBSelect(QStringLiteral("SELECT MA_LASTBUID, MA_STATUS FROM MITARBEITER WHERE MA_ID=? WITH LOCK"),
                     {b.employeeId}) == 0)
        return 0;
    const int lastBooking = sql.Query().FieldByName(QStringLiteral("MA_LASTBUID")).toInt();
    const int storedPresence = sql.Query().FieldByName(QStringLiteral("MA_STATUS")).toInt();
    sql.IBCloseSelect();

    if (identical != nullptr) {
        *identical = false;
        const int stored = IdenticalBookingKey(data, b.employeeId, b.moment, b.kind);
        if (!sql.LastOk())
            return 0;
        if (stored != 0) {
            data.CommitWork(false);
            *identical = true;
            return stored;
        }
    }

    int lastKind = 0;
    if (lastBooking > 0 && sql.IBSelect(QStringLiteral("SELECT ZS_ART, ZS_STAT FROM ZEITBU WHERE ZS_ID=%1").arg(lastBooking)) > 0) {
        lastKind = sql.Query().FieldByName(QStringLiteral("ZS_ART")).toInt();
        sql.IBCloseSelect();
    }
    if (!sql.LastOk())
        return 0;
    const int status = (b.kind == 7 || b.kind == 8) ? 0 : BookingStatusFor(lastKind, b.kind);

    sql.IBInsert(QStringLiteral("ZEITBU"),
                 {QStringLiteral("ZS_ID"), id, QStringLiteral("ZS_BUTIME"), momentText(b.moment),
                  QStringLiteral("ZS_BUDATE"), tv::toDate(b.moment).toString(QStringLiteral("dd.MM.yyyy")),
                  QStringLiteral("ZS_MAID"), b.employeeId, QStringLiteral("ZS_AUFTRAG"), b.order,
                  QStringLiteral("ZS_ART"), b.kind, QStringLiteral("ZS_STAT"), status, QStringLiteral("ZS_LAID"), b.wageTypeId,
                  QStringLiteral("ZS_KST"), b.costCentre, QStringLiteral("ZS_KTR"), b.costUnit});
    if (!sql.LastOk())
        return 0;
    stampChange(sql, QStringLiteral("ZS_ID = %1").arg(id));
    if (!sql.LastOk())
        return 0;
    sql.IBUpdate(QStringLiteral("MITARBEITER"),
                 {QStringLiteral("MA_LASTBUID"), id, QStringLiteral("MA_STATUS"), presenceAfter(b.kind, storedPresence)},
                 {QStringLiteral("MA_ID="), b.employeeId});
    if (!sql.LastOk())
        return 0;  // reported and rolled back together with the booking
    data.CommitWork(false);
    return id;
}

} // namespace

// The booking and the employee's last booking change together; when another workstation
// changes the same employee row at that moment (a booking, the check of a period), the
// whole transaction runs again, with the last booking read anew.
int InsertBooking(TData& data, int kind, int employeeId, int wageTypeId, const QString& order, TimeMs moment,
                  const QString& costCentre, const QString& costUnit)
{
    const NewBooking booking{kind, employeeId, wageTypeId, order, moment, costCentre, costUnit};
    return RetryOnLockConflict(data.Sql, [&] { return storeBooking(data, booking, nullptr); });
}

// Each run of the transaction checks again: the booking another workstation committed
// while this one waited is found by the run that follows.
TStoredBooking InsertBookingOnce(TData& data, int kind, int employeeId, int wageTypeId, const QString& order,
                                 TimeMs moment, const QString& costCentre, const QString& costUnit)
{
    const NewBooking booking{kind, employeeId, wageTypeId, order, moment, costCentre, costUnit};
    bool identical = false;
    const int key = RetryOnLockConflict(data.Sql, [&] { return storeBooking(data, booking, &identical); });
    return {key, key != 0 && identical};
}

bool RemoveBooking(TData& data, int bookingKey)
{
    TSqlAccess& sql = data.Sql;
    if (sql.IBSelect(QStringLiteral("SELECT ZS_MAID, ZS_BUDATE FROM ZEITBU WHERE ZS_ID = ?"), {bookingKey}) > 0) {
        const int employee = sql.Query().Value(0, 0).toInt();
        const QDate day = sql.Query().Value(0, 1).toDate();
        sql.IBCloseSelect();
        if (day.isValid())
            stampChange(sql, QStringLiteral("ZS_MAID = %1 AND ZS_BUDATE >= %2 AND ZS_BUDATE <= %3 AND ZS_ID <> %4")
                                 .arg(employee)
                                 .arg(SqlDateCast(day.addDays(-1)), SqlDateCast(day.addDays(1)))
                                 .arg(bookingKey));
    }
    if (!sql.LastOk())
        return false;
    sql.IBDelete(QStringLiteral("ZEITBU"), {QStringLiteral("ZS_ID="), bookingKey});
    return sql.LastOk();
}

bool OrderNumberFits(const QString& order)
{
    if (order.size() <= kOrderNumberLength)
        return true;
    messages().warning(QStringLiteral("Die Auftragnummer darf höchstens %1 Zeichen lang sein.").arg(kOrderNumberLength));
    return false;
}

int InsertOrderBooking(TData& data, const QString& order, int kind, int employeeId, TimeMs moment)
{
    if (order.trimmed().isEmpty()) {
        messages().warning(QStringLiteral("Die Auftragnummer ist leer."));
        return 0;
    }
    if (!OrderNumberFits(order))
        return 0;
    data.BeginWork();
    return InsertBooking(data, kind, employeeId, 0, order, moment, QString(), QString());
}
