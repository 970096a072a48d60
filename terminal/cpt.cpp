/*
 * Answers driver-style calls from terminal folders on disk. A call that works on a terminal's data
 * checks its arguments, goes through onTerminal to run under that terminal's access lock, and
 * hands back a cpt result code. Process-wide state holds the root override, one read cursor and
 * the reservations. cpt_getfirst places the cursor, cpt_getnext moves it on and cpt_setstatus
 * marks the record it stands on. A reservation is a separate lock file, kept from cpt_lock until
 * cpt_unlock, close_system or init_bbs drops it.
 */
#include "terminal/cpt.h"

#include "database/programfolder.h"
#include "terminal/cptfilelock.h"
#include "terminal/cptterminal.h"

#include <QDateTime>
#include <QDir>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

namespace {

constexpr int kReserveTimeoutMs = 3000;

// The read position of cpt_getfirst/cpt_getnext: the chain and the id of the record
// delivered last (0 before the first). `delivered` tells whether the last get delivered a
// record, which cpt_setstatus then marks.
struct Cursor
{
    bool valid = false;
    int system = 0;
    int node = 0;
    int chain = 0;
    quint32 lastId = 0;
    bool delivered = false;
};

// Erasing the map entry destroys the lock object, and no other step gives the reservation up. The
// system number is stored beside it so that close_system can pick out its entries without taking
// the folder name apart.
struct Reservation
{
    int system = 0;
    std::unique_ptr<CptFileLock> lock;
};

struct LibraryState
{
    QString root;
    Cursor cursor;
    std::map<QString, Reservation> reservations;   // by terminal folder
};

LibraryState& state()
{
    static LibraryState s;
    return s;
}

bool isByte(int value) { return value >= 0 && value <= 255; }
bool validSystem(int system) { return system >= 0 && system <= 9; }
bool validNode(int node) { return node >= 1 && node <= 250; }
bool validChain(int chain) { return chain >= 1 && chain <= 255; }

// NoSystem/NoNode for numbers outside their ranges, else Ok.
int checkAddress(int system, int node)
{
    if (!validSystem(system))
        return cpt::NoSystem;
    if (!validNode(node))
        return cpt::NoNode;
    return cpt::Ok;
}

CptTerminal terminal(int system, int node)
{
    return CptTerminal(CptRoot(), system, node);
}

// Runs work under the lock of a terminal whose address is checked first.
int onTerminal(int system, int node, const std::function<int(CptTerminal&)>& work)
{
    if (const int result = checkAddress(system, node); result != cpt::Ok)
        return result;
    CptTerminal t = terminal(system, node);
    return t.Access([&] { return work(t); });
}

// Reads the record after `afterId` of the cursor's chain into the buffer and moves the
// cursor onto it.
int deliverAfter(quint32 afterId, CptRecord* record)
{
    Cursor& c = state().cursor;
    // Cleared first, so that after a failed or empty get cpt_setstatus answers NoRecord instead of
    // marking the record delivered before.
    c.delivered = false;
    CptChainFile::Record found;
    bool any = false;
    const int result = onTerminal(c.system, c.node, [&](CptTerminal& t) {
        return t.Chain(c.chain).Next(afterId, found, any);
    });
    // lastId stays as it was on this path. A cpt_getnext after the end of the chain therefore asks
    // from the same place again and finds records appended since.
    if (result != cpt::Ok || !any) {
        record->SetNone();
        return result != cpt::Ok ? result : cpt::NoRecord;
    }
    record->Set(found.kind, found.text);
    c.lastId = found.id;
    c.delivered = true;
    // BadMessage comes after the cursor has moved, so a record cut short can be marked and the
    // next get goes past it.
    return found.cutShort ? cpt::BadMessage : cpt::Ok;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Buffers

QByteArray CptRecord::Text() const
{
    const char* text = reinterpret_cast<const char*>(bytes + 2);
    // A text of 16 bytes fills bytes 2 to 17, and strnlen stops there without needing a zero
    // inside that range.
    return QByteArray(text, static_cast<qsizetype>(strnlen(text, cpt::kTextSize)));
}

void CptRecord::Set(int kind, const QByteArray& text)
{
    // Clearing all 19 bytes makes byte 0 say "delivered" and leaves byte 18 as the terminator even
    // behind a 16-byte text.
    std::fill(std::begin(bytes), std::end(bytes), 0);
    bytes[1] = static_cast<unsigned char>(kind);
    std::copy_n(text.constData(), std::min<qsizetype>(text.size(), cpt::kTextSize), bytes + 2);
}

void CptRecord::SetNone()
{
    std::fill(std::begin(bytes), std::end(bytes), 0);
    bytes[0] = 1;
}

QByteArray CptInfo::ConfigName() const
{
    const char* name = reinterpret_cast<const char*>(bytes + 2);
    return QByteArray(name, static_cast<qsizetype>(strnlen(name, cpt::kConfigNameSize)));
}

void CptInfo::SetConfigName(const QByteArray& name)
{
    // Zeroed first, so that a shorter name keeps no tail of the one before. A name of 9 bytes
    // fills bytes 2 to 10 and has no terminator.
    std::fill(bytes + 2, bytes + 2 + cpt::kConfigNameSize, 0);
    std::copy_n(name.constData(), std::min<qsizetype>(name.size(), cpt::kConfigNameSize), bytes + 2);
}

void CptInfo::SetVersion(int major, int minor)
{
    bytes[16] = static_cast<unsigned char>(major);
    bytes[17] = static_cast<unsigned char>(minor);
}

// Splits the value itself, so the result does not depend on the machine's byte order: 0x1234 at 22
// puts 0x34 into byte 22 and 0x12 into byte 23.
void CptInfo::setWord(int at, quint16 value)
{
    bytes[at] = static_cast<unsigned char>(value & 0xFF);
    bytes[at + 1] = static_cast<unsigned char>(value >> 8);
}

// ---------------------------------------------------------------------------------------
// Root

QString CptRoot()
{
    const QString fromEnvironment = qEnvironmentVariable("TALLWERK_CPT_ROOT");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    if (!state().root.isEmpty())
        return state().root;
    return QDir(ProgramFolder()).filePath(QStringLiteral("Terminal"));
}

// Reservations are keyed by the terminal folder, which lies below the root. The root must
// therefore stay the same between cpt_lock and cpt_unlock, or the unlock looks for another key and
// the reservation remains.
void CptSetRoot(const QString& folder)
{
    state().root = folder;
}

// ---------------------------------------------------------------------------------------
// Calls

int init_bbs()
{
    // An invalid cursor makes cpt_getnext answer BadParameter until the next cpt_getfirst. The
    // root set by CptSetRoot survives the reset.
    state().cursor = Cursor();
    state().reservations.clear();
    return cpt::Ok;
}

int open_system(int system)
{
    if (!validSystem(system))
        return cpt::NoSystem;
    const QStringList terminals =
        QDir(CptRoot()).entryList({QStringLiteral("%1-*").arg(system)}, QDir::Dirs | QDir::NoDotAndDotDot);
    // The name pattern is only a first filter. "3-12" gives node 12 and "3-abc" gives 0, and
    // Exists then judges the terminal built from that number, not the folder name that was listed.
    const bool present = std::any_of(terminals.begin(), terminals.end(), [&](const QString& name) {
        return CptTerminal(CptRoot(), system, name.section(QLatin1Char('-'), 1).toInt()).Exists();
    });
    return present ? cpt::Ok : cpt::NoSystem;
}

int close_system(int system)
{
    if (!validSystem(system))
        return cpt::NoSystem;
    std::erase_if(state().reservations, [&](const auto& entry) { return entry.second.system == system; });
    return cpt::Ok;
}

int cpt_lock(int system, int node)
{
    // The work is empty because only the address check and the answer of the access lock are
    // wanted before a reservation is tried.
    if (const int result = onTerminal(system, node, [](CptTerminal&) { return cpt::Ok; }); result != cpt::Ok)
        return result;
    // The reservation is taken outside the access lock: its holder needs that lock for
    // every call of its exchange.
    const CptTerminal t = terminal(system, node);
    auto& reservations = state().reservations;
    // Reservations are not counted: after two cpt_lock calls a single cpt_unlock frees the
    // terminal.
    if (reservations.contains(t.Folder()))
        return cpt::Ok;
    auto lock = std::make_unique<CptFileLock>(t.ReservePath());
    switch (lock->Acquire(kReserveTimeoutMs)) {
    case CptFileLock::Result::Locked:
        // Only an acquired lock enters the map. On the other results the lock object is destroyed
        // on return, so a later cpt_lock starts afresh.
        reservations[t.Folder()] = Reservation {system, std::move(lock)};
        return cpt::Ok;
    case CptFileLock::Result::TimedOut: return cpt::ReplyTimeout;
    case CptFileLock::Result::FileError: break;
    }
    return cpt::FileError;
}

int cpt_unlock(int system, int node)
{
    if (const int result = onTerminal(system, node, [](CptTerminal&) { return cpt::Ok; }); result != cpt::Ok)
        return result;
    // Erasing a key that is absent does nothing, so unlocking a terminal this process never
    // reserved answers Ok too.
    state().reservations.erase(terminal(system, node).Folder());
    return cpt::Ok;
}

int cpt_info(int system, int node, CptInfo* info)
{
    if (info == nullptr)
        return cpt::BadParameter;
    return onTerminal(system, node, [&](CptTerminal& t) {
        CptTerminalConfig config;
        int records = 0;
        // Both reads come before the buffer is touched, so a failure leaves the caller's *info as
        // it was.
        if (t.ReadConfig(config) != cpt::Ok || t.RecordCount(records) != cpt::Ok)
            return cpt::FileError;
        *info = CptInfo();
        info->SetFaulty(config.faulty);
        info->SetConfigName(config.configName);
        info->SetHardware(config.hardware);
        info->SetVersion(config.versionMajor, config.versionMinor);
        // A capacity of 500 with 120 records gives 380. More records than capacity give 0, and a
        // value above 65535 is capped, since it would wrap in the 16-bit field.
        info->SetFreeMemory(static_cast<quint16>(std::clamp(config.capacity - records, 0, 0xFFFF)));
        return cpt::Ok;
    });
}

int cpt_settime(int system, int node)
{
    return onTerminal(system, node, [&](CptTerminal& t) {
        CptTerminalConfig config;
        // The configuration is read and written back within one Access, so the other settings keep
        // their values and a change by another process cannot fall between the two steps.
        if (t.ReadConfig(config) != cpt::Ok)
            return cpt::FileError;
        config.clockSet = tv::fromDateTime(QDateTime::currentDateTime());
        return t.WriteConfig(config);
    });
}

int cpt_chain(int system, int node, int chain, int* count)
{
    if (count == nullptr || !validChain(chain))
        return cpt::BadParameter;
    return onTerminal(system, node, [&](CptTerminal& t) { return t.Chain(chain).Count(*count); });
}

int cpt_getfirst(int system, int node, int chain, CptRecord* record)
{
    if (record == nullptr)
        return cpt::BadParameter;
    // Dropped before the chain is checked, so that after a bad chain number cpt_getnext cannot
    // carry on with the earlier read. A null buffer returns above and leaves the old cursor in
    // place.
    state().cursor = Cursor();
    if (!validChain(chain)) {
        record->SetNone();
        return cpt::BadParameter;
    }
    // The id 0 asks for the first record. The cursor is valid even when this get finds nothing or
    // fails, so cpt_getnext can try the same chain again.
    state().cursor = Cursor {true, system, node, chain, 0, false};
    return deliverAfter(0, record);
}

int cpt_getnext(CptRecord* record)
{
    if (record == nullptr)
        return cpt::BadParameter;
    if (!state().cursor.valid) {
        record->SetNone();
        return cpt::BadParameter;
    }
    return deliverAfter(state().cursor.lastId, record);
}

int cpt_setstatus(int status)
{
    const Cursor& c = state().cursor;
    if (!isByte(status))
        return cpt::BadParameter;
    if (!c.valid || !c.delivered)
        return cpt::NoRecord;
    // Marking leaves the cursor alone: the same record can be marked again, and cpt_getnext still
    // continues after it.
    return onTerminal(c.system, c.node, [&](CptTerminal& t) {
        bool found = false;
        const int result = t.Chain(c.chain).SetStatus(c.lastId, static_cast<quint8>(status), found);
        return result != cpt::Ok ? result : found ? cpt::Ok : cpt::NoRecord;
    });
}

int cpt_release(int system, int node, int chain, int status)
{
    if (!validChain(chain) || !isByte(status))
        return cpt::BadParameter;
    return onTerminal(system, node, [&](CptTerminal& t) { return t.Chain(chain).Release(static_cast<quint8>(status)); });
}

int cpt_load(int system, int node, int chain, const char* text, int kind)
{
    if (text == nullptr || !validChain(chain) || !isByte(kind))
        return cpt::BadParameter;
    const QByteArray bytes(text);
    if (bytes.size() > cpt::kTextSize)
        return cpt::MessageTooLong;
    return onTerminal(system, node, [&](CptTerminal& t) {
        CptTerminalConfig config;
        int records = 0;
        if (t.ReadConfig(config) != cpt::Ok || t.RecordCount(records) != cpt::Ok)
            return cpt::FileError;
        // Counting and appending share one Access, so two processes cannot both take the last
        // place. With a capacity of 500 a count of 499 still lets a record in, and a count of 500
        // does not.
        if (records >= config.capacity)
            return cpt::NoRecord;
        return t.Chain(chain).Append(static_cast<quint8>(kind), bytes);
    });
}
