/*
 * Builds the fixtures and checks that the remittance tests share. It provides padding helpers and
 * a field-by-field record builder with its comparison. It inserts the union, payers, accounts and
 * boletos, and records remittances still waiting for their file together with the desk's name, the
 * folder mark and a CRC-32 digest. It also holds the clerk's messages those tests expect and
 * launches a generation in a process of its own that stops at a chosen step. Every database write
 * goes through db::exec on the connection the test already has open, while the child process opens
 * its own connection by file name.
 */
#include "remessa_helpers.h"

#include "platform/db/Database.h"
#include "platform/files/FolderMark.h"
#include "platform/ui/Desk.h"
#include "support/FakeDesk.h"
#include "support/StoppedRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <zlib.h>

#include <functional>

namespace remessa_testing {

QString sp(int n)
{
    return QString(n, u' ');
}
QString z(int n)
{
    return QString(n, u'0');
}
QString pad(const QString& s, int w)
{
    // Passing true cuts longer text to w, so pad("ABCDE", 3) gives "ABC". Shorter text is filled
    // with spaces on the right.
    return s.leftJustified(w, u' ', true);
}
QString num(const QString& s, int w)
{
    // Without truncation, a text wider than w comes back whole. For example, num("12345", 3) stays
    // "12345", and registro then reports the field's width as wrong.
    return s.rightJustified(w, u'0');
}
QString num(qint64 n, int w)
{
    // num(42, 5) gives "00042".
    return num(QString::number(n), w);
}

QString registro(int tamanho, const std::vector<Fld>& campos, const char* nome)
{
    // The fields must come in order and touch each other, and proxima holds the position the next
    // field must start at. For {1,3,"104"} then {4,7,"0001"}, proxima goes from 1 to 4 to 8.
    QString r;
    int proxima = 1;
    for (const Fld& f : campos) {
        // These checks are EXPECTs, not ASSERTs, so a bad field is still appended. The record
        // returned then has whatever length the fields give it.
        EXPECT_EQ(f.ini, proxima) << nome << ": field at " << f.ini << " leaves a gap or overlaps";
        EXPECT_EQ(f.v.size(), f.fim - f.ini + 1)
            << nome << ": text of " << f.ini << "-" << f.fim << " is \"" << f.v.toStdString() << "\"";
        r += f.v;
        proxima = f.fim + 1;
    }
    // After the last field, proxima must be one past the width: a 240-wide record whose fields
    // stop at 239 fails here. An empty field list leaves proxima at 1.
    EXPECT_EQ(proxima, tamanho + 1) << nome << ": fields end at " << proxima - 1;
    return r;
}

void confere(const QString& escrito, int tamanho, const std::vector<Fld>& campos, const QString& nome)
{
    // The UTF-8 bytes are kept in n for the whole call, so constData() stays valid for every
    // failure message.
    const QByteArray n = nome.toUtf8();
    // registro first checks the expected fields' own layout, before anything is compared with what
    // was written.
    const QString esperado = registro(tamanho, campos, n.constData());
    EXPECT_EQ(escrito.size(), tamanho) << n.constData();
    // Each field is compared on its own so that a failure names its positions. On a short record,
    // mid() returns a shorter or empty string, which fails that field instead of reading past the
    // end.
    for (const Fld& f : campos)
        EXPECT_EQ(escrito.mid(f.ini - 1, f.fim - f.ini + 1), f.v) << n.constData() << " positions " << f.ini << "-" << f.fim;
    // The whole comparison shows both records side by side in one message.
    EXPECT_EQ(escrito, esperado) << n.constData();
}

void preparaSindicato()
{
    db::exec(QStringLiteral("UPDATE Sindicato SET CNPJ = '11.222.333/0001-81', "
                            "NomeAbrv = 'SINDICATO DOS TRABALHADORES DE SÃO PAULO'"));
}

void preparaPagadores()
{
    db::exec(QStringLiteral("INSERT INTO Patronais (Patronal_ID, RazaoSocial, Endereco, Numero, Bairro, CEP, Municipio_ID, "
                            "\"CNPJ/CEI\") VALUES (15, 'Padaria D''Ávila São João Ltda', 'Rua das Flores', '120', "
                            "'Centro Histórico da Cidade', '01310-100', 3550308, '12.345.678/0001-95')"));
    db::exec(QStringLiteral("INSERT INTO Patronais (Patronal_ID, RazaoSocial, Endereco, Numero, Bairro, CEP, Municipio_ID, "
                            "\"CNPJ/CEI\") VALUES (16, 'Obra Particular', 'Rua B', '5', 'Vila', '13010-000', 3509502, "
                            "'12.345.67890/12')"));
    db::exec(QStringLiteral("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, CPF, Endereco, Numero, Bairro, CEP, Municipio_ID) "
                            "VALUES (2, 7, 'José da Silva', '123.456.789-09', 'Av. Brasil', NULL, 'Jardim', '13010-000', "
                            "3509502)"));
}

void insereConta(const Conta& c)
{
    // Only null pointers become null QVariants, so an empty "" is stored as an empty text, not
    // NULL. c.id and c.pasta are passed as they are, and BoletoRegistrado is fixed at 1 in the
    // statement.
    auto t = [](const char* s) { return s ? QVariant(QString::fromUtf8(s)) : QVariant(); };
    db::exec(QStringLiteral("INSERT INTO ContasBancarias (ContaBancaria_ID, Banco_ID, TipoRemessa, Agencia, DigitoAgencia, "
                            "Conta, DigitoConta, Convenio, Carteira, VariacaoCarteira, TipoCobranca, ExtensaoRemessa, "
                            "CaminhoRemessa, BoletoRegistrado) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"),
             {c.id, t(c.banco), t(c.tipoRemessa), t(c.agencia), t(c.dvAgencia), t(c.conta), t(c.dvConta), t(c.convenio),
              t(c.carteira), t(c.variacao), t(c.tipoCobranca), t(c.extensao), c.pasta});
}

void preparaContaCaixa(const QString& pasta)
{
    preparaSindicato();
    preparaPagadores();
    insereConta({1, "104", "240", "1234", "5", "98765", "0", "123456", "17", "019", "SIGCB", "txt", pasta});
}

void insereBoleto(int conta, const QString& numero, int guia, int pagador, const QDate& vencimento, qint64 valor,
                  const QString& observacoes, const QVariant& seqRemessa, const QDate& periodo)
{
    // Guia 1 is the member's boleto: the payer goes into Socio_ID with Tipo_ID 2, which matches
    // member 2/7 of preparaPagadores, and Patronal_ID stays null. Any other guia uses Patronal_ID
    // and leaves both member columns null.
    const bool socio = guia == 1;
    // Emissao is fixed at 2024-03-10. A non-null seqRemessa marks the boleto as already sent in
    // that file, with DataArqRemessa 2024-02-01. A null one leaves both columns null, so the
    // boleto is still waiting to be sent.
    db::exec(QStringLiteral("INSERT INTO Boletos (ContaBancaria_ID, NossoNumero, Guia, Periodo, Patronal_ID, Socio_ID, "
                            "Tipo_ID, Emissao, Vencimento, Observacoes, Valor, DataArqRemessa, SeqRemessa) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, '2024-03-10', ?, ?, ?, ?, ?)"),
             {conta, numero, guia, dates::toDb(periodo), socio ? QVariant() : QVariant(pagador),
              socio ? QVariant(pagador) : QVariant(), socio ? QVariant(2) : QVariant(), dates::toDb(vencimento),
              observacoes.isNull() ? QVariant() : QVariant(observacoes), valor,
              seqRemessa.isNull() ? QVariant() : QVariant(QStringLiteral("2024-02-01")), seqRemessa});
}

Origem feitoAqui(const QString& trabalho)
{
    // The mark is made for the folder that holds trabalho, not for trabalho itself. An empty
    // answer is kept as a null marca, and resumo is left null.
    const QString marca = files::markFolder(QFileInfo(trabalho).path());
    return {ui::desk().name(), marca.isEmpty() ? QVariant() : QVariant(marca), QVariant()};
}

void registraEspera(qint64 numero, int conta, const QString& arquivo, const QString& trabalho, const Origem& origem)
{
    db::exec(QStringLiteral("INSERT INTO RemessasPendentes (SeqRemessa, ContaBancaria_ID, Arquivo, ArquivoTrabalho, "
                            "Estacao, MarcaPasta, Resumo) VALUES (?, ?, ?, ?, ?, ?, ?)"),
             {numero, conta, arquivo, trabalho, origem.estacao, origem.marca, origem.resumo});
}

void registraEspera(qint64 numero, int conta, const QString& arquivo, const QString& trabalho)
{
    registraEspera(numero, conta, arquivo, trabalho, feitoAqui(trabalho));
}

QString resumoDe(const QByteArray& bytes)
{
    // The CRC-32 is seeded with 0 and printed as 8 lowercase hexadecimal digits padded with zeros,
    // followed by the byte count. An empty array gives "00000000:0".
    return QStringLiteral("%1:%2")
        .arg(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())), 8, 16, QChar(u'0'))
        .arg(bytes.size());
}

