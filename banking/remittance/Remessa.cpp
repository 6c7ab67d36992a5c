#include "banking/remittance/Remessa.h"

#include "banking/remittance/Gerador.h"
#include "core/helpers/Guias.h"

#include "platform/db/Database.h"
#include "platform/db/Rows.h"
#include "platform/files/ExportFile.h"
#include "platform/files/FolderMark.h"
#include "platform/files/Leftovers.h"
#include "platform/files/Receipt.h"
#include "platform/files/WorkFile.h"
#include "platform/ui/Desk.h"
#include "slips/accounts/ContaBancaria.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <openssl/evp.h>
#include <zlib.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>

namespace remessa {

namespace {

// The account's columns and the payer's (kind 1: the member; the others: the employer).
const char* const kColunasConta = "CB.Banco_ID, CB.Agencia, CB.DigitoAgencia, CB.Conta, CB.DigitoConta, CB.Carteira, "
                                  "CB.DescCarteira, CB.VariacaoCarteira, CB.Convenio, CB.Operacao, CB.TipoCobranca, "
                                  "CB.TipoRemessa, ";
const char* const kColunasPagador = "CASE WHEN B.Guia = 1 THEN S.CPF ELSE P.\"CNPJ/CEI\" END AS Documento, "
                                    "CASE WHEN B.Guia = 1 THEN S.Nome ELSE P.RazaoSocial END AS Nome, "
                                    "CASE WHEN B.Guia = 1 THEN S.Endereco ELSE P.Endereco END AS Endereco, "
                                    "CASE WHEN B.Guia = 1 THEN S.Numero ELSE P.Numero END AS Numero, "
                                    "CASE WHEN B.Guia = 1 THEN S.Bairro ELSE P.Bairro END AS Bairro, "
                                    "CASE WHEN B.Guia = 1 THEN S.CEP ELSE P.CEP END AS CEP, "
                                    "CASE WHEN B.Guia = 1 THEN M2.Nome ELSE M1.Nome END AS Cidade, "
                                    "CASE WHEN B.Guia = 1 THEN U2.Sigla ELSE U1.Sigla END AS UF ";
const char* const kJuncoes = "FROM Boletos B LEFT JOIN Patronais P ON B.Patronal_ID = P.Patronal_ID "
                             "LEFT JOIN Municipios M1 ON P.Municipio_ID = M1.Municipio_ID "
                             "LEFT JOIN UFs U1 ON M1.UF_ID = U1.UF_ID "
                             "LEFT JOIN ContasBancarias CB ON B.ContaBancaria_ID = CB.ContaBancaria_ID "
                             "LEFT JOIN Socios S ON B.Socio_ID = S.Socio_ID AND B.Tipo_ID = S.Tipo_ID "
                             "LEFT JOIN Municipios M2 ON S.Municipio_ID = M2.Municipio_ID "
                             "LEFT JOIN UFs U2 ON M2.UF_ID = U2.UF_ID ";

// The row set of the list: every column of the boleto, its account and payer, and its kind's name.
QString selecao()
{
    // The names are the fixed captions of the kinds, written into the statement as literals.
    QString tipo = QStringLiteral(", CASE B.Guia");
    for (int guia = 1; guia <= 6; ++guia)
        tipo += QStringLiteral(" WHEN %1 THEN '%2'")
                    .arg(guia)
                    .arg(guias::nome(guia, guias::Boleto::Remessa).replace(u'\'', QStringLiteral("''")));
    return QStringLiteral("SELECT B.*, ") + QString::fromUtf8(kColunasConta) + QString::fromUtf8(kColunasPagador) + tipo
        + QStringLiteral(" ELSE '' END AS TipoGuia ");
}

// What the file needs of each boleto and its payer (the account is read once, apart).
QString colunasArquivo()
{
    return QStringLiteral("SELECT B.NossoNumero, B.Guia, B.Periodo, B.Emissao, B.Vencimento, B.Observacoes, B.Valor, ")
        + QString::fromUtf8(kColunasPagador);
}

// The receipts that pay a boleto: of its employer, kind and month, or of its member and month.
const char* const kRecebimentos = "LEFT JOIN Recebimentos R ON R.Periodo = B.Periodo AND R.Patronal_ID = B.Patronal_ID "
                                  "AND R.Guia = B.Guia "
                                  "LEFT JOIN RecSocUsuario RS ON RS.Periodo = B.Periodo AND RS.Socio_ID = B.Socio_ID "
                                  "AND RS.Tipo_ID = B.Tipo_ID ";
// Paid: a receipt of a non-zero amount, or (agreement instalments) the instalment received.
const char* const kPago = "(COALESCE(R.Valor, 0) + COALESCE(RS.Valor, 0) <> 0 "
                          "OR (B.Guia = 6 AND EXISTS (SELECT 1 FROM ParcGuiasAcordo PG "
                          "WHERE PG.ContaBancaria_ID = B.ContaBancaria_ID AND PG.NossoNumero = B.NossoNumero "
                          "AND PG.DataRecebimento IS NOT NULL)))";

// The account's boletos not sent and not cancelled, paid ones marked: those the file leaves out.
QString sqlCandidatos()
{
    return colunasArquivo() + QStringLiteral(", CASE WHEN ") + QString::fromUtf8(kPago)
        + QStringLiteral(" THEN 1 ELSE 0 END AS Pago ") + QString::fromUtf8(kJuncoes) + QString::fromUtf8(kRecebimentos)
        + QStringLiteral("WHERE B.ContaBancaria_ID = ? AND B.DataArqRemessa IS NULL AND B.DataCancelamento IS NULL "
                         "ORDER BY CAST(B.NossoNumero AS INTEGER)");
}

// Columns of colunasArquivo(), in order ("Pago" follows them in the candidates' query).
enum Coluna {
    cNossoNumero,
    cGuia,
    cPeriodo,
    cEmissao,
    cVencimento,
    cObservacoes,
    cValor,
    cDocumento,
    cNome,
    cEndereco,
    cNumero,
    cBairro,
    cCEP,
    cCidade,
    cUF,
    cColunas,
    cPago = cColunas
};

// The account the file is made for, and its kind of file; answers where its files go.
DadosConta leConta(const QSqlDatabase& database, qint64 conta, Remessa& r)
{
    r.conta = slips::LeContaBancaria(database, conta);
    r.conta.Banco_ID = r.conta.Banco_ID.trimmed();
    const DadosConta d = dadosConta(database, conta);
    r.tipoRemessa = d.tipoRemessa;
    return d;
}

// The boletos of a query, one row at a time, straight into the writer's boleto. With `pagos`,
// the query carries the column "Pago" and the paid rows go there instead.
class LeitorTitulos {
public:
    LeitorTitulos(const QSqlDatabase& database, const QString& sql, const QVariantList& params, QStringList* pagos = nullptr)
        : m_linhas(database, sql, params), m_pagos(pagos)
    {
    }
    bool operator()(Titulo& t)
    {
        while (m_linhas.next()) {
            if (m_pagos && m_linhas.integer(cPago) != 0) {
                m_pagos->append(m_linhas.text(cNossoNumero));
                continue;
            }
            t.NossoNumero = m_linhas.text(cNossoNumero);
            t.Guia = int(m_linhas.integer(cGuia));
            t.Periodo = m_linhas.date(cPeriodo);
            t.Emissao = m_linhas.date(cEmissao);
            t.Vencimento = m_linhas.date(cVencimento);
            t.Observacoes = repetido(cObservacoes, m_observacoes);
            t.Valor = m_linhas.integer(cValor);
            t.Documento = m_linhas.text(cDocumento);
            t.Nome = m_linhas.text(cNome).trimmed();
            const QString rua = m_linhas.text(cEndereco).trimmed();
            const QString numero = m_linhas.text(cNumero).trimmed();
            t.Endereco = numero.isEmpty() || rua.isEmpty() ? rua : rua + QStringLiteral(", ") + numero;
            t.Bairro = repetido(cBairro, m_bairro).trimmed();
            t.CEP = m_linhas.text(cCEP);
            t.Cidade = repetido(cCidade, m_cidade).trimmed();
            t.UF = repetido(cUF, m_uf).trimmed();
            return true;
        }
        return false;
    }

private:
    // A text most boletos of a file share with the one before (the instructions, the town):
    // the same string again instead of a new copy.
    QString repetido(int coluna, QString& anterior)
    {
        const QByteArrayView v = m_linhas.utf8(coluna);
        if (v.isNull())
            return QString();
        if (anterior.isNull() || !QAnyStringView::equal(QUtf8StringView(v), anterior))
            anterior = QString::fromUtf8(v);
        return anterior;
    }

