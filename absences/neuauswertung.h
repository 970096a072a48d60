#pragma once

#include <QDate>
#include <memory>

class TAbrechenlauf;
class TData;
class TZeitmodell;

// Evaluates an employee's days again after their absence or vacation marks changed. The
// calendar view credits an absence's duration and a vacation day's target time on top of
// the evaluated day values, so the day values must be those of an evaluation: a day never
// evaluated would show the credit as flexitime instead of balancing the target. The days
// are evaluated as the evaluation windows do, without touching the employee's
// "last evaluation" texts.
class TNeuauswertung
{
public:
    explicit TNeuauswertung(TData& data);
    ~TNeuauswertung();

    // Evaluates first..last of the employee and writes the results in one transaction.
    // False after a failure, which the clerk has been told (the days then keep their
    // earlier values, the marks stay booked).
    bool Run(int employeeId, const QDate& first, const QDate& last);

private:
    TData& m_data;
    // Made on first use and kept, so that the holidays of a year are read once.
    std::unique_ptr<TZeitmodell> m_model;
    std::unique_ptr<TAbrechenlauf> m_run;
};
