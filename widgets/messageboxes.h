#pragma once

#include "database/messages.h"

#include <QString>

class QWidget;

// The message routines of the windows: modal boxes with the application's title. Escape
// and the close box give "Abbrechen", else "Nein", else "OK" when the box shows it, and do
// nothing in a box without any of them.
void ShowInfo(const QString& text);
void ShowError(const QString& text);
void ShowSystemError(const QString& caption, const QString& text);
// An error with "Details..." that shows or hides the details below the buttons.
int ShowErrorDetails(const QString& text, const QString& details);
// "&Ja"/"&Nein"; true only for "Ja".
bool Confirm(const QString& text);

// The window implementation of the message interface; installed by the program at start.
class WindowMessages : public IMessages
{
public:
    void info(const QString& text) override { ShowInfo(text); }
    void warning(const QString& text) override;
    void error(const QString& text) override { ShowError(text); }
    void errorDetails(const QString& text, const QString& details) override { ShowErrorDetails(text, details); }
    MsgButton confirm(const QString& text, MsgButtons buttons, MsgButton safeDefault, MsgKind kind) override;
    void setClipboard(const QString& text) override;
};
