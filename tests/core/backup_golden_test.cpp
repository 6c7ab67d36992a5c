// Byte-for-byte checks of the archive layout against bytes worked out apart from the writer
// (the zlib blocks were produced by zlib on its own, chunk by chunk, at each level).
#include "core/database/BackupFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray i32(qint32 v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((quint32(v) >> (8 * i)) & 0xFF);
    return b;
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void putFile(const QString& path, const QByteArray& data, const QDateTime& date)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
    f.flush();
    f.setFileTime(date, QFileDevice::FileModificationTime);
    f.close();
}

// 15/03/2024 10:20:30 local: DOS date 0x586F (44<<9 | 3<<5 | 15), time 0x528F (10<<11 | 20<<5 | 15).
const QDateTime kWhen(QDate(2024, 3, 15), QTime(10, 20, 30), Qt::LocalTime);
const QByteArray kWhenBytes = QByteArray::fromHex("8F526F58");
const QByteArray kLine = "Sindicato dos Trabalhadores\n";
const QByteArray kMarker("EC2\0", 4);

QByteArray bigText()
{
    QByteArray b;
    while (b.size() < 16387)
        b += kLine;
    b.truncate(16387);
    return b;
}

QByteArray nameBytes(const QString& path)
{
    const QByteArray n = TBackupFile::toAnsi(path.toLower());
    return i32(qint32(n.size())) + n;
}

struct GoldenCase {
    const char* label;
    TBackupFile::TCompressionLevel level;
    // Blocks (length and bytes) of the 84-byte text and of the 16387-byte text; "RAW" stands
    // for the first chunk stored as it is (length -16384).
    const char* smallBlocks;
    const char* bigBlocks;
};

const GoldenCase kGolden[] = {
    {"nivel0", TBackupFile::clNone,
     "5f0000007801015400abff53696e64696361746f20646f732054726162616c6861646f7265730a53696e64696361746f20646f7320"
     "54726162616c6861646f7265730a53696e64696361746f20646f732054726162616c6861646f7265730a371b1f3f",
     "RAW0e0000007801010300fcff6963610265012e"},
    {"padrao", TBackupFile::clDefault, "27000000789c0bcecc4bc94c4e2cc95748c92f5608294a4c4accc9484cc92f4a2de60a26530e00371b1f3f",
     "5e000000789cedc9c10980301000b0bf5374a7bac0e90916c442dbfd710b5fc937b5bdd9ce58bd649f651f71c47347f671cdad3ae7"
     "9c73ce39e79c73ce39e79c73ce39e79c73ce39e79c73ce39e79c73ce39e79c73ce39e79c73ee97fb00c077cf220b000000789ccb4c"
     "4e04000265012e"},
    {"maximo", TBackupFile::clMax, "2700000078da0bcecc4bc94c4e2cc95748c92f5608294a4c4accc9484cc92f4a2de60a26530e00371b1f3f",
     "5e00000078daedc9c10980301000b0bf5374a7bac0e90916c442dbfd710b5fc937b5bdd9ce58bd649f651f71c47347f671cdad3ae7"
     "9c73ce39e79c73ce39e79c73ce39e79c73ce39e79c73ce39e79c73ce39e79c73ce39e79c73ee97fb00c077cf220b00000078dacb4c"
     "4e04000265012e"},
    {"rapido", TBackupFile::clFastest, "2700000078010bcecc4bc94c4e2cc95748c92f5608294a4c4accc9484cc92f4a2de60a26530e00371b1f3f",
     "9b0000007801edd7cd0980300c06d0bb5374a7ba40348205b1d0767fdcc2d33be716f2f3bddade6c67ac5eb2cfb28f38e2b923fbb8"
     "e656d5f4c54cd807b7c08df41ffc46b940269215e56446e02336644336644336644336644336644336644336644336644336644336"
     "644336644336644336644336644336644336644336644336644336644336644336644336644336644336644336fcc5861fc077cf22"
     "0b0000007801cb4c4e04000265012e"},
};

QByteArray blocksOf(const char* hex, const QByteArray& data)
{
    QByteArray h(hex);
    if (h.startsWith("RAW"))
        return i32(-16384) + data.left(16384) + QByteArray::fromHex(h.mid(3));
    return QByteArray::fromHex(h);
}

} // namespace

