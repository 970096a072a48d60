#pragma once

namespace Firebird { class ITransaction; }

namespace db {

class FbConnection;

enum class Isolation {
    ReadCommitted,        // read committed, record versions, wait for locks
    ReadCommittedNoWait,  // read committed, record versions, fail at once on a lock conflict
    Snapshot,             // concurrency (one consistent view for the whole transaction)
};

// A transaction on one connection. It is started explicitly, may be committed and
// started again any number of times, and is rolled back when destroyed while active.
class FbTransaction
{
public:
    FbTransaction(FbConnection& connection, Isolation isolation);
    ~FbTransaction();
    FbTransaction(const FbTransaction&) = delete;
    FbTransaction& operator=(const FbTransaction&) = delete;

    void start();
    bool isActive() const { return m_handle != nullptr; }
    void commit();
    void rollback() noexcept;
    // Starts the transaction when it is not active.
    void ensureStarted() { if (!isActive()) start(); }

    FbConnection& connection() const { return m_connection; }
    Firebird::ITransaction* handle() const { return m_handle; }

private:
    FbConnection& m_connection;
    Isolation m_isolation;
    Firebird::ITransaction* m_handle = nullptr;
};

// Rolls a transaction back on scope exit unless commit() was called.
class TransactionGuard
{
public:
    explicit TransactionGuard(FbTransaction& tr) : m_tr(tr) { m_tr.ensureStarted(); }
    ~TransactionGuard() { if (!m_done) m_tr.rollback(); }
    void commit() { m_tr.commit(); m_done = true; }

private:
    FbTransaction& m_tr;
    bool m_done = false;
};

} // namespace db
