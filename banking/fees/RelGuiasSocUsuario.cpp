/*
 * Builds the fee-collection listing as fixed-column text pages from a month range, an optional
 * sector and user member, and a choice of which months to show. FormCreate sets the end month to
 * the current one and fills the sector lookup. GeraRelatorio first copies every matching member
 * into a list, then asks the mensalidades helpers for each member's year rows and prints them.
 * rpRelatorioNewPage resets the shared line counter `linha` on each page break.
 */
#include "banking/fees/RelGuiasSocUsuario.h"

#include "banking/store/ReceiptStore.h"
#include "core/data/DataModulePesquisas.h"
#include "core/forms/LookupCombo.h"
#include "core/helpers/FuncoesRelatorio.h"
#include "platform/db/Database.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/SelectOnEntry.h"
#include "registries/listings/RelRecebimentos.h"
#include "registries/members/PesqSocios.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlQuery>
#include <QToolButton>

namespace {

// Puts the widgets in a titled group, in one row. When there are several, the first keeps its
// natural width (stretch 0) and the rest share the spare width, so the number box beside the
// member combo stays narrow. A lone widget fills the row.
QGroupBox* grupo(const QString& titulo, QWidget* pai, std::initializer_list<QWidget*> filhos)
{
    auto* g = new QGroupBox(titulo, pai);
    auto* l = new QHBoxLayout(g);
    for (QWidget* w : filhos)
        l->addWidget(w, w == *filhos.begin() && filhos.size() > 1 ? 0 : 1);
    return g;
}

// One member row of the query, copied out so the query is finished before printing starts.
struct Membro {
    QString setor;
    int socio = 0;
    QString nome, endereco, numero, bairro, municipio, telefone;
    QDate cadastro;
};

} // namespace

TformRelGuiasSocUsuario::TformRelGuiasSocUsuario(QWidget* parent) : TformRelatorioPagina(parent)
{
    setObjectName(QStringLiteral("formRelGuiasSocUsuario"));
    setWindowTitle(QStringLiteral("Mensalidades - Sócio/Usuário"));
    setAttribute(Qt::WA_DeleteOnClose);
    Titulo = QStringLiteral("Relação de Cobrança");

    dtInicio = new QDateEdit(QDate(1999, 1, 1), Panel1);
    dtInicio->setObjectName(QStringLiteral("dtInicio"));
    dtInicio->setDisplayFormat(QStringLiteral("MM/yyyy"));
    ui::selectOnEntry(dtInicio);
    dtFim = new QDateEdit(Panel1);
    dtFim->setObjectName(QStringLiteral("dtFim"));
    dtFim->setDisplayFormat(QStringLiteral("MM/yyyy"));
    ui::selectOnEntry(dtFim);

    lcbSetor = new LookupCombo(Panel1);
    lcbSetor->setObjectName(QStringLiteral("lcbSetor"));
    lcbSetor->searchWith({QStringLiteral("Setor"), QStringLiteral("Setor_ID, Descricao AS Setor"), QStringLiteral("Setores"),
                          QStringLiteral("Descricao"), QStringLiteral("Setor_ID"), QStringLiteral("Descricao"), 320, 300, false});

    txtCodSoc = new QLineEdit(Panel1);
    txtCodSoc->setObjectName(QStringLiteral("txtCodSoc"));
    txtCodSoc->setMaximumWidth(70);
    lcbSocio = new LookupCombo(Panel1);
    lcbSocio->setObjectName(QStringLiteral("lcbSocio"));
    // The user members are looked up one at a time (the picker, or the number typed), never
    // listed whole in the combo.
    lcbSocio->onSearch = [this]() -> QVariant {
        const std::optional<QString> socio = members::escolheSocio(this, 1);
        if (!socio)
            return QVariant();
        const qint64 n = socio->toLongLong();
        // The picked member is added to the combo only when the store has a name for it and it is
        // not there yet, so repeated picks leave no duplicates.
        if (const auto nome = receipts::ReceiptStore().NomeSocioUsuario(int(n)); nome && lcbSocio->findData(n) < 0)
            lcbSocio->addKey(n, *nome);
        return n;
    };
    // A typed number resolves only when the store has a name for it; otherwise an empty value
    // comes back.
    LigaCodigo(txtCodSoc, lcbSocio, [this](qint64 n) -> QVariant {
        const auto nome = receipts::ReceiptStore().NomeSocioUsuario(int(n));
        if (!nome)
            return QVariant();
        if (lcbSocio->findData(n) < 0)
            lcbSocio->addKey(n, *nome);
        return n;
    });

    ckAmbas = new QRadioButton(QStringLiteral("Ambas"), Panel1);
    ckAmbas->setObjectName(QStringLiteral("ckAmbas"));
    ckPagas = new QRadioButton(QStringLiteral("Pagas"), Panel1);
    ckPagas->setObjectName(QStringLiteral("ckPagas"));
    ckNaoPagas = new QRadioButton(QStringLiteral("Não Pagas"), Panel1);
    ckNaoPagas->setObjectName(QStringLiteral("ckNaoPagas"));
    // Unpaid months are the default, and tipo() also falls back to them when neither other button
    // is checked.
    ckNaoPagas->setChecked(true);

    auto* periodo = new QGroupBox(QStringLiteral("Período"), Panel1);
    auto* pl = new QHBoxLayout(periodo);
    pl->addWidget(new QLabel(QStringLiteral("De"), periodo));
    pl->addWidget(dtInicio);
    pl->addWidget(new QLabel(QStringLiteral("Até"), periodo));
    pl->addWidget(dtFim);
    auto* tipos = grupo(QStringLiteral("Tipo"), Panel1, {ckAmbas, ckPagas, ckNaoPagas});
    auto* l = new QGridLayout(Panel1);
    l->addWidget(periodo, 0, 0);
    l->addWidget(tipos, 0, 1);
    l->addWidget(grupo(QStringLiteral("Setor (F2 - Pesquisa)"), Panel1, {lcbSetor}), 1, 0, 1, 2);
    l->addWidget(grupo(QStringLiteral("Sócio/Usuário (F2 - Pesquisa)"), Panel1, {txtCodSoc, lcbSocio}), 2, 0, 1, 2);
    resize(560, 330);
}

