#pragma once
// What the release before this one (schema 8.0.1.6), whose desks an office keeps running until it
// has updated them all, does on a database of this release: the statements of its remittance unit
// on the table of waiting remittances, as it runs them (transcribed from that release's code).
#include <QString>

namespace previous_release {

// Its generation records, with the stamp, the work file and the desk that made it: its host name
// and the machine's id. Parameters: number, account, file, work file, desk, machine's id.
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
// An account's next generation reads what waits; a work file gone from its folder is taken as
// named only by the desk whose machine's id (the last column) was recorded, and not empty.
// Parameter: account.
inline const QString kPendentes = QStringLiteral("SELECT SeqRemessa, Arquivo, ArquivoTrabalho, Estacao, IdEstacao "
                                                 "FROM RemessasPendentes WHERE ContaBancaria_ID = ? ORDER BY SeqRemessa");
// The number waits no more. Parameter: number.
inline const QString kEsquece = QStringLiteral("DELETE FROM RemessasPendentes WHERE SeqRemessa = ?");

} // namespace previous_release
