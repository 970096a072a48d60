#pragma once

#include <QString>

// Where an import reports row by row: the log window in the program, a list in tests.
class IImportLog
{
public:
    enum class Colour { Black, Red, Green };
    virtual ~IImportLog() = default;
    virtual void AddLine(const QString& text, Colour colour = Colour::Black) = 0;
    virtual void SetMaximum(int maximum) = 0;
    virtual void SetProgress(int position) = 0;
    virtual bool Cancelled() = 0;
};
