/*
 * Collects the touched months of one employee and recomputes each once, reusing two lazily
 * prepared statements. Within one transaction the order is Defer, Touch for each changed row, then
 * Recompute before the commit.
 */
#include "database/monatssummen.h"

#include "database/fbstatement.h"
#include "database/fbtransaction.h"

TMonatssummen::TMonatssummen(db::FbTransaction& transaction) : m_transaction(transaction) {}

// Defined here because the statement type is only forward-declared in the header, and unique_ptr
// needs the full type to delete it.
TMonatssummen::~TMonatssummen() = default;

void TMonatssummen::Defer()
{
    m_months.clear();
    if (!m_defer) {
        auto statement = std::make_unique<db::FbStatement>(m_transaction);
        statement->prepare(QStringLiteral(
            "SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'MONATSSUMMEN_SPAETER', '1') FROM RDB$DATABASE"));
        // Stored only after prepare succeeded, so a failed attempt is repeated on the next call.
        m_defer = std::move(statement);
    }
    m_defer->execute();
    // The context variable is set as a side effect of producing the row, so the row is fetched
    // before closing.
    m_defer->next();
    m_defer->close();
}

void TMonatssummen::Recompute(int employeeId)
{
    if (!m_recompute && !m_months.empty()) {
        auto statement = std::make_unique<db::FbStatement>(m_transaction);
        statement->prepare(QStringLiteral("EXECUTE PROCEDURE P_CALC_MONATSSUMME (?, ?, ?)"));
        m_recompute = std::move(statement);
    }
    for (int month : m_months) {
        // Undoes the packing of Touch: March 2024 is stored as 2024 * 12 + 2 = 24290, which gives
        // month 24290 % 12 + 1 = 3 and year 24290 / 12 = 2024.
        m_recompute->bindAll({employeeId, month % 12 + 1, month / 12});
        m_recompute->execute();
    }
    m_months.clear();
}

void TMonatssummen::Reset()
{
    m_defer.reset();
    m_recompute.reset();
    m_months.clear();
}
