/*
 * Fixes TBackupFile's archive format and behaviour: a header, then one entry per file with its
 * name and DOS date followed by an "EC2" segment of length-prefixed blocks. Blocks are raw where
 * data does not shrink, an optional file list comes first, and archives can split across volumes
 * and be read back. Helpers make files with fixed dates and seeded contents, and write archives by
 * hand to feed damaged or unusual input to Restaurar. Events set on the component record errors,
 * progress and disk requests; with none set, the FakePrompter in scope receives the prompts and
 * error boxes.
 */
#include "core/database/BackupFile.h"
#include "support/FakePrompter.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zlib.h>

namespace {

// Empty array for a file that cannot be opened.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes data and, when date is valid, sets the modification time. The flush comes first so that
// no buffered bytes written at close can move the time again. A failed open ends only this helper,
// not the calling test.
void writeFile(const QString& path, const QByteArray& data, const QDateTime& date = {})
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
    f.flush();
    if (date.isValid())
        f.setFileTime(date, QFileDevice::FileModificationTime);
    f.close();
}

// Four bytes of v, least significant first, in two's complement: le(12) is 0C 00 00 00 and le(-1)
// is FF FF FF FF. Every integer in the archive is written this way, and a negative block length
// marks a raw block.
QByteArray le(qint32 v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((quint32(v) >> (8 * i)) & 0xFF);
    return b;
}

// The same seed gives the same bytes, so failures repeat; random bytes do not compress, which
// forces raw blocks.
QByteArray randomBytes(int size, quint32 seed)
{
    QRandomGenerator gen(seed);
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char(gen.bounded(256));
    return b;
}

// Repeats one text line, cut to size, giving data that compresses well.
QByteArray textBytes(int size)
{
    static const QByteArray line = "Maria José da Silva;Rua das Acácias, 123;Metalúrgica Paulista Ltda;R$ 1.234,56\n";
    QByteArray b;
    while (b.size() < size)
        b += line;
    b.truncate(size);
    return b;
}

// Local time with even seconds, so it survives the two-second steps of DOS dates; the first test
// shows it encodes as 0x586F528F.
const QDateTime kDate(QDate(2024, 3, 15), QTime(10, 20, 30), Qt::LocalTime);

// An archive component that records errors instead of showing them.
struct Recorder {
    // Setting OnError makes the component pass each error's code and text here; the last corrupt
    // test shows that without it they go to a message box.
    explicit Recorder(TBackupFile& b)
    {
        // Captures this, so the Recorder must outlive every Backup or Restaurar call on b.
        b.OnError = [this](int n, const QString& t) { errors.append({n, t}); };
    }
    QList<QPair<int, QString>> errors;
};

} // namespace

TEST(BackupFileFormat, DosDateTimeAndAnsiText)
{
    // An invalid date encodes to -1 and -1 decodes to an invalid date, which is the date the
    // hand-made entries below carry.
    EXPECT_EQ(quint32(TBackupFile::toDosDateTime(kDate)), 0x586F528Fu);
    EXPECT_EQ(TBackupFile::fromDosDateTime(0x586F528F), kDate);
    EXPECT_EQ(TBackupFile::toDosDateTime(QDateTime()), -1);
    EXPECT_FALSE(TBackupFile::fromDosDateTime(-1).isValid());
    // Text goes through the Windows-1252 code page: ç, ã and € become single bytes, 0x93 reads
    // back as a curly quote, and a character outside the page becomes "?".
    EXPECT_EQ(TBackupFile::toAnsi(QStringLiteral("Ação €")), QByteArray("A\xE7\xE3o \x80"));
    EXPECT_EQ(TBackupFile::fromAnsi(QByteArray("A\xE7\xE3o \x80\x93")), QStringLiteral("Ação €“"));
    EXPECT_EQ(TBackupFile::toAnsi(QStringLiteral("漢")), QByteArray("?"));
    // A volume's name replaces the extension with the three-digit disk number; with no extension,
    // as in "/b.x/copia", the number is appended, and the dot in the folder name is not taken as
    // one.
    EXPECT_EQ(TBackupFile::volumeName(QStringLiteral("/b/Vorso - 01-02-2026.bkp"), 2),
              QStringLiteral("/b/Vorso - 01-02-2026.002"));
    EXPECT_EQ(TBackupFile::volumeName(QStringLiteral("/b.x/copia"), 12), QStringLiteral("/b.x/copia.012"));
}

