#include "terminal/cptchainfile.h"

#include "terminal/cpt.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace {

// Header: the mark "TWK1", then the lowest id the next record may get (4 bytes, low byte
// first); it is brought up to date whenever the file is rewritten, so that ids of removed
// records are not given again.
// Record: id (4 bytes), status, kind, text length, flags, 16 text bytes. Flag 1: the record
// was cut short while it was appended (the bytes never written are zeros).
constexpr qint64 kHeaderSize = 8;
constexpr qint64 kRecordSize = 24;
const QByteArray kMark = QByteArrayLiteral("TWK1");
constexpr int kTextOffset = 8;
constexpr char kCutShortFlag = 1;

void putId(char* at, quint32 id)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<char>((id >> (8 * i)) & 0xFF);
}

quint32 getId(const char* at)
{
    quint32 id = 0;
    for (int i = 0; i < 4; ++i)
        id |= static_cast<quint32>(static_cast<unsigned char>(at[i])) << (8 * i);
    return id;
}

QByteArray header(quint32 nextId)
{
    QByteArray bytes = kMark + QByteArray(4, '\0');
    putId(bytes.data() + 4, nextId);
    return bytes;
}

QByteArray encode(const CptChainFile::Record& r)
{
    QByteArray bytes(kRecordSize, '\0');
    putId(bytes.data(), r.id);
    bytes[4] = static_cast<char>(r.status);
    bytes[5] = static_cast<char>(r.kind);
    const qsizetype length = std::min<qsizetype>(r.text.size(), cpt::kTextSize);
    bytes[6] = static_cast<char>(length);
    bytes[7] = r.cutShort ? kCutShortFlag : 0;
    std::copy_n(r.text.constData(), length, bytes.data() + kTextOffset);
    return bytes;
}

CptChainFile::Record decode(const QByteArray& bytes)
{
    CptChainFile::Record r;
    r.id = getId(bytes.constData());
    r.status = static_cast<quint8>(bytes[4]);
    r.kind = static_cast<quint8>(bytes[5]);
    const int length = std::min<int>(static_cast<quint8>(bytes[6]), cpt::kTextSize);
    r.text = bytes.mid(kTextOffset, length);
    r.cutShort = (bytes[7] & kCutShortFlag) != 0;
    return r;
}

// The record whose appending stopped after `fragment`: what was written, zeros for the rest,
// and the text only as far as its bytes were written. It gets the id the whole record would
// have got, which the fragment's own id bytes may not hold completely.
CptChainFile::Record fromFragment(const QByteArray& fragment, quint32 id)
{
    CptChainFile::Record r = decode(fragment + QByteArray(kRecordSize - fragment.size(), '\0'));
    r.id = id;
    r.text.truncate(std::max<qsizetype>(fragment.size() - kTextOffset, 0));
    r.cutShort = true;
    return r;
}

// The chain file opened for reading or writing, its header checked. A file that does not
// exist opens as "absent" and counts as an empty chain. A file whose last record was cut
// short by a crash holds that record as a fragment after its whole records.
class OpenChain
{
public:
    OpenChain(const QString& path, QIODevice::OpenMode mode) : m_file(path)
    {
        if (!m_file.exists()) {
            m_absent = true;
            return;
        }
        if (!m_file.open(mode) || m_file.size() < kHeaderSize)
            return;
        const QByteArray head = m_file.read(kHeaderSize);
        if (head.size() != kHeaderSize || !head.startsWith(kMark))
            return;
        m_nextId = getId(head.constData() + 4);
        m_count = static_cast<int>((m_file.size() - kHeaderSize) / kRecordSize);
        m_fragmentSize = (m_file.size() - kHeaderSize) % kRecordSize;
        m_ok = true;
    }

    bool Absent() const { return m_absent; }
    bool Ok() const { return m_ok; }
    // The whole records.
    int Count() const { return m_count; }
    bool HasFragment() const { return m_fragmentSize > 0; }
    quint32 NextId() const { return m_nextId; }
    QFile& File() { return m_file; }

    static qint64 Offset(int index) { return kHeaderSize + index * kRecordSize; }

    bool Read(int index, CptChainFile::Record& r)
    {
        if (!m_file.seek(Offset(index)))
            return false;
        const QByteArray bytes = m_file.read(kRecordSize);
        if (bytes.size() != kRecordSize)
            return false;
        r = decode(bytes);
        return true;
    }

    // The id the record after the whole ones gets; 0 on a read error.
    quint32 IdAfterLast()
    {
        CptChainFile::Record last;
        if (m_count > 0 && !Read(m_count - 1, last))
            return 0;
        return std::max(m_nextId, last.id + 1);
    }

    // The record cut short at the end of the file, when there is one.
    bool ReadFragment(CptChainFile::Record& r)
    {
        const quint32 id = IdAfterLast();
        if (id == 0 || !m_file.seek(Offset(m_count)))
            return false;
        const QByteArray bytes = m_file.read(m_fragmentSize);
        if (bytes.size() != m_fragmentSize)
            return false;
        r = fromFragment(bytes, id);
        return true;
    }

    // Every record in the file's order, the one cut short last.
    bool ReadAll(QList<CptChainFile::Record>& records)
    {
        records.clear();
        for (int i = 0; i < m_count; ++i) {
            CptChainFile::Record r;
            if (!Read(i, r))
                return false;
            records.append(r);
        }
        CptChainFile::Record cut;
        if (HasFragment() && !ReadFragment(cut))
            return false;
        if (HasFragment())
            records.append(cut);
        return true;
    }

