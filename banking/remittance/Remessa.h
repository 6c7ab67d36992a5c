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
                       // the account's next generation names it, or "Gerados" writes it again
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
    ArquivoGravado,  // the file is whole under its temporary name
    Carimbado,       // the boletos are stamped and the number recorded, not yet committed
    Confirmado,      // the stamp is committed, the file has no name yet
    EsperaEncerrada, // a file written again: its number waits no more, the file has no name yet
    Renomeado,       // the file has its name: a new one's record not yet gone; one written again, the
                     // work file an interrupted generation left not yet gone
};
using Observador = std::function<void(Etapa)>;

// Writes the account's waiting boletos into a file and stamps them with today and the file's
// number, in one immediate transaction: the number is taken, the boletos read again and checked,
// the file written under a temporary name in the file's folder and put on the disk, the boletos
// stamped and the number recorded as waiting for its file (RemessasPendentes: the name the file
// must take and the work file that holds it), and the transaction committed; only then does the
// file take its name, and the record goes. A failure before the commit stamps nothing and leaves
// no file under its name (a folder standing under that name is refused before the file is
// written); a file that cannot take its name after it (NaoNomeado) stays whole under its work
// name, recorded, as does the file of a process killed there: concluiInterrompidas names it, and
// geraNovamente writes the same file. First the folder is swept: the work files that generations
// interrupted before their commit left there and no generation holds (a live one, at this desk or
// another, holds its own) go, whatever their age; a recorded number's work file stays.
// `caminho` is the file's full name as proposed for `numeroProposto`; when another desk took
// that number meanwhile, a file named as proposed takes the new number's name.
Resultado gera(const QSqlDatabase& database, qint64 conta, const QString& caminho, qint64 numeroProposto, const QDate& hoje,
               const QTime& agora, const Observador& observador = {});

// Writes file `numero` of the account again, from its stamped boletos (cancelled and paid ones
// included), with the header count it first carried; stamps nothing. Once the file is whole on
// the disk, and before it takes its name, the number waits no more (its record goes), so that,
// wherever the run stops, it is never named again nor called interrupted over a file the clerk
// may have sent; once it has its name, the work file an interrupted generation left goes. A file
// that cannot take its name throws, and the number waits again as it did.
Resultado geraNovamente(const QSqlDatabase& database, qint64 conta, qint64 numero, const QString& caminho, const QDate& hoje,
                        const QTime& agora, const Observador& observador = {});

// The account's remittances whose generation was interrupted after their number was recorded.
struct Interrompidas {
    QList<Resultado> gravadas;   // their work file took its recorded name (numero, arquivo)
    QList<Resultado> semArquivo; // their work file is gone: written only from the files generated
};
// Finishes the account's remittances recorded as waiting for their file: each whose work file no
// generation holds any more (a live one, at this desk or another, names its own) takes the
// recorded name as it is, the very file its generation wrote and put on the disk before the
// commit, wherever the account's files go now, and its record goes. A work file that is gone
// leaves the number recorded and said (semArquivo), until "Gerados" writes it; one whose file
// stands under its name already (its generation stopped right after naming it) waits no more and
// is said as named (gravadas), once.
// A file that cannot take its name throws, with the number, where and why (and the files named
// before it): its work file stays, and nothing else is done.
Interrompidas concluiInterrompidas(const QSqlDatabase& database, qint64 conta);
// What the clerk is told of such a file: "A remessa N, interrompida, foi gravada em <file>".
QString avisoDeConcluida(const Resultado& r);
// ... and of a number whose work file is gone: by number, with "Gerados" as the way to write it.
QString avisoSemArquivo(const Resultado& r);

} // namespace remessa
