// The backup file format: the container round trip, its header fields byte by byte, volumes
// of one backup put together, and every kind of foreign, damaged or mixed-up file refused.

#include "database/backupcontainer.h"

#include <QRandomGenerator>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace backup;

namespace {

// The generator starts from a fixed seed, so two calls with one size give the same bytes, and a
// shorter dump is the beginning of a longer one. In each run of 97 bytes the first 60 are letters
// in a cycle of seven and the other 37 are random.
QByteArray someDump(int size)
{
    QByteArray dump(size, '\0');
    QRandomGenerator random(42);
    for (int i = 0; i < size; ++i)
        dump[i] = char(i % 97 < 60 ? 'a' + i % 7 : random.bounded(256));  // compresses a little
    return dump;
}

const QDateTime kMoment(QDate(2026, 3, 1), QTime(18, 0));

TEST(BackupContainer, RoundTripsAndCarriesTheFieldsOfTheFormat)
{
    const Container original{92, u"/srv/tallwerk/ZeitDat.GDB"_s, someDump(50000)};
    const QByteArray packed = Pack(original);
    ASSERT_FALSE(packed.isEmpty());
    Container back;
    QString error;
    ASSERT_TRUE(Unpack(packed, back, &error)) << error.toStdString();
    EXPECT_EQ(back.databaseNumber, 92);
    EXPECT_EQ(back.databaseName, original.databaseName);
    EXPECT_EQ(back.dump, original.dump);
    EXPECT_EQ(quint8(packed[0]), 0x78) << "a zlib stream";
    EXPECT_EQ(quint8(packed[1]), 0xDA) << "at the highest compression level";
}

// The dump is compressed block by block as it arrives; whatever the sizes of the dump and
// of its pieces, the result is one zlib stream that plain zlib reads back.
TEST(BackupContainer, ADumpPackedInPiecesIsOneStreamOfTheSameContent)
{
    constexpr qsizetype block = Packer::kBlock;
    // An empty dump, and sizes one below, at and one above the block, where a mistake at the end
    // of a block would show.
    const qsizetype sizes[] = {0, 1, block - 1, block, block + 1, 2 * block, 3 * block + 12345};
    for (const qsizetype size : sizes) {
        SCOPED_TRACE(size);
        const QByteArray dump = someDump(int(size));
        Packer packer(92, u"ZeitDat.GDB"_s);
        // The pieces grow 1, 4, 13, 40, 121 and so on, wrapped at 70001, so their ends fall at
        // changing places in the blocks. `at` moves by the old piece before the next length is
        // computed, and std::min cuts the last piece to what is left. For size 0 append() is not
        // called, and finish() must still give a valid stream.
        for (qsizetype at = 0, piece = 1; at < dump.size(); at += piece, piece = piece * 3 % 70001 + 1)
            packer.append(dump.constData() + at, std::min(piece, dump.size() - at));
        const QByteArray packed = packer.finish();
        ASSERT_FALSE(packed.isEmpty());
        EXPECT_EQ(packed, Pack({92, u"ZeitDat.GDB"_s, dump})) << "the pieces do not change the stream";
        Container back;
        QString error;
        ASSERT_TRUE(Unpack(packed, back, &error)) << error.toStdString();
        EXPECT_EQ(back.dump, dump);
        // qUncompress expects a four-byte length in front, which a plain zlib stream lacks. The
        // length is just a hint for the first buffer, so zero will do.
        const QByteArray plain = qUncompress(QByteArray(4, '\0') + packed);   // zlib's own reader
        // Before the dump come 2 bytes of signature, 4 of database number, 256 of name and 4 of
        // dump size: 266 in all, the layout that streamDeclaring() builds by hand.
        EXPECT_EQ(plain.size(), 266 + size);
    }
}

TEST(BackupContainer, OneVolumeStartsWithTheMarkerAndHoldsTheWholeStream)
{
    const QByteArray packed = Pack({92, u"ZeitDat.GDB"_s, someDump(2000)});
    const QList<QByteArray> volumes = Volumes(packed, kMoment);
    ASSERT_EQ(volumes.size(), 1);
    // The literal is in two parts because "B" and "a" are hex digits and would otherwise be read
    // into the \x escape. The byte 0x0a is 10, the length of the word after it.
    EXPECT_EQ(volumes[0].left(11), QByteArray("\x0a" "Backupfile"));
    VolumeHeader header;
    ASSERT_TRUE(ReadHeader(volumes[0], header));
    EXPECT_EQ(header.volume, 1);
    EXPECT_EQ(header.totalSize, packed.size());
    EXPECT_EQ(volumes[0].size() - kHeaderSize, packed.size());
    EXPECT_EQ(FromDayNumber(header.timestamp), kMoment);
    // Day numbers count from 30 December 1899 with the time as a fraction: noon of the following
    // day is 1.5.
    EXPECT_DOUBLE_EQ(ToDayNumber(QDateTime(QDate(1899, 12, 31), QTime(12, 0))), 1.5);
}

TEST(BackupVolumes, SeveralVolumesArePutTogetherInTheirOrder)
{
    const QByteArray packed = Pack({92, u"ZeitDat.GDB"_s, someDump(40000)});
    const QList<QByteArray> volumes = Volumes(packed, kMoment, 5000, 7000);
    ASSERT_GT(volumes.size(), 2);
    VolumeReader reader;
    // Complete may come with the last volume and not before; each earlier one must report Added.
    for (qsizetype i = 0; i < volumes.size(); ++i)
        EXPECT_EQ(reader.Add(volumes[i]), i + 1 < volumes.size() ? VolumeReader::Result::Added : VolumeReader::Result::Complete);
    EXPECT_EQ(reader.data(), packed);
}

TEST(BackupVolumes, ForeignDamagedAndMixedUpFilesAreRefused)
{
    const QByteArray packed = Pack({92, u"ZeitDat.GDB"_s, someDump(30000)});
    const QList<QByteArray> volumes = Volumes(packed, kMoment, 4000, packed.size() / 2);
    // The dump is the same as that of `volumes`; the moment, 60 seconds later, is the one input
    // that differs. OtherBackup must therefore be recognised by the time stamp.
    const QList<QByteArray> other = Volumes(Pack({92, u"ZeitDat.GDB"_s, someDump(30000)}), kMoment.addSecs(60), 4000, packed.size() / 2);
    // The cases below index up to volumes[2], so a different split has to end the test here.
    ASSERT_EQ(volumes.size(), 3);

    // `last` is the result of the last file of the list; results of the files before it are not
    // compared.
    struct Case { const char* name; QList<QByteArray> files; VolumeReader::Result last; };
    // Fifteen bytes keep the 11-byte marker but not the whole header, so that file counts as
    // truncated and not as foreign.
    const Case cases[] = {
        {"a text file", {"Hallo Welt, das ist keine Sicherung."}, VolumeReader::Result::NotABackup},
        {"a file cut inside its header", {volumes[0].left(15)}, VolumeReader::Result::Truncated},
        {"the second volume first", {volumes[1]}, VolumeReader::Result::WrongVolume},
        {"a volume twice", {volumes[0], volumes[0]}, VolumeReader::Result::WrongVolume},
        {"a volume of another backup", {volumes[0], other[1]}, VolumeReader::Result::OtherBackup},
        {"a volume longer than the total", {volumes[0], volumes[1] + QByteArray(30000, 'x')}, VolumeReader::Result::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VolumeReader reader;
        // No case expects Added, so this start value cannot pass for a result.
        VolumeReader::Result result = VolumeReader::Result::Added;
        for (const QByteArray& file : c.files)
            result = reader.Add(file);
        EXPECT_EQ(result, c.last);
        EXPECT_FALSE(reader.complete());
        EXPECT_FALSE(VolumeReader::Message(result, u"a.bak"_s, reader.awaited()).isEmpty());
    }
    // After a refused volume the right one still fits.
    VolumeReader reader;
    // The reader must keep volume 1 and go on awaiting volume 2 when the foreign file is refused,
    // or the two Add() calls at the end would fail.
    reader.Add(volumes[0]);
    EXPECT_EQ(reader.Add(other[1]), VolumeReader::Result::OtherBackup);
    EXPECT_EQ(VolumeReader::Message(VolumeReader::Result::OtherBackup, u"b.bak"_s, 2),
              u"Die Datei \"b.bak\" gehört zu einer anderen Datensicherung."_s);
    EXPECT_EQ(reader.Add(volumes[1]), VolumeReader::Result::Added);
    EXPECT_EQ(reader.Add(volumes[2]), VolumeReader::Result::Complete);
}

TEST(BackupContainer, ADamagedOrForeignStreamIsRefusedWithItsReason)
{
    const QByteArray packed = Pack({92, u"ZeitDat.GDB"_s, someDump(20000)});
    struct Case { const char* name; QByteArray stream; const char* reason; };
    QByteArray flipped = packed;
    // XOR with a value other than zero is sure to change the byte. The length stays the same, so
    // the damage cannot be noticed by size.
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x55);
    // 302 bytes are more than the 266 of a complete head, so the refusal must come from the
    // signature, here 0x22 0x22 where streamDeclaring() writes 0x11 0x11.
    QByteArray foreign("\x22\x22", 2);
    foreign += QByteArray(300, 'x');
    const Case cases[] = {
        {"cut short", packed.left(packed.size() / 2), "beschädigt oder unvollständig"},
        {"a flipped byte", flipped, "beschädigt"},
        {"no zlib stream", "just text", "beschädigt oder unvollständig"},
        {"another signature", qCompress(foreign, 9).mid(4), "Version der Datensicherung stimmt nicht"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Container back;
        QString error;
        EXPECT_FALSE(Unpack(c.stream, back, &error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << error.toStdString();
    }
}

// A stream whose head declares `declared` bytes of dump, followed by `dump`.
QByteArray streamDeclaring(qint32 declared, const QByteArray& dump)
{
    // Builds the head without Pack(), so that the size field can contradict the dump, which Pack()
    // gives no way to ask for.
    QByteArray plain("\x11\x11", 2);
    char number[4];
    qToLittleEndian<qint32>(92, number);
    plain.append(number, 4);
    // The name field has a fixed width of 256: a length byte, here 11, then the characters, then
    // zeros. Replacing 11 bytes by 11 keeps that width, on which the position of the size field
    // depends.
    QByteArray name(256, '\0');
    name[0] = 11;
    name.replace(1, 11, "ZeitDat.GDB");
    plain += name;
    char size[4];
    qToLittleEndian<qint32>(declared, size);
    plain.append(size, 4);
    plain += dump;
    return qCompress(plain, 9).mid(4);   // without Qt's own length prefix: a plain zlib stream
}

// The dump is inflated only up to the size its head declares: a stream that goes on beyond
// it (a decompression bomb) is refused at that size, and a size that no stream of this
// length can reach is refused before anything is inflated.
TEST(BackupContainer, AStreamIsNeverInflatedBeyondTheDeclaredSize)
{
    struct Case { const char* name; qint32 declared; QByteArray dump; const char* reason; };
    // The 50 MiB of zeros shrink to a small stream, while 1001 bytes against 1000 test the exact
    // limit. 1500 << 20 is 1572864000, which still fits into qint32; deflate gains at most about
    // 1032 to 1, so it would take a stream of some 1.5 MB.
    const Case cases[] = {
        {"far more than declared", 1000, QByteArray(50 << 20, '\0'), "mehr als die angegebenen 1000 Bytes"},
        {"one byte more", 1000, QByteArray(1001, 'x'), "mehr als die angegebenen 1000 Bytes"},
        {"less than declared", 2000, QByteArray(1000, 'x'), "Größe der Sicherung stimmt nicht"},
        {"a negative size", -5, QByteArray(10, 'x'), "angegebene Größe von -5 Bytes ist nicht möglich"},
        {"more than deflate can shrink to this stream", 1500 << 20, QByteArray(1000, 'x'),
         "angegebene Größe von 1572864000 Bytes ist nicht möglich"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Container back;
        QString error;
        EXPECT_FALSE(Unpack(streamDeclaring(c.declared, c.dump), back, &error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << error.toStdString();
        // A refused stream must not hand over the part of the dump inflated until then.
        EXPECT_TRUE(back.dump.isEmpty());
    }
    // The counterpart of the refusals: exactly 1000 declared and 1000 present bytes pass, which
    // also shows that the head built by hand is a valid one.
    Container exact;
    QString error;
    ASSERT_TRUE(Unpack(streamDeclaring(1000, QByteArray(1000, 'x')), exact, &error)) << error.toStdString();
    EXPECT_EQ(exact.dump, QByteArray(1000, 'x'));
}

} // namespace
