#include "terminal/cptchainfile.h"

#include "terminal/cpt.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace {

// Header: the mark "TWK1", then the lowest id the next record may get (4 bytes, low byte
// first); it is brought up to date whenever the file is rewritten, so that ids of removed
// records are not given again.
// Record: id (4 bytes), status, kind, text length, a spare byte, 16 text bytes.
constexpr qint64 kHeaderSize = 8;
constexpr qint64 kRecordSize = 24;
const QByteArray kMark = QByteArrayLiteral("TWK1");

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
    std::copy_n(r.text.constData(), length, bytes.data() + 8);
    return bytes;
}

CptChainFile::Record decode(const QByteArray& bytes)
{
    CptChainFile::Record r;
    r.id = getId(bytes.constData());
    r.status = static_cast<quint8>(bytes[4]);
    r.kind = static_cast<quint8>(bytes[5]);
    const int length = std::min<int>(static_cast<quint8>(bytes[6]), cpt::kTextSize);
    r.text = bytes.mid(8, length);
    return r;
}

// The chain file opened for reading or writing, its header checked. A file that does not
// exist opens as "absent" and counts as an empty chain.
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
        m_ok = true;
    }

    bool Absent() const { return m_absent; }
    bool Ok() const { return m_ok; }
    int Count() const { return m_count; }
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

    // Index of the first record with an id greater than afterId (Count() when none); -1 on
    // a read error. Ids ascend through the file.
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

private:
    QFile m_file;
    bool m_absent = false;
    bool m_ok = false;
    int m_count = 0;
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
    count = chain.Count();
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
    if (index == chain.Count())
        return cpt::Ok;
    if (!chain.Read(index, record))
        return cpt::FileError;
    found = true;
    return cpt::Ok;
}

int CptChainFile::ReadAll(QList<Record>& records) const
{
    records.clear();
    OpenChain chain(m_path, QIODevice::ReadOnly);
    if (chain.Absent())
        return cpt::Ok;
    if (!chain.Ok())
        return cpt::FileError;
    for (int i = 0; i < chain.Count(); ++i) {
        Record r;
        if (!chain.Read(i, r))
            return cpt::FileError;
        records.append(r);
    }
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

    Record last;
    if (chain.Count() > 0 && !chain.Read(chain.Count() - 1, last))
        return cpt::FileError;
    // The header's next id is written only when the whole file is rewritten; between
    // rewrites the last record's id carries the count on.
    const quint32 id = std::max(chain.NextId(), last.id + 1);
    const qint64 end = OpenChain::Offset(chain.Count());
    QFile& file = chain.File();
    const QByteArray bytes = encode(Record {id, 0, kind, text});
    if (!file.resize(end) || !file.seek(end) || file.write(bytes) != bytes.size() || !file.flush()) {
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
    QList<Record> kept;
    bool removed = false;
    quint32 nextId = chain.NextId();
    for (int i = 0; i < chain.Count(); ++i) {
        Record r;
        if (!chain.Read(i, r))
            return cpt::FileError;
        nextId = std::max(nextId, r.id + 1);
        if (r.status == status)
            removed = true;
        else
            kept.append(r);
    }
    chain.File().close();
    return removed ? writeWhole(m_path, nextId, kept) : cpt::Ok;
}