// Hand-checked bytes of a small archive at level 0: a stored zlib block of "abc" is
// 78 01 | 01 03 00 FC FF | "abc" | Adler-32 02 4D 01 27.
TEST(BackupFileFormat, GoldenBytesAtLevelZero)
{
    QTemporaryDir dir;
    const QString abc = dir.filePath(QStringLiteral("Abc.TXT"));
    const QString empty = dir.filePath(QStringLiteral("vazio.txt"));
    writeFile(abc, "abc", kDate);
    writeFile(empty, "", kDate);

    QBuffer out;
    out.open(QIODevice::WriteOnly);
    TBackupFile b;
    Recorder r(b);
    b.setCompressionLevel(TBackupFile::clNone);
    b.setBackupTitle(QStringLiteral("Cópia"));
    b.OutputStream = &out;
    // ":STREAM" as the archive name sends the bytes to OutputStream instead of a file; the next
    // test's ":stream" shows case does not matter.
    ASSERT_TRUE(b.Backup({abc, empty}, QStringLiteral(":STREAM")));
    EXPECT_TRUE(r.errors.isEmpty());
    EXPECT_EQ(b.FilesTotal, 2);
    EXPECT_EQ(b.FilesProcessed, 2);
    // SizeTotal counts the data bytes of all files: 3 + 0.
    EXPECT_EQ(b.SizeTotal, 3);

    // Stored names are the full paths, lowercased, in Latin-1.
    const QByteArray name1 = abc.toLower().toLatin1();
    const QByteArray name2 = empty.toLower().toLatin1();
    QByteArray expected;
    // Header: title length 5, the title at one byte per character, then 3 and 2, which here equal
    // SizeTotal and FilesTotal.
    expected += le(5) + QByteArray("C\xF3pia") + le(3) + le(2);
    // Each entry: name length, name, then kDate's DOS date as four bytes.
    expected += le(name1.size()) + name1 + QByteArray::fromHex("8F526F58");
    // The "EC2" marker opens the data segment; the 14-byte block is the stored zlib stream
    // described above, and a zero length ends the segment.
    expected += QByteArray("EC2\0", 4) + le(14) + QByteArray::fromHex("7801010300FCFF616263024D0127") + le(0);
    expected += le(name2.size()) + name2 + QByteArray::fromHex("8F526F58");
    // An empty file gets the marker and the ending zero at once, with no block between.
    expected += QByteArray("EC2\0", 4) + le(0);
    // A name length of zero ends the archive.
    expected += le(0);
    // Hex text is compared so a failure shows where the bytes part ways.
    EXPECT_EQ(out.data().toHex(' ').toStdString(), expected.toHex(' ').toStdString());
}

TEST(BackupFileFormat, IncompressibleChunkIsStoredRawAndFileListComesFirst)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("r.bin"));
    // One full chunk and a 10-byte tail of random data, which no level can shrink.
    const QByteArray data = randomBytes(TBackupFile::kChunkSize + 10, 7);
    writeFile(file, data, kDate);

    QBuffer out;
    out.open(QIODevice::WriteOnly);
    TBackupFile b;
    Recorder r(b);
    b.setCompressionLevel(TBackupFile::clNone);
    // Adds an entry named FILE:LIST before the files; its text gives each stored name, a tab, the
    // DOS date, "=" and the size, ending in CR LF.
    b.setSaveFileID(true);
    b.OutputStream = &out;
    ASSERT_TRUE(b.Backup({file}, QStringLiteral(":stream")));
    const QByteArray a = out.data();
    const QByteArray listText =
        file.toLower().toLatin1() + "\t" + QByteArray::number(0x586F528F) + "=" + QByteArray::number(data.size()) + "\r\n";
    // The list's text is archived like a file, so SizeTotal is the data plus its length, while
    // FilesTotal still counts only the real file.
    EXPECT_EQ(b.SizeTotal, data.size() + listText.size());
    EXPECT_EQ(b.FilesTotal, 1);
    EXPECT_EQ(b.FilesProcessed, 1);
    // Header without title, then the file-list entry.
    int at = 12;
    // Offset 12 is past the empty title's length field and the two counts, four bytes each.
    EXPECT_EQ(a.mid(at, 4), le(9));
    EXPECT_EQ(a.mid(at + 4, 9), QByteArray("FILE:LIST"));
    EXPECT_TRUE(a.contains(listText));
    // The file's first chunk is raw (negative length), the 10-byte tail too.
    const int dataAt = a.indexOf(file.toLower().toLatin1() + QByteArray::fromHex("8F526F58") + "EC2");
    ASSERT_GT(dataAt, 0);
    // Past the name, the four date bytes and the four marker bytes lies the first block's length.
    at = dataAt + file.toLatin1().size() + 4 + 4;
    // Length -kChunkSize: the full chunk is written raw, byte for byte.
    EXPECT_EQ(a.mid(at, 4), le(-TBackupFile::kChunkSize));
    EXPECT_EQ(a.mid(at + 4, TBackupFile::kChunkSize), data.left(TBackupFile::kChunkSize));
    // A short tail still fits the chunk buffer as a stored zlib stream (11 bytes more).
    EXPECT_EQ(a.mid(at + 4 + TBackupFile::kChunkSize, 4), le(21));
    // The tail's block has length 21, the 10 data bytes plus the 11 the comment above counts;
    // nothing shrank, so the rate stays below 1.
    EXPECT_LT(b.CompressionRate(), 1);
}

