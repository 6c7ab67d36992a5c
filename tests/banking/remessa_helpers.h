#pragma once
// Shared pieces of the remittance tests: a union, accounts, payers and boletos in a new
// database, and expected records assembled field by field.
#include "banking/remittance/Remessa.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

namespace testing_support {
class StoppedRun;
}

namespace remessa_testing {

// One field of an expected record: positions (from 1, inclusive) and the exact text.
struct Fld {
    int ini;
    int fim;
    QString v;
};

QString sp(int n);
QString z(int n);
QString pad(const QString& s, int w); // left, then spaces
QString num(const QString& s, int w); // zeros in front
QString num(qint64 n, int w);

// The record the fields make; fails the test when they leave a gap, overlap, or a text is not
// exactly as wide as its field.
QString registro(int tamanho, const std::vector<Fld>& campos, const char* nome);
// Compares a record written with the fields expected, field by field (naming the positions),
// then whole.
void confere(const QString& escrito, int tamanho, const std::vector<Fld>& campos, const QString& nome);

// The union record: CNPJ 11.222.333/0001-81, a NomeAbrv longer than 30 characters.
void preparaSindicato();
// Employer 15 (CNPJ, street with number), employer 16 (CEI), member 2/7 (CPF, street without
// number); towns from the reference data.
void preparaPagadores();
struct Conta {
    int id;
    const char* banco;
    const char* tipoRemessa;
    const char* agencia;
    const char* dvAgencia;
    const char* conta;
    const char* dvConta;
    const char* convenio;
    const char* carteira;
    const char* variacao;
    const char* tipoCobranca;
    const char* extensao;
    QString pasta;
};
void insereConta(const Conta& c);
// The union, the payers and account 1: a Caixa account of CNAB 240 whose files ("txt") go into
// `pasta`.
void preparaContaCaixa(const QString& pasta);
// A boleto; kind 1 is the member's, the others the employer's.
void insereBoleto(int conta, const QString& numero, int guia, int pagador, const QDate& vencimento, qint64 valor,
                  const QString& observacoes = {}, const QVariant& seqRemessa = {}, const QDate& periodo = QDate(2024, 3, 1));

// What a record of a waiting remittance keeps of where its work file was made: the desk's name,
// the identity of the mark of its folder and the digest of its bytes (null: not kept, as earlier
// versions kept none of them).
struct Origem {
    QVariant estacao;
    QVariant marca;
    QVariant resumo;
};
// A work file made now at this desk in the folder of `trabalho`: this desk's name and that
// folder's mark (made there when it has none; null when the folder is not there), no digest.
Origem feitoAqui(const QString& trabalho);
// Records remittance `numero` of account `conta` as waiting for its file `arquivo`, whose work file
// `trabalho` was made as `origem` says, as a generation interrupted after its commit leaves it.
void registraEspera(qint64 numero, int conta, const QString& arquivo, const QString& trabalho, const Origem& origem);
// ... made now at this desk (see feitoAqui()).
void registraEspera(qint64 numero, int conta, const QString& arquivo, const QString& trabalho);
// What is recorded of a file's bytes, its digest: their CRC-32 in 8 hexadecimal digits, a colon and
// their count.
QString resumoDe(const QByteArray& bytes);
// ... made now at this desk, as this version records it: with the digest of the work file's bytes
// (of "interrompido" when there is no work file) and the receipt its generation left beside it,
// holding that digest.
void registraEsperaComRecibo(qint64 numero, int conta, const QString& arquivo, const QString& trabalho);

// The name of the mark a folder of remittance files gets, as the README gives it.
inline const QString kMarca = QStringLiteral(".vorso-pasta");
// The names of a folder's entries but its mark.
QStringList semMarca(QStringList nomes);
// ... but the receipts of work files too (names ending ".recibo").
QStringList semRecibos(QStringList nomes);

// What the clerk reads of remittance `numero` still waiting for its file "Remessa N.txt": written
// (by the desk `estacao`; empty: an earlier version recorded none) into the folder `pasta` under the
// hidden name `oculto`, with what this desk sees of that folder (one of the three below).
QString aguardaEm(qint64 numero, const QString& pasta, const QString& oculto, const QString& estacao, const QString& vista);
// What the clerk reads of remittance `numero` ("Remessa N.txt") of the folder `pasta`, whose
// generation begun at the desk `estacao` is writing it now.
QString emAndamento(qint64 numero, const QString& estacao, const QString& pasta);
// ... whose work file or receipt, written by the desk `estacao` into `pasta` as `oculto`, the
// folder refuses to lock with no holder seen.
QString travaRecusada(qint64 numero, const QString& estacao, const QString& pasta, const QString& oculto);
QString outraPasta(const QString& pasta);         // another folder under that path
QString pastaIncerta(const QString& pasta);       // a folder that cannot be told to be that one
QString pastaInvisivel(const QString& motivo);    // no folder this desk can look into, and why
QString trabalhoIncompleto(const QString& pasta); // a file under the work file's name, not its bytes

// Where each boleto of account 1 (a Caixa account, CNAB 240) is, among the files of `pastas`
// (hidden ones included, but the mark): its Nosso Número and the full names of the files whose
// segment P carries it.
QMap<qint64, QStringList> ondeEstao(const QStringList& pastas);

// A desk generating the first file of account `conta` (proposed as `numero`, at `destino`) in a
// process of its own on the database file `banco`, as this desk (its name, in this process's
// working folder), on 12/03/2024 at 09:00, stopped at step
// `etapa` of the unit; the test kills it there or lets it go on (its exit
// status is then 0 when its file took its name).
std::unique_ptr<testing_support::StoppedRun> geracaoParada(const QString& banco, int conta, const QString& destino, qint64 numero,
                                                           remessa::Etapa etapa);

// The same of "Gerados" writing file `numero` of account `conta` again at `destino`.
std::unique_ptr<testing_support::StoppedRun> reescritaParada(const QString& banco, int conta, qint64 numero,
                                                             const QString& destino, remessa::Etapa etapa);

QByteArray leArquivo(const QString& caminho);
QStringList linhasDe(const QByteArray& bytes); // split at CR LF; the file must end with one

} // namespace remessa_testing
