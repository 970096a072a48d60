#pragma once

#include <QString>
#include <optional>

// Reads a secret (a password) as one line of standard input, never from the command line
// or the environment. On a terminal the prompt goes to standard error and the typed
// characters are not echoed. The line end is not part of the secret; nullopt at the end of
// the input.
std::optional<QString> ReadSecretLine(const QString& prompt);