TEST(BackupFileFormat, FileListIsWrittenWhereOnlyThisUserCanReadIt)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.bin"));
    writeFile(file, "dados", kDate);
    // The system temporary folder, seen while the archive is being written.
    QTemporaryDir systemTemp;
    // TMPDIR points the system temporary folder at a fresh one, so any file appearing there during
    // the backup is this backup's.
    const QByteArray before = qgetenv("TMPDIR");
    qputenv("TMPDIR", systemTemp.path().toLocal8Bit());
    QStringList loose; // files straight in the shared folder
    QStringList open;  // folders others may enter
    int seen = 0;
    TBackupFile b;
    b.setSaveFileID(true);
    // At each progress report it walks the temporary folder, noting any file lying straight in it
    // or inside a folder that group or others may read or enter.
    b.OnProgress = [&](const QString&, int, bool&) {
        QDirIterator it(systemTemp.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            ++seen;
            if (info.absolutePath() == QFileInfo(systemTemp.path()).absoluteFilePath())
                loose << info.fileName();
            const QFile::Permissions folder = QFileInfo(info.absolutePath()).permissions();
            if (folder & (QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther))
                open << info.absolutePath();
        }
    };
    const bool ok = b.Backup({file}, dir.filePath(QStringLiteral("copia.bkp")));
    // qputenv with an empty value would leave TMPDIR set but empty, so it is unset when it had no
    // value before.
    qputenv("TMPDIR", before);
    if (before.isEmpty())
        qunsetenv("TMPDIR");
    ASSERT_TRUE(ok);
    // seen > 0 proves the walk caught a work file, so the two empty lists below mean something.
    EXPECT_GT(seen, 0);
    EXPECT_TRUE(loose.isEmpty()) << loose.join(u' ').toStdString();
    EXPECT_TRUE(open.isEmpty()) << open.join(u' ').toStdString();
    // Nothing is left behind.
    EXPECT_TRUE(QDir(systemTemp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

TEST(BackupFileFormat, CompressionRateWithNothingArchivedIsZero)
{
    QTemporaryDir dir;
    TBackupFile b;
    Recorder r(b);
    // Zero before any backup, and zero again after one that archived no bytes.
    EXPECT_EQ(b.CompressionRate(), 0);
    // A missing source file is counted in FilesTotal but not processed, and the backup still
    // succeeds.
    ASSERT_TRUE(b.Backup({dir.filePath(QStringLiteral("nada.txt"))}, dir.filePath(QStringLiteral("x.bkp"))));
    EXPECT_EQ(b.SizeTotal, 0);
    EXPECT_EQ(b.FilesTotal, 1);
    EXPECT_EQ(b.FilesProcessed, 0);
    EXPECT_EQ(b.CompressionRate(), 0);
    EXPECT_EQ(b.Versao(), QStringLiteral("XE3"));
}

class BackupFileRoundTrip : public ::testing::TestWithParam<TBackupFile::TCompressionLevel> { };

TEST_P(BackupFileRoundTrip, RestoresEveryByteAndDate)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("origem/sub"));
    // Sizes around chunk edges: empty, one byte, three chunks and 17 bytes of text, exactly one
    // random chunk, and random data followed by text.
    const QList<QPair<QString, QByteArray>> files = {
        {QStringLiteral("origem/vazio.dat"), QByteArray()},
        {QStringLiteral("origem/um.dat"), QByteArray("x")},
        {QStringLiteral("origem/sub/texto.txt"), textBytes(3 * TBackupFile::kChunkSize + 17)},
        {QStringLiteral("origem/exato.bin"), randomBytes(TBackupFile::kChunkSize, 3)},
        {QStringLiteral("origem/grande.bin"), randomBytes(300000, 4) + textBytes(2500000)},
    };
    QStringList list;
    for (const auto& [name, data] : files) {
        writeFile(dir.filePath(name), data, kDate);
        list << dir.filePath(name);
    }
    const QString archive = dir.filePath(QStringLiteral("copia.bkp"));
    TBackupFile b;
    Recorder r(b);
    b.setCompressionLevel(GetParam());
    QList<int> percents;
    // Progress must start at 0, end at 100 and never go down.
    b.OnProgress = [&](const QString&, int p, bool&) { percents << p; };
    ASSERT_TRUE(b.Backup(list, archive)) << r.errors.value(0).second.toStdString();
    EXPECT_EQ(percents.first(), 0);
    EXPECT_EQ(percents.last(), 100);
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_EQ(b.FilesProcessed, files.size());

    const QString target = dir.filePath(QStringLiteral("destino"));
    TBackupFile rb;
    Recorder rr(rb);
    // Restaurar puts each file straight into the target, named by the lowercased file part of its
    // stored name, with the stored date.
    ASSERT_TRUE(rb.Restaurar(archive, target)) << rr.errors.value(0).second.toStdString();
    EXPECT_EQ(rb.FilesProcessed, files.size());
    for (const auto& [name, data] : files) {
        const QString restored = QDir(target).filePath(QFileInfo(name).fileName().toLower());
        EXPECT_EQ(readAll(restored), data) << name.toStdString();
        EXPECT_EQ(QFileInfo(restored).lastModified(), kDate) << name.toStdString();
    }
    EXPECT_TRUE(rr.errors.isEmpty());
}

// Every level, clNone included, must round-trip.
INSTANTIATE_TEST_SUITE_P(Levels, BackupFileRoundTrip,
                         ::testing::Values(TBackupFile::clNone, TBackupFile::clFastest, TBackupFile::clDefault,
                                           TBackupFile::clMax));

