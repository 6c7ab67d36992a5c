// The Access file writer, checked by reading its files back with two independent readers
// (mdbtools and mdb-reader) and comparing every row and column with the rows written.
#include "platform/jet/JetWriter.h"
#include "support/AccessReaders.h"

#include <QCryptographicHash>
#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// The three statements the tables are built from; parseCreateTable turns each one into the
// jet::Table that the fixture, the writer and both comparisons use.
const char* const kPatronais = "CREATE TABLE Patronais (Patronal_ID integer, Nome Text(50), Telefone Text(15))";
const char* const kSocios =
    "CREATE TABLE Socios (Socio_ID integer, Tipo_ID Byte, Nome Text(40), Patronal_ID integer, Foto Image)";
const char* const kDependentes = "CREATE TABLE Dependentes (Dependente_ID integer, Socio_ID integer, Tipo_ID Byte, "
                                 "Nome Text(40), DataNascimento Date, Parentesco Text(15), Foto Image)";

using Row = std::vector<QVariant>;

// rows[t] holds the rows of tables[t]; each Row has one value per column, in the column order of
// the statement.
struct Source {
    std::vector<jet::Table> tables;
    std::vector<std::vector<Row>> rows;
};

// A photo of `n` bytes whose content depends on `seed`.
QByteArray photo(int n, int seed)
{
    // Each byte is (i*31 + seed*7) mod 256; for example i=2, seed=1 gives 69. Photos with
    // different seeds therefore differ, and a shifted or cut photo shows up as a hex difference.
    QByteArray b(n, 0);
    for (int i = 0; i < n; ++i)
        b[i] = char((i * 31 + seed * 7) & 0xFF);
    return b;
}

// Rows with accents, characters outside Latin-1, quotes, empty texts and nulls, texts longer than
// their columns, dates from 1850 to 2100 (1899-12-29/30 and 2038 included), photos of every size
// class (none, inline, one long-value row, a chain of pages), and enough rows for many pages.
Source fixture(int members)
{
    // Tables are pushed in the order Patronais, Socios, Dependentes, and that order gives the
    // table indexes that write() passes to append.
    Source s;
    for (const char* sql : {kPatronais, kSocios, kDependentes})
        s.tables.push_back(jet::parseCreateTable(QString::fromLatin1(sql)));
    // rows[0] is Patronais, with seven fixed rows; rows[1] gets one Socios row per member and
    // rows[2] two Dependentes rows per member.
    s.rows.resize(3);
    s.rows[0] = {
        {1, QStringLiteral("Padaria São João Ltda"), QStringLiteral("(11) 5555-1234")},
        {2, QStringLiteral(""), QVariant()},
        {3, QStringLiteral("Indústria de Calçados Ângelo & Cia. \"Matriz\" — Filial Nordeste de Pernambuco"),
         QStringLiteral("(81) 3333-4444 ramal 12")},
        {4, QStringLiteral("Ação Ã€ça"), QStringLiteral("0")},
        {5, QStringLiteral("ab"), QStringLiteral("x")},
        // A character outside the basic plane where the width ends, and one that fits whole.
        {6, QString(49, u'é') + QStringLiteral("😀 Ltda"), QStringLiteral("☎ 12345678901😀")},
        {7, QString(48, u'a') + QStringLiteral("😀"), QString(14, u'9') + QStringLiteral("😀")},
    };
    const QDate dates[] = {QDate(1850, 1, 1),
                           QDate(1899, 12, 29),
                           QDate(1899, 12, 30),
                           QDate(1899, 12, 31),
                           QDate(1900, 3, 1),
                           QDate(1969, 12, 31),
                           QDate(2000, 2, 29),
                           QDate(2038, 1, 19),
                           QDate(2038, 1, 20),
                           QDate(2100, 12, 31),
                           QDate()};
    const QString kin[] = {QStringLiteral("Filho"), QStringLiteral("Cônjuge"), QString(),
                           QStringLiteral("Enteada(o) de criação")};
    // Photo size comes from i%5: 1 gives 1 to 64 bytes, 2 gives 65 to 4064, and 3 gives 4100 to
    // 34099 bytes, but only when i%15 is 3; for example i=18 gives 4100 + 1818 = 5918 bytes. Every
    // other member has no photo.
    for (int i = 0; i < members; ++i) {
        QVariant foto;
        switch (i % 5) {
        case 1:
            foto = photo(1 + i % 64, i);
            break;
        case 2:
            foto = photo(65 + (i * 37) % 4000, i);
            break;
        case 3:
            if (i % 15 == 3)
                foto = photo(4100 + (i * 101) % 30000, i);
            break;
        default:
            break;
        }
        QString nome = QStringLiteral("Sócio %1 José Antônio da Conceição Ribeiro Júnior").arg(i);
        // Every eleventh name has letters outside Latin-1. Names with i%13 of 6 are 39 Cyrillic
        // letters plus an emoji and digits, which runs past the 40-character column. Every
        // seventeenth name is null (set where the row is built).
        if (i % 11 == 0)
            nome = QStringLiteral("Zoë Ωmega Øster %1").arg(i);
        else if (i % 13 == 6)
            nome = QString(39, u'Ж') + QStringLiteral("😀") + QString::number(i);
        // Tipo_ID cycles through 0 to 2 and Patronal_ID through 0 to 6.
        s.rows[1].push_back({i + 1, i % 3, i % 17 == 0 ? QVariant() : QVariant(nome), i % 7, foto});
        for (int d = 0; d < 2; ++d) {
            // k numbers every dependent from 0 to 2*members-1, so the dates and the kinship texts
            // cycle over all dependents. The invalid QDate and the null kinship become null cells.
            // Dependents with k%9 of 4 get a photo; for example k=4 gets 204 bytes.
            const int k = i * 2 + d;
            const QDate nascimento = dates[k % std::size(dates)];
            s.rows[2].push_back({d + 1, i + 1, i % 3, QStringLiteral("Dependente %1 Conceição").arg(k),
                                 nascimento.isValid() ? QVariant(nascimento) : QVariant(),
                                 kin[k % std::size(kin)].isNull() ? QVariant() : QVariant(kin[k % std::size(kin)]),
                                 k % 9 == 4 ? QVariant(photo(200 + k % 300, k)) : QVariant()});
        }
    }
    return s;
}

