#pragma once

#include <functional>

class TData;

// Runs `statements` as one transaction on the shared transaction TrDef. What was pending in
// TrDef before is committed first, so that a failure undoes nothing but these statements.
// A statement of data.Sql that fails (it is reported there) or a false result rolls all of
// them back. True when everything was committed.
bool InOneTransaction(TData& data, const std::function<bool()>& statements);

// Commits the shared transaction TrDef. A failing commit is reported and rolled back;
// false then, and nothing of it is stored.
bool CommitShared(TData& data);
