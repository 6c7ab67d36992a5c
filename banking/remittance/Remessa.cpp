#include "banking/remittance/Remessa.h"

#include "platform/db/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace remessa {

namespace {

// Select list and joins of the boletos with their account and payer (kind 1: the member).
const char* const kSelecao = "SELECT B.*, CB.Banco_ID, CB.Agencia, CB.DigitoAgencia, CB.Conta, CB.DigitoConta, CB.Carteira, "
                             "CB.DescCarteira, CB.VariacaoCarteira, CB.Convenio, CB.Operacao, CB.TipoCobranca, CB.TipoRemessa, "
                             "CASE WHEN B.Guia = 1 THEN S.CPF ELSE P.\"CNPJ/CEI\" END AS Documento, "
                             "CASE WHEN B.Guia = 1 THEN S.Nome ELSE P.RazaoSocial END AS Nome, "
                             "CASE WHEN B.Guia = 1 THEN S.Endereco ELSE P.Endereco END AS Endereco, "
                             "CASE WHEN B.Guia = 1 THEN S.Numero ELSE P.Numero END AS Numero, "
                             "CASE WHEN B.Guia = 1 THEN S.Bairro ELSE P.Bairro END AS Bairro, "
                             "CASE WHEN B.Guia = 1 THEN S.CEP ELSE P.CEP END AS CEP, "
                             "CASE WHEN B.Guia = 1 THEN M2.Nome ELSE M1.Nome END AS Cidade, "
                             "CASE WHEN B.Guia = 1 THEN U2.Sigla ELSE U1.Sigla END AS UF, "
                             "CASE B.Guia WHEN 1 THEN 'Sócio/Usuário' WHEN 2 THEN 'Negocial' WHEN 3 THEN 'Confederativa' "
                             "WHEN 4 THEN 'Associativa' WHEN 5 THEN 'Outras Guias' WHEN 6 THEN 'Acordo' ELSE '' END AS TipoGuia "
                             "FROM Boletos B LEFT JOIN Patronais P ON B.Patronal_ID = P.Patronal_ID "
                             "LEFT JOIN Municipios M1 ON P.Municipio_ID = M1.Municipio_ID "
                             "LEFT JOIN UFs U1 ON M1.UF_ID = U1.UF_ID "
                             "LEFT JOIN ContasBancarias CB ON B.ContaBancaria_ID = CB.ContaBancaria_ID "
                             "LEFT JOIN Socios S ON B.Socio_ID = S.Socio_ID AND B.Tipo_ID = S.Tipo_ID "
                             "LEFT JOIN Municipios M2 ON S.Municipio_ID = M2.Municipio_ID "
                             "LEFT JOIN UFs U2 ON M2.UF_ID = U2.UF_ID ";

QString texto(const QSqlQuery& q, int i)
{
    return q.value(i).toString();
}

// The account's columns as the row set carries them.
slips::engine::ContaBancaria contaDaLinha(const QSqlQuery& q, const QSqlRecord& rec)
{
    slips::engine::ContaBancaria c;
    auto v = [&](const char* nome) { return texto(q, rec.indexOf(QLatin1String(nome))); };
    c.Banco_ID = v("Banco_ID").trimmed();
    c.Agencia = v("Agencia");
    c.DigitoAgencia = v("DigitoAgencia");
    c.Conta = v("Conta");
    c.DigitoConta = v("DigitoConta");
    c.Carteira = v("Carteira");
    c.DescCarteira = v("DescCarteira");
    c.VariacaoCarteira = v("VariacaoCarteira");
    c.Convenio = v("Convenio");
    c.Operacao = v("Operacao");
    c.TipoCobranca = v("TipoCobranca");
    return c;
}

// Reads the boletos of a query into the file's records; the account comes with the rows.
void leTitulos(QSqlQuery& q, Remessa& r)
{
    const QSqlRecord rec = q.record();
    const int iNN = rec.indexOf(QStringLiteral("NossoNumero"));
    const int iGuia = rec.indexOf(QStringLiteral("Guia"));
    const int iPer = rec.indexOf(QStringLiteral("Periodo"));
    const int iEmi = rec.indexOf(QStringLiteral("Emissao"));
    const int iVen = rec.indexOf(QStringLiteral("Vencimento"));
    const int iObs = rec.indexOf(QStringLiteral("Observacoes"));
    const int iVal = rec.indexOf(QStringLiteral("Valor"));
    const int iDoc = rec.indexOf(QStringLiteral("Documento"));
    const int iNome = rec.indexOf(QStringLiteral("Nome"));
    const int iEnd = rec.indexOf(QStringLiteral("Endereco"));
    const int iNum = rec.indexOf(QStringLiteral("Numero"));
    const int iBai = rec.indexOf(QStringLiteral("Bairro"));
    const int iCep = rec.indexOf(QStringLiteral("CEP"));
    const int iCid = rec.indexOf(QStringLiteral("Cidade"));
    const int iUF = rec.indexOf(QStringLiteral("UF"));
    bool primeira = true;
    while (q.next()) {
        if (primeira) {
            r.conta = contaDaLinha(q, rec);
            r.tipoRemessa = texto(q, rec.indexOf(QStringLiteral("TipoRemessa"))).trimmed();
            primeira = false;
        }
        Titulo t;
        t.NossoNumero = texto(q, iNN);
        t.Guia = q.value(iGuia).toInt();
        t.Periodo = dates::fromDb(q.value(iPer));
        t.Emissao = dates::fromDb(q.value(iEmi));
        t.Vencimento = dates::fromDb(q.value(iVen));
        t.Observacoes = texto(q, iObs);
        t.Valor = q.value(iVal).toLongLong();
        t.Documento = texto(q, iDoc);
        t.Nome = texto(q, iNome).trimmed();
        const QString rua = texto(q, iEnd).trimmed();
        const QString numero = texto(q, iNum).trimmed();
        t.Endereco = numero.isEmpty() || rua.isEmpty() ? rua : rua + QStringLiteral(", ") + numero;
        t.Bairro = texto(q, iBai).trimmed();
        t.CEP = texto(q, iCep);
        t.Cidade = texto(q, iCid).trimmed();
        t.UF = texto(q, iUF).trimmed();
        r.titulos.append(std::move(t));
    }
}

void leSindicato(const QSqlDatabase& database, Remessa& r)
{
    QSqlQuery q = db::exec(database, QStringLiteral("SELECT CNPJ, NomeAbrv FROM Sindicato LIMIT 1"));
    if (q.next()) {
        r.cnpjSindicato = texto(q, 0);
        r.nomeSindicato = texto(q, 1);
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

QString erroDoSistema()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// A file written under a temporary name beside its final name and renamed into place: until
// publica() no file stands under the final name; a unit that fails after it removes it again.
class ArquivoNovo {
public:
    ArquivoNovo(const QString& final) : m_final(final)
    {
        const QFileInfo fi(final);
        const QString pasta = fi.path();
        if (!QFileInfo(pasta).isDir())
            throw std::runtime_error(
                QStringLiteral("A pasta %1 não existe. Nenhum boleto foi marcado como enviado.").arg(pasta).toStdString());
        m_tmp.setFileTemplate(pasta + QStringLiteral("/.") + fi.fileName() + QStringLiteral(".XXXXXX"));
        if (!m_tmp.open())
            throw std::runtime_error(QStringLiteral("Não foi possível criar o arquivo em %1: %2. "
                                                    "Nenhum boleto foi marcado como enviado.")
                                         .arg(pasta, m_tmp.errorString())
                                         .toStdString());
    }
    ~ArquivoNovo()
    {
        if (m_publicado && !m_confirmado)
            QFile::remove(m_final);
    }
    void grava(const QByteArray& bytes)
    {
        if (m_tmp.write(bytes) != bytes.size() || !m_tmp.flush() || ::fsync(m_tmp.handle()) != 0)
            throw std::runtime_error(QStringLiteral("Erro ao gravar o arquivo %1: %2. "
                                                    "Nenhum boleto foi marcado como enviado.")
                                         .arg(m_final, m_tmp.errorString())
                                         .toStdString());
    }
    void publica()
    {
        const QByteArray de = QFile::encodeName(m_tmp.fileName());
        const QByteArray para = QFile::encodeName(m_final);
        if (::rename(de.constData(), para.constData()) != 0)
            throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo %1: %2. "
                                                    "Nenhum boleto foi marcado como enviado.")
                                         .arg(m_final, erroDoSistema())
                                         .toStdString());
        m_tmp.setAutoRemove(false);
        m_publicado = true;
        const int pasta = ::open(QFile::encodeName(QFileInfo(m_final).path()).constData(), O_RDONLY | O_DIRECTORY);
        if (pasta >= 0) {
            ::fsync(pasta);
            ::close(pasta);
        }
    }
    void confirma() { m_confirmado = true; }

private:
    QString m_final;
    QTemporaryFile m_tmp;
    bool m_publicado = false;
    bool m_confirmado = false;
};

void avisa(const Observador& o, Etapa e)
{
    if (o)
        o(e);
}

// Checks the file's boletos and writes what can be written; fills the result's held-back list.
// Returns the file, or no bytes when nothing can be written (estado says why).
Arquivo montaArquivo(Remessa& r, Resultado& res)
{
    if (r.titulos.isEmpty()) {
        res.estado = Resultado::NadaAEnviar;
        return {};
    }
    Arquivo a = geraArquivo(r);
    if (!a.problemasConta.isEmpty()) {
        res.estado = Resultado::ContaRecusada;
        res.problemas = a.problemasConta;
        return {};
    }
    if (!a.problemasTitulos.isEmpty()) {
        QList<Titulo> ficam;
        for (int i = 0; i < r.titulos.size(); ++i) {
            const auto p = a.problemasTitulos.constFind(i);
            if (p == a.problemasTitulos.cend()) {
                ficam.append(r.titulos.at(i));
                continue;
            }
            const Titulo& t = r.titulos.at(i);
            res.retidos.append({t.NossoNumero, t.Nome, p->join(QStringLiteral(", "))});
        }
        r.titulos = ficam;
        if (r.titulos.isEmpty()) {
            res.estado = Resultado::TodosRetidos;
            return {};
        }
        a = geraArquivo(r);
        if (!a.ok())
            throw std::logic_error("remessa recusada depois de verificada");
    }
    res.estado = Resultado::Gravado;
    res.gravados = static_cast<int>(r.titulos.size());
    return a;
}

} // namespace