    db::Rows m_linhas;
    QStringList* m_pagos;
    QString m_observacoes, m_bairro, m_cidade, m_uf;
};

void leSindicato(const QSqlDatabase& database, Remessa& r)
{
    QSqlQuery q = db::exec(database, QStringLiteral("SELECT CNPJ, NomeAbrv FROM Sindicato LIMIT 1"));
    if (q.next()) {
        r.cnpjSindicato = q.value(0).toString();
        r.nomeSindicato = q.value(1).toString();
    }
}

// The header's count: 1 + the distinct numbers of the account's files before `antesDe`
// (0: all of them).
qint64 contagemDaConta(const QSqlDatabase& database, qint64 conta, qint64 antesDe)
{
    const QVariant n = antesDe > 0
        ? db::scalar(database,
                     QStringLiteral("SELECT COUNT(DISTINCT SeqRemessa) FROM Boletos "
                                    "WHERE ContaBancaria_ID = ? AND SeqRemessa IS NOT NULL AND SeqRemessa < ?"),
                     {conta, antesDe})
        : db::scalar(database,
                     QStringLiteral("SELECT COUNT(DISTINCT SeqRemessa) FROM Boletos "
                                    "WHERE ContaBancaria_ID = ? AND SeqRemessa IS NOT NULL"),
                     {conta});
    return n.toLongLong() + 1;
}

// The names of the work files of an account's remittances ("." and the file's usual name, then
// the random part).
QString padraoSobras(const QString& extensao)
{
    const QString ext = extensao.trimmed();
    QString nome = QStringLiteral("\\.Remessa [0-9]+");
    if (!ext.isEmpty())
        nome += QRegularExpression::escape(u'.' + ext);
    return nome + QStringLiteral("\\.") + QLatin1String(files::kWorkFileEnding);
}

// The names the regular expression `nomes` matches, and those of their receipts.
QString comRecibos(const QString& nomes)
{
    return nomes + QStringLiteral("(?:%1)?").arg(QRegularExpression::escape(QLatin1String(files::kReceiptEnding)));
}

// A file that could not be made, written or named: the whole message, and why in a few words.
class FalhaNoArquivo : public std::runtime_error {
public:
    FalhaNoArquivo(const QString& mensagem, const QString& motivo) : std::runtime_error(mensagem.toStdString()), m_motivo(motivo)
    {
    }
    QString motivo() const { return m_motivo; }

private:
    QString m_motivo;
};

// The work files recorded as waiting to take their remittance's name, by their names (their
// random part makes them their own, so that a desk that reaches the folder by another path knows
// them too).
QSet<QString> trabalhosRegistrados(const QSqlDatabase& database)
{
    QSet<QString> registrados;
    QSqlQuery q = db::exec(database, QStringLiteral("SELECT ArquivoTrabalho FROM RemessasPendentes"));
    while (q.next())
        registrados.insert(QFileInfo(q.value(0).toString()).fileName());
    return registrados;
}

// The digest of a remittance's bytes, handed in pieces: their CRC-32 in 8 hexadecimal digits, a
// colon and their count ("1a2b3c4d:7260000"). It tells a file that holds those very bytes from any
// other that is not made to look like it (the remittance written again on another day, another
// remittance's file), which is all it is asked for; a cryptographic digest would tell no more here
// (whoever could forge a file in that folder could as well make the receipt) and costs several
// times as much: zlib's CRC-32 takes a few tenths of a nanosecond a byte on any processor, about a
// millisecond for the file of 10,000 boletos, where SHA-256 takes some 15 on a processor without
// instructions of its own for it.
class Resumo {
public:
    void acrescenta(const char* dados, qsizetype tamanho)
    {
        m_crc = crc32_z(m_crc, reinterpret_cast<const Bytef*>(dados), z_size_t(tamanho));
        m_bytes += tamanho;
    }
    // What the bytes handed so far give (more can follow).
    QString texto() const { return QStringLiteral("%1:%2").arg(m_crc, 8, 16, QChar(u'0')).arg(m_bytes); }

private:
    uLong m_crc = crc32_z(0, nullptr, 0);
    qint64 m_bytes = 0;
};

// The kinds of digest a record of a waiting remittance holds.
enum class TipoDeResumo {
    Nenhum,      // none: the record of an earlier version, which kept none
    Crc,         // this version's (see Resumo)
    Sha256,      // the SHA-256 of the bytes in 64 hexadecimal digits, which the version of schema
                 // 8.0.1.7 recorded: checked as such
    Desconhecido // anything else: no file is taken to hold it
};
TipoDeResumo tipoDoResumo(const QString& resumo)
{
    static const QRegularExpression crc(QStringLiteral("^[0-9a-f]{8}:[0-9]+$"));
    static const QRegularExpression sha256(QStringLiteral("^[0-9a-f]{64}$"));
    if (resumo.isEmpty())
        return TipoDeResumo::Nenhum;
    if (crc.match(resumo).hasMatch())
        return TipoDeResumo::Crc;
    if (sha256.match(resumo).hasMatch())
        return TipoDeResumo::Sha256;
    return TipoDeResumo::Desconhecido;
}

// The SHA-256 of bytes handed in pieces, in hexadecimal, as the version of schema 8.0.1.7 recorded
// it (see TipoDeResumo::Sha256).
class ResumoSha256 {
public:
    ResumoSha256() : m_contexto(EVP_MD_CTX_new(), EVP_MD_CTX_free)
    {
        if (!m_contexto || EVP_DigestInit_ex(m_contexto.get(), EVP_sha256(), nullptr) != 1)
            throw std::runtime_error("SHA-256 indisponível");
    }
    void acrescenta(const char* dados, qsizetype tamanho) { EVP_DigestUpdate(m_contexto.get(), dados, size_t(tamanho)); }
    QString texto()
    {
        unsigned char resumo[EVP_MAX_MD_SIZE];
        unsigned int tamanho = 0;
        if (EVP_DigestFinal_ex(m_contexto.get(), resumo, &tamanho) != 1)
            throw std::runtime_error("SHA-256 indisponível");
        return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(resumo), int(tamanho)).toHex());
    }

private:
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> m_contexto;
};