void write(const QString& file, const Source& s)
{
    // A fixed creation time, so the catalog test can expect DateCreate and DateUpdate to be
    // 2026-12-14T09:30.
    jet::Writer w(file, s.tables, QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
    // Every row is appended with its table's index, and finish() is called only after all rows are
    // in.
    for (std::size_t t = 0; t < s.rows.size(); ++t)
        for (const Row& r : s.rows[t])
            w.append(int(t), r);
    w.finish();
}

// What a reader should give back for a value written into `c`: texts cut to the column's width.
QVariant expected(const jet::Column& c, const QVariant& v)
{
    // Null values and non-text columns come back as written; texts are cut by cutToWidth to the
    // column's declared size, such as 50 for Patronais.Nome.
    if (v.isNull() || c.type != jet::Type::Text)
        return v;
    return cutToWidth(v.toString(), c.size);
}

QString hex(const QVariant& v)
{
    return QString::fromLatin1(v.toByteArray().toHex());
}

// Every difference between the rows written and what mdb-reader reads, one line each.
QStringList compareWithMdbReader(const QString& file, const Source& s)
{
    QStringList diffs;
    // The JSON gives a "tables" list, and under "data" each table's rowCount, columns and rows,
    // keyed by table name.
    const QJsonObject read = mdbReader(file);
    QStringList names;
    for (const auto& t : s.tables)
        names << t.name;
    QStringList got;
    for (const auto& v : read[QStringLiteral("tables")].toArray())
        got << v.toString();
    // Table names are compared in order, so a table listed out of order is also a difference.
    if (got != names)
        diffs << QStringLiteral("tables: ") + got.join(u',');
    for (std::size_t t = 0; t < s.tables.size(); ++t) {
        const jet::Table& table = s.tables[t];
        const QJsonObject data = read[QStringLiteral("data")].toObject()[table.name].toObject();
        const QJsonArray rows = data[QStringLiteral("rows")].toArray();
        // Both the declared rowCount and the rows actually returned must equal the rows written;
        // otherwise the table's cells are not compared, because rows would be paired by index with
        // the wrong source rows.
        if (data[QStringLiteral("rowCount")].toInt() != int(s.rows[t].size()) || rows.size() != qsizetype(s.rows[t].size())) {
            diffs << QStringLiteral("%1: %2 rows read").arg(table.name).arg(rows.size());
            continue;
        }
        for (qsizetype r = 0; r < rows.size(); ++r) {
            const QJsonObject row = rows[r].toObject();
            for (std::size_t c = 0; c < table.columns.size(); ++c) {
                const jet::Column& col = table.columns[c];
                const QVariant want = expected(col, s.rows[t][std::size_t(r)][c]);
                const QJsonValue v = row[col.name];
                bool same = false;
                // How each type is compared: a null must read as null; OLE as the lowercase hex of
                // the bytes; a date as midnight UTC in ISO form; other columns by integer value.
                if (want.isNull())
                    same = v.isNull();
                else if (col.type == jet::Type::Text)
                    same = v.toString() == want.toString();
                else if (col.type == jet::Type::Ole)
                    same = v.toString() == hex(want);
                else if (col.type == jet::Type::DateTime)
                    same = v.toString() == want.toDate().toString(Qt::ISODate) + QStringLiteral("T00:00:00.000Z");
                else
                    same = v.toInteger() == want.toLongLong();
                // One line per differing cell, with the value read cut to 60 characters so a
                // photo's hex does not flood the output.
                if (!same)
                    diffs << QStringLiteral("mdb-reader %1 row %2 %3: %4")
                                 .arg(table.name)
                                 .arg(r)
                                 .arg(col.name, v.toVariant().toString().left(60));
            }
        }
    }
    return diffs;
}

// The same with mdbtools. It shows no date before 1900 and no character outside the basic plane
// (its own limits): those are compared by mdb-reader alone. It also shows a null text and an
// empty one alike.
QStringList compareWithMdbtools(const QString& file, const Source& s)
{
    QStringList diffs;
    QStringList names;
    for (const auto& t : s.tables)
        names << t.name;
    // mdbTables is called a second time only to build the message.
    if (mdbTables(file) != names)
        diffs << QStringLiteral("mdb-tables: ") + mdbTables(file).join(u',');
    for (std::size_t t = 0; t < s.tables.size(); ++t) {
        const jet::Table& table = s.tables[t];
        const QList<QStringList> rows = mdbExport(file, table.name);
        // mdbExport's first line is the header, so a table of n rows gives n+1 lines; row r of the
        // export is source row r-1.
        if (rows.size() != qsizetype(s.rows[t].size()) + 1) {
            diffs << QStringLiteral("mdb-export %1: %2 rows").arg(table.name).arg(rows.size() - 1);
            continue;
        }
        for (std::size_t c = 0; c < table.columns.size(); ++c)
            if (rows[0].value(qsizetype(c)) != table.columns[c].name)
                diffs << QStringLiteral("mdb-export %1 header %2").arg(table.name, rows[0].value(qsizetype(c)));
        for (qsizetype r = 1; r < rows.size(); ++r) {
            for (std::size_t c = 0; c < table.columns.size(); ++c) {
                const jet::Column& col = table.columns[c];
                const QVariant want = expected(col, s.rows[t][std::size_t(r - 1)][c]);
                QString text;
                // A null value is expected as an empty cell, which is why a null text and an empty
                // text both match here.
                if (want.isNull())
                    text = QString();
                else if (col.type == jet::Type::Ole)
                    text = hex(want).toUpper();
                else if (col.type == jet::Type::DateTime) {
                    // Dates before 1900, such as 1850-01-01 and 1899-12-29 to 31, are skipped here
                    // and checked only by mdb-reader.
                    if (want.toDate().year() < 1900)
                        continue;
                    text = want.toDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
                } else {
                    text = want.toString();
                    // Any text with a surrogate (a character outside the basic plane, such as the
                    // emoji) is skipped here and checked by mdb-reader alone.
                    if (std::any_of(text.begin(), text.end(), [](QChar ch) { return ch.isSurrogate(); }))
                        continue;
                }
                const QString got = rows[r].value(qsizetype(c));
                if (got.compare(text, col.type == jet::Type::Ole ? Qt::CaseInsensitive : Qt::CaseSensitive) != 0)
                    diffs << QStringLiteral("mdb-export %1 row %2 %3: %4").arg(table.name).arg(r - 1).arg(col.name, got.left(60));
            }
        }
    }
    return diffs;
}

// The page of a table's definition: its identifier in the catalog, as mdb-reader reads it.
qint64 definitionPage(const QString& file, const QString& table)
{
    // The list passed to mdbReader names the tables to read, which here is the catalog table
    // itself.
    const QJsonObject read = mdbReader(file, {QStringLiteral("MSysObjects")});
    const QJsonArray rows =
        read[QStringLiteral("data")].toObject()[QStringLiteral("MSysObjects")].toObject()[QStringLiteral("rows")].toArray();
    // Only a row of Type 1 named `table` is taken; its Id is the definition page. The result is -1
    // when no such row exists.
    for (const auto& r : rows)
        if (r.toObject()[QStringLiteral("Name")].toString() == table && r.toObject()[QStringLiteral("Type")].toInt() == 1)
            return r.toObject()[QStringLiteral("Id")].toInteger();
    return -1;
}

class JetWriterTest : public ::testing::Test {
protected:
    // Each test gets its own temporary folder, so every test writes a fresh Vorso.mdb.
    QTemporaryDir dir;
    QString file() const { return dir.filePath(QStringLiteral("Vorso.mdb")); }
};

TEST_F(JetWriterTest, BothReadersReadEveryRowBack)
{
    // With 1500 members the file gets 7 Patronais, 1500 Socios and 3000 Dependentes rows, the
    // counts that countRows must report below.
    const Source s = fixture(1500);
    write(file(), s);
    // Many data pages, long-value pages and usage maps that point to map pages.
    ASSERT_GT(QFile(file()).size(), 600 * jet::Writer::PageSize);

    const QStringList byReader = compareWithMdbReader(file(), s);
    EXPECT_TRUE(byReader.isEmpty()) << byReader.mid(0, 20).join(u'\n').toStdString();
    const QStringList byTools = compareWithMdbtools(file(), s);
    EXPECT_TRUE(byTools.isEmpty()) << byTools.mid(0, 20).join(u'\n').toStdString();

    const QString schema = mdbSchema(file());
    // Each declared type must show in mdb-schema's text, each written with three tabs: integer as
    // Long Integer, Byte, Text with its size, Date as DateTime, and Image as OLE.
    for (const char* part :
         {"[Patronal_ID]\t\t\tLong Integer", "[Nome]\t\t\tText (50)", "[Telefone]\t\t\tText (15)", "[Tipo_ID]\t\t\tByte",
          "[Nome]\t\t\tText (40)", "[DataNascimento]\t\t\tDateTime", "[Parentesco]\t\t\tText (15)", "[Foto]\t\t\tOLE"})
        EXPECT_TRUE(schema.contains(QString::fromLatin1(part))) << part;

    // countRows is the writer's own reading of the row counts, checked against the same figures
    // the readers saw.
    EXPECT_EQ(jet::countRows(file(), {QStringLiteral("Patronais"), QStringLiteral("Socios"), QStringLiteral("Dependentes")}),
              (std::vector<qint64>{7, 1500, 3000}));
}

// The system tables of a new Access 2000 database, transcribed from the notes on the format:
// MSysObjects (Id, ParentId, Name, Type, Owner, Flags, LvProp) and MSysACEs (ObjectId, SID,
// ACM, FInheritable; rows apart by two spaces or a line), the long SID written "long".
struct NewObject {
    // The fields in MSysObjects column order; owner is the SID as hex text, and lvProp is the
    // LvProp bytes as hex, empty when there are none.
    qint64 id, parent;
    const char* name;
    int type;
    const char* owner;
    qint64 flags;
    const char* lvProp;
};
const NewObject kNewObjects[] = {
    {251658241, 251658240, "Tables", 3, "a731", -2147483648, ""},
    {251658242, 251658240, "Databases", 3, "a731", -2147483648, ""},
    {251658243, 251658240, "Relationships", 3, "a731", -2147483648, ""},
    {268435456, 251658242, "MSysDb", 2, "a633", -2147483648,
     "4d5232002e00000080001a00410063006300650073007300560065007200730069006f006e000a004200750069006c0064002a0000000000060000"
     "0000001200000a00000a00300038002e00350030000c00000401000400dc190000"},
    {2, 251658241, "MSysObjects", 1, "a731", -2147483648, ""},
    {3, 251658241, "MSysACEs", 1, "a731", -2147483648, ""},
    {4, 251658241, "MSysQueries", 1, "a731", -2147483648, ""},
    {5, 251658241, "MSysRelationships", 1, "a731", -2147483648, ""},
    {-2147483648, 251658240, "DataAccessPages", 3, "a633", 0, ""},
    {-2147483647, 251658240, "Forms", 3, "a633", 0, ""},
    {-2147483646, 251658240, "Modules", 3, "a633", 0, ""},
    {-2147483645, 251658240, "Reports", 3, "a633", 0, ""},
    {-2147483644, 251658240, "Scripts", 3, "a633", 0, ""},
    {-2147483643, 251658240, "SysRel", 3, "a633", 0, ""},
    {-2147483642, 251658242, "AccessLayout", -32757, "a633", 0,
     "4d5232001a000000800012004b006500650070004c006f00630061006c001600000000000600000000000a00000a000002005400"},
    {-2147483641, 251658242, "SummaryInfo", -32757, "a633", 0,
     "4d5232003000000080000a005400690074006c0065000c0041007500740068006f0072000e0043006f006d00700061006e0079006e000000000006"
     "00000000001000000a0000080020002000200020002000000a010018002000200020002000200020002000200020002000200020003200000a0200"
     "2a00200020002000200020002000200020002000200020002000200020002000200020002000200020002000"},
    {-2147483640, 251658242, "UserDefined", -32757, "a633", 0,
     "4d52320028000000800020005200650070006c0069006300610074006500500072006f006a00650063007400150000000000060000000000090000"
     "010000010001"},
    {15, 251658241, "MSysAccessObjects", 1, "a633", 2, ""},
};
// AccessLayout's LvExtra: its length and SHA-256.
const char* const kLayoutExtra = "1986:e2928bc0969259cee8d7cb588a026b071179fbe01697ff8ba3f13886c656867a";
// Entries are "ObjectId SID ACM inheritable"; the test splits them on two or more spaces or a line
// break.
const char* const kNewAces = R"(
-2147483648 a733 1048575 y  -2147483648 long 1048575 y  -2147483648 a633 1048575 y  -2147483648 a736 1048575 y
251658242 a633 393216 n  -2147483647 a733 1048575 y  -2147483647 long 1048575 y  -2147483647 a633 1048575 y
-2147483647 a736 1048575 y  -2147483646 a733 1048575 y  -2147483646 long 1048575 y  -2147483646 a633 1048575 y
-2147483646 a736 1048575 y  251658243 a736 983294 y  251658243 a633 393217 n  251658243 long 1048575 y
251658243 a733 1048575 y  -2147483645 a733 1048575 y  -2147483645 long 1048575 y  -2147483645 a633 1048575 y
-2147483645 a736 1048575 y  -2147483644 a733 1048575 y  -2147483644 long 1048575 y  -2147483644 a633 1048575 y
-2147483644 a736 1048575 y  -2147483643 a733 1048575 y  -2147483643 long 1048575 y  -2147483643 a633 1048575 y
-2147483643 a736 1048575 y  251658241 a736 983294 y  251658241 a633 1048319 y  251658241 long 1048319 y
251658241 a733 1048319 y  268435456 a633 393230 n  268435456 a733 14 n  268435456 long 393230 n
-2147483641 a733 65536 n  -2147483640 a733 65536 n  15 a633 1048575 n  15 long 1048575 n
15 a733 1048575 n  3 a633 393216 n  3 long 393300 n  2 a633 393216 n
2 long 393300 n  2 a733 20 n  4 a633 393216 n  4 long 393236 n
4 a733 20 n  5 a633 917504 n  5 long 393236 n  5 a733 20 n)";
// ACE rows whose SID equals this hex are turned into "long" before comparison, so kNewAces can
// stay short.
const char* const kLongSid = "a4f74667e17167eed7b10f8ffeef76ffaae3665105bdd29d4d4b3952d9fb9a07660c5bd2d87dddb31e659019009489c23c"
                             "256acfdb349a57af50c5149a9830e62c35553f0e95cfb6ecb570b2f0a99b1cdbce60747b7b13cf1dafc3d6185f9c5be4e8"
                             "7e37edb3";
