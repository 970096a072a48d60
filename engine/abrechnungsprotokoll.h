#pragma once

#include <QString>
#include <QStringList>

class TAbrechenlauf;

// The log of an evaluation over one or many employees in the windows: whose results could
// not be written and why, and what the time models leave undone, each with the employee's
// name; told once, at the end of the run, so that a run over hundreds of employees does
// not stop at every one.
class TAbrechnungsProtokoll
{
public:
    // Notes the outcome of one employee's evaluation by `run`.
    void Note(const QString& name, bool written, const TAbrechenlauf& run);
    bool HasFailures() const { return !m_failures.isEmpty(); }
    // Shows the failures (an error with the details) and the model problems (a warning),
    // then forgets them. Nothing is shown when nothing was noted.
    void Report();

private:
    QStringList m_failures;
    QStringList m_problems;
};
