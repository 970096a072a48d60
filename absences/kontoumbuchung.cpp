/*
 * Moves time from one account of an employee to another by adding two postings of opposite sign to
 * KONTENDAT, so the total over both accounts stays the same. Transfer checks the entry, compares
 * the source balance with the time wanted, asks the clerk if it falls short, and then writes both
 * postings in one transaction. Balances are not stored here but summed from the postings each
 * time.
 */
#include "absences/kontoumbuchung.h"

#include "database/columnlength.h"
#include "database/data.h"
#include "database/formatting.h"
#include "database/messages.h"
#include "masterdata/sharedtransaction.h"

#include <cmath>

namespace {

// Below this the hours count as none.
constexpr double kLeastHours = 0.00001;
// Durations shown as "h:mm".
constexpr int kHoursAndMinutes = 1;

QString hoursText(int minutes) { return FormatMinutes(kHoursAndMinutes, minutes); }

} // namespace

TKontoUmbuchung::TKontoUmbuchung(TData& data) : m_data(data) {}

int TKontoUmbuchung::Balance(int employeeId, int account, const QDate& day)
{
    TSqlAccess& sql = m_data.Sql;
    // A sum without GROUP BY yields one row even when nothing matches, and COALESCE makes that 0.
    // A result of no rows therefore means the query failed.
    if (sql.IBSelect(QStringLiteral("SELECT COALESCE(SUM(KTD_DAUER), 0) FROM KONTENDAT "
                                    "WHERE KTD_MANR = ? AND KTD_NR = ? AND KTD_DATE <= ?"),
                     {employeeId, account, day})
        == 0)
        return 0;
    const int balance = sql.Query().Value(0, 0).toInt();
    sql.IBCloseSelect();
    return balance;
}

QString TKontoUmbuchung::AccountName(int account) const
{
    for (const LookupEntry& entry : m_data.Lookups.Strings(QLatin1Char('Z'), false))
        if (entry.value.toInt() == account)
            return entry.text;
    return QString::number(account);
}

bool TKontoUmbuchung::Transfer(const TUmbuchung& transfer)
{
    const auto refuse = [](const char16_t* text) {
        messages().warning(QString::fromUtf16(text));
        return false;
    };
    if (transfer.fromAccount <= 0 || transfer.toAccount <= 0)
        return refuse(kMsgChooseAccounts);
    const double hours = ParseNumber(transfer.hoursText);
    // Written as a negated "greater than" so that a value that is not a number is refused as well.
    if (!(hours > kLeastHours))
        return refuse(kMsgZeroTime);
    if (transfer.employeeId <= 0)
        return refuse(kMsgChooseEmployee);
    if (!transfer.day.isValid())
        return refuse(kMsgChooseDay);
    if (transfer.fromAccount == transfer.toAccount)
        return refuse(kMsgSameAccount);

    // Postings hold whole minutes: 1,99 hours are 119.4 minutes and become 119.
    const int minutes = static_cast<int>(std::lround(hours * 60.0));
    const QString from = AccountName(transfer.fromAccount);
    const QString to = AccountName(transfer.toAccount);
    const int balance = Balance(transfer.employeeId, transfer.fromAccount, transfer.day);
    // Balance returns 0 after an error, which would otherwise look like an empty account and raise
    // the overdraw question below.
    if (!m_data.Sql.LastOk())
        return false;
    // A balance equal to the time wanted passes without a question. With 90 minutes on the account
    // and 120 wanted, the clerk is asked, with 1:30 and 2:00 in the text.
    if (balance < minutes) {
        const QString question = QString::fromUtf16(kMsgOverdraw)
                                     .arg(from, transfer.day.toString(QStringLiteral("dd.MM.yyyy")), hoursText(balance),
                                          hoursText(minutes));
        if (messages().confirm(question, MsgButton::Yes | MsgButton::No, MsgButton::No, MsgKind::Warning) != MsgButton::Yes)
            return false;
    }

    const int remarkLength = ColumnLength(m_data, QStringLiteral("KONTENDAT"), QStringLiteral("KTB_BEM"));
    // The remark contains an account name of any length, so it is cut to the column's length; a
    // length of 0 leaves it uncut.
    const auto remark = [remarkLength](const QString& text) { return remarkLength > 0 ? text.left(remarkLength) : text; };
    const auto post = [&](int account, int duration, const QString& text) {
        const int key = m_data.NewId();
        // A key of 0 means no id was obtained; the false return rolls the transfer back.
        if (key == 0)
            return false;
        m_data.Sql.IBInsert(QStringLiteral("KONTENDAT"),
                            {QStringLiteral("KTD_ID"), key, QStringLiteral("KTD_MANR"), transfer.employeeId,
                             QStringLiteral("KTD_DATE"), transfer.day, QStringLiteral("KTD_NR"), account,
                             QStringLiteral("KTD_DAUER"), duration, QStringLiteral("KTB_BEM"), remark(text)});
        return m_data.Sql.LastOk();
    };
    // For 90 minutes this posts -90 to the source and 90 to the target, each remark naming the
    // other account. If the first posting fails, the second is not tried.
    const bool written = InOneTransaction(m_data, [&] {
        return post(transfer.fromAccount, -minutes, QStringLiteral("Umbuchung auf ") + to)
               && post(transfer.toAccount, minutes, QStringLiteral("Umbuchung von ") + from);
    });
    if (written)
        messages().info(QString::fromUtf16(kMsgTransferred).arg(hoursText(minutes), from, to));
    return written;
}
