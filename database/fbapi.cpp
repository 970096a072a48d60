/*
 * Fetches the Firebird client's master, utility and provider interfaces once each and turns the
 * status of a failed call into a DbError. The utility and provider accessors go through master(),
 * so the first use of either also sets up the master interface. toDbError() takes the code and the
 * message from the status and leaves it to a separate scan of the same vector to decide whether
 * the cause was a missing file.
 */
#include "database/fbapi.h"

#include <QString>
#include <cerrno>
#include <cstring>
#include <ibase.h>

namespace db::fb {

Firebird::IMaster* master()
{
    static Firebird::IMaster* m = Firebird::fb_get_master_interface();
    return m;
}

Firebird::IUtil* util()
{
    static Firebird::IUtil* u = master()->getUtilInterface();
    return u;
}

Firebird::IProvider* provider()
{
    static Firebird::IProvider* p = master()->getDispatcher();
    return p;
}

namespace {

// Walks the status vector looking for "cannot open" together with "no such file". Locally
// the operating-system error arrives as a number, through a server as interpreted text.
bool reportsMissingFile(const intptr_t* v)
{
    bool openError = false;
    bool noSuchFile = false;
    while (v && *v != isc_arg_end) {
        const intptr_t kind = v[0];
        const intptr_t value = v[1];
        switch (kind) {
        case isc_arg_gds:
            if (value == kIscIoOpenError)
                openError = true;
            v += 2;
            break;
        case isc_arg_unix:
            if (value == ENOENT)
                noSuchFile = true;
            v += 2;
            break;
        case isc_arg_interpreted:
            if (std::strstr(reinterpret_cast<const char*>(value), "No such file or directory"))
                noSuchFile = true;
            v += 2;
            break;
        case isc_arg_cstring:
            // A counted string takes three slots (tag, length, pointer), the other tags two.
            // Stepping by two here would take the pointer for the next tag.
            v += 3;
            break;
        default:
            v += 2;
            break;
        }
    }
    return openError && noSuchFile;
}

} // namespace

DbError toDbError(const Firebird::IStatus* status)
{
    const intptr_t* errors = const_cast<Firebird::IStatus*>(status)->getErrors();
    long code = 0;
    if (errors && errors[0] == isc_arg_gds)
        code = static_cast<long>(errors[1]);
    // Zero-filled and offered one byte short, so the last byte stays zero however long the message
    // is.
    char buffer[2048] = {};
    util()->formatStatus(buffer, sizeof buffer - 1, const_cast<Firebird::IStatus*>(status));
    return DbError(QString::fromLocal8Bit(buffer).trimmed(), code, reportsMissingFile(errors));
}

} // namespace db::fb
