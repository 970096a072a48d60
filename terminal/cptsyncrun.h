#pragma once

#include "terminal/cptsyncview.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QVariant>
#include <QString>

#include <functional>

class TData;
struct CptRecord;

// The terminal a run talks to: its address, its slot 1..4 (which badge flags count) and the
// configuration name it reported (which booking encoding it writes).
struct TCptSyncTarget
{
    int system = 1;
    int node = 1;
    int terminalNumber = 0;
    QString configName;
};

// Ends a run the user cancelled; the run rolls the shared transaction back.
class TCptCancelled
{
};

// Ends a run after a failure that was already reported to the user.
class TCptStepFailed
{
public:
    enum class Reason { Database, File };
    explicit TCptStepFailed(Reason reason) : m_reason(reason) {}
    Reason reason() const { return m_reason; }

private:
    Reason m_reason;
};

// What every step of a synchronisation run works with: the database, the log and progress,
// the terminal's chains and the lookups of employees and wage types by their numbers.
// Terminal calls are checked with CptCheck (TCptAbort on failure); a reported database
// error ends the step with TCptStepFailed; a cancelled run with TCptCancelled.
class TCptSyncRun
{
public:
    TCptSyncRun(TData& data, ICptSyncView& view, const TCptSyncTarget& target, const QDate& today);

    TData& Data() { return m_data; }
    const TCptSyncTarget& Target() const { return m_target; }
    QDate Today() const { return m_today; }

    void Line(const QString& text, TCptLogColour colour) { m_view.AddLine(text, colour); }
    void Heading(const QString& text) { Line(text, TCptLogColour::Black); }
    void EmptyLine() { Line(QString(), TCptLogColour::Black); }

    // Sets the maximum and puts the position back to 0.
    void StartProgress(int maximum);
    void Advance();
    void LowerMaximum();

    // TCptCancelled when the user asked to stop.
    void CheckCancelled();
    // The number of database errors reported so far; CheckDatabase(before) ends the step
    // when it grew.
    int DatabaseErrors() const;
    void CheckDatabase(int errorsBefore) const;
    // Commits the shared transaction; a failure is reported and ends the step.
    void Commit();

    // The number of records in the chain.
    int ChainCount(int chain);
    // Hands every record of the chain to `each`, from the first; `each` may mark the record
    // it was given. A record the terminal cut short goes to `cutShort` when given; else it
    // is named in the log (CutShortText) and handed to `each` like the others.
    void ReadChain(int chain, const std::function<void(const CptRecord&)>& each,
                   const std::function<void(const CptRecord&)>& cutShort = {});
    // "Unvollständiger Satz \"<kind and text in hex>\" auf Kette <chain>!"
    static QString CutShortText(int chain, const CptRecord& record);
    // Marks the record delivered last.
    void Mark(int status);
    // Removes the records of the chain that carry the status.
    void Release(int chain, int status);
    // Appends a record; returns 0, or the two answers a step handles itself: cpt::NoRecord
    // (the terminal is full) and cpt::MessageTooLong (more than 16 bytes).
    int Load(int chain, const QByteArray& text, int kind);

    // The MA_ID of the employee with that personnel number, an active one before a leaver
    // sharing it; 0 when there is none.
    int EmployeeId(int number);
    // First name, a blank and surname.
    QString EmployeeName(int employeeId);
    // The LA_ID of the wage type with that number; 0 when there is none.
    int WageTypeId(int number);

private:
    int firstId(const QString& statement, const QVariantList& params);

    TData& m_data;
    ICptSyncView& m_view;
    TCptSyncTarget m_target;
    QDate m_today;
    int m_maximum = 0;
    int m_position = 0;
    QHash<int, int> m_employees;    // personnel number -> MA_ID
    QHash<int, int> m_wageTypes;    // wage type number -> LA_ID
};