void TformRelGuiasSocUsuario::FormCreate()
{
    TformRelatorioPagina::FormCreate();
    const QDate hoje = sysclock::today();
    dtFim->setDate(QDate(hoje.year(), hoje.month(), hoje.daysInMonth()));
    lcbSetor->load(TdmPesquisas::sql(QStringLiteral("qrySetorLookup")));
}

mensalidades::Tipo TformRelGuiasSocUsuario::tipo() const
{
    if (ckAmbas->isChecked())
        return mensalidades::Tipo::Ambas;
    if (ckPagas->isChecked())
        return mensalidades::Tipo::Pagas;
    return mensalidades::Tipo::NaoPagas;
}

void TformRelGuiasSocUsuario::rpRelatorioNewPage(int pagina)
{
    // Its own heading: the union's letterhead and footer are not printed.
    linha = 2;
    // The title is centred on column 40 in expanded print, and the page number ends at column 80.
    // `linha` is then set to 4, so GeraRelatorio resumes below the heading.
    rpRelatorio.printCentered(linha, 40, QStringLiteral("RELACAO DE COBRANCA"), textprint::Expanded);
    rpRelatorio.printRight(linha, 80, QStringLiteral("Pag. ") + QString::number(pagina));
    linha = 4;
}

void TformRelGuiasSocUsuario::GeraRelatorio(char saida)
{
    // Both ends are reduced to the first of their month, so only months are compared. A start
    // month later than the end month is refused; the same month at both ends gives a one-month
    // report.
    const QDate inicio = dates::monthStart(dtInicio->date());
    const QDate fimMes = dates::monthStart(dtFim->date());
    if (fimMes < inicio) {
        ui::message(QStringLiteral("O período inicial não pode ser maior que o período final!"),
                    QStringLiteral("Guias à Receber"), ui::Icon::Error);
        return;
    }
    // The last day of the end month bounds the registration date. For example, an end month of
    // March gives 31 March, so a member registered on any day of that month is still listed.
    const QDate fim = fimMes.addMonths(1).addDays(-1);
    QString sql(QStringLiteral(
        "SELECT S.Descricao AS Setor, Soc.Socio_ID, Soc.Nome, Soc.Endereco, Soc.Numero, Soc.Bairro, Soc.DataCadastro, "
        "M.Nome AS Municipio, Soc.Telefone "
        "FROM (Socios Soc LEFT JOIN Municipios M ON Soc.Municipio_ID = M.Municipio_ID) "
        "LEFT JOIN Setores S ON Soc.Setor_ID = S.Setor_ID "
        "WHERE Soc.Ativo <> 0 AND Soc.Tipo_ID = 1 AND (Soc.DataCadastro <= ? OR Soc.DataCadastro IS NULL) AND Soc.Cancelado = "
        "0"));
    QVariantList valores{dates::toIso(fim)};
    // Each optional filter appends its placeholder and its value together, so the values stay in
    // the order of the question marks.
    if (!lcbSocio->key().isNull()) {
        sql += QStringLiteral(" AND Soc.Socio_ID = ?");
        valores << lcbSocio->key();
    }
    if (!lcbSetor->key().isNull()) {
        sql += QStringLiteral(" AND Soc.Setor_ID = ?");
        valores << lcbSetor->key();
    }
    sql += QStringLiteral(" ORDER BY Soc.Setor_ID, Soc.Nome COLLATE PTBR");
    QList<Membro> membros;
    {
        QSqlQuery r = db::exec(sql, valores);
        while (r.next())
            membros.append({r.value(0).toString(), r.value(1).toInt(), r.value(2).toString(), r.value(3).toString(),
                            r.value(4).toString(), r.value(5).toString(), r.value(7).toString(), r.value(8).toString(),
                            dates::fromDb(r.value(6))});
    }

    MapeiaImpressoras(rpRelatorio);
    rpRelatorio.setTitle(Titulo);
    rpRelatorio.open();
    const mensalidades::Tipo t = tipo();
    // The month numbers sit five columns apart, like the marks printed at column 21 + 5 * month
    // below (January at 21, December at 76).
    static const QString kCabecalho =
        QStringLiteral("Contrib.    Ano    01   02   03   04   05   06   07   08   09   10   11   12");
    for (int i = 0; i < membros.size(); ++i) {
        const Membro& m = membros[i];
        // The member's receipts for the range are laid out with the registration date into year
        // rows for the chosen type, then filtered by that type. An empty result prints nothing for
        // this member.
        const QList<mensalidades::LinhaAno> anos = mensalidades::FiltraMeses(
            mensalidades::MontaMeses(inicio, fimMes, m.cadastro, mensalidades::MesesRecebidos(m.socio, inicio, fimMes), t), t);
        if (linha > 51)
            rpRelatorio.newPage();
        if (!anos.isEmpty()) {
            rpRelatorio.print(linha++, 1, QString(80, u'='));
            rpRelatorio.print(linha++, 2, QStringLiteral("SETOR ==> ") + m.setor);
            // The number is zero-padded to four digits: 37 prints as 0037.
            rpRelatorio.print(linha, 2, QStringLiteral("%1").arg(m.socio, 4, 10, QLatin1Char('0')));
            rpRelatorio.print(linha, 9, m.nome.left(35));
            rpRelatorio.print(linha, 45, m.municipio.left(20));
            rpRelatorio.print(linha++, 66, m.telefone);
            // A street without a number is printed alone.
            const QString numero = m.numero.trimmed().left(5);
            rpRelatorio.print(linha, 9,
                              numero.isEmpty() ? m.endereco.left(28) : m.endereco.left(28) + QStringLiteral(", ") + numero);
            rpRelatorio.print(linha, 45, m.bairro);
            rpRelatorio.print(linha++, 66, QStringLiteral("Inic:") + dates::toBr(m.cadastro));
            ++linha;
            rpRelatorio.print(linha++, 1, kCabecalho);
            for (const mensalidades::LinhaAno& a : anos) {
                if (linha > 59)
                    rpRelatorio.newPage();
                rpRelatorio.print(linha, 1, QStringLiteral("Mensalidade"));
                rpRelatorio.print(linha, 13, QString::number(a.ano));
                for (int mes = 0; mes < 12; ++mes)
                    rpRelatorio.print(linha, 21 + 5 * mes, a.marcas.value(mes));
                ++linha;
            }
        }
        // Progress counts every member read, printed or not.
        progresso(i + 1, int(membros.size()));
    }
    emiteTexto(saida, Titulo);
}