TEST(BackupFileRoundTrip, WildcardsAndSubfoldersSkipDuplicatesAndTheArchive)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("a/b"));
    writeFile(dir.filePath(QStringLiteral("a/1.txt")), "1");
    writeFile(dir.filePath(QStringLiteral("a/2.dat")), "2");
    writeFile(dir.filePath(QStringLiteral("a/b/3.txt")), "3");
    const QString archive = dir.filePath(QStringLiteral("a/copia.txt"));
    QBuffer unused;
    TBackupFile b;
    Recorder r(b);
    // "/s" carries the *.txt pattern into subfolders; a/1.txt then comes twice, a/b is a folder
    // whose 3.txt is already in, and the archive a/copia.txt matches *.txt too. Only 1.txt and
    // b/3.txt are archived, each once.
    ASSERT_TRUE(b.Backup({dir.filePath(QStringLiteral("a/*.txt /s")), dir.filePath(QStringLiteral("a/1.txt")),
                          dir.filePath(QStringLiteral("a/b"))},
                         archive));
    EXPECT_EQ(b.FilesTotal, 2);
    EXPECT_EQ(b.FilesProcessed, 2);
    const QByteArray a = readAll(archive);
    EXPECT_TRUE(a.contains(dir.filePath(QStringLiteral("a/b/3.txt")).toLower().toLatin1()));
    EXPECT_FALSE(a.contains("2.dat"));
}

TEST(BackupFileVolumes, IncompressibleFileSpansThreeFloppies)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("dados.mdb"));
    const QByteArray data = randomBytes(3000000, 11);
    writeFile(file, data, kDate);
    const QString archive = dir.filePath(QStringLiteral("copia.bkp"));

    TBackupFile b;
    Recorder r(b);
    // 1450000 bytes per volume; 3 MB of random data needs three volumes, so the disk event comes
    // for disks 2 and 3.
    b.setMaxSize(1450000);
    QList<int> disks;
    b.OnNeedDisk = [&](int disk, bool&) { disks << disk; };
    ASSERT_TRUE(b.Backup({file}, archive));
    EXPECT_EQ(disks, (QList<int>{2, 3}));
    const QByteArray v1 = readAll(archive);
    const QByteArray v2 = readAll(dir.filePath(QStringLiteral("copia.002")));
    const QByteArray v3 = readAll(dir.filePath(QStringLiteral("copia.003")));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("copia.004"))));
    // Full volumes come within kVolumeMargin of the limit without passing it.
    for (const QByteArray* v : {&v1, &v2}) {
        EXPECT_LE(v->size(), 1450000);
        EXPECT_GE(v->size(), 1450000 - TBackupFile::kVolumeMargin);
    }
    // A full volume ends its segment with a zero, then a twelve-byte name NEXT:DISK00n that leads
    // to the next volume.
    EXPECT_TRUE(v1.endsWith(le(0) + le(12) + "NEXT:DISK002"));
    EXPECT_TRUE(v2.endsWith(le(0) + le(12) + "NEXT:DISK003"));
    // The next volume resumes straight with an "EC2" segment, without repeating the entry's name.
    EXPECT_TRUE(v2.startsWith(QByteArray("EC2\0", 4)));
    EXPECT_TRUE(v3.startsWith(QByteArray("EC2\0", 4)));
    // The last volume ends with the segment's zero and the archive's zero.
    EXPECT_TRUE(v3.endsWith(le(0) + le(0)));

    const QString target = dir.filePath(QStringLiteral("destino"));
    TBackupFile rb;
    Recorder rr(rb);
    QList<int> asked;
    rb.OnNeedDisk = [&](int disk, bool&) { asked << disk; };
    ASSERT_TRUE(rb.Restaurar(archive, target));
    // Restoring asks for the same disks in the same order.
    EXPECT_EQ(asked, (QList<int>{2, 3}));
    EXPECT_EQ(readAll(QDir(target).filePath(QStringLiteral("dados.mdb"))), data);
    EXPECT_EQ(QFileInfo(QDir(target).filePath(QStringLiteral("dados.mdb"))).lastModified(), kDate);
}

