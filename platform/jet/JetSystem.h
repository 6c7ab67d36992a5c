#pragma once
// What a new Access 2000 database holds before any table of its own: the engine's system tables
// (their columns and indexes), the catalog rows of its containers and documents, the access
// entries of each object and the database's properties. The writer lays these out in pages.
#include "JetWriter.h"

#include <QDateTime>
#include <QVariant>
#include <cstdint>
#include <vector>

namespace jet::detail {

using Bytes = std::vector<std::uint8_t>;

// Numbers as the file keeps them: low byte first.
inline void append16(Bytes& b, std::uint32_t v)
{
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}

inline void append32(Bytes& b, std::uint32_t v)
{
    append16(b, v & 0xFFFF);
    append16(b, v >> 16);
}

// A real index's flags. Every index of an Access 2000 database carries IndexAlways.
constexpr std::uint8_t IndexUnique = 0x01, IndexIgnoresNulls = 0x02, IndexRequired = 0x08, IndexAlways = 0x80;

struct Index {
    QString name;
    std::vector<int> columns; // positions in the table's columns, all ascending
    bool primary = false;     // the table's primary key
    std::uint8_t flags = IndexAlways;
    // The two bytes of its logical index that say, for a relationship's index, whether updates and
    // deletes cascade; Access gives the indexes of its system tables 0x04 in both.
    std::uint8_t cascade = 0;
    bool unique() const { return flags & IndexUnique; }
};

// A system table as a new database made by Access 2000 defines it: its columns, each with the
// flags Access gives it (0x01: kept in the fixed part of the row), and its indexes.
struct SystemTable {
    Table table;
    std::vector<std::uint8_t> columnFlags;
    std::vector<Index> indexes;
    bool engine = true; // one of the engine's tables; Access keeps its own (MSysAccessObjects) as a user table
};

// Positions in systemTables().
enum SystemTableId { Objects = 0, Aces = 1, Queries = 2, Relationships = 3, AccessObjects = 4, SystemTableCount = 5 };

// MSysObjects, MSysACEs, MSysQueries, MSysRelationships and MSysAccessObjects.
std::vector<SystemTable> systemTables();

// Catalog identifiers of the containers every object hangs from.
constexpr std::int32_t RootContainer = 0x0F000000;
constexpr std::int32_t TablesContainer = 0x0F000001;

struct UserTable {
    std::int32_t id; // the page of its definition
    QString name;
};

struct SystemRows {
    std::vector<std::vector<QVariant>> objects; // MSysObjects, in its columns' order
    std::vector<std::vector<QVariant>> aces;    // MSysACEs
};

// The rows of MSysObjects and MSysACEs: those of a new database (its system tables identified by
// `systemIds`, the pages of their definitions, in systemTables() order), then each user table's
// catalog row and its four access entries. Every object is stamped with `created`.
SystemRows systemRows(const std::vector<std::int32_t>& systemIds, const std::vector<UserTable>& userTables,
                      const QDateTime& created);

} // namespace jet::detail
