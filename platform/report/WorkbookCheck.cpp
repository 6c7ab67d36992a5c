#include "platform/report/WorkbookCheck.h"

#include <QDir>
#include <QFile>

#include <xlsxwriter.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace report {

namespace {

// ---- the temporary files

// The first failure of the temporary files of the workbook this thread writes.
thread_local int t_failure = 0;

void remember(int error)
{
    if (t_failure == 0)
        t_failure = error != 0 ? error : EIO;
}

// A temporary file: its descriptor, under the stream the library writes and reads.
ssize_t readTemporary(void* cookie, char* data, size_t size)
{
    const int fd = *static_cast<int*>(cookie);
    ssize_t n;
    while ((n = ::read(fd, data, size)) < 0 && errno == EINTR) { }
    if (n < 0)
        remember(errno);
    return n;
}

ssize_t writeTemporary(void* cookie, const char* data, size_t size)
{
    const int fd = *static_cast<int*>(cookie);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            remember(n < 0 ? errno : EIO);
            break;
        }
        done += size_t(n);
    }
    // Fewer bytes than given is a failure to the stream.
    return ssize_t(done);
}

int seekTemporary(void* cookie, off64_t* offset, int whence)
{
    const off64_t at = ::lseek64(*static_cast<int*>(cookie), *offset, whence);
    if (at < 0)
        return -1;
    *offset = at;
    return 0;
}

int closeTemporary(void* cookie)
{
    const int fd = *static_cast<int*>(cookie);
    delete static_cast<int*>(cookie);
    if (::close(fd) == 0)
        return 0;
    remember(errno);
    return -1;
}

} // namespace

void watchTemporaryFiles()
{
    t_failure = 0;
}

int temporaryFilesFailure()
{
    return t_failure;
}

} // namespace report

// The library's temporary file, in place of its own (which tries the folder given, then the
// system's, then the current folder, and lets every write fail unseen): a file of the folder the
// workbook names, gone from the folder as soon as it is made, whose failures are remembered.
// The library calls lxw_tmpfile() through the dynamic linker, which finds the program's definition
// before the library's; it is linked into the program with watchTemporaryFiles(), which every
// writer of a workbook calls. That it stands in is checked by the tests of a full temporary
// folder: without it no failure is remembered.
extern "C" FILE* lxw_tmpfile(char* tmpdir)
{
    const QByteArray folder = tmpdir && *tmpdir ? QByteArray(tmpdir) : QFile::encodeName(QDir::tempPath());
    QByteArray pattern = folder + "/.planilha-XXXXXX";
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        report::remember(errno);
        return nullptr;
    }
    ::unlink(pattern.constData());
    const cookie_io_functions_t io = {report::readTemporary, report::writeTemporary, report::seekTemporary,
                                      report::closeTemporary};
    int* const cookie = new int(fd);
    FILE* file = ::fopencookie(cookie, "w+", io);
    if (!file) {
        report::remember(errno);
        ::close(fd);
        delete cookie;
    }
    return file;
}

