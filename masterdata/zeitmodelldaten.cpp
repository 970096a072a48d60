/*
 * Keeps one week model in memory while it is edited: the week row, its day rows and the employees
 * moved to or off it. Load must come first; it reads the model and sets the id, date and stored
 * name the other methods work with. Edits are posted to two row models that hold them back, and
 * employee moves collect in m_assignments. Save checks the name, writes everything in one
 * transaction and loads again, while Undo just loads again. Employees refer to the model by its
 * name, so a rename has to update them too.
 */
#include "masterdata/zeitmodelldaten.h"

#include "database/data.h"
#include "database/messages.h"
#include "masterdata/sharedtransaction.h"

#include <QSet>
#include <algorithm>

namespace {

const QString kWeekTable = QStringLiteral("WOCHENMOD");
const QString kDayTable = QStringLiteral("TAGESMODELL");

// What a copied day keeps of its own.
const QStringList kDayIdentity{QStringLiteral("TM_ID"), QStringLiteral("WMOD_ID"), QStringLiteral("TM_SCHICHT"),
                               QStringLiteral("TM_WTAG")};

// Reads the weekday titles with their numbers for the lookup column. The key is trimmed and
// converted to a number, and the sort compares numbers, not text.
QList<LookupEntry> weekdayNames(TSqlAccess& sql)
{
    QList<LookupEntry> names;
    if (sql.IBSelect(QStringLiteral("SELECT KEYWORD, TITEL FROM KEYWORD WHERE GRUPPE = 2")) > 0) {
        TQuery& q = sql.Query();
        for (q.First(); !q.Eof(); q.Next())
            names.append({q.FieldByName(QStringLiteral("TITEL")).toString().trimmed(),
                          q.FieldByName(QStringLiteral("KEYWORD")).toString().trimmed().toInt()});
    }
    sql.IBCloseSelect();
    std::sort(names.begin(), names.end(),
              [](const LookupEntry& a, const LookupEntry& b) { return a.value.toInt() < b.value.toInt(); });
    return names;
}

} // namespace

TZeitmodellDaten::TZeitmodellDaten(TData& data, QObject* parent)
    : QObject(parent), m_data(data), m_week(data, kWeekTable, QStringLiteral("WMOD_ID")),
      m_days(data, kDayTable, QStringLiteral("TM_ID"))
{
    // With posts held, post() keeps a row's changes in the model, and the database sees them when
    // Save calls writeHeld.
    m_week.setHoldPosts(true);
    m_days.setHoldPosts(true);
    m_week.setSelect(QStringLiteral("SELECT * FROM WOCHENMOD WHERE WMOD_ID = ?"));
    m_days.setSelect(QStringLiteral("SELECT * FROM TAGESMODELL WHERE WMOD_ID = ? ORDER BY TM_SCHICHT, TM_WTAG"));
}

// The order matters: the stored name is read before readEmployees, which compares against it, and
// ensureFirstShift runs before the day rows are opened, so that rows it adds are read too. Pending
// employee moves are dropped at the start.
bool TZeitmodellDaten::Load(int modelId, const QDate& today)
{
    m_modelId = modelId;
    m_today = today;
    m_assignments.clear();
    // Save and Undo call Load again on the same object; the check keeps the columns from being
    // added a second time.
    if (m_days.columnCount() == 0) {
        m_days.addLookupColumn(QStringLiteral("TM_WTAG"), QStringLiteral("80,Wochentag"), weekdayNames(m_data.Sql));
        m_days.addColumn(QStringLiteral("TM_SOLLZEIT"), QStringLiteral("56,Sollzeit,#0.00"),
                         TEditableRowModel::Kind::Decimal);
        for (const auto& [field, layout] : {std::pair{"TM_SCHICHTVON", "72,Schicht von"},
                                            {"TM_SCHICHTBIS", "72,Schicht bis"},
                                            {"TM_RUNDVON", "72,Runden von"},
                                            {"TM_RUNDBIS", "72,Runden bis"}})
            m_days.addColumn(QString::fromLatin1(field), QString::fromUtf8(layout), TEditableRowModel::Kind::Time);
        m_days.addColumn(QStringLiteral("TM_RUNDWERT"), QStringLiteral("70,Runden auf"), TEditableRowModel::Kind::Integer);
        m_days.addColumn(QStringLiteral("TM_UEBERSTVON"), QStringLiteral("72,Überst. von"), TEditableRowModel::Kind::Time);
        m_days.addColumn(QStringLiteral("TM_UEBERSTBIS"), QStringLiteral("72,Überstd. bis"), TEditableRowModel::Kind::Time);
        m_days.addColumn(QStringLiteral("TM_UEBERSTMAX"), QStringLiteral("72,Überst. max"),
                         TEditableRowModel::Kind::Integer);
    }
    m_week.setSelect(QStringLiteral("SELECT * FROM WOCHENMOD WHERE WMOD_ID = ?"), {modelId});
    m_days.setSelect(QStringLiteral("SELECT * FROM TAGESMODELL WHERE WMOD_ID = ? ORDER BY TM_SCHICHT, TM_WTAG"),
                     {modelId});
    // Every day row inserted later starts with these values, which is why insertDay sets just
    // weekday and shift.
    m_days.setNewRowValue(QStringLiteral("WMOD_ID"), modelId);
    m_days.setNewRowValue(QStringLiteral("TM_VARPAUSRUND"), 0);
    if (!m_week.open())
        return false;
    if (m_week.rowCount() == 0) {
        messages().warning(QStringLiteral("Das Zeitmodell ist nicht mehr vorhanden: es wurde inzwischen an einem "
                                          "anderen Arbeitsplatz gelöscht."));
        return false;
    }
    m_storedName = m_week.value(0, QStringLiteral("WMOD_NAME")).toString();
    return ensureFirstShift() && m_days.open() && readEmployees();
}