    // Index of the first whole record with an id greater than afterId (Count() when none);
    // -1 on a read error. Ids ascend through the file.
    int UpperBound(quint32 afterId)
    {
        int low = 0, high = m_count;
        while (low < high) {
            const int middle = low + (high - low) / 2;
            CptChainFile::Record r;
            if (!Read(middle, r))
                return -1;
            if (r.id <= afterId)
                low = middle + 1;
            else
                high = middle;
        }
        return low;
    }

    // Writes the record cut short as a whole record in its place, so that the file holds
    // whole records only and records can follow it.
    bool CompleteFragment(const CptChainFile::Record& cut)
    {
        const qint64 at = Offset(m_count);
        const QByteArray bytes = encode(cut);
        if (!m_file.seek(at) || m_file.write(bytes) != bytes.size() || !m_file.flush())
            return false;
        ++m_count;
        m_fragmentSize = 0;
        return true;
    }

private:
    QFile m_file;
    bool m_absent = false;
    bool m_ok = false;
    int m_count = 0;
    qint64 m_fragmentSize = 0;
    quint32 m_nextId = 1;
};

int writeWhole(const QString& path, quint32 nextId, const QList<CptChainFile::Record>& records)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return cpt::FileError;
    QByteArray bytes = header(nextId);
    for (const CptChainFile::Record& r : records)
        bytes += encode(r);
    if (file.write(bytes) != bytes.size() || !file.commit())
        return cpt::FileError;
    return cpt::Ok;
}

} // namespace

int CptChainFile::Count(int& count) const
{
    count = 0;
    OpenChain chain(m_path, QIODevice::ReadOnly);
    if (chain.Absent())
        return cpt::Ok;
    if (!chain.Ok())
        return cpt::FileError;
    count = chain.Count() + (chain.HasFragment() ? 1 : 0);
    return cpt::Ok;
}

int CptChainFile::Next(quint32 afterId, Record& record, bool& found) const
{
    found = false;
    OpenChain chain(m_path, QIODevice::ReadOnly);
    if (chain.Absent())
        return cpt::Ok;
    if (!chain.Ok())
        return cpt::FileError;
    const int index = chain.UpperBound(afterId);
    if (index < 0)
        return cpt::FileError;
    if (index < chain.Count()) {
        if (!chain.Read(index, record))
            return cpt::FileError;
        found = true;
        return cpt::Ok;
    }
    if (!chain.HasFragment())
        return cpt::Ok;
    Record cut;
    if (!chain.ReadFragment(cut))
        return cpt::FileError;
    if (cut.id > afterId) {
        record = cut;
        found = true;
    }
    return cpt::Ok;
}

int CptChainFile::ReadAll(QList<Record>& records) const
{
    records.clear();
    OpenChain chain(m_path, QIODevice::ReadOnly);
    if (chain.Absent())
        return cpt::Ok;
    if (!chain.Ok() || !chain.ReadAll(records))
        return cpt::FileError;
    return cpt::Ok;
}

int CptChainFile::SetStatus(quint32 id, quint8 status, bool& found)
{
    found = false;
    OpenChain chain(m_path, QIODevice::ReadWrite);
    if (chain.Absent())
        return cpt::Ok;
    if (!chain.Ok())
        return cpt::FileError;
    if (chain.HasFragment()) {
        Record cut;
        if (!chain.ReadFragment(cut))
            return cpt::FileError;
        if (cut.id == id) {
            cut.status = status;
            if (!chain.CompleteFragment(cut))
                return cpt::FileError;
            found = true;
            return cpt::Ok;
        }
    }
    const int index = chain.UpperBound(id - 1);
    Record r;
    if (index < 0 || (index < chain.Count() && !chain.Read(index, r)))
        return cpt::FileError;
    if (index == chain.Count() || r.id != id)
        return cpt::Ok;
    const char byte = static_cast<char>(status);
    QFile& file = chain.File();
    if (!file.seek(OpenChain::Offset(index) + 4) || file.write(&byte, 1) != 1 || !file.flush())
        return cpt::FileError;
    found = true;
    return cpt::Ok;
}

int CptChainFile::Append(quint8 kind, const QByteArray& text)
{
    OpenChain chain(m_path, QIODevice::ReadWrite);
    if (chain.Absent())
        return writeWhole(m_path, 2, {Record {1, 0, kind, text}});
    if (!chain.Ok())
        return cpt::FileError;

    // A record cut short stays, as a whole record that says so, until it is released.
    if (chain.HasFragment()) {
        Record cut;
        if (!chain.ReadFragment(cut) || !chain.CompleteFragment(cut))
            return cpt::FileError;
    }
    // The header's next id is written only when the whole file is rewritten; between
    // rewrites the last record's id carries the count on.
    const quint32 id = chain.IdAfterLast();
    if (id == 0)
        return cpt::FileError;
    const qint64 end = OpenChain::Offset(chain.Count());
    QFile& file = chain.File();
    const QByteArray bytes = encode(Record {id, 0, kind, text});
    if (!file.seek(end) || file.write(bytes) != bytes.size() || !file.flush()) {
        file.resize(end);
        return cpt::FileError;
    }
    return cpt::Ok;
}

int CptChainFile::Release(quint8 status)
{
    OpenChain chain(m_path, QIODevice::ReadOnly);
    if (chain.Absent())
        return cpt::Ok;
    if (!chain.Ok())
        return cpt::FileError;
    QList<Record> records;
    if (!chain.ReadAll(records))
        return cpt::FileError;
    QList<Record> kept;
    bool removed = false;
    quint32 nextId = chain.NextId();
    for (const Record& r : std::as_const(records)) {
        nextId = std::max(nextId, r.id + 1);
        if (r.status == status)
            removed = true;
        else
            kept.append(r);
    }
    chain.File().close();
    return removed ? writeWhole(m_path, nextId, kept) : cpt::Ok;
}
