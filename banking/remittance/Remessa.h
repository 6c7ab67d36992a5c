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
    ArquivoGravado,     // the file is whole on the disk under its work name
    Carimbado,          // the boletos are stamped and the number recorded, not yet committed
    Confirmado,         // the stamp is committed, the file has no name yet
    TrabalhoRegistrado, // a file written again is whole on the disk and its waiting number's
                        // recorded work file; the work file an interrupted generation left is still there
    AnteriorRemovido,   // ... that earlier work file is gone; the file has no name yet
    Renomeado,          // the file has its name; its number still waits (a new one's record, or that
                        // of a file written again, not yet gone)
    EsperaEncerrada,    // the file has its name and its number waits no more; the receipt of its
                        // work file is not yet removed
};
using Observador = std::function<void(Etapa)>;

// Writes the account's waiting boletos into a file and stamps them with today and the file's
// number, in one immediate transaction: the number is taken, the boletos read again and checked,
// the file written under a work name in the file's folder and put on the disk, its receipt made
// beside it (files::Receipt: what shows a later run that a folder is one where that work file was
// made; when it cannot be made, nothing is stamped and the clerk reads why), the boletos stamped
// and the number recorded as waiting for its file (RemessasPendentes: the name the file must take,
// the work file that holds it, this desk, where it was made, the mark of the folder that holds it,
// made there first when that folder has none, and the digest of its bytes), and the transaction
// committed; only then does the file take its name, the record goes, and then the receipt. A
// failure before the commit stamps nothing and leaves no file under its name (what the export rules
// refuse, a folder under that name among them, is refused before the file is written; a name that
// is a link is written through, and the link stays); a file that cannot take its name after it
// (NaoNomeado) stays whole under its work name, recorded, as does the file of a process killed
// there: concluiInterrompidas names it, and geraNovamente writes the same file. First the folder is
// swept: the work files that generations interrupted before their commit left there and no
// generation holds (a live one, at this desk or another, holds its own) go, whatever their age,
// with the receipts of work files no longer recorded; a recorded number's work file and its receipt
// stay. `caminho` is the file's full name as proposed for `numeroProposto`; when another desk took
// that number meanwhile, a file named as proposed takes the new number's name.
Resultado gera(const QSqlDatabase& database, qint64 conta, const QString& caminho, qint64 numeroProposto, const QDate& hoje,
               const QTime& agora, const Observador& observador = {});

// Writes file `numero` of the account again, from its stamped boletos (cancelled and paid ones
// included), with the header count it first carried; stamps nothing. When the number waits for its
// file, that wait lasts until this file has its name: once the file is whole on the disk, with its
// receipt beside it, it becomes the number's recorded work file (with the name it is to take, made
// at this desk, its folder's mark and its digest), then the work file the interrupted generation
// left goes, with its receipt, then the file takes its name, and only then does the number wait no
// more (and then its receipt goes). A recorded work file thus leaves its place only by taking the
// number's name, and a run stopped at any step leaves either a whole work file that the clerk never
// got, which the account's next generation names, or a named file that generation says once. A file
// that cannot take its name throws; a waiting number's file then stays recorded, for that
// generation to name.
Resultado geraNovamente(const QSqlDatabase& database, qint64 conta, qint64 numero, const QString& caminho, const QDate& hoje,
                        const QTime& agora, const Observador& observador = {});

// A remittance of an account recorded as waiting for its file, as the account's next generation
// leaves it.
struct Interrompida {
    qint64 numero = 0;
    QString arquivo;      // the name its file takes
    bool gravada = false; // its file took that name; otherwise it still waits
    // Still waiting: its work file (its full name, as recorded), the desk that wrote it (empty when
    // the oldest version recorded it), and what this desk sees of the folder it was written in.
    QString trabalho;
    QString estacao;
    enum class Pasta {
        Outra,         // another folder under that path, with a mark other than the one recorded,
                       // made before the boletos were stamped: not the one it was written in
        Incerta,       // a folder under that path, which cannot be told to be that one or not (no
                       // mark recorded, none there, the one recorded, which a copy of it bears too,
                       // or another made since, which that folder may have been given again)
        Inacessivel,   // nothing this desk can look into (motivo says why)
        Incompleto,    // a file under the work file's name, but not the bytes written into it (what
                       // a copy of the folder made while it was written holds)
        EmAndamento,   // its generation lives on (it holds its work file or receipt), at the desk
                       // recorded or another, and is finishing it now
        TravaRecusada, // its work file or receipt is there, but the folder refused its lock with no
                       // holder seen: whether a generation still finishes it cannot be told
    };
    Pasta pasta = Pasta::Incerta;
    QString motivo;
};

// Finishes the account's remittances recorded as waiting for their file, this version's records
// and those of earlier versions alike, and answers each. One whose work file, or once it is named
// its receipt, a live generation holds (at this desk or another) is that generation's to finish:
// it is answered as being finished now. One whose work file or receipt is there, but whose lock the
// folder refuses with no holder seen, is answered as such: whether a generation still finishes it
// cannot be told. One whose work file no generation holds and that this desk finds takes the
// recorded name as it is, the very file its generation wrote and put on the disk, wherever the
// account's files go now, by the export rules: finding it shows that this desk looks into the
// folder where it was made, or a copy of it made since. But a file under that name whose bytes are
// not those recorded (their digest, of the kind its version recorded) is not it: a copy of the
// folder made while the work file was written holds part of it; the remittance still waits. One
// whose work file is not in the folder seen under its path took its name (a recorded work file
// leaves its place only so), whether or not that file is still there (the clerk may have sent it),
// but only if that folder is one it was made in, which only what its writing left there proves: the
// work file's receipt, holding its digest, which stays until the record goes, or a file under the
// remittance's name there that holds exactly its boletos (the work file's digest; for a record of
// an earlier version that kept none, its boletos as written again, but for the day and time of the
// writing). The folder's mark proves nothing of it: a copy of the folder made before the work file
// bears it too; a mark other than the one recorded tells another folder only where it was made
// before the boletos were stamped (the folder itself may have been given a new mark after its mark
// was removed).
// The desk proves nothing: a share not mounted leaves its empty mount point at the same path, a
// folder removed is made again empty, another mount namespace or desk sees a folder of its own
// there, a machine may be a clone of another.
// Without that proof, or where the folder cannot be looked into, the remittance still waits: its
// record stays, and it is answered as waiting, with its work file and what this desk sees of its
// folder, at every generation, until a generation that finds the work file names it or "Gerados"
// writes it again. The records of the files named go, so each of these is answered once, and then
// their receipts (without their lock, which nothing needs once the record is gone).
// A work file that is found but cannot be named, or something under its name that cannot be
// read, throws, with the number, where and why (and what was answered before it): its record
// stays, and nothing else is done.
QList<Interrompida> concluiInterrompidas(const QSqlDatabase& database, qint64 conta);
// What the clerk is told of each: "A remessa N, interrompida, foi gravada em <file>"; that another
// generation (begun at the desk recorded) is writing it now; or where its file waits, that the
// folder seen here is not that one (bears another mark, made before the stamp), or that there is no way to
// know whether it is, or that it cannot be seen, or that the folder refused its lock, and that
// "Gerados" writes it here, a second copy if the first was already sent.
QString avisoDeInterrompida(const Interrompida& r);

} // namespace remessa