TEST(BackupFileVolumes, SmallLimitSplitsManyFilesAndAVolumeMayEndWithAnEmptySegment)
{
    QTemporaryDir dir;
    QStringList list;
    QList<QByteArray> contents;
    for (int i = 0; i < 6; ++i) {
        const QString f = dir.filePath(QStringLiteral("f%1.bin").arg(i));
        contents << randomBytes(9000 + i * 7000, 20 + i);
        writeFile(f, contents.last());
        list << f;
    }
    const QString archive = dir.filePath(QStringLiteral("multi.bkp"));
    TBackupFile b;
    Recorder r(b);
    // A limit 20000 bytes past the margin, against files of 9000 to 44000 random bytes, forces
    // several volumes and splits entries at any point.
    b.setMaxSize(TBackupFile::kVolumeMargin + 20000);
    int disks = 0;
    b.OnNeedDisk = [&](int, bool&) { ++disks; };
    ASSERT_TRUE(b.Backup(list, archive));
    EXPECT_GE(disks, 3);
    bool emptySegmentAtEnd = false;
    // disks counts the disk events; volume 1 is read under the archive's own name, the others by
    // volumeName.
    for (int v = 1; v <= disks; ++v) {
        const QByteArray bytes = readAll(v == 1 ? archive : TBackupFile::volumeName(archive, v));
        EXPECT_LE(bytes.size(), TBackupFile::kVolumeMargin + 20000);
        // chopped(16) drops the 4-byte length and the 12-byte NEXT:DISK name; an "EC2" marker with
        // a zero length right before them is an entry whose data all lies on the next volume.
        if (bytes.chopped(16).endsWith(QByteArray("EC2\0", 4) + le(0)))
            emptySegmentAtEnd = true;
    }
    EXPECT_TRUE(emptySegmentAtEnd);

    const QString target = dir.filePath(QStringLiteral("destino"));
    TBackupFile rb;
    Recorder rr(rb);
    // An empty handler lets the restore move on to each volume without a prompt.
    rb.OnNeedDisk = [](int, bool&) {};
    ASSERT_TRUE(rb.Restaurar(archive, target));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(readAll(QDir(target).filePath(QStringLiteral("f%1.bin").arg(i))), contents.at(i)) << i;
}

TEST(BackupFileVolumes, WithoutAnEventTheUserIsAskedForTheDiskAndMayCancel)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("dados.mdb"));
    // 60000 random bytes cannot fit one volume at the small limit, so the second disk is asked
    // for.
    writeFile(file, randomBytes(60000, 5));
    const QString archive = dir.filePath(QStringLiteral("copia.bkp"));
    testing_support::FakePrompter prompter;
    // Cancel to the insert-disk prompt; with no OnNeedDisk set, the prompt reaches the
    // FakePrompter.
    prompter.answer(ui::Cancel);
    TBackupFile b;
    Recorder r(b);
    b.setMaxSize(TBackupFile::kVolumeMargin + 20000);
    EXPECT_FALSE(b.Backup({file}, archive));
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown().at(0).text, QStringLiteral("Insira o disco 2 e clique em OK para continuar."));
    EXPECT_EQ(prompter.shown().at(0).buttons, ui::Ok | ui::Cancel);
    // A cancel is not an error: nothing reaches OnError.
    EXPECT_TRUE(r.errors.isEmpty());
    // A backup that did not end leaves nothing under the archive's name, and no work file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("dados.mdb")});
}

namespace {

struct ModeCase {
    TBackupFile::TRestoreMode mode;
    const char* target; // "missing", "older" or "newer" than the stored file
    bool restored;
};

} // namespace

class BackupFileRestoreModes : public ::testing::TestWithParam<ModeCase> { };

TEST_P(BackupFileRestoreModes, DecideByTargetAndDate)
{
    // The stored file is dated kDate; the target is absent, or holds other content dated a day
    // before or after.
    const ModeCase c = GetParam();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("origem.txt"));
    writeFile(file, "novo", kDate);
    const QString archive = dir.filePath(QStringLiteral("copia.bkp"));
    TBackupFile b;
    Recorder r(b);
    ASSERT_TRUE(b.Backup({file}, archive));

    QDir(dir.path()).mkdir(QStringLiteral("destino"));
    const QString target = dir.filePath(QStringLiteral("destino/origem.txt"));
    if (qstrcmp(c.target, "older") == 0)
        writeFile(target, "velho", kDate.addDays(-1));
    else if (qstrcmp(c.target, "newer") == 0)
        writeFile(target, "velho", kDate.addDays(1));

    TBackupFile rb;
    Recorder rr(rb);
    rb.setRestoreMode(c.mode);
    ASSERT_TRUE(rb.Restaurar(archive, dir.filePath(QStringLiteral("destino"))));
    const QByteArray now = readAll(target);
    if (c.restored)
        EXPECT_EQ(now, QByteArray("novo"));
    else
        EXPECT_NE(now, QByteArray("novo"));
    // FilesProcessed counts only files actually restored.
    EXPECT_EQ(rb.FilesProcessed, c.restored ? 1 : 0);
}

// rmAll always restores; rmNoOverwrite only when the target is missing; rmNewer when it is missing
// or older; rmExisting only over an existing file; rmExistingNewer only over an existing, older
// one.
INSTANTIATE_TEST_SUITE_P(
    Table, BackupFileRestoreModes,
    ::testing::Values(ModeCase{TBackupFile::rmAll, "missing", true}, ModeCase{TBackupFile::rmAll, "newer", true},
                      ModeCase{TBackupFile::rmNoOverwrite, "missing", true}, ModeCase{TBackupFile::rmNoOverwrite, "older", false},
                      ModeCase{TBackupFile::rmNewer, "missing", true}, ModeCase{TBackupFile::rmNewer, "older", true},
                      ModeCase{TBackupFile::rmNewer, "newer", false}, ModeCase{TBackupFile::rmExisting, "missing", false},
                      ModeCase{TBackupFile::rmExisting, "newer", true}, ModeCase{TBackupFile::rmExistingNewer, "missing", false},
                      ModeCase{TBackupFile::rmExistingNewer, "older", true},
                      ModeCase{TBackupFile::rmExistingNewer, "newer", false}));

