#include "JetWriter.h"

#include "JetSystem.h"

#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <map>
#include <unistd.h>

namespace jet {

namespace {

using detail::append16;
using detail::append32;
using detail::Bytes;

constexpr int P = Writer::PageSize;
constexpr int DataHeader = 14;      // type, flag, free space, owner, reserved, row count
constexpr int MaxRowsPerPage = 255; // a row pointer keeps the row number in one byte
constexpr int MaxRow = P - DataHeader - 2;
constexpr int InlineLongValue = 64; // longer memo/OLE values go to long-value pages
constexpr int ChainChunk = P - DataHeader - 2 - 4;
constexpr int SyncEveryPages = 2048; // 8 MB
constexpr int MapBitmapBytes = 64;   // inline usage maps cover 512 pages from their start
constexpr int MapPagesPerRow = 17;   // a reference map row: 17 map pages, enough for 2 GB
constexpr int BitsPerMapPage = (P - 4) * 8;
constexpr std::uint32_t MagicTableNumber = 1625;
constexpr std::uint16_t GeneralSortOrder = 0x0409;
constexpr int MaxNameLength = 64;

// Index pages: a header, a bitmap marking where each entry ends, then the entries.
constexpr std::uint8_t LeafPage = 0x04;
constexpr int IndexMaskAt = 0x1B;
constexpr int IndexEntriesAt = 0x1E0;
// A real index's definition starts with this number.
constexpr std::uint32_t RealIndexMark = 1923;
constexpr int IndexColumnSlots = 10;
// Column flags: the value sits in the fixed part of the row; the second is set on every column.
constexpr std::uint8_t ColumnFixed = 0x01, ColumnAlways = 0x02;

void put16(std::uint8_t* p, std::uint32_t v)
{
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
}

void put32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = std::uint8_t(v >> (8 * i));
}

bool isFixed(Type t)
{
    switch (t) {
    case Type::Boolean:
    case Type::Byte:
    case Type::Integer:
    case Type::Long:
    case Type::DateTime:
    case Type::Block:
        return true;
    default:
        return false;
    }
}

int fixedSize(const Column& c)
{
    switch (c.type) {
    case Type::Block:
        return c.size;
    case Type::Byte:
        return 1;
    case Type::Integer:
        return 2;
    case Type::Long:
        return 4;
    case Type::DateTime:
        return 8;
    default:
        return 0;
    }
}

// The length a column's definition declares. A yes/no column declares 1 though it keeps its value
// in the row's null mask and takes no byte of the row's fixed part.
int declaredLength(const Column& c)
{
    switch (c.type) {
    case Type::Boolean:
        return 1;
    case Type::Text:
        return c.size * 2;
    case Type::Binary:
        return c.size;
    default:
        return fixedSize(c);
    }
}

// A text cut to `width` UTF-16 units, never between the two halves of a character outside the
// basic plane.
QString cutToWidth(const QString& s, int width)
{
    if (s.size() <= width)
        return s;
    int n = width;
    if (n > 0 && s[n - 1].isHighSurrogate())
        --n;
    return s.left(n);
}

// Keys of the General sort order of Access 2000 for the characters object names may hold: a
// letter weighs the same in either case; a digit weighs below every letter; '_' takes two bytes.
// The key ends with 0x01 after the characters and 0x00 after their marks (accents, none here).
bool appendTextKey(Bytes& key, const QString& s)
{
    static constexpr std::array<std::uint8_t, 26> letters{0x4A, 0x4C, 0x4D, 0x4F, 0x51, 0x53, 0x55, 0x57, 0x59,
                                                          0x5B, 0x5C, 0x5E, 0x60, 0x62, 0x64, 0x66, 0x68, 0x69,
                                                          0x6B, 0x6D, 0x6F, 0x71, 0x73, 0x75, 0x76, 0x78};
    for (QChar qc : s) {
        const char16_t c = qc.unicode();
        if (c >= u'a' && c <= u'z')
            key.push_back(letters[std::size_t(c - u'a')]);
        else if (c >= u'A' && c <= u'Z')
            key.push_back(letters[std::size_t(c - u'A')]);
        else if (c >= u'0' && c <= u'9')
            key.push_back(std::uint8_t(0x36 + 2 * (c - u'0')));
        else if (c == u'_') {
            key.push_back(0x2B);
            key.push_back(0x03);
        } else
            return false;
    }
    key.push_back(0x01);
    key.push_back(0x00);
    return true;
}

// An ascending key of one column: 0x7F (a value, not null), then bytes that compare as the values do.
void appendKey(Bytes& key, const Column& c, const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        throw Error("valor nulo na coluna indexada " + c.name.toStdString());
    key.push_back(0x7F);
    switch (c.type) {
    case Type::Long: {
        const std::uint32_t u = std::uint32_t(v.toLongLong()) ^ 0x80000000u; // negative numbers first
        for (int shift = 24; shift >= 0; shift -= 8)
            key.push_back(std::uint8_t(u >> shift));
        return;
    }
    case Type::Text:
        if (!appendTextKey(key, v.toString()))
            throw Error("nome fora do que o índice do catálogo ordena: " + v.toString().toStdString());
        return;
    default:
        throw Error("coluna indexada de tipo sem chave: " + c.name.toStdString());
    }
}

// Text in Jet 4's compressed Unicode form when the column allows it, every character fits one
// byte and that is shorter; otherwise UTF-16LE.
Bytes encodeText(const QString& s, bool compress)
{
    Bytes out;
    bool narrow = compress && s.size() > 2;
    for (QChar c : s)
        if (c.unicode() == 0 || c.unicode() > 0xFF) {
            narrow = false;
            break;
        }
    if (narrow) {
        out.reserve(s.size() + 2);
        out.push_back(0xFF);
        out.push_back(0xFE);
        for (QChar c : s)
            out.push_back(std::uint8_t(c.unicode()));
    } else {
        out.reserve(s.size() * 2);
        for (QChar c : s)
            append16(out, c.unicode());
    }
    return out;
}

Bytes encodeName(const QString& s)
{
    Bytes out;
    append16(out, std::uint32_t(s.size() * 2));
    for (QChar c : s)
        append16(out, c.unicode());
    return out;
}

// The header page hides bytes 0x18..0x97 under RC4 with a fixed key.
void rc4(std::uint8_t* data, int length)
{
    const std::array<std::uint8_t, 4> key{0xC7, 0xDA, 0x39, 0x6B};
    std::array<std::uint8_t, 256> s{};
    for (int i = 0; i < 256; ++i)
        s[i] = std::uint8_t(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + key[i % key.size()]) & 0xFF;
        std::swap(s[i], s[j]);
    }
    for (int n = 0, i = 0, j = 0; n < length; ++n) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        data[n] ^= s[(s[i] + s[j]) & 0xFF];
    }
}

