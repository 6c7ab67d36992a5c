/*
 * Names and groups the outputs of a slip run. nomeArquivoPatronal and nomeArquivoEscritorio give
 * base file names. lotesPorPatronal and lotesPorEscritorio turn the ticked employers into Lote
 * entries in selection order. Both grouping functions finish with nomesUnicos, so no two batches
 * share a file name when compared without case.
 */
#include "slips/SaidaGuias.h"

#include "core/helpers/FuncoesTexto.h"

#include <QHash>

namespace slips {

bool temEscritorio(qint64 escritorio)
{
    // Zero, negative codes and the 8888 marker all mean the employer has no office.
    return escritorio > 0 && escritorio != SemEscritorio;
}

QString nomeArquivoPatronal(int regra, const PatronalSelecionado& p, bool nomeContribArq, const QString& palavra)
{
    QString nome;
    switch (regra) {
    case 2:
        nome = ExtraiDigitosOuZero(p.cnpj);
        break;
    case 3:
        nome = RemoveCaracteresInvalidos(p.nome).trimmed();
        break;
    default:
        nome = QString::number(p.patronal);
    }
    // When the chosen rule yields nothing, such as a name made only of invalid characters, the
    // employer code is used. This fallback happens before the suffix is added.
    if (nome.isEmpty())
        nome = QString::number(p.patronal);
    if (nomeContribArq)
        nome += QStringLiteral(" - ") + palavra;
    return nome;
}

QString nomeArquivoEscritorio(const QString& nomeEscritorio)
{
    return RemoveCaracteresInvalidos(nomeEscritorio).trimmed();
}

namespace {

Lote loteDe(const PatronalSelecionado& p, int regra, bool contrib, const QString& palavra)
{
    Lote l;
    l.codigo = p.patronal;
    l.nome = nomeArquivoPatronal(regra, p, contrib, palavra);
    l.email = p.emailEmpresa.trimmed();
    l.patronais = {p.patronal};
    return l;
}

} // namespace

QList<Lote> lotesPorPatronal(const QList<PatronalSelecionado>& selecionados, int regra, bool contrib, const QString& palavra)
{
    QList<Lote> out;
    for (const PatronalSelecionado& p : selecionados)
        out.append(loteDe(p, regra, contrib, palavra));
    nomesUnicos(out);
    return out;
}

QList<Lote> lotesPorEscritorio(const QList<PatronalSelecionado>& selecionados, int regra, bool contrib, const QString& palavra)
{
    QList<Lote> out;
    // Maps an office code to its batch's position in out. Positions stay valid because out is only
    // appended to.
    QHash<qint64, qsizetype> porEscritorio;
    for (const PatronalSelecionado& p : selecionados) {
        // Employers without an office are never merged, even with each other; each becomes its own
        // batch.
        if (!temEscritorio(p.escritorio)) {
            out.append(loteDe(p, regra, contrib, palavra));
            continue;
        }
        const auto it = porEscritorio.constFind(p.escritorio);
        if (it != porEscritorio.cend()) {
            out[*it].patronais.append(p.patronal);
            continue;
        }
        Lote l;
        l.escritorio = true;
        l.codigo = p.escritorio;
        l.nome = nomeArquivoEscritorio(p.nomeEscritorio);
        l.email = p.emailEscritorio.trimmed();
        l.patronais = {p.patronal};
        // The index is recorded before the append, so it equals the position the new batch takes.
        porEscritorio.insert(p.escritorio, out.size());
        out.append(l);
    }
    nomesUnicos(out);
    return out;
}

void nomesUnicos(QList<Lote>& lotes)
{
    QSet<QString> usados;
    for (Lote& l : lotes) {
        if (l.nome.trimmed().isEmpty())
            l.nome = QString::number(l.codigo);
        // Example: "Acme" (code 10) then "acme" (code 20). The second name folds to a used key and
        // becomes "acme - 20". If that is taken too, it becomes "acme - 20 (2)", then "(3)", and
        // so on.
        QString chave = l.nome.toCaseFolded();
        if (usados.contains(chave)) {
            QString base = l.nome + QStringLiteral(" - ") + QString::number(l.codigo);
            QString nome = base;
            for (int n = 2; usados.contains(nome.toCaseFolded()); ++n)
                nome = base + QStringLiteral(" (%1)").arg(n);
            l.nome = nome;
            chave = nome.toCaseFolded();
        }
        usados.insert(chave);
    }
}

} // namespace slips
