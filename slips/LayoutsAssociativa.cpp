/*
 * Lays out the union-dues pages in millimetres on PaginaMm and returns them as report pages. The
 * receipt repeats its header on every page and lists the members in one numbered column. Its
 * footer, with the due date, the code blocks and the barcode, appears on the first page only. The
 * company's member list runs in two columns and shows the total and the optional message after its
 * last row. Both split the members over as many pages as needed, always give at least one page,
 * and keep the numbering running across pages.
 */
#include "slips/LayoutsAssociativa.h"

#include "platform/db/Database.h"
#include "slips/PaginaMm.h"

namespace slips {

QString nomeMes(int mes)
{
    static const char* const nomes[] = {"JANEIRO", "FEVEREIRO", "MARÇO",    "ABRIL",   "MAIO",     "JUNHO",
                                        "JULHO",   "AGOSTO",    "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};
    // Returns an empty string outside 1 to 12, so an invalid month prints no name.
    return mes >= 1 && mes <= 12 ? QString::fromUtf8(nomes[mes - 1]) : QString();
}

QString mensagemDemitidos(const QString& email, const QString& fones)
{
    QString f = fones;
    // Only the first occurrence of the 7-character label is removed and what follows is kept, so
    // "Fones : 3333-0000" becomes " 3333-0000"; text without the label passes unchanged.
    const int i = f.indexOf(QStringLiteral("Fones :"));
    if (i >= 0)
        f.remove(i, 7);
    return QStringLiteral("Favor informar os funcionários DEMITIDOS ou AFASTADOS pelo e-mail ") + email
        + QStringLiteral(" ou fone/fax ") + f;
}

namespace {

constexpr double kLinha = 4.5; // height of a member row

void cabecalhoRecibo(PaginaMm& p, const DadosSindicato& s, const LinhaImpressao& l, const TextosRecibo& t)
{
    p.imagem(10, 8, 28, 22, s.Logotipo);
    p.texto(42, 8, 158, 6, s.Nome, 12, true);
    p.texto(42, 14, 158, 5, s.DescCNPJ, 8);
    p.texto(42, 19, 158, 5, s.EndCompleto, 8);
    p.texto(42, 24, 158, 5, s.Fones, 8);
    p.texto(10, 33, 190, 7, QStringLiteral("RECIBO DE MENSALIDADE SOCIAL"), 13, true, Qt::AlignCenter);
    p.texto(10, 40, 190, 5, money::formatReais(t.valorAssociativa) + QStringLiteral(" P/ FUNCIONÁRIO"), 10, true,
            Qt::AlignCenter);
    p.texto(10, 46, 190, 4, QStringLiteral("PAGÁVEL EM QUALQUER AGÊNCIA DOS CORREIOS"), 8, false, Qt::AlignCenter);
    p.texto(10, 50, 190, 4, QStringLiteral("OU NA SEDE DO SINDICATO"), 8, false, Qt::AlignCenter);
    p.texto(10, 57, 190, 5, QStringLiteral("De conformidade com o artigo 545 da Consolidação das Leis do Trabalho - CLT,"), 9);
    p.texto(10, 62, 16, 5, QStringLiteral("a firma :"), 9);
    p.texto(26, 62, 174, 5, l.Empresa, 9, true);
    p.texto(10, 67, 190, 5, QStringLiteral("descontou na folha de pagamento de seus empregados, sócios deste Sindicato,"), 9);
    p.texto(10, 72, 190, 5,
            QStringLiteral("ref. ao  mês de ") + nomeMes(t.competencia.month()) + QStringLiteral(" de ")
                + t.competencia.toString(QStringLiteral("yyyy")) + QStringLiteral(", num total de (_____________"),
            9);
    p.texto(10, 77, 190, 5, QStringLiteral("____________________________), cuja importância foi entregue a este Sindicato."), 9);
    p.texto(10, 83, 190, 5, QStringLiteral("Segue abaixo relacionado, os nomes dos empregados sócios deste Sindicato:"), 9);
    p.texto(10, 90, 12, 5, QStringLiteral("Nº"), 9, true);
    p.texto(24, 90, 140, 5, QStringLiteral("NOME DO SÓCIO"), 9, true);
    p.texto(165, 90, 35, 5, QStringLiteral("VL"), 9, true, Qt::AlignRight | Qt::AlignVCenter);
    // The rule sits at 95.5 mm, just above the 97 mm where the member rows start.
    p.linha(10, 95.5, 200, 95.5);
}

void rodapeRecibo(PaginaMm& p, const LinhaImpressao& l, const engine::CodigoGuia& c, const TextosRecibo& t)
{
    // Starts 2 mm below the 227 mm where the first page's rows must end.
    const double y = 229;
    p.memo(10, y, 190, 8, t.mensagem, 8);
    p.texto(10, y + 9, 190, 5, QStringLiteral("1ª VIA CONTRIBUINTE   -   2ª VIA SINDICATO"), 9, true, Qt::AlignCenter);
    p.campo(10, y + 15, 70, 10, QStringLiteral("Grupo:"), l.Categoria, Qt::AlignLeft, 8);
    p.campo(80, y + 15, 40, 10, QStringLiteral("Vencimento:"), t.vencimento.toString(QStringLiteral("dd/MM/yyyy")),
            Qt::AlignCenter, 10, true);
    p.campo(120, y + 15, 40, 10, QStringLiteral("Valor Recolhido"), QString());
    p.campo(160, y + 15, 40, 10, QStringLiteral("Autenticação Mecânica"), QString());
    // At most four code blocks are printed, 47 mm apart; any further ones are dropped.
    for (int i = 0; i < c.blocos.size() && i < 4; ++i)
        p.texto(10 + i * 47, y + 27, 46, 5, c.blocos.at(i), 10, true);
    barcode::Options o;
    o.narrowMm = 0.31;
    o.ratio = 2.4;
    p.barras(10, y + 33, 13, c.codigoBarras, o);
}

} // namespace

QList<report::Page> paginasReciboAssociativa(const DadosSindicato& s, const LinhaImpressao& l, const ValoresAssociativa& v,
                                             const engine::CodigoGuia& c, const TextosRecibo& t)
{
    QList<report::Page> out;
    const double topo = 97;
    int i = 0;
    // A do-while, so an empty member list still yields one page with header and footer.
    do {
        PaginaMm p;
        cabecalhoRecibo(p, s, l, t);
        const bool primeira = out.isEmpty();
        // The footer takes the first page's foot; further pages carry the list alone.
        const double fim = primeira ? 227 : 290;
        // A row is placed only if it ends by fim. Stepping 4.5 mm from 97 mm, the first page takes
        // 28 rows and each later page 42. i is never reset, so the numbering continues across
        // pages.
        for (double y = topo; i < v.socios.size() && y + kLinha <= fim; y += kLinha, ++i) {
            const SocioAssociativa& m = v.socios.at(i);
            p.texto(10, y, 12, kLinha, QString::number(i + 1), 9);
            p.texto(24, y, 140, kLinha, m.Socio, 9);
            p.texto(165, y, 35, kLinha, money::formatReais(m.valor), 9, false, Qt::AlignRight | Qt::AlignVCenter);
        }
        if (primeira)
            rodapeRecibo(p, l, c, t);
        out.append(p.page);
    } while (i < v.socios.size());
    return out;
}

QList<report::Page> paginasRelacaoAssociados(const LinhaImpressao& l, const ValoresAssociativa& v, const QDate& competencia,
                                             const QString& mensagem)
{
    QList<report::Page> out;
    const double topo = 36;
    const double fimLista = mensagem.isEmpty() ? 276 : 268; // room for the section's footer
    // Rows per column: (276 − 36) / 4.5 = 53.3, truncated to 53, or 51 when the message needs
    // room, so a page holds 106 or 102 members.
    const int porColuna = int((fimLista - topo) / kLinha);
    int i = 0;
    do {
        PaginaMm p;
        p.texto(10, 10, 190, 6,
                QStringLiteral("Relação de Associados do Sindicato no período ")
                    + competencia.toString(QStringLiteral("MM/yyyy")),
                11, true);
        p.texto(10, 17, 190, 5, l.Empresa, 9, true);
        p.texto(10, 22, 190, 5, l.Escritorio, 9);
        for (double x : {10.0, 107.0}) {
            p.texto(x, 29, 9, 5, QStringLiteral("Nº"), 8, true);
            p.texto(x + 9, 29, 60, 5, QStringLiteral("NOME DO SÓCIO"), 8, true);
            p.texto(x + 69, 29, 24, 5, QStringLiteral("Valor"), 8, true, Qt::AlignRight | Qt::AlignVCenter);
        }
        p.linha(10, 34.5, 200, 34.5);
        // The left column fills completely before the right one starts.
        for (int coluna = 0; coluna < 2; ++coluna) {
            const double x = coluna == 0 ? 10 : 107;
            for (int r = 0; r < porColuna && i < v.socios.size(); ++r, ++i) {
                const SocioAssociativa& m = v.socios.at(i);
                const double y = topo + r * kLinha;
                p.texto(x, y, 9, kLinha, QString::number(i + 1), 8);
                p.texto(x + 9, y, 60, kLinha, m.Socio, 8);
                p.texto(x + 69, y, 24, kLinha, money::formatReais(m.valor), 8, false, Qt::AlignRight | Qt::AlignVCenter);
            }
        }
        // Only the page where the list ends gets the total and the message. A company without
        // members gets one page with just the headers and the total.
        if (i >= v.socios.size()) {
            p.linha(10, fimLista + 1, 200, fimLista + 1);
            p.texto(120, fimLista + 2, 45, 5, QStringLiteral("Total à ser pago :"), 9, true, Qt::AlignRight | Qt::AlignVCenter);
            p.texto(165, fimLista + 2, 35, 5, money::formatReais(v.total), 9, true, Qt::AlignRight | Qt::AlignVCenter);
            if (!mensagem.isEmpty())
                p.memo(10, fimLista + 8, 190, 9, mensagem, 8);
        }
        out.append(p.page);
    } while (i < v.socios.size());
    return out;
}

} // namespace slips