// Title in Windows-1252, total size and count, then per file: lower-cased full name, DOS date,
// one segment; an empty file has a segment without blocks; the list ends with a 0 name length.
TEST(BackupArchiveGolden, TinyArchiveAtEveryLevelIsByteExactAndRestores)
{
    for (const GoldenCase& c : kGolden) {
        SCOPED_TRACE(c.label);
        QTemporaryDir dir;
        const QString small = dir.filePath(QStringLiteral("Ação.TXT"));
        const QString empty = dir.filePath(QStringLiteral("vazio.dat"));
        const QString big = dir.filePath(QStringLiteral("Grande.bin"));
        const QByteArray smallData = kLine + kLine + kLine;
        putFile(small, smallData, kWhen);
        putFile(empty, QByteArray(), kWhen);
        putFile(big, bigText(), kWhen);

        QByteArray expected = i32(12) + QByteArray("Backup Mar\xE7o") + i32(84 + 16387) + i32(3);
        expected += nameBytes(small) + kWhenBytes + kMarker + blocksOf(c.smallBlocks, smallData) + i32(0);
        expected += nameBytes(empty) + kWhenBytes + kMarker + i32(0);
        expected += nameBytes(big) + kWhenBytes + kMarker + blocksOf(c.bigBlocks, bigText()) + i32(0);
        expected += i32(0);

        TBackupFile b;
        QList<int> errors;
        b.OnError = [&](int n, const QString&) { errors << n; };
        b.setBackupTitle(QStringLiteral("Backup Março"));
        b.setCompressionLevel(c.level);
        const QString archive = dir.filePath(QStringLiteral("copia.bkp"));
        ASSERT_TRUE(b.Backup({small, empty, big}, archive));
        EXPECT_TRUE(errors.isEmpty());
        EXPECT_EQ(fileBytes(archive).toHex(' ').toStdString(), expected.toHex(' ').toStdString());

        // The reader takes the bytes as worked out here, not only its own writer's output.
        QBuffer in;
        in.setData(expected);
        in.open(QIODevice::ReadOnly);
        QTemporaryDir out;
        TBackupFile r;
        r.OnError = [&](int n, const QString&) { errors << n; };
        r.InputStream = &in;
        ASSERT_TRUE(r.Restaurar(QStringLiteral(":STREAM"), out.path()));
        EXPECT_TRUE(errors.isEmpty());
        EXPECT_EQ(r.SizeTotal, 84 + 16387);
        EXPECT_EQ(r.FilesTotal, 3);
        EXPECT_EQ(r.FilesProcessed, 3);
        EXPECT_EQ(fileBytes(QDir(out.path()).filePath(QStringLiteral("ação.txt"))), smallData);
        EXPECT_EQ(fileBytes(QDir(out.path()).filePath(QStringLiteral("grande.bin"))), bigText());
        const QFileInfo emptyBack(QDir(out.path()).filePath(QStringLiteral("vazio.dat")));
        EXPECT_TRUE(emptyBack.isFile());
        EXPECT_EQ(emptyBack.size(), 0);
        EXPECT_EQ(emptyBack.lastModified(), kWhen);
    }
}

// Volumes: a segment stops once the write position reaches MaxSize - 16484; the segment end,
// then the 12-byte "NEXT:DISK" record with the next number, then the next volume (extension
// replaced by the number) starts with a fresh marker and no header.
TEST(BackupArchiveGolden, VolumesSplitAtTheLimitByteExact)
{
    QRandomGenerator gen(11);
    QByteArray data(3 * 16384, '\0');
    for (char& ch : data)
        ch = char(gen.bounded(256));

    struct Case {
        const char* label;
        int extra;         // MaxSize - 16484 - (position after the first marker)
        int blocksOnFirst; // chunks the first volume holds
    } cases[] = {{"um bloco no primeiro volume", 1, 1}, {"primeiro volume com segmento vazio", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("dados.mdb"));
        putFile(file, data, kWhen);
        const QByteArray entry = nameBytes(file) + kWhenBytes;
        const qint64 firstMarkerEnd = 12 + entry.size() + 4;

        TBackupFile b;
        QList<int> errors, disks;
        b.OnError = [&](int n, const QString&) { errors << n; };
        b.OnNeedDisk = [&](int d, bool&) { disks << d; };
        b.setCompressionLevel(TBackupFile::clNone);
        b.setMaxSize(16484 + firstMarkerEnd + c.extra);
        const QString archive = dir.filePath(QStringLiteral("Vorso.bkp"));
        ASSERT_TRUE(b.Backup({file}, archive));
        EXPECT_TRUE(errors.isEmpty());

        auto raw = [&](int chunk) { return i32(-16384) + data.mid(chunk * 16384, 16384); };
        // Each volume takes one chunk (the limit is reached right after it) except the first,
        // which takes blocksOnFirst.
        QList<QByteArray> volumes;
        QByteArray first = i32(0) + i32(3 * 16384) + i32(1) + entry + kMarker;
        int chunk = 0;
        for (; chunk < c.blocksOnFirst; ++chunk)
            first += raw(chunk);
        volumes << first;
        while (chunk < 3) {
            volumes.last() += i32(0) + i32(12) + "NEXT:DISK" + QByteArray::number(volumes.size() + 1).rightJustified(3, '0');
            volumes << kMarker + raw(chunk++);
        }
        volumes.last() += i32(0) + i32(0);

        QList<int> wantDisks;
        for (int v = 2; v <= volumes.size(); ++v)
            wantDisks << v;
        EXPECT_EQ(disks, wantDisks);
        for (int v = 1; v <= volumes.size(); ++v) {
            SCOPED_TRACE(v);
            const QString name = v == 1 ? archive : dir.filePath(QStringLiteral("Vorso.%1").arg(v, 3, 10, QLatin1Char('0')));
            const QByteArray got = fileBytes(name);
            EXPECT_EQ(got.size(), volumes[v - 1].size());
            EXPECT_TRUE(got == volumes[v - 1]);
        }
        EXPECT_FALSE(
            QFileInfo::exists(dir.filePath(QStringLiteral("Vorso.%1").arg(volumes.size() + 1, 3, 10, QLatin1Char('0')))));

        QTemporaryDir out;
        TBackupFile r;
        r.OnError = [&](int n, const QString&) { errors << n; };
        r.OnNeedDisk = [](int, bool&) {};
        ASSERT_TRUE(r.Restaurar(archive, out.path()));
        EXPECT_TRUE(errors.isEmpty());
        EXPECT_TRUE(fileBytes(QDir(out.path()).filePath(QStringLiteral("dados.mdb"))) == data);
    }
}
