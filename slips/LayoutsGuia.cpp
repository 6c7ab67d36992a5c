#include "slips/LayoutsGuia.h"

#include "slips/PaginaMm.h"

#include "platform/db/Database.h"

namespace slips {

namespace {

using Pagina = PaginaMm;

QString pontilhado(const QString& inicio)
{
    return inicio + QString(qMax(3, 60 - int(inicio.size())), u'.') + QStringLiteral(":   R$ ____________");
}

} // namespace

DadosSindicato dadosSindicato(const QSqlRecord& s)
{
    DadosSindicato d;
    d.Nome = s.value(QStringLiteral("Nome")).toString();
    d.NomeAbrv = s.value(QStringLiteral("NomeAbrv")).toString();
    d.CNPJ = s.value(QStringLiteral("CNPJ")).toString();
    d.DescCNPJ = s.value(QStringLiteral("DescCNPJ")).toString();
    d.EndCompleto = s.value(QStringLiteral("EndCompleto")).toString();
    d.MunicipioUF = s.value(QStringLiteral("MunicipioUF")).toString();
    d.Fones = s.value(QStringLiteral("Fones")).toString();
    d.PercConfederativa = s.value(QStringLiteral("PercConfederativa")).toString();
    d.Logotipo.loadFromData(s.value(QStringLiteral("Logotipo")).toByteArray());
    return d;
}

report::Page paginaGuia(const DadosSindicato& s, const LinhaImpressao& l, const engine::CodigoGuia& codigo,
                        const QDate& vencimento, const QDate& competencia, const TextosGuia& t)
{
    Pagina p;
    const QString venc = vencimento.toString(QStringLiteral("dd/MM/yyyy"));
    const QString ref = competencia.toString(QStringLiteral("MM/yyyy"));

    // Header: the union.
    p.imagem(10, 10, 30, 24, s.Logotipo);
    p.texto(45, 10, 110, 6, s.Nome, 12, true);
    p.texto(45, 16, 110, 5, s.EndCompleto, 8);
    p.texto(45, 21, 110, 5, s.Fones, 8);
    p.texto(45, 26, 110, 5, s.DescCNPJ, 8);
    p.memo(45, 31, 110, 8, s.PercConfederativa, 7);
    p.caixa(160, 12, 40, 20, 0.4);
    p.texto(160, 14, 40, 8, t.titulo1, 11, true, Qt::AlignCenter);
    p.texto(160, 22, 40, 8, t.titulo2, 11, true, Qt::AlignCenter);

    // Contributor's copy.
    p.girado(197, 42, 10, 140, QStringLiteral("Via Contribuinte"));
    p.texto(10, 42, 180, 5, QStringLiteral("IDENTIFICAÇÃO DO CONTRIBUINTE"), 9, true);
    p.caixa(10, 47, 185, 26);
    p.texto(12, 48, 20, 5, QStringLiteral("Empresa"), 7);
    p.texto(32, 48, 160, 5, l.Empresa, 9, true);
    p.texto(12, 54, 20, 5, QStringLiteral("Endereço"), 7);
    p.texto(32, 54, 110, 5, l.Endereco, 9);
    p.texto(142, 54, 52, 5, l.Categoria, 8);
    p.texto(12, 60, 20, 5, QStringLiteral("Cidade"), 7);
    p.texto(32, 60, 160, 5, l.Cidade, 9);
    p.texto(12, 66, 20, 5, QStringLiteral("CNPJ"), 7);
    p.texto(32, 66, 160, 5, l.CNPJ, 9);

    p.texto(10, 76, 180, 5, QStringLiteral("CÁLCULO DO VALOR A RECOLHER"), 9, true);
    p.caixa(10, 81, 185, 28);
    p.texto(12, 83, 85, 5, QStringLiteral("Nº DE EMPREGADOS: _______"), 8);
    p.texto(100, 83, 90, 5, QStringLiteral("TOTAL DA FOLHA :   R$ ____________"), 8);
    p.texto(12, 90, 180, 5, pontilhado(QStringLiteral("VALOR ATÉ VENCIMENTO ")), 8);
    p.texto(12, 96, 180, 5, pontilhado(QStringLiteral("MULTA APÓS O VENCIMENTO ( 5% )")), 8);
    p.texto(12, 102, 180, 5, pontilhado(QStringLiteral("TOTAL A RECOLHER")), 8);

    p.texto(10, 112, 180, 5, QStringLiteral("INSTRUÇÕES PARA RECEBIMENTO"), 9, true);
    p.texto(12, 117, 180, 4.5, QStringLiteral("- PAGÁVEL EM QUALQUER AGÊNCIA DOS CORREIOS OU NA SEDE DO SINDICATO"), 8);
    p.texto(12, 121.5, 180, 4.5, QStringLiteral("- Após o vencimento, multa de 5%"), 8);
    p.texto(12, 126, 180, 4.5, QStringLiteral("- Após 30 dias do vencimento, recolher no Sindicato"), 8);

    p.campo(10, 133, 45, 11, QStringLiteral("Vencimento"), venc, Qt::AlignCenter, 10, true);
    p.campo(57, 133, 45, 11, QStringLiteral("Ref."), ref, Qt::AlignCenter, 10, true);
    p.campo(104, 133, 45, 11, QStringLiteral("Valor Recolhido"), QString());
    p.campo(151, 133, 44, 11, QStringLiteral("Autenticação Mecânica"), QString());

    for (int i = 0; i < codigo.blocos.size() && i < 4; ++i)
        p.texto(10 + i * 47, 148, 46, 5, codigo.blocos.at(i), 10, true);
    barcode::Options o;
    o.narrowMm = 0.31;
    o.ratio = 2.4;
    p.barras(10, 155, 13, codigo.codigoBarras, o);

    p.linha(10, 176, 200, 176, 0.2, Qt::DashLine);

    // Union's copy.
    p.girado(197, 180, 10, 100, QStringLiteral("Via Sindicato"));
    p.imagem(10, 180, 20, 16, s.Logotipo);
    p.texto(33, 181, 120, 6, s.Nome, 10, true);
    p.caixa(160, 180, 35, 14, 0.4);
    p.texto(160, 181, 35, 6, t.viaSindicato1, 9, true, Qt::AlignCenter);
    p.texto(160, 187, 35, 6, t.viaSindicato2, 9, true, Qt::AlignCenter);
    p.caixa(10, 198, 185, 16);
    p.texto(12, 199, 20, 5, QStringLiteral("Empresa"), 7);
    p.texto(32, 199, 110, 5, l.Empresa, 9, true);
    p.texto(142, 199, 52, 5, l.Categoria, 8);
    p.texto(12, 206, 30, 5, QStringLiteral("Escritório:"), 7);

    p.caixa(10, 216, 185, 22);
    p.texto(12, 218, 85, 5, QStringLiteral("Nº DE EMPREGADOS: _______"), 8);
    p.texto(100, 218, 90, 5, QStringLiteral("TOTAL DA FOLHA :   R$ ____________"), 8);
    p.texto(12, 225, 180, 5, pontilhado(QStringLiteral("VALOR ATÉ VENCIMENTO")), 8);
    p.texto(12, 231, 180, 5, pontilhado(QStringLiteral("MULTA APÓS O VENCIMENTO ( 5% ) ")), 8);

    p.campo(10, 241, 45, 11, QStringLiteral("Vencimento"), venc, Qt::AlignCenter, 10, true);
    p.campo(57, 241, 45, 11, QStringLiteral("Ref."), ref, Qt::AlignCenter, 10, true);
    p.campo(104, 241, 45, 11, QStringLiteral("Valor Recolhido"), QString());
    p.campo(151, 241, 44, 11, QStringLiteral("Autenticação Mecânica"), QString());
    return p.page;
}

QString nomeBanco(const QString& layout)
{
    if (layout == QStringLiteral("001"))
        return QStringLiteral("Banco do Brasil");
    if (layout == QStringLiteral("033"))
        return QStringLiteral("Santander");
    if (layout.startsWith(QStringLiteral("104")))
        return QStringLiteral("CAIXA");
    if (layout == QStringLiteral("399"))
        return QStringLiteral("HSBC");
    return QString();
}

QString codigoBancoImpresso(const QString& layout)
{
    if (layout == QStringLiteral("001"))
        return QStringLiteral("001-9");
    if (layout == QStringLiteral("033"))
        return QStringLiteral("033-7");
    if (layout.startsWith(QStringLiteral("104")))
        return QStringLiteral("104-0");
    if (layout == QStringLiteral("399"))
        return QStringLiteral("399-9");
    return QString();
}

QString valorImpresso(qint64 centavos)
{
    return centavos > 0 ? money::format(centavos) : QString();
}

barcode::Options barrasBoleto(const QString& layout)
{
    barcode::Options o;
    if (layout == QStringLiteral("033")) {
        o.narrowMm = 0.25;
        o.ratio = 3.0;
    } else {
        o.narrowMm = 0.31;
        o.ratio = 2.4;
    }
    return o;
}

double alturaBarrasBoleto(const QString& layout)
{
    return layout == QStringLiteral("001") ? 15 : 13;
}

report::Page paginaBoleto(const DadosSindicato& s, const LinhaImpressao& l, const engine::CodigoBoleto& c,
                          const TextosBoleto& t)
{
    Pagina p;
    const QString& lay = c.layout;
    const bool bb = lay == QStringLiteral("001");
    const bool santander = lay == QStringLiteral("033");
    const bool caixa = lay == QStringLiteral("104");
    const bool sicap = lay == QStringLiteral("104_SICAP");
    const bool b399 = lay == QStringLiteral("399");
    const bool comEndereco = bb || santander || caixa;
    const bool comCnpjPagador = bb || santander || caixa;
    const bool comCategoria = !santander;

    const QString venc = c.vencimento.toString(QStringLiteral("dd/MM/yyyy"));
    const QString valor = valorImpresso(c.valor);
    const QString cnpjSindicato = bb ? QStringLiteral("CNPJ: ") + s.CNPJ : s.CNPJ;
    const QString beneficiario = s.NomeAbrv + QStringLiteral(" - ") + cnpjSindicato;
    const QString rotuloAgencia =
        b399 ? QStringLiteral("Agência/Código do Cedente") : QStringLiteral("Agência/Código Beneficiário");
    const QString local = sicap ? QStringLiteral("Casas lotéricas, Agências da Caixa e Rede Bancária")
                                : t.localPagamento;
    const QString numeroCurto = c.nossoNumero;

    auto cabecalho = [&](double y) {
        if (!t.logoBanco.isNull())
            p.imagem(10, y, 40, 9, t.logoBanco);
        else
            p.texto(10, y, 45, 9, nomeBanco(lay), 13, true);
        p.linha(55, y, 55, y + 9, 0.4);
        p.texto(55, y, 20, 9, codigoBancoImpresso(lay), 13, true, Qt::AlignCenter);
        p.linha(75, y, 75, y + 9, 0.4);
        p.texto(76, y, 124, 9, c.linhaImpressa, 10, true, Qt::AlignRight | Qt::AlignVCenter);
        p.linha(10, y + 9, 200, y + 9, 0.4);
    };

    auto blocoPagador = [&](double y, double h, const QString& rotulo) {
        p.caixa(10, y, 190, h);
        p.texto(11, y + 0.3, 30, 3, rotulo, 6);
        QString primeira = l.Empresa;
        if (comCnpjPagador && !l.CNPJ.isEmpty())
            primeira += QStringLiteral(" - ") + l.CNPJ;
        p.texto(11, y + 3.5, 188, 4, primeira, 9, true);
        p.texto(11, y + 7.5, 188, 4, l.EndBairro, 8);
        p.texto(11, y + 11.5, 188, 4, l.CEPCidadeUF, 8);
        if (comCategoria) {
            p.texto(11, y + 15.5, 90, 4, l.Categoria, 8);
            p.texto(100, y + 15.5, 99, 4, l.Escritorio, 8);
        }
    };

    // Payer's receipt.
    cabecalho(10);
    p.campo(10, 19, 100, 10, QStringLiteral("Beneficiário"), beneficiario, Qt::AlignLeft, 8);
    p.campo(110, 19, 45, 10, rotuloAgencia, c.agenciaCodigo, Qt::AlignCenter, 8);
    p.campo(155, 19, 45, 10, QStringLiteral("Vencimento"), venc, Qt::AlignRight, 9, true);
    p.campo(10, 29, 50, 10, QStringLiteral("Nº documento"), c.numeroDocumento, Qt::AlignLeft, 8);
    p.campo(60, 29, 50, 10, QStringLiteral("Data do documento"), t.dataDocumento.toString(QStringLiteral("dd/MM/yyyy")),
            Qt::AlignCenter, 8);
    p.campo(110, 29, 45, 10, QStringLiteral("Nosso Número"), numeroCurto, Qt::AlignCenter, 8);
    p.campo(155, 29, 45, 10, QStringLiteral("(=) Valor documento"), valor, Qt::AlignRight, 9, true);
    p.caixa(10, 39, 190, 30);
    p.texto(11, 39.3, 120, 3, QStringLiteral("Instruções (Texto de responsabilidade do Beneficiário)"), 6);
    p.memo(11, 43, 188, 25, t.instrucoes, 8);
    blocoPagador(69, comCategoria ? 20 : 16, t.rotuloPagadorRecibo);
    p.texto(130, 90, 70, 4, QStringLiteral("Autenticação Mecânica"), 6, false, Qt::AlignRight | Qt::AlignVCenter);
    p.texto(10, 90, 60, 4, QStringLiteral("Recibo do Pagador"), 8, true);

    p.linha(10, 100, 200, 100, 0.2, Qt::DashLine);
    p.texto(150, 100.5, 50, 3, QStringLiteral("Corte na linha pontilhada"), 6, false,
            Qt::AlignRight | Qt::AlignVCenter);

    // Compensation slip.
    const double y0 = 106;
    cabecalho(y0);
    double y = y0 + 9;
    p.campo(10, y, 145, 9, QStringLiteral("Local de pagamento"), local, Qt::AlignLeft, 8);
    p.campo(155, y, 45, 9, QStringLiteral("Vencimento"), venc, Qt::AlignRight, 9, true);
    y += 9;
    p.caixa(10, y, 145, 13);
    p.texto(11, y + 0.3, 60, 3, QStringLiteral("Beneficiário"), 6);
    p.texto(11, y + 3.3, 143, 4.5, beneficiario, 8, true);
    if (comEndereco)
        p.texto(11, y + 8, 143, 4.5, s.EndCompleto + (bb ? QStringLiteral(" - ") + s.MunicipioUF : QString()), 7);
    p.campo(155, y, 45, 13, rotuloAgencia, c.agenciaCodigo, Qt::AlignRight, 8);
    y += 13;
    const QString dataDoc = t.dataDocumento.toString(QStringLiteral("dd/MM/yyyy"));
    p.campo(10, y, 32, 9, QStringLiteral("Data do documento"), dataDoc, Qt::AlignCenter, 8);
    p.campo(42, y, 38, 9, QStringLiteral("Nº documento"), c.numeroDocumento, Qt::AlignCenter, 8);
    p.campo(80, y, 20, 9, QStringLiteral("Espécie doc."), QString(), Qt::AlignCenter, 8);
    p.campo(100, y, 15, 9, QStringLiteral("Aceite"), QString(), Qt::AlignCenter, 8);
    p.campo(115, y, 40, 9, QStringLiteral("Data processamento"), dataDoc, Qt::AlignCenter, 8);
    p.campo(155, y, 45, 9, QStringLiteral("Nosso Número"), c.nossoNumero, Qt::AlignRight, 8);
    y += 9;
    p.campo(10, y, 40, 9, QStringLiteral("Carteira"), c.carteira, Qt::AlignCenter, 8);
    if (b399)
        p.campo(50, y, 50, 9, QStringLiteral("Unidade Cedente"), c.unidadeCedente, Qt::AlignCenter, 8);
    else
        p.caixa(50, y, 50, 9);
    p.caixa(100, y, 55, 9);
    p.campo(155, y, 45, 9, QStringLiteral("(=) Valor documento"), valor, Qt::AlignRight, 9, true);
    y += 9;
    p.caixa(10, y, 145, 36);
    p.texto(11, y + 0.3, 120, 3, QStringLiteral("Instruções (Texto de responsabilidade do Beneficiário)"), 6);
    p.memo(11, y + 4, 143, 31, t.instrucoes, 8);
    p.campo(155, y, 45, 12, QStringLiteral("(-) Desconto"), QString());
    p.campo(155, y + 12, 45, 12, QStringLiteral("(+) Mora / Multa"), QString());
    p.campo(155, y + 24, 45, 12, QStringLiteral("(=) Valor cobrado"), QString());
    y += 36;
    blocoPagador(y, comCategoria ? 20 : 16, QStringLiteral("Pagador"));
    y += comCategoria ? 20 : 16;
    p.texto(100, y + 0.5, 100, 4, QStringLiteral("Autenticação Mecânica - Ficha de Compensação"), 7, false,
            Qt::AlignRight | Qt::AlignVCenter);
    p.barras(12, y + 5, alturaBarrasBoleto(lay), c.codigoBarras, barrasBoleto(lay));
    if (caixa || sicap) {
        const double ys = y + 5 + alturaBarrasBoleto(lay) + 4;
        p.texto(10, ys, 190, 4,
                QStringLiteral("SAC CAIXA: 0800 726 0101 (informações, reclamações, sugestões e elogios)"), 7);
        p.texto(10, ys + 4, 190, 4,
                QStringLiteral("Para pessoas com deficiência auditiva ou de fala: 0800 726 2492"), 7);
        p.texto(10, ys + 8, 190, 4, QStringLiteral("Ouvidoria: 0800 725 7474 - caixa.gov.br"), 7);
    }
    return p.page;
}

} // namespace slips
