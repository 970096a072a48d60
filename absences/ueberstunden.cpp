/*
 * Keeps one employee's overtime periods in an editable row model and has the affected days
 * evaluated after each stored change. NewEntry and SetDate only alter the model; once it posts or
 * deletes a row, its signals reach periodPosted or periodDeleted. These take the earlier dates
 * from m_storedPeriods, a copy kept beside the model, because the row itself then holds the new
 * dates or is gone.
 */
#include "absences/ueberstunden.h"

#include "database/columnlength.h"
#include "database/data.h"
#include "database/messages.h"
#include "database/userdata.h"

namespace {

const QString kTable = QStringLiteral("UEBERST");

} // namespace

TUeberstunden::TUeberstunden(TData& data, const TUserData& currentUser, QObject* parent)
    : QObject(parent), m_data(data), m_user(currentUser), m_model(data, kTable, QStringLiteral("UST_ID")),
      m_reevaluation(data)
{
    // The list is read-only: the dates are edited in the window's fields, through SetDate,
    // so that every change of a stored period is stamped.
    using Kind = TEditableRowModel::Kind;
    m_model.addColumn(kBegin, QStringLiteral("80,Beginn"), Kind::ReadOnly);
    m_model.addColumn(kEnd, QStringLiteral("80,Ende"), Kind::ReadOnly);
    m_model.addColumn(kApproved, QStringLiteral("85,genehmigt am"), Kind::ReadOnly);
    m_model.addColumn(QStringLiteral("UST_AEDAT"), QStringLiteral("80,geändert am"), Kind::ReadOnly);
    m_model.addColumn(QStringLiteral("UST_ERLNAME"), QStringLiteral("120,genehmigt von"), Kind::ReadOnly);
    m_model.addColumn(QStringLiteral("UST_AENDNAME"), QStringLiteral("120,geändert von"), Kind::ReadOnly);
    // checkPeriod returns an empty text for a valid period and otherwise the reason for the
    // refusal.
    m_model.setValidator([](const TRecord& row, bool) { return checkPeriod(row); });
    connect(&m_model, &TEditableRowModel::rowPosted, this, [this](const QVariant& key, bool) { periodPosted(key); });
    connect(&m_model, &TEditableRowModel::rowDeleted, this, &TUeberstunden::periodDeleted);
}

QString TUeberstunden::UserName() const
{
    QString name = m_user.Name().trimmed();
    if (name.isEmpty())
        name = m_data.BaseSettings.Anwender.trimmed();
    // The length of UST_ERLNAME also serves for the name SetDate writes to UST_AENDNAME. A length
    // of 0 leaves the name uncut.
    const int length = ColumnLength(m_data, kTable, QStringLiteral("UST_ERLNAME"));
    return length > 0 ? name.left(length) : name;
}

QString TUeberstunden::checkPeriod(const TRecord& row)
{
    const QDate begin = row.value(kBegin).toDate();
    const QDate end = row.value(kEnd).toDate();
    if (!begin.isValid() || !end.isValid())
        return QString::fromUtf16(kMsgPeriodIncomplete);
    // Equal dates are allowed, so a period can be a single day.
    if (end < begin)
        return QString::fromUtf16(kMsgPeriodReversed);
    return QString();
}

bool TUeberstunden::SetEmployee(int employeeId)
{
    // Must come before m_employeeId changes: posting can lead to periodPosted, and its evaluation
    // has to run for the employee the edit belongs to.
    if (!m_model.post())
        return false;
    m_employeeId = employeeId;
    m_model.setSelect(QStringLiteral("SELECT UST_ID, UST_MAID, UST_BEG, UST_END, UST_ERLDAT, UST_AEDAT, UST_ERLNAME, "
                                     "UST_AENDNAME, UST_ERLMAID, UST_AEMAID FROM UEBERST WHERE UST_MAID = ? "
                                     "ORDER BY UST_BEG, UST_ID"),
                      {employeeId});
    const bool opened = m_model.open();
    // Also runs when opening failed, so that no periods of the previous employee stay behind
    // beyond the rows the model still holds.
    rememberPeriods();
    return opened;
}

