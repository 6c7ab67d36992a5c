/*
 * The associative contribution's slip form, kind 4, reusing the confederative form with its own
 * configuration and overriding its hooks. The constructor adds a "list members" box to the dates
 * row. podeEmitir holds back printing and previewing for pre-printed boleto setups, and
 * montaDocumento renames guide documents. For guides, paginasGuia builds member-fee receipts from
 * the members of the competence month, doubled for paper. For boletos, ajustaBoleto sets the
 * amount and a caption before the code is calculated, and aposBoleto appends the member list after
 * each boleto.
 */
#include "slips/RelAssociativa.h"

#include "core/config/Settings.h"
#include "core/data/UnionRecord.h"
#include "platform/db/Database.h"
#include "platform/ui/Prompter.h"
#include "slips/LayoutsAssociativa.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QSqlRecord>

namespace slips {

// Fields left unset keep the defaults of ConfigFormaGuia; the list condition comes from
// condicaoPatronalAssociativa instead of a flag column.
ConfigFormaGuia configAssociativa()
{
    ConfigFormaGuia c;
    c.guia = 4;
    c.palavra = QStringLiteral("Associativa");
    c.documento = QStringLiteral("Boleto Associativa");
    c.assunto = QStringLiteral("Contribuição Associativa ref. ");
    c.colunaConta = QStringLiteral("ContaAssociativa_ID");
    c.colunaLocal = QStringLiteral("LocalPgtoAssociativa");
    c.colunaInstrucoes = QStringLiteral("InstrucoesAssociativa");
    c.colunaMostrarValor = QStringLiteral("MostrarVrBoletoAssociativa");
    c.condicaoLista = condicaoPatronalAssociativa();
    c.documentoComDataHora = false;
    c.objeto = QStringLiteral("formRelAssociativa");
    c.titulo = QStringLiteral("Impressão de Guias Associativas");
    return c;
}

TformRelAssociativa::TformRelAssociativa(QWidget* parent) : TformRelConfederativa(configAssociativa(), parent)
{
    ckMostraAssociados = new QCheckBox(QStringLiteral("Listar Associados"), this);
    ckMostraAssociados->setObjectName(QStringLiteral("ckMostraAssociados"));
    ckMostraAssociados->setChecked(true);
    // The base form ends the dates row with a stretch, so inserting at count - 1 puts the box
    // after the competence fields and before that stretch.
    linhaDatas->insertWidget(linhaDatas->count() - 1, ckMostraAssociados);
}

bool TformRelAssociativa::podeEmitir(Acao acao)
{
    const QSqlRecord s = registroSindicato();
    // Pre-printed applies only when the union uses boletos at all; a union printing guides is
    // never pre-printed here.
    const bool preImpresso = s.value(QStringLiteral("Boletos")).toBool() && s.value(QStringLiteral("PreImpresso")).toBool();
    if (preImpresso && (acao == Acao::Imprimir || acao == Acao::Visualizar)) {
        ui::message(QStringLiteral("Em fase de desenvolvimento."), QStringLiteral("Atenção"), ui::Icon::Warning, ui::Ok, this);
        return false;
    }
    return true;
}

report::Document TformRelAssociativa::montaDocumento(const QList<LinhaImpressao>& linhas, QStringList* pulados,
                                                     QString* erro) const
{
    report::Document doc = TformRelConfederativa::montaDocumento(linhas, pulados, erro);
    // Only in guide mode, when the union does not use boletos, is the document renamed; a boleto
    // document keeps the configured name.
    if (!registroSindicato().value(QStringLiteral("Boletos")).toBool())
        doc.name = QStringLiteral("Guia Associativa");
    return doc;
}

QList<report::Page> TformRelAssociativa::paginasGuia(const DadosSindicato& sindicato, const LinhaImpressao& linha,
                                                     const engine::CodigoGuia& codigo) const
{
    const QSqlRecord s = registroSindicato();
    TextosRecibo t;
    t.valorAssociativa = s.value(QStringLiteral("ValorAssociativa")).toLongLong();
    t.mensagem = mensagemDemitidos(s.value(QStringLiteral("email")).toString(), s.value(QStringLiteral("Fones")).toString());
    t.vencimento = dtVencimento->date();
    t.competencia = competencia();
    // The amounts come from the members of the employer for the competence month, so a receipt for
    // another month may show other totals.
    const ValoresAssociativa v = ValoresSocios(db::connection(), linha.Patronal_ID, t.competencia);
    QList<report::Page> paginas = paginasReciboAssociativa(sindicato, linha, v, codigo, t);
    // Printed and previewed: a copy for the employer and one for the union; a file holds one.
    if (acaoAtual() == Acao::Imprimir || acaoAtual() == Acao::Visualizar)
        paginas += QList<report::Page>(paginas);
    return paginas;
}

void TformRelAssociativa::ajustaBoleto(const LinhaImpressao& linha, engine::EntradaBoleto& entrada, TextosBoleto& textos) const
{
    // An unregistered boleto carries the members' total when the union prints it; a registered one
    // the amount its row holds.
    if (!linha.temBoleto && registroSindicato().value(QStringLiteral("ImprimirValorAssociativaBoleto")).toBool())
        entrada.valor = CalculaValorSocios(db::connection(), linha.Patronal_ID, 0, competencia());
    // The trimmed code is compared as a number, so " 399" and "399" both switch the payer caption
    // to "Sacado".
    if (entrada.conta.Banco_ID.trimmed().toInt() == 399)
        textos.rotuloPagadorRecibo = QStringLiteral("Sacado");
}

void TformRelAssociativa::aposBoleto(const LinhaImpressao& linha, const engine::CodigoBoleto& codigo,
                                     QList<report::Page>& paginas) const
{
    // The member list follows each boleto only while the box is checked, which it is by default.
    if (!ckMostraAssociados->isChecked())
        return;
    const QSqlRecord s = registroSindicato();
    QString mensagem;
    const QString cnpjEspecial = settings::installationCnpj();
    // Santander's list has no message; Caixa's only for the one installation that asked for it.
    const bool caixaComMensagem = !cnpjEspecial.isEmpty() && s.value(QStringLiteral("CNPJ")).toString().trimmed() == cnpjEspecial;
    // Layout "033" never carries the message; "104" carries it only when the installation CNPJ is
    // set and equals the union's; every other layout always does. An empty installation CNPJ
    // therefore means "104" lists never carry it.
    if (codigo.layout != QStringLiteral("033") && (codigo.layout != QStringLiteral("104") || caixaComMensagem))
        mensagem = mensagemDemitidos(s.value(QStringLiteral("email")).toString(), s.value(QStringLiteral("Fones")).toString());
    const ValoresAssociativa v = ValoresSocios(db::connection(), linha.Patronal_ID, competencia());
    paginas += paginasRelacaoAssociados(linha, v, competencia(), mensagem);
}

} // namespace slips