// What the clerk reads after a failure that leaves a new remittance's boletos as they were.
const QString kNadaMarcado = QStringLiteral(" Nenhum boleto foi marcado como enviado.");

// What a work file's receipt says, after the digest, to whoever finds it.
constexpr char kNotaDoRecibo[] = "Recibo do programa Vorso: mostra que o arquivo de uma remessa foi escrito nesta pasta. "
                                 "O programa o apaga quando não precisar mais dele; não o apague nem o copie para outra "
                                 "pasta.\n";

// A file of a remittance, written by the export rules under a work name beside the file it is to
// be (where the links of its name lead), which takes that file's name only at publica(). Until
// then it goes away with this object. What stands in the way (a missing folder, a folder under
// the name, a file the clerk may not write, links that lead to a folder or round in a loop) is
// refused before anything is written, so before anything is stamped; `depois` ends each message
// (what became of the boletos). Of the earlier work files of that name, those recorded
// (`registrados`) stay.
class ArquivoNovo {
public:
    ArquivoNovo(const QString& final, const QSet<QString>& registrados, const QString& depois)
        : m_final(final), m_depois(depois),
          m_arquivo(final, [registrados](const QString& caminho) { return !registrados.contains(QFileInfo(caminho).fileName()); })
    {
        const QFileInfo alvo(final);
        const QString pasta = alvo.path();
        if (!QFileInfo(pasta).isDir())
            throw FalhaNoArquivo(QStringLiteral("A pasta %1 não existe.").arg(pasta) + depois,
                                 QStringLiteral("a pasta não existe"));
        if (alvo.isDir() && !alvo.isSymLink())
            throw FalhaNoArquivo(QStringLiteral("Na pasta %1 já existe uma pasta chamada \"%2\", o nome que o arquivo da "
                                                "remessa deve ter. Renomeie ou remova essa pasta e clique em \"Gerar "
                                                "Remessa\" novamente.")
                                         .arg(pasta, alvo.fileName())
                                     + depois,
                                 QStringLiteral("já existe uma pasta com esse nome"));
        if (!m_arquivo.open())
            throw FalhaNoArquivo(m_arquivo.message() + depois, m_arquivo.reason());
    }
    // Appends bytes to the work file.
    void acrescenta(const char* dados, qsizetype tamanho)
    {
        if (m_arquivo.write(dados, tamanho) != tamanho)
            throw falhaAoGravar();
        m_resumo.acrescenta(dados, tamanho);
    }
    // Every byte is on the disk.
    void guarda()
    {
        if (!m_arquivo.onDisk())
            throw falhaAoGravar();
    }
    // The receipt of the work file, whole on the disk, beside it: what shows a later run that
    // the folder it looks into is one where this file was made (see files::Receipt), made before
    // the number is recorded. When it cannot be made, nothing is recorded: the run stops here,
    // and the clerk reads why.
    void deixaRecibo()
    {
        m_texto = m_resumo.texto();
        if (!m_recibo.make(m_arquivo.workName(), m_texto.toLatin1(), QByteArray(kNotaDoRecibo)))
            throw FalhaNoArquivo(QStringLiteral("Não foi possível gravar na pasta %1 o arquivo oculto \"%2\", que mostra que o "
                                                "arquivo %3 foi escrito nela: %4.")
                                         .arg(QFileInfo(m_arquivo.workName()).path(),
                                              QFileInfo(files::receiptOf(m_arquivo.workName())).fileName(), m_final,
                                              m_recibo.errorString())
                                     + m_depois,
                                 m_recibo.errorString());
    }
    // The file takes its name (answers why not, or nothing).
    QString publica() { return m_arquivo.commit() ? QString() : m_arquivo.reason(); }
    // The work file and its receipt stay, as they stand, however this object ends: they are
    // recorded, and only a later run takes them, that names the work file.
    void mantem()
    {
        m_arquivo.keep();
        m_recibo.keep();
    }
    // The receipt goes: the file has its name and the record of its number is gone.
    void retiraRecibo() { m_recibo.remove(); }
    // Its full name while it is being written, and the name it takes.
    QString nomeDeTrabalho() const { return QFileInfo(m_arquivo.workName()).absoluteFilePath(); }
    QString nomeFinal() const { return m_arquivo.file(); }
    // The digest of the bytes written (see Resumo).
    QString resumo() const { return m_texto.isEmpty() ? m_resumo.texto() : m_texto; }

private:
    FalhaNoArquivo falhaAoGravar() const
    {
        return FalhaNoArquivo(QStringLiteral("Erro ao gravar o arquivo %1: %2.").arg(m_final, m_arquivo.reason()) + m_depois,
                              m_arquivo.reason());
    }

    QString m_final;
    QString m_depois;
    files::ExportFile m_arquivo;
    Resumo m_resumo;
    QString m_texto; // of every byte, once the file is whole
    files::Receipt m_recibo;
};
using AbreArquivo = std::function<std::unique_ptr<ArquivoNovo>()>;

void avisa(const Observador& o, Etapa e)
{
    if (o)
        o(e);
}

