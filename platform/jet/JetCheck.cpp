// Reads back what the writer wrote: the catalog, each table's definition and its data pages.
#include "JetWriter.h"

#include <QFile>
#include <cstring>
#include <map>

namespace jet {

namespace {

// Every page offset below is a multiple of this page size, and so is every file size the reader
// accepts.
constexpr int P = Writer::PageSize;

// Numbers are read low byte first, as the writer stores them: bytes 0x34 0x12 at `at` give 0x1234.
std::uint32_t get16(const QByteArray& b, int at)
{
    return std::uint8_t(b[at]) | (std::uint32_t(std::uint8_t(b[at + 1])) << 8);
}

std::uint32_t get32(const QByteArray& b, int at)
{
    return get16(b, at) | (get16(b, at + 2) << 16);
}

// Text that starts with the bytes FF FE is read as compressed Unicode. Anything else is read as
// plain UTF-16LE, and a trailing odd byte is dropped.
QString decodeText(const QByteArray& raw)
{
    if (raw.size() >= 2 && std::uint8_t(raw[0]) == 0xFF && std::uint8_t(raw[1]) == 0xFE) {
        // Compressed Unicode: one byte a character, a zero byte switching to two and back.
        QString out;
        bool narrow = true;
        // Example: FF FE 41 62 gives "Ab". FF FE 41 00 62 20 gives "A" and then U+2062, because
        // the zero byte switches to two-byte units.
        for (int i = 2; i < raw.size();) {
            if (raw[i] == 0) {
                narrow = !narrow;
                ++i;
            } else if (narrow) {
                out += QChar(std::uint8_t(raw[i++]));
            } else if (i + 1 < raw.size()) {
                out += QChar(char16_t(get16(raw, i)));
                i += 2;
            } else
                break;
        }
        return out;
    }
    QString out;
    for (int i = 0; i + 1 < raw.size(); i += 2)
        out += QChar(char16_t(get16(raw, i)));
    return out;
}

class File {
public:
    explicit File(const QString& path) : m_file(path)
    {
        if (!m_file.open(QIODevice::ReadOnly))
            throw Error("não foi possível ler " + path.toStdString());
        // The smallest file accepted holds pages 0 to 2: the header, the global usage map and the
        // catalog's definition, which countRows reads first.
        if (m_file.size() % P != 0 || m_file.size() < 3 * P)
            throw Error("o arquivo não é um banco do Access completo");
        const QByteArray head = page(0);
        // The version at 0x14 lies before the header's RC4-masked range (0x18 onwards), so it is
        // compared as written: 1 for Jet 4.
        if (head[0] != 0 || std::memcmp(head.constData() + 4, "Standard Jet DB", 15) != 0 || get32(head, 0x14) != 1)
            throw Error("o arquivo não é um banco do Access 2000");
    }
    std::uint32_t pages() const { return std::uint32_t(m_file.size() / P); }
    // Each call seeks and reads the disk again; nothing is cached, so one pass of rowsByOwner
    // reads every page once.
    QByteArray page(std::uint32_t n)
    {
        if (n >= pages() || !m_file.seek(qint64(n) * P))
            throw Error("página fora do arquivo");
        QByteArray b = m_file.read(P);
        if (b.size() != P)
            throw Error("falha ao ler o arquivo");
        return b;
    }
    // Row counts of every data page, by the definition page that owns it.
    std::map<std::uint32_t, qint64> rowsByOwner()
    {
        std::map<std::uint32_t, qint64> rows;
        // The scan starts after the header. Data pages with owner 0, such as page 1 and the page
        // of usage maps, add to owner 0, and no table definition sits on page 0.
        for (std::uint32_t n = 1; n < pages(); ++n) {
            const QByteArray b = page(n);
            if (b[0] != 0x01 || std::memcmp(b.constData() + 4, "LVAL", 4) == 0)
                continue;
            // The row count sits at offset 12 and the two-byte row pointers start at 14. For
            // example, 255 rows need 14 + 510 bytes of header.
            const std::uint32_t count = get16(b, 12);
            if (14 + 2 * int(count) > P)
                throw Error("página de dados danificada");
            qint64 live = 0;
            // A row pointer with its top bit set marks a deleted row; only the other rows are
            // counted.
            for (std::uint32_t r = 0; r < count; ++r)
                if (!(get16(b, 14 + 2 * int(r)) & 0x8000))
                    ++live;
            // The owner sits at offset 4, and the live rows of all of a table's pages are summed
            // under it.
            rows[get32(b, 4)] += live;
        }
        return rows;
    }

private:
    QFile m_file;
};

} // namespace

// Opens the file and reads the catalog's column layout. It then maps every name in the catalog to
// its definition page and, for each requested table, compares the row count its definition
// declares with the live rows actually found. Counts come back in the order of `tables`. The first
// missing table or mismatch throws.
std::vector<qint64> countRows(const QString& path, const QStringList& tables)
{
    File file(path);
    // The catalog's definition (page 2) gives where Id and Name sit in its rows.
    const QByteArray tdef = file.page(2);
    if (tdef[0] != 0x02)
        throw Error("catálogo ausente");
    // The column count sits at 45 and the real-index count at 51. Columns start after one 12-byte
    // entry per real index from offset 63, so for the catalog's two indexes they start at 87.
    const int columns = int(get16(tdef, 45));
    int idOffset = -1, nameIndex = -1;
    int at = 63 + 12 * int(get32(tdef, 51));
    std::vector<std::pair<int, int>> layout; // (type, fixed offset or var index)
    // Each column entry is 25 bytes: its type at +0, its variable index at +7, its flags at +15
    // (bit 0 means fixed) and its fixed offset at +21.
    for (int c = 0; c < columns; ++c, at += 25)
        layout.push_back({std::uint8_t(tdef[at]), int((tdef[at + 15] & 1) ? get16(tdef, at + 21) : get16(tdef, at + 7))});
    // Names follow the column entries in the same order, each a two-byte byte length and then
    // UTF-16. `at` continues from where the previous loop stopped.
    for (int c = 0; c < columns; ++c) {
        const int length = int(get16(tdef, at));
        const QString name = decodeText(tdef.mid(at + 2, length));
        at += 2 + length;
        if (name == u"Id")
            idOffset = layout[std::size_t(c)].second;
        else if (name == u"Name")
            nameIndex = layout[std::size_t(c)].second;
    }
    if (idOffset < 0 || nameIndex < 0)
        throw Error("catálogo sem as colunas Id e Name");

    std::map<QString, std::uint32_t> definitions;
    const auto rows = file.rowsByOwner();
    for (std::uint32_t n = 3; n < file.pages(); ++n) {
        const QByteArray b = file.page(n);
        // Only data pages owned by page 2, the catalog's definition, hold catalog rows.
        if (b[0] != 0x01 || get32(b, 4) != 2)
            continue;
        const int count = int(get16(b, 12));
        for (int r = 0; r < count; ++r) {
            const int start = int(get16(b, 14 + 2 * r) & 0x1FFF);
            // Rows fill the page from its end downward, so row r ends where row r-1 begins, and
            // row 0 ends at the page end. The low 13 bits of a pointer hold the offset.
            const int end = r == 0 ? P : int(get16(b, 14 + 2 * (r - 1)) & 0x1FFF);
            if (start < 14 || end > P || end - start < 8)
                throw Error("linha do catálogo danificada");
            const QByteArray row = b.mid(start, end - start);
            // The first two bytes of the row give its column count; the catalog's 17 columns need
            // 3 null-mask bytes.
            const int nulls = (int(get16(row, 0)) + 7) / 8;
            const int varCount = int(get16(row, row.size() - nulls - 2));
            if (nameIndex >= varCount)
                continue;
            // The row's tail, read from the end, holds: the null mask, the variable count, the
            // variable offsets in reverse order, and then the end of the variable data.
            const int table = row.size() - nulls - 2;
            // Variable value i starts at the offset stored 2*(i+1) bytes before the count. The
            // last value ends at the end-of-data entry. For Name at variable index 0, `from` is
            // read at table-2 and `to` at table-4.
            const int from = int(get16(row, table - 2 * (nameIndex + 1)));
            const int to = nameIndex + 1 < varCount ? int(get16(row, table - 2 * (nameIndex + 2)))
                                                    : int(get16(row, table - 2 * (varCount + 1)));
            if (from < 0 || to < from || to > row.size())
                throw Error("linha do catálogo danificada");
            // Id lies in the fixed part, which starts after the two-byte column count, and only
            // its low three bytes are kept. A name met twice keeps the Id of the later row.
            definitions[decodeText(row.mid(from, to - from))] = get32(row, 2 + idOffset) & 0x00FFFFFF;
        }
    }

    std::vector<qint64> out;
    for (const QString& name : tables) {
        const auto it = definitions.find(name);
        if (it == definitions.end())
            throw Error("tabela " + name.toStdString() + " ausente no arquivo");
        const QByteArray d = file.page(it->second);
        if (d[0] != 0x02)
            throw Error("definição da tabela " + name.toStdString() + " danificada");
        // The definition declares the table's row count at offset 16.
        const qint64 declared = get32(d, 16);
        const auto found = rows.find(it->second);
        // A table with no data pages has counted 0 rows.
        const qint64 held = found == rows.end() ? 0 : found->second;
        if (declared != held)
            throw Error("a tabela " + name.toStdString() + " declara " + std::to_string(declared) + " registros e tem "
                        + std::to_string(held));
        out.push_back(held);
    }
    return out;
}

} // namespace jet