// The columns of the system tables ("name:type:size" as mdb-reader reads them).
const char* const kSystemColumns[][2] = {
    {"MSysObjects",
     "Id:long:4 ParentId:long:4 Name:text:510 Type:integer:2 DateCreate:datetime:8 DateUpdate:datetime:8 "
     "Owner:binary:510 Flags:long:4 Database:memo:0 Connect:memo:0 ForeignName:text:510 "
     "RmtInfoShort:binary:510 RmtInfoLong:ole:0 Lv:ole:0 LvProp:ole:0 LvModule:ole:0 LvExtra:ole:0"},
    {"MSysACEs", "ObjectId:long:4 SID:binary:510 ACM:long:4 FInheritable:boolean:0"},
    {"MSysQueries",
     "ObjectId:long:4 Attribute:byte:1 Order:binary:510 Name1:text:510 Name2:text:510 Expression:memo:0 "
     "Flag:integer:2 LvExtra:long:4"},
    {"MSysRelationships",
     "szRelationship:text:510 grbit:long:4 ccolumn:long:4 icolumn:long:4 szObject:text:510 "
     "szColumn:text:510 szReferencedObject:text:510 szReferencedColumn:text:510"},
};

// The file carries what a new Access 2000 database carries (read by mdb-reader): the system
// tables with their columns, the catalog's rows and the access entries, then for each table
// written its catalog row and its four access entries.
TEST_F(JetWriterTest, HoldsTheSystemTablesOfANewAccessDatabase)
{
    // Twenty members are enough here: only the system tables and the three catalog rows of the
    // written tables are checked.
    const Source s = fixture(20);
    write(file(), s);
    // MSysAccessObjects keeps Access's own type of column, which mdb-reader does not read: its
    // definition is checked below (SystemTablesAreDefinedAsInANewAccessDatabase).
    const QJsonObject read = mdbReader(file(),
                                       {QStringLiteral("MSysObjects"), QStringLiteral("MSysACEs"), QStringLiteral("MSysQueries"),
                                        QStringLiteral("MSysRelationships")});
    const QJsonObject data = read[QStringLiteral("data")].toObject();
    // Each system table's columns become "name:type:size" joined by spaces and must equal its line
    // in kSystemColumns.
    for (const auto& [table, columns] : kSystemColumns) {
        QStringList got;
        for (const auto& c : data[QLatin1String(table)].toObject()[QStringLiteral("columns")].toArray())
            got << QStringLiteral("%1:%2:%3")
                       .arg(c.toObject()[QStringLiteral("name")].toString(), c.toObject()[QStringLiteral("type")].toString())
                       .arg(c.toObject()[QStringLiteral("size")].toInt());
        EXPECT_EQ(got.join(u' '), QString::fromLatin1(columns)) << table;
    }
    for (const char* empty : {"MSysQueries", "MSysRelationships"})
        EXPECT_EQ(data[QLatin1String(empty)].toObject()[QStringLiteral("rowCount")].toInt(), 0) << empty;

    // A null binary or OLE cell becomes an empty string, so an object without LvProp matches the
    // "" of kNewObjects.
    const auto hex = [](const QJsonValue& v) { return v.isNull() ? QString() : v.toString(); };
    QStringList objects, expectedObjects;
    QMap<QString, qint64> ids; // the written tables' identifiers
    for (const auto& v : data[QStringLiteral("MSysObjects")].toObject()[QStringLiteral("rows")].toArray()) {
        const QJsonObject r = v.toObject();
        const QString name = r[QStringLiteral("Name")].toString();
        // The identifiers of written tables are the writer's own choice: each is shown as "?" in
        // the row text and kept in `ids` for the ACE and uniqueness checks.
        const bool written = name == u"Patronais" || name == u"Socios" || name == u"Dependentes";
        if (written)
            ids[name] = r[QStringLiteral("Id")].toInteger();
        objects << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                       .arg(written ? QStringLiteral("?") : QString::number(r[QStringLiteral("Id")].toInteger()))
                       .arg(r[QStringLiteral("ParentId")].toInteger())
                       .arg(name)
                       .arg(r[QStringLiteral("Type")].toInt())
                       .arg(hex(r[QStringLiteral("Owner")]))
                       .arg(r[QStringLiteral("Flags")].toInteger())
                       .arg(hex(r[QStringLiteral("LvProp")]));
        // Every catalog row, system or written, carries the writer's creation time in both date
        // columns.
        EXPECT_EQ(r[QStringLiteral("DateCreate")].toString(), QStringLiteral("2026-12-14T09:30:00.000Z")) << name.toStdString();
        EXPECT_EQ(r[QStringLiteral("DateUpdate")].toString(), QStringLiteral("2026-12-14T09:30:00.000Z")) << name.toStdString();
        // LvExtra is compared as "size:SHA-256"; only AccessLayout may have one, and every other
        // row must have none.
        const QByteArray extra = QByteArray::fromHex(hex(r[QStringLiteral("LvExtra")]).toLatin1());
        EXPECT_EQ(extra.isEmpty() ? QString()
                                  : QStringLiteral("%1:").arg(extra.size())
                          + QString::fromLatin1(QCryptographicHash::hash(extra, QCryptographicHash::Sha256).toHex()),
                  name == u"AccessLayout" ? QString::fromLatin1(kLayoutExtra) : QString())
            << name.toStdString();
    }
    for (const NewObject& o : kNewObjects)
        expectedObjects << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                               .arg(o.id)
                               .arg(o.parent)
                               .arg(QString::fromLatin1(o.name))
                               .arg(o.type)
                               .arg(QString::fromLatin1(o.owner))
                               .arg(o.flags)
                               .arg(QString::fromLatin1(o.lvProp));
    // Each written table is expected with ParentId 251658241 (the Id of the "Tables" row), Type 1,
    // Owner a633, Flags 0 and no LvProp.
    for (const char* table : {"Patronais", "Socios", "Dependentes"})
        expectedObjects << QStringLiteral("?|251658241|%1|1|a633|0|").arg(QLatin1String(table));
    // Both lists are sorted, so the catalog's row order does not matter, only the set of rows.
    objects.sort();
    expectedObjects.sort();
    EXPECT_EQ(objects, expectedObjects);

    // The identifiers differ from each other and from those of the system objects.
    ASSERT_EQ(ids.size(), 3);
    // The set starts with the ids of the five system tables in kNewObjects; each written id must
    // be positive and unused, and it is then added so that the next id must differ from it too.
    QSet<qint64> taken{2, 3, 4, 5, 15};
    for (qint64 id : ids) {
        EXPECT_GT(id, 0);
        EXPECT_FALSE(taken.contains(id)) << id;
        taken.insert(id);
    }

    QStringList aces, expectedAces;
    for (const auto& v : data[QStringLiteral("MSysACEs")].toObject()[QStringLiteral("rows")].toArray()) {
        const QJsonObject r = v.toObject();
        // The SID arrives as hex text from mdb-reader.
        const QString sid = r[QStringLiteral("SID")].toString();
        aces << QStringLiteral("%1 %2 %3 %4")
                    .arg(r[QStringLiteral("ObjectId")].toInteger())
                    .arg(sid == QLatin1String(kLongSid) ? QStringLiteral("long") : sid)
                    .arg(r[QStringLiteral("ACM")].toInteger())
                    .arg(r[QStringLiteral("FInheritable")].toBool() ? QStringLiteral("y") : QStringLiteral("n"));
    }
    for (const QString& a :
         QString::fromLatin1(kNewAces).split(QRegularExpression(QStringLiteral("\\s{2,}|\\n")), Qt::SkipEmptyParts))
        expectedAces << a;
    // Each written table must have four ACEs, one per SID, each with ACM 1048575 and not
    // inheritable; with three tables, 12 entries on top of kNewAces.
    for (qint64 id : ids)
        for (const char* sid : {"a736", "a633", "long", "a733"})
            expectedAces << QStringLiteral("%1 %2 1048575 n").arg(id).arg(QLatin1String(sid));
    aces.sort();
    expectedAces.sort();
    EXPECT_EQ(aces, expectedAces);
}