// A page of rows filled from the end towards its header.
struct RowPage {
    std::uint32_t number = 0;
    Bytes bytes;
    int rows = 0;
    int top = P; // where the last row written starts

    void reset(std::uint32_t page, std::uint32_t owner, bool longValues)
    {
        number = page;
        bytes.assign(P, 0);
        bytes[0] = 0x01;
        bytes[1] = 0x01;
        if (longValues)
            std::memcpy(&bytes[4], "LVAL", 4);
        else
            put32(&bytes[4], owner);
        rows = 0;
        top = P;
        update();
    }
    int freeSpace() const { return top - DataHeader - 2 * rows; }
    bool fits(int length) const { return rows < MaxRowsPerPage && length + 2 <= freeSpace(); }
    // Returns the row number.
    int add(const std::uint8_t* data, int length)
    {
        top -= length;
        std::memcpy(&bytes[top], data, length);
        put16(&bytes[DataHeader + 2 * rows], std::uint32_t(top));
        ++rows;
        update();
        return rows - 1;
    }
    void update()
    {
        put16(&bytes[2], std::uint32_t(freeSpace()));
        put16(&bytes[12], std::uint32_t(rows));
    }
};

struct ColumnLayout {
    Column column;
    int number = 0;
    std::uint8_t flags = 0;
    bool fixed = false;      // in the fixed part of the row (whatever its type)
    bool compressed = false; // its texts may be kept in compressed Unicode
    int fixedOffset = 0;
    int varIndex = 0;
};

struct IndexState {
    detail::Index def;
    std::uint32_t page = 0;     // its one leaf page
    std::uint32_t usedMap = 0;  // row pointer of its usage map
    std::vector<Bytes> entries; // key, then the row's page (3 bytes, high first) and row number
    std::uint32_t distinctKeys = 0;
};

