#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <future>
#include <vector>

// The backup file format: the database utility's dump wrapped in a container (signature,
// database number, database name, dump) compressed as one zlib stream, and that stream cut
// into volumes, each with a 27-byte header (marker, time stamp, total size, volume number).
// All integers little-endian. Nothing here touches a file or a database.
namespace backup {

constexpr int kHeaderSize = 27;
// The format's sizes are signed 32-bit: no container or dump above this.
constexpr qint64 kLargest = 0x7fffffff;

struct Container
{
    int databaseNumber = 0;
    QString databaseName;
    QByteArray dump;
};

// The compressed container; empty when the dump is too large for the format or the name
// longer than 255 characters.
QByteArray Pack(const Container& container);

// Packs a container whose dump arrives in pieces, compressing as it goes: the dump is cut
// into blocks that are deflated on other cores while the next pieces arrive, each with the
// window before it as dictionary, and joined into one zlib stream at the best level.
class Packer
{
public:
    Packer(int databaseNumber, QString databaseName);
    ~Packer();
    Packer(const Packer&) = delete;
    Packer& operator=(const Packer&) = delete;

    void append(const char* bytes, qsizetype size);
    // The compressed container (as Pack gives it); empty when it is too large.
    QByteArray finish();

    static constexpr qsizetype kBlock = 1 << 20;

private:
    void blockComplete();

    int m_databaseNumber;
    QString m_databaseName;
    QList<QByteArray> m_full;   // the complete blocks of the dump
    QByteArray m_current;       // the block being filled
    qint64 m_size = 0;
    unsigned long m_adler;
    bool m_tooLarge = false;
    std::vector<std::future<QByteArray>> m_pieces;
};
// The container of a compressed stream; false with the reason in *error when the stream is
// damaged, not a container, or its sizes do not add up.
bool Unpack(const QByteArray& compressed, Container& container, QString* error);

// The time stamp as stored: days since 30 December 1899, the time as a fraction of a day.
double ToDayNumber(const QDateTime& moment);
QDateTime FromDayNumber(double days);

struct VolumeHeader
{
    double timestamp = 0;
    qint32 totalSize = 0;
    qint32 volume = 0;
};

QByteArray HeaderBytes(const VolumeHeader& header);
// False when the bytes do not start with the marker (no backup file of this kind).
bool ReadHeader(const QByteArray& bytes, VolumeHeader& header);

// The volumes of a backup: the first holds at most firstCapacity bytes of the stream, every
// further one at most capacity (0: everything in one volume).
QList<QByteArray> Volumes(const QByteArray& compressed, const QDateTime& moment, qint64 firstCapacity = 0,
                          qint64 capacity = 0);

// Puts the volumes of one backup together. The time stamp and total size are taken from the
// first volume; every further volume must carry the same time stamp and the next number, and
// no volume may bring more data than the total leaves.
class VolumeReader
{
public:
    enum class Result { Added, Complete, NotABackup, OtherBackup, WrongVolume, TooLarge, Truncated };

    // Adds the whole content of one volume file.
    Result Add(const QByteArray& file);
    bool complete() const { return m_started && m_data.size() == m_total; }
    // The volume number awaited next.
    int awaited() const { return m_next; }
    const QByteArray& data() const { return m_data; }
    // The clerk's message for a result, naming the file.
    static QString Message(Result result, const QString& file, int awaited);

private:
    bool m_started = false;
    double m_timestamp = 0;
    qint64 m_total = 0;
    int m_next = 1;
    QByteArray m_data;
};

} // namespace backup
