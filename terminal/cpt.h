#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The terminal library: the calls of the BITBUS driver library, answered from terminal
// folders below a terminal root instead of a bus. A terminal is addressed by its system
// number (0-9) and node number (1-250) and lives in the folder "<root>/<system>-<node>"
// (CptTerminal). Every call returns 0 on success or one of the result codes below; system,
// node, chain, kind and status are byte values, anything outside answers BadParameter
// (system and node: NoSystem, NoNode).
//
// Each call that touches a terminal reads and writes its files under the terminal's lock
// file, so several processes (the program, the simulator, a second workstation) may use the
// same terminal at once without losing a record. The read cursor of cpt_getfirst/cpt_getnext
// and the record that cpt_setstatus marks belong to the calling process, as in a driver
// library; the calls are meant for one thread.

namespace cpt {

constexpr int Ok = 0;
constexpr int BadMessage = 145;        // also: the record delivered was cut short
constexpr int BadCommand = 150;
constexpr int MessageTooLong = 194;     // a record text of more than 16 bytes
constexpr int NoSystem = 195;           // system number outside 0-9, or no terminal of it below the root
constexpr int NoNode = 196;             // node number outside 1-250, or no such terminal folder
constexpr int BadPortAddress = 197;
constexpr int OrderTimeout = 198;
constexpr int ReplyTimeout = 199;       // the terminal stayed locked by another process
constexpr int ApplicationTimeout = 200;
constexpr int BadParameter = 201;
constexpr int HexChecksum = 202;
constexpr int FileError = 206;          // a terminal file could not be read or written
constexpr int NoRecord = 207;           // no record to deliver or mark; from cpt_load: terminal full

constexpr int kTextSize = 16;           // longest record text
constexpr int kConfigNameSize = 9;

} // namespace cpt

// The record buffer of cpt_getfirst/cpt_getnext: byte 0 is 0 when a record was delivered,
// byte 1 the record kind, bytes 2-18 the text (at most 16 bytes, zero-terminated).
struct CptRecord
{
    unsigned char bytes[19] {};

    bool Delivered() const { return bytes[0] == 0; }
    int Kind() const { return bytes[1]; }
    // The text up to its terminating zero.
    QByteArray Text() const;
    // Fills the buffer as a delivered record; text beyond 16 bytes is cut off.
    void Set(int kind, const QByteArray& text);
    // Empties the buffer and marks it "nothing delivered".
    void SetNone();
};

// The information buffer of cpt_info (30 bytes): byte 1 non-zero = configuration faulty,
// bytes 2-10 configuration name, bytes 14-15 hardware code, byte 16/17 major/minor version,
// bytes 22-23 free memory (in records). 16-bit values are stored low byte first.
struct CptInfo
{
    unsigned char bytes[30] {};

    bool Faulty() const { return bytes[1] != 0; }
    // The configuration name without the zero bytes that pad it to 9 characters.
    QByteArray ConfigName() const;
    quint16 Hardware() const { return word(14); }
    int VersionMajor() const { return bytes[16]; }
    int VersionMinor() const { return bytes[17]; }
    quint16 FreeMemory() const { return word(22); }

    void SetFaulty(bool faulty) { bytes[1] = faulty ? 1 : 0; }
    void SetConfigName(const QByteArray& name);   // cut to 9 bytes
    void SetHardware(quint16 code) { setWord(14, code); }
    void SetVersion(int major, int minor);
    void SetFreeMemory(quint16 records) { setWord(22, records); }

private:
    quint16 word(int at) const { return static_cast<quint16>(bytes[at] | (bytes[at + 1] << 8)); }
    void setWord(int at, quint16 value);
};

static_assert(sizeof(CptRecord) == 19 && sizeof(CptInfo) == 30, "the buffers of the driver library");

// The terminal root: TALLWERK_CPT_ROOT when set, else the folder given to CptSetRoot, else
// "<program folder>/Terminal".
QString CptRoot();
// Sets the root for this process (an empty text returns to the default).
void CptSetRoot(const QString& folder);

// Resets the library: forgets the read cursor and frees every terminal this process locked.
int init_bbs();
// 0 when the system number is 0-9 and at least one terminal of it exists below the root.
int open_system(int system);
// Frees the terminals of the system this process still holds locked.
int close_system(int system);
// Reserves the terminal for one exchange of this process: another process's cpt_lock waits
// until cpt_unlock and answers ReplyTimeout after a few seconds. Locking it again is 0.
int cpt_lock(int system, int node);
int cpt_unlock(int system, int node);
// Fills `info` from the terminal's configuration; the free memory is its capacity less every
// record it holds.
int cpt_info(int system, int node, CptInfo* info);
// Sets the terminal clock to the PC time (the terminal keeps the moment it was set).
int cpt_settime(int system, int node);
// The number of records in the chain.
int cpt_chain(int system, int node, int chain, int* count);
// The first record of the chain into `record`; NoRecord (and byte 0 set) when it is empty.
// A record whose appending was cut short (a crash of the terminal) is delivered with what
// was written of it and the answer BadMessage; it can be marked and released like any other.
int cpt_getfirst(int system, int node, int chain, CptRecord* record);
// The record after the one delivered last; records appended meanwhile are delivered too.
// NoRecord (and byte 0 set) at the end; BadMessage for a record cut short, as above;
// BadParameter before any cpt_getfirst.
int cpt_getnext(CptRecord* record);
// Marks the record delivered last with `status`; NoRecord when none was delivered or it was
// removed meanwhile.
int cpt_setstatus(int status);
// Removes every record of the chain that carries `status`.
int cpt_release(int system, int node, int chain, int status);
// Appends a record (status 0) with the zero-terminated text; MessageTooLong beyond 16
// bytes, NoRecord when the terminal's memory is full.
int cpt_load(int system, int node, int chain, const char* text, int kind);