struct TableState {
    Table def;
    bool system = false;                   // defined as Access defines its system tables
    bool engine = false;                   // one of the engine's own tables
    std::vector<std::uint8_t> columnFlags; // a system table's; the others' follow from the types
    std::vector<IndexState> indexes;
    std::vector<ColumnLayout> layout;
    int fixedLength = 0;
    int varCount = 0;
    std::uint32_t tdefPage = 0; // also the table's identifier in the catalog
    std::vector<std::uint32_t> dataPages;
    RowPage data;
    RowPage longValues;
    bool dataOpen = false;
    bool longValuesOpen = false;
    qint64 rows = 0;
    std::uint32_t usedMap = 0; // row pointers (page << 8 | row)
    std::uint32_t freeMap = 0;
};

} // namespace

double toJetDate(const QDateTime& value)
{
    static const QDate epoch(1899, 12, 30);
    const qint64 days = epoch.daysTo(value.date());
    const double time = value.time().isValid() ? value.time().msecsSinceStartOfDay() / 86400000.0 : 0.0;
    return days < 0 ? double(days) - time : double(days) + time;
}

Table parseCreateTable(const QString& statement)
{
    static const QRegularExpression head(QStringLiteral(R"(^\s*CREATE\s+TABLE\s+(\w+)\s*\((.*)\)\s*;?\s*$)"),
                                         QRegularExpression::CaseInsensitiveOption
                                             | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression col(QStringLiteral(R"(^\s*(\w+)\s+(\w+)\s*(?:\(\s*(\d+)\s*\))?\s*$)"));
    const auto m = head.match(statement);
    if (!m.hasMatch())
        throw Error("instrução de criação de tabela inválida: " + statement.toStdString());
    Table t;
    t.name = m.captured(1);
    const QStringList parts = m.captured(2).split(QLatin1Char(','));
    for (const QString& part : parts) {
        const auto c = col.match(part);
        if (!c.hasMatch())
            throw Error("coluna inválida: " + part.toStdString());
        const QString type = c.captured(2).toLower();
        Column column{c.captured(1), Type::Long, 0};
        if (type == u"integer" || type == u"long" || type == u"int")
            column.type = Type::Long;
        else if (type == u"short" || type == u"smallint")
            column.type = Type::Integer;
        else if (type == u"byte")
            column.type = Type::Byte;
        else if (type == u"date" || type == u"datetime")
            column.type = Type::DateTime;
        else if (type == u"text") {
            column.type = Type::Text;
            column.size = c.captured(3).isEmpty() ? 255 : c.captured(3).toInt();
            if (column.size < 1 || column.size > 255)
                throw Error("largura de texto inválida: " + part.toStdString());
        } else if (type == u"memo")
            column.type = Type::Memo;
        else if (type == u"image" || type == u"longbinary" || type == u"ole")
            column.type = Type::Ole;
        else
            throw Error("tipo de coluna desconhecido: " + type.toStdString());
        t.columns.push_back(column);
    }
    return t;
}

struct Writer::Impl {
    QFile file;
    QDateTime created;
    std::vector<TableState> tables; // [0] is the catalog
    std::uint32_t nextPage = 0;
    std::uint32_t mapsPage = 0; // the page holding every usage map
    qint64 maxSize = MaxFileSize;
    bool finished = false;
    int unsynced = 0;

    std::string tooLarge() const
    {
        if (maxSize == MaxFileSize)
            return "o arquivo passaria de 2 GB, o tamanho máximo de um arquivo do Access";
        return "o arquivo passaria de " + std::to_string(maxSize) + " bytes";
    }

    std::uint32_t allocate()
    {
        if ((qint64(nextPage) + 1) * P > maxSize)
            throw TooLarge(tooLarge());
        return nextPage++;
    }

    void writePage(std::uint32_t number, const std::uint8_t* bytes)
    {
        errno = 0;
        if (!file.seek(qint64(number) * P) || file.write(reinterpret_cast<const char*>(bytes), P) != P)
            writeFailed(true);
        // A long file is pushed to the disk as it grows: a large backlog of unwritten pages would
        // make every other program's synchronous write on the same disk wait for all of it.
        if (++unsynced >= SyncEveryPages) {
            unsynced = 0;
            if (!file.flush() || ::fdatasync(file.handle()) != 0)
                writeFailed(false);
        }
    }

    // Throws what the system answered (its errno, taken before anything else can change it) to
    // the write that just failed, with the file's own words about it when `said`.
    [[noreturn]] void writeFailed(bool said) const
    {
        const int error = errno;
        throw WriteFailed("falha ao gravar " + file.fileName().toStdString()
                              + (said ? ": " + file.errorString().toStdString() : std::string()),
                          error);
    }

    void layOut(TableState& t)
    {
        int fixed = 0, var = 0, n = 0;
        for (const Column& c : t.def.columns) {
            ColumnLayout l{c, n, 0, false, false, 0, 0};
            l.flags = t.system ? t.columnFlags[std::size_t(n)] : std::uint8_t(ColumnAlways | (isFixed(c.type) ? ColumnFixed : 0));
            l.fixed = l.flags & ColumnFixed;
            // Access marks no column of its system tables for compressed Unicode.
            l.compressed = !t.system && (c.type == Type::Text || c.type == Type::Memo);
            if (l.fixed) {
                l.fixedOffset = fixed;
                fixed += fixedSize(c);
            } else
                l.varIndex = var++;
            t.layout.push_back(l);
            ++n;
        }
        t.fixedLength = fixed;
        t.varCount = var;
    }

    // Stores a long value and returns its reference: the length with how the value is kept, where
    // its first piece is and four unused bytes, followed by the value itself when it is short.
    Bytes longValue(TableState& t, const Bytes& value)
    {
        constexpr std::uint32_t InRow = 0x80000000u, OneRow = 0x40000000u, Chain = 0;
        const auto length = std::uint32_t(value.size());
        if (length > 0x3FFFFFFF)
            throw Error("valor longo demais");
        std::uint32_t kind = Chain, where = 0;
        if (value.size() <= std::size_t(InlineLongValue))
            kind = InRow;
        else if (int(value.size()) <= MaxRow) {
            if (!t.longValuesOpen || !t.longValues.fits(int(value.size()))) {
                flushLongValues(t);
                t.longValues.reset(allocate(), 0, true);
                t.longValuesOpen = true;
            }
            const int row = t.longValues.add(value.data(), int(value.size()));
            kind = OneRow;
            where = (t.longValues.number << 8) | std::uint32_t(row);
        } else
            where = writeChain(value) << 8;
        Bytes ref;
        ref.reserve(12 + (kind == InRow ? value.size() : 0));
        append32(ref, length | kind);
        append32(ref, where);
        append32(ref, 0);
        if (kind == InRow)
            ref.insert(ref.end(), value.begin(), value.end());
        return ref;
    }

    // A value longer than a row, as a chain of whole pages, one piece each, on consecutive new
    // pages. Returns the first page.
    std::uint32_t writeChain(const Bytes& value)
    {
        const std::size_t pieces = (value.size() + ChainChunk - 1) / ChainChunk;
        if ((qint64(nextPage) + qint64(pieces)) * P > maxSize)
            throw TooLarge(tooLarge());
        const std::uint32_t first = nextPage;
        Bytes piece;
        for (std::size_t i = 0; i < pieces; ++i) {
            RowPage page;
            page.reset(allocate(), 0, true);
            const std::size_t from = i * ChainChunk;
            const std::size_t n = std::min<std::size_t>(ChainChunk, value.size() - from);
            piece.assign(4, 0);
            if (i + 1 < pieces)
                put32(piece.data(), (page.number + 1) << 8);
            piece.insert(piece.end(), value.begin() + std::ptrdiff_t(from), value.begin() + std::ptrdiff_t(from + n));
            page.add(piece.data(), int(piece.size()));
            writePage(page.number, page.bytes.data());
        }
        return first;
    }

    void flushLongValues(TableState& t)
    {
        if (t.longValuesOpen)
            writePage(t.longValues.number, t.longValues.bytes.data());
        t.longValuesOpen = false;
    }

    void flushData(TableState& t)
    {
        if (t.dataOpen)
            writePage(t.data.number, t.data.bytes.data());
        t.dataOpen = false;
    }

    // A value's bytes as the row keeps them (a long value's reference for memo and OLE).
    Bytes encodeValue(TableState& t, const ColumnLayout& l, const QVariant& v)
    {
        Bytes b;
        switch (l.column.type) {
        case Type::Boolean: // yes: the null mask's bit alone
            break;
        case Type::Byte:
            b.push_back(std::uint8_t(v.toInt()));
            break;
        case Type::Integer:
            append16(b, std::uint32_t(v.toInt()));
            break;
        case Type::Long:
            append32(b, std::uint32_t(v.toLongLong()));
            break;
        case Type::DateTime: {
            const QDateTime dt = v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
            const double d = toJetDate(dt);
            std::uint64_t bits = 0;
            std::memcpy(&bits, &d, 8);
            append32(b, std::uint32_t(bits));
            append32(b, std::uint32_t(bits >> 32));
            break;
        }
        case Type::Text:
            b = encodeText(cutToWidth(v.toString(), l.column.size), l.compressed);
            break;
        case Type::Binary:
        case Type::Block: {
            const QByteArray raw = v.toByteArray().left(l.column.size);
            b.assign(raw.begin(), raw.end());
            if (l.column.type == Type::Block)
                b.resize(std::size_t(l.column.size), 0);
            break;
        }
        case Type::Memo:
            b = longValue(t, encodeText(v.toString(), l.compressed));
            break;
        case Type::Ole: {
            const QByteArray raw = v.toByteArray();
            b = longValue(t, Bytes(raw.begin(), raw.end()));
            break;
        }
        }
        return b;
    }

    Bytes encodeRow(TableState& t, const std::vector<QVariant>& values)
    {
        if (values.size() != t.layout.size())
            throw Error("número de valores diferente do de colunas em " + t.def.name.toStdString());
        const int n = int(t.layout.size());
        Bytes fixed(std::size_t(t.fixedLength), 0);
        std::vector<Bytes> var(std::size_t(t.varCount));
        Bytes nulls(std::size_t((n + 7) / 8), 0);
        for (const ColumnLayout& l : t.layout) {
            const QVariant& v = values[std::size_t(l.number)];
            if (v.isNull() || !v.isValid() || (l.column.type == Type::Boolean && !v.toBool()))
                continue;
            nulls[std::size_t(l.number / 8)] |= std::uint8_t(1u << (l.number % 8));
            Bytes value = encodeValue(t, l, v);
            if (l.fixed) {
                if (!value.empty())
                    std::memcpy(fixed.data() + l.fixedOffset, value.data(),
                                std::min(value.size(), std::size_t(fixedSize(l.column))));
            } else
                var[std::size_t(l.varIndex)] = std::move(value);
        }
        Bytes row;
        append16(row, std::uint32_t(n));
        row.insert(row.end(), fixed.begin(), fixed.end());
        std::vector<std::uint32_t> offsets;
        for (const Bytes& v : var) {
            offsets.push_back(std::uint32_t(row.size()));
            row.insert(row.end(), v.begin(), v.end());
        }
        append16(row, std::uint32_t(row.size())); // end of the variable data
        for (auto it = offsets.rbegin(); it != offsets.rend(); ++it)
            append16(row, *it);
        append16(row, std::uint32_t(t.varCount));
        row.insert(row.end(), nulls.begin(), nulls.end());
        if (int(row.size()) > MaxRow)
            throw Error("linha grande demais para a tabela " + t.def.name.toStdString());
        return row;
    }

    void appendRow(TableState& t, const std::vector<QVariant>& values)
    {
        const Bytes row = encodeRow(t, values);
        if (!t.dataOpen || !t.data.fits(int(row.size()))) {
            flushData(t);
            t.data.reset(allocate(), t.tdefPage, false);
            t.dataOpen = true;
            t.dataPages.push_back(t.data.number);
        }
        const int number = t.data.add(row.data(), int(row.size()));
        ++t.rows;
        for (IndexState& index : t.indexes) {
            Bytes entry;
            for (int c : index.def.columns)
                appendKey(entry, t.def.columns[std::size_t(c)], values[std::size_t(c)]);
            entry.push_back(std::uint8_t(t.data.number >> 16));
            entry.push_back(std::uint8_t(t.data.number >> 8));
            entry.push_back(std::uint8_t(t.data.number));
            entry.push_back(std::uint8_t(number));
            index.entries.push_back(std::move(entry));
        }
    }

    // An index whose entries fit one page: that page is both its root and its only leaf, the
    // entries in key order (then by row), none compressed against another.
    void writeIndex(const TableState& t, IndexState& index)
    {
        constexpr std::size_t RowPointer = 4;
        std::sort(index.entries.begin(), index.entries.end(), [](const Bytes& a, const Bytes& b) {
            const std::size_t n = std::min(a.size(), b.size());
            const int order = n == 0 ? 0 : std::memcmp(a.data(), b.data(), n);
            return order < 0 || (order == 0 && a.size() < b.size());
        });
        // The definition keeps how many different keys the index holds.
        index.distinctKeys = index.entries.empty() ? 0 : 1;
        for (std::size_t i = 1; i < index.entries.size(); ++i) {
            if (!std::equal(index.entries[i].begin(), index.entries[i].end() - RowPointer, index.entries[i - 1].begin(),
                            index.entries[i - 1].end() - RowPointer))
                ++index.distinctKeys;
            else if (index.def.unique())
                throw Error("valor repetido no índice único " + index.def.name.toStdString());
        }
        Bytes page(P, 0);
        page[0] = LeafPage;
        page[1] = 0x01;
        put32(&page[4], t.tdefPage);
        int used = 0;
        for (const Bytes& entry : index.entries) {
            if (IndexEntriesAt + used + int(entry.size()) > P)
                throw Error("o índice " + index.def.name.toStdString() + " não cabe numa página: tabelas demais");
            std::memcpy(&page[std::size_t(IndexEntriesAt + used)], entry.data(), entry.size());
            used += int(entry.size());
            page[std::size_t(IndexMaskAt + used / 8)] |= std::uint8_t(1u << (used % 8));
        }
        put16(&page[2], std::uint32_t(P - IndexEntriesAt - used));
        writePage(index.page, page.data());
    }

    // A usage map row listing `pages`: inline when they fit 512 pages from the first, otherwise a
    // reference to map pages (allocated and written here).
    Bytes usageMap(const std::vector<std::uint32_t>& pages)
    {
        Bytes map;
        if (pages.empty() || pages.back() - pages.front() < std::uint32_t(MapBitmapBytes * 8)) {
            const std::uint32_t start = pages.empty() ? 0 : pages.front();
            map.assign(5 + MapBitmapBytes, 0);
            put32(&map[1], start);
            for (std::uint32_t p : pages)
                map[5 + (p - start) / 8] |= std::uint8_t(1u << ((p - start) % 8));
            return map;
        }
        map.assign(1 + 4 * MapPagesPerRow, 0);
        map[0] = 0x01;
        std::map<std::uint32_t, Bytes> mapPages;
        for (std::uint32_t p : pages) {
            const std::uint32_t index = p / BitsPerMapPage, bit = p % BitsPerMapPage;
            Bytes& page = mapPages[index];
            if (page.empty()) {
                page.assign(P, 0);
                page[0] = 0x05;
                page[1] = 0x01;
            }
            page[4 + bit / 8] |= std::uint8_t(1u << (bit % 8));
        }
        for (auto& [index, page] : mapPages) {
            if (index >= std::uint32_t(MapPagesPerRow))
                throw TooLarge("o arquivo passaria do tamanho que o mapa de páginas cobre");
            const std::uint32_t number = allocate();
            writePage(number, page.data());
            put32(&map[1 + 4 * index], number);
        }
        return map;
    }

    void writeDefinition(TableState& t)
    {
        Bytes b(8, 0);
        b[0] = 0x02;
        b[1] = 0x01;
        append32(b, 0); // length, set below
        append32(b, MagicTableNumber);
        append32(b, std::uint32_t(t.rows));
        append32(b, 0); // next autonumber
        b.push_back(0x01);
        b.insert(b.end(), 3, 0);
        append32(b, 0);
        b.insert(b.end(), 8, 0);
        b.push_back(t.engine ? 0x53 : 0x4E);
        append16(b, std::uint32_t(t.layout.size()));
        append16(b, std::uint32_t(t.varCount));
        append16(b, std::uint32_t(t.layout.size()));
        append32(b, std::uint32_t(t.indexes.size())); // logical indexes
        append32(b, std::uint32_t(t.indexes.size())); // real indexes, one for each
        append32(b, t.usedMap);
        append32(b, t.freeMap);
        for (const IndexState& index : t.indexes) {
            append32(b, 0);
            append32(b, index.distinctKeys);
            append32(b, 0);
        }
        for (const ColumnLayout& l : t.layout) {
            const Type type = l.column.type;
            b.push_back(std::uint8_t(type));
            append32(b, MagicTableNumber);
            append16(b, std::uint32_t(l.number));
            append16(b, std::uint32_t(l.varIndex));
            // Access's system tables repeat no column number here and give every column the sort order.
            append16(b, t.system ? 0 : std::uint32_t(l.number));
            const bool text = type == Type::Text || type == Type::Memo;
            append16(b, text || t.system ? GeneralSortOrder : 0);
            append16(b, 0);
            b.push_back(l.flags);
            b.push_back(l.compressed ? 0x01 : 0x00);
            append32(b, 0);
            append16(b, std::uint32_t(l.fixedOffset));
            append16(b, std::uint32_t(declaredLength(l.column)));
        }
        for (const ColumnLayout& l : t.layout) {
            const Bytes name = encodeName(l.column.name);
            b.insert(b.end(), name.begin(), name.end());
        }
        for (const IndexState& index : t.indexes) {
            append32(b, RealIndexMark);
            for (int slot = 0; slot < IndexColumnSlots; ++slot) {
                const bool used = slot < int(index.def.columns.size());
                append16(b, used ? std::uint32_t(index.def.columns[std::size_t(slot)]) : 0xFFFF);
                b.push_back(used ? 0x01 : 0x00); // ascending
            }
            append32(b, index.usedMap);
            append32(b, index.page);
            append32(b, 0);
            b.push_back(index.def.flags);
            b.insert(b.end(), 5, 0);
        }
        for (std::size_t i = 0; i < t.indexes.size(); ++i) {
            append32(b, MagicTableNumber);
            append32(b, std::uint32_t(i)); // the logical index
            append32(b, std::uint32_t(i)); // its real index
            b.push_back(0);                // no related table
            append32(b, 0xFFFFFFFF);
            append32(b, 0);
            b.push_back(t.indexes[i].def.cascade);
            b.push_back(t.indexes[i].def.cascade);
            b.push_back(t.indexes[i].def.primary ? 0x01 : 0x00);
            append32(b, 0);
        }
        for (const IndexState& index : t.indexes) {
            const Bytes name = encodeName(index.def.name);
            b.insert(b.end(), name.begin(), name.end());
        }
        append16(b, 0xFFFF);
        if (int(b.size()) > P)
            throw Error("definição da tabela " + t.def.name.toStdString() + " não cabe numa página");
        put32(&b[8], std::uint32_t(b.size()));
        put16(&b[2], std::uint32_t(P - int(b.size()) - 8));
        b.resize(P, 0);
        writePage(t.tdefPage, b.data());
    }

    void writeHeader()
    {
        Bytes b(P, 0);
        b[1] = 0x01;
        std::memcpy(&b[4], "Standard Jet DB", 15);
        put32(&b[0x14], 1); // Jet 4
        put16(&b[0x3C], 1252);
        // 0x3E: no page encryption; 0x42: empty password; 0x72: creation stamp 0 (so the password
        // mask derived from it is zero as well).
        put16(&b[0x6E], GeneralSortOrder);
        rc4(&b[0x18], 128);
        writePage(0, b.data());
    }

    void writeGlobalMap()
    {
        // Page 1 lists the pages free for reuse: none in a file written from nothing.
        RowPage page;
        page.reset(1, 0, false);
        Bytes map(5 + MapBitmapBytes, 0);
        page.add(map.data(), int(map.size()));
        writePage(1, page.bytes.data());
    }
};

Writer::Writer(const QString& path, const std::vector<Table>& tables, const QDateTime& created) : d(std::make_unique<Impl>())
{
    std::vector<detail::SystemTable> system = detail::systemTables();
    QStringList names;
    for (const detail::SystemTable& t : system)
        names << t.table.name.toLower();
    for (const Table& t : tables) {
        Bytes key;
        if (t.name.isEmpty() || t.name.size() > MaxNameLength || !appendTextKey(key, t.name))
            throw Error("nome de tabela inválido: " + t.name.toStdString());
        if (names.contains(t.name.toLower()))
            throw Error("tabela repetida: " + t.name.toStdString());
        names << t.name.toLower();
    }

    d->created = created;
    d->file.setFileName(path);
    errno = 0;
    if (!d->file.open(QIODevice::ReadWrite | QIODevice::Truncate)) {
        const int error = errno;
        throw WriteFailed("não foi possível criar " + path.toStdString() + ": " + d->file.errorString().toStdString(), error);
    }

    for (detail::SystemTable& s : system) {
        TableState t;
        t.def = std::move(s.table);
        t.system = true;
        t.engine = s.engine;
        t.columnFlags = std::move(s.columnFlags);
        for (detail::Index& index : s.indexes)
            t.indexes.push_back(IndexState{std::move(index), 0, 0, {}, 0});
        d->tables.push_back(std::move(t));
    }
    for (const Table& t : tables) {
        TableState s;
        s.def = t;
        d->tables.push_back(std::move(s));
    }
    for (TableState& t : d->tables)
        d->layOut(t);
    // Pages as a new database made by Access 2000 has them, so that every system object keeps the
    // identifier it has there (a table's identifier is the page of its definition): the header,
    // the global usage map, the definitions of the engine's four tables, the page of usage maps,
    // one page for each system index, MSysAccessObjects' definition, then the tables given.
    d->nextPage = 2;
    for (int s : {detail::Objects, detail::Aces, detail::Queries, detail::Relationships})
        d->tables[std::size_t(s)].tdefPage = d->allocate();
    d->mapsPage = d->allocate();
    for (TableState& t : d->tables)
        for (IndexState& index : t.indexes)
            index.page = d->allocate();
    for (std::size_t t = detail::AccessObjects; t < d->tables.size(); ++t)
        d->tables[t].tdefPage = d->allocate();
}

Writer::~Writer() = default;

void Writer::append(int table, const std::vector<QVariant>& values)
{
    if (d->finished)
        throw Error("arquivo já concluído");
    d->appendRow(d->tables.at(std::size_t(table) + detail::SystemTableCount), values);
}

void Writer::finish()
{
    if (d->finished)
        return;
    for (TableState& t : d->tables) {
        d->flushData(t);
        d->flushLongValues(t);
    }
    // The catalog's and the access entries' rows, with those of each table given.
    std::vector<std::int32_t> systemIds;
    for (int s = 0; s < detail::SystemTableCount; ++s)
        systemIds.push_back(std::int32_t(d->tables[std::size_t(s)].tdefPage));
    std::vector<detail::UserTable> userTables;
    for (std::size_t t = detail::SystemTableCount; t < d->tables.size(); ++t)
        userTables.push_back({std::int32_t(d->tables[t].tdefPage), d->tables[t].def.name});
    const detail::SystemRows rows = detail::systemRows(systemIds, userTables, d->created);
    for (const auto& row : rows.objects)
        d->appendRow(d->tables[detail::Objects], row);
    for (const auto& row : rows.aces)
        d->appendRow(d->tables[detail::Aces], row);
    for (int s = 0; s < detail::SystemTableCount; ++s) {
        TableState& t = d->tables[std::size_t(s)];
        d->flushData(t);
        d->flushLongValues(t);
        for (IndexState& index : t.indexes)
            d->writeIndex(t, index);
    }

    // The usage maps of every table and index on their own page.
    RowPage maps;
    maps.reset(d->mapsPage, 0, false);
    const auto addMap = [&](const std::vector<std::uint32_t>& pages) {
        const Bytes map = d->usageMap(pages);
        if (!maps.fits(int(map.size())))
            throw Error("mapas de páginas não cabem numa página");
        return (maps.number << 8) | std::uint32_t(maps.add(map.data(), int(map.size())));
    };
    for (TableState& t : d->tables) {
        t.usedMap = addMap(t.dataPages);
        t.freeMap = addMap({});
        for (IndexState& index : t.indexes)
            index.usedMap = addMap({index.page});
    }
    d->writePage(maps.number, maps.bytes.data());
    for (TableState& t : d->tables)
        d->writeDefinition(t);
    d->writeGlobalMap();
    d->writeHeader();
    errno = 0;
    if (!d->file.flush())
        d->writeFailed(false);
    d->file.close();
    d->finished = true;
}

qint64 Writer::rowCount(int table) const
{
    return d->tables.at(std::size_t(table) + detail::SystemTableCount).rows;
}

qint64 Writer::size() const
{
    return qint64(d->nextPage) * P;
}

void Writer::setMaxFileSize(qint64 bytes)
{
    d->maxSize = std::min(bytes, MaxFileSize);
}

} // namespace jet