// Checks the boletos as they are read and hands the bytes of those the bank can register to
// `destino` (nothing at all for a file the account refuses, or with nothing to send); fills the
// result's state, count and held-back list. The bytes are the whole file only when the result is
// Gravado.
void escreve(const Remessa& r, const ProximoTitulo& proximo, const SaidaRegistros::Destino& destino, Resultado& res)
{
    SaidaRegistros saida(destino);
    const Escrita e = escreveArquivo(
        r, proximo,
        [&res](const Titulo& t, const QStringList& motivos) {
            res.retidos.append({t.NossoNumero, t.Nome, motivos.join(QStringLiteral(", "))});
        },
        saida);
    if (e.semTitulos) {
        res.estado = Resultado::NadaAEnviar;
        res.retidos.clear();
        return;
    }
    if (!e.problemasConta.isEmpty()) {
        res.estado = Resultado::ContaRecusada;
        res.problemas = e.problemasConta;
        res.retidos.clear();
        return;
    }
    if (e.gravados == 0) {
        res.estado = Resultado::TodosRetidos;
        return;
    }
    res.estado = Resultado::Gravado;
    res.gravados = e.gravados;
}

// escreve() into a new file, made by `abre` when the first bytes are ready. The file is returned
// with all its bytes only when the result is Gravado.
std::unique_ptr<ArquivoNovo> escreveEmArquivo(const Remessa& r, const ProximoTitulo& proximo, const AbreArquivo& abre,
                                              Resultado& res)
{
    std::unique_ptr<ArquivoNovo> arquivo;
    escreve(
        r, proximo,
        [&](const char* dados, qsizetype tamanho) {
            if (!arquivo)
                arquivo = abre();
            arquivo->acrescenta(dados, tamanho);
        },
        res);
    if (res.estado != Resultado::Gravado)
        return {};
    if (!arquivo)
        throw std::logic_error("remessa gravada sem arquivo");
    return arquivo;
}

// Remittance `numero` of the account as it is written again on day `hoje` at `agora`, with the
// header count it first carried; its boletos are those stamped with its number (sqlDoArquivo()).
Remessa remessaDeNovo(const QSqlDatabase& database, qint64 conta, qint64 numero, const QDate& hoje, const QTime& agora)
{
    Remessa r;
    r.hoje = hoje;
    r.agora = agora;
    leSindicato(database, r);
    leConta(database, conta, r);
    r.sequencia = contagemDaConta(database, conta, numero);
    return r;
}

// Reads file `numero` of the account again, its stamped boletos in the order of their numbers,
// into a new file for `res.arquivo` (see escreveEmArquivo()).
std::unique_ptr<ArquivoNovo> leDeNovo(const QSqlDatabase& database, qint64 conta, const QDate& hoje, const QTime& agora,
                                      const QSet<QString>& registrados, Resultado& res)
{
    const Remessa r = remessaDeNovo(database, conta, res.numero, hoje, agora);
    LeitorTitulos titulos(database, sqlDoArquivo(), {conta, res.numero});
    return escreveEmArquivo(
        r, std::ref(titulos), [&] { return std::make_unique<ArquivoNovo>(res.arquivo, registrados, QString()); }, res);
}

// The bytes of file `numero` of the account as it is written again on day `hoje` at `agora`
// (nothing when no file would be written).
std::optional<QByteArray> escritoDeNovo(const QSqlDatabase& database, qint64 conta, qint64 numero, const QDate& hoje,
                                        const QTime& agora)
{
    const Remessa r = remessaDeNovo(database, conta, numero, hoje, agora);
    LeitorTitulos titulos(database, sqlDoArquivo(), {conta, numero});
    QByteArray bytes;
    Resultado res;
    escreve(
        r, std::ref(titulos), [&](const char* dados, qsizetype tamanho) { bytes.append(dados, tamanho); }, res);
    if (res.estado != Resultado::Gravado)
        return std::nullopt;
    return bytes;
}

// The remittance `numero` has its file under its name: it waits no more.
void esquece(const QSqlDatabase& database, qint64 numero)
{
    db::exec(database, QStringLiteral("DELETE FROM RemessasPendentes WHERE SeqRemessa = ?"), {numero});
}

// What the database keeps of a remittance of an account waiting for its file.
struct Espera {
    QString arquivo;  // the name its file must take
    QString trabalho; // the work file that holds it, whole
    QString marca;    // the identity of the mark of the work file's folder (empty: none could be had)
    QString resumo;   // the digest of the work file's bytes (see Resumo)
};

// What a new work file, whole on the disk, is waited for by: its names, the mark of the folder
// that holds it (made there first when that folder has none) and its digest.
Espera esperaPor(const ArquivoNovo& arquivo)
{
    const QFileInfo trabalho(arquivo.nomeDeTrabalho());
    return {arquivo.nomeFinal(), trabalho.filePath(), files::markFolder(trabalho.path(), trabalho.fileName()), arquivo.resumo()};
}

// The numbers under which an account's records of waiting remittances are filed: the account's
// number negated, where desks of earlier versions, which look an account's records up by its
// number and whose rules a record can mislead, never find them (the database moves there at once
// a record such a desk writes, see the table's comment); and the account's number, where they
// stood before (read too, should one still stand there).
QVariantList contasDosRegistros(qint64 conta)
{
    return {-conta, conta};
}

// The values of a record's columns Arquivo, ArquivoTrabalho, Estacao (this desk), MarcaPasta and
// Resumo, in that order.
QVariantList colunasDaEspera(const Espera& e)
{
    return {e.arquivo, e.trabalho, ui::desk().name(), e.marca.isEmpty() ? QVariant() : QVariant(e.marca), e.resumo};
}

// What is kept of remittance `numero` of the account while it waits (nothing when it does not).
std::optional<Espera> espera(const QSqlDatabase& database, qint64 conta, qint64 numero)
{
    QSqlQuery q = db::exec(database,
                           QStringLiteral("SELECT Arquivo, ArquivoTrabalho FROM RemessasPendentes "
                                          "WHERE SeqRemessa = ? AND ContaBancaria_ID IN (?, ?)"),
                           QVariantList{numero} + contasDosRegistros(conta));
    if (!q.next())
        return std::nullopt;
    return Espera{q.value(0).toString(), q.value(1).toString()};
}

// Remittance `numero` of the account, if it still waits, waits for `nova`, made at this desk,
// from now on, filed as this version files its records: answers what it waited for before
// (nothing when it waits no more; of what it waited for, only the names).
std::optional<Espera> passaAEsperar(const QSqlDatabase& database, qint64 conta, qint64 numero, const Espera& nova)
{
    db::Transaction tr(database, db::Transaction::Immediate);
    const std::optional<Espera> anterior = espera(database, conta, numero);
    if (!anterior)
        return std::nullopt;
    db::exec(database,
             QStringLiteral("UPDATE RemessasPendentes SET Arquivo = ?, ArquivoTrabalho = ?, Estacao = ?, MarcaPasta = ?, "
                            "Resumo = ?, ContaBancaria_ID = ? WHERE SeqRemessa = ?"),
             colunasDaEspera(nova) << contasDosRegistros(conta).first() << numero);
    tr.commit();
    return anterior;
}