void registraEsperaComRecibo(qint64 numero, int conta, const QString& arquivo, const QString& trabalho)
{
    // When the work file is absent, the digest is taken of the bytes "interrompido", so both the
    // record and the receipt still carry a digest.
    const QString resumo = resumoDe(QFileInfo::exists(trabalho) ? leArquivo(trabalho) : QByteArray("interrompido"));
    Origem origem = feitoAqui(trabalho);
    origem.resumo = resumo;
    registraEspera(numero, conta, arquivo, trabalho, origem);
    // What a receipt holds: the digest on its first line, then a word for whoever finds it.
    QFile f(trabalho + QStringLiteral(".recibo"));
    // ASSERT_TRUE returns from this void function when it fails, so no receipt is written. By then
    // the database record is already in place.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The digest holds only hexadecimal digits, a colon and decimal digits, so toLatin1 keeps it
    // unchanged.
    f.write(resumo.toLatin1() + "\nRecibo.\n");
}

QStringList semMarca(QStringList nomes)
{
    // Every entry equal to kMarca is dropped, not just the first one.
    nomes.removeAll(kMarca);
    return nomes;
}

QStringList semRecibos(QStringList nomes)
{
    // Receipts are removed by suffix first, then the mark through semMarca.
    nomes.removeIf([](const QString& n) { return n.endsWith(QStringLiteral(".recibo")); });
    return semMarca(nomes);
}

