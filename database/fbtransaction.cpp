/*
 * Runs one Firebird transaction on a connection held by reference. The handle is the state that
 * counts: start() sets it, isActive() tests it, and a successful commit() clears it so the same
 * object can start again. Each real start builds a new parameter block from the isolation chosen
 * at construction.
 */
#include "database/fbtransaction.h"

#include "database/fbapi.h"
#include "database/fbconnection.h"

using namespace Firebird;

namespace db {

FbTransaction::FbTransaction(FbConnection& connection, Isolation isolation)
    : m_connection(connection), m_isolation(isolation)
{
}

FbTransaction::~FbTransaction()
{
    rollback();
}

void FbTransaction::start()
{
    if (isActive())
        return;
    if (!m_connection.isOpen())
        throw DbError(QStringLiteral("Keine Verbindung zur Datenbank."));
    m_handle = fb::call([&](ThrowStatusWrapper* st) {
        IXpbBuilder* tpb = fb::util()->getXpbBuilder(st, IXpbBuilder::TPB, nullptr, 0);
        // Disposes the builder on every way out, including an exception from insertTag. The return
        // expression below is evaluated before this destructor runs, so its buffer stays valid
        // during startTransaction.
        struct Guard { IXpbBuilder* b; ~Guard() { b->dispose(); } } guard{tpb};
        tpb->insertTag(st, isc_tpb_write);
        switch (m_isolation) {
        case Isolation::ReadCommitted:
            tpb->insertTag(st, isc_tpb_read_committed);
            tpb->insertTag(st, isc_tpb_rec_version);
            tpb->insertTag(st, isc_tpb_wait);
            break;
        case Isolation::ReadCommittedNoWait:
            tpb->insertTag(st, isc_tpb_read_committed);
            tpb->insertTag(st, isc_tpb_rec_version);
            tpb->insertTag(st, isc_tpb_nowait);
            break;
        case Isolation::Snapshot:
            tpb->insertTag(st, isc_tpb_concurrency);
            tpb->insertTag(st, isc_tpb_wait);
            break;
        }
        return m_connection.attachment()->startTransaction(st, tpb->getBufferLength(st), tpb->getBuffer(st));
    });
}

void FbTransaction::commit()
{
    if (!isActive())
        return;
    // If this throws, the handle stays set, so the transaction still counts as active and can be
    // rolled back.
    fb::call([&](ThrowStatusWrapper* st) { m_handle->commit(st); });
    m_handle = nullptr;  // commit released the interface
}

void FbTransaction::rollback() noexcept
{
    fb::closeOrRelease(m_handle, [](ITransaction* t, ThrowStatusWrapper* st) { t->rollback(st); });
}

} // namespace db