// A model without day rows gets Monday to Sunday of shift 1; a weekday a shift already has
// is never doubled.
bool TZeitmodellDaten::ensureFirstShift()
{
    // A failed count can also come back as 0, so LastOk is asked before anything is inserted.
    // Otherwise an error could give a model with days a second shift 1.
    if (m_data.Sql.Ibcount(kDayTable, {QStringLiteral("WMOD_ID="), m_modelId}) > 0)
        return m_data.Sql.LastOk();
    if (!m_data.Sql.LastOk())
        return false;
    // The seven rows belong together: a model left with Monday to Wednesday alone would have a day
    // count above 0, and no later Load would complete it.
    return InOneTransaction(m_data, [this] {
        for (int weekday = 1; weekday <= 7; ++weekday) {
            const int id = m_data.NewId();
            if (id <= 0)
                return false;
            m_data.Sql.IBInsert(kDayTable, {QStringLiteral("TM_ID"), id, QStringLiteral("WMOD_ID"), m_modelId,
                                            QStringLiteral("TM_WTAG"), weekday, QStringLiteral("TM_SCHICHT"), 1,
                                            QStringLiteral("TM_VARPAUSRUND"), 0});
            if (!m_data.Sql.LastOk())
                return false;
        }
        return true;
    });
}

// Lists the employees who have not left, or whose leaving date is today or later, and marks those
// whose MA_WMOD equals the stored name.
bool TZeitmodellDaten::readEmployees()
{
    m_employees.clear();
    TSqlAccess& sql = m_data.Sql;
    const int found = sql.IBSelect(
        QStringLiteral("SELECT MA_ID, MA_NAME, MA_VNAME, MA_WMOD FROM MITARBEITER "
                       "WHERE MA_AUSGESCHIE = 0 OR MA_AUSTDAT >= ? ORDER BY MA_NAME, MA_VNAME"),
        {m_today});
    // Separates a failed select from one that found nobody; the latter is a valid, empty list.
    if (!sql.LastOk())
        return false;
    if (found > 0) {
        TQuery& q = sql.Query();
        for (q.First(); !q.Eof(); q.Next()) {
            Employee e;
            e.id = q.FieldByName(QStringLiteral("MA_ID")).toInt();
            e.name = q.FieldByName(QStringLiteral("MA_NAME")).toString().trimmed() + QStringLiteral(", ")
                     + q.FieldByName(QStringLiteral("MA_VNAME")).toString().trimmed();
            // An employee without a model has an empty MA_WMOD, which would equal an empty stored
            // name, so an empty name marks nobody.
            e.assigned = q.FieldByName(QStringLiteral("MA_WMOD")).toString() == m_storedName && !m_storedName.isEmpty();
            m_employees.append(e);
        }
    }
    sql.IBCloseSelect();
    return true;
}

QVariant TZeitmodellDaten::weekValue(const QString& field) const
{
    return m_week.rowCount() > 0 ? m_week.value(0, field) : QVariant();
}

