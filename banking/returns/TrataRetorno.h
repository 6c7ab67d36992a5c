#pragma once
// Reading one bank return file end to end: recognise it, read it whole, post it in one
// transaction, print its lines into the write-off report after the commit, and move it to
// "Baixados" when asked. The receipts screen and the batch import hold one of these; the
// report stays open across files until the caller closes it.
#include "banking/returns/BaixaRetorno.h"
#include "platform/textprint/TextReport.h"

#include <QSqlDatabase>
#include <QStringList>

#include <functional>

namespace retornos {

class RetornoBancario {
public:
    explicit RetornoBancario(const QSqlDatabase& database = db::connection());

    // Result of TrataRetorno.
    enum Resultado : int {
        NaoLido = 0,  // nothing reported: stopped with a message, or not imported (its line says why)
        Lido = 1,     // read, posted and printed
        Invalido = 2, // not a return file: nothing read
    };
    int TrataRetorno(const QString& arquivo, bool moverArquivos);

    // The run: sets the total to 0 and opens the report (printer mapping, preview, graphic).
    void abreRelatorio();
    // "VALOR TOTAL :" of the run on the current line.
    void imprimeTotal();

    textprint::TextReport RDprint1;
    int lin = 6;
    qint64 totalRetornos = 0;
    // Files of the run not imported, not return files (each as "name (why)"), and imported but
    // left in place.
    QStringList naoImportados;
    QStringList invalidos;
    QStringList naoMovidos;
    // Why the last file was not read, when no message said so yet: set with Invalido, and with
    // NaoLido when the file's line in the report names the error; empty otherwise.
    QString motivo;
    // What the closing message adds about those files (empty when every file went well).
    QString avisoArquivos() const;

    // Called before a file is read (the screen commits its pending edits).
    std::function<void()> GravaPendentes;
    // Called now and then while a file is read (bytes read, size) and posted (items, -1), and
    // after each item posted.
    std::function<void(qint64, qint64)> progresso;
    std::function<void(int)> aposItem;

private:
    void cabecalho();
    void proximaLinha();
    void imprime(const LinhaBaixa& linha);
    void imprimeRotulo(const QString& rotulo, qint64 valor);
    int naoImportado(const QString& nome, const QString& erro);
    int invalido(const QString& nome, const QString& porque);
    QSqlDatabase m_db;
};

// The text of one report line at its columns (160 wide, trailing blanks dropped).
QString textoLinha(const LinhaBaixa& linha);

} // namespace retornos
