/*
 * Edits one group inside the shared transaction. Create or Load must succeed first, since they set
 * the key that the other methods work on. Join and Leave write member moves at once but
 * uncommitted; Save commits them together with the group's values, and Cancel discards them. Both
 * then begin a new transaction, so that editing can go on. Save runs Check itself before it
 * writes.
 */
#include "masterdata/gruppendaten.h"

#include "database/data.h"
#include "database/messages.h"
#include "masterdata/countrows.h"
#include "masterdata/sharedtransaction.h"

#include <algorithm>

namespace {

const QString kTable = QStringLiteral("GRUPPEN");

// Compares by the rules of the user's locale, so names with umlauts sort where a reader expects
// them.
bool byName(const TGruppenDaten::Person& a, const TGruppenDaten::Person& b)
{
    return QString::localeAwareCompare(a.name, b.name) < 0;
}

} // namespace

TGruppenDaten::TGruppenDaten(TData& data) : m_data(data) {}

int TGruppenDaten::Create()
{
    const int key = m_data.NewId();
    if (key <= 0)
        return 0;
    // Commits work that was pending before, so a later Cancel takes back only this group and what
    // follows it.
    m_data.CommitWork(true);
    // With 12 as the highest number the new group gets 13, "Gruppe 13" and "G13".
    const int number = m_data.Sql.IBMax(kTable, QStringLiteral("ABT_NR")) + 1;
    const Values values{QString::number(number), QStringLiteral("Gruppe %1").arg(number), QStringLiteral("G%1").arg(number)};
    m_data.Sql.IBInsert(kTable, {QStringLiteral("GRP_ID"), key, QStringLiteral("ABT_NR"), number, QStringLiteral("GRP_KURZ"),
                                 values.shortName, QStringLiteral("GRP_BEZ"), values.name, QStringLiteral("MAB_ID"), 0});
    if (!m_data.Sql.LastOk())
        return 0;
    // Set only after the insert succeeded; a failed Create leaves the object on its former group.
    m_key = key;
    m_values = values;
    return key;
}

bool TGruppenDaten::Load(int key)
{
    TSqlAccess& sql = m_data.Sql;
    const int rows = sql.IBSelect(QStringLiteral("SELECT ABT_NR, GRP_BEZ, GRP_KURZ FROM GRUPPEN WHERE GRP_ID = ?"), {key});
    if (!sql.LastOk())
        return false;
    if (rows == 0) {
        messages().warning(QStringLiteral("Die Gruppe ist nicht mehr vorhanden: sie wurde inzwischen an einem anderen "
                                          "Arbeitsplatz gelöscht."));
        return false;
    }
    const TQuery& q = sql.Query();
    // Key and values change only once a row was found, so a failed Load keeps the former group.
    m_key = key;
    m_values = {q.Value(0, 0).toString(), q.Value(0, 1).toString(), q.Value(0, 2).toString()};
    sql.IBCloseSelect();
    return true;
}

TGruppenDaten::Field TGruppenDaten::Check(const Values& values, QString* message)
{
    auto refuse = [message](Field field, const QString& text) {
        if (message)
            *message = text;
        return field;
    };
    bool isNumber = false;
    const int number = values.number.trimmed().toInt(&isNumber);
    // Empty text, "3a", 0, negative numbers and values too large for int are all refused here.
    if (!isNumber || number <= 0)
        return refuse(Field::Number, QStringLiteral("Die Gruppennummer muss einen positiven Wert haben!"));
    bool ok = true;
    // The group's own row is left out by its key, otherwise an unchanged number would clash with
    // itself.
    if (CountRows(m_data, QStringLiteral("SELECT COUNT(*) FROM GRUPPEN WHERE ABT_NR = ? AND GRP_ID <> ?"), {number, m_key}, ok)
        > 0)
        return refuse(Field::Number, QStringLiteral("Gruppe mit gleicher Nummer existiert schon."));
    const QString shortName = values.shortName.trimmed();
    if (shortName.isEmpty())
        return refuse(Field::ShortName, QStringLiteral("Die Kurzbezeichnung muss erfasst sein."));
    if (CountRows(m_data, QStringLiteral("SELECT COUNT(*) FROM GRUPPEN WHERE GRP_KURZ = ? AND GRP_ID <> ?"),
                  {shortName, m_key}, ok)
        > 0)
        return refuse(Field::ShortName, QStringLiteral("Gruppe mit gleicher Kurzbezeichnung existiert schon."));
    // A failed count returns 0 and looks like "no duplicate" above. The flag gathers both counts
    // and has to be tested before the values are accepted.
    if (!ok)
        return refuse(Field::Number, QStringLiteral("Die Gruppe konnte nicht geprüft werden."));
    return Field::None;
}

