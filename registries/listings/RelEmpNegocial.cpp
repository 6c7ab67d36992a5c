#include "registries/listings/RelEmpNegocial.h"

#include "platform/db/Database.h"
#include "registries/listings/TextoListagem.h"

#include <QComboBox>
#include <QFormLayout>
#include <QSqlError>

db::SqlText ConsultaEmpNegocial(int ordem)
{
    db::SqlText q;
    q.line(QStringLiteral("SELECT P.Patronal_ID, P.RazaoSocial"));
    q.line(QStringLiteral("FROM Patronais P"));
    q.line(QStringLiteral("WHERE P.Negocial = 0 OR P.Negocial IS NULL"));
    q.line(ordem == 0 ? QStringLiteral("ORDER BY P.Patronal_ID")
                      : QStringLiteral("ORDER BY P.RazaoSocial COLLATE PTBR, P.Patronal_ID"));
    return q;
}

TformRelEmpNegocial* formRelEmpNegocial = nullptr;

TformRelEmpNegocial::TformRelEmpNegocial(QWidget* parent) : TformRelatorioPagina(parent)
{
    setObjectName(QStringLiteral("formRelEmpNegocial"));
    setWindowTitle(QStringLiteral("Relatório de Empresas sem Negocial"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* form = new QFormLayout(Panel1);
    cbOrdem = new QComboBox(Panel1);
    cbOrdem->setObjectName(QStringLiteral("cbOrdem"));
    cbOrdem->addItems({QStringLiteral("Código"), QStringLiteral("Nome")});
    cbOrdem->setCurrentIndex(0);
    form->addRow(QStringLiteral("Ordenar por"), cbOrdem);
    resize(360, 160);
}

void TformRelEmpNegocial::rpRelatorioNewPage(int pagina)
{
    TformRelatorioPagina::rpRelatorioNewPage(pagina);
    rpRelatorio.print(5, 1, QStringLiteral("COD  NOME                                         "));
    rpRelatorio.print(6, 1, QString(80, u'='));
    linha = 7;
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
    rpRelatorio.setTitle(Titulo);
    rpRelatorio.open();
    for (int i = 0; i < linhas.size(); ++i) {
        const report::Row& r = linhas[i];
        if (linha >= 60)
            rpRelatorio.newPage();
        rpRelatorio.print(linha, 1, listagem::zeros(r.value(QStringLiteral("Patronal_ID")), 4));
        rpRelatorio.print(linha, 6, listagem::corta(r.value(QStringLiteral("RazaoSocial")), 75));
        if (linha + 1 != 60)
            rpRelatorio.print(linha + 1, 1, QString(80, u'='));
        linha += 2;
        progresso(i + 1, int(linhas.size()));
    }
    emiteTexto(saida);
}