namespace report {

namespace {

// ---- the finished file

// The rows and cells of a sheet, as the library keeps them (trees of rows, each with a tree of
// its cells); every row it keeps becomes a <row> of the sheet, every cell a <c>.
qint64 cellsBelow(const lxw_cell* cell)
{
    return cell ? 1 + cellsBelow(cell->tree_pointers.rbe_left) + cellsBelow(cell->tree_pointers.rbe_right) : 0;
}

void rowsBelow(const lxw_row* row, WorkbookCounts::Sheet& sheet)
{
    if (!row)
        return;
    ++sheet.rows;
    sheet.cells += cellsBelow(row->cells->rbh_root);
    rowsBelow(row->tree_pointers.rbe_left, sheet);
    rowsBelow(row->tree_pointers.rbe_right, sheet);
}

// Read at a time from a part of the file.
constexpr qsizetype kChunk = 1024 * 1024;
// Bytes of a chunk's end kept for the next one, so that a mark cut by the chunk's end is seen whole.
constexpr qsizetype kCarry = 8;
// The beginning and end of each part that are kept (its root element's name, its last tag).
constexpr qsizetype kHead = 512;
constexpr qsizetype kTail = 64;

// What reading one part of the file found.
struct Part {
    QByteArray head;
    QByteArray tail;
    qint64 rows = 0;  // <row ...>
    qint64 cells = 0; // <c ...>
    qint64 texts = 0; // <si>
};

// Counts the marks that begin in [data, data + end); a mark may run on up to data + size. Texts
// and attribute values of the parts never hold a "<" (it is written "&lt;"), so every "<" opens a tag.
void countMarks(const char* data, qsizetype end, qsizetype size, Part& part)
{
    const char* const stop = data + end;
    const char* const limit = data + size;
    for (const char* p = data; p < stop; ++p) {
        p = static_cast<const char*>(std::memchr(p, '<', size_t(stop - p)));
        if (!p)
            break;
        const qsizetype left = limit - p;
        if (left >= 3 && p[1] == 'c' && p[2] == ' ')
            ++part.cells;
        else if (left >= 5 && std::memcmp(p, "<row ", 5) == 0)
            ++part.rows;
        else if (left >= 4 && std::memcmp(p, "<si>", 4) == 0)
            ++part.texts;
    }
}

// The system's error number behind a failure of libzip; 0 when it is not the system's.
int systemError(zip_error_t* error)
{
    return zip_error_system_type(error) == ZIP_ET_SYS ? zip_error_code_system(error) : 0;
}

// Reads the part at `index` through to its end (which checks its checksum).
bool readPart(zip_t* archive, zip_uint64_t index, Part& part, int* error)
{
    zip_file_t* file = zip_fopen_index(archive, index, 0);
    if (!file) {
        *error = systemError(zip_get_error(archive));
        return false;
    }
    const std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> closing(file, zip_fclose);
    QByteArray buffer(kChunk + kCarry, Qt::Uninitialized);
    qsizetype kept = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(file, buffer.data() + kept, zip_uint64_t(kChunk));
        if (n < 0) {
            *error = systemError(zip_file_get_error(file));
            return false;
        }
        const char* const read = buffer.constData() + kept;
        if (part.head.size() < kHead)
            part.head.append(read, std::min<qsizetype>(n, kHead - part.head.size()));
        if (n >= kTail)
            part.tail = QByteArray(read + n - kTail, kTail);
        else
            part.tail = (part.tail + QByteArray(read, qsizetype(n))).right(kTail);
        const qsizetype size = kept + qsizetype(n);
        const qsizetype end = n == 0 ? size : std::max<qsizetype>(0, size - kCarry);
        countMarks(buffer.constData(), end, size, part);
        if (n == 0)
            return true;
        std::memmove(buffer.data(), buffer.constData() + end, size_t(size - end));
        kept = size - end;
    }
}

// The name of the part's root element: the first tag after the XML declaration.
QByteArray rootOf(const QByteArray& head)
{
    for (qsizetype at = head.indexOf('<'); at >= 0; at = head.indexOf('<', at + 1)) {
        if (at + 1 >= head.size() || head[at + 1] == '?' || head[at + 1] == '!')
            continue;
        qsizetype end = at + 1;
        while (end < head.size() && !std::strchr(" \t\r\n/>", head[end]))
            ++end;
        return end < head.size() ? head.mid(at + 1, end - at - 1) : QByteArray();
    }
    return {};
}

// A part that ends as it began: with the closing tag of its root element.
bool endsAsItBegan(const Part& part)
{
    const QByteArray root = rootOf(part.head);
    return !root.isEmpty() && part.tail.trimmed().endsWith("</" + root + '>');
}

} // namespace

WorkbookCounts countWorkbook(const lxw_workbook* workbook)
{
    WorkbookCounts counts;
    const lxw_worksheet* sheet = nullptr;
    STAILQ_FOREACH(sheet, workbook->worksheets, list_pointers)
    {
        WorkbookCounts::Sheet one;
        rowsBelow(sheet->table->rbh_root, one);
        counts.sheets << one;
    }
    counts.texts = workbook->sst ? workbook->sst->unique_count : 0;
    return counts;
}

ReadBack readBack(const QString& file, const WorkbookCounts& counts, int* error)
{
    int systemCode = 0;
    int* const said = error ? error : &systemCode;
    *said = 0;
    int opening = 0;
    zip_t* archive = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &opening);
    if (!archive) {
        zip_error_t why;
        zip_error_init_with_code(&why, opening);
        *said = systemError(&why);
        zip_error_fini(&why);
        return ReadBack::Unreadable;
    }
    const std::unique_ptr<zip_t, void (*)(zip_t*)> closing(archive, zip_discard);
    QList<bool> sheetsSeen(counts.sheets.size(), false);
    bool textsSeen = counts.texts == 0;
    bool whole = true;
    const zip_int64_t entries = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < entries; ++i) {
        const QByteArray name = zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_RAW);
        if (!name.endsWith(".xml") && !name.endsWith(".rels"))
            continue;
        Part part;
        if (!readPart(archive, zip_uint64_t(i), part, said))
            return ReadBack::Unreadable;
        whole = whole && endsAsItBegan(part);
        if (name == "xl/sharedStrings.xml") {
            textsSeen = true;
            whole = whole && part.texts == counts.texts;
        } else if (name.startsWith("xl/worksheets/sheet")) {
            bool numbered = false;
            const int number = name.mid(19, name.size() - 19 - 4).toInt(&numbered);
            if (numbered && number >= 1 && number <= counts.sheets.size()) {
                const WorkbookCounts::Sheet& expected = counts.sheets[number - 1];
                sheetsSeen[number - 1] = true;
                whole = whole && part.rows == expected.rows && part.cells == expected.cells;
            }
        }
    }
    whole = whole && textsSeen && !sheetsSeen.contains(false);
    return whole ? ReadBack::Whole : ReadBack::Incomplete;
}

} // namespace report
