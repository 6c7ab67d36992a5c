#pragma once
// Sending boletos to the bank: the boletos of an account waiting to be sent, and the unit that
// numbers a remittance file, writes it and stamps its boletos, all or nothing.
#include "banking/remittance/Layouts.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTime>

#include <functional>

namespace remessa {

// The boletos of an account waiting to be sent (not sent, not cancelled, not paid), with their
// account and payer columns, in the order of their numbers. Fixed text, one parameter: the account.
QString sqlAguardando();
// The boletos of one file of an account (account, file number), in the order of their numbers.
QString sqlDoArquivo();
// The files generated, one line per account and number, newest first.
QString sqlGerados();

// "Remessa N.ext"; without an extension, "Remessa N".
QString nomeArquivo(qint64 numero, const QString& extensao);
// The next file number: the highest stamped on any boleto plus 1.
qint64 proximoNumero(const QSqlDatabase& database);

// Where an account's files go and how they end; its bank and layout.
struct DadosConta {
    bool existe = false;
    QString pasta;
    QString extensao;
    QString banco;
    QString tipoRemessa;
};
DadosConta dadosConta(const QSqlDatabase& database, qint64 conta);

// A boleto the bank cannot register: it stays waiting.
struct Retido {
    QString nossoNumero;
    QString pagador;
    QString motivo;
};

struct Resultado {
    enum Estado {
        Gravado,       // file written under its name (and, on a first send, its boletos stamped)
        NaoNomeado,    // boletos stamped with the number, but the file could not take its name (erro):
                       // it is written again from the files generated
        NadaAEnviar,   // no boleto to send
        ContaRecusada, // the account or the union cannot go into a file (problemas)
        TodosRetidos,  // every boleto was held back
    };
    Estado estado = NadaAEnviar;
    qint64 numero = 0; // the file's number
    QString arquivo;   // its full name
    int gravados = 0;
    QList<Retido> retidos;
    QStringList problemas;
    QString erro; // NaoNomeado: why the file has no name
};

// Steps of the unit, for whoever must see them happen (tests stop the unit there).
enum class Etapa {
    ArquivoGravado, // the file is whole under its temporary name
    Carimbado,      // the boletos are stamped, not yet committed
    Confirmado,     // the stamp is committed, the file has no name yet
    Renomeado,      // the file has its name
};
using Observador = std::function<void(Etapa)>;

// Writes the account's waiting boletos into a file and stamps them with today and the file's
// number, in one immediate transaction: the number is taken, the boletos read again and checked,
// the file written under a temporary name in the file's folder and put on the disk, the boletos
// stamped and the transaction committed; only then does the file take its name. A failure
// before the commit stamps nothing and leaves no file under its name (a folder standing under
// that name is refused before the file is written); a file that cannot take its name after it
// (NaoNomeado), or a process killed there, leaves the number stamped, and geraNovamente writes
// the same file. First the folder is swept: the work files that interrupted generations of the
// account's files left there and no generation holds (a live one, at this desk or another, holds
// its own) go, whatever their age, unless their number was recorded: those stay for
// concluiInterrompidas.
// `caminho` is the file's full name as proposed for `numeroProposto`; when another desk took
// that number meanwhile, a file named as proposed takes the new number's name.
Resultado gera(const QSqlDatabase& database, qint64 conta, const QString& caminho, qint64 numeroProposto, const QDate& hoje,
               const QTime& agora, const Observador& observador = {});

// Writes file `numero` of the account again, from its stamped boletos (cancelled and paid ones
// included), with the header count it first carried; stamps nothing.
Resultado geraNovamente(const QSqlDatabase& database, qint64 conta, qint64 numero, const QString& caminho, const QDate& hoje,
                        const QTime& agora, const Observador& observador = {});

// Finishes the account's remittances whose generation was interrupted after their number was
// recorded (the boletos stamped) and before their file took its name, as far as `pasta` shows
// them: each number whose work file no generation holds any more is written under its name
// ("Remessa N.ext" in `pasta`) as geraNovamente writes it, unless a file stands there already,
// and its work file goes; the other work files of interrupted generations go as gera() sweeps
// them. Answers the files written (their number and full name). A file that cannot be
// written throws, with the number, where and why: its work file stays, and nothing else is done.
QList<Resultado> concluiInterrompidas(const QSqlDatabase& database, qint64 conta, const QString& pasta, const QDate& hoje,
                                      const QTime& agora);
// What the clerk is told of such a file: "A remessa N, interrompida, foi gravada em <file>".
QString avisoDeConcluida(const Resultado& r);

} // namespace remessa
