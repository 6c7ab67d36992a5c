// The Access file writer, checked by reading its files back with two independent readers
// (mdbtools and mdb-reader) and comparing every row and column with the rows written.
#include "platform/jet/JetWriter.h"
#include "support/AccessReaders.h"

#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

const char* const kPatronais = "CREATE TABLE Patronais (Patronal_ID integer, Nome Text(50), Telefone Text(15))";
const char* const kSocios =
    "CREATE TABLE Socios (Socio_ID integer, Tipo_ID Byte, Nome Text(40), Patronal_ID integer, Foto Image)";
const char* const kDependentes = "CREATE TABLE Dependentes (Dependente_ID integer, Socio_ID integer, Tipo_ID Byte, "
                                 "Nome Text(40), DataNascimento Date, Parentesco Text(15), Foto Image)";

using Row = std::vector<QVariant>;

struct Source {
    std::vector<jet::Table> tables;
    std::vector<std::vector<Row>> rows;
};

// A photo of `n` bytes whose content depends on `seed`.
QByteArray photo(int n, int seed)
{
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
    Source s;
    for (const char* sql : {kPatronais, kSocios, kDependentes})
        s.tables.push_back(jet::parseCreateTable(QString::fromLatin1(sql)));
    s.rows.resize(3);
    s.rows[0] = {
        {1, QStringLiteral("Padaria São João Ltda"), QStringLiteral("(11) 5555-1234")},
        {2, QStringLiteral(""), QVariant()},
        {3, QStringLiteral("Indústria de Calçados Ângelo & Cia. \"Matriz\" — Filial Nordeste de Pernambuco"),
         QStringLiteral("(81) 3333-4444 ramal 12")},
        {4, QStringLiteral("Ação Ã€ça"), QStringLiteral("0")},
        {5, QStringLiteral("ab"), QStringLiteral("x")},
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
        if (i % 11 == 0)
            nome = QStringLiteral("Zoë Ωmega Øster %1").arg(i);
        s.rows[1].push_back({i + 1, i % 3, i % 17 == 0 ? QVariant() : QVariant(nome), i % 7, foto});
        for (int d = 0; d < 2; ++d) {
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
    jet::Writer w(file, s.tables, QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
    for (std::size_t t = 0; t < s.rows.size(); ++t)
        for (const Row& r : s.rows[t])
            w.append(int(t), r);
    w.finish();
}

// What a reader should give back for a value written into `c`: texts cut to the column's width.
QVariant expected(const jet::Column& c, const QVariant& v)
{
    if (v.isNull())
        return v;
    if (c.type == jet::Type::Text)
        return v.toString().left(c.size);
    return v;
}

QString hex(const QVariant& v)
{
    return QString::fromLatin1(v.toByteArray().toHex());
}

// Every difference between the rows written and what mdb-reader reads, one line each.
QStringList compareWithMdbReader(const QString& file, const Source& s)
{
    QStringList diffs;
    const QJsonObject read = mdbReader(file);
    QStringList names;
    for (const auto& t : s.tables)
        names << t.name;
    QStringList got;
    for (const auto& v : read[QStringLiteral("tables")].toArray())
        got << v.toString();
    if (got != names)
        diffs << QStringLiteral("tables: ") + got.join(u',');
    for (std::size_t t = 0; t < s.tables.size(); ++t) {
        const jet::Table& table = s.tables[t];
        const QJsonObject data = read[QStringLiteral("data")].toObject()[table.name].toObject();
        const QJsonArray rows = data[QStringLiteral("rows")].toArray();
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

// The same with mdbtools. It shows no date before 1900 (its own limit): those are compared by
// mdb-reader alone. It also shows a null text and an empty one alike.
QStringList compareWithMdbtools(const QString& file, const Source& s)
{
    QStringList diffs;
    QStringList names;
    for (const auto& t : s.tables)
        names << t.name;
    if (mdbTables(file) != names)
        diffs << QStringLiteral("mdb-tables: ") + mdbTables(file).join(u',');
    for (std::size_t t = 0; t < s.tables.size(); ++t) {
        const jet::Table& table = s.tables[t];
        const QList<QStringList> rows = mdbExport(file, table.name);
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
                if (want.isNull())
                    text = QString();
                else if (col.type == jet::Type::Ole)
                    text = hex(want).toUpper();
                else if (col.type == jet::Type::DateTime) {
                    if (want.toDate().year() < 1900)
                        continue;
                    text = want.toDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
                } else
                    text = want.toString();
                const QString got = rows[r].value(qsizetype(c));
                if (got.compare(text, col.type == jet::Type::Ole ? Qt::CaseInsensitive : Qt::CaseSensitive) != 0)
                    diffs << QStringLiteral("mdb-export %1 row %2 %3: %4").arg(table.name).arg(r - 1).arg(col.name, got.left(60));
            }
        }
    }
    return diffs;
}

class JetWriterTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString file() const { return dir.filePath(QStringLiteral("Vorso.mdb")); }
};

TEST_F(JetWriterTest, BothReadersReadEveryRowBack)
{
    const Source s = fixture(1500);
    write(file(), s);
    // Many data pages, long-value pages and usage maps that point to map pages.
    ASSERT_GT(QFile(file()).size(), 600 * jet::Writer::PageSize);

    const QStringList byReader = compareWithMdbReader(file(), s);
    EXPECT_TRUE(byReader.isEmpty()) << byReader.mid(0, 20).join(u'\n').toStdString();
    const QStringList byTools = compareWithMdbtools(file(), s);
    EXPECT_TRUE(byTools.isEmpty()) << byTools.mid(0, 20).join(u'\n').toStdString();

    const QString schema = mdbSchema(file());
    for (const char* part :
         {"[Patronal_ID]\t\t\tLong Integer", "[Nome]\t\t\tText (50)", "[Telefone]\t\t\tText (15)", "[Tipo_ID]\t\t\tByte",
          "[Nome]\t\t\tText (40)", "[DataNascimento]\t\t\tDateTime", "[Parentesco]\t\t\tText (15)", "[Foto]\t\t\tOLE"})
        EXPECT_TRUE(schema.contains(QString::fromLatin1(part))) << part;

    EXPECT_EQ(jet::countRows(file(), {QStringLiteral("Patronais"), QStringLiteral("Socios"), QStringLiteral("Dependentes")}),
              (std::vector<qint64>{5, 1500, 3000}));
}

TEST_F(JetWriterTest, EmptyTablesAreReadAsEmpty)
{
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
    s.tables = {jet::parseCreateTable(QString::fromLatin1(kDependentes)), jet::parseCreateTable(QString::fromLatin1(kSocios))};
    s.rows.resize(2);
    for (int i = 0; i < 300; ++i)
        s.rows[0].push_back(
            {i, i, 0, QStringLiteral("Dependente %1").arg(i), QDate(1990, 1, 1).addDays(i), QVariant(), QVariant()});
    jet::Writer w(file(), s.tables, QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
    for (int i = 0; i < 150; ++i)
        w.append(0, s.rows[0][std::size_t(i)]);
    const QByteArray big = photo(4 * 1024 * 1024, 1);
    for (int i = 0; i < 34; ++i)
        w.append(1, {i, 0, QStringLiteral("Sócio"), 0, big});
    ASSERT_GT(w.size(), qint64(32736) * jet::Writer::PageSize);
    for (int i = 150; i < 300; ++i)
        w.append(0, s.rows[0][std::size_t(i)]);
    w.finish();

    const QJsonObject read = mdbReader(file(), {QStringLiteral("Dependentes")});
    const QJsonArray rows =
        read[QStringLiteral("data")].toObject()[QStringLiteral("Dependentes")].toObject()[QStringLiteral("rows")].toArray();
    ASSERT_EQ(rows.size(), 300);
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(rows[i].toObject()[QStringLiteral("Dependente_ID")].toInt(), i);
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

    // Find a Socios data page (its owner is the Socios definition, the third table's page: 4)
    // and change one character of the last row on it.
    QFile f(file());
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const QByteArray all = f.readAll();
    qint64 damaged = -1;
    for (qint64 p = 1; p < all.size() / jet::Writer::PageSize && damaged < 0; ++p) {
        const char* page = all.constData() + p * jet::Writer::PageSize;
        if (page[0] == 0x01 && page[4] == 4 && page[5] == 0 && page[6] == 0 && page[7] == 0) {
            const int rows = std::uint8_t(page[12]) | (std::uint8_t(page[13]) << 8);
            const int start = std::uint8_t(page[14 + 2 * (rows - 1)]) | (std::uint8_t(page[15 + 2 * (rows - 1)]) << 8);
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
    f.seek(4 * jet::Writer::PageSize + 16);
    const qint64 declared = 301;
    f.write(reinterpret_cast<const char*>(&declared), 4);
    f.close();
    EXPECT_THROW(jet::countRows(file(), {QStringLiteral("Socios")}), jet::Error);
}

TEST_F(JetWriterTest, StopsBeforeTheSizeLimit)
{
    const Source s = fixture(0);
    jet::Writer w(file(), s.tables, QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
    w.setMaxFileSize(64 * jet::Writer::PageSize);
    try {
        for (int i = 0; i < 1000; ++i)
            w.append(1, {i, 0, QStringLiteral("Sócio"), 0, photo(3000, i)});
        FAIL() << "no limit";
    } catch (const jet::TooLarge&) {
    }
    EXPECT_LE(w.size(), 64 * jet::Writer::PageSize);
}

TEST_F(JetWriterTest, ReadsTheClubStatements)
{
    struct Case {
        const char* sql;
        const char* columns; // name:type:size, space-separated
    };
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
    EXPECT_THROW(jet::parseCreateTable(QStringLiteral("CREATE TABLE X (a Currency)")), jet::Error);
    EXPECT_THROW(jet::parseCreateTable(QStringLiteral("DROP TABLE X")), jet::Error);
}

} // namespace
