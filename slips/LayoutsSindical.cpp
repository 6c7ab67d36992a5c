/*
 * Draws the union-contribution collection guide (GRCSU) for one employer on one A4 page through
 * PaginaMm, using the entity's data, the payer row, the Caixa collection code and the print
 * options. The page holds the contributor's copy with its entity, contributor and reference boxes,
 * then a receipt strip under the bank head, a cut line, and the bank's compensation slip with the
 * bar code. The helpers share the box edges kEsq and kDir and the box height kH. Coordinates are
 * written 1 mm above where they print, because a last pass moves every item down by that much.
 */
#include "slips/LayoutsSindical.h"

#include "slips/PaginaMm.h"

namespace slips {

// Builds the payer's one-line address. The street always comes first, and each other part is
// appended with its separator only when it is not empty. Example: street "Rua A", number "10", no
// complement, district "Centro" and CEP "01000-000" give "Rua A, 10 - Centro - CEP : 01000-000",
// followed by the city and state. An empty street with a number gives a leading ", 10".
QString enderecoCompletoSindical(const LinhaImpressao& l)
{
    QString t = l.Logradouro;
    auto parte = [&t](const QString& prefixo, const QString& valor) {
        if (!valor.isEmpty())
            t += prefixo + valor;
    };
    parte(QStringLiteral(", "), l.Numero);
    parte(QStringLiteral(" - "), l.Complemento);
    parte(QStringLiteral(" - "), l.Bairro);
    parte(QStringLiteral(" - CEP : "), l.CEP);
    parte(QStringLiteral(" - "), l.Cidade);
    parte(QStringLiteral(" - "), l.UF);
    return t;
}

namespace {

// Every full-width box spans kEsq to kDir, 192 mm.
constexpr double kEsq = 8;   // left edge of the boxes
constexpr double kDir = 200; // right edge
constexpr double kH = 8;     // height of a labelled box

// A bold 8-point section heading across the full box width.
void titulo(PaginaMm& p, double y, const QString& t)
{
    p.texto(kEsq, y, kDir - kEsq, 4, t, 8, true);
}

// Bank's name or logo, "104-0" and the typable line.
void cabecalhoBanco(PaginaMm& p, double y, const DadosEntidade& e, const engine::CodigoGuiaSindical& c)
{
    // The head is 7 mm tall, with the code box between 46 and 64 mm. The bank is always Caixa, so
    // the code is fixed and "CAIXA" replaces a missing logo. The closing rule at y + 7 is where
    // the next row starts.
    if (!e.logoBanco.isNull())
        p.imagem(kEsq, y, 36, 7, e.logoBanco);
    else
        p.texto(kEsq, y, 36, 7, QStringLiteral("CAIXA"), 13, true);
    p.linha(46, y, 46, y + 7, 0.4);
    p.texto(46, y, 18, 7, QStringLiteral("104-0"), 12, true, Qt::AlignCenter);
    p.linha(64, y, 64, y + 7, 0.4);
    p.texto(65, y, kDir - 65, 7, c.linhaImpressa, 10, true, Qt::AlignRight | Qt::AlignVCenter);
    p.linha(kEsq, y + 7, kDir, y + 7, 0.4);
}

void caixasContribuicao(PaginaMm& p, double y)
{
    const QStringList rotulos{QStringLiteral("(=) Valor do Documento"), QStringLiteral("(-) Desconto/Abatimento"),
                              QStringLiteral("(-) Outras Deduções"),    QStringLiteral("(+) Mora/Multa"),
                              QStringLiteral("(+) Outros Acréscimos"),  QStringLiteral("(=) Valor Cobrado")};
    // Six equal boxes, 192 / 6 = 32 mm each, all left empty for hand filling.
    const double w = (kDir - kEsq) / rotulos.size();
    for (int i = 0; i < rotulos.size(); ++i)
        p.campo(kEsq + i * w, y, w, kH, rotulos.at(i), QString());
}

} // namespace

report::Page paginaGuiaSindical(const DadosEntidade& e, const LinhaImpressao& l, const engine::CodigoGuiaSindical& c,
                                const OpcoesGuiaSindical& o)
{
    PaginaMm p;
    // The year prints as a plain integer, and today's date fills both the document date and the
    // processing date on the bank's copy.
    const QString venc = o.vencimento.toString(QStringLiteral("dd/MM/yyyy"));
    const QString exercicio = QString::number(o.exercicio);
    const QString hoje = o.hoje.toString(QStringLiteral("dd/MM/yyyy"));
    const Qt::Alignment direita = Qt::AlignRight;

    // Contributor's copy.
    p.girado(1, 2, 5, 130, QStringLiteral("1ª Via - Contribuinte"));
    // As in the bank heads, "CAIXA" is printed in place of a missing logo.
    if (!e.logoBanco.isNull())
        p.imagem(kEsq, 2, 36, 8, e.logoBanco);
    else
        p.texto(kEsq, 2, 36, 8, QStringLiteral("CAIXA"), 14, true);
    p.texto(46, 2, 154, 6, QStringLiteral("GRCSU - Guia de Recolhimento da Contribuição Sindical Urbana "), 11, true);
    // Here the Caixa service lines sit in the top band, beside the due-date and year boxes.
    p.memo(46, 8.5, 104, 11,
           QStringLiteral("SAC CAIXA: 0800 726 0101 (informações, reclamações, sugestões e elogios)\n"
                          "Para pessoas com deficiência auditiva ou de fala: 0800 726 2492\n"
                          "Ouvidoria: 0800 725 7474 - caixa.gov.br"),
           6.5);
    p.campo(152, 9, 24, 9, QStringLiteral("Vencimento"), venc, direita, 10, true);
    p.campo(176, 9, 24, 9, QStringLiteral("Exercício"), exercicio, direita, 10, true);

    // The entity and contributor blocks are rows of kH-high labelled boxes at fixed heights: 24,
    // 32 and 40 mm, then 53, 61 and 69 mm.
    titulo(p, 20, QStringLiteral("Dados da Entidade Sindical"));
    p.campo(kEsq, 24, 130, kH, QStringLiteral("Nome da Entidade"), e.NomeAbrv);
    p.campo(138, 24, 62, kH, QStringLiteral("Código da Entidade Sindical"), c.codigoEntidade);
    p.campo(kEsq, 32, 100, kH, QStringLiteral("Endereço"), e.Endereco);
    p.campo(108, 32, 22, kH, QStringLiteral("Número"), e.Numero);
    p.campo(130, 32, 30, kH, QStringLiteral("Complemento"), e.Complemento);
    p.campo(160, 32, 40, kH, QStringLiteral("CNPJ da Entidade"), e.CNPJ);
    p.campo(kEsq, 40, 70, kH, QStringLiteral("Bairro/Distrito"), e.Bairro);
    p.campo(78, 40, 30, kH, QStringLiteral("CEP"), e.CEP);
    p.campo(108, 40, 72, kH, QStringLiteral("Cidade/Município"), e.Municipio);
    p.campo(180, 40, 20, kH, QStringLiteral("UF"), e.UF);

    titulo(p, 49, QStringLiteral("Dados do Contribuinte"));
    p.campo(kEsq, 53, 130, kH, QStringLiteral("Nome/Razão Social/Denominação Social"), l.Empresa);
    p.campo(138, 53, 62, kH, QStringLiteral("CPF/CNPJ/Código do Contribuinte"), l.CNPJ);
    p.campo(kEsq, 61, 100, kH, QStringLiteral("Endereço"), l.Logradouro);
    p.campo(108, 61, 22, kH, QStringLiteral("Número"), l.Numero);
    p.campo(130, 61, 70, kH, QStringLiteral("Complemento"), l.Complemento);
    p.campo(kEsq, 69, 30, kH, QStringLiteral("CEP"), l.CEP);
    p.campo(38, 69, 60, kH, QStringLiteral("Bairro/Distrito"), l.Bairro);
    p.campo(98, 69, 62, kH, QStringLiteral("Cidade/Município"), l.Cidade);
    p.campo(160, 69, 15, kH, QStringLiteral("UF"), l.UF);
    p.campo(175, 69, 25, kH, QStringLiteral("Código Atividade"), l.CNAEID);

    titulo(p, 78, QStringLiteral("Dados de Referência da Contribuição"));
    p.caixa(kEsq, 82, 100, 11);
    p.texto(kEsq + 1, 82.3, 40, 3, QStringLiteral("Categoria"), 6);
    const QStringList categorias{QStringLiteral("Patronal/Empregador"), QStringLiteral("Empregados"),
                                 QStringLiteral("Prof. Liberal"), QStringLiteral("Autônomos")};
    // Four tick boxes 25 mm apart; only the second, "Empregados", is ever marked.
    for (int i = 0; i < categorias.size(); ++i) {
        const double x = kEsq + 1 + i * 25;
        p.caixa(x, 86.5, 3.5, 3.5);
        if (i == 1)
            p.texto(x, 86.5, 3.5, 3.5, QStringLiteral("X"), 8, true, Qt::AlignCenter);
        p.texto(x + 4, 86, 20.5, 4.5, categorias.at(i), 6);
    }
    p.campo(108, 82, 46, 11, QStringLiteral("Capital Social - Empresa"), QString());
    p.campo(154, 82, 46, 11, QStringLiteral("Capital Social - Estabelecimento"), QString());
    // Three equal boxes of 64 mm each.
    const double w3 = (kDir - kEsq) / 3;
    p.campo(kEsq, 93, w3, kH, QStringLiteral("Nº Empregados Contribuintes"), QString());
    p.campo(kEsq + w3, 93, w3, kH, QStringLiteral("Total Remuneração - Contribuintes"), QString());
    p.campo(kEsq + 2 * w3, 93, w3, kH, QStringLiteral("Total Empregados - Estabelecimento"), QString());
    titulo(p, 102, QStringLiteral("Dados da Contribuição"));
    caixasContribuicao(p, 106);

    // Receipt strip.
    cabecalhoBanco(p, 116, e, c);
    // The receipt strip has its head from 116 to 123 mm and one row of boxes down to 131 mm, with
    // the authentication caption below it.
    p.campo(kEsq, 123, 50, kH, QStringLiteral("Código do Cedente"), e.Codigo);
    p.campo(58, 123, 42, kH, QStringLiteral("Nosso Número"), c.nossoNumero);
    // The value is empty here, as it is in every value box on the page.
    p.campo(100, 123, 35, kH, QStringLiteral("Valor do Documento"), QString());
    p.campo(135, 123, 35, kH, QStringLiteral("Data Vencimento"), venc, Qt::AlignCenter);
    p.campo(170, 123, 30, kH, QStringLiteral("Exercício"), exercicio, Qt::AlignCenter);
    p.texto(120, 131.5, 80, 4, QStringLiteral("Autenticação Mecânica"), 7, false, Qt::AlignRight | Qt::AlignVCenter);

    // Cut line.
    p.linha(kEsq, 137, kDir, 137, 0.2, Qt::DashLine);
    p.texto(kEsq, 137.5, 40, 3, QStringLiteral("Recorte aqui"), 6);

    // Bank's copy.
    p.girado(1, 141, 5, 121, QStringLiteral("2ª Via - Banco"));
    cabecalhoBanco(p, 141, e, c);
    // The bank's copy stacks rows of kH from 148 mm: place of payment, beneficiary, document data
    // and bank use, then a 40 mm instructions box from 180 mm.
    double y = 148;
    p.campo(kEsq, y, 142, kH, QStringLiteral("Local de Pagamento"), e.LocalPgto);
    p.campo(150, y, 50, kH, QStringLiteral("Vencimento"), venc, direita, 10, true);
    y += kH;
    p.campo(kEsq, y, 142, kH, QStringLiteral("Beneficiário"), e.NomeAbrv);
    p.campo(150, y, 50, kH, QStringLiteral("Agência/Código Beneficiário"), c.agenciaCodigo, direita);
    y += kH;
    p.campo(kEsq, y, 30, kH, QStringLiteral("Data do Documento"), hoje, Qt::AlignCenter);
    // The document number is the employer's Patronal_ID.
    p.campo(38, y, 35, kH, QStringLiteral("Número do Documento"), QString::number(l.Patronal_ID), Qt::AlignCenter);
    p.campo(73, y, 22, kH, QStringLiteral("Esp. Docum."), QStringLiteral("GRCSU"), Qt::AlignCenter);
    p.campo(95, y, 15, kH, QStringLiteral("Aceite"), QString(), Qt::AlignCenter);
    p.campo(110, y, 40, kH, QStringLiteral("Data Processamento"), hoje, Qt::AlignCenter);
    p.campo(150, y, 50, kH, QStringLiteral("Nosso Número"), c.nossoNumero, direita);
    y += kH;
    p.campo(kEsq, y, 30, kH, QStringLiteral("Uso do Banco"), QString());
    p.campo(38, y, 22, kH, QStringLiteral("Carteira"), QStringLiteral("SIND"), Qt::AlignCenter);
    p.campo(60, y, 15, kH, QStringLiteral("Espécie"), QStringLiteral("R$"), Qt::AlignCenter);
    p.campo(75, y, 35, kH, QStringLiteral("Quantidade"), QString());
    p.campo(110, y, 40, kH, QStringLiteral("Valor"), QString());
    p.campo(150, y, 50, kH, QStringLiteral("(=) Valor do Documento"), QString());
    y += kH;
    p.caixa(kEsq, y, 142, 40);
    p.texto(kEsq + 1, y + 0.5, 60, 4, QStringLiteral("EXERC ") + exercicio, 9, true);
    p.texto(kEsq + 60, y + 0.5, 81, 4, QStringLiteral("BLOQUETO DE CONTRIBUIÇÃO SINDICAL URBANA"), 8, true,
            Qt::AlignRight | Qt::AlignVCenter);
    p.memo(kEsq + 1, y + 5.5, 140, 34, e.Instrucoes, 8);
    const QStringList valores{QStringLiteral("(-) Desconto/Abatimento"), QStringLiteral("(-) Outras Deduções"),
                              QStringLiteral("(+) Mora/Multa"), QStringLiteral("(+) Outros Acréscimos"),
                              QStringLiteral("(=) Valor Cobrado")};
    // Five 8 mm boxes fill the 40 mm height of the instructions box beside them.
    for (int i = 0; i < valores.size(); ++i)
        p.campo(150, y + i * 8, 50, 8, valores.at(i), QString());
    y += 40;
    p.caixa(kEsq, y, kDir - kEsq, 20);
    p.texto(kEsq + 1, y + 0.3, 30, 3, QStringLiteral("Pagador"), 6);
    p.texto(kEsq + 1, y + 3.5, 190, 4.5, l.Empresa, 9, true);
    p.texto(kEsq + 1, y + 8, 190, 4.5, enderecoCompletoSindical(l), 8);
    p.texto(kEsq + 1, y + 14.5, 30, 4, QStringLiteral("Pagador/Avalista:"), 7);
    y += 20;
    p.texto(kEsq, y + 1, 60, 4, QStringLiteral("Código de Barras"), 7);
    p.texto(100, y + 1, 100, 4, QStringLiteral("Ficha de Compensação/Autenticação Mecânica"), 7, false,
            Qt::AlignRight | Qt::AlignVCenter);
    barcode::Options b;
    b.narrowMm = 0.3;
    b.ratio = 3.0;
    // The bars sit at a fixed position instead of following y, which reaches 240 mm after the
    // payer block. Like everything else, they print 1 mm lower.
    p.barras(7.1, 248.2, 13.2, c.codigoBarras, b, 129.9);

    // The office's name goes at the foot only when the option asks for it and the row has one.
    if (o.nomeEscritorio && !l.Escritorio.isEmpty())
        p.texto(kEsq, 280, kDir - kEsq, 6, l.Escritorio, 10, true, Qt::AlignCenter);
    // The guide's band starts 1 mm below the paper's edge.
    for (report::Item& it : p.page.items)
        std::visit(
            [](auto& item) {
                using T = std::decay_t<decltype(item)>;
                // Lines move both ends. Every other item type in the variant is moved through its
                // rect, so any item type without a translatable rect member would not compile
                // here.
                if constexpr (std::is_same_v<T, report::LineItem>) {
                    item.from.ry() += 1;
                    item.to.ry() += 1;
                } else {
                    item.rect.translate(0, 1);
                }
            },
            it.data);
    return p.page;
}

} // namespace slips
