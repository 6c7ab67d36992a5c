#include "JetWriter.h"

#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <unistd.h>

namespace jet {

namespace {

using Bytes = std::vector<std::uint8_t>;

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

// Catalog identifiers of the containers.
constexpr std::int32_t TablesContainer = 0x0F000000;
constexpr std::int32_t DatabasesContainer = 0x0F000001;
constexpr std::int32_t RelationshipsContainer = 0x0F000002;
constexpr std::int32_t DatabaseObject = 0x0F000003;
constexpr std::uint32_t SystemObjectFlags = 0x80000002;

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

void append16(Bytes& b, std::uint32_t v)
{
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}

void append32(Bytes& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(std::uint8_t(v >> (8 * i)));
}

bool isFixed(Type t)
{
    switch (t) {
    case Type::Byte:
    case Type::Integer:
    case Type::Long:
    case Type::DateTime:
        return true;
    default:
        return false;
    }
}

int fixedSize(Type t)
{
    switch (t) {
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

// Text in Jet 4's compressed Unicode form when every character fits one byte and that is shorter,
// otherwise UTF-16LE.
Bytes encodeText(const QString& s)
{
    Bytes out;
    bool narrow = s.size() > 2;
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
    int fixedOffset = 0;
    int varIndex = 0;
};

struct TableState {
    Table def;
    bool system = false;
    std::vector<ColumnLayout> layout;
    int fixedLength = 0;
    int varCount = 0;
    std::uint32_t tdefPage = 0;
    std::uint32_t catalogId = 0;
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
        if (!file.seek(qint64(number) * P) || file.write(reinterpret_cast<const char*>(bytes), P) != P)
            throw Error("falha ao gravar " + file.fileName().toStdString() + ": " + file.errorString().toStdString());
        // A long file is pushed to the disk as it grows: a large backlog of unwritten pages would
        // make every other program's synchronous write on the same disk wait for all of it.
        if (++unsynced >= SyncEveryPages) {
            unsynced = 0;
            if (!file.flush() || ::fdatasync(file.handle()) != 0)
                throw Error("falha ao gravar " + file.fileName().toStdString());
        }
    }

    void layOut(TableState& t)
    {
        int fixed = 0, var = 0, n = 0;
        for (const Column& c : t.def.columns) {
            ColumnLayout l{c, n++, 0, 0};
            if (isFixed(c.type)) {
                l.fixedOffset = fixed;
                fixed += fixedSize(c.type);
            } else
                l.varIndex = var++;
            t.layout.push_back(l);
        }
        t.fixedLength = fixed;
        t.varCount = var;
    }

    // Stores a long value and returns its 12-byte reference (with the value itself when short).
    Bytes longValue(TableState& t, const Bytes& value)
    {
        Bytes ref(12, 0);
        const auto length = std::uint32_t(value.size());
        if (length > 0x3FFFFFFF)
            throw Error("valor longo demais");
        if (value.size() <= std::size_t(InlineLongValue)) {
            put32(&ref[0], length | 0x80000000u);
            ref.insert(ref.end(), value.begin(), value.end());
            return ref;
        }
        if (int(value.size()) <= MaxRow) {
            if (!t.longValuesOpen || !t.longValues.fits(int(value.size()))) {
                flushLongValues(t);
                t.longValues.reset(allocate(), 0, true);
                t.longValuesOpen = true;
            }
            const int row = t.longValues.add(value.data(), int(value.size()));
            put32(&ref[0], length | 0x40000000u);
            put32(&ref[4], (t.longValues.number << 8) | std::uint32_t(row));
            return ref;
        }
        // A chain of whole pages, one piece each; the pieces take consecutive new pages.
        flushLongValues(t);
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
        put32(&ref[0], length);
        put32(&ref[4], first << 8);
        return ref;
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

    Bytes encodeRow(TableState& t, const std::vector<QVariant>& values)
    {
        if (values.size() != t.layout.size())
            throw Error("número de valores diferente do de colunas em " + t.def.name.toStdString());
        const int n = int(t.layout.size());
        Bytes fixed(std::size_t(t.fixedLength), 0);
        std::vector<Bytes> var(std::size_t(t.varCount));
        std::vector<bool> present(std::size_t(t.varCount), false);
        Bytes nulls(std::size_t((n + 7) / 8), 0);
        for (const ColumnLayout& l : t.layout) {
            const QVariant& v = values[std::size_t(l.number)];
            if (v.isNull() || !v.isValid())
                continue;
            nulls[std::size_t(l.number / 8)] |= std::uint8_t(1u << (l.number % 8));
            std::uint8_t* f = fixed.data() + l.fixedOffset;
            switch (l.column.type) {
            case Type::Byte:
                *f = std::uint8_t(v.toInt());
                break;
            case Type::Integer:
                put16(f, std::uint32_t(v.toInt()));
                break;
            case Type::Long:
                put32(f, std::uint32_t(v.toLongLong()));
                break;
            case Type::DateTime: {
                const QDateTime dt = v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
                const double d = toJetDate(dt);
                std::uint64_t bits = 0;
                std::memcpy(&bits, &d, 8);
                put32(f, std::uint32_t(bits));
                put32(f + 4, std::uint32_t(bits >> 32));
                break;
            }
            case Type::Text:
                var[std::size_t(l.varIndex)] = encodeText(v.toString().left(l.column.size));
                break;
            case Type::Binary: {
                const QByteArray b = v.toByteArray().left(l.column.size);
                var[std::size_t(l.varIndex)] = Bytes(b.begin(), b.end());
                break;
            }
            case Type::Memo:
                var[std::size_t(l.varIndex)] = longValue(t, encodeText(v.toString()));
                break;
            case Type::Ole: {
                const QByteArray b = v.toByteArray();
                var[std::size_t(l.varIndex)] = longValue(t, Bytes(b.begin(), b.end()));
                break;
            }
            }
            if (!isFixed(l.column.type))
                present[std::size_t(l.varIndex)] = true;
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
        t.data.add(row.data(), int(row.size()));
        ++t.rows;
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
        b.push_back(t.system ? 0x53 : 0x4E);
        append16(b, std::uint32_t(t.layout.size()));
        append16(b, std::uint32_t(t.varCount));
        append16(b, std::uint32_t(t.layout.size()));
        append32(b, 0); // logical indexes
        append32(b, 0); // index entries
        append32(b, t.usedMap);
        append32(b, t.freeMap);
        for (const ColumnLayout& l : t.layout) {
            const Type type = l.column.type;
            b.push_back(std::uint8_t(type));
            append32(b, MagicTableNumber);
            append16(b, std::uint32_t(l.number));
            append16(b, std::uint32_t(l.varIndex));
            append16(b, std::uint32_t(l.number));
            const bool text = type == Type::Text || type == Type::Memo;
            append16(b, text ? GeneralSortOrder : 0);
            append16(b, 0);
            b.push_back(isFixed(type) ? 0x03 : 0x02);
            b.push_back(text ? 0x01 : 0x00); // compressed Unicode
            append32(b, 0);
            append16(b, std::uint32_t(l.fixedOffset));
            int length = fixedSize(type);
            if (type == Type::Text)
                length = l.column.size * 2;
            else if (type == Type::Binary)
                length = l.column.size;
            append16(b, std::uint32_t(length));
        }
        for (const ColumnLayout& l : t.layout) {
            const Bytes name = encodeName(l.column.name);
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
    d->created = created;
    d->file.setFileName(path);
    if (!d->file.open(QIODevice::ReadWrite | QIODevice::Truncate))
        throw Error("não foi possível criar " + path.toStdString() + ": " + d->file.errorString().toStdString());

    TableState catalog;
    catalog.system = true;
    catalog.def.name = QStringLiteral("MSysObjects");
    const auto c = [](const char* name, Type type, int size = 0) { return Column{QString::fromLatin1(name), type, size}; };
    catalog.def.columns = {c("Id", Type::Long),
                           c("ParentId", Type::Long),
                           c("Name", Type::Text, 128),
                           c("Type", Type::Integer),
                           c("DateCreate", Type::DateTime),
                           c("DateUpdate", Type::DateTime),
                           c("Owner", Type::Binary, 255),
                           c("Flags", Type::Long),
                           c("Database", Type::Memo),
                           c("Connect", Type::Memo),
                           c("ForeignName", Type::Text, 255),
                           c("RmtInfoShort", Type::Binary, 255),
                           c("RmtInfoLong", Type::Ole),
                           c("Lv", Type::Ole),
                           c("LvProp", Type::Ole),
                           c("LvModule", Type::Ole),
                           c("LvExtra", Type::Ole)};
    d->tables.push_back(std::move(catalog));
    for (const Table& t : tables) {
        TableState s;
        s.def = t;
        d->tables.push_back(std::move(s));
    }
    d->nextPage = 2; // header, global usage map
    for (TableState& t : d->tables) {
        d->layOut(t);
        t.tdefPage = d->allocate();
        t.catalogId = t.tdefPage;
    }
}

Writer::~Writer() = default;

void Writer::append(int table, const std::vector<QVariant>& values)
{
    if (d->finished)
        throw Error("arquivo já concluído");
    d->appendRow(d->tables.at(std::size_t(table) + 1), values);
}

void Writer::finish()
{
    if (d->finished)
        return;
    for (TableState& t : d->tables) {
        d->flushData(t);
        d->flushLongValues(t);
    }
    // Catalog rows: the containers, the catalog itself and each table.
    TableState& catalog = d->tables[0];
    const QVariant now(d->created);
    const auto entry = [&](std::int32_t id, std::int32_t parent, const QString& name, int type, std::uint32_t flags) {
        std::vector<QVariant> row(catalog.layout.size());
        row[0] = id;
        row[1] = parent;
        row[2] = name;
        row[3] = type;
        row[4] = now;
        row[5] = now;
        row[7] = qint64(flags);
        d->appendRow(catalog, row);
    };
    entry(TablesContainer, TablesContainer, QStringLiteral("Tables"), 3, 0);
    entry(DatabasesContainer, TablesContainer, QStringLiteral("Databases"), 3, 0);
    entry(RelationshipsContainer, TablesContainer, QStringLiteral("Relationships"), 3, 0);
    entry(DatabaseObject, DatabasesContainer, QStringLiteral("MSysDb"), 2, 0);
    for (const TableState& t : d->tables)
        entry(std::int32_t(t.catalogId), TablesContainer, t.def.name, 1, t.system ? SystemObjectFlags : 0);
    d->flushData(catalog);

    // Usage maps of every table on one page of their own.
    RowPage maps;
    maps.reset(d->allocate(), 0, false);
    for (TableState& t : d->tables) {
        const Bytes used = d->usageMap(t.dataPages);
        const Bytes free = d->usageMap({});
        if (!maps.fits(int(used.size())) || maps.rows + 2 > MaxRowsPerPage)
            throw Error("mapas de páginas não cabem numa página");
        t.usedMap = (maps.number << 8) | std::uint32_t(maps.add(used.data(), int(used.size())));
        t.freeMap = (maps.number << 8) | std::uint32_t(maps.add(free.data(), int(free.size())));
    }
    d->writePage(maps.number, maps.bytes.data());
    for (TableState& t : d->tables)
        d->writeDefinition(t);
    d->writeGlobalMap();
    d->writeHeader();
    if (!d->file.flush())
        throw Error("falha ao gravar " + d->file.fileName().toStdString());
    d->file.close();
    d->finished = true;
}

qint64 Writer::rowCount(int table) const
{
    return d->tables.at(std::size_t(table) + 1).rows;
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
