#pragma once

#include "absences/neuauswertung.h"
#include "database/editablerowmodel.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <utility>

class TData;
class TUserData;

inline constexpr char16_t kMsgDeleteApproval[] = u"Soll der ausgewählte Überstundeneintrag\rjetzt gelöscht werden ?";
inline constexpr char16_t kMsgPeriodReversed[] =
    u"Der Zeitraum endet vor seinem Beginn.\r\nBitte korrigieren Sie \"Zeitraum von\" oder \"Zeitraum bis\".";
inline constexpr char16_t kMsgPeriodIncomplete[] = u"Bitte geben Sie den Zeitraum vollständig an.";

// The overtime approvals of one employee (UEBERST): the periods in which his overtime is
// approved, which the evaluation reads, each with who approved it and when, and who changed
// it last and when. The periods are edited in an editable row model; a pending edit is
// posted (one committed statement) when another row or employee is chosen and on Save.
//
// The approver and the changer recorded are the logged-in user. Every stored change of a
// period (new, changed, deleted) evaluates the days it covered and covers again at once, so
// that the flexitime and overtime follow the approval.
class TUeberstunden : public QObject
{
    Q_OBJECT
public:
    // The date fields a clerk edits.
    static inline const QString kBegin = QStringLiteral("UST_BEG");
    static inline const QString kEnd = QStringLiteral("UST_END");
    static inline const QString kApproved = QStringLiteral("UST_ERLDAT");

    TUeberstunden(TData& data, const TUserData& currentUser, QObject* parent = nullptr);

    // The name recorded for the logged-in user: his login name, trimmed, or the
    // "Anwenderbezeichnung" of the installation when nobody is logged in (a database
    // without users), cut to what the name columns hold.
    QString UserName() const;

    // Lists the employee's periods; a pending edit is posted first. False when that post
    // was refused or failed: the list then stays as it was.
    bool SetEmployee(int employeeId);
    int employeeId() const { return m_employeeId; }
    TEditableRowModel& model() { return m_model; }

    // A new period of the employee at the end of the list, pending: begin, end and approval
    // date `today`, approved by the logged-in user. Its row; -1 without an employee or when
    // the pending edit could not be posted.
    int NewEntry(const QDate& today = QDate::currentDate());
    // Types a date into one of the three date fields of a row. A change to a stored period
    // is stamped with the logged-in user's name and `today`; a new one is not. False for an
    // unknown row or field.
    bool SetDate(int row, const QString& field, const QDate& date, const QDate& today = QDate::currentDate());
    // Asks, then deletes the row in its own transaction. True when deleted.
    bool DeleteEntry(int row);
    // Posts a pending edit. False when it was refused (the clerk was told why) or failed.
    bool Save() { return m_model.post(); }

private:
    using Period = std::pair<QDate, QDate>;
    static QString checkPeriod(const TRecord& row);
    void rememberPeriods();
    Period periodOfRow(int row) const;
    void periodPosted(const QVariant& key);
    void periodDeleted(const QVariant& key);
    void reevaluate(const Period& period);

    TData& m_data;
    const TUserData& m_user;
    TEditableRowModel m_model;
    int m_employeeId = 0;
    QHash<int, Period> m_storedPeriods;  // by UST_ID, as last read or written
    TNeuauswertung m_reevaluation;
};
