#pragma once

#include <QString>

// The four colours of the synchronisation log: black for step headings and the empty line
// after a step, red for rejections and deletions, green for insertions, blue for counts.
enum class TCptLogColour { Black, Red, Green, Blue };

// Where a synchronisation run reports to: the log window of the terminal window, or
// standard output for the unattended run.
class ICptSyncView
{
public:
    virtual ~ICptSyncView() = default;
    virtual void AddLine(const QString& text, TCptLogColour colour) = 0;
    virtual void SetMaximum(int maximum) = 0;
    // The position within the maximum; a window lets pending input run here.
    virtual void SetProgress(int position) = 0;
    // Asked before each record: true once the user asked to stop.
    virtual bool Cancelled() = 0;
    // The run went through to its end.
    virtual void Finished() = 0;
};
