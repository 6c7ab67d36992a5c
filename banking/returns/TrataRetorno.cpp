/*
 * Runs one bank return file through recognition, reading, posting and reporting for
 * RetornoBancario. TrataRetorno picks the layout from the first non-blank line, checks the union
 * record, reads the whole file with leArquivo, and posts it with BaixaRetorno inside one immediate
 * transaction. Only after the commit does it print the resulting lines and move the file into a
 * Baixados folder beside it. The report state (lin, totalRetornos, motivo and the three file
 * lists) is kept across calls, and lines are printed only while the report is open. cabecalho runs
 * on every new page and sets lin back to 6.
 */
#include "banking/returns/TrataRetorno.h"

#include "core/data/UnionRecord.h"
#include "core/helpers/FuncoesRelatorio.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlRecord>
#include <QtNumeric>

namespace retornos {

namespace {

// Report width in characters, used by the constructor, the header rules and the final cut in
// textoLinha.
constexpr int kColunas = 160;

// The frames of the report lines, bars at the columns of the header's separators.
const QString kModelo = QStringLiteral(
    "         |                                                   |            |               |                |");
const QString kModeloInvalido = QStringLiteral(
    "                                                                          |               |                |");

// Writes texto over linha from a 1-based column, padding with spaces when linha is too short, so
// fields can go on an empty line as well as on a frame; a column below 1 writes nothing. Example:
// column 12 on a 5-character line pads it to 11 plus the text's length, then replaces from index
// 11.
void sobrepoe(QString& linha, int coluna, const QString& texto)
{
    const int inicio = coluna - 1;
    if (inicio < 0)
        return;
    if (linha.size() < inicio + texto.size())
        linha = linha.leftJustified(inicio + int(texto.size()), u' ');
    linha.replace(inicio, texto.size(), texto);
}

// Right-aligns texto so its last character lands on ultimaColuna. Example: a 4-character code
// ending at column 9 starts at column 6. A text wider than the space starts at column 1 and runs
// past the column instead of being cut.
void sobrepoeDireita(QString& linha, int ultimaColuna, const QString& texto)
{
    sobrepoe(linha, qMax(1, ultimaColuna - int(texto.size()) + 1), texto);
}

QString semBrancosFinais(QString t)
{
    while (t.endsWith(u' '))
        t.chop(1);
    return t;
}

} // namespace

// Picks the frame by form: an item puts its code right-aligned to column 9, its name cut to 50
// characters, its period and its contribution; an invalid line puts its message from column 1; a
// message line starts from an empty string. Value (ending at column 107) and result (from column
// 110) are added on any form, and the line is then cut to kColunas.
QString textoLinha(const LinhaBaixa& l)
{
    QString t;
    switch (l.forma) {
    case LinhaBaixa::Item:
        t = kModelo;
        sobrepoeDireita(t, 9, l.codigo);
        sobrepoe(t, 12, l.nome.left(50));
        sobrepoe(t, 64, l.periodo);
        sobrepoe(t, 77, l.contribuicao);
        break;
    case LinhaBaixa::Invalido:
        t = kModeloInvalido;
        sobrepoe(t, 1, l.mensagem);
        sobrepoe(t, 77, l.contribuicao);
        break;
    case LinhaBaixa::Mensagem:
        sobrepoe(t, 1, l.mensagem);
        break;
    }
    if (!l.valor.isEmpty())
        sobrepoeDireita(t, 107, l.valor);
    if (!l.resultado.isEmpty())
        sobrepoe(t, 110, l.resultado);
    return semBrancosFinais(t.left(kColunas));
}

RetornoBancario::RetornoBancario(const QSqlDatabase& database) : RDprint1(66, kColunas), m_db(database)
{
    RDprint1.setCharsPerInch(20);
    RDprint1.setTitle(QStringLiteral("Relatório de Recebimentos por Arquivo Magnético"));
    // Drawn, never sent as raw text: the preview and the paper show the page as it holds it,
    // accents included ("Gerado em : ... às ...").
    RDprint1.setRemoveAccents(false);
    // newPage calls cabecalho, so every page repeats the header and lin starts again at 6.
    RDprint1.onNewPage = [this](int) { cabecalho(); };
}

void RetornoBancario::abreRelatorio()
{
    // The run's lists are cleared here, so avisoArquivos speaks only of the files handled since
    // the report was opened.
    totalRetornos = 0;
    naoImportados.clear();
    invalidos.clear();
    naoMovidos.clear();
    motivo.clear();
    MapeiaImpressoras(RDprint1);
    RDprint1.setPreview(true);
    RDprint1.setGraphic(true);
    RDprint1.open();
}

void RetornoBancario::cabecalho()
{
    RDprint1.printCentered(2, 80, QStringLiteral("RELATORIO DE BAIXAS POR ARQUIVO MAGNETICO"));
    RDprint1.print(3, 1, QStringLiteral("Gerado em : ") + sysclock::now().toString(QStringLiteral("dd/MM/yyyy 'às ' hh:mm")));
    RDprint1.print(4, 1, QString(kColunas, u'-'));
    RDprint1.print(5, 1,
                   QStringLiteral("Patronal |Razao Social                                       | Periodo    | Contribuicao  "
                                  "| Valor          | Descricao"));
    RDprint1.print(61, 1, QString(kColunas, u'-'));
    lin = 6;
}

void RetornoBancario::proximaLinha()
{
    // Once lin passes 60, the last body line, a new page starts, and cabecalho puts lin back to 6.
    ++lin;
    if (lin > 60)
        RDprint1.newPage();
}

void RetornoBancario::imprime(const LinhaBaixa& linha)
{
    RDprint1.print(lin, 1, textoLinha(linha));
    proximaLinha();
}

void RetornoBancario::imprimeRotulo(const QString& rotulo, qint64 valor)
{
    // Uses the same columns as the contribution and value fields of the item lines. lin is not
    // advanced here; the callers do that.
    RDprint1.print(lin, 77, rotulo, textprint::Bold);
    const QString v = money::format(valor, true);
    RDprint1.print(lin, 107 - int(v.size()) + 1, v);
}

void RetornoBancario::imprimeTotal()
{
    imprimeRotulo(QStringLiteral("VALOR TOTAL :"), totalRetornos);
}

int RetornoBancario::naoImportado(const QString& nome, const QString& erro)
{
    // The error goes into motivo and, while the report is open, onto a report line, which matches
    // NaoLido's meaning that the file's line says why.
    naoImportados << nome;
    motivo = erro;
    if (RDprint1.isOpen()) {
        RDprint1.print(lin, 1, QStringLiteral("ARQUIVO NAO IMPORTADO: ") + nome + QStringLiteral(" - ") + erro);
        proximaLinha();
    }
    return NaoLido;
}

int RetornoBancario::invalido(const QString& nome, const QString& porque)
{
    // Nothing is printed for an invalid file; only the list and motivo record it.
    invalidos << nome + QStringLiteral(" (") + porque + u')';
    motivo = porque;
    return Invalido;
}

QString RetornoBancario::avisoArquivos() const
{
    QString t;
    if (!naoImportados.isEmpty())
        t += QStringLiteral("\n\nArquivos não importados: ") + naoImportados.join(QStringLiteral(", "));
    if (!invalidos.isEmpty())
        t += QStringLiteral("\n\nArquivos que não são arquivos de retorno válidos: ") + invalidos.join(QStringLiteral(", "));
    if (!naoMovidos.isEmpty())
        t += QStringLiteral("\n\nArquivos não movidos para a pasta Baixados (já existe um arquivo com o mesmo nome): ")
            + naoMovidos.join(QStringLiteral(", "));
    return t;
}

int RetornoBancario::TrataRetorno(const QString& arquivo, bool moverArquivos)
{
    // Cleared for each file, so a reason left by the previous file is never returned with this
    // one's result.
    motivo.clear();
    // Called before anything is read or opened, so the screen's pending edits are saved outside
    // the posting transaction.
    if (GravaPendentes)
        GravaPendentes();
    const QFileInfo info(arquivo);
    const QString nome = info.fileName();
    const QString naoRetorno = QStringLiteral("a primeira linha não é de um arquivo de retorno");

    // The file is recognised from its first line before it is read whole.
    Layout layout = Layout::Nenhum;
    {
        QFile f(arquivo);
        if (!f.open(QIODevice::ReadOnly))
            return naoImportado(nome, motivoErroArquivo(f));
        // Blank lines are skipped; no line end within a kilobyte is no return file.
        QByteArray primeira;
        // Up to 1000 lines are tried to find a non-blank one, each read with a limit of 1024
        // bytes. A piece with no line end that is not at the file's end means the line is longer
        // than the limit, so the file is rejected. A file whose first 1000 lines are all blank is
        // reported as empty.
        for (int n = 0; n < 1000 && !f.atEnd() && primeira.trimmed().isEmpty(); ++n) {
            primeira = f.readLine(1024);
            if (primeira.endsWith('\n'))
                primeira.chop(1);
            else if (!f.atEnd())
                return invalido(nome, naoRetorno);
        }
        if (primeira.trimmed().isEmpty())
            return invalido(nome, QStringLiteral("o arquivo está vazio"));
        layout = reconheceLayout(decodificaWindows1252(primeira));
    }
    if (layout == Layout::Nenhum)
        return invalido(nome, naoRetorno);

    const QSqlRecord sindicato = registroSindicato();
    // The 150-character guide return is read even when bank slips are disabled. This stop warns on
    // screen and leaves motivo empty, because the message has already told the user why.
    if (layout != Layout::Guia150 && !sindicato.value(QStringLiteral("Boletos")).toBool()) {
        ui::warning(QStringLiteral("Os boletos bancários não estão habilitados no cadastro do Sindicato."));
        naoImportados << nome;
        return NaoLido;
    }
    OpcoesLeitura opcoes;
    opcoes.sindicalAberta = sindicato.value(QStringLiteral("SindicalAberta")).toBool();
    opcoes.hoje = sysclock::today();

    LeituraRetorno leitura;
    try {
        leitura = leArquivo(arquivo, opcoes, progresso);
    } catch (const std::exception& e) {
        return naoImportado(nome, QString::fromStdString(e.what()));
    }
    if (leitura.invalido)
        return invalido(nome, leitura.detalhe);
    // A stop is shown to the user directly, so motivo stays empty here as well.
    if (!leitura.parada.isEmpty()) {
        ui::warning(leitura.parada);
        naoImportados << nome;
        return NaoLido;
    }

    // The run's total must hold this file's too, or nothing of it is posted.
    qint64 totalDaExecucao = 0;
    // The sum is checked before posting but stored only after the commit and printing, so a file
    // that fails to post leaves totalRetornos as it was.
    if (qAddOverflow(totalRetornos, leitura.total, &totalDaExecucao))
        return invalido(nome, QStringLiteral("o total dos arquivos lidos passa do maior valor que o sistema soma"));

    // One file, one transaction: every item or none.
    ResultadoBaixa resultado;
    try {
        receipts::ReceiptStore store(m_db);
        OpcoesBaixa ob;
        ob.sindicalAberta = opcoes.sindicalAberta;
        ob.hoje = opcoes.hoje;
        ob.usuario = receipts::carimbo();
        BaixaRetorno baixa(store, ob);
        // Forwards every item to aposItem and reports posting progress as (item, -1) once every
        // 1024 items, when item is 1023, 2047 and so on.
        baixa.aposItem = [this](int item) {
            if (aposItem)
                aposItem(item);
            // The window keeps answering while a long file is posted.
            if (progresso && item % 1024 == 1023)
                progresso(item, -1);
        };
        // Opened after the store and BaixaRetorno are built. An exception raised before the commit
        // returns NaoLido with the error's text.
        db::Transaction t(m_db, db::Transaction::Immediate);
        resultado = baixa.baixa(leitura);
        t.commit();
    } catch (const db::Error& e) {
        return naoImportado(nome, e.message());
    } catch (const std::exception& e) {
        return naoImportado(nome, QString::fromStdString(e.what()));
    }

    // Only committed files reach the report. For the guide return, a new page is started first
    // when lin is 59 or more, so the total and fee labels print together.
    if (RDprint1.isOpen()) {
        for (const LinhaBaixa& l : resultado.linhas)
            imprime(l);
        if (layout == Layout::Guia150) {
            if (lin >= 59)
                RDprint1.newPage();
            imprimeRotulo(QStringLiteral("VALOR TOTAL :"), leitura.total);
            proximaLinha();
            imprimeRotulo(QStringLiteral("VALOR TARIFA :"), leitura.totalTarifas);
            proximaLinha();
        }
    }
    totalRetornos = totalDaExecucao;

    if (moverArquivos) {
        // Only after the commit, and never over a file of the same name.
        const QDir pasta = info.absoluteDir();
        const QString destino = pasta.absoluteFilePath(QStringLiteral("Baixados/") + nome);
        // A missing folder, an existing file of the same name or a failed rename adds the file to
        // naoMovidos, but the result stays Lido because the file is already posted.
        if (!pasta.mkpath(QStringLiteral("Baixados")) || QFileInfo::exists(destino)
            || !QFile::rename(info.absoluteFilePath(), destino))
            naoMovidos << nome;
    }
    // Starts the next file on a fresh page when two body lines or fewer remain.
    if (RDprint1.isOpen() && lin >= 59)
        RDprint1.newPage();
    return Lido;
}

} // namespace retornos
