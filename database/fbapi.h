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

// Ends an interface with a closing call (detach, rollback, close, free), which also releases
// it. When the call fails, nothing more can be done with the interface: it is released
// without it. Afterwards the pointer is null.
template <typename I, typename F>
void closeOrRelease(I*& iface, F&& closing) noexcept
{
    if (!iface)
        return;
    try {
        call([&](Firebird::ThrowStatusWrapper* st) { closing(iface, st); });
        iface = nullptr;
    } catch (const DbError&) {
    }
    if (iface) {
        iface->release();
        iface = nullptr;
    }
}

} // namespace db::fb
