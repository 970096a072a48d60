/*
 * Fills the combo box lists from the master data tables and then answers from memory. Load runs
 * one select after another through the shared query of TSqlAccess; each result is copied out and
 * closed before the next select begins. The lists are kept under one-letter codes, and the active
 * employees also in a list of their own, which serves the lookups of name and badge. The answers
 * are as current as the last Load.
 */
#include "database/lookuplists.h"

#include "database/sqlaccess.h"

namespace {

const QString kWrongBadge = QStringLiteral("Ausweisnr. falsch");

// Personnel number padded to six places, a blank and the name.
QString employeeEntryText(const ActiveEmployee& e)
{
    // The negative width pads on the right: number 123 and "Name" give "123", four blanks and
    // "Name".
    return QStringLiteral("%1 %2").arg(QString::number(e.number), -6).arg(e.name);
}

} // namespace

void TLookupLists::Load(TSqlAccess& sql, const QDate& today)
{
    m_lists.clear();
    loadList(sql, QLatin1Char('Z'), QStringLiteral("SELECT KNTO_NR, KNTO_NAME FROM ZEITKONTEN ORDER BY KNTO_NAME"), 1, 0);
    loadList(sql, QLatin1Char('G'), QStringLiteral("SELECT GRP_ID, GRP_BEZ FROM GRUPPEN ORDER BY GRP_BEZ"), 1, 0);
    loadList(sql, QLatin1Char('K'), QStringLiteral("SELECT KST_ID, KST_BESCHR FROM KOSTENST ORDER BY KST_BESCHR"), 1, 0);
    loadList(sql, QLatin1Char('T'), QStringLiteral("SELECT TARIF_ID, TARIF_BEZ FROM TARIF ORDER BY TARIF_ID"), 1, 0);
    // One statement fills two lists: "L" stores the name it shows, "O" stores LA_ID.
    const QString wageTypes = QStringLiteral("SELECT LA_ID, LA_NAME FROM LOHNARTEN ORDER BY LA_NAME");
    loadList(sql, QLatin1Char('L'), wageTypes, 1, 1);
    loadList(sql, QLatin1Char('O'), wageTypes, 1, 0);
    loadHolidays(sql, today.year());
    loadList(sql, QLatin1Char('M'), QStringLiteral("Select Distinct(WMOD_NAME) FROM WOCHENMOD"), 0, 0);
    loadEmployees(sql, today);
}

// textField and valueField are column positions in the select, counted from 0. With 1 and 0 the
// second column is shown and the first is stored; with 0 and 0 one column serves as both.
void TLookupLists::loadList(TSqlAccess& sql, QChar code, const QString& statement, int textField, int valueField)
{
    QList<LookupEntry>& list = m_lists[code];
    list.clear();
    sql.IBSelect(statement);
    const TQuery& q = sql.Query();
    for (int row = 0; row < q.RecordCount(); ++row)
        list.append({q.Value(row, textField).toString(), q.Value(row, valueField)});
    sql.IBCloseSelect();
}

void TLookupLists::loadHolidays(TSqlAccess& sql, int year)
{
    QList<LookupEntry>& names = m_lists[QLatin1Char('F')];
    QList<LookupEntry>& dates = m_lists[QLatin1Char('J')];
    sql.IBSelect(QStringLiteral("SELECT FID, BEZ, DATUM FROM FEIERTAG WHERE JAHR = %1 ORDER BY SORTDATE").arg(year));
    const TQuery& q = sql.Query();
    for (int row = 0; row < q.RecordCount(); ++row) {
        names.append({q.Value(row, 1).toString(), q.Value(row, 0)});
        // The date serves as text and as stored value, whereas the list of names stores FID.
        dates.append({q.Value(row, 2).toString(), q.Value(row, 2)});
    }
    sql.IBCloseSelect();
}

void TLookupLists::loadEmployees(TSqlAccess& sql, const QDate& today)
{
    m_employees.clear();
    sql.IBSelect(QStringLiteral("Select MA_ID, MA_NAME || ', ' || MA_VNAME AS Name, MA_NR FROM Mitarbeiter "
                                "WHERE  MA_AUSGESCHIE = 0  ORDER BY MA_NR "));
    const TQuery& q = sql.Query();
    // Maps MA_ID to a position in m_employees, so that a badge row finds its employee without a
    // search. Positions stay right while the list grows, which pointers to its elements might not.
    QHash<int, qsizetype> indexById;
    for (int row = 0; row < q.RecordCount(); ++row) {
        ActiveEmployee e;
        e.id = q.Value(row, 0).toInt();
        e.name = q.Value(row, 1).toString();
        e.number = q.Value(row, 2).toInt();
        indexById.insert(e.id, m_employees.size());
        m_employees.append(e);
    }
    sql.IBCloseSelect();

    sql.IBSelect(QStringLiteral("Select AW_MAID, AW_NR, AW_BEGIN, AW_ENDE FROM AUSWEIS"));
    const TQuery& badges = sql.Query();
    for (int row = 0; row < badges.RecordCount(); ++row) {
        const auto it = indexById.constFind(badges.Value(row, 0).toInt());
        // The badge select is not limited to active employees; badges of the others find no entry
        // here and are passed over.
        if (it == indexById.constEnd())
            continue;
        const QVariant begin = badges.Value(row, 2);
        const QVariant end = badges.Value(row, 3);
        // Without a start date a badge is valid from ever, without an end for ever; the end
        // day itself still counts.
        const bool started = !begin.isValid() || begin.toDate() <= today;
        const bool notEnded = !end.isValid() || end.toDate() >= today;
        // An employee with two valid badges gets the one read last.
        if (started && notEnded)
            m_employees[*it].badge = badges.Value(row, 1).toString().toUpper();
    }
    sql.IBCloseSelect();

    QList<LookupEntry>& list = m_lists[QLatin1Char('A')];
    list.clear();
    for (const ActiveEmployee& e : m_employees)
        list.append({employeeEntryText(e), e.id});
}

QList<LookupEntry> TLookupLists::Strings(QChar code, bool withEmpty) const
{
    QList<LookupEntry> out;
    if (withEmpty)
        out.append({QString(), QVariant()});
    // value() gives an empty list for an unknown code and, unlike operator[], adds nothing to the
    // hash.
    out += m_lists.value(code);
    return out;
}

QList<LookupEntry> TLookupLists::ComboItems(QChar code, bool withEmpty) const
{
    QList<LookupEntry> out;
    if (withEmpty)
        out.append({QString(), QStringLiteral("0")});
    out += m_lists.value(code);
    return out;
}

QString TLookupLists::EmployeeName(int employeeId) const
{
    for (const ActiveEmployee& e : m_employees)
        if (e.id == employeeId)
            return e.name;
    // Also reached for an employee who exists but is excluded, since only active ones are loaded.
    return kWrongBadge;
}

QString TLookupLists::EmployeeBadge(int employeeId) const
{
    for (const ActiveEmployee& e : m_employees)
        if (e.id == employeeId)
            return e.badge;
    return QString();
}
