/*
 * Removes an employee by emptying the tables that hold his key and then deleting his own row, all
 * in one transaction. Delete walks the list from References, so a new table with an employee key
 * has to be added there. HasBookings is a separate question for the caller to ask first; Delete
 * does not ask it.
 */
#include "masterdata/mitarbeiterloeschung.h"

#include "database/data.h"
#include "masterdata/sharedtransaction.h"

const QList<TMitarbeiterLoeschung::Reference>& TMitarbeiterLoeschung::References()
{
    // In KOSTAUF the column is called MA_NR, yet Delete compares it with the employee key, not
    // with the personnel number.
    static const QList<Reference> references = {
        {QStringLiteral("ADRESSEN"), QStringLiteral("ADR_MANR")},
        {QStringLiteral("AUFDAT"), QStringLiteral("AD_MAID")},
        {QStringLiteral("AUSWEIS"), QStringLiteral("AW_MAID")},
        {QStringLiteral("KONTENDAT"), QStringLiteral("KTD_MANR")},
        {QStringLiteral("KOSTAUF"), QStringLiteral("MA_NR")},
        {QStringLiteral("MIKAL"), QStringLiteral("MIKAL_MAID")},
        {QStringLiteral("UEBERST"), QStringLiteral("UST_MAID")},
        {QStringLiteral("URLAUB"), QStringLiteral("MA_ID")},
        {QStringLiteral("ZBKOMP"), QStringLiteral("MAID")},
        {QStringLiteral("ZEITBU"), QStringLiteral("ZS_MAID")},
        {QStringLiteral("TW_MONATSSUMME"), QStringLiteral("MITARBEITERID")},
    };
    return references;
}

TMitarbeiterLoeschung::TMitarbeiterLoeschung(TData& data) : m_data(data) {}

bool TMitarbeiterLoeschung::HasBookings(int employeeId)
{
    const int count = m_data.Sql.Ibcount(QStringLiteral("ZEITBU"), {QStringLiteral("ZS_MAID="), employeeId});
    return count > 0 || !m_data.Sql.LastOk();
}

bool TMitarbeiterLoeschung::Delete(int employeeId)
{
    TSqlAccess& sql = m_data.Sql;
    return InOneTransaction(m_data, [&] {
        for (const Reference& reference : References()) {
            sql.IBDelete(reference.table, {reference.column + QLatin1Char('='), employeeId});
            // Returning false gives up the transaction, which also takes back the tables already
            // emptied.
            if (!sql.LastOk())
                return false;
        }
        sql.IBDelete(QStringLiteral("MITARBEITER"), {QStringLiteral("MA_ID="), employeeId});
        return sql.LastOk();
    });
}
