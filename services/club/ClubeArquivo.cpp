#include "ClubeArquivo.h"

#include "core/database/BackupFile.h"
#include "platform/db/Database.h"
#include "platform/files/ExportFile.h"
#include "platform/jet/JetWriter.h"
#include "registries/members/MemberRules.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <memory>

namespace club {

const char* const kCriaPatronais = "CREATE TABLE Patronais (Patronal_ID integer, Nome Text(50), Telefone Text(15))";
const char* const kCriaSocios =
    "CREATE TABLE Socios (Socio_ID integer, Tipo_ID Byte, Nome Text(40), Patronal_ID integer, Foto Image)";
const char* const kCriaDependentes = "CREATE TABLE Dependentes (Dependente_ID integer, Socio_ID integer, Tipo_ID Byte, "
                                     "Nome Text(40), DataNascimento Date, Parentesco Text(15), Foto Image)";

void Controle::pausa()
{
    std::lock_guard lock(m_mutex);
    m_pausado = true;
}

void Controle::continua()
{
    {
        std::lock_guard lock(m_mutex);
        m_pausado = false;
    }
    m_cond.notify_all();
}

void Controle::cancela()
{
    {
        std::lock_guard lock(m_mutex);
        m_cancelado = true;
        m_pausado = false;
    }
    m_cond.notify_all();
}

void Controle::ponto()
{
    if (m_cancelado)
        throw Cancelado();
    std::unique_lock lock(m_mutex);
    m_parado = m_pausado;
    m_cond.wait(lock, [this] { return !m_pausado || m_cancelado; });
    m_parado = false;
    if (m_cancelado)
        throw Cancelado();
}

namespace {

// Rowids counted per read.
constexpr qint64 kFaixaContagem = 20000;

// One source of the club file: its count, its batches after a key, and the row it writes.
struct Fonte {
    int tabela;         // index among the club tables
    const char* nome;   // the club table's name, shown while it is copied
    QString contagem;   // SELECT COUNT(*) ... over a range of the driving table's rowids
    const char* origem; // the driving table
    QString lote;       // the rows after the key given by the last parameters, in key order
    int colunasChave;   // how many leading columns of a row form its key
};

QVariant texto(const QVariant& v)
{
    return v.isNull() ? QVariant() : QVariant(v.toString());
}

QVariant foto(const QVariant& v)
{
    const QByteArray b = v.toByteArray();
    return b.isEmpty() ? QVariant() : QVariant(b);
}

// The club file is written as every file for the office is (files::ExportFile): built under a
// hidden name beside its own (".Vorso.mdb.XXXXXX"), it takes its name only when whole; a build
// first removes what builds that did not end (a crash, the program killed, the power cut) left
// there, never the file of a build another desk runs into the same folder at the same moment. A
// name that is a link is written through to the file it leads to; a read-only file, a folder, a
// link to a folder or links round in a loop are refused before anything is read. In a folder that
// takes no new file the club file there is written in place, from a whole copy built first in the
// program's temporary folder (workName() names that copy).
std::unique_ptr<files::ExportFile> arquivoEmObra(const QString& destino)
{
    auto obra = std::make_unique<files::ExportFile>(destino);
    if (!obra->open())
        throw std::runtime_error(obra->message().toStdString());
    return obra;
}

class Leitor {
public:
    explicit Leitor(const QString& banco) : m_nome(QStringLiteral("clube-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        m_db = db::open(banco, m_nome);
    }
    ~Leitor()
    {
        m_db = QSqlDatabase();
        db::close(m_nome);
    }
    const QSqlDatabase& conexao() const { return m_db; }

private:
    QString m_nome;
    QSqlDatabase m_db;
};

} // namespace

Contagem geraArquivo(const Opcoes& opcoes, Controle& controle, const Progresso& progresso)
{
    Leitor leitor(opcoes.banco);
    const QSqlDatabase& conexao = leitor.conexao();

    // Dependants over the union's age limit stay out; a missing birth date is never over age.
    members::AgeLimits limites;
    limites.filhos = opcoes.idadeFilhos;
    limites.filhas = opcoes.idadeFilhas;
    const members::SqlPart idade = members::overAgeCondition(limites, opcoes.agora.date(), QStringLiteral("D"));
    const QString foraIdade = QStringLiteral(" AND NOT COALESCE(D.DataNascimento <> '' AND %1, 0)").arg(idade.sql);
    const QString dependentes = QStringLiteral(" FROM Dependentes D JOIN Socios S ON S.Tipo_ID = D.Tipo_ID "
                                               "AND S.Socio_ID = D.Socio_ID AND S.Ativo = 1 "
                                               "LEFT JOIN Parentescos P ON P.Parentesco_ID = D.Parentesco_ID WHERE 1")
        + foraIdade;

    const Fonte fontes[] = {
        {0, "Patronais", QStringLiteral("SELECT COUNT(*) FROM Patronais WHERE Ativo = 1 AND rowid > ? AND rowid <= ?"),
         "Patronais",
         QStringLiteral("SELECT Patronal_ID, RazaoSocial, Telefone FROM Patronais WHERE Ativo = 1 AND Patronal_ID > ? "
                        "ORDER BY Patronal_ID LIMIT %1")
             .arg(kLote),
         1},
        {1, "Socios", QStringLiteral("SELECT COUNT(*) FROM Socios WHERE Ativo = 1 AND rowid > ? AND rowid <= ?"), "Socios",
         QStringLiteral("SELECT S.Tipo_ID, S.Socio_ID, S.Nome, PS.Patronal_ID, S.Foto FROM Socios S ")
             + members::currentEmploymentJoin(QStringLiteral("S"), QStringLiteral("PS"))
             + QStringLiteral(" WHERE S.Ativo = 1 AND (S.Tipo_ID, S.Socio_ID) > (?, ?) "
                              "ORDER BY S.Tipo_ID, S.Socio_ID LIMIT %1")
                   .arg(kLote),
         2},
        {2, "Dependentes", QStringLiteral("SELECT COUNT(*)") + dependentes + QStringLiteral(" AND D.rowid > ? AND D.rowid <= ?"),
         "Dependentes",
         QStringLiteral("SELECT D.Tipo_ID, D.Socio_ID, D.Dependente_ID, D.Nome, D.DataNascimento, P.Descricao, D.Foto")
             + dependentes
             + QStringLiteral(" AND (D.Tipo_ID, D.Socio_ID, D.Dependente_ID) > (?, ?, ?) "
                              "ORDER BY D.Tipo_ID, D.Socio_ID, D.Dependente_ID LIMIT %1")
                   .arg(kLote),
         3},
    };

    std::vector<jet::Table> tabelas;
    for (const char* sql : {kCriaPatronais, kCriaSocios, kCriaDependentes})
        tabelas.push_back(jet::parseCreateTable(QString::fromLatin1(sql)));
    const std::unique_ptr<files::ExportFile> obra = arquivoEmObra(opcoes.destino);
    Contagem contagem;
    // What the system refused while the file was written is said as for every file for the
    // office: why, and that the club file there before was left as it was.
    try {
        jet::Writer arquivo(obra->workName(), tabelas, opcoes.agora);
        if (opcoes.tamanhoMaximo > 0)
            arquivo.setMaxFileSize(opcoes.tamanhoMaximo);

        qint64* contados[] = {&contagem.patronais, &contagem.socios, &contagem.dependentes};
        for (const Fonte& fonte : fontes) {
            const QVariantList paramsIdade = fonte.tabela == 2 ? idade.params : QVariantList();
            // Counted in ranges of rowids, each a short read, so no save waits for the whole count.
            qint64 total = 0;
            const qint64 ultimo =
                db::scalar(conexao, QStringLiteral("SELECT MAX(rowid) FROM %1").arg(QLatin1String(fonte.origem))).toLongLong();
            for (qint64 de = 0; de < ultimo; de += kFaixaContagem) {
                controle.ponto();
                total += db::scalar(conexao, fonte.contagem, paramsIdade + QVariantList{de, de + kFaixaContagem}).toLongLong();
            }
            if (progresso.inicio)
                progresso.inicio(QString::fromLatin1(fonte.nome), total);
            QVariantList chave(fonte.colunasChave, QVariant(qint64(-1)));
            qint64 n = 0;
            for (;;) {
                controle.ponto();
                std::vector<std::vector<QVariant>> linhas;
                {
                    // One short read per batch: no lock is held between batches.
                    QSqlQuery q = db::exec(conexao, fonte.lote, paramsIdade + chave);
                    while (q.next()) {
                        std::vector<QVariant> v;
                        switch (fonte.tabela) {
                        case 0:
                            v = {q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()};
                            break;
                        case 1:
                            v = {q.value(1).toLongLong(), q.value(0).toInt(), texto(q.value(2)),
                                 q.value(3).isNull() ? qint64(0) : q.value(3).toLongLong(), foto(q.value(4))};
                            break;
                        default: {
                            const QDate nascimento = dates::fromDb(q.value(4));
                            v = {q.value(2).toLongLong(),
                                 q.value(1).toLongLong(),
                                 q.value(0).toInt(),
                                 texto(q.value(3)),
                                 nascimento.isValid() ? QVariant(nascimento) : QVariant(),
                                 texto(q.value(5)),
                                 foto(q.value(6))};
                        }
                        }
                        for (int i = 0; i < fonte.colunasChave; ++i)
                            chave[i] = q.value(i);
                        linhas.push_back(std::move(v));
                    }
                }
                if (linhas.empty())
                    break;
                for (const auto& linha : linhas) {
                    controle.ponto();
                    arquivo.append(fonte.tabela, linha);
                    ++n;
                    if (progresso.registro)
                        progresso.registro(n, std::max(total, n));
                }
                if (int(linhas.size()) < kLote)
                    break;
            }
            *contados[fonte.tabela] = n;
        }
        controle.ponto();
        arquivo.finish();
    } catch (const jet::WriteFailed& e) {
        obra->writerFailed(e.error());
        throw std::runtime_error(obra->message().toStdString());
    }
    if (progresso.conferencia)
        progresso.conferencia();
    const std::vector<qint64> gravadas =
        jet::countRows(obra->workName(), {QStringLiteral("Patronais"), QStringLiteral("Socios"), QStringLiteral("Dependentes")});
    if (gravadas != std::vector<qint64>{contagem.patronais, contagem.socios, contagem.dependentes})
        throw std::runtime_error("o arquivo gravado não tem todos os registros copiados");
    // A previous club file stays whole until the new one takes its place.
    if (!obra->commit())
        throw std::runtime_error(obra->message().toStdString());
    return contagem;
}

QString arquiva(const QString& clube, const QString& pasta, const std::function<void(int percent)>& andamento)
{
    TBackupFile arquivo;
    arquivo.setBackupMode(TBackupFile::bmAll);
    arquivo.setCompressionLevel(TBackupFile::clFastest);
    arquivo.setSetArchiveFlag(false);
    arquivo.setSaveFileID(false);
    arquivo.setMaxSize(0);
    arquivo.setStoreBareNames(true);
    arquivo.OnProgress = [&andamento](const QString&, int percent, bool&) {
        if (andamento)
            andamento(percent);
    };
    // The caller says what failed.
    arquivo.OnError = [](int, const QString&) {};
    if (!QFileInfo(clube).isFile())
        return QStringLiteral("O arquivo do clube %1 não foi encontrado.").arg(clube);
    if (arquivo.Backup({clube}, QDir(pasta).filePath(QStringLiteral("Vorso.bkp"))) && arquivo.LastError() == TBackupFile::NoError)
        return {};
    return arquivo.LastErrorText().isEmpty() ? QStringLiteral("A cópia não terminou.") : arquivo.LastErrorText();
}

} // namespace club
