// The mark of a folder: made once, whole, with an identity of its own, and never replaced; what
// tells a later run whether a path still leads to that folder.
#include "platform/files/FolderMark.h"
#include "platform/files/WorkFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

namespace {

// The mark's name, as the README gives it.
const QString kMarca = QStringLiteral(".vorso-pasta");

QStringList nomes(const QString& pasta)
{
    return QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray le(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// A folder without a mark gets one, holding 128 random bits; asked again, the same folder gives
// the same identity, another folder another. A copy of the folder with its hidden files carries
// its mark; a folder made again in its place does not.
TEST(FolderMark, AFolderIsMarkedOnceWithAnIdentityOfItsOwn)
{
    QTemporaryDir raiz;
    const QString a = raiz.filePath(QStringLiteral("a")), b = raiz.filePath(QStringLiteral("b"));
    ASSERT_TRUE(QDir().mkdir(a));
    ASSERT_TRUE(QDir().mkdir(b));
    EXPECT_EQ(files::folderMark(a), QString());
    const QString marca = files::markFolder(a);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(marca).hasMatch()) << marca.toStdString();
    EXPECT_EQ(nomes(a), QStringList{kMarca});
    EXPECT_TRUE(le(QDir(a).filePath(kMarca)).startsWith(marca.toLatin1() + '\n'));
    EXPECT_EQ(files::markFolder(a), marca);
    EXPECT_EQ(files::folderMark(a), marca);
    const QString outra = files::markFolder(b);
    EXPECT_EQ(outra.size(), 32);
    EXPECT_NE(outra, marca);

    const QString copia = raiz.filePath(QStringLiteral("copia"));
    ASSERT_TRUE(QDir().mkdir(copia));
    ASSERT_TRUE(QFile::copy(QDir(a).filePath(kMarca), QDir(copia).filePath(kMarca)));
    EXPECT_EQ(files::folderMark(copia), marca);

    ASSERT_TRUE(QDir(a).removeRecursively());
    EXPECT_EQ(files::folderMark(a), std::nullopt); // no folder to look into
    ASSERT_TRUE(QDir().mkdir(a));
    EXPECT_EQ(files::folderMark(a), QString());
    const QString nova = files::markFolder(a);
    EXPECT_EQ(nova.size(), 32);
    EXPECT_NE(nova, marca);
}

// Desks marking one folder at once: one mark is made, whole, and every desk reads that one.
TEST(FolderMark, DesksMarkingAFolderAtOnceAllGetTheOneMarkMade)
{
    for (int vez = 0; vez < 20; ++vez) {
        QTemporaryDir pasta;
        std::vector<QString> marcas(8);
        std::vector<std::thread> mesas;
        for (QString& m : marcas)
            mesas.emplace_back([&m, &pasta] { m = files::markFolder(pasta.path()); });
        for (std::thread& t : mesas)
            t.join();
        const QString feita = files::folderMark(pasta.path()).value_or(QStringLiteral("?"));
        ASSERT_EQ(feita.size(), 32);
        for (const QString& m : marcas)
            EXPECT_EQ(m, feita);
        EXPECT_EQ(nomes(pasta.path()), QStringList{kMarca});
    }
}

// What stands under the mark's name and is no mark (a folder, a file of other words, a link) is
// never replaced: no mark is had there, and the folder cannot be told. A folder that no longer
// holds the file that was to witness it gets no mark either.
TEST(FolderMark, WhatIsNoMarkIsNeverReplaced)
{
    const struct {
        const char* nome;
        std::function<bool(const QString& caminho, const QString& outro)> poe;
    } casos[] = {
        {"a folder", [](const QString& c, const QString&) { return QDir().mkdir(c); }},
        {"an empty file",
         [](const QString& c, const QString&) {
             QFile f(c);
             return f.open(QIODevice::WriteOnly);
         }},
        {"a file of other words",
         [](const QString& c, const QString&) {
             QFile f(c);
             return f.open(QIODevice::WriteOnly) && f.write("nao e uma marca de pasta nenhuma, so um texto\n") > 0;
         }},
        {"a link to another folder's mark", [](const QString& c, const QString& o) { return QFile::link(o, c); }},
    };
    QTemporaryDir outra;
    const QString marcaDaOutra = files::markFolder(outra.path());
    ASSERT_EQ(marcaDaOutra.size(), 32);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        QTemporaryDir pasta;
        const QString marca = QDir(pasta.path()).filePath(kMarca);
        ASSERT_TRUE(c.poe(marca, QDir(outra.path()).filePath(kMarca)));
        const QStringList antes = nomes(pasta.path());
        EXPECT_EQ(files::markFolder(pasta.path()), QString());
        EXPECT_EQ(files::folderMark(pasta.path()), std::nullopt);
        EXPECT_EQ(nomes(pasta.path()), antes);
    }
    QTemporaryDir pasta;
    EXPECT_EQ(files::markFolder(pasta.path(), QStringLiteral("Remessa 1.txt")), QString());
    EXPECT_TRUE(nomes(pasta.path()).isEmpty());
}

// A making of the mark killed part-way leaves only its work file, and no mark: the next making
// removes it.
TEST(FolderMark, AMakingKilledPartWayLeavesNoMark)
{
    QTemporaryDir pasta;
    const QString sobra = files::workFileName(files::workPatternBeside(QDir(pasta.path()).filePath(kMarca)));
    ASSERT_FALSE(sobra.isEmpty());
    {
        QFile f(sobra);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("0123");
    }
    EXPECT_EQ(files::folderMark(pasta.path()), QString());
    const QString marca = files::markFolder(pasta.path());
    EXPECT_EQ(marca.size(), 32);
    EXPECT_EQ(nomes(pasta.path()), QStringList{kMarca});
}
