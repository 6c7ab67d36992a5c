/*
 * Prints a plain-text listing of employers whose Negocial is 0 or NULL, by code or by name.
 * GeraRelatorio runs ConsultaEmpNegocial, opens rpRelatorio and prints each row through
 * textprint::printRecord, using the text layout from ListagemEmpNegocial. On each new page,
 * rpRelatorioNewPage prints that layout's header and stores the line after it in linha, the
 * counter that printRecord receives for every record.
 */
#include "registries/listings/RelEmpNegocial.h"

#include "platform/db/Database.h"
#include "platform/textprint/ListingText.h"

#include <QComboBox>
#include <QFormLayout>
#include <QSqlError>

db::SqlText ConsultaEmpNegocial(int ordem)
{
    db::SqlText q;
    q.line(QStringLiteral("SELECT P.Patronal_ID, P.RazaoSocial"));
    q.line(QStringLiteral("FROM Patronais P"));
    // A NULL Negocial counts as none, so employers whose flag was never set are listed too. Active
    // and inactive employers are both included.
    q.line(QStringLiteral("WHERE P.Negocial = 0 OR P.Negocial IS NULL"));
    q.line(ordem == 0 ? QStringLiteral("ORDER BY P.Patronal_ID")
                      : QStringLiteral("ORDER BY P.RazaoSocial COLLATE PTBR, P.Patronal_ID"));
    return q;
}

report::Listing ListagemEmpNegocial()
{
    report::Listing l;
    l.name = QStringLiteral("Empresas sem Negocial");
    l.columns = {{QStringLiteral("Patronal_ID"), QStringLiteral("COD"), 12, Qt::AlignRight, report::Format::Code, 4},
                 {QStringLiteral("RazaoSocial"), QStringLiteral("NOME"), 120}};
    l.text.header = {QStringLiteral("COD  NOME                                         "), QString(80, u'=')};
    l.text.lastLine = 59;
    l.text.advance = 2;
    l.text.cells = {
        {QStringLiteral("Patronal_ID"), 0, 1},
        {QStringLiteral("RazaoSocial"), 0, 6, 75},
        // The rule under the last employer of a page would fall on the footer's frame.
        {{}, 1, 1, 0, 0, false, false, 59, [](const report::Row&) { return QString(80, u'='); }},
    };
    return l;
}

TformRelEmpNegocial::TformRelEmpNegocial(QWidget* parent) : TformRelatorioPagina(parent)
{
    setObjectName(QStringLiteral("formRelEmpNegocial"));
    setWindowTitle(QStringLiteral("Relatório de Empresas sem Negocial"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* form = new QFormLayout(Panel1);
    cbOrdem = criaOrdem({QStringLiteral("Código"), QStringLiteral("Nome")}, 0);
    form->addRow(QStringLiteral("Ordenar por"), cbOrdem);
    resize(360, 160);
}

void TformRelEmpNegocial::rpRelatorioNewPage(int pagina)
{
    // The base class handles the new page first, and only then is the text header printed below
    // it.
    TformRelatorioPagina::rpRelatorioNewPage(pagina);
    // The listing is rebuilt here only to read its text header. linha becomes the first free line
    // under that header.
    linha = textprint::printHeader(rpRelatorio, ListagemEmpNegocial().text);
}

void TformRelEmpNegocial::GeraRelatorio(char saida)
{
    if (!exigeOrdem(cbOrdem))
        return;
    QSqlQuery q;
    q.setForwardOnly(true);
    if (!ConsultaEmpNegocial(cbOrdem->currentIndex()).exec(q))
        throw db::Error(QStringLiteral("Não foi possível ler as empresas."), q.lastError().text());
    const QList<report::Row> linhas = report::rowsOf(q);
    if (semDados(linhas.isEmpty()))
        return;
    Titulo = QStringLiteral("Relatório de Empresas sem Negocial ordenado por ") + cbOrdem->currentText();
    // The title is set before open() so that it applies to the opened report.
    rpRelatorio.setTitle(Titulo);
    rpRelatorio.open();
    const report::Listing l = ListagemEmpNegocial();
    for (int i = 0; i < linhas.size(); ++i) {
        textprint::printRecord(rpRelatorio, l, linhas[i], linha);
        // Progress is reported as rows done against the total, for example 3 of 10 after the third
        // employer.
        progresso(i + 1, int(linhas.size()));
    }
    emiteTexto(saida);
}
