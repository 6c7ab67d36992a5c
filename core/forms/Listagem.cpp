/*
 * Builds the heading of a listing in one of two forms: the full letterhead of the shared report
 * items, restyled and laid out by a drawing callback, or one centred line with the union's short
 * name. Each sets both the height kept for the heading and the callback that draws it.
 */
#include "core/forms/Listagem.h"

#include "core/helpers/FuncoesRelatorio.h"
#include "core/data/UnionRecord.h"

namespace {
void monta(report::Listing& listagem, report::Report& itens)
{
    report::Element& nome = itens.element(QStringLiteral("pplblNomeVorso"));
    nome.font = report::Font::arial(12, true);
    nome.align = Qt::AlignLeft | Qt::AlignVCenter;
    report::Element& cnpj = itens.element(QStringLiteral("pplblCNPJVorso"));
    cnpj.font = report::Font::arial(9);
    cnpj.align = Qt::AlignLeft | Qt::AlignVCenter;
    // The items are copied after restyling, so the listing carries the new fonts and alignment.
    listagem.elements = itens.elements;
    listagem.letterheadMm = 22;
    listagem.letterhead = [](report::Canvas& c) {
        const double w = c.width();
        c.element(QStringLiteral("ppImgLogo"), {0, 0, 25, 20});
        // The captions run from 27 mm up to the three 20 mm logos spaced 21 mm apart. For example,
        // a width of 190 gives 190 - 27 - 63 = 100 mm.
        c.element(QStringLiteral("pplblNomeVorso"), {27, 3, w - 27 - 3 * 21, 7});
        c.element(QStringLiteral("pplblCNPJVorso"), {27, 11, w - 27 - 3 * 21, 5});
        c.element(QStringLiteral("ppimgLogoFederacao"), {w - 3 * 21, 0, 20, 20});
        c.element(QStringLiteral("ppimgLogoCentral"), {w - 2 * 21, 0, 20, 20});
        c.element(QStringLiteral("ppimgLogo3"), {w - 21, 0, 20, 20});
        c.element(QStringLiteral("ppLinhaCabecalho"), {0, 21, w, 1});
    };
}
} // namespace

void AplicaTimbre(report::Listing& listagem)
{
    report::Report itens;
    CustomizaCabecalhoRodape(itens, true);
    monta(listagem, itens);
}

void AplicaTimbre(report::Listing& listagem, const QSqlRecord& sindicato)
{
    report::Report itens;
    CustomizaCabecalhoRodape(itens, true, sindicato);
    monta(listagem, itens);
}

void AplicaNomeAbreviado(report::Listing& listagem, const QString& nomeAbrv)
{
    // A 7 mm band holds the 6 mm line of text.
    listagem.letterheadMm = 7;
    listagem.letterhead = [nomeAbrv](report::Canvas& c) {
        c.text({0, 0, c.width(), 6}, nomeAbrv, report::Font::arial(11, true), Qt::AlignCenter);
    };
}

void AplicaNomeAbreviado(report::Listing& listagem)
{
    AplicaNomeAbreviado(listagem, registroSindicato().value(QStringLiteral("NomeAbrv")).toString());
}
