// Creates a new Vorso database (schema and reference data) in the folder given, with the key
// that seals its secrets beside it.
#include "core/config/Secrets.h"
#include "platform/db/Database.h"
#include "schema/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        err << "Uso: CriaBanco <pasta>\n"
               "Cria um banco de dados novo (Dados.mdb) na pasta informada, com o arquivo de chave Dados.key\n"
               "ao lado dele.\n";
        return 2;
    }
    const QDir folder(args.at(1));
    if (!folder.exists()) {
        err << "A pasta \"" << args.at(1) << "\" não existe.\n";
        return 1;
    }
    const QString file = folder.absoluteFilePath(QString::fromLatin1(schema::kDatabaseFile));
    // A creation killed while it made the key left key material beside the database: it goes
    // whatever this run does.
    secrets::removeKeyLeftovers(file);
    if (QFileInfo::exists(file)) {
        err << "O arquivo \"" << QDir::toNativeSeparators(file) << "\" já existe e não será substituído.\n";
        return 1;
    }
    const QString key = secrets::keyFileOf(file);
    if (QFileInfo::exists(key)) {
        err << "O arquivo \"" << QDir::toNativeSeparators(key) << "\" já existe e não será substituído.\n";
        return 1;
    }
    try {
        schema::createDatabase(file);
    } catch (const db::Error& e) {
        err << e.message() << "\n";
        return 1;
    }
    // Readable by its owner and the office's group: every desk of the database seals and opens
    // its secrets with this key.
    if (!secrets::createKey(file)) {
        err << "Não foi possível criar o arquivo de chave \"" << QDir::toNativeSeparators(key) << "\".\n";
        return 1;
    }
    out << "Banco de dados criado em \"" << QDir::toNativeSeparators(file) << "\", com o arquivo de chave \""
        << QDir::toNativeSeparators(key) << "\".\n";
    return 0;
}