TEST(BackupFileRestore, EventsRenameSkipAndSeeTheFile)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.txt"));
    const QString c = dir.filePath(QStringLiteral("c.txt"));
    writeFile(a, "AAA", kDate);
    writeFile(c, "CCC", kDate);
    const QString archive = dir.filePath(QStringLiteral("copia.bkp"));
    TBackupFile b;
    Recorder r(b);
    // The archive gets a FILE:LIST entry, yet the expected asked list shows it never reaches
    // OnRestoreFile.
    b.setSaveFileID(true);
    ASSERT_TRUE(b.Backup({a, c}, archive));

    const QString target = dir.filePath(QStringLiteral("destino"));
    TBackupFile rb;
    Recorder rr(rb);
    QStringList asked;
    QStringList restored;
    // OnRestoreFile may rename the target, here into a folder that does not exist yet, or refuse
    // the file by setting restore to false.
    rb.OnRestoreFile = [&](QString& name, const QDateTime& date, bool& restore) {
        asked << QFileInfo(name).fileName();
        EXPECT_EQ(date, kDate);
        if (name.endsWith(QLatin1String("a.txt")))
            name = QDir(target).filePath(QStringLiteral("outro/renomeado.txt"));
        else
            restore = false;
    };
    // Called for each file actually written, with its device still open.
    rb.OnFileRestored = [&](const QString& name, QIODevice& file) {
        restored << QFileInfo(name).fileName();
        EXPECT_TRUE(file.isOpen());
    };
    ASSERT_TRUE(rb.Restaurar(archive, target));
    EXPECT_EQ(asked, (QStringList{QStringLiteral("a.txt"), QStringLiteral("c.txt")}));
    EXPECT_EQ(restored, QStringList{QStringLiteral("renomeado.txt")});
    EXPECT_EQ(readAll(QDir(target).filePath(QStringLiteral("outro/renomeado.txt"))), QByteArray("AAA"));
    EXPECT_FALSE(QFile::exists(QDir(target).filePath(QStringLiteral("c.txt"))));
    // The target folder itself holds no file: a.txt went into outro/ and c.txt was skipped.
    EXPECT_EQ(QDir(target).entryList(QDir::Files), QStringList());
}

TEST(BackupFileRestore, StopLeavesWhatWasRestoredAndReturnsFalse)
{
    QTemporaryDir dir;
    const QString f = dir.filePath(QStringLiteral("grande.txt"));
    writeFile(f, textBytes(20 * TBackupFile::kChunkSize));
    const QString archive = dir.filePath(QStringLiteral("copia.bkp"));
    TBackupFile b;
    Recorder r(b);
    int calls = 0;
    // Clearing cont at the fourth progress report stops the backup: false without an error, and
    // the archive lacks the final pair of zeros.
    b.OnProgress = [&](const QString&, int, bool& cont) {
        if (++calls == 4)
            cont = false;
    };
    EXPECT_FALSE(b.Backup({f}, archive));
    EXPECT_TRUE(r.errors.isEmpty());
    EXPECT_FALSE(readAll(archive).endsWith(le(0) + le(0)));

    // Without the handler the same archive is written again, this time whole.
    b.OnProgress = nullptr;
    ASSERT_TRUE(b.Backup({f}, archive));
    TBackupFile rb;
    Recorder rr(rb);
    calls = 0;
    // Stop() from inside the third progress report makes Restaurar return false, and exactly three
    // chunks of the file stay on disk.
    rb.OnProgress = [&](const QString&, int, bool& cont) {
        if (++calls == 3)
            rb.Stop();
        (void)cont;
    };
    EXPECT_FALSE(rb.Restaurar(archive, dir.filePath(QStringLiteral("destino"))));
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("destino/grande.txt"))).size(), 3 * TBackupFile::kChunkSize);
}

namespace {

// Writes a hand-made archive of raw bytes.
QString rawArchive(const QTemporaryDir& dir, const QByteArray& bytes)
{
    // Always the same name in dir, so each call replaces the archive made before.
    const QString path = dir.filePath(QStringLiteral("feito.bkp"));
    writeFile(path, bytes);
    return path;
}

// Empty title, then 3 and 1 in the two count fields.
QByteArray header()
{
    return le(0) + le(3) + le(1);
}

// The stored name with -1 as its date, the value an invalid date encodes to.
QByteArray entry(const QByteArray& name)
{
    return le(name.size()) + name + le(-1);
}

// One raw block: a negative length, the bytes, and the zero that ends the segment.
QByteArray rawSegment(const QByteArray& data)
{
    return QByteArray("EC2\0", 4) + le(-data.size()) + data + le(0);
}

struct CorruptCase {
    const char* what;
    QByteArray bytes;
    int error;
};

} // namespace