// Sweeps the folder of an account's files, inside the caller's transaction: the work files that
// generations interrupted before their commit left there, which no generation holds, go, and so
// do the receipts of work files no longer recorded (left by a generation stopped before its
// commit, or once its record went). A recorded remittance's work file (in `registrados`) and its
// receipt stay, whatever account it is of and wherever that account's files go now: they are that
// remittance's file and the proof of where it was made, which no one may drop. The caller's
// transaction keeps the records as read meanwhile, and a live generation holds its own files.
// A receipt whose work file is gone and not recorded goes even where the folder cannot lock files:
// its run, if it lives, has named that file and dropped its record, and removes the receipt no
// more (see files::removeReceipt()); a live generation's receipt made before its record stands
// beside its work file.
void varre(const QString& pasta, const QString& extensao, const QSet<QString>& registrados)
{
    const QLatin1String recibo(files::kReceiptEnding);
    const auto doTrabalho = [&recibo](const QString& caminho) {
        return caminho.endsWith(recibo) ? caminho.left(caminho.size() - recibo.size()) : caminho;
    };
    const QString nomes = comRecibos(padraoSobras(extensao));
    // A folder holds no hidden file most of the time: then one look at it is all.
    bool restam = false;
    for (const QFileInfo& f : files::matchingFiles(pasta, nomes)) {
        const QString trabalho = doTrabalho(f.filePath());
        struct stat st = {};
        if (trabalho != f.filePath() && !registrados.contains(QFileInfo(trabalho).fileName())
            && ::lstat(QFile::encodeName(trabalho).constData(), &st) != 0 && errno == ENOENT)
            files::removeReceipt(trabalho);
        else
            restam = true;
    }
    if (restam)
        files::removeAbandoned(pasta, nomes, [&](const QString& caminho) {
            return !registrados.contains(QFileInfo(doTrabalho(caminho)).fileName());
        });
}

// What this desk sees under the name of a work file it could not open.
enum class Visto {
    Algo,       // something stands there, which could not be read
    Nada,       // nothing, in a folder that is there
    NaoAlcanca, // the folder cannot be looked into
};
// `motivo` says why, but for Nada.
Visto procura(const QString& caminho, QString* motivo)
{
    struct stat st = {};
    if (::lstat(QFile::encodeName(caminho).constData(), &st) == 0) {
        *motivo = QStringLiteral("o arquivo que ela havia escrito (%1) não pôde ser lido").arg(caminho);
        return Visto::Algo;
    }
    const int erro = errno;
    if (erro == ENOENT && QFileInfo(QFileInfo(caminho).path()).isDir())
        return Visto::Nada;
    *motivo = files::systemError(erro);
    return Visto::NaoAlcanca;
}

// A remittance recorded as waiting for its file, as the account's finishing reads it.
struct Pendente {
    Interrompida r;
    QString marca;        // the mark of the folder where its work file was made (empty: none recorded)
    QDate carimbo;        // the day its boletos were stamped
    QString resumo;       // the digest of that work file's bytes (empty: an earlier version kept none)
};

