#pragma once
// Where the slips of a run go: the file name of each employer's or office's PDF and the grouping
// of the ticked employers into one file (and one e-mail) per target. Pure functions, shared by
// every slip form.
#include <QList>
#include <QSet>
#include <QString>

namespace slips {

// An employer ticked in a slip form, as the list or tree holds it.
struct PatronalSelecionado {
    qint64 patronal = 0;
    QString cnpj; // as stored ("12.345.678/0001-90")
    QString nome; // the employer's name (RazaoSocial)
    QString emailEmpresa;
    qint64 escritorio = 0; // 0 (or NULL) and 8888: no accountants' office
    QString nomeEscritorio;
    QString emailEscritorio;
};

// The office code that marks an employer without an accountants' office.
constexpr qint64 SemEscritorio = 8888;
bool temEscritorio(qint64 escritorio);

// File name of one employer's slips by the union's NomeArquivo: 1 the code in plain decimal,
// 2 the digits of its CNPJ/CEI ("0" when it has none), 3 its name without the characters a file
// name may not hold; " - " + palavra follows when the union's NomeContribArq is set. Another rule
// gives the code.
QString nomeArquivoPatronal(int regraNomeArquivo, const PatronalSelecionado& p, bool nomeContribArq, const QString& palavra);
// File name of an office's slips: its name without the characters a file name may not hold.
QString nomeArquivoEscritorio(const QString& nomeEscritorio);

// One output of a run: one file, one e-mail.
struct Lote {
    bool escritorio = false; // an office's batch
    qint64 codigo = 0;       // office code, or the employer code of a single employer
    QString nome;            // the file name (without ".pdf"), unique within the run
    QString email;
    QList<qint64> patronais; // in display order
};

// Per employer: one batch per ticked employer, in display order.
QList<Lote> lotesPorPatronal(const QList<PatronalSelecionado>& selecionados, int regraNomeArquivo, bool nomeContribArq,
                             const QString& palavra);
// Per office: one batch per office over the whole selection, in order of first appearance;
// employers without an office are batches of their own, with their own name and address.
QList<Lote> lotesPorEscritorio(const QList<PatronalSelecionado>& selecionados, int regraNomeArquivo, bool nomeContribArq,
                               const QString& palavra);

// Makes the names unique within a run: a repeated name (compared without case) gets " - " and the
// batch's code; an empty name becomes the code.
void nomesUnicos(QList<Lote>& lotes);

} // namespace slips