TEST(BackupFileCorrupt, DamagedArchivesStopWithAClearMessage)
{
    QTemporaryDir dir;
    // One entry with a raw "abc" block, then the archive's ending zero; several cases below damage
    // it in one place each.
    QByteArray good = header() + entry("c:\\vorso\\dados.mdb") + rawSegment("abc") + le(0);
    // A positive length promises a zlib block, but the six bytes are not one.
    QByteArray compressedBad = header() + entry("c:\\x\\a.txt") + QByteArray("EC2\0", 4) + le(6) + "xxxxxx" + le(0) + le(0);
    const QList<CorruptCase> cases = {
        {"empty file", QByteArray(), TBackupFile::ErrReadArchive},
        {"title longer than the file", le(5000) + "abc", TBackupFile::ErrReadArchive},
        {"missing marker", header() + entry("c:\\x\\a.txt") + "XYZ\0" + le(0) + le(0), TBackupFile::ErrInvalidArchive},
        {"block longer than the file", header() + entry("c:\\x\\a.txt") + QByteArray("EC2\0", 4) + le(-900000) + "abc",
         TBackupFile::ErrReadArchive},
        {"negative name length", header() + le(-4) + "abcd", TBackupFile::ErrInvalidArchive},
        {"name longer than the file", header() + le(200) + "abc", TBackupFile::ErrReadArchive},
        {"cut after the data", good.chopped(4), TBackupFile::ErrReadArchive},
        {"bad zlib stream", compressedBad, TBackupFile::ErrCompression},
        {"dot-dot name", header() + entry("c:\\vorso\\..") + rawSegment("abc") + le(0), TBackupFile::ErrInvalidArchive},
        {"name ending in a separator", header() + entry("/etc/") + rawSegment("abc") + le(0), TBackupFile::ErrInvalidArchive},
        {"volume switch before any entry", header() + le(12) + "NEXT:DISK002", TBackupFile::ErrInvalidArchive},
    };
    // Each case must give exactly one error, with the listed code and a message starting with that
    // code's text, and leave the component no longer busy.
    for (const CorruptCase& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir target;
        const QString archive = rawArchive(dir, c.bytes);
        TBackupFile rb;
        Recorder rr(rb);
        EXPECT_FALSE(rb.Restaurar(archive, target.path()));
        ASSERT_EQ(rr.errors.size(), 1);
        EXPECT_EQ(rr.errors.at(0).first, c.error);
        EXPECT_TRUE(rr.errors.at(0).second.startsWith(TBackupFile::errorText(c.error)));
        EXPECT_FALSE(rb.Busy());
    }
    // The same archive undamaged restores, by the stored name's file part only.
    QTemporaryDir target;
    TBackupFile rb;
    Recorder rr(rb);
    ASSERT_TRUE(rb.Restaurar(rawArchive(dir, good), target.path()));
    EXPECT_EQ(readAll(QDir(target.path()).filePath(QStringLiteral("dados.mdb"))), QByteArray("abc"));
}

TEST(BackupFileCorrupt, PathsInStoredNamesNeverLeaveTheTargetFolder)
{
    QTemporaryDir dir;
    QTemporaryDir target;
    // Stored names climb out with ".." in both Windows and Unix form; each must be restored under
    // its file part alone.
    const QByteArray bytes =
        header() + entry("..\\..\\fora.txt") + rawSegment("abc") + entry("/tmp/../../etc/dentro.txt") + rawSegment("def") + le(0);
    TBackupFile rb;
    Recorder rr(rb);
    ASSERT_TRUE(rb.Restaurar(rawArchive(dir, bytes), target.path()));
    // entryList sorts by name, hence dentro.txt before fora.txt.
    EXPECT_EQ(QDir(target.path()).entryList(QDir::Files),
              (QStringList{QStringLiteral("dentro.txt"), QStringLiteral("fora.txt")}));
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath(QStringLiteral("../fora.txt"))));
}

TEST(BackupFileCorrupt, MissingVolumeIsAskedForAFewTimesThenReported)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("dados.mdb"));
    writeFile(file, randomBytes(60000, 9));
    const QString archive = dir.filePath(QStringLiteral("copia.bkp"));
    TBackupFile b;
    Recorder r(b);
    b.setMaxSize(TBackupFile::kVolumeMargin + 20000);
    b.OnNeedDisk = [](int, bool&) {};
    ASSERT_TRUE(b.Backup({file}, archive));
    // Removing volume 2 makes the restore ask for it, and the empty handler cannot supply it.
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("copia.002"))));

    TBackupFile rb;
    Recorder rr(rb);
    int asked = 0;
    rb.OnNeedDisk = [&](int, bool&) { ++asked; };
    EXPECT_FALSE(rb.Restaurar(archive, dir.filePath(QStringLiteral("destino"))));
    // Three requests for the missing volume, then a read error naming copia.002.
    EXPECT_EQ(asked, 3);
    ASSERT_EQ(rr.errors.size(), 1);
    EXPECT_EQ(rr.errors.at(0).first, TBackupFile::ErrReadArchive);
    EXPECT_TRUE(rr.errors.at(0).second.contains(QStringLiteral("copia.002")));

    // A user who cancels the disk prompt stops the restore without an error.
    testing_support::FakePrompter prompter;
    // With no OnNeedDisk the prompt goes to the FakePrompter, and Cancel ends the restore quietly.
    prompter.answer(ui::Cancel);
    TBackupFile rb2;
    Recorder rr2(rb2);
    EXPECT_FALSE(rb2.Restaurar(archive, dir.filePath(QStringLiteral("destino2"))));
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Insira o disco 2 e clique em OK para continuar.")});
    EXPECT_TRUE(rr2.errors.isEmpty());
}

