#pragma once
// Identity cards of members and dependants, and the letter that asks a new member's employer
// to deduct the union fee. The page builders take plain values (tests build pages from them);
// the runs read the editors' records, ask the copy number and send the page to its device.
#include "platform/report/PageModel.h"

#include <QByteArray>
#include <QDate>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
namespace db {
class Dataset;
}

namespace cards {

// What one card shows of its person.
struct Cartao {
    bool dependente = false;
    int tipo = 0; // the editor's type: 0 members, 1 user members, 2 staff
    QByteArray foto;
    qint64 matricula = 0; // the member's number
    QString nome;         // the member's (dependant's) name
    QString codigo;       // the card code, printed as Code 39 and as text
    QString emissao;      // "dd/MM/yyyy - copy"
    QString empresa;      // the employer's legal name
    // Member cards.
    QString ctps;
    QString cpf;
    QDate filiacao;
    // Dependant cards.
    QDate nascimento;
    QString socio;    // the member's name
    QString mensagem; // MsgCarteirinha
};

// The card's title, member label and whether the employer (and, on member cards, the
// joining date) is printed, by the editor's type.
QString tituloCartao(bool dependente, int tipo);
bool mostraEmpresa(bool dependente, int tipo);

// The emission text: the day and the copy number ("05/03/2025 - 2").
QString textoEmissao(const QDate& dia, int via);

// Front and back face of the card side by side at the top of an A4 page.
report::Document carteirinha(const QSqlRecord& sindicato, const Cartao& cartao);

// The face rectangles on the page (mm), front first.
QRectF faceFrente();
QRectF faceVerso();

// The card runs of the editors, on the record an editor shows (`dono` owns the dialogs): the
// copy number is asked and stored, then the card goes to the screen preview (with the print
// dialog) or, with `pdf`, to a PDF file the operator names. A member's card prints the
// employer `empresa` gives once the copy is stored.
void ImprimeCartaoSocio(QWidget* dono, db::Dataset& registro, int tipo, const std::function<QString()>& empresa, bool pdf);
void ImprimeCartaoDependente(QWidget* dono, db::Dataset& registro, int tipo, bool pdf);

// ---- The letter to the employer.

// The template lines; tags "<\PATRONAL/>", "<\FUNCIONARIO/>", "<\FONEVORSO/>", "<\CONTATOVORSO/>".
const QStringList& enderecoCarta();
const QStringList& textoCarta();
// The first occurrence of `tag` (matched with its case) replaced by `valor`.
QString trocaTag(const QString& linha, const QString& tag, const QString& valor);

struct Carta {
    QDate hoje;
    QString patronal;    // the employer's legal name
    QString funcionario; // the member's name
    QString escritorio;  // the code of the employer's accountants' office
};
report::Document carta(const QSqlRecord& sindicato, const Carta& dados);

// The letter, shown in the screen preview.
void ImprimeCarta(QWidget* dono, const Carta& dados);

} // namespace cards