// The value is posted at once, so it counts as a held change. False when no model is loaded or the
// row model does not take the value.
bool TZeitmodellDaten::setWeekValue(const QString& field, const QVariant& value)
{
    return m_week.rowCount() > 0 && m_week.setValue(0, field, value) && m_week.post();
}

// The set removes the repeats, as a shift normally has seven rows, but it has no order, so the
// numbers are sorted afterwards.
QList<int> TZeitmodellDaten::Shifts() const
{
    QSet<int> found;
    for (int row = 0; row < m_days.rowCount(); ++row)
        found.insert(m_days.value(row, QStringLiteral("TM_SCHICHT")).toInt());
    QList<int> shifts(found.begin(), found.end());
    std::sort(shifts.begin(), shifts.end());
    return shifts;
}

int TZeitmodellDaten::HighestShift() const
{
    const QList<int> shifts = Shifts();
    return shifts.isEmpty() ? 0 : shifts.last();
}

// Works on the rows in memory, so shifts added since the last save are included. Inserted rows
// need not stand in the order of the select, hence the sort by weekday. The results are row
// indexes and hold until rows are inserted or deleted.
QList<int> TZeitmodellDaten::DayRows(int shift) const
{
    QList<int> rows;
    for (int row = 0; row < m_days.rowCount(); ++row)
        if (m_days.value(row, QStringLiteral("TM_SCHICHT")).toInt() == shift)
            rows << row;
    std::stable_sort(rows.begin(), rows.end(), [this](int a, int b) {
        return m_days.value(a, QStringLiteral("TM_WTAG")).toInt() < m_days.value(b, QStringLiteral("TM_WTAG")).toInt();
    });
    return rows;
}

int TZeitmodellDaten::DayRow(int shift, int weekday) const
{
    for (int row : DayRows(shift))
        if (m_days.value(row, QStringLiteral("TM_WTAG")).toInt() == weekday)
            return row;
    return -1;
}

// Adds one day row and posts it, so it is held like any other edit until Save writes it.
void TZeitmodellDaten::insertDay(int shift, int weekday)
{
    const int row = m_days.insertNewRow();
    if (row < 0)
        return;
    m_days.setValue(row, QStringLiteral("TM_WTAG"), weekday);
    m_days.setValue(row, QStringLiteral("TM_SCHICHT"), shift);
    m_days.post();
}

// One existing day row is enough for a shift to count as existing. The new rows can be seen
// through DayRows at once and reach the database with the next Save.
TZeitmodellDaten::ShiftResult TZeitmodellDaten::AddShift(int shift)
{
    if (shift <= 0)
        return ShiftResult::NotAboveZero;
    if (!DayRows(shift).isEmpty())
        return ShiftResult::Exists;
    for (int weekday = 1; weekday <= 7; ++weekday)
        if (DayRow(shift, weekday) < 0)
            insertDay(shift, weekday);
    return ShiftResult::Added;
}

// Save writes everything pending, not just the deletion, and its name checks apply here too. An
// unfinished edit is posted first, before row indexes are collected.
bool TZeitmodellDaten::DeleteShift(int shift)
{
    if (shift <= 1)
        return false;
    if (!m_days.post())
        return false;
    QList<int> rows = DayRows(shift);
    // Deleting from the bottom up keeps the remaining indexes valid: with rows 7 to 13, removing 7
    // first would move the old row 8 to 7.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int row : rows)
        if (!m_days.deleteRow(row))
            return false;
    return Save();
}

// The previous day is found by weekday number within the shift, not by row position: for a
// Wednesday (3) it is the row with weekday 2. Monday has none, because the search does not go back
// to Sunday.
TZeitmodellDaten::CopyResult TZeitmodellDaten::CopyPreviousDay(int dayRow)
{
    const int weekday = m_days.value(dayRow, QStringLiteral("TM_WTAG")).toInt();
    if (weekday <= 1)
        return CopyResult::FirstDay;
    const int shift = m_days.value(dayRow, QStringLiteral("TM_SCHICHT")).toInt();
    const int previous = DayRow(shift, weekday - 1);
    if (previous < 0)
        return CopyResult::NoPreviousDay;
    TRecord target = m_days.record(dayRow);
    CopyRowValues(target, m_days.record(previous), kDayIdentity);
    // The identity columns are skipped when writing back as well, so the row keeps its key, model,
    // shift and weekday. Names are compared without regard to case.
    for (const QString& field : target.names())
        if (!kDayIdentity.contains(field, Qt::CaseInsensitive))
            m_days.setValue(dayRow, field, target.value(field));
    m_days.post();
    return CopyResult::Copied;
}

