/*
 * Creates, copies and deletes whole week models for the list, each write in one transaction
 * covering the week row and its days. Creating and copying return the new model's id, or 0 when
 * nothing was made. WeekModelDeleteRefusal is the check to ask before DeleteWeekModel, which does
 * no checking itself. Employees refer to a model by name, which is why copies get a new name and
 * the check looks for other rows with the same one.
 */
#include "masterdata/zeitmodellliste.h"

#include "database/columnlength.h"
#include "database/data.h"
#include "masterdata/sharedtransaction.h"

namespace {

const QString kWeekTable = QStringLiteral("WOCHENMOD");
const QString kDayTable = QStringLiteral("TAGESMODELL");

// The rows of a select as records; false after a reported error.
bool readRecords(TSqlAccess& sql, const QString& statement, const QVariantList& params, QList<TRecord>& records)
{
    records.clear();
    const int found = sql.IBSelect(statement, params);
    if (!sql.LastOk())
        return false;
    if (found > 0) {
        TQuery& q = sql.Query();
        for (q.First(); !q.Eof(); q.Next())
            records << q.Record();
    }
    sql.IBCloseSelect();
    return true;
}

// The record's non-empty values as a column/value list, with some columns replaced.
QVariantList insertValues(const TRecord& record, const QList<QPair<QString, QVariant>>& replaced)
{
    QVariantList values;
    for (const QString& name : record.names()) {
        QVariant value = record.value(name);
        for (const auto& [column, replacement] : replaced)
            if (name.compare(column, Qt::CaseInsensitive) == 0)
                value = replacement;
        if (value.isValid() && !value.isNull())
            values << name << value;
    }
    return values;
}

// "Kopie von Normal", "Kopie 2 von Normal", ... the first that no model has, within the
// column's length.
QString copyName(TData& data, const QString& name)
{
    const int length = ColumnLength(data, kWeekTable, QStringLiteral("WMOD_NAME"));
    // The number stands in front because truncation cuts the end. With a length of 20, "Kopie von
    // Normalarbeitszeit" becomes "Kopie von Normalarbe", and the next try still differs by its
    // "Kopie 2". The limit on n ends the loop at 1000 at the latest.
    for (int n = 1;; ++n) {
        QString candidate = (n == 1 ? QStringLiteral("Kopie von ") : QStringLiteral("Kopie %1 von ").arg(n)) + name;
        if (length > 0)
            candidate.truncate(length);
        if (!data.Sql.IBExists(kWeekTable, {QStringLiteral("WMOD_NAME="), candidate}) || n > 999)
            return candidate;
    }
}

} // namespace

// Writes the week row alone; the seven days of shift 1 are added when TZeitmodellDaten::Load first
// opens the model. The new id is part of the name, as in "512 neues Modell", which tells new
// models apart.
int CreateWeekModel(TData& data, const QDate& today)
{
    const int id = data.NewId();
    if (id <= 0)
        return 0;
    const bool done = InOneTransaction(data, [&] {
        data.Sql.IBInsert(kWeekTable, {QStringLiteral("WMOD_ID"), id, QStringLiteral("WMOD_BEG"), today,
                                       QStringLiteral("WMOD_ISTAG"), 0, QStringLiteral("WMOD_NAME"),
                                       QStringLiteral("%1 neues Modell").arg(id)});
        return data.Sql.LastOk();
    });
    return done ? id : 0;
}

int CopyWeekModel(TData& data, int modelId)
{
    QList<TRecord> week;
    QList<TRecord> days;
    // Everything is read before the first write. An empty week list means the model no longer
    // exists, and the result is 0 as for a failed read.
    if (!readRecords(data.Sql, QStringLiteral("SELECT * FROM WOCHENMOD WHERE WMOD_ID = ?"), {modelId}, week)
        || week.isEmpty()
        || !readRecords(data.Sql, QStringLiteral("SELECT * FROM TAGESMODELL WHERE WMOD_ID = ?"), {modelId}, days))
        return 0;
    // Under the old name the copy would count as a further validity period of the original, and
    // the original's employees would refer to it as well.
    const QString name = copyName(data, week.first().value(QStringLiteral("WMOD_NAME")).toString());
    const int id = data.NewId();
    if (id <= 0)
        return 0;
    const bool done = InOneTransaction(data, [&] {
        data.Sql.IBInsert(kWeekTable, insertValues(week.first(), {{QStringLiteral("WMOD_ID"), id},
                                                                  {QStringLiteral("WMOD_NAME"), name}}));
        if (!data.Sql.LastOk())
            return false;
        // Each day gets its own new key and the id of the new week row; shift, weekday and times
        // are taken over.
        for (const TRecord& day : std::as_const(days)) {
            const int dayId = data.NewId();
            if (dayId <= 0)
                return false;
            data.Sql.IBInsert(kDayTable, insertValues(day, {{QStringLiteral("TM_ID"), dayId}, {QStringLiteral("WMOD_ID"), id}}));
            if (!data.Sql.LastOk())
                return false;
        }
        return true;
    });
    return done ? id : 0;
}

// A model may not go while employees are evaluated by its name and no other row carries that name.
QString WeekModelDeleteRefusal(TData& data, int modelId)
{
    TSqlAccess& sql = data.Sql;
    const QString name = sql.Reads(kWeekTable, QStringLiteral("WMOD_NAME"), {QStringLiteral("WMOD_ID="), modelId});
    if (name.isEmpty())
        return {};
    // Another validity period with the same name remains, so the employees still have a model to
    // refer to.
    if (sql.Ibcount(kWeekTable, {QStringLiteral("WMOD_NAME="), name, QStringLiteral("WMOD_ID<>"), modelId}) > 0)
        return {};
    QList<TRecord> users;
    // Has no filter on leaving dates, unlike the employee list in the editor, so people who have
    // left also block the deletion.
    readRecords(sql, QStringLiteral("SELECT MA_NAME, MA_VNAME FROM MITARBEITER WHERE MA_WMOD = ? ORDER BY MA_NAME, MA_VNAME"),
                {name}, users);
    if (users.isEmpty())
        return {};
    QStringList names;
    // Names at most five people: with 7 users the message gives the count 7, five names and "...".
    for (const TRecord& user : std::as_const(users).mid(0, 5))
        names << user.value(QStringLiteral("MA_NAME")).toString().trimmed() + QStringLiteral(", ")
                     + user.value(QStringLiteral("MA_VNAME")).toString().trimmed();
    if (users.size() > 5)
        names << QStringLiteral("...");
    return QStringLiteral("Das Zeitmodell \"%1\" kann nicht gelöscht werden:\n%2 Mitarbeiter werden nach ihm abgerechnet "
                          "(%3).\nOrdnen Sie ihnen zuerst ein anderes Zeitmodell zu.")
        .arg(name)
        .arg(users.size())
        .arg(names.join(QStringLiteral("; ")));
}

// The day rows go first, as they refer to the week row by WMOD_ID, and in the same transaction, so
// that neither part is meant to remain without the other.
bool DeleteWeekModel(TData& data, int modelId)
{
    return InOneTransaction(data, [&] {
        data.Sql.IBDelete(kDayTable, {QStringLiteral("WMOD_ID="), modelId});
        if (!data.Sql.LastOk())
            return false;
        data.Sql.IBDelete(kWeekTable, {QStringLiteral("WMOD_ID="), modelId});
        return data.Sql.LastOk();
    });
}
