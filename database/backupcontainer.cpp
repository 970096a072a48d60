/*
 * Packs a database dump into a compressed container, cuts that into numbered volumes, and turns
 * volumes back into the dump. Packer collects the dump in blocks, deflates them partly in parallel
 * and joins header, blocks and checksum into one ordinary zlib stream, which Unpack reads in a
 * single pass. Volumes puts a small header before each slice of that stream, and VolumeReader
 * accepts the slices in ascending order until the declared total is reached. Both directions rely
 * on the same fixed byte offsets, with integers in little-endian order.
 */
#include "database/backupcontainer.h"

#include <QScopeGuard>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <zlib.h>

namespace backup {

namespace {

// The first byte is the length of the ten letters after it. The literal is split because the B, a
// and c that follow would otherwise be read as further hex digits of the escape.
const char kMarker[] = "\x0a" "Backupfile";
// Day 0 of the day numbers in the volume headers; 1 January 1900 is day 2.
const QDate kEpoch(1899, 12, 30);
// One length byte and up to 255 characters.
constexpr int kNameField = 256;

void putInt(QByteArray& out, qint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// Does not check the length: callers make sure that four bytes exist at the offset.
qint32 intAt(const QByteArray& in, qsizetype at) { return qFromLittleEndian<qint32>(in.constData() + at); }

} // namespace

// Layout: signature at 0, number at 2, name length at 6, name from 7 padded with zeros, dump size
// at 262, 266 bytes in all. Unpack reads by these offsets. An empty result means that the name or
// the dump is too long.
QByteArray ContainerHeader(int databaseNumber, const QString& databaseName, qint64 dumpSize)
{
    const QByteArray name = databaseName.toLatin1();
    if (name.size() > 255 || dumpSize > kLargest - 266)
        return {};
    QByteArray header("\x11\x11", 2);
    putInt(header, databaseNumber);
    QByteArray nameField(kNameField, '\0');
    nameField[0] = char(name.size());
    std::memcpy(nameField.data() + 1, name.constData(), size_t(name.size()));
    header += nameField;
    putInt(header, qint32(dumpSize));
    return header;
}

QByteArray Pack(const Container& container)
{
    Packer packer(container.databaseNumber, container.databaseName);
    packer.append(container.dump.constData(), container.dump.size());
    return packer.finish();
}

namespace {

constexpr int kWindow = 32768;   // deflate's window: what a block may refer back to

// One piece of the stream: `plain` deflated at the best level, with the window before it as
// the dictionary, ended on a byte boundary (sync flush) or as the stream's last block.
QByteArray deflatePiece(const char* plain, qsizetype size, const char* window, int windowSize, bool last)
{
    // Negative window bits give raw deflate without zlib's own header and checksum, so that pieces
    // made separately can be joined; finish adds both once for the whole stream.
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // The dictionary stands for the plain bytes just before this piece, so matches can reach back
    // across the border. The reader has the same bytes in its window at that point.
    if (windowSize > 0)
        deflateSetDictionary(&stream, reinterpret_cast<const Bytef*>(window), uInt(windowSize));
    // A single deflate call has to take all input, so the buffer is sized for the worst case, with
    // 16 bytes more for the empty block that a sync flush appends.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(size))) + 16, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain));
    stream.avail_in = uInt(size);
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    const int state = deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
    const bool ok = last ? state == Z_STREAM_END : state == Z_OK;
    out.truncate(out.size() - qsizetype(stream.avail_out));
    deflateEnd(&stream);
    return ok ? out : QByteArray();
}

} // namespace

Packer::Packer(int databaseNumber, QString databaseName)
    : m_databaseNumber(databaseNumber), m_databaseName(std::move(databaseName)), m_adler(adler32(0, nullptr, 0))
{
}

// Waits for blocks still being deflated when the packer is dropped before finish. A future already
// read by get is no longer valid and must not be waited on.
Packer::~Packer()
{
    for (auto& piece : m_pieces)
        if (piece.valid())
            piece.wait();
}

void Packer::append(const char* bytes, qsizetype size)
{
    // Once the limit is passed the flag stays set: later data is ignored and finish returns an
    // empty array instead of a shortened backup.
    if (m_tooLarge || m_size + size > kLargest - 266) {
        m_tooLarge = true;
        return;
    }
    m_size += size;
    // Covers the dump only, as the header's bytes are not known before the dump ends; finish
    // combines the two sums.
    m_adler = adler32_z(m_adler, reinterpret_cast<const Bytef*>(bytes), size_t(size));
    while (size > 0) {
        // Takes no more than the current block still has room for, so one call may complete
        // several blocks and leave a rest for the next.
        const qsizetype take = std::min(size, kBlock - m_current.size());
        m_current.append(bytes, take);
        bytes += take;
        size -= take;
        if (m_current.size() == kBlock)
            blockComplete();
    }
}

void Packer::blockComplete()
{
    m_full.append(m_current);
    m_current.clear();
    m_current.reserve(kBlock);
    // Every full block after the first is deflated at once on another core while the dump
    // goes on arriving; the first waits for the dump's size, which the header carries.
    if (m_full.size() < 2)
        return;
    // The window is plain data from the block before, so no piece has to wait for another's
    // result. The lambda holds its own copies, which stay valid while m_full grows.
    const QByteArray block = m_full.last();
    const QByteArray window = m_full.at(m_full.size() - 2).right(kWindow);
    m_pieces.push_back(std::async(std::launch::async, [block, window] {
        return deflatePiece(block.constData(), block.size(), window.constData(), int(window.size()), false);
    }));
}

QByteArray Packer::finish()
{
    if (m_tooLarge)
        return {};
    const QByteArray header = ContainerHeader(m_databaseNumber, m_databaseName, m_size);
    if (header.isEmpty())
        return {};
    // The head: the container's header and the first block, after the zlib stream header.
    const QByteArray first = m_full.isEmpty() ? m_current : m_full.first();
    // The head ends the stream when nothing follows it: no full block at all, or exactly one and
    // no rest. With two full blocks and no rest, an empty last piece is still written below to
    // close the stream.
    const bool headIsLast = m_full.isEmpty() || (m_full.size() == 1 && m_current.isEmpty());
    // The two-byte zlib header for deflate with a 32 KB window at best compression, written by
    // hand because the pieces are raw.
    QByteArray compressed("\x78\xda", 2);
    const QByteArray head = header + first;
    compressed += deflatePiece(head.constData(), head.size(), nullptr, 0, headIsLast);
    // Collected in the order the blocks were started, whichever finishes first; the bytes must
    // follow the order of the dump.
    for (auto& piece : m_pieces)
        compressed += piece.get();
    m_pieces.clear();
    if (!headIsLast) {
        const QByteArray window = m_full.last().right(kWindow);
        compressed += deflatePiece(m_current.constData(), m_current.size(), window.constData(), int(window.size()), true);
    }
    const uLong headerAdler = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(header.constData()),
                                      uInt(header.size()));
    char check[4];
    // Combining gives the checksum of header and dump together without reading the dump again.
    // zlib expects it big-endian, unlike the container's own integers.
    qToBigEndian(quint32(adler32_combine(headerAdler, m_adler, m_size)), check);
    compressed.append(check, 4);
    if (compressed.size() > kLargest)
        return {};
    return compressed;
}

namespace {

constexpr qsizetype kContainerHead = 6 + kNameField + 4;   // signature, number, name, dump size
// Deflate cannot shrink data by more than about 1032 to 1: a stream that claims more is no
// backup of this program.
constexpr qint64 kLargestRatio = 1032;

// Inflates into `out` until it holds `wanted` bytes or the stream ends or fails; returns
// zlib's last state.
int inflateUpTo(z_stream& stream, QByteArray& out, qsizetype wanted)
{
    char chunk[1 << 16];
    int state = Z_OK;
    while (state == Z_OK && out.size() < wanted) {
        // Limiting the output space means that never more than the wanted bytes are produced. If
        // the state is still Z_OK on return, the stream may go on and the next call continues
        // there.
        const qsizetype room = std::min<qsizetype>(sizeof chunk, wanted - out.size());
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = uInt(room);
        state = inflate(&stream, Z_NO_FLUSH);
        out.append(chunk, room - qsizetype(stream.avail_out));
        if (state == Z_BUF_ERROR)
            break;   // no input left: the stream is cut short
    }
    return state;
}

} // namespace

// The container is filled only after every check has passed; on failure it stays as it was. The
// error text is optional.
bool Unpack(const QByteArray& compressed, Container& container, QString* error)
{
    auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    const QString damaged = QStringLiteral("Die Datensicherung ist beschädigt oder unvollständig.");
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return fail(QStringLiteral("Die Datensicherung kann nicht entpackt werden."));
    const auto end = qScopeGuard([&stream] { inflateEnd(&stream); });
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
    stream.avail_in = uInt(compressed.size());

    // The head first: the dump is inflated only as far as the size it declares.
    QByteArray head;
    int state = inflateUpTo(stream, head, kContainerHead);
    // A stream cut off inside the head is reported as damaged; one that ends properly but is too
    // short falls through to the version message.
    if (head.size() < kContainerHead && state != Z_STREAM_END)
        return fail(damaged);
    if (head.size() < kContainerHead || head[0] != '\x11' || head[1] != '\x11')
        return fail(QStringLiteral("Die Version der Datensicherung stimmt nicht mit der Version der Rücksicherungsroutine überein."));
    const qint32 dumpSize = intAt(head, 6 + kNameField);
    // Checked before memory is reserved for the dump: 1,000 compressed bytes may declare at most
    // 1,032,000.
    if (dumpSize < 0 || dumpSize > kLargest - kContainerHead || dumpSize > kLargestRatio * compressed.size())
        return fail(QStringLiteral("Die Datensicherung ist beschädigt: die angegebene Größe von %1 Bytes ist nicht "
                                   "möglich.")
                        .arg(dumpSize));
    // One byte more than declared is room enough to tell a stream that goes on; the buffer
    // is reserved at once (address space only, memory is taken as the dump arrives), so it
    // is never copied while it grows.
    QByteArray dump;
    dump.reserve(qsizetype(dumpSize) + 1);
    // Runs even for a declared size of 0, because the stream's end still has to be read. zlib
    // reports Z_STREAM_END only once its checksum has matched.
    if (state == Z_OK)
        state = inflateUpTo(stream, dump, qsizetype(dumpSize) + 1);
    if (dump.size() > dumpSize)
        return fail(QStringLiteral("Die Datensicherung ist beschädigt: sie enthält mehr als die angegebenen %1 Bytes "
                                   "und wird nicht weiter entpackt.")
                        .arg(dumpSize));
    if (state != Z_STREAM_END)
        return fail(damaged);
    if (dump.size() != dumpSize)
        return fail(QStringLiteral("Die Datensicherung ist beschädigt: die Größe der Sicherung stimmt nicht."));
    container.databaseNumber = intAt(head, 2);
    // Read as unsigned, since a length of 200 could come out negative as a plain char. At most 255
    // characters from offset 7 stay inside the head.
    const int nameLength = quint8(head[6]);
    container.databaseName = QString::fromLatin1(head.constData() + 7, nameLength);
    container.dump = std::move(dump);
    return true;
}

// Whole days since the epoch plus the time as a fraction: 1 January 1900, 18:00, gives 2.75.
double ToDayNumber(const QDateTime& moment)
{
    const qint64 days = kEpoch.daysTo(moment.date());
    return double(days) + moment.time().msecsSinceStartOfDay() / 86400000.0;
}

QDateTime FromDayNumber(double days)
{
    // Rounds down rather than towards zero, so the fraction is never negative: -0.25 becomes day
    // -1 and 0.75, which is 18:00 on 29 December 1899.
    const qint64 whole = qint64(std::floor(days));
    const int msecs = int(std::llround((days - double(whole)) * 86400000.0));
    return QDateTime(kEpoch.addDays(whole), QTime(0, 0).addMSecs(msecs));
}

// Marker at 0, timestamp at 11, total size at 19, volume number at 23; ReadHeader uses the same
// offsets.
QByteArray HeaderBytes(const VolumeHeader& header)
{
    QByteArray out(kMarker, 11);
    char stamp[8];
    qToLittleEndian(header.timestamp, stamp);
    out.append(stamp, 8);
    putInt(out, header.totalSize);
    putInt(out, header.volume);
    return out;
}

bool ReadHeader(const QByteArray& bytes, VolumeHeader& header)
{
    if (bytes.size() < kHeaderSize || !bytes.startsWith(QByteArray(kMarker, 11)))
        return false;
    header.timestamp = qFromLittleEndian<double>(bytes.constData() + 11);
    header.totalSize = intAt(bytes, 19);
    header.volume = intAt(bytes, 23);
    return true;
}

QList<QByteArray> Volumes(const QByteArray& compressed, const QDateTime& moment, qint64 firstCapacity, qint64 capacity)
{
    QList<QByteArray> volumes;
    // Each volume repeats the timestamp and the size of the whole stream; only the number changes.
    VolumeHeader header{ToDayNumber(moment), qint32(compressed.size()), 1};
    qsizetype at = 0;
    do {
        const qint64 room = volumes.isEmpty() ? firstCapacity : capacity;
        // The capacity counts data without the header, and 0 or less means no limit. 1,000 bytes
        // with capacities 300 and 400 give volumes of 300, 400 and 300.
        const qsizetype take = room > 0 ? qsizetype(std::min<qint64>(room, compressed.size() - at)) : compressed.size() - at;
        volumes << HeaderBytes(header) + compressed.mid(at, take);
        at += take;
        ++header.volume;
    } while (at < compressed.size());
    return volumes;
}

VolumeReader::Result VolumeReader::Add(const QByteArray& file)
{
    VolumeHeader header;
    // A file too short for a header but beginning like the marker is called truncated, which
    // includes an empty file; anything else is no backup.
    if (!ReadHeader(file, header))
        return file.size() < kHeaderSize && file.startsWith(QByteArray(kMarker, std::min<qsizetype>(11, file.size())))
                   ? Result::Truncated
                   : Result::NotABackup;
    if (!m_started) {
        if (header.volume != 1)
            return Result::WrongVolume;
        if (header.totalSize <= 0)
            return Result::Truncated;
        m_started = true;
        m_timestamp = header.timestamp;
        // The first volume sets the timestamp and total that later ones are measured against.
        m_total = header.totalSize;
    } else if (header.timestamp != m_timestamp) {
        // Comes before the number check, so a volume of another backup is named as such even if
        // its number would fit.
        return Result::OtherBackup;
    }
    if (header.volume != m_next)
        return Result::WrongVolume;
    const qsizetype payload = file.size() - kHeaderSize;
    // Refused before anything is added, so the collected data never exceeds the declared total.
    if (m_data.size() + payload > m_total)
        return Result::TooLarge;
    // Only the last volume may be short of its disk; a first volume must bring data.
    if (payload == 0)
        return Result::Truncated;
    m_data += file.mid(kHeaderSize);
    ++m_next;
    return complete() ? Result::Complete : Result::Added;
}

QString VolumeReader::Message(Result result, const QString& file, int awaited)
{
    switch (result) {
    case Result::NotABackup:
        return QStringLiteral("Die Datei \"%1\" ist keine Datensicherungsdatei.").arg(file);
    case Result::OtherBackup:
        return QStringLiteral("Die Datei \"%1\" gehört zu einer anderen Datensicherung.").arg(file);
    case Result::WrongVolume:
        return QStringLiteral("Die Datei \"%1\" ist nicht Datenträger #%2 dieser Datensicherung.").arg(file).arg(awaited);
    case Result::TooLarge:
        return QStringLiteral("Die Datei \"%1\" enthält mehr Daten, als die Datensicherung angibt.").arg(file);
    case Result::Truncated:
        return QStringLiteral("Die Datei \"%1\" ist unvollständig.").arg(file);
    // Added and Complete are no errors and give an empty text.
    default:
        return {};
    }
}

} // namespace backup