QString aguardaEm(qint64 numero, const QString& pasta, const QString& oculto, const QString& estacao, const QString& vista)
{
    // The multi-argument arg() fills every %1 at once in a single pass. Text inside pasta or
    // oculto that looks like "%2" is therefore not substituted again. %2 is empty when no desk was
    // recorded.
    return QStringLiteral("A remessa %1 foi registrada e seus boletos foram marcados como enviados, mas a geração foi "
                          "interrompida antes de o arquivo receber o nome \"Remessa %1.txt\". O arquivo foi escrito%2 na "
                          "pasta %3, com o nome oculto \"%4\", e aguarda lá esse nome. Porém %5: aqui não é possível "
                          "gravá-lo nem saber se ele já foi gravado.\n\nPara gravar a remessa %1 nesta estação, abra a "
                          "página \"Gerados\", escolha a remessa %1 e clique em \"Gerar Remessa\". Se o arquivo da "
                          "remessa %1 já tiver sido enviado ao banco, esta será uma segunda cópia.")
        .arg(QString::number(numero), estacao.isEmpty() ? QString() : QStringLiteral(" pela estação \"%1\"").arg(estacao), pasta,
             oculto, vista);
}

QString emAndamento(qint64 numero, const QString& estacao, const QString& pasta)
{
    return QStringLiteral("A remessa %1 está sendo gravada neste momento por outra geração de remessa, iniciada na estação "
                          "\"%2\", que dará ao arquivo o nome \"Remessa %1.txt\" na pasta %3. Aguarde que ela termine; se "
                          "ela não terminar, clique em \"Gerar Remessa\" novamente.")
        .arg(QString::number(numero), estacao, pasta);
}

QString travaRecusada(qint64 numero, const QString& estacao, const QString& pasta, const QString& oculto)
{
    return QStringLiteral("A remessa %1 foi registrada e seus boletos foram marcados como enviados, e seu arquivo foi escrito "
                          "pela estação \"%2\" na pasta %3, com o nome oculto \"%4\", para receber depois o nome \"Remessa "
                          "%1.txt\". Porém essa pasta recusou a trava do arquivo, sem que se veja outra estação usando-o: não "
                          "é possível saber se a geração que o escreveu ainda está em andamento, nem concluí-la agora.\n\n"
                          "Peça ao responsável pela rede que verifique como a pasta compartilhada está montada nesta estação "
                          "e clique em \"Gerar Remessa\" novamente. Ou, para gravar a remessa %1 nesta estação, abra a página "
                          "\"Gerados\", escolha a remessa %1 e clique em \"Gerar Remessa\". Se o arquivo da remessa %1 já "
                          "tiver sido enviado ao banco, esta será uma segunda cópia.")
        .arg(QString::number(numero), estacao, pasta, oculto);
}

QString outraPasta(const QString& pasta)
{
    // This text, pastaIncerta, trabalhoIncompleto and pastaInvisivel are the kinds of text
    // aguardaEm puts in its %5, after "Porém".
    return QStringLiteral("a pasta %1 que esta estação vê agora não é aquela em que ele foi escrito").arg(pasta);
}

QString pastaIncerta(const QString& pasta)
{
    return QStringLiteral("não há como saber se a pasta %1 que esta estação vê agora é aquela em que ele foi escrito").arg(pasta);
}

QString trabalhoIncompleto(const QString& pasta)
{
    return QStringLiteral("o arquivo com esse nome oculto que esta estação vê na pasta %1 não tem os bytes que foram "
                          "escritos nele (pode ser parte de uma cópia da pasta feita enquanto ele era escrito)")
        .arg(pasta);
}

