/*
 * Runs the engine's backup and restore as service actions and moves the dump over that same
 * connection. Each run attaches its own Service, starts one action from a parameter block put
 * together by Builder, then queries in a loop. parse splits each raw answer into a Response, and
 * the loops read from it whether to take data, send data, wait or stop. A Service serves one
 * action here and detaches when it goes out of scope, also when an error is thrown.
 */
#include "database/backupservice.h"

#include "database/fbapi.h"
#include "database/latin1.h"

#include <ibase.h>

#include <QtEndian>
#include <algorithm>

using namespace Firebird;

namespace db::service {
namespace {

constexpr int kPageSize = 4096;
// The largest piece of the dump one query sends: its length travels in two bytes.
constexpr int kLargestPiece = 32000;
// Below 65535, so the two-byte length of an item can describe any piece that fits into the buffer.
constexpr int kResponseSize = 65000;

// Holds a parameter block builder for the length of one fb::call and disposes it at the end, also
// when an insert throws. The status is only borrowed, so a Builder must not outlive the call that
// gave it.
struct Builder
{
    explicit Builder(ThrowStatusWrapper* st, unsigned kind)
        : status(st), xpb(fb::util()->getXpbBuilder(st, kind, nullptr, 0)) {}
    ~Builder() { xpb->dispose(); }
    QByteArray bytes() const
    {
        // Makes a deep copy, because the builder's buffer is gone once dispose has run and the
        // callers use the bytes after that.
        return QByteArray(reinterpret_cast<const char*>(xpb->getBuffer(status)),
                          static_cast<qsizetype>(xpb->getBufferLength(status)));
    }
    ThrowStatusWrapper* status;
    IXpbBuilder* xpb;
};

const unsigned char* data(const QByteArray& bytes)
{
    return reinterpret_cast<const unsigned char*>(bytes.constData());
}

class Service
{
public:
    explicit Service(const ConnectParams& params) : m_address(AddressOf(params.path))
    {
        const QByteArray spb = fb::call([&](ThrowStatusWrapper* st) {
            Builder b(st, IXpbBuilder::SPB_ATTACH);
            b.xpb->insertString(st, isc_spb_user_name, toLatin1Checked(params.user).constData());
            // An empty password is left out of the block instead of being sent as an empty string.
            if (!params.password.isEmpty())
                b.xpb->insertString(st, isc_spb_password, params.password.toUtf8().constData());
            return b.bytes();
        });
        // If attaching throws, the destructor does not run, and m_service is still null, so
        // nothing is left to detach.
        m_service = fb::call([&](ThrowStatusWrapper* st) {
            return fb::provider()->attachServiceManager(st, m_address.manager.constData(),
                                                        static_cast<unsigned>(spb.size()), data(spb));
        });
    }
    ~Service() { fb::closeOrRelease(m_service, [](IService* s, ThrowStatusWrapper* st) { s->detach(st); }); }

    const Address& address() const { return m_address; }

    // Only sets the action going; its data, text and end are collected afterwards through query.
    void start(const QByteArray& request)
    {
        fb::call([&](ThrowStatusWrapper* st) {
            m_service->start(st, static_cast<unsigned>(request.size()), data(request));
        });
    }

