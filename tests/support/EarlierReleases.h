#pragma once
// What the releases before this one, whose desks an office keeps running until it has updated them
// all, do on a database of this release: the statements of their remittance units on the table of
// waiting remittances, as each runs them (transcribed from that release's code), by the schema
// version each release writes.
#include <QString>

// Schema 8.0.1.6: a waiting remittance's work file with the desk that made it (its host name and
// the machine's id); it takes a work file's absence from its folder for its naming only at the
// machine whose id it recorded, and names any work file it finds.
namespace release_8016 {

// Its generation records, with the stamp, the work file and the desk that made it. Parameters:
// number, account, file, work file, desk, machine's id.
inline const QString kGrava =
    QStringLiteral("INSERT INTO RemessasPendentes (SeqRemessa, ContaBancaria_ID, Arquivo, ArquivoTrabalho, Estacao, IdEstacao) "
                   "VALUES (?, ?, ?, ?, ?, ?)");
// The work files recorded, which its sweep of a folder leaves.
inline const QString kRegistrados = QStringLiteral("SELECT ArquivoTrabalho FROM RemessasPendentes");
// Whether a number written again from "Gerados" waits. Parameters: number, account.
inline const QString kEspera =
    QStringLiteral("SELECT Arquivo, ArquivoTrabalho FROM RemessasPendentes WHERE SeqRemessa = ? AND ContaBancaria_ID = ?");
// "Gerados" makes its own work file the waiting number's. Parameters: file, work file, desk,
// machine's id, number.
inline const QString kRegrava = QStringLiteral(
    "UPDATE RemessasPendentes SET Arquivo = ?, ArquivoTrabalho = ?, Estacao = ?, IdEstacao = ? WHERE SeqRemessa = ?");
// An account's next generation reads what waits, and finishes each row it reads. Parameter:
// account.
inline const QString kPendentes = QStringLiteral("SELECT SeqRemessa, Arquivo, ArquivoTrabalho, Estacao, IdEstacao "
                                                 "FROM RemessasPendentes WHERE ContaBancaria_ID = ? ORDER BY SeqRemessa");
// The number waits no more. Parameter: number.
inline const QString kEsquece = QStringLiteral("DELETE FROM RemessasPendentes WHERE SeqRemessa = ?");

} // namespace release_8016

// Schema 8.0.1.7: the work file with the mark of its folder and the SHA-256 of its bytes (64
// hexadecimal digits); it takes a work file's absence for its naming where the folder bears the
// mark recorded, or a file under the number's name holds that digest, and names any work file it
// finds.
namespace release_8017 {

// Parameters: number, account, file, work file, desk, the folder's mark, the SHA-256.
inline const QString kGrava =
    QStringLiteral("INSERT INTO RemessasPendentes (SeqRemessa, ContaBancaria_ID, Arquivo, ArquivoTrabalho, Estacao, MarcaPasta, "
                   "Resumo) VALUES (?, ?, ?, ?, ?, ?, ?)");
inline const QString kRegistrados = release_8016::kRegistrados;
inline const QString kEspera = release_8016::kEspera;
// Parameters: file, work file, desk, the folder's mark, the SHA-256, number.
inline const QString kRegrava = QStringLiteral("UPDATE RemessasPendentes SET Arquivo = ?, ArquivoTrabalho = ?, Estacao = ?, "
                                               "MarcaPasta = ?, Resumo = ? WHERE SeqRemessa = ?");
inline const QString kPendentes = QStringLiteral("SELECT SeqRemessa, Arquivo, ArquivoTrabalho, Estacao, MarcaPasta, Resumo "
                                                 "FROM RemessasPendentes WHERE ContaBancaria_ID = ? ORDER BY SeqRemessa");
inline const QString kEsquece = release_8016::kEsquece;

} // namespace release_8017

// Schema 8.0.1.8: the statements of 8.0.1.7, with a digest of the bytes' CRC-32 and count
// ("1a2b3c4d:7260000") and a receipt beside the work file; it checks a work file it finds against
// the digest, and takes its absence for its naming where the receipt, or a file under the number's
// name, holds that digest.
namespace release_8018 {

inline const QString kGrava = release_8017::kGrava;
inline const QString kRegistrados = release_8016::kRegistrados;
inline const QString kEspera = release_8016::kEspera;
inline const QString kRegrava = release_8017::kRegrava;
inline const QString kPendentes = release_8017::kPendentes;
inline const QString kEsquece = release_8016::kEsquece;

} // namespace release_8018