// The system tables as a new Access 2000 database defines them, transcribed from an empty database
// made as V2000 by Jackcess (which carries the system tables Access wrote): the table's kind (0x53
// the engine's own, 0x4e a user table: Access's documents), each column's type and flags, and each
// index's columns, flags, kind (1: primary key) and its two cascade bytes. Every column of these
// tables has the general sort order (0x0409) and no compressed Unicode.
struct NewDefinition {
    // Name of the system table whose definition is described.
    const char* table;
    // Two-digit hex for kind, column type and flags, and for index flags and cascade bytes; the
    // index kind is decimal.
    const char* definition; // kind | columns in their order | indexes by name
};
const NewDefinition kNewDefinitions[] = {
    {"MSysObjects",
     "53 | Id 04 13, ParentId 04 13, Name 0a 12, Type 03 13, DateCreate 08 13, DateUpdate 08 13, Owner 09 32, Flags 04 13, "
     "Database 0c 12, Connect 0c 12, ForeignName 0a 12, RmtInfoShort 09 12, RmtInfoLong 0b 12, Lv 0b 12, LvProp 0b 12, "
     "LvModule 0b 12, LvExtra 0b 12 | Id (Id) 81 1 04 04, ParentIdName (ParentId Name) 81 0 04 04"},
    {"MSysACEs", "53 | ObjectId 04 13, SID 09 32, ACM 04 13, FInheritable 01 13 | ObjectId (ObjectId) 88 0 04 04"},
    {"MSysQueries",
     "53 | ObjectId 04 13, Attribute 02 13, Order 09 12, Name1 0a 12, Name2 0a 12, Expression 0c 12, Flag 03 13, "
     "LvExtra 04 13 | ObjectIdAttribute (ObjectId Attribute Order) 81 1 04 04"},
    {"MSysRelationships",
     "53 | szRelationship 0a 12, grbit 04 13, ccolumn 04 13, icolumn 04 13, szObject 0a 12, szColumn 0a 12, "
     "szReferencedObject 0a 12, szReferencedColumn 0a 12 | szObject (szObject) 82 0 04 04, "
     "szReferencedObject (szReferencedObject) 82 0 04 04, szRelationship (szRelationship) 82 0 04 04"},
    {"MSysAccessObjects", "4e | Data 11 03, ID 04 02 | AOIndex (ID) 89 1 04 04"},
};