// Whether the plain file `arquivo` holds the bytes whose digest is `resumo`, of whatever kind it
// is (see TipoDeResumo; nothing when it cannot be read). A digest of no kind known is held by no
// file.
std::optional<bool> temOResumo(const QString& arquivo, const QString& resumo)
{
    const TipoDeResumo tipo = tipoDoResumo(resumo);
    QFile f(arquivo);
    if (!QFileInfo(arquivo).isFile() || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    if (tipo != TipoDeResumo::Crc && tipo != TipoDeResumo::Sha256)
        return false;
    // A file of another size is not it, whatever its bytes.
    if (tipo == TipoDeResumo::Crc && resumo.section(u':', 1).toLongLong() != f.size())
        return false;
    Resumo crc;
    std::optional<ResumoSha256> sha256;
    if (tipo == TipoDeResumo::Sha256)
        sha256.emplace();
    QByteArray pedaco(1 << 20, Qt::Uninitialized);
    qint64 n = 0;
    while ((n = f.read(pedaco.data(), pedaco.size())) > 0) {
        if (sha256)
            sha256->acrescenta(pedaco.constData(), n);
        else
            crc.acrescenta(pedaco.constData(), n);
    }
    if (n < 0)
        return std::nullopt;
    return (sha256 ? sha256->texto() : crc.texto()) == resumo;
}

// Whether the plain file `arquivo` holds remittance `p`'s file: the very bytes of its work file,
// by their digest (of the kind recorded); for a record of an earlier version, which kept no digest,
// the remittance's boletos as the program writes them again, with the header count it first
// carried, in every byte but those of the day and time of the writing (those where two writings
// on other days at other times differ). Nothing when it cannot be read.
std::optional<bool> guardaARemessa(const QSqlDatabase& database, qint64 conta, const Pendente& p, const QString& arquivo)
{
    if (!p.resumo.isEmpty())
        return temOResumo(arquivo, p.resumo);
    QFile f(arquivo);
    if (!QFileInfo(arquivo).isFile() || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<QByteArray> um = escritoDeNovo(database, conta, p.r.numero, QDate(2000, 1, 1), QTime(0, 0, 0));
    const std::optional<QByteArray> outro = escritoDeNovo(database, conta, p.r.numero, QDate(1911, 12, 12), QTime(11, 11, 11));
    if (!um || !outro || um->size() != outro->size() || f.size() != um->size())
        return false;
    const QByteArray lido = f.readAll();
    if (lido.size() != um->size())
        return false;
    for (qsizetype i = 0; i < lido.size(); ++i)
        if (um->at(i) == outro->at(i) && lido.at(i) != um->at(i))
            return false;
    return true;
}

// What this desk sees of the folder under the path of remittance `p`'s work file, which holds
// neither that work file nor what proves it named: another folder only where that can be known (a
// mark other than the one recorded, made before the boletos were stamped, a day's margin apart:
// the folder that bore the recorded mark when the work file was written bore no other), otherwise
// one it cannot tell (no mark recorded, or none there now, or none that can be read, or the one
// recorded, which a copy of the folder made before the work file bears too, or another one made
// since, which the folder itself may have been given after its mark was removed).
Interrompida::Pasta pastaVista(const Pendente& p)
{
    QDateTime feita;
    const std::optional<QString> marca = files::folderMark(QFileInfo(p.r.trabalho).path(), &feita);
    const bool outra = !p.marca.isEmpty() && marca && !marca->isEmpty() && *marca != p.marca && p.carimbo.isValid()
        && feita.isValid() && feita < QDateTime(p.carimbo.addDays(-1), QTime(0, 0));
    return outra ? Interrompida::Pasta::Outra : Interrompida::Pasta::Incerta;
}

// Remittance `p`, whose work file is not in the folder seen under its path, took its name (a
// recorded work file leaves its place only so), whether or not its file is still there (the clerk
// may have sent it), only if that folder is one where the work file was made: one that holds what
// its writing left there, the work file's receipt with its digest (which stays until the record
// goes), or one where a file under the remittance's name holds it (see guardaARemessa()). The
// folder's mark is no such proof: a copy of the folder made before the work file (a folder
// restored from a backup, a desk cloned from another's disk) bears it. Neither the desk nor the
// path tells: a share not mounted leaves its empty mount point at the same path, a folder removed
// is made again empty, another mount namespace or another desk sees a folder of its own there.
// A receipt that its run still holds shows that run alive, finishing the remittance itself. Answers
// whether it took its name; otherwise says in `p` what this desk sees (see pastaVista()), or that
// its run finishes it, or that the folder refused the receipt's lock.
bool tomouONome(const QSqlDatabase& database, qint64 conta, Pendente& p)
{
    if (tipoDoResumo(p.resumo) == TipoDeResumo::Crc) {
        switch (files::findReceipt(p.r.trabalho, p.resumo.toLatin1())) {
        case files::ReceiptFound::Left:
            return true;
        case files::ReceiptFound::Held:
            p.r.pasta = Interrompida::Pasta::EmAndamento;
            return false;
        case files::ReceiptFound::Refused:
            // The file under its name still shows it named; only whether its run is over cannot
            // be told.
            if (guardaARemessa(database, conta, p, p.r.arquivo).value_or(false))
                return true;
            p.r.pasta = Interrompida::Pasta::TravaRecusada;
            return false;
        case files::ReceiptFound::None:
            break;
        }
    }
    if (guardaARemessa(database, conta, p, p.r.arquivo).value_or(false))
        return true;
    p.r.pasta = pastaVista(p);
    return false;
}

} // namespace

QString sqlAguardando()
{
    return selecao() + QString::fromUtf8(kJuncoes) + QString::fromUtf8(kRecebimentos)
        + QStringLiteral("WHERE B.ContaBancaria_ID = ? AND B.DataArqRemessa IS NULL AND B.DataCancelamento IS NULL AND NOT ")
        + QString::fromUtf8(kPago) + QStringLiteral(" ORDER BY CAST(B.NossoNumero AS INTEGER)");
}

QString sqlDoArquivo()
{
    return colunasArquivo() + QString::fromUtf8(kJuncoes)
        + QStringLiteral("WHERE B.ContaBancaria_ID = ? AND B.SeqRemessa = ? ORDER BY CAST(B.NossoNumero AS INTEGER)");
}

QString sqlGerados()
{
    return QStringLiteral("SELECT DISTINCT B.ContaBancaria_ID, CB.Conta, B.DataArqRemessa, B.SeqRemessa "
                          "FROM Boletos B LEFT JOIN ContasBancarias CB ON B.ContaBancaria_ID = CB.ContaBancaria_ID "
                          "WHERE B.SeqRemessa IS NOT NULL ORDER BY B.SeqRemessa DESC");
}

QString nomeArquivo(qint64 numero, const QString& extensao)
{
    const QString ext = extensao.trimmed();
    return QStringLiteral("Remessa ") + QString::number(numero) + (ext.isEmpty() ? QString() : u'.' + ext);
}

qint64 proximoNumero(const QSqlDatabase& database)
{
    return db::scalar(database, QStringLiteral("SELECT COALESCE(MAX(SeqRemessa), 0) + 1 FROM Boletos")).toLongLong();
}

DadosConta dadosConta(const QSqlDatabase& database, qint64 conta)
{
    DadosConta d;
    QSqlQuery q = db::exec(database,
                           QStringLiteral("SELECT CaminhoRemessa, ExtensaoRemessa, Banco_ID, TipoRemessa "
                                          "FROM ContasBancarias WHERE ContaBancaria_ID = ?"),
                           {conta});
    if (q.next()) {
        d.existe = true;
        d.pasta = q.value(0).toString().trimmed();
        d.extensao = q.value(1).toString().trimmed();
        d.banco = q.value(2).toString().trimmed();
        d.tipoRemessa = q.value(3).toString().trimmed();
    }
    return d;
}

Resultado gera(const QSqlDatabase& database, qint64 conta, const QString& caminho, qint64 numeroProposto, const QDate& hoje,
               const QTime& agora, const Observador& observador)
{
    Resultado res;
    db::Transaction tr(database, db::Transaction::Immediate);
    Remessa r;
    r.hoje = hoje;
    r.agora = agora;
    leSindicato(database, r);
    const DadosConta d = leConta(database, conta, r);
    res.numero = proximoNumero(database);
    res.arquivo = caminho;
    if (res.numero != numeroProposto) {
        const QFileInfo fi(caminho);
        if (fi.fileName() == nomeArquivo(numeroProposto, d.extensao))
            res.arquivo = caminho.left(caminho.size() - fi.fileName().size()) + nomeArquivo(res.numero, d.extensao);
    }
    r.sequencia = contagemDaConta(database, conta, 0);
    const QSet<QString> registrados = trabalhosRegistrados(database);
    varre(QFileInfo(res.arquivo).path(), d.extensao, registrados);
    QStringList foraDoArquivo; // paid, then held back
    std::unique_ptr<ArquivoNovo> arquivo;
    {
        LeitorTitulos titulos(database, sqlCandidatos(), {conta}, &foraDoArquivo);
        arquivo = escreveEmArquivo(
            r, std::ref(titulos), [&] { return std::make_unique<ArquivoNovo>(res.arquivo, registrados, kNadaMarcado); }, res);
    }
    if (res.estado != Resultado::Gravado)
        return res;
    // The file is whole on the disk before its number counts as sent; only then does it take
    // its name, so that no file stands under a name whose boletos are not stamped.
    arquivo->guarda();
    avisa(observador, Etapa::ArquivoGravado);
    arquivo->deixaRecibo();

    // The stamp reaches the account's boletos not sent and not cancelled, but those left out of
    // the file (paid or held back): exactly the rows written, or nothing.
    QJsonArray fora;
    for (const QString& n : std::as_const(foraDoArquivo))
        fora.append(n);
    for (const Retido& t : std::as_const(res.retidos))
        fora.append(t.nossoNumero);
    QSqlQuery u =
        db::exec(database,
                 QStringLiteral("UPDATE Boletos SET DataArqRemessa = ?, SeqRemessa = ? "
                                "WHERE ContaBancaria_ID = ? AND DataArqRemessa IS NULL AND DataCancelamento IS NULL "
                                "AND NossoNumero NOT IN (SELECT value FROM json_each(?))"),
                 {dates::toDb(hoje), res.numero, conta, QString::fromUtf8(QJsonDocument(fora).toJson(QJsonDocument::Compact))});
    if (u.numRowsAffected() != res.gravados)
        throw db::Error(QStringLiteral("Os boletos mudaram durante a geração da remessa. Nada foi gravado; "
                                       "gere a remessa novamente."));
    // With the stamp, the number waits for its file to take its name, and where that file is: in
    // which folder, made at which desk, and what tells that folder (the same path may lead to
    // another folder elsewhere, or later, or to a copy of it): the file's digest, which its
    // receipt in that folder holds, and the folder's mark, which tells another folder.
    db::exec(database,
             QStringLiteral("INSERT INTO RemessasPendentes (SeqRemessa, ContaBancaria_ID, Arquivo, ArquivoTrabalho, "
                            "Estacao, MarcaPasta, Resumo) VALUES (?, ?, ?, ?, ?, ?, ?)"),
             QVariantList{res.numero, contasDosRegistros(conta).first()} + colunasDaEspera(esperaPor(*arquivo)));
    avisa(observador, Etapa::Carimbado);
    tr.commit();
    // Recorded, whole: from now on the work file leaves its place only by taking its name, and
    // its receipt stays until the record goes.
    arquivo->mantem();
    avisa(observador, Etapa::Confirmado);
    res.erro = arquivo->publica();
    if (!res.erro.isEmpty()) {
        // The account's next generation names it.
        res.estado = Resultado::NaoNomeado;
        return res;
    }
    avisa(observador, Etapa::Renomeado);
    try {
        esquece(database, res.numero);
    } catch (const db::Error&) {
        // The file has its name, as the clerk is told; the record left behind is dropped by the
        // account's next generation, which finds the receipt, or the file under that name.
        return res;
    }
    avisa(observador, Etapa::EsperaEncerrada);
    arquivo->retiraRecibo();
    return res;
}

Resultado geraNovamente(const QSqlDatabase& database, qint64 conta, qint64 numero, const QString& caminho, const QDate& hoje,
                        const QTime& agora, const Observador& observador)
{
    Resultado res;
    res.numero = numero;
    res.arquivo = caminho;
    std::unique_ptr<ArquivoNovo> arquivo;
    bool esperava = false;
    {
        db::Transaction tr(database); // one consistent reading
        const QSet<QString> registrados = trabalhosRegistrados(database);
        varre(QFileInfo(caminho).path(), dadosConta(database, conta).extensao, registrados);
        // A number that does not wait, as most do not, takes no lock for it below.
        esperava = espera(database, conta, numero).has_value();
        arquivo = leDeNovo(database, conta, hoje, agora, registrados, res);
        tr.commit();
    }
    if (res.estado != Resultado::Gravado)
        return res;
    arquivo->guarda();
    avisa(observador, Etapa::ArquivoGravado);

    // A waiting number waits until this file has its name: first this file, whole, becomes the
    // number's recorded work file, then the earlier one goes. A recorded work file thus leaves its
    // place only by taking the number's name, and a run stopped before the name leaves a whole
    // file for the next generation to name.
    std::optional<Espera> anterior;
    if (esperava) {
        arquivo->deixaRecibo();
        anterior = passaAEsperar(database, conta, numero, esperaPor(*arquivo));
    }
    if (anterior)
        arquivo->mantem(); // recorded, whole: the account's next generation names it
    avisa(observador, Etapa::TrabalhoRegistrado);
    if (anterior && !anterior->trabalho.isEmpty()) {
        // Unless its generation lives on and names it itself. One in another folder of that path
        // (another desk's own, a share not mounted here) is not in the folder seen here: recorded
        // no more, it goes at the next sweep of its own folder, with its receipt.
        const QFileInfo t(anterior->trabalho);
        files::removeAbandoned(t.path(), QRegularExpression::escape(t.fileName()));
        files::removeReceipt(anterior->trabalho);
    }
    avisa(observador, Etapa::AnteriorRemovido);
    const QString erro = arquivo->publica();
    if (!erro.isEmpty())
        throw FalhaNoArquivo(QStringLiteral("Não foi possível gravar o arquivo %1: %2.").arg(res.arquivo, erro), erro);
    avisa(observador, Etapa::Renomeado);
    if (anterior) {
        try {
            esquece(database, numero);
        } catch (const db::Error&) {
            // The file has its name, as the clerk is told; the account's next generation finds
            // its receipt, or the file under its name, and says once that it was written.
            return res;
        }
    }
    avisa(observador, Etapa::EsperaEncerrada);
    arquivo->retiraRecibo();
    return res;
}

QString avisoDeInterrompida(const Interrompida& r)
{
    const QString numero = QString::number(r.numero);
    if (r.gravada)
        return QStringLiteral("A remessa %1, interrompida, foi gravada em %2").arg(numero, r.arquivo);
    const QFileInfo trabalho(r.trabalho);
    const QString pasta = trabalho.path();
    const QString nome = QFileInfo(r.arquivo).fileName();
    const QString estacao = r.estacao.isEmpty() ? QString() : QStringLiteral(" pela estação \"%1\"").arg(r.estacao);
    if (r.pasta == Interrompida::Pasta::EmAndamento)
        return QStringLiteral("A remessa %1 está sendo gravada neste momento por outra geração de remessa, iniciada%2, que "
                              "dará ao arquivo o nome \"%3\" na pasta %4. Aguarde que ela termine; se ela não terminar, "
                              "clique em \"Gerar Remessa\" novamente.")
            .arg(numero,
                 r.estacao.isEmpty() ? QStringLiteral(" em outra estação")
                                     : QStringLiteral(" na estação \"%1\"").arg(r.estacao),
                 nome, pasta);
    if (r.pasta == Interrompida::Pasta::TravaRecusada)
        return QStringLiteral("A remessa %1 foi registrada e seus boletos foram marcados como enviados, e seu arquivo foi "
                              "escrito%2 na pasta %3, com o nome oculto \"%4\", para receber depois o nome \"%5\". Porém "
                              "essa pasta recusou a trava do arquivo, sem que se veja outra estação usando-o: não é possível "
                              "saber se a geração que o escreveu ainda está em andamento, nem concluí-la agora.\n\nPeça ao "
                              "responsável pela rede que verifique como a pasta compartilhada está montada nesta estação e "
                              "clique em \"Gerar Remessa\" novamente. Ou, para gravar a remessa %1 nesta estação, abra a "
                              "página \"Gerados\", escolha a remessa %1 e clique em \"Gerar Remessa\". Se o arquivo da "
                              "remessa %1 já tiver sido enviado ao banco, esta será uma segunda cópia.")
            .arg(numero, estacao, pasta, trabalho.fileName(), nome);
    QString vista;
    switch (r.pasta) {
    case Interrompida::Pasta::Outra:
        vista = QStringLiteral("a pasta %1 que esta estação vê agora não é aquela em que ele foi escrito").arg(pasta);
        break;
    case Interrompida::Pasta::Incerta:
        vista = QStringLiteral("não há como saber se a pasta %1 que esta estação vê agora é aquela em que ele foi escrito")
                    .arg(pasta);
        break;
    case Interrompida::Pasta::Inacessivel:
        vista = QStringLiteral("esta estação não consegue ver essa pasta (%1)").arg(r.motivo);
        break;
    case Interrompida::Pasta::Incompleto:
        vista = QStringLiteral("o arquivo com esse nome oculto que esta estação vê na pasta %1 não tem os bytes que foram "
                               "escritos nele (pode ser parte de uma cópia da pasta feita enquanto ele era escrito)")
                    .arg(pasta);
        break;
    case Interrompida::Pasta::EmAndamento:
    case Interrompida::Pasta::TravaRecusada:
        break;
    }
    return QStringLiteral("A remessa %1 foi registrada e seus boletos foram marcados como enviados, mas a geração foi "
                          "interrompida antes de o arquivo receber o nome \"%2\". O arquivo foi escrito%3 na pasta %4, "
                          "com o nome oculto \"%5\", e aguarda lá esse nome. Porém %6: aqui não é possível gravá-lo nem "
                          "saber se ele já foi gravado.\n\nPara gravar a remessa %1 nesta estação, abra a página "
                          "\"Gerados\", escolha a remessa %1 e clique em \"Gerar Remessa\". Se o arquivo da remessa %1 "
                          "já tiver sido enviado ao banco, esta será uma segunda cópia.")
        .arg(numero, nome, estacao, pasta, trabalho.fileName(), vista);
}

QList<Interrompida> concluiInterrompidas(const QSqlDatabase& database, qint64 conta)
{
    const QString sql = QStringLiteral("SELECT SeqRemessa, Arquivo, ArquivoTrabalho, Estacao, MarcaPasta, Resumo, "
                                       "(SELECT MIN(B.DataArqRemessa) FROM Boletos B WHERE B.SeqRemessa = RP.SeqRemessa) "
                                       "FROM RemessasPendentes RP WHERE ContaBancaria_ID IN (?, ?) ORDER BY SeqRemessa");
    const QVariantList contas = contasDosRegistros(conta);
    // Most generations find nothing recorded, and take no lock for it.
    if (!db::exec(database, sql, contas).next())
        return {};
    QList<Interrompida> ditas;
    // One desk at a time names a file.
    db::Transaction tr(database, db::Transaction::Immediate);
    QList<Pendente> pendentes;
    {
        QSqlQuery q = db::exec(database, sql, contas);
        while (q.next()) {
            Pendente p;
            p.r.numero = q.value(0).toLongLong();
            p.r.arquivo = q.value(1).toString();
            p.r.trabalho = q.value(2).toString();
            p.r.estacao = q.value(3).toString();
            p.marca = q.value(4).toString();
            p.resumo = q.value(5).toString();
            p.carimbo = dates::fromDb(q.value(6));
            pendentes << p;
        }
    }
    // The receipts of those named go once their records are gone, never before.
    QStringList nomeados;
    const auto retiraRecibos = [&nomeados] {
        for (const QString& trabalho : std::as_const(nomeados))
            files::removeReceipt(trabalho);
    };
    for (Pendente& p : pendentes) {
        QString motivo;
        files::Adoption a = files::Adoption::Missing;
        bool aguarda = false;
        const bool existe = QFileInfo::exists(p.r.trabalho);
        if (existe && guardaARemessa(database, conta, p, p.r.trabalho) == false) {
            // Not the bytes its generation wrote, whole, before the record (for a record that kept
            // no digest, not its boletos): not its work file, but what a copy of the folder made
            // while it was written holds.
            p.r.pasta = Interrompida::Pasta::Incompleto;
            aguarda = true;
        } else if (existe && !(motivo = files::exportRefusal(p.r.arquivo)).isEmpty()) {
            a = files::Adoption::Failed;
        } else {
            a = files::adoptAbandoned(p.r.trabalho, files::followLinks(p.r.arquivo), &motivo);
        }
        if (!aguarda && a == files::Adoption::Missing) {
            switch (procura(p.r.trabalho, &motivo)) {
            case Visto::Algo:
                a = files::Adoption::Failed;
                break;
            case Visto::Nada:
                // Not in the folder seen under its path: named, if that folder is the one it was
                // made in (see tomouONome()).
                aguarda = !tomouONome(database, conta, p);
                break;
            case Visto::NaoAlcanca:
                // That folder may be nowhere here (a share not mounted, another desk's disk).
                p.r.pasta = Interrompida::Pasta::Inacessivel;
                p.r.motivo = motivo;
                aguarda = true;
                break;
            }
        }
        if (a == files::Adoption::Held) {
            // Its generation lives on, at this desk or another, and names it itself.
            p.r.pasta = Interrompida::Pasta::EmAndamento;
            aguarda = true;
        } else if (a == files::Adoption::Refused) {
            p.r.pasta = Interrompida::Pasta::TravaRecusada;
            aguarda = true;
        }
        if (aguarda) {
            ditas << p.r;
            continue;
        }
        switch (a) {
        case files::Adoption::Named:
        case files::Adoption::Missing:
            esquece(database, p.r.numero);
            p.r.gravada = true;
            ditas << p.r;
            nomeados << p.r.trabalho;
            break;
        case files::Adoption::Held:
        case files::Adoption::Refused:
            break;
        case files::Adoption::Failed: {
            QString antes;
            for (const Interrompida& dita : std::as_const(ditas))
                antes += avisoDeInterrompida(dita) + QStringLiteral("\n\n");
            tr.commit(); // what was named stays named
            retiraRecibos();
            throw std::runtime_error(
                (antes
                 + QStringLiteral("A remessa %1 foi registrada e seus boletos foram marcados como enviados, mas a geração "
                                  "foi interrompida antes de o arquivo ser gravado, e não foi possível gravá-lo agora em "
                                  "%2: %3.\n\nNenhuma remessa nova foi gerada. Corrija o problema e clique em \"Gerar "
                                  "Remessa\" novamente.")
                       .arg(QString::number(p.r.numero), p.r.arquivo, motivo))
                    .toStdString());
        }
        }
    }
    tr.commit();
    retiraRecibos();
    return ditas;
}

} // namespace remessa
