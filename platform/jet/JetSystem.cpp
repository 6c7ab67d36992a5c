/*
 * Describes the content a new database holds before any user table. systemTables() defines the
 * five system tables' columns, per-column flags and indexes, built through col, table and index.
 * systemRows() produces the MSysObjects and MSysACEs rows: containers, the database object, the
 * system tables, Access's documents and each user table, plus access entries for each. It uses
 * properties() for property blobs and databaseWindowLayout() for one document's data. The writer
 * calls systemTables() when laying out pages and systemRows() when finishing, passing the
 * definition pages it assigned in systemTables() order.
 */
#include "JetSystem.h"

#include <array>
#include <initializer_list>

namespace jet::detail {

namespace {

// The flags Access 2000 gives the columns of the engine's tables: fixed-length values, values
// kept in the variable part of the row, and the owners' security identifiers.
constexpr std::uint8_t Fixed = 0x13, Variable = 0x12, Sid = 0x32;

// Pairs a column with its flags byte, so that one list literal fills both parallel vectors of a
// SystemTable.
struct SystemColumn {
    Column column;
    std::uint8_t flags;
};

// The size is the width for text and binary columns and the byte count for blocks; it defaults to
// 0 for types whose length follows from the type.
SystemColumn col(const char* name, Type type, std::uint8_t flags, int size = 0)
{
    return {Column{QString::fromLatin1(name), type, size}, flags};
}

// columnFlags[i] always belongs to columns[i]: the writer's layout looks flags up by column
// number, so the two vectors must stay the same length and order.
SystemTable table(const char* name, std::initializer_list<SystemColumn> columns, std::vector<Index> indexes)
{
    SystemTable t;
    t.table.name = QString::fromLatin1(name);
    for (const SystemColumn& c : columns) {
        t.table.columns.push_back(c.column);
        t.columnFlags.push_back(c.flags);
    }
    t.indexes = std::move(indexes);
    return t;
}

// An index of a system table (Access marks both cascade bytes of each).
Index index(const char* name, std::vector<int> columns, bool primary, std::uint8_t flags)
{
    // The flags given are combined with IndexAlways, so IndexUnique yields 0x81.
    return Index{QString::fromLatin1(name), std::move(columns), primary, std::uint8_t(IndexAlways | flags), 0x04};
}

// Writes each UTF-16 unit low byte first, with no length and no terminator: "Ab" becomes 41 00 62
// 00.
void addUtf16(Bytes& b, const QString& s)
{
    for (QChar c : s)
        append16(b, c.unicode());
}

QByteArray bytes(const Bytes& b)
{
    return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
}

// The engine's built-in accounts and groups, as security identifiers.
const Bytes SidA633{0xA6, 0x33};
const Bytes SidA731{0xA7, 0x31};
const Bytes SidA733{0xA7, 0x33};
const Bytes SidA736{0xA7, 0x36};
const Bytes& longSid()
{
    // The hex text is parsed once, on the first call, and the same vector is returned by reference
    // on every call after that.
    static const Bytes sid = [] {
        const QByteArray hex("A4F74667E17167EED7B10F8FFEEF76FFAAE3665105BDD29D4D4B3952D9FB9A07660C5BD2D87DDDB31E6590"
                             "19009489C23C256ACFDB349A57AF50C5149A9830E62C35553F0E95CFB6ECB570B2F0A99B1CDBCE60747B7B"
                             "13CF1DAFC3D6185F9C5BE4E87E37EDB3");
        const QByteArray raw = QByteArray::fromHex(hex);
        return Bytes(raw.begin(), raw.end());
    }();
    return sid;
}

// A property value as the property blocks store it.
struct Property {
    QString name;
    // This code is written into the property's value record, ahead of its position and length.
    std::uint8_t type; // a column type code
    Bytes value;
};

// The value is stored as bare UTF-16LE; its length goes in the value record, not in the bytes.
Property text(const char* name, const QString& value)
{
    Bytes v;
    addUtf16(v, value);
    return {QString::fromLatin1(name), std::uint8_t(Type::Text), v};
}

// An object's properties: "MR2\0", a block naming every property, then the block of the object's
// own values (an empty name), each value pointing at its name by position.
QByteArray properties(const std::vector<Property>& props)
{
    Bytes names;
    for (const Property& p : props) {
        // Each name is a two-byte byte length followed by UTF-16: "Title" gives 10 and then 10
        // bytes.
        append16(names, std::uint32_t(p.name.size() * 2));
        addUtf16(names, p.name);
    }
    Bytes values;
    append32(values, 6); // the block's own name: its length field and an empty text
    append16(values, 0);
    for (std::size_t i = 0; i < props.size(); ++i) {
        const Property& p = props[i];
        // The record length counts its own 8 header bytes: length 2, flags 1, type 1, name
        // position 2, value length 2. A one-character text value gives 10.
        append16(values, std::uint32_t(8 + p.value.size()));
        values.push_back(0); // no flags
        values.push_back(p.type);
        // This is the property's position in `props`, which is also its name's position in the
        // names block.
        append16(values, std::uint32_t(i));
        append16(values, std::uint32_t(p.value.size()));
        values.insert(values.end(), p.value.begin(), p.value.end());
    }
    Bytes out{'M', 'R', '2', 0};
    // Each block has a four-byte length that counts its own 6-byte header, then a two-byte type.
    // The names block for KeepLocal is 2 + 18 = 20 bytes, so its length field says 26.
    const auto block = [&out](std::uint16_t type, const Bytes& body) {
        append32(out, std::uint32_t(6 + body.size()));
        append16(out, type);
        out.insert(out.end(), body.begin(), body.end());
    };
    block(0x80, names);
    block(0x00, values);
    return bytes(out);
}

// The layout of the database window of a new database: a header, the group of shortcuts (one:
// "Create table in Design view"), six empty groups, and the window's place and size.
QByteArray databaseWindowLayout()
{
    // Every group is padded with zeros to a fixed size: the shortcut group to 290 bytes and each
    // empty group to 270.
    constexpr std::size_t ShortcutGroup = 290, EmptyGroup = 270;
    constexpr std::uint32_t Group = 3;
    Bytes b;
    append16(b, 0xBECA);
    append16(b, 4);
    // Measured after the four-byte header, so that the resize below pads the first group to
    // exactly 290 bytes.
    const std::size_t shortcuts = b.size();
    append32(b, Group);
    append32(b, 0);
    for (int i = 0; i < 5; ++i)
        append32(b, 0xFFFFFFFF);
    append32(b, 0);
    addUtf16(b, QStringLiteral("Create table in Design view"));
    // The group's fields take 32 bytes and its 27-character text takes 54, for 86 in all. The
    // rest, up to 290, is zeros.
    b.resize(shortcuts + ShortcutGroup, 0);
    for (int g = 0; g < 6; ++g) {
        const std::size_t start = b.size();
        append32(b, Group);
        b.resize(start + EmptyGroup, 0);
    }
    // Eighteen four-byte values add 72 bytes, so the blob totals 4 + 290 + 6 × 270 + 72 = 1986
    // bytes.
    const std::array<std::uint32_t, 18> window{Group, 0, 30, 13, 510, 358, 0, 0, 0xFFFFFFFF, 1, 94, 2, 0, 201, 0, 1, 51, 0};
    for (std::uint32_t v : window)
        append32(b, v);
    return bytes(b);
}

} // namespace

std::vector<SystemTable> systemTables()
{
    // Filled by SystemTableId position, so t[Objects] and the others match the enum the writer and
    // systemRows index by.
    std::vector<SystemTable> t(SystemTableCount);
    // Index column numbers refer to this column order: ParentIdName covers ParentId (1) and Name
    // (2), and Id covers column 0.
    t[Objects] =
        table("MSysObjects",
              {col("Id", Type::Long, Fixed), col("ParentId", Type::Long, Fixed), col("Name", Type::Text, Variable, 255),
               col("Type", Type::Integer, Fixed), col("DateCreate", Type::DateTime, Fixed),
               col("DateUpdate", Type::DateTime, Fixed), col("Owner", Type::Binary, Sid, 510), col("Flags", Type::Long, Fixed),
               col("Database", Type::Memo, Variable), col("Connect", Type::Memo, Variable),
               col("ForeignName", Type::Text, Variable, 255), col("RmtInfoShort", Type::Binary, Variable, 510),
               col("RmtInfoLong", Type::Ole, Variable), col("Lv", Type::Ole, Variable), col("LvProp", Type::Ole, Variable),
               col("LvModule", Type::Ole, Variable), col("LvExtra", Type::Ole, Variable)},
              {index("ParentIdName", {1, 2}, false, IndexUnique), index("Id", {0}, true, IndexUnique)});
    t[Aces] = table("MSysACEs",
                    {col("ObjectId", Type::Long, Fixed), col("SID", Type::Binary, Sid, 510), col("ACM", Type::Long, Fixed),
                     col("FInheritable", Type::Boolean, Fixed)},
                    {index("ObjectId", {0}, false, IndexRequired)});
    t[Queries] =
        table("MSysQueries",
              {col("ObjectId", Type::Long, Fixed), col("Attribute", Type::Byte, Fixed), col("Order", Type::Binary, Variable, 510),
               col("Name1", Type::Text, Variable, 255), col("Name2", Type::Text, Variable, 255),
               col("Expression", Type::Memo, Variable), col("Flag", Type::Integer, Fixed), col("LvExtra", Type::Long, Fixed)},
              {index("ObjectIdAttribute", {0, 1, 2}, true, IndexUnique)});
    t[Relationships] =
        table("MSysRelationships",
              {col("szRelationship", Type::Text, Variable, 255), col("grbit", Type::Long, Fixed),
               col("ccolumn", Type::Long, Fixed), col("icolumn", Type::Long, Fixed), col("szObject", Type::Text, Variable, 255),
               col("szColumn", Type::Text, Variable, 255), col("szReferencedObject", Type::Text, Variable, 255),
               col("szReferencedColumn", Type::Text, Variable, 255)},
              {index("szRelationship", {0}, false, IndexIgnoresNulls), index("szObject", {4}, false, IndexIgnoresNulls),
               index("szReferencedObject", {6}, false, IndexIgnoresNulls)});
    // Access's own documents; a database with none has no rows. Its block of data comes first and
    // is kept whole in the fixed part of the row; its number is kept in the variable part.
    t[AccessObjects] = table("MSysAccessObjects", {col("Data", Type::Block, 0x03, 3992), col("ID", Type::Long, 0x02)},
                             {index("AOIndex", {1}, true, IndexUnique | IndexRequired)});
    // When engine is false, the writer marks the definition with 0x4E instead of 0x53.
    t[AccessObjects].engine = false;
    return t;
}

// systemIds is indexed by SystemTableId and needs SystemTableCount entries. Rows come out in
// append order: the engine's containers, MSysDb, the four engine tables, Access's containers and
// documents, MSysAccessObjects, then the user tables.
SystemRows systemRows(const std::vector<std::int32_t>& systemIds, const std::vector<UserTable>& userTables,
                      const QDateTime& created)
{
    constexpr std::int32_t DatabasesContainer = 0x0F000002;
    constexpr std::int32_t RelationshipsContainer = 0x0F000003;
    constexpr std::int32_t DatabaseObject = 0x10000000;
    constexpr std::int32_t AccessContainers = std::int32_t(0x80000000); // Access's own, counting up
    constexpr std::int32_t Engine = std::int32_t(0x80000000);           // flags of the engine's objects
    constexpr int Table = 1, Database = 2, Container = 3, Document = -32757;
    // Access's containers and documents take consecutive identifiers from AccessContainers:
    // dataAccessPages is +0 and userDefined is +8.
    const std::int32_t dataAccessPages = AccessContainers, forms = AccessContainers + 1, modules = AccessContainers + 2,
                       reports = AccessContainers + 3, scripts = AccessContainers + 4, sysRel = AccessContainers + 5,
                       accessLayout = AccessContainers + 6, summaryInfo = AccessContainers + 7,
                       userDefined = AccessContainers + 8;

    SystemRows rows;
    const QVariant now(created);
    // Each row has 17 entries, matching MSysObjects' columns; index 14 is LvProp and 16 is
    // LvExtra. Entries left unset stay invalid QVariants, which the writer stores as null. Every
    // name must be made of letters, digits and '_', or the writer's ParentIdName key throws.
    const auto object = [&](std::int32_t id, std::int32_t parent, const QString& name, int type, const Bytes& owner,
                            std::int32_t flags, const QByteArray& lvProp = {}, const QByteArray& lvExtra = {}) {
        constexpr std::size_t LvProp = 14, LvExtra = 16;
        std::vector<QVariant> r(LvExtra + 1);
        r[0] = id;
        r[1] = parent;
        r[2] = name;
        r[3] = type;
        // DateCreate and DateUpdate both take the same `created` stamp.
        r[4] = now;
        r[5] = now;
        r[6] = bytes(owner);
        r[7] = flags;
        // An empty blob leaves the column null rather than storing a zero-length value.
        if (!lvProp.isEmpty())
            r[LvProp] = lvProp;
        if (!lvExtra.isEmpty())
            r[LvExtra] = lvExtra;
        rows.objects.push_back(std::move(r));
    };
    object(TablesContainer, RootContainer, QStringLiteral("Tables"), Container, SidA731, Engine);
    object(DatabasesContainer, RootContainer, QStringLiteral("Databases"), Container, SidA731, Engine);
    object(RelationshipsContainer, RootContainer, QStringLiteral("Relationships"), Container, SidA731, Engine);
    Bytes build;
    // Four bytes, low first, stored as a Long property's value.
    append32(build, 6620);
    object(
        DatabaseObject, DatabasesContainer, QStringLiteral("MSysDb"), Database, SidA633, Engine,
        properties({text("AccessVersion", QStringLiteral("08.50")), {QStringLiteral("Build"), std::uint8_t(Type::Long), build}}));
    const std::vector<SystemTable> system = systemTables();
    // The engine's tables get catalog rows whose Id is their definition page, as systemIds gives
    // it.
    for (int s : {Objects, Aces, Queries, Relationships})
        object(systemIds[std::size_t(s)], TablesContainer, system[std::size_t(s)].table.name, Table, SidA731, Engine);
    object(dataAccessPages, RootContainer, QStringLiteral("DataAccessPages"), Container, SidA633, 0);
    object(forms, RootContainer, QStringLiteral("Forms"), Container, SidA633, 0);
    object(modules, RootContainer, QStringLiteral("Modules"), Container, SidA633, 0);
    object(reports, RootContainer, QStringLiteral("Reports"), Container, SidA633, 0);
    object(scripts, RootContainer, QStringLiteral("Scripts"), Container, SidA633, 0);
    object(sysRel, RootContainer, QStringLiteral("SysRel"), Container, SidA633, 0);
    object(accessLayout, DatabasesContainer, QStringLiteral("AccessLayout"), Document, SidA633, 0,
           properties({text("KeepLocal", QStringLiteral("T"))}), databaseWindowLayout());
    object(summaryInfo, DatabasesContainer, QStringLiteral("SummaryInfo"), Document, SidA633, 0,
           properties({text("Title", QString(4, u' ')), text("Author", QString(12, u' ')), text("Company", QString(21, u' '))}));
    object(userDefined, DatabasesContainer, QStringLiteral("UserDefined"), Document, SidA633, 0,
           properties({{QStringLiteral("ReplicateProject"), std::uint8_t(Type::Boolean), Bytes{1}}}));
    object(systemIds[AccessObjects], TablesContainer, QStringLiteral("MSysAccessObjects"), Table, SidA633, 2);
    // User tables' Ids are their definition pages, so they are distinct, as the unique Id index
    // requires.
    for (const UserTable& t : userTables)
        object(t.id, TablesContainer, t.name, Table, SidA633, 0);

    // Who may do what with each object: full rights of every built-in account on Access's own
    // containers, narrower ones on the engine's.
    constexpr std::int32_t All = 1048575;
    // The field order matches MSysACEs' columns: ObjectId, SID, ACM, FInheritable.
    const auto ace = [&](std::int32_t id, const Bytes& sid, std::int32_t rights, bool inheritable) {
        rows.aces.push_back({id, bytes(sid), rights, inheritable});
    };
    // Four inheritable entries with every right, one for each built-in identifier.
    const auto accessContainer = [&](std::int32_t id) {
        ace(id, SidA733, All, true);
        ace(id, longSid(), All, true);
        ace(id, SidA633, All, true);
        ace(id, SidA736, All, true);
    };
    accessContainer(dataAccessPages);
    ace(DatabasesContainer, SidA633, 393216, false);
    accessContainer(forms);
    accessContainer(modules);
    ace(RelationshipsContainer, SidA736, 983294, true);
    ace(RelationshipsContainer, SidA633, 393217, false);
    ace(RelationshipsContainer, longSid(), All, true);
    ace(RelationshipsContainer, SidA733, All, true);
    accessContainer(reports);
    accessContainer(scripts);
    accessContainer(sysRel);
    ace(TablesContainer, SidA736, 983294, true);
    ace(TablesContainer, SidA633, 1048319, true);
    ace(TablesContainer, longSid(), 1048319, true);
    ace(TablesContainer, SidA733, 1048319, true);
    ace(DatabaseObject, SidA633, 393230, false);
    ace(DatabaseObject, SidA733, 14, false);
    ace(DatabaseObject, longSid(), 393230, false);
    ace(summaryInfo, SidA733, 65536, false);
    ace(userDefined, SidA733, 65536, false);
    const std::int32_t accessObjects = systemIds[AccessObjects];
    ace(accessObjects, SidA633, All, false);
    ace(accessObjects, longSid(), All, false);
    ace(accessObjects, SidA733, All, false);
    ace(systemIds[Aces], SidA633, 393216, false);
    ace(systemIds[Aces], longSid(), 393300, false);
    // Each of the three tables gets three entries. Relationships gets a different first right and
    // Objects a different second, by the conditions written here.
    for (int s : {Objects, Queries, Relationships}) {
        const std::int32_t id = systemIds[std::size_t(s)];
        ace(id, SidA633, s == Relationships ? 917504 : 393216, false);
        ace(id, longSid(), s == Objects ? 393300 : 393236, false);
        ace(id, SidA733, 20, false);
    }
    // Every user table gets the same four non-inheritable entries with every right.
    for (const UserTable& t : userTables) {
        ace(t.id, SidA736, All, false);
        ace(t.id, SidA633, All, false);
        ace(t.id, longSid(), All, false);
        ace(t.id, SidA733, All, false);
    }
    return rows;
}

} // namespace jet::detail
