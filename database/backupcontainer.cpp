#include "database/backupcontainer.h"

#include <QtEndian>
#include <cmath>
#include <cstring>
#include <zlib.h>

namespace backup {

namespace {

const char kMarker[] = "\x0a" "Backupfile";
const QDate kEpoch(1899, 12, 30);
constexpr int kNameField = 256;

void putInt(QByteArray& out, qint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

qint32 intAt(const QByteArray& in, qsizetype at) { return qFromLittleEndian<qint32>(in.constData() + at); }

} // namespace

QByteArray Pack(const Container& container)
{
    const QByteArray name = container.databaseName.toLatin1();
    if (name.size() > 255 || container.dump.size() > kLargest - 266)
        return {};
    QByteArray plain("\x11\x11", 2);
    putInt(plain, container.databaseNumber);
    QByteArray nameField(kNameField, '\0');
    nameField[0] = char(name.size());
    std::memcpy(nameField.data() + 1, name.constData(), size_t(name.size()));
    plain += nameField;
    putInt(plain, qint32(container.dump.size()));
    plain += container.dump;

    uLongf size = compressBound(uLong(plain.size()));
    QByteArray compressed(qsizetype(size), '\0');
    if (compress2(reinterpret_cast<Bytef*>(compressed.data()), &size, reinterpret_cast<const Bytef*>(plain.constData()),
                  uLong(plain.size()), Z_BEST_COMPRESSION)
        != Z_OK)
        return {};
    compressed.truncate(qsizetype(size));
    if (compressed.size() > kLargest)
        return {};
    return compressed;
}

bool Unpack(const QByteArray& compressed, Container& container, QString* error)
{
    auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return fail(QStringLiteral("Die Datensicherung kann nicht entpackt werden."));
    QByteArray plain;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
    stream.avail_in = uInt(compressed.size());
    int state = Z_OK;
    char chunk[1 << 16];
    while (state == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        state = inflate(&stream, Z_NO_FLUSH);
        plain.append(chunk, qsizetype(sizeof chunk - stream.avail_out));
        if (plain.size() > kLargest + 266) {
            inflateEnd(&stream);
            return fail(QStringLiteral("Die Datensicherung ist größer als das Format erlaubt (2 GiB)."));
        }
    }
    inflateEnd(&stream);
    if (state != Z_STREAM_END)
        return fail(QStringLiteral("Die Datensicherung ist beschädigt oder unvollständig."));
    if (plain.size() < 266 || plain[0] != '\x11' || plain[1] != '\x11')
        return fail(QStringLiteral("Die Version der Datensicherung stimmt nicht mit der Version der Rücksicherungsroutine überein."));
    container.databaseNumber = intAt(plain, 2);
    const int nameLength = quint8(plain[6]);
    container.databaseName = QString::fromLatin1(plain.constData() + 7, nameLength);
    const qint32 dumpSize = intAt(plain, 6 + kNameField);
    if (dumpSize < 0 || plain.size() != 6 + kNameField + 4 + qsizetype(dumpSize))
        return fail(QStringLiteral("Die Datensicherung ist beschädigt: die Größe der Sicherung stimmt nicht."));
    container.dump = plain.mid(6 + kNameField + 4);
    return true;
}

double ToDayNumber(const QDateTime& moment)
{
    const qint64 days = kEpoch.daysTo(moment.date());
    return double(days) + moment.time().msecsSinceStartOfDay() / 86400000.0;
}

QDateTime FromDayNumber(double days)
{
    const qint64 whole = qint64(std::floor(days));
    const int msecs = int(std::llround((days - double(whole)) * 86400000.0));
    return QDateTime(kEpoch.addDays(whole), QTime(0, 0).addMSecs(msecs));
}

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
    VolumeHeader header{ToDayNumber(moment), qint32(compressed.size()), 1};
    qsizetype at = 0;
    do {
        const qint64 room = volumes.isEmpty() ? firstCapacity : capacity;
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
        m_total = header.totalSize;
    } else if (header.timestamp != m_timestamp) {
        return Result::OtherBackup;
    }
    if (header.volume != m_next)
        return Result::WrongVolume;
    const qsizetype payload = file.size() - kHeaderSize;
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
    default:
        return {};
    }
}

} // namespace backup