QString sqlAguardando()
{
    return QString::fromUtf8(kSelecao)
        + QStringLiteral("LEFT JOIN Recebimentos R ON R.Periodo = B.Periodo AND R.Patronal_ID = B.Patronal_ID "
                         "AND R.Guia = B.Guia "
                         "LEFT JOIN RecSocUsuario RS ON RS.Periodo = B.Periodo AND RS.Socio_ID = B.Socio_ID "
                         "AND RS.Tipo_ID = B.Tipo_ID "
                         "WHERE B.ContaBancaria_ID = ? AND B.DataArqRemessa IS NULL AND B.DataCancelamento IS NULL "
                         "AND COALESCE(R.Valor, 0) + COALESCE(RS.Valor, 0) = 0 "
                         "AND NOT (B.Guia = 6 AND EXISTS (SELECT 1 FROM ParcGuiasAcordo PG "
                         "WHERE PG.ContaBancaria_ID = B.ContaBancaria_ID AND PG.NossoNumero = B.NossoNumero "
                         "AND PG.DataRecebimento IS NOT NULL)) "
                         "ORDER BY CAST(B.NossoNumero AS INTEGER)");
}

QString sqlDoArquivo()
{
    return QString::fromUtf8(kSelecao)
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
    res.numero = proximoNumero(database);
    res.arquivo = caminho;
    if (res.numero != numeroProposto) {
        const DadosConta d = dadosConta(database, conta);
        const QFileInfo fi(caminho);
        if (fi.fileName() == nomeArquivo(numeroProposto, d.extensao))
            res.arquivo = caminho.left(caminho.size() - fi.fileName().size()) + nomeArquivo(res.numero, d.extensao);
    }

    Remessa r;
    r.hoje = hoje;
    r.agora = agora;
    leSindicato(database, r);
    {
        QSqlQuery q(database);
        q.setForwardOnly(true);
        q.prepare(sqlAguardando());
        q.addBindValue(conta);
        if (!q.exec())
            throw db::Error(QStringLiteral("Erro ao ler os boletos a enviar."), q.lastError().text());
        leTitulos(q, r);
    }
    r.sequencia = contagemDaConta(database, conta, 0);
    const Arquivo a = montaArquivo(r, res);
    if (res.estado != Resultado::Gravado)
        return res;

    ArquivoNovo arquivo(res.arquivo);
    arquivo.grava(a.bytes);
    avisa(observador, Etapa::ArquivoGravado);

    QJsonArray numeros;
    for (const Titulo& t : r.titulos)
        numeros.append(t.NossoNumero);
    QSqlQuery u = db::exec(
        database,
        QStringLiteral("UPDATE Boletos SET DataArqRemessa = ?, SeqRemessa = ? "
                       "WHERE ContaBancaria_ID = ? AND DataArqRemessa IS NULL "
                       "AND NossoNumero IN (SELECT value FROM json_each(?))"),
        {dates::toDb(hoje), res.numero, conta, QString::fromUtf8(QJsonDocument(numeros).toJson(QJsonDocument::Compact))});
    if (u.numRowsAffected() != r.titulos.size())
        throw db::Error(QStringLiteral("Os boletos mudaram durante a geração da remessa. Nada foi gravado; "
                                       "gere a remessa novamente."));
    avisa(observador, Etapa::Carimbado);

    arquivo.publica();
    avisa(observador, Etapa::Renomeado);
    tr.commit();
    arquivo.confirma();
    return res;
}

Resultado geraNovamente(const QSqlDatabase& database, qint64 conta, qint64 numero, const QString& caminho, const QDate& hoje,
                        const QTime& agora, const Observador& observador)
{
    Resultado res;
    res.numero = numero;
    res.arquivo = caminho;
    Remessa r;
    r.hoje = hoje;
    r.agora = agora;
    db::Transaction tr(database); // one consistent reading
    leSindicato(database, r);
    {
        QSqlQuery q(database);
        q.setForwardOnly(true);
        q.prepare(sqlDoArquivo());
        q.addBindValue(conta);
        q.addBindValue(numero);
        if (!q.exec())
            throw db::Error(QStringLiteral("Erro ao ler os boletos da remessa."), q.lastError().text());
        leTitulos(q, r);
    }
    r.sequencia = contagemDaConta(database, conta, numero);
    tr.commit();
    const Arquivo a = montaArquivo(r, res);
    if (res.estado != Resultado::Gravado)
        return res;
    ArquivoNovo arquivo(caminho);
    arquivo.grava(a.bytes);
    avisa(observador, Etapa::ArquivoGravado);
    arquivo.publica();
    avisa(observador, Etapa::Renomeado);
    arquivo.confirma();
    return res;
}

} // namespace remessa