// A table's definition page, read here on its own: its kind, its columns (with their sort order
// and extra flags) and its indexes (with the count of keys each keeps).
struct Definition {
    // number is the column's position, which sets the order after sorting; sortOrder and
    // extraFlags are checked apart from the text.
    struct Column {
        int number, type, flags, extraFlags, sortOrder;
        QString name;
    };
    struct Index {
        QString name;
        QList<int> columns;
        int flags = 0, kind = 0, cascadeUpdates = 0, cascadeDeletes = 0;
        // The key count read from the real index that the logical index points to; -1 when that
        // real index is not on the page.
        qint64 keys = 0;
    };
    int kind = 0;
    QList<Column> columns;
    QList<Index> indexes;

    // Parses the page by hand, so the check does not rest on either external reader.
    Definition(const QByteArray& file, qint64 page)
    {
        // Page p starts at byte p*PageSize of the file.
        const QByteArray b = file.mid(page * jet::Writer::PageSize, jet::Writer::PageSize);
        const auto u8 = [&](int at) { return int(std::uint8_t(b[at])); };
        const auto u16 = [&](int at) { return u8(at) | (u8(at + 1) << 8); };
        // Little-endian 32-bit value built from two 16-bit halves, widened to qint64 so it stays
        // unsigned.
        const auto u32 = [&](int at) { return qint64(quint32(u16(at)) | (quint32(u16(at + 2)) << 16)); };
        int at = 0;
        // Reads a 2-byte byte length, then that many bytes of UTF-16, and moves `at` past them;
        // names lie one after another, so they must be read in page order.
        const auto name = [&] {
            const int length = u16(at);
            QString n;
            for (int i = 0; i < length; i += 2)
                n += QChar(char16_t(u16(at + 2 + i)));
            at += 2 + length;
            return n;
        };
        // Kind, column count, logical index count and real index count sit at fixed offsets in the
        // header.
        kind = u8(40);
        const int columnCount = u16(45), logicalCount = int(u32(47)), realCount = int(u32(51));
        // From byte 63 the page holds, in this order: 12-byte real-index entries with the key
        // count at +4, 25-byte column entries, column names, 52-byte real-index definitions,
        // 28-byte logical-index entries, then index names. The loops below must keep this order,
        // because each one advances `at` for the next.
        at = 63;
        QList<qint64> keys;
        for (int i = 0; i < realCount; ++i, at += 12)
            keys << u32(at + 4);
        for (int c = 0; c < columnCount; ++c, at += 25)
            columns << Column{u16(at + 5), u8(at), u8(at + 15), u8(at + 16), u16(at + 11), QString()};
        for (Column& c : columns)
            c.name = name();
        QList<QPair<QList<int>, int>> real; // columns, flags
        for (int i = 0; i < realCount; ++i, at += 52) {
            QList<int> cols;
            // Each real index has ten column slots three bytes apart; 0xFFFF marks an unused slot.
            for (int slot = 0; slot < 10; ++slot)
                if (u16(at + 4 + 3 * slot) != 0xFFFF)
                    cols << u16(at + 4 + 3 * slot);
            real << qMakePair(cols, u8(at + 46));
        }
        for (int i = 0; i < logicalCount; ++i, at += 28) {
            // The logical index names its real index; real.value(r) gives no columns and flags 0
            // when r is out of range, and the text comparison then fails.
            const int r = int(u32(at + 8));
            Index index;
            index.columns = real.value(r).first;
            index.flags = real.value(r).second;
            index.kind = u8(at + 23);
            index.cascadeUpdates = u8(at + 21);
            index.cascadeDeletes = u8(at + 22);
            index.keys = keys.value(r, -1);
            indexes << index;
        }
        for (Index& index : indexes)
            index.name = name();
        // Columns are sorted by number to match the column order of kNewDefinitions, and indexes
        // by name to match its name order.
        std::sort(columns.begin(), columns.end(), [](const Column& a, const Column& b) { return a.number < b.number; });
        std::sort(indexes.begin(), indexes.end(), [](const Index& a, const Index& b) { return a.name < b.name; });
    }