void TUeberstunden::rememberPeriods()
{
    // Rows without a valid key are skipped; they have no stored period yet.
    m_storedPeriods.clear();
    for (int row = 0; row < m_model.rowCount(); ++row)
        if (m_model.key(row).isValid())
            m_storedPeriods.insert(m_model.key(row).toInt(), periodOfRow(row));
}

TUeberstunden::Period TUeberstunden::periodOfRow(int row) const
{
    return {m_model.value(row, kBegin).toDate(), m_model.value(row, kEnd).toDate()};
}

void TUeberstunden::periodPosted(const QVariant& key)
{
    const int row = m_model.findRow(QStringLiteral("UST_ID"), key);
    if (row < 0)
        return;
    const Period now = periodOfRow(row);
    // For a newly added row the hash has no entry and gives two invalid dates. The overlap test
    // then fails, reevaluate(before) does nothing, and just the new period is evaluated.
    const Period before = m_storedPeriods.value(key.toInt());
    m_storedPeriods.insert(key.toInt(), now);
    // A post that changed only the approval date, for example, leaves the period equal and needs
    // no evaluation.
    if (before == now)
        return;
    // Overlapping periods are evaluated as one stretch, separate ones each on their own.
    if (before.first.isValid() && before.second.isValid() && before.first <= now.second && now.first <= before.second) {
        // Moving a period from 1–10 to 5–15 passes the test (1 <= 15 and 5 <= 10) and evaluates
        // 1–15 once, instead of doing days 5–10 twice.
        reevaluate({std::min(before.first, now.first), std::max(before.second, now.second)});
        return;
    }
    // Moving it from 1–5 to 20–25 evaluates both stretches, since the old days lose the approval
    // and the new ones gain it; days 6–19 are left alone.
    reevaluate(before);
    reevaluate(now);
}

void TUeberstunden::periodDeleted(const QVariant& key)
{
    // take() removes the entry while returning it; an unknown key gives invalid dates, which
    // reevaluate skips.
    reevaluate(m_storedPeriods.take(key.toInt()));
}

void TUeberstunden::reevaluate(const Period& period)
{
    // The result is not used, because Run tells the clerk about a failure itself and the period is
    // already stored.
    if (period.first.isValid() && period.second.isValid())
        m_reevaluation.Run(m_employeeId, period.first, period.second);
}

int TUeberstunden::NewEntry(const QDate& today)
{
    if (m_employeeId == 0)
        return -1;
    m_model.setNewRowValue(QStringLiteral("UST_MAID"), m_employeeId);
    m_model.setNewRowValue(kBegin, today);
    m_model.setNewRowValue(kEnd, today);
    m_model.setNewRowValue(kApproved, today);
    // Without a logged-in user the id is stored as null, while the name still comes from UserName.
    m_model.setNewRowValue(QStringLiteral("UST_ERLMAID"), m_user.Id() > 0 ? QVariant(m_user.Id()) : QVariant());
    m_model.setNewRowValue(QStringLiteral("UST_ERLNAME"), UserName());
    return m_model.insertNewRow();
}

bool TUeberstunden::SetDate(int row, const QString& field, const QDate& date, const QDate& today)
{
    if (row < 0 || row >= m_model.rowCount() || (field != kBegin && field != kEnd && field != kApproved))
        return false;
    // Setting the same date again succeeds without a change stamp, so leaving a field unedited
    // does not mark the period as changed.
    if (m_model.value(row, field).toDate() == date)
        return true;
    if (!m_model.setValue(row, field, date))
        return false;
    // A row not yet stored already carries its approver from NewEntry, so it gets no change stamp.
    if (m_model.isNewRow(row))
        return true;
    return m_model.setValue(row, QStringLiteral("UST_AENDNAME"), UserName())
           && m_model.setValue(row, QStringLiteral("UST_AEDAT"), today);
}

bool TUeberstunden::DeleteEntry(int row)
{
    if (row < 0 || row >= m_model.rowCount())
        return false;
    if (messages().confirm(QString::fromUtf16(kMsgDeleteApproval), MsgButton::Yes | MsgButton::No, MsgButton::No)
        != MsgButton::Yes)
        return false;
    // The evaluation of the freed days follows from the model's rowDeleted signal, not from here.
    return m_model.deleteRow(row);
}
