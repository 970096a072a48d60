#pragma once

class TData;

// Whether the database `data` is connected to was created by `data` itself in this run of the
// program (the file was missing and the start made it); false after a connect to an existing
// database.
bool CreatedThisRun(const TData& data);
