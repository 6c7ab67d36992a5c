/*
 * Fills the settings of slip kind 5 and builds the other slips' form on the family form with them,
 * so the kind differs from the confederative form only in these values.
 */
#include "slips/RelOutrasGuias.h"

namespace slips {

ConfigFormaGuia configOutrasGuias()
{
    ConfigFormaGuia c;
    c.guia = 5;
    c.palavra = QStringLiteral("Outras Guias");
    c.documento = QStringLiteral("Outras Guias");
    c.assunto = QStringLiteral("Outras Guias ref. ");
    c.colunaConta = QStringLiteral("ContaOutrasGuias_ID");
    // Place of payment, instructions and the show-value switch are read from the union's
    // Orcamentaria columns.
    c.colunaLocal = QStringLiteral("LocalPgtoOrcamentaria");
    c.colunaInstrucoes = QStringLiteral("InstrucoesOrcamentaria");
    c.colunaMostrarValor = QStringLiteral("MostrarVrBoletoOrcamentaria");
    // With flagNoRegistrado set, both the unregistered list and the open boletos of the month keep
    // only employers whose Negocial column is set.
    c.flagPatronal = QStringLiteral("Negocial");
    c.flagNoRegistrado = true;
    c.seriePreImpresso = 2;
    // With no competence picker, the due date's month is the competence, which is why semBoletos
    // speaks of the due date.
    c.competenciaPropria = false;
    c.filtroCategoria = true;
    c.filtroCategoriaRegistrado = true;
    c.guiaSoPdfPorPatronal = true;
    // The caption and the suffix are the same text, so the percentage is labelled before it and
    // followed by it on the guide's header.
    c.rotuloPercFolha = QStringLiteral("% s/ folha Pagto.");
    c.sufixoPercFolha = QStringLiteral("% s/ folha Pagto.");
    c.textoPdfPatronal = QStringLiteral("Gerar PDF para empresas (um arquivo para cada empresa selecionada)");
    c.textoPdfEscritorio = QStringLiteral("Gerar PDF para escritório (um arquivo com todas empresas selecionadas)");
    c.parcela399 = QStringLiteral("001 / 001 ");
    c.textosLivres = true;
    c.segundoTituloGuia.clear(); // "CONTRIBUIÇÃO" with the percentage under it; the union's copy keeps "Negocial"
    c.objeto = QStringLiteral("formRelOutrasGuias");
    c.titulo = QStringLiteral("Impressão de Outras Guias");
    c.semBoletos = QStringLiteral("Não existem boletos processados para o vencimento indicado");
    return c;
}

TformRelOutrasGuias::TformRelOutrasGuias(QWidget* parent) : TformRelConfederativa(configOutrasGuias(), parent)
{
}

} // namespace slips