TEST(BackupFileCorrupt, ErrorsWithoutAnEventGoToAMessageBoxAndMissingSourceIsSilent)
{
    QTemporaryDir dir;
    testing_support::FakePrompter prompter;
    TBackupFile rb;
    // A missing archive fails without any message.
    EXPECT_FALSE(rb.Restaurar(dir.filePath(QStringLiteral("nao-existe.bkp")), dir.path()));
    EXPECT_TRUE(prompter.shown().isEmpty());
    // A four-byte archive holds a title length but nothing after it, so reading fails; with no
    // OnError the error shows as a message box with the error icon.
    EXPECT_FALSE(rb.Restaurar(rawArchive(dir, le(1)), dir.path()));
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown().at(0).icon, ui::Icon::Error);
    EXPECT_TRUE(prompter.shown().at(0).text.startsWith(QStringLiteral("Impossível ler o arquivo\n")));

    TBackupFile b;
    // The archive's folder does not exist, so opening it for writing fails, and LastError keeps
    // the code afterwards.
    EXPECT_FALSE(b.Backup({dir.filePath(QStringLiteral("feito.bkp"))}, dir.filePath(QStringLiteral("sem/pasta/x.bkp"))));
    EXPECT_TRUE(prompter.lastText().startsWith(QStringLiteral("Impossível gravar no arquivo")));
    EXPECT_EQ(b.LastError(), TBackupFile::ErrWriteArchive);
}

TEST(BackupFileRestore, BlocksOfAnyChunkSizeAndRawBlocksMixInOneSegment)
{
    // Another writer may put more than one chunk into a block; it still restores.
    QTemporaryDir dir;
    const QByteArray big(40000, 'a');
    // qCompress puts a 4-byte length before the zlib stream; mid(4) leaves the bare stream of all
    // 40000 bytes in one block.
    const QByteArray stream = qCompress(big).mid(4);
    // One segment: a compressed block, a raw three-byte block, the compressed block again, then
    // the segment's zero and the archive's zero.
    const QByteArray bytes = header() + entry("c:\\dados\\misto.txt") + QByteArray("EC2\0", 4) + le(stream.size()) + stream
        + le(-3) + "xyz" + le(stream.size()) + stream + le(0) + le(0);
    TBackupFile rb;
    Recorder rr(rb);
    ASSERT_TRUE(rb.Restaurar(rawArchive(dir, bytes), dir.path()));
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("misto.txt"))), big + "xyz" + big);
}

// Every block is zlib's own stream of its chunk at the chosen level, whichever thread made it.
TEST(BackupFileFormat, BlocksAreZlibStreamsOfEachChunkAtTheChosenLevel)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("t.txt"));
    // 300 chunks and 123 bytes, so many chunks are compressed and the short tail is checked as
    // well.
    const QByteArray data = textBytes(300 * TBackupFile::kChunkSize + 123);
    writeFile(file, data);
    const QList<QPair<TBackupFile::TCompressionLevel, int>> levels = {
        {TBackupFile::clFastest, 1}, {TBackupFile::clDefault, Z_DEFAULT_COMPRESSION}, {TBackupFile::clMax, 9}};
    for (const auto& [level, zlevel] : levels) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        TBackupFile b;
        Recorder r(b);
        b.setCompressionLevel(level);
        b.OutputStream = &out;
        ASSERT_TRUE(b.Backup({file}, QStringLiteral(":STREAM")));
        const QByteArray a = out.data();
        // The first block starts after the 12 header bytes, the name length, the name, the date
        // and the marker.
        int at = 12 + 4 + int(file.size()) + 4 + 4;
        for (qsizetype chunk = 0; chunk < data.size(); chunk += TBackupFile::kChunkSize) {
            const QByteArray plain = data.mid(chunk, TBackupFile::kChunkSize);
            // Each chunk is compressed alone with compress2 at the level, and its block must match
            // byte for byte, in file order.
            QByteArray expected(int(compressBound(uLong(plain.size()))), '\0');
            uLongf length = uLongf(expected.size());
            ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(expected.data()), &length,
                                reinterpret_cast<const Bytef*>(plain.constData()), uLong(plain.size()), zlevel),
                      Z_OK);
            expected.truncate(int(length));
            ASSERT_EQ(a.mid(at, 4), le(int(length))) << "chunk " << chunk;
            ASSERT_EQ(a.mid(at + 4, int(length)), expected) << "chunk " << chunk;
            at += 4 + int(length);
        }
        // After the last block come the segment's zero and the archive's zero.
        EXPECT_EQ(a.mid(at), le(0) + le(0));
        // Repetitive text must shrink by more than half.
        EXPECT_GT(b.CompressionRate(), 50);
    }
}