    // As kNewDefinitions writes it.
    QString text() const
    {
        // Two-digit lowercase hex, for example 19 becomes "13" and 10 becomes "0a".
        const auto hex = [](int v) { return QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')); };
        QStringList cols, idx;
        QMap<int, QString> names;
        for (const Column& c : columns) {
            cols << QStringLiteral("%1 %2 %3").arg(c.name, hex(c.type), hex(c.flags));
            names[c.number] = c.name;
        }
        for (const Index& i : indexes) {
            QStringList on;
            for (int c : i.columns)
                on << names.value(c);
            idx << QStringLiteral("%1 (%2) %3 %4 %5 %6")
                       .arg(i.name, on.join(u' '), hex(i.flags))
                       .arg(i.kind)
                       .arg(hex(i.cascadeUpdates), hex(i.cascadeDeletes));
        }
        // Laid out as "kind | columns | indexes", the form of kNewDefinitions.
        return QStringLiteral("%1 | %2 | %3").arg(hex(kind), cols.join(QStringLiteral(", ")), idx.join(QStringLiteral(", ")));
    }
};

// Each system table is defined as in a new Access 2000 database, and each index keeps the count of
// the different keys it holds (a statistic Access keeps for its optimiser), not the table's rows.
TEST_F(JetWriterTest, SystemTablesAreDefinedAsInANewAccessDatabase)
{
    write(file(), fixture(20));
    QFile f(file());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();

    // The keys of the catalog's and the access entries' indexes, from the rows mdb-reader reads.
    const QJsonObject data =
        mdbReader(file(), {QStringLiteral("MSysObjects"), QStringLiteral("MSysACEs")})[QStringLiteral("data")].toObject();
    // The Id of each Type 1 catalog row is its definition page, so `pages` maps table names to the
    // pages to parse.
    QMap<QString, qint64> pages;
    QSet<QString> parentIdName, id, objectId;
    for (const auto& v : data[QStringLiteral("MSysObjects")].toObject()[QStringLiteral("rows")].toArray()) {
        const QJsonObject r = v.toObject();
        const QString name = r[QStringLiteral("Name")].toString();
        if (r[QStringLiteral("Type")].toInt() == 1)
            pages[name] = r[QStringLiteral("Id")].toInteger();
        // The ParentIdName key counts distinct pairs of parent and lowercased name, because the
        // catalog's name index ignores case.
        parentIdName << QString::number(r[QStringLiteral("ParentId")].toInteger()) + u'/' + name.toLower();
        id << QString::number(r[QStringLiteral("Id")].toInteger());
    }
    const QJsonArray aces = data[QStringLiteral("MSysACEs")].toObject()[QStringLiteral("rows")].toArray();
    for (const auto& v : aces)
        objectId << QString::number(v.toObject()[QStringLiteral("ObjectId")].toInteger());
    // More entries than distinct objects, so a writer that stored the row count in place of the
    // key count would fail the key check.
    ASSERT_LT(objectId.size(), aces.size()); // several entries for each object
    // Expected key counts by "Table.Index"; every other index is expected to keep 0 (the default
    // of keys.value below).
    const QMap<QString, qint64> keys{{QStringLiteral("MSysObjects.ParentIdName"), parentIdName.size()},
                                     {QStringLiteral("MSysObjects.Id"), id.size()},
                                     {QStringLiteral("MSysACEs.ObjectId"), objectId.size()}};

    for (const NewDefinition& n : kNewDefinitions) {
        const QString table = QString::fromLatin1(n.table);
        ASSERT_TRUE(pages.contains(table)) << n.table;
        const Definition d(bytes, pages[table]);
        EXPECT_EQ(d.text().toStdString(), n.definition);
        QStringList otherwise;
        for (const Definition::Column& c : d.columns)
            if (c.sortOrder != 0x0409 || c.extraFlags != 0)
                otherwise << QStringLiteral("%1 %2 %3").arg(c.name).arg(c.sortOrder, 4, 16, QLatin1Char('0')).arg(c.extraFlags);
        EXPECT_TRUE(otherwise.isEmpty()) << n.table << ": " << otherwise.join(QStringLiteral(", ")).toStdString();
        for (const Definition::Index& i : d.indexes)
            EXPECT_EQ(i.keys, keys.value(table + u'.' + i.name, 0)) << n.table << "." << i.name.toStdString();
    }
}

// A strict reader (Jackcess) takes the file for an Access 2000 database, finds the system tables
// with their indexes and every table through the catalog's name index, and reads every row back.
TEST_F(JetWriterTest, AStrictReaderTakesItForAnAccess2000Database)
{
    // The strict reader runs only where its folder is found; otherwise the test is skipped, not
    // failed.
    if (jetReadFolder().isEmpty())
        GTEST_SKIP() << "JetRead is absent (../shared/tools/jackcess beside the repository): the strict reader is not run";
    const Source s = fixture(400);
    write(file(), s);
    const QStringList lines = jetRead(file(), true);
    QStringList facts, rows, expectedRows;
    // Lines starting with "row " are data rows; all other lines are facts about the file.
    for (const QString& line : lines)
        (line.startsWith(u"row ") ? rows : facts) << line;
    for (const char* fact :
         {"format V2000", "system MSysACEs rows=64 indexes=1", "system MSysAccessObjects rows=0 indexes=1",
          "system MSysObjects rows=21 indexes=2", "system MSysQueries rows=0 indexes=1",
          "system MSysRelationships rows=0 indexes=3", "table Patronais rows=7 declared=7", "table Socios rows=400 declared=400",
          "table Dependentes rows=800 declared=800", "found Patronais via ParentIdName=yes", "found Socios via ParentIdName=yes",
          "found Dependentes via ParentIdName=yes", "column Socios.Nome TEXT 80",
          "column Dependentes.DataNascimento SHORT_DATE_TIME 8", "column Socios.Foto OLE 0"})
        EXPECT_TRUE(facts.contains(QString::fromLatin1(fact))) << fact << "\n" << facts.join(u'\n').toStdString();
    // Exactly five system tables must be reported, no more.
    EXPECT_EQ(facts.filter(QStringLiteral("system ")).size(), 5);

    for (std::size_t t = 0; t < s.tables.size(); ++t)
        for (const Row& r : s.rows[t]) {
            QList<QPair<QString, QVariant>> cells;
            for (std::size_t c = 0; c < r.size(); ++c)
                cells << qMakePair(s.tables[t].columns[c].name, expected(s.tables[t].columns[c], r[c]));
            expectedRows << jetReadRow(s.tables[t].name, cells);
        }
    // Lists the rows that differ between what JetRead gave and what was written.
    const QStringList differences = rowDifferences(rows, expectedRows);
    EXPECT_TRUE(differences.isEmpty()) << differences.size() << " rows differ, the first:\n"
                                       << differences.mid(0, 5).join(u'\n').toStdString();
}

// Names the catalog's name index cannot hold, or holds twice (it ignores case), are refused
// before the file is made.
TEST_F(JetWriterTest, RefusesTableNamesTheCatalogCannotHold)
{
    const jet::Table socios = jet::parseCreateTable(QString::fromLatin1(kSocios));
    // Each refused case is a copy of Socios that differs only in its name.
    const auto named = [&](const QString& name) {
        jet::Table t = socios;
        t.name = name;
        return t;
    };
    // Refused names: an accented letter, a space, an empty name, 65 characters, a system table's
    // name in another case, and two names equal but for case. Names of 64 characters or with an
    // underscore are accepted further down.
    const std::vector<std::vector<jet::Table>> refused = {
        {named(QStringLiteral("Sócios"))},
        {named(QStringLiteral("Socios 2"))},
        {named(QString())},
        {named(QString(65, u'a'))},
        {named(QStringLiteral("msysobjects"))},
        {named(QStringLiteral("Socios")), named(QStringLiteral("SOCIOS"))},
    };
    for (const auto& tables : refused) {
        // The constructor itself must throw jet::Error for each case.
        EXPECT_THROW(jet::Writer(file(), tables, QDateTime::currentDateTime()), jet::Error) << tables.back().name.toStdString();
    }
    jet::Writer fine(file(), {named(QString(64, u'a')), named(QStringLiteral("Socios_2"))}, QDateTime::currentDateTime());
    fine.finish();
    // The accepted names come back from mdb-tables exactly as given.
    EXPECT_EQ(mdbTables(file()), (QStringList{QString(64, u'a'), QStringLiteral("Socios_2")}));
}

TEST_F(JetWriterTest, EmptyTablesAreReadAsEmpty)
{
    // fixture(0) still carries the seven fixed Patronais rows; clearing them leaves all three
    // tables empty.
    Source s = fixture(0);
    s.rows[0].clear();
    write(file(), s);
    EXPECT_TRUE(compareWithMdbReader(file(), s).isEmpty());
    EXPECT_TRUE(compareWithMdbtools(file(), s).isEmpty());
}

// A table whose pages lie on both sides of the first map page's reach (32,736 pages) is listed
// through two map pages.
TEST_F(JetWriterTest, PagesPastTheFirstMapPageAreFound)
{
    Source s;
    // Dependentes is table 0 and Socios is table 1 in this Source.
    s.tables = {jet::parseCreateTable(QString::fromLatin1(kDependentes)), jet::parseCreateTable(QString::fromLatin1(kSocios))};
    s.rows.resize(2);
    for (int i = 0; i < 300; ++i)
        s.rows[0].push_back(
            {i, i, 0, QStringLiteral("Dependente %1").arg(i), QDate(1990, 1, 1).addDays(i), QVariant(), QVariant()});
    jet::Writer w(file(), s.tables, QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
    // The first 150 Dependentes rows are written before the big photos, so they land on early
    // pages.
    for (int i = 0; i < 150; ++i)
        w.append(0, s.rows[0][std::size_t(i)]);
    // Thirty-four Socios rows with a 4 MiB photo each push the file past 32,736 pages, which the
    // assertion below checks.
    const QByteArray big = photo(4 * 1024 * 1024, 1);
    for (int i = 0; i < 34; ++i)
        w.append(1, {i, 0, QStringLiteral("Sócio"), 0, big});
    ASSERT_GT(w.size(), qint64(32736) * jet::Writer::PageSize);
    // The last 150 Dependentes rows land past the first map page's reach, so the table's pages lie
    // on both sides of it.
    for (int i = 150; i < 300; ++i)
        w.append(0, s.rows[0][std::size_t(i)]);
    w.finish();

    const QJsonObject read = mdbReader(file(), {QStringLiteral("Dependentes")});
    const QJsonArray rows =
        read[QStringLiteral("data")].toObject()[QStringLiteral("Dependentes")].toObject()[QStringLiteral("rows")].toArray();
    ASSERT_EQ(rows.size(), 300);
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(rows[i].toObject()[QStringLiteral("Dependente_ID")].toInt(), i);
    // The export has a header plus 300 rows, and its last row is Dependente_ID 299.
    const QList<QStringList> exported = mdbExport(file(), QStringLiteral("Dependentes"));
    ASSERT_EQ(exported.size(), 301);
    EXPECT_EQ(exported[300].value(0), QStringLiteral("299"));
    EXPECT_EQ(jet::countRows(file(), {QStringLiteral("Dependentes"), QStringLiteral("Socios")}), (std::vector<qint64>{300, 34}));
}

// The comparison is able to fail: a damaged data page is noticed by both readers' checks, and a
// row count that disagrees with the pages by the writer's own check.
TEST_F(JetWriterTest, DamagedFilesAreNoticed)
{
    const Source s = fixture(300);
    write(file(), s);
    ASSERT_TRUE(compareWithMdbReader(file(), s).isEmpty());

    // Find a Socios data page (its owner is the Socios definition, whose page is the table's
    // identifier in the catalog) and change one character of the last row on it.
    const qint64 socios = definitionPage(file(), QStringLiteral("Socios"));
    // The page number must fit in the one owner byte compared below, whose other three bytes must
    // be 0.
    ASSERT_GT(socios, 2);
    ASSERT_LT(socios, 256);
    QFile f(file());
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const QByteArray all = f.readAll();
    qint64 damaged = -1;
    for (qint64 p = 1; p < all.size() / jet::Writer::PageSize && damaged < 0; ++p) {
        const char* page = all.constData() + p * jet::Writer::PageSize;
        // A data page has type byte 0x01 and, from offset 4, a four-byte owner that equals the
        // Socios definition page.
        if (page[0] == 0x01 && page[4] == char(socios) && page[5] == 0 && page[6] == 0 && page[7] == 0) {
            // The row count is at offset 12 and the rows' start offsets follow from 14, two bytes
            // each; the last of them is taken.
            const int rows = std::uint8_t(page[12]) | (std::uint8_t(page[13]) << 8);
            const int start = std::uint8_t(page[14 + 2 * (rows - 1)]) | (std::uint8_t(page[15 + 2 * (rows - 1)]) << 8);
            // Skips two bytes, then Socio_ID (4), Tipo_ID (1) and Patronal_ID (4); the write below
            // lands three bytes past that point.
            damaged = p * jet::Writer::PageSize + start + 2 + 4 + 1 + 4; // first byte after the fixed columns
        }
    }
    ASSERT_GT(damaged, 0);
    f.seek(damaged + 3);
    f.write("#");
    f.close();
    EXPECT_FALSE(compareWithMdbReader(file(), s).isEmpty());
    EXPECT_FALSE(compareWithMdbtools(file(), s).isEmpty());

    // A definition that declares one row more than its pages hold.
    write(file(), s);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(socios * jet::Writer::PageSize + 16);
    const qint64 declared = 301;
    f.write(reinterpret_cast<const char*>(&declared), 4);
    f.close();
    // countRows must see the mismatch and throw jet::Error.
    EXPECT_THROW(jet::countRows(file(), {QStringLiteral("Socios")}), jet::Error);
}

TEST_F(JetWriterTest, StopsBeforeTheSizeLimit)
{
    const Source s = fixture(0);
    jet::Writer w(file(), s.tables, QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
    // Caps the file at 64 pages; Socios rows with 3000-byte photos fill that long before 1000
    // rows.
    w.setMaxFileSize(64 * jet::Writer::PageSize);
    try {
        for (int i = 0; i < 1000; ++i)
            w.append(1, {i, 0, QStringLiteral("Sócio"), 0, photo(3000, i)});
        FAIL() << "no limit";
    } catch (const jet::TooLarge&) {
    }
    // After TooLarge the file must still be within the cap.
    EXPECT_LE(w.size(), 64 * jet::Writer::PageSize);
}

TEST_F(JetWriterTest, ReadsTheClubStatements)
{
    struct Case {
        const char* sql;
        const char* columns; // name:type:size, space-separated
    };
    // Type codes as integers: 4 integer, 2 byte, 10 text, 8 date and 11 image; the size is 0 for
    // every column that is not text.
    const Case cases[] = {
        {kPatronais, "Patronal_ID:4:0 Nome:10:50 Telefone:10:15"},
        {kSocios, "Socio_ID:4:0 Tipo_ID:2:0 Nome:10:40 Patronal_ID:4:0 Foto:11:0"},
        {kDependentes, "Dependente_ID:4:0 Socio_ID:4:0 Tipo_ID:2:0 Nome:10:40 DataNascimento:8:0 Parentesco:10:15 Foto:11:0"},
    };
    for (const Case& c : cases) {
        const jet::Table t = jet::parseCreateTable(QString::fromLatin1(c.sql));
        QStringList got;
        for (const jet::Column& col : t.columns)
            got << QStringLiteral("%1:%2:%3").arg(col.name).arg(int(col.type)).arg(col.size);
        EXPECT_EQ(got.join(u' '), QString::fromLatin1(c.columns)) << c.sql;
    }
    // An unsupported type (Currency) and a statement that is not CREATE TABLE are both refused
    // with jet::Error.
    EXPECT_THROW(jet::parseCreateTable(QStringLiteral("CREATE TABLE X (a Currency)")), jet::Error);
    EXPECT_THROW(jet::parseCreateTable(QStringLiteral("DROP TABLE X")), jet::Error);
}

} // namespace