QString pastaInvisivel(const QString& motivo)
{
    return QStringLiteral("esta estação não consegue ver essa pasta (%1)").arg(motivo);
}

QMap<qint64, QStringList> ondeEstao(const QStringList& pastas)
{
    QMap<qint64, QStringList> onde;
    for (const QString& pasta : pastas) {
        // Hidden entries are listed so that work files under hidden names are read too. Sorting by
        // name puts each boleto's list in folder order, then name order.
        for (const QFileInfo& f : QDir(pasta).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
            // Every other file is read whole, whatever its extension, and split on LF only. Each
            // line therefore keeps its CR, which lies past position 57. Lines shorter than 57
            // bytes are passed over. toLongLong drops the leading zeros, so "000000000000001"
            // becomes key 1, and a file that carries a number twice is listed twice.
            if (f.fileName() == kMarca)
                continue;
            // CNAB 240: the segment's letter at position 14 and, in Caixa's segment P, the Nosso
            // Número at 43-57.
            for (const QByteArray& linha : leArquivo(f.filePath()).split('\n'))
                if (linha.size() >= 57 && linha.at(13) == 'P')
                    onde[linha.mid(42, 15).toLongLong()] << f.filePath();
        }
    }
    return onde;
}

namespace {

// The child generation runs on this fixed day and time, so its records do not depend on the clock.
const QDate kDia(2024, 3, 12);
const QTime kHora(9, 0);

// A generation in a process of its own, at the desk this process was when it started it. Its
// arguments: "gera" ("Gerar Remessa") or "geraNovamente" ("Gerados"), the database file, the
// account, the file, the number, and the desk's name. It says each step by its number.
const testing_support::StoppedRun::Body
    gerando("gerando", [](const QStringList& args, const testing_support::StoppedRun::Reached& chegou) {
        // The desk takes its name from the last argument, which paradaEm reads from the parent's
        // desk, and it lives for the whole body.
        const testing_support::FakeDesk mesa(args.at(5));
        // The child opens the database file under its own connection name, separate from any
        // connection the parent holds.
        const QSqlDatabase c = db::open(args.at(1), QStringLiteral("filho"));
        const int conta = args.at(2).toInt();
        const qint64 numero = args.at(4).toLongLong();
        // Each step is reported as its number in decimal, the same text paradaEm gives StoppedRun
        // as the step to stop at.
        const remessa::Observador o = [&](remessa::Etapa e) { chegou(QString::number(int(e))); };
        // gera takes the file before the number, while geraNovamente takes the number before the
        // file.
        const remessa::Resultado r = args.at(0) == u"gera" ? remessa::gera(c, conta, args.at(3), numero, kDia, kHora, o)
                                                           : remessa::geraNovamente(c, conta, numero, args.at(3), kDia, kHora, o);
        // The exit status is 0 only for Gravado; every other state gives 1.
        return r.estado == remessa::Resultado::Gravado ? 0 : 1;
    });

std::unique_ptr<testing_support::StoppedRun> paradaEm(const char* unidade, const QString& banco, int conta,
                                                      const QString& destino, qint64 numero, remessa::Etapa etapa)
{
    // The argument order is the one gerando reads by index: unit, database, account, destination,
    // number, then the desk's name, which is read here in the parent when the run is created.
    return std::make_unique<testing_support::StoppedRun>(QString::number(int(etapa)), gerando,
                                                         QStringList{QString::fromLatin1(unidade), banco, QString::number(conta),
                                                                     destino, QString::number(numero), ui::desk().name()});
}

} // namespace

std::unique_ptr<testing_support::StoppedRun> geracaoParada(const QString& banco, int conta, const QString& destino, qint64 numero,
                                                           remessa::Etapa etapa)
{
    return paradaEm("gera", banco, conta, destino, numero, etapa);
}

std::unique_ptr<testing_support::StoppedRun> reescritaParada(const QString& banco, int conta, qint64 numero,
                                                             const QString& destino, remessa::Etapa etapa)
{
    // reescritaParada takes the number before the destination, but paradaEm takes them the other
    // way round.
    return paradaEm("geraNovamente", banco, conta, destino, numero, etapa);
}

QByteArray leArquivo(const QString& caminho)
{
    QFile f(caminho);
    // A file that cannot be opened gives an empty array, the same as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QStringList linhasDe(const QByteArray& bytes)
{
    // These are EXPECTs, so a file without the final CR LF is still split and returned.
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_FALSE(bytes.endsWith("\r\n\r\n"));
    // Latin-1 maps each byte to one character, so positions in the text match byte offsets in the
    // file.
    QStringList l = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    // The final CR LF leaves an empty last piece, which is dropped here: "A\r\nB\r\n" gives ["A",
    // "B"], and empty bytes give an empty list.
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

} // namespace remessa_testing
