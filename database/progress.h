#pragma once

#include <QString>
#include <memory>

// A progress display for long operations (the upgrade, the script import). The window
// implementation shows a small modeless window and lets the event loop run on every
// update; without windows nothing is shown.
class IProgress
{
public:
    virtual ~IProgress() = default;
    virtual void setCaption(const QString& caption) = 0;
    virtual void setLabel(const QString& text) = 0;
    virtual void setMaximum(qint64 maximum) = 0;
    virtual void setPosition(qint64 position) = 0;
};

class IProgressFactory
{
public:
    virtual ~IProgressFactory() = default;
    virtual std::unique_ptr<IProgress> create() = 0;
};

// A new progress display from the installed factory (a silent one when none is installed).
std::unique_ptr<IProgress> createProgress();
void installProgressFactory(IProgressFactory* factory);  // not owned; nullptr = silent
