#pragma once

#include <QDate>
#include <memory>
#include <set>

namespace db { class FbStatement; class FbTransaction; }

// The monthly flexitime sums (TW_MONATSSUMME) for a writer that changes many calendar rows
// of one employee in one transaction. The calendar triggers recompute a month and every
// later month after each changed row; such a writer switches that off for its own
// transaction and recomputes each month it touched once, before it commits. The sums come
// out exactly as the triggers would leave them.
class TMonatssummen
{
public:
    explicit TMonatssummen(db::FbTransaction& transaction);
    ~TMonatssummen();
    TMonatssummen(const TMonatssummen&) = delete;
    TMonatssummen& operator=(const TMonatssummen&) = delete;

    // Switches the triggers' recomputation off until the running transaction ends and
    // forgets the months touched so far. Throws db::DbError.
    void Defer();
    // Notes that a calendar row of the date's month changed.
    void Touch(const QDate& date) { m_months.insert(date.year() * 12 + date.month() - 1); }
    // Recomputes every touched month of the employee, the earliest first (each also carries
    // the balance through the later months), and forgets them. Throws db::DbError.
    void Recompute(int employeeId);

    // Drops the prepared statements, e.g. after a failure that may have been the connection's.
    void Reset();

private:
    db::FbTransaction& m_transaction;
    std::unique_ptr<db::FbStatement> m_defer;
    std::unique_ptr<db::FbStatement> m_recompute;
    std::set<int> m_months;   // year * 12 + month - 1
};