    // One query: sends `send` (may be empty), asks for `items`, returns the response.
    QByteArray query(const QByteArray& send, const QByteArray& items)
    {
        // The whole buffer is returned, not just the part filled by the service. The end of the
        // answer is therefore marked by isc_info_end inside it, where parse stops before reaching
        // the zeros behind it.
        QByteArray response(kResponseSize, '\0');
        fb::call([&](ThrowStatusWrapper* st) {
            m_service->query(st, static_cast<unsigned>(send.size()), data(send), static_cast<unsigned>(items.size()),
                             data(items), static_cast<unsigned>(response.size()),
                             reinterpret_cast<unsigned char*>(response.data()));
        });
        return response;
    }

private:
    Address m_address;
    IService* m_service = nullptr;
};

// What one query's response carried.
struct Response
{
    QByteArray output;      // dump bytes (isc_info_svc_to_eof)
    QStringList lines;      // text lines (isc_info_svc_line)
    int stdinRequest = 0;   // bytes the service wants to read next
    bool notReady = false;
    bool ended = false;
};

// Walks the answer item by item: a tag byte, then for output and text a two-byte little-endian
// length and that many bytes, for a read request a four-byte number. An output item of 5 bytes
// thus moves i on by 1 + 2 + 5 = 8. An unknown tag throws, since without its length the following
// items cannot be found.
Response parse(const QByteArray& r)
{
    Response result;
    int i = 0;
    auto length = [&] { const int n = qFromLittleEndian<quint16>(r.constData() + i); i += 2; return n; };
    while (i < r.size()) {
        const unsigned char tag = static_cast<unsigned char>(r.at(i++));
        switch (tag) {
        case isc_info_svc_to_eof: {
            const int n = length();
            result.output.append(r.constData() + i, n);
            i += n;
            break;
        }
        case isc_info_svc_line: {
            const int n = length();
            // An empty line is not added, so an answer holding nothing else leaves lines empty,
            // which is what ends the loop in Restore.
            if (n > 0)
                result.lines << QString::fromLocal8Bit(r.constData() + i, n);
            i += n;
            break;
        }
        case isc_info_svc_stdin:
            result.stdinRequest = qFromLittleEndian<qint32>(r.constData() + i);
            i += 4;
            break;
        case isc_info_truncated:
        case isc_info_data_not_ready:
        case isc_info_svc_timeout:
            // All three mean that more may come. Without this mark the loops would take an answer
            // without data for the end of the action.
            result.notReady = true;
            break;
        case isc_info_end:
            result.ended = true;
            return result;
        default:
            throw DbError(QStringLiteral("Unerwartete Antwort des Datensicherungsdienstes (%1).").arg(tag));
        }
    }
    return result;
}

} // namespace

Address AddressOf(const QString& connectionPath)
{
    if (!FbConnection::isRemotePath(connectionPath))
        return {QByteArrayLiteral("service_mgr"), connectionPath.toLocal8Bit()};
    // Splits at the first colon only, so a drive letter stays in the path: "host:C:\a.fdb" gives
    // "host:service_mgr" and "C:\a.fdb".
    const int colon = connectionPath.indexOf(QLatin1Char(':'));
    return {connectionPath.left(colon).toLocal8Bit() + ":service_mgr", connectionPath.mid(colon + 1).toLocal8Bit()};
}

void Backup(const ConnectParams& params, const std::function<void(const QByteArray&)>& piece, QStringList* log)
{
    Service service(params);
    service.start(fb::call([&](ThrowStatusWrapper* st) {
        Builder b(st, IXpbBuilder::SPB_START);
        b.xpb->insertTag(st, isc_action_svc_backup);
        b.xpb->insertString(st, isc_spb_dbname, service.address().databasePath.constData());
        b.xpb->insertString(st, isc_spb_bkp_file, "stdout");
        return b.bytes();
    }));
    const QByteArray items(1, static_cast<char>(isc_info_svc_to_eof));
    for (;;) {
        const Response r = parse(service.query({}, items));
        // The pieces are handed over in order and before the next query, so a slow receiver holds
        // back the reading of the dump. An exception from it ends the loop and detaches the
        // service.
        if (!r.output.isEmpty())
            piece(r.output);
        if (log)
            *log << r.lines;
        // No output alone is not the end, because the service may still be working; it must also
        // not have reported that it is not ready.
        if (r.output.isEmpty() && !r.notReady)
            break;
    }
}

QByteArray Backup(const ConnectParams& params, QStringList* log, const Progress& progress)
{
    QByteArray dump;
    Backup(
        params,
        [&](const QByteArray& piece) {
            dump += piece;
            if (progress)
                progress(dump.size());
        },
        log);
    return dump;
}

void Restore(const ConnectParams& params, const QByteArray& dump, bool replace, QStringList* log,
             const Progress& progress)
{
    Service service(params);
    service.start(fb::call([&](ThrowStatusWrapper* st) {
        Builder b(st, IXpbBuilder::SPB_START);
        b.xpb->insertTag(st, isc_action_svc_restore);
        b.xpb->insertString(st, isc_spb_bkp_file, "stdin");
        b.xpb->insertString(st, isc_spb_dbname, service.address().databasePath.constData());
        b.xpb->insertInt(st, isc_spb_res_page_size, kPageSize);
        b.xpb->insertInt(st, isc_spb_options, replace ? isc_spb_res_replace : isc_spb_res_create);
        // Makes the service report its steps as text lines. The loop below relies on them: once no
        // data is requested, it goes on as long as lines arrive.
        b.xpb->insertTag(st, isc_spb_verbose);
        return b.bytes();
    }));
    QByteArray items;
    items.append(static_cast<char>(isc_info_svc_stdin)).append(static_cast<char>(isc_info_svc_line));
    qsizetype sent = 0;
    QByteArray send;
    for (;;) {
        // Carries the piece prepared in the previous round, so data always goes out one query
        // after it was asked for. The first query sends nothing.
        const Response r = parse(service.query(send, items));
        if (log)
            *log << r.lines;
        send.clear();
        if (r.stdinRequest > 0) {
            // The smallest of what is asked for, what fits and what is left. With 70000 bytes and
            // requests of 40000 the pieces are 32000, 32000 and 6000; a further request gets a
            // piece of length 0.
            const int n = static_cast<int>(std::min<qsizetype>({r.stdinRequest, kLargestPiece, dump.size() - sent}));
            send.append(static_cast<char>(isc_info_svc_line));
            char length[2];
            qToLittleEndian<quint16>(static_cast<quint16>(n), length);
            send.append(length, 2).append(dump.constData() + sent, n);
            sent += n;
            if (progress)
                progress(sent);
            // The piece just built is sent only by the next query, so the end test must be skipped
            // here even when the answer had no lines.
            continue;
        }
        if (r.lines.isEmpty() && !r.notReady)
            break;
    }
}

} // namespace db::service