bool TGruppenDaten::Save(const Values& values, Field* focus)
{
    QString message;
    const Field refused = Check(values, &message);
    // Set on success too, to Field::None, so the caller never sees an old value.
    if (focus)
        *focus = refused;
    if (refused != Field::None) {
        messages().error(message);
        return false;
    }
    TSqlAccess& sql = m_data.Sql;
    // A statement that failed meanwhile rolled the shared transaction back, a new group's
    // insert with it: then there is nothing to save, and the clerk must hear so.
    bool ok = true;
    if (CountRows(m_data, QStringLiteral("SELECT COUNT(*) FROM GRUPPEN WHERE GRP_ID = ?"), {m_key}, ok) == 0) {
        // A count of 0 with ok still true means the row is gone. If the count itself failed, the
        // error was already reported and no second message follows.
        if (ok)
            messages().error(QStringLiteral("Die Gruppe ist nicht mehr vorhanden, die Änderungen wurden nicht gespeichert."));
        return false;
    }
    // Number and short name are stored trimmed, just as Check compared them; the name is stored as
    // typed.
    sql.IBUpdate(kTable, {QStringLiteral("ABT_NR"), values.number.trimmed().toInt(), QStringLiteral("GRP_BEZ"), values.name,
                          QStringLiteral("GRP_KURZ"), values.shortName.trimmed()},
                 {QStringLiteral("GRP_ID="), m_key});
    if (!sql.LastOk() || !CommitShared(m_data))
        return false;
    // Taken over only after the commit, so values() keeps the former values when saving fails.
    m_values = values;
    m_data.BeginWork();
    return true;
}

// The key and values stay in the object. After a cancelled Create the key names a row that is
// gone, so Create or Load must come before further use.
void TGruppenDaten::Cancel()
{
    m_data.RollbackWork();
    m_data.BeginWork();
}

bool TGruppenDaten::ReadPeople(QList<Person>& members, QList<Person>& others, const QDate& today)
{
    members.clear();
    others.clear();
    TSqlAccess& sql = m_data.Sql;
    const int rows = sql.IBSelect(QStringLiteral("SELECT MA_ID, MA_NAME, MA_VNAME, MA_GRPNR FROM MITARBEITER "
                                                 "WHERE MA_AUSGESCHIE = 0 OR MA_AUSTDAT >= ?"),
                                  {today});
    if (!sql.LastOk())
        return false;
    const TQuery& q = sql.Query();
    for (int row = 0; row < rows; ++row) {
        const Person person{q.Value(row, 0).toInt(),
                            q.Value(row, 1).toString().trimmed() + QStringLiteral(", ") + q.Value(row, 2).toString().trimmed()};
        // The NULL test is needed because NULL converts to 0, which would match a key that is
        // still 0.
        const QVariant group = q.Value(row, 3);
        (!group.isNull() && group.toInt() == m_key ? members : others).append(person);
    }
    sql.IBCloseSelect();
    std::sort(members.begin(), members.end(), byName);
    std::sort(others.begin(), others.end(), byName);
    return true;
}

bool TGruppenDaten::setGroupOf(const QList<int>& employeeIds, const QVariant& group)
{
    TSqlAccess& sql = m_data.Sql;
    // Stops at the first failure, as a failed statement rolls the shared transaction back and the
    // earlier moves with it. An empty list succeeds without a statement.
    for (const int id : employeeIds) {
        sql.IBUpdate(QStringLiteral("MITARBEITER"), {QStringLiteral("MA_GRPNR"), group}, {QStringLiteral("MA_ID="), id});
        if (!sql.LastOk())
            return false;
    }
    return true;
}

bool TGruppenDaten::Join(const QList<int>& employeeIds)
{
    return setGroupOf(employeeIds, m_key);
}

bool TGruppenDaten::Leave(const QList<int>& employeeIds)
{
    // The empty variant stands for NULL, which ReadPeople sorts among the others.
    return setGroupOf(employeeIds, QVariant());
}
