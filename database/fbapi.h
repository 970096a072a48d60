#pragma once
// Private to the database layer: access to the Firebird client library's interfaces and
// the conversion of its errors into DbError.

#include <firebird/Interface.h>

#include "database/dberror.h"

namespace db::fb {

Firebird::IMaster* master();
Firebird::IUtil* util();
Firebird::IProvider* provider();

// Converts the status of a failed call into a DbError (code, message, missing-file flag).
DbError toDbError(const Firebird::IStatus* status);

// Runs f with a throwing status wrapper; any Firebird error leaves as DbError.
template <typename F>
auto call(F&& f)
{
    Firebird::ThrowStatusWrapper status(master()->getStatus());
    struct Dispose { Firebird::ThrowStatusWrapper& s; ~Dispose() { s.dispose(); } } guard{status};
    try {
        return f(&status);
    } catch (const Firebird::FbException& e) {
        throw toDbError(e.getStatus());
    }
}

} // namespace db::fb
