/*
 * Lays out the printed slips as page-model pages in millimetres through PaginaMm. There are two
 * pages: the union's guide, whose lower part moves with the length of its instructions, and the
 * bank boleto, whose boxes and captions vary with the layout code. The guide's words come in a
 * TextosGuia, either the defaults or one filled by textosGuiaNegocial or textosGuiaSicap, and its
 * code in a CodigoGuia, which codigoGuiaDe derives from a SICAP boleto code. The union reaches
 * both pages as a DadosSindicato read from a query record, and the payer as a LinhaImpressao. Each
 * page function builds a fresh PaginaMm and returns its page, so calls share no state.
 */
#include "slips/LayoutsGuia.h"

#include "slips/PaginaMm.h"

#include "platform/db/Database.h"

namespace slips {

namespace {

using Pagina = PaginaMm;

// Pads `inicio` with dots up to 60 characters and then appends `fim`, never with fewer than three
// dots; the count is in characters, not printed width. Example: the 21 characters of "VALOR ATÉ
// VENCIMENTO " get 39 dots, while a 62-character start still gets 3.
QString pontilhado(const QString& inicio, const QString& fim)
{
    return inicio + QString(qMax(3, 60 - int(inicio.size())), u'.') + fim;
}

} // namespace

QString textoPulados(const QStringList& pulados)
{
    // With an empty list the message is only the heading and the blank line.
    return QStringLiteral("Os boletos dos pagadores abaixo não foram emitidos:\n\n") + pulados.join(u'\n');
}

TextosGuia textosGuiaNegocial(const QString& anoBase, const QString& parcela, const QString& desconto)
{
    // Starts from the confederative defaults, so titulo1 and viaSindicato1 keep "CONTRIBUIÇÃO" and
    // "Contribuição ", and the instructions memo stays empty.
    TextosGuia t;
    t.titulo2 = QStringLiteral("NEGOCIAL");
    t.titulo3 = desconto;
    // Leaves out the union's percentage text under its address in the header.
    t.percConfederativa = false;
    t.viaSindicato2 = QStringLiteral("Negocial");
    t.totalFolha = QStringLiteral("TOTAL DA FOLHA :  R$ ____________");
    t.fimPontilhado = QStringLiteral(":  R$ ____________");
    t.totalRecolher = QStringLiteral("T O T A L  A  R E C O L H E R");
    t.multaViaSindicato = QStringLiteral("MULTA APÓS O VENCIMENTO ( 5% )");
    // Six lines, so paginaGuia's instructions end at 117 + 6 × 4.5 = 144 mm and everything below
    // them moves down 13.5 mm.
    t.instrucoes = {QStringLiteral("PAGÁVEL EM QUALQUER AGÊNCIA DOS CORREIOS OU NA SEDE DO SINDICATO"),
                    QStringLiteral("Participação do Sindicato no Resultado: Renovação/Normas"),
                    QStringLiteral("Coletivas - Ano Base: ") + anoBase + QStringLiteral(" - Parcela nº   ") + parcela,
                    QStringLiteral("Obs.:  Após  o  vencimento  multa  de  5%  (cinco  por  cento)"),
                    QStringLiteral("cumulativamente  por  mês  de  atraso,   mais   a   atualização"),
                    QStringLiteral("monetária pelos índices de correção dos débitos trabalhistas.")};
    t.primeiraInstrucaoNegrito = true;
    // Without the reference, paginaGuia draws two 68 mm boxes in each value row instead of three
    // 45 mm ones.
    t.comReferencia = false;
    // Replaces the default "Escritório:" caption; the two pairs print 85 mm apart on the union's
    // copy, each value beside its caption.
    t.viaSindicatoCampos = {{QStringLiteral("Ano:"), anoBase}, {QStringLiteral("Parcela:"), parcela}};
    return t;
}

TextosGuia textosGuiaSicap(const QString& anoBase, const QString& parcela, const QString& desconto, const QString& localPagamento,
                           const QString& instrucoes)
{
    // Keeps every negotiated setting except the instructions, which become one line with the place
    // of payment plus the memo below it. In paginaGuia this gives yi = 117 + 4.5 + 17 = 138.5, so
    // the lower part moves down 8 mm.
    TextosGuia t = textosGuiaNegocial(anoBase, parcela, desconto);
    t.instrucoes = {localPagamento};
    t.memoInstrucoes = instrucoes;
    return t;
}

engine::CodigoGuia codigoGuiaDe(const engine::CodigoBoleto& sicap)
{
    // Copies only the bar code and the refusal. The printed blocks are recomputed from the bar
    // code by blocosArrecadacao, and every other field of the guide code keeps its default.
    engine::CodigoGuia g;
    g.codigoBarras = sicap.codigoBarras;
    g.blocos = engine::blocosArrecadacao(sicap.codigoBarras);
    g.recusa = sicap.recusa;
    return g;
}

DadosSindicato dadosSindicato(const QSqlRecord& s)
{
    // Reads each field by column name; a column missing from the record yields an invalid value
    // and so an empty string.
    DadosSindicato d;
    d.Nome = s.value(QStringLiteral("Nome")).toString();
    d.NomeAbrv = s.value(QStringLiteral("NomeAbrv")).toString();
    d.CNPJ = s.value(QStringLiteral("CNPJ")).toString();
    d.DescCNPJ = s.value(QStringLiteral("DescCNPJ")).toString();
    d.EndCompleto = s.value(QStringLiteral("EndCompleto")).toString();
    d.MunicipioUF = s.value(QStringLiteral("MunicipioUF")).toString();
    d.Fones = s.value(QStringLiteral("Fones")).toString();
    d.PercConfederativa = s.value(QStringLiteral("PercConfederativa")).toString();
    // An empty or unreadable blob leaves the logo a null image.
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
    // Only the confederative defaults draw the percentage text; both negotiated sets turn it off.
    if (t.percConfederativa)
        p.memo(45, 31, 110, 8, s.PercConfederativa, 7);
    p.caixa(160, 10, 40, 26, 0.4);
    p.texto(160, 11, 40, 7, t.titulo1, 11, true, Qt::AlignCenter);
    p.texto(160, 18, 40, 7, t.titulo2, 11, true, Qt::AlignCenter);
    // The third title goes in the lower part of the 26 mm title box, wrapped to 38 mm.
    if (!t.titulo3.isEmpty())
        p.memo(161, 26, 38, 9.5, t.titulo3, 7);

    // Contributor's copy.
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
    // The employee count and payroll total are blanks for hand filling; this guide prints no
    // amount.
    p.texto(12, 83, 85, 5, QStringLiteral("Nº DE EMPREGADOS: _______"), 8);
    p.texto(100, 83, 90, 5, t.totalFolha, 8);
    p.texto(12, 90, 180, 5, pontilhado(QStringLiteral("VALOR ATÉ VENCIMENTO "), t.fimPontilhado), 8);
    p.texto(12, 96, 180, 5, pontilhado(QStringLiteral("MULTA APÓS O VENCIMENTO ( 5% )"), t.fimPontilhado), 8);
    p.texto(12, 102, 180, 5, pontilhado(t.totalRecolher, t.fimPontilhado), 8);

    // Instructions: the section grows with its lines and memo; everything below moves down.
    p.texto(10, 112, 180, 5, QStringLiteral("INSTRUÇÕES PARA RECEBIMENTO"), 9, true);
    // yi tracks the bottom of the instructions section: each line takes 4.5 mm, starting at 117
    // mm.
    double yi = 117;
    for (int i = 0; i < t.instrucoes.size(); ++i, yi += 4.5)
        p.texto(12, yi, 180, 4.5, t.instrucoes.at(i), 8, i == 0 && t.primeiraInstrucaoNegrito);
    // The memo is built as a TextItem appended straight to the page's items: bold, top-aligned and
    // word-wrapped in a 16 mm box. It takes 17 mm of the section.
    if (!t.memoInstrucoes.isEmpty()) {
        report::TextItem memo;
        memo.rect = QRectF(12, yi + 0.5, 180, 16);
        memo.text = t.memoInstrucoes;
        memo.font = report::Font::arial(8, true);
        memo.align = Qt::AlignLeft | Qt::AlignTop;
        memo.wordWrap = true;
        report::Item it;
        it.data = memo;
        p.page.items.append(it);
        yi += 17;
    }
    // dy is how far the lower part moves. The default three lines end at 117 + 3 × 4.5 = 130.5 mm,
    // giving 0, and a shorter section never moves anything up.
    const double dy = qMax(0.0, yi - 130.5);

    // Both copies share this value row. comReferencia chooses between three boxes, one showing the
    // competence under "Ref.", and two wider ones; the authentication box is always at 151 mm.
    auto caixasValor = [&](double y) {
        if (t.comReferencia) {
            p.campo(10, y, 45, 11, QStringLiteral("Vencimento"), venc, Qt::AlignCenter, 10, true);
            p.campo(57, y, 45, 11, QStringLiteral("Ref."), ref, Qt::AlignCenter, 10, true);
            p.campo(104, y, 45, 11, QStringLiteral("Valor Recolhido"), QString());
        } else {
            p.campo(10, y, 68, 11, QStringLiteral("Vencimento"), venc, Qt::AlignCenter, 10, true);
            p.campo(81, y, 68, 11, QStringLiteral("Valor Recolhido"), QString());
        }
        p.campo(151, y, 44, 11, QStringLiteral("Autenticação Mecânica"), QString());
    };
    caixasValor(133 + dy);

    // Prints at most four code blocks, 47 mm apart. Further blocks are dropped, and a shorter list
    // leaves the right-hand slots empty.
    for (int i = 0; i < codigo.blocos.size() && i < 4; ++i)
        p.texto(10 + i * 47, 148 + dy, 46, 5, codigo.blocos.at(i), 10, true);
    // These are the same bar sizes that barrasBoleto gives every layout except Santander.
    barcode::Options o;
    o.narrowMm = 0.31;
    o.ratio = 2.4;
    p.barras(10, 155 + dy, 13, codigo.codigoBarras, o);
    // The rotated caption spans the contributor's copy, so its length grows with dy.
    p.girado(197, 42, 10, 126 + dy, QStringLiteral("Via Contribuinte"));

    p.linha(10, 176 + dy, 200, 176 + dy, 0.2, Qt::DashLine);

    // Union's copy.
    const double u = 180 + dy;
    // The union's copy starts 4 mm below the cut line, and both move with dy.
    p.girado(197, u, 10, 75, QStringLiteral("Via Sindicato"));
    p.imagem(10, u, 20, 16, s.Logotipo);
    p.texto(33, u + 1, 120, 6, s.Nome, 10, true);
    p.caixa(160, u, 35, 14, 0.4);
    p.texto(160, u + 1, 35, 6, t.viaSindicato1, 9, true, Qt::AlignCenter);
    p.texto(160, u + 7, 35, 6, t.viaSindicato2, 9, true, Qt::AlignCenter);
    p.caixa(10, u + 18, 185, 16);
    p.texto(12, u + 19, 20, 5, QStringLiteral("Empresa"), 7);
    p.texto(32, u + 19, 110, 5, l.Empresa, 9, true);
    p.texto(142, u + 19, 52, 5, l.Categoria, 8);
    double xc = 12;
    // Each caption/value pair takes 85 mm across. A pair with an empty value, like the default
    // "Escritório:", prints only its caption.
    for (const CampoViaSindicato& c : t.viaSindicatoCampos) {
        p.texto(xc, u + 26, 20, 5, c.rotulo, 7);
        if (!c.valor.isEmpty())
            p.texto(xc + 20, u + 26, 60, 5, c.valor, 9, true);
        xc += 85;
    }

    p.caixa(10, u + 36, 185, 22);
    p.texto(12, u + 38, 85, 5, QStringLiteral("Nº DE EMPREGADOS: _______"), 8);
    p.texto(100, u + 38, 90, 5, t.totalFolha, 8);
    p.texto(12, u + 45, 180, 5, pontilhado(QStringLiteral("VALOR ATÉ VENCIMENTO"), t.fimPontilhado), 8);
    p.texto(12, u + 51, 180, 5, pontilhado(t.multaViaSindicato, t.fimPontilhado), 8);

    // With dy = 0 this last row ends at 180 + 61 + 11 = 252 mm.
    caixasValor(u + 61);
    return p.page;
}

QString nomeBanco(const QString& layout)
{
    // Layouts are matched as exact codes except Caixa, whose prefix test covers both "104" and
    // "104_SICAP". Any other layout gives an empty name, which the boleto header then draws where
    // a logo would go.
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
    // Uses the same matching as nomeBanco; an unknown layout leaves the code box empty.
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
    // Zero or negative amounts print as an empty box rather than a value.
    return centavos > 0 ? money::format(centavos) : QString();
}

barcode::Options barrasBoleto(const QString& layout)
{
    barcode::Options o;
    // Only Santander gets thinner bars with a wider ratio. Every other layout, unknown ones
    // included, uses 0.31 mm and 2.4.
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
    // Banco do Brasil's bars are 15 mm tall and all others 13 mm. paginaBoleto also uses this
    // height to place the Caixa service lines below the bars.
    return layout == QStringLiteral("001") ? 15 : 13;
}

report::Page paginaBoleto(const DadosSindicato& s, const LinhaImpressao& l, const engine::CodigoBoleto& c, const TextosBoleto& t)
{
    Pagina p;
    const QString& lay = c.layout;
    // These flags are exact matches, so "104_SICAP" sets only `sicap`; like 399, it shows neither
    // the union's address nor the payer's CNPJ. Only Santander drops the category line, which
    // shrinks both payer blocks from 20 to 16 mm.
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
    // Only Banco do Brasil prefixes the union's CNPJ with "CNPJ: ".
    const QString cnpjSindicato = bb ? QStringLiteral("CNPJ: ") + s.CNPJ : s.CNPJ;
    const QString beneficiario = s.NomeAbrv + QStringLiteral(" - ") + cnpjSindicato;
    const QString rotuloAgencia =
        b399 ? QStringLiteral("Agência/Código do Cedente") : QStringLiteral("Agência/Código Beneficiário");
    // The SICAP guide prints its own place of payment and ignores t.localPagamento.
    const QString local = sicap ? QStringLiteral("Casas lotéricas, Agências da Caixa e Rede Bancária") : t.localPagamento;
    // The receipt's box shows the number without its check digits, never cut shorter.
    const QString numeroCurto = c.nossoNumeroCurto.isEmpty() ? c.nossoNumero : c.nossoNumeroCurto;

    // With identificacaoBanco off, the head's 9 mm stay blank and only its bottom rule is drawn,
    // so the boxes below keep their positions.
    auto cabecalho = [&](double y) {
        if (t.identificacaoBanco) {
            if (!t.logoBanco.isNull())
                p.imagem(10, y, 40, 9, t.logoBanco);
            else
                p.texto(10, y, 45, 9, nomeBanco(lay), 13, true);
            p.linha(55, y, 55, y + 9, 0.4);
            p.texto(55, y, 20, 9, codigoBancoImpresso(lay), 13, true, Qt::AlignCenter);
            p.linha(75, y, 75, y + 9, 0.4);
            p.texto(76, y, 124, 9, c.linhaImpressa, 10, true, Qt::AlignRight | Qt::AlignVCenter);
        }
        p.linha(10, y + 9, 200, y + 9, 0.4);
    };

    // h is 20 mm with the category line and 16 without it; the compensation slip advances y by the
    // same choice.
    auto blocoPagador = [&](double y, double h, const QString& rotulo) {
        p.caixa(10, y, 190, h);
        p.texto(11, y + 0.3, 30, 3, rotulo, 6);
        QString primeira = l.Empresa;
        // The payer's CNPJ is appended only for the layouts that show it, and only when the row
        // has one.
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
    // The receipt's rows are fixed at 19 and 29 mm, with the instructions box from 39 to 69 mm and
    // the payer block directly below it.
    p.campo(10, 19, 100, 10, QStringLiteral("Beneficiário"), beneficiario, Qt::AlignLeft, 8);
    p.campo(110, 19, 45, 10, rotuloAgencia, c.agenciaCodigo, Qt::AlignCenter, 8);
    p.campo(155, 19, 45, 10, QStringLiteral("Vencimento"), venc, Qt::AlignRight, 9, true);
    p.campo(10, 29, 50, 10, QStringLiteral("Nº documento"), c.numeroDocumento, Qt::AlignLeft, 8);
    p.campo(60, 29, 50, 10, QStringLiteral("Data do documento"), t.dataDocumento.toString(QStringLiteral("dd/MM/yyyy")),
            Qt::AlignCenter, 8);
    // The receipt shows the short number, while the compensation slip shows the full nossoNumero.
    p.campo(110, 29, 45, 10, QStringLiteral("Nosso Número"), numeroCurto, Qt::AlignCenter, 8);
    p.campo(155, 29, 45, 10, QStringLiteral("(=) Valor documento"), valor, Qt::AlignRight, 9, true);
    p.caixa(10, 39, 190, 30);
    p.texto(11, 39.3, 120, 3, QStringLiteral("Instruções (Texto de responsabilidade do Beneficiário)"), 6);
    p.memo(11, 43, 188, 25, t.instrucoes, 8);
    blocoPagador(69, comCategoria ? 20 : 16, t.rotuloPagadorRecibo);
    // Both captions sit at 90 mm, just below the end of the taller payer block at 89 mm.
    p.texto(130, 90, 70, 4, QStringLiteral("Autenticação Mecânica"), 6, false, Qt::AlignRight | Qt::AlignVCenter);
    p.texto(10, 90, 60, 4, QStringLiteral("Recibo do Pagador"), 8, true);

    p.linha(10, 100, 200, 100, 0.2, Qt::DashLine);
    p.texto(150, 100.5, 50, 3, QStringLiteral("Corte na linha pontilhada"), 6, false, Qt::AlignRight | Qt::AlignVCenter);

    // Compensation slip.
    const double y0 = 106;
    cabecalho(y0);
    // y advances by each row's height so the slip's rows stack without gaps, at 115, 124, 137, 146
    // and 155 mm, followed by the 36 mm instructions box.
    double y = y0 + 9;
    p.campo(10, y, 145, 9, QStringLiteral("Local de pagamento"), local, Qt::AlignLeft, 8);
    p.campo(155, y, 45, 9, QStringLiteral("Vencimento"), venc, Qt::AlignRight, 9, true);
    y += 9;
    p.caixa(10, y, 145, 13);
    p.texto(11, y + 0.3, 60, 3, QStringLiteral("Beneficiário"), 6);
    p.texto(11, y + 3.3, 143, 4.5, beneficiario, 8, true);
    // Banco do Brasil adds the union's city and state after its address.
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
    // Boxes a layout does not fill are still drawn empty, so the grid is the same for every bank.
    if (b399)
        p.campo(50, y, 50, 9, QStringLiteral("Unidade Cedente"), c.unidadeCedente, Qt::AlignCenter, 8);
    else
        p.caixa(50, y, 50, 9);
    // The instalment shows only on the 399 page, and only when one is given.
    if (b399 && !t.parcela.isEmpty())
        p.campo(100, y, 55, 9, QStringLiteral("Parcela"), t.parcela, Qt::AlignCenter, 8);
    else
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
    // Advancing y by the block's height makes the authentication caption and the bars follow the
    // payer block directly.
    y += comCategoria ? 20 : 16;
    p.texto(100, y + 0.5, 100, 4, QStringLiteral("Autenticação Mecânica - Ficha de Compensação"), 7, false,
            Qt::AlignRight | Qt::AlignVCenter);
    // Without bank identification no bars are drawn, but their height is still counted when
    // placing the Caixa service lines.
    if (t.identificacaoBanco)
        p.barras(12, y + 5, alturaBarrasBoleto(lay), c.codigoBarras, barrasBoleto(lay));
    // The Caixa service lines start 4 mm below the bars. For Caixa, with its 20 mm payer block, y
    // is 211, so the lines print at 233, 237 and 241 mm.
    if (caixa || sicap) {
        const double ys = y + 5 + alturaBarrasBoleto(lay) + 4;
        p.texto(10, ys, 190, 4, QStringLiteral("SAC CAIXA: 0800 726 0101 (informações, reclamações, sugestões e elogios)"), 7);
        p.texto(10, ys + 4, 190, 4, QStringLiteral("Para pessoas com deficiência auditiva ou de fala: 0800 726 2492"), 7);
        p.texto(10, ys + 8, 190, 4, QStringLiteral("Ouvidoria: 0800 725 7474 - caixa.gov.br"), 7);
    }
    return p.page;
}

} // namespace slips