// Ids not in the list and employees already in the wanted state are passed over. The list entry
// changes at once, while the database follows with Save.
void TZeitmodellDaten::Assign(const QList<int>& employeeIds, bool toModel)
{
    for (Employee& e : m_employees) {
        if (!employeeIds.contains(e.id) || e.assigned == toModel)
            continue;
        e.assigned = toModel;
        m_assignments[e.id] = toModel;
    }
}

bool TZeitmodellDaten::IsModified() const
{
    return m_week.hasHeldChanges() || m_days.hasHeldChanges() || !m_assignments.isEmpty();
}

// Several rows may share a name for different validity periods; the employees refer to all
// of them by it. Renaming one of those rows while employees use the name would leave them
// half on the old model, so that is refused.
QString TZeitmodellDaten::renameRefusal(const QString& newName)
{
    if (newName == m_storedName || m_storedName.isEmpty())
        return {};
    // Both counts ask the database, so employee moves not yet saved do not count. With 4 users and
    // 1 other period the rename is refused; with 4 users and no other period it passes, and
    // writeRename takes the 4 along.
    const int users = m_data.Sql.Ibcount(QStringLiteral("MITARBEITER"), {QStringLiteral("MA_WMOD="), m_storedName});
    const int siblings = m_data.Sql.Ibcount(kWeekTable, {QStringLiteral("WMOD_NAME="), m_storedName,
                                                         QStringLiteral("WMOD_ID<>"), m_modelId});
    if (users == 0 || siblings == 0)
        return {};
    return QStringLiteral("Das Zeitmodell \"%1\" kann nicht umbenannt werden:\n"
                          "%2 Mitarbeiter rechnen nach diesem Namen ab, und er gilt auch für %3 weitere(n) "
                          "Gültigkeitszeitraum/-räume.\nLegen Sie für den neuen Namen ein neues Zeitmodell an.")
        .arg(m_storedName)
        .arg(users)
        .arg(siblings);
}

// Updates by the old name instead of by the employee list, so that people who have left and are
// not in the list follow the rename too.
bool TZeitmodellDaten::writeRename(const QString& newName)
{
    if (newName == m_storedName || m_storedName.isEmpty())
        return true;
    m_data.Sql.IBUpdate(QStringLiteral("MITARBEITER"), {QStringLiteral("MA_WMOD"), newName},
                        {QStringLiteral("MA_WMOD="), m_storedName});
    return m_data.Sql.LastOk();
}

bool TZeitmodellDaten::writeAssignments(const QString& name)
{
    for (auto it = m_assignments.cbegin(); it != m_assignments.cend(); ++it) {
        // Takes the name being saved, not the stored one, so a rename and new assignments in the
        // same save agree. An employee moved off the model gets NULL.
        m_data.Sql.IBUpdate(QStringLiteral("MITARBEITER"), {QStringLiteral("MA_WMOD"), it.value() ? QVariant(name) : QVariant()},
                            {QStringLiteral("MA_ID="), it.key()});
        if (!m_data.Sql.LastOk())
            return false;
    }
    return true;
}

// Posts open edits first, so that the name check sees the latest value and writeHeld has
// everything to write. The checks run before the transaction, so a refusal leaves the database
// untouched.
bool TZeitmodellDaten::Save(bool* nameField)
{
    // Cleared first, so that a failure with another cause does not look like a fault in the name.
    if (nameField)
        *nameField = false;
    if (!m_week.post() || !m_days.post())
        return false;
    const QString name = weekValue(QStringLiteral("WMOD_NAME")).toString();
    QString refusal;
    if (name.trimmed().isEmpty())
        refusal = QStringLiteral("Bitte geben Sie dem Zeitmodell einen Namen:\ndie Mitarbeiter werden ihm über den Namen "
                                 "zugeordnet.");
    else
        refusal = renameRefusal(name);
    if (!refusal.isEmpty()) {
        messages().warning(refusal);
        if (nameField)
            *nameField = true;
        return false;
    }
    // The chain stops at the first step that fails, and its false result makes the whole
    // transaction count as failed.
    const bool written = InOneTransaction(m_data, [&] {
        return m_week.writeHeld() && m_days.writeHeld() && writeRename(name) && writeAssignments(name);
    });
    // Loading again brings the stored name up to date and empties m_assignments, so the next save
    // starts from what the database now holds.
    return written && Load(m_modelId, m_today);
}

bool TZeitmodellDaten::Undo()
{
    return Load(m_modelId, m_today);
}
