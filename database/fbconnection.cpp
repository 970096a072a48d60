#include "database/fbconnection.h"

#include "database/fbapi.h"
#include "database/latin1.h"

#include <QRegularExpression>

using namespace Firebird;

namespace db {

namespace {

constexpr const char* kCharset = "ISO8859_1";

// Builds the parameter block of an attach or create. The user name must be given even
// for the embedded engine, which otherwise uses the operating-system account.
QByteArray buildDpb(const ConnectParams& p, int pageSize)
{
    return fb::call([&](ThrowStatusWrapper* st) {
        IXpbBuilder* dpb = fb::util()->getXpbBuilder(st, IXpbBuilder::DPB, nullptr, 0);
        struct Guard { IXpbBuilder* b; ~Guard() { b->dispose(); } } guard{dpb};
        dpb->insertString(st, isc_dpb_user_name, toLatin1Checked(p.user).constData());
        if (!p.password.isEmpty())
            dpb->insertString(st, isc_dpb_password, p.password.toUtf8().constData());
        dpb->insertString(st, isc_dpb_lc_ctype, kCharset);
        dpb->insertInt(st, isc_dpb_sql_dialect, 3);
        if (pageSize > 0) {
            dpb->insertInt(st, isc_dpb_page_size, pageSize);
            dpb->insertString(st, isc_dpb_set_db_charset, kCharset);
        }
        return QByteArray(reinterpret_cast<const char*>(dpb->getBuffer(st)),
                          static_cast<qsizetype>(dpb->getBufferLength(st)));
    });
}

QByteArray pathBytes(const QString& path)
{
    if (path.trimmed().isEmpty())
        throw DbError(QStringLiteral("Kein Datenbankpfad angegeben."));
    return path.toLocal8Bit();
}

} // namespace

FbConnection::~FbConnection()
{
    close();
}

bool FbConnection::isRemotePath(const QString& path)
{
    // "C:" style drive letters do not occur here; anything before the first ":" that is
    // not a path itself (no "/") names a host, optionally with "/port".
    static const QRegularExpression remote(QStringLiteral("^[^/:]+(/[0-9A-Za-z_]+)?:"));
    return remote.match(path).hasMatch();
}

void FbConnection::open(const ConnectParams& params)
{
    close();
    const QByteArray dpb = buildDpb(params, 0);
    const QByteArray path = pathBytes(params.path);
    m_attachment = fb::call([&](ThrowStatusWrapper* st) {
        return fb::provider()->attachDatabase(st, path.constData(), static_cast<unsigned>(dpb.size()),
                                              reinterpret_cast<const unsigned char*>(dpb.constData()));
    });
    m_params = params;
}

void FbConnection::create(const ConnectParams& params, int pageSize)
{
    close();
    const QByteArray dpb = buildDpb(params, pageSize);
    const QByteArray path = pathBytes(params.path);
    m_attachment = fb::call([&](ThrowStatusWrapper* st) {
        return fb::provider()->createDatabase(st, path.constData(), static_cast<unsigned>(dpb.size()),
                                              reinterpret_cast<const unsigned char*>(dpb.constData()));
    });
    m_params = params;
}

void FbConnection::close() noexcept
{
    fb::closeOrRelease(m_attachment, [](IAttachment* a, ThrowStatusWrapper* st) { a->detach(st); });
}

} // namespace db
