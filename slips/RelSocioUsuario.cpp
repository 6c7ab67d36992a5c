/*
 * Prints the monthly-fee slips of active type-1 members. The form lists the members, the user
 * ticks some of them and then prints or previews them. imprime picks the kind of output from the
 * union record: the union's own two-copy guide (guiaMensalidade), the pre-printed text forms, or
 * bank boletos built by the boleto engine (documentoMensalidade). The fee account read in the
 * constructor sets the mode. With a registering account, boletos are first processed or cancelled
 * for the competence, and only members with an open guide-1 boleto that month are listed and
 * printed. The sort column chosen on the list header is shared by the listing and the print query,
 * so pages follow the list order, and each toolbar run goes through lote, which blocks reentry and
 * closing.
 */
#include "slips/RelSocioUsuario.h"

#include "core/data/UnionRecord.h"
#include "core/forms/FormOpener.h"
#include "core/helpers/FuncoesRelatorio.h"
#include "platform/db/Database.h"
#include "platform/report/Output.h"
#include "platform/textprint/TextReport.h"
#include "platform/ui/BarButton.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/SelectOnEntry.h"
#include "slips/GeracaoBoletos.h"
#include "slips/LayoutsGuia.h"
#include "slips/PaginaMm.h"
#include "slips/PreImpressos.h"
#include "slips/SaidaAcordo.h"
#include "slips/SubstituiTags.h"
#include "slips/accounts/ContaBancaria.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSqlQuery>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace slips {

namespace {

// Warning box used for the form's refusals and for the errors returned by the builders and by the
// output.
void aviso(const QString& texto)
{
    ui::message(texto, QStringLiteral("Atenção"), ui::Icon::Warning);
}

// Bank number of an account: the code is trimmed and read as an integer, so "001" gives 1 and "
// 104 " gives 104. Text that is not a number gives 0, which no fee layout accepts.
int bancoDaConta(const QString& banco)
{
    bool ok = false;
    const int n = banco.trimmed().toInt(&ok);
    return ok ? n : 0;
}

} // namespace

// Fee boletos are limited to banks 1, 104 and 399, and rows on any other bank are dropped. Only
// rows with a boleto row are named in pulados, since rows without one all use conta and would
// repeat the same bank. erro is set only when no page came out and some row hit such a bank. A run
// where every row was refused by the engine returns empty with erro untouched.
report::Document documentoMensalidade(const QList<LinhaSocio>& linhas, const engine::ContaBancaria& conta, const QSqlRecord& s,
                                      const QDate& vencimento, const QDate& competencia, const QString& instrucoesUniao,
                                      const QDate& hoje, QString* erro, QStringList* pulados)
{
    report::Document doc;
    doc.name = QStringLiteral("Boleto Mensalidade Associado");
    doc.setup = report::PageSetup::a4().withMargins(0, 0, 0, 0);
    const DadosSindicato ds = dadosSindicato(s);
    ContasLidas contas(db::connection());
    QString bancoSemLayout;
    for (const LinhaSocio& l : linhas) {
        // A boleto row is encoded with its own account; a slip without one with today's.
        const engine::ContaBancaria& c = l.temBoleto ? contas.conta(l.ContaBancaria_ID) : conta;
        const int banco = bancoDaConta(c.Banco_ID);
        if (banco != 1 && banco != 104 && banco != 399) {
            // Keeps the first unsupported bank met, for the message given when no page comes out.
            if (bancoSemLayout.isNull())
                bancoSemLayout = c.Banco_ID.trimmed();
            if (pulados && l.temBoleto)
                pulados->append(l.Socio + QStringLiteral(": ") + textoBancoNaoImplementado(c.Banco_ID.trimmed()));
            continue;
        }
        // Caixa (104) boletos carry a fixed payment-place text; the other banks use the union's
        // configured place.
        const QString local = banco == 104 ? QStringLiteral("Casas lotéricas, Agências da Caixa e Rede Bancária")
                                           : s.value(QStringLiteral("LocalPgtoMenSoc")).toString();
        engine::EntradaBoleto e;
        // Guide 1 is the member-fee guide, the same number the listing, the processing and the
        // cancelling use.
        e.guia = 1;
        e.conta = c;
        e.pagador = int(l.Socio_ID);
        e.vencimento = vencimento;
        e.competencia = competencia;
        // The fee comes from the union record and is the same for every member; a boleto row's own
        // value travels in e.boleto.
        e.valor = s.value(QStringLiteral("ValorMensalidade")).toLongLong();
        e.cnpjSindicato = ds.CNPJ;
        // With a boleto row, its number, due date and value go to the engine, so the printed code
        // is built from the registered boleto.
        if (l.temBoleto)
            e.boleto = engine::LinhaBoleto{l.NossoNumero, l.Vencimento, l.Valor};
        const engine::CodigoBoleto codigo = engine::calculaBoleto(e);
        // A refused code names the member and skips only that page; the rest of the run goes on.
        if (!codigo.ok()) {
            if (pulados)
                pulados->append(l.Socio + QStringLiteral(": ") + codigo.recusa.mensagem);
            continue;
        }
        // The member's data is copied into the shared print line so paginaBoleto, which the
        // agreement boletos also use, can draw it. The member id rides in Patronal_ID and the
        // padded name in Empresa.
        LinhaImpressao li;
        li.Patronal_ID = l.Socio_ID;
        li.Empresa = l.Socio;
        li.Endereco = l.Endereco;
        li.EndBairro = l.EndBairro;
        li.CEPCidadeUF = l.CEPCidadeUF;
        li.Cidade = l.Cidade;
        li.temBoleto = l.temBoleto;
        li.NossoNumero = l.NossoNumero;
        li.Vencimento = l.Vencimento;
        li.Valor = l.Valor;
        TextosBoleto t;
        t.localPagamento = local;
        // A registered boleto prints the notes stored on its row; otherwise the union
        // instructions, already tag-substituted by the caller, are printed.
        t.instrucoes = l.temBoleto ? l.Observacoes : instrucoesUniao;
        t.dataDocumento = hoje;
        report::Page pagina = paginaBoleto(ds, li, codigo, t);
        // The shared page labels the account box with the cedente wording; the fee slip renames
        // that box to the beneficiary wording.
        for (report::Item& item : pagina.items)
            if (auto* ti = std::get_if<report::TextItem>(&item.data))
                if (ti->text == QLatin1String("Agência/Código do Cedente"))
                    ti->text = QStringLiteral("Agência/Código Beneficiário");
        doc.pages.append(pagina);
    }
    if (doc.pages.isEmpty() && !bancoSemLayout.isNull() && erro)
        *erro = textoBancoNaoImplementado(bancoSemLayout);
    return doc;
}

// Draws two identical copies per member on one A4 page, one for the payer and one for the union,
// with no bank code, since payment is only at the union. The value, due date and reference month
// are formatted once, because every member gets the same ones.
report::Document guiaMensalidade(const QList<LinhaSocio>& linhas, const QSqlRecord& s, const QDate& vencimento,
                                 const QDate& competencia)
{
    report::Document doc;
    doc.name = QStringLiteral("Guia Mensalidade Sócio/Usuário");
    doc.setup = report::PageSetup::a4().withMargins(0, 0, 0, 0);
    const DadosSindicato ds = dadosSindicato(s);
    const QString valor = money::format(s.value(QStringLiteral("ValorMensalidade")).toLongLong());
    const QString venc = vencimento.toString(QStringLiteral("dd/MM/yyyy"));
    const QString ref = competencia.toString(QStringLiteral("MM/yyyy"));
    for (const LinhaSocio& l : linhas) {
        PaginaMm p;
        for (int via = 0; via < 2; ++via) {
            // Copy 0 starts at 10 mm and copy 1 at 150 mm. Each copy reaches 116 mm down to the
            // end of its authentication box (y + 94 + 22), so they end at 126 mm and 266 mm,
            // inside the 297 mm page.
            const double y = 10 + via * 140;
            p.imagem(10, y, 30, 20, ds.Logotipo);
            p.texto(42, y, 120, 6, ds.Nome, 11, true);
            p.texto(42, y + 6, 120, 5, ds.EndCompleto, 8);
            p.texto(42, y + 11, 120, 5, ds.Fones, 8);
            p.texto(42, y + 16, 120, 5, ds.DescCNPJ, 8);
            p.texto(165, y, 35, 8, QStringLiteral("SÓCIO"), 12, true, Qt::AlignCenter);
            p.texto(165, y + 8, 35, 8, QStringLiteral("USUÁRIO"), 12, true, Qt::AlignCenter);
            p.texto(10, y + 24, 100, 5, via == 0 ? QStringLiteral("Via Contribuinte") : QStringLiteral("Via Sindicato"), 8, true);
            p.caixa(10, y + 30, 120, 34);
            p.texto(11, y + 30, 118, 5, QStringLiteral("IDENTIFICAÇÃO DO CONTRIBUINTE"), 8, true);
            p.texto(11, y + 36, 118, 6, QStringLiteral("Sócio: ") + l.Socio, 9);
            p.texto(11, y + 42, 118, 6, QStringLiteral("Endereço: ") + l.Endereco, 9);
            p.texto(11, y + 48, 118, 6, QStringLiteral("Cidade: ") + l.Cidade, 9);
            p.texto(11, y + 54, 118, 6, QStringLiteral("CPF: ") + l.CPF, 9);
            p.caixa(132, y + 30, 68, 34);
            p.texto(133, y + 30, 66, 5, QStringLiteral("CÁLCULO DO VALOR A RECOLHER"), 8, true);
            p.texto(133, y + 36, 44, 6, QStringLiteral("VALOR ATÉ VENCIMENTO"), 7);
            p.texto(177, y + 36, 22, 6, valor, 9, true, Qt::AlignRight | Qt::AlignVCenter);
            p.texto(133, y + 43, 44, 6, QStringLiteral("MULTA APÓS O VENCIMENTO ( 5% )"), 7);
            p.texto(177, y + 43, 22, 6, QStringLiteral("R$ ____________"), 7, false, Qt::AlignRight | Qt::AlignVCenter);
            p.texto(133, y + 50, 44, 6, QStringLiteral("TOTAL A RECOLHER"), 7, true);
            p.texto(177, y + 50, 22, 6, QStringLiteral("R$ ____________"), 7, false, Qt::AlignRight | Qt::AlignVCenter);
            p.caixa(10, y + 66, 120, 26);
            p.texto(11, y + 66, 118, 5, QStringLiteral("INSTRUÇÕES PARA RECEBIMENTO"), 8, true);
            p.texto(11, y + 73, 118, 6, QStringLiteral("PAGÁVEL SOMENTE NA SEDE DO SINDICATO"), 9, true);
            p.texto(11, y + 80, 118, 6, QStringLiteral("- Após o vencimento, multa de 5%"), 9);
            p.caixa(132, y + 66, 34, 12);
            p.texto(133, y + 66, 32, 4, QStringLiteral("Vencimento"), 7);
            p.texto(133, y + 71, 32, 6, venc, 10, true, Qt::AlignCenter);
            p.caixa(166, y + 66, 34, 12);
            p.texto(167, y + 66, 32, 4, QStringLiteral("Ref."), 7);
            p.texto(167, y + 71, 32, 6, ref, 10, true, Qt::AlignCenter);
            p.caixa(132, y + 80, 68, 12);
            p.texto(133, y + 80, 66, 4, QStringLiteral("Valor Recolhido"), 7);
            p.caixa(10, y + 94, 190, 22);
            p.texto(11, y + 94, 188, 4, QStringLiteral("Autenticação Mecânica"), 7);
        }
        // One page per member, holding both copies.
        doc.pages.append(p.page);
    }
    return doc;
}

// ---- The form

TformRelSocioUsuario::TformRelSocioUsuario(QWidget* parent) : QWidget(parent)
{
    // The widget is destroyed on close, so state such as the sort order and the account lasts only
    // while the form is open.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("formRelSocioUsuario"));
    setWindowTitle(QStringLiteral("Impressão de Mensalidade Sócio/Usuário"));
    forms::setFrame(this, forms::Frame::FixedMinimise);
    forms::setPlacement(this, forms::Placement::TopLeft);
    resize(640, 520);

    barBotoes1 = new QToolBar(this);
    barBotoes1->setObjectName(QStringLiteral("barBotoes1"));
    auto botao = [this](const char* nome, const QString& t) { return ui::barButton(barBotoes1, nome, t, {.takesFocus = false}); };
    ToolButton3 = botao("ToolButton3", QStringLiteral("&Pesquisar"));
    btnProcessar = botao("btnProcessar", QStringLiteral("Processar"));
    btnCancelar = botao("btnCancelar", QStringLiteral("Cancelar"));
    QAction* sepProcessar = barBotoes1->addSeparator();
    btnImprime = botao("btnImprime", QStringLiteral("&Imprimir"));
    btVisualiza = botao("btVisualiza", QStringLiteral("&Visualizar"));
    btnSai = botao("btnSai", QStringLiteral("&Sair"));

    // The fee account is read once inside ui::guard. boletoRegistrado, copied from it, fixes the
    // mode for the form's whole life.
    ui::guard([this] { conta = ContaDaGuia(db::connection(), engine::SocioUsuario); }, this);
    boletoRegistrado = conta.BoletoRegistrado;
    // Processing and cancelling, with their separator, are shown only for a registering account.
    for (QToolButton* b : {btnProcessar, btnCancelar})
        ui::showOnBar(b, boletoRegistrado);
    sepProcessar->setVisible(boletoRegistrado);

    auto* config = new QGroupBox(QStringLiteral("Configurações"), this);
    lblVencimento = new QLabel(QStringLiteral("Vencimento"), config);
    dtVencimento = new QDateEdit(config);
    dtVencimento->setObjectName(QStringLiteral("dtVencimento"));
    dtVencimento->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dtVencimento->setCalendarPopup(true);
    dtVencimento->setDate(sysclock::today());
    ui::selectOnEntry(dtVencimento);
    dtCompetencia = new QDateEdit(config);
    dtCompetencia->setObjectName(QStringLiteral("dtCompetencia"));
    dtCompetencia->setDisplayFormat(QStringLiteral("MM/yyyy"));
    // The competence defaults to the month before the current one: monthStart gives day 1 of this
    // month and addMonths(-1) gives day 1 of the previous one, so any day of month 5 gives day 1
    // of month 4.
    dtCompetencia->setDate(dates::monthStart(sysclock::today()).addMonths(-1));
    ui::selectOnEntry(dtCompetencia);
    // With a registering account the due date is hidden, since each registered boleto row supplies
    // its own.
    lblVencimento->setVisible(!boletoRegistrado);
    dtVencimento->setVisible(!boletoRegistrado);
    auto* cfg = new QHBoxLayout(config);
    cfg->addWidget(lblVencimento);
    cfg->addWidget(dtVencimento);
    cfg->addWidget(new QLabel(QStringLiteral("Competência"), config));
    cfg->addWidget(dtCompetencia);
    cfg->addStretch();

    CheckBox1 = new QCheckBox(QStringLiteral("Selecionar &Todos"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    lvSocUsuario = new QTreeWidget(this);
    lvSocUsuario->setObjectName(QStringLiteral("lvSocUsuario"));
    lvSocUsuario->setRootIsDecorated(false);
    lvSocUsuario->setHeaderLabels(
        {QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("CPF"), QStringLiteral("Município")});
    const int larguras[] = {80, 200, 100, 150};
    for (int i = 0; i < 4; ++i)
        lvSocUsuario->header()->resizeSection(i, larguras[i]);
    lvSocUsuario->header()->setSectionsClickable(true);
    // Shown by CarregaSocios in place of an empty list when a registering account has no open
    // boletos for the competence.
    plBoletos = new QLabel(QStringLiteral("Não existem boletos processados para a\ncompetência indicada"), this);
    plBoletos->setObjectName(QStringLiteral("plBoletos"));
    plBoletos->setAlignment(Qt::AlignCenter);
    plBoletos->setStyleSheet(QStringLiteral("QLabel { background: white; color: red; font-weight: bold; }"));
    plBoletos->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 4);
    layout->addWidget(barBotoes1);
    auto* corpo = new QVBoxLayout;
    corpo->setContentsMargins(6, 0, 6, 0);
    corpo->addWidget(config);
    corpo->addWidget(CheckBox1);
    corpo->addWidget(lvSocUsuario, 1);
    corpo->addWidget(plBoletos);
    layout->addLayout(corpo, 1);

    connect(ToolButton3, &QToolButton::clicked, this, [=, this] { ui::guard([this] { CarregaSocios(); }, this); });
    // Changing the competence reloads the list, since in registered mode the members shown depend
    // on that month's boletos.
    connect(dtCompetencia, &QDateEdit::dateChanged, this, [=, this] { ui::guard([this] { CarregaSocios(); }, this); });
    // Clicking a header sorts by that column through ordena, which also reloads.
    connect(lvSocUsuario->header(), &QHeaderView::sectionClicked, this,
            [=, this](int c) { ui::guard([=, this] { ordena(c); }, this); });
    // Select All sets only the rows already present; rows loaded later take its state in
    // CarregaSocios.
    connect(CheckBox1, &QCheckBox::clicked, this, [this](bool marcado) {
        for (int i = 0; i < lvSocUsuario->topLevelItemCount(); ++i)
            lvSocUsuario->topLevelItem(i)->setCheckState(0, marcado ? Qt::Checked : Qt::Unchecked);
    });
    // Processes the competence's guide-1 boletos, then reloads so the members that now have a
    // boleto appear.
    connect(btnProcessar, &QToolButton::clicked, this, [this] {
        lote([this] {
            ProcessarBoletos(1, dtCompetencia->date(), this);
            CarregaSocios();
        });
    });
    // Cancels them and reloads, so the cancelled members leave the list.
    connect(btnCancelar, &QToolButton::clicked, this, [this] {
        lote([this] {
            CancelarBoletos(1, dtCompetencia->date(), this);
            CarregaSocios();
        });
    });
    connect(btnImprime, &QToolButton::clicked, this, [this] { lote([this] { imprime(false); }); });
    connect(btVisualiza, &QToolButton::clicked, this, [this] { lote([this] { imprime(true); }); });
    connect(btnSai, &QToolButton::clicked, this, &QWidget::close);
    // First load, with the default competence and sorted by code.
    ui::guard([this] { CarregaSocios(); }, this);
}

// While a run is on, a second call returns at once. The toolbar stays off and m_ocupado blocks
// closing until corpo returns from ui::guard, and then both are restored.
void TformRelSocioUsuario::lote(const std::function<void()>& corpo)
{
    if (m_ocupado)
        return;
    m_ocupado = true;
    barBotoes1->setEnabled(false);
    ui::guard(corpo, this);
    barBotoes1->setEnabled(true);
    m_ocupado = false;
}

void TformRelSocioUsuario::closeEvent(QCloseEvent* event)
{
    if (m_ocupado) { // a run is going on: it ends first
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void TformRelSocioUsuario::ordena(int coluna)
{
    // Positions match the header labels, so column 3 (Município) sorts by the municipality name.
    // Any other index is ignored and keeps the current order.
    static const char* ordens[] = {"S.Socio_ID", "S.Nome", "S.CPF", "M.Nome"};
    if (coluna < 0 || coluna > 3)
        return;
    // Ordem is kept for later loads and for linhas, so prints follow the listed order.
    Ordem = QString::fromLatin1(ordens[coluna]);
    CarregaSocios();
}

void TformRelSocioUsuario::CarregaSocios()
{
    QString sql;
    QVariantList params;
    if (boletoRegistrado) {
        // DISTINCT keeps one row per member even when more than one open guide-1 boleto exists for
        // the month. Cancelled members and boletos with a cancel date are left out.
        sql = QStringLiteral("SELECT DISTINCT S.Socio_ID, S.Nome, S.CPF, M.Nome FROM Boletos B "
                             "JOIN Socios S ON S.Socio_ID = B.Socio_ID AND S.Tipo_ID = B.Tipo_ID "
                             "LEFT JOIN Municipios M ON S.Municipio_ID = M.Municipio_ID "
                             "WHERE S.Tipo_ID = 1 AND S.Cancelado = 0 AND B.Periodo = ? AND B.Guia = 1 "
                             "AND B.DataCancelamento IS NULL");
        // The boleto period is matched against day 1 of the competence month, in ISO form.
        params << dates::toIso(dates::monthStart(dtCompetencia->date()));
    } else {
        sql = QStringLiteral("SELECT S.Socio_ID, S.Nome, S.CPF, M.Nome FROM Socios S "
                             "LEFT JOIN Municipios M ON S.Municipio_ID = M.Municipio_ID "
                             "WHERE S.Tipo_ID = 1 AND S.Cancelado = 0");
    }
    sql += QStringLiteral(" ORDER BY ") + Ordem;
    lvSocUsuario->clear();
    QSqlQuery q = db::exec(sql, params);
    // New rows take the Select All state, so a reload keeps every row ticked while it is on.
    const Qt::CheckState marca = CheckBox1->isChecked() ? Qt::Checked : Qt::Unchecked;
    while (q.next()) {
        // The code is shown zero-padded to four digits (7 gives 0007), while the numeric id is
        // kept in UserRole for selecionados.
        auto* item = new QTreeWidgetItem(lvSocUsuario,
                                         {QString::number(q.value(0).toLongLong()).rightJustified(4, u'0'), q.value(1).toString(),
                                          q.value(2).toString(), q.value(3).toString()});
        item->setData(0, Qt::UserRole, q.value(0).toLongLong());
        item->setCheckState(0, marca);
    }
    plBoletos->setVisible(boletoRegistrado && lvSocUsuario->topLevelItemCount() == 0);
}

// Ids of the ticked rows, in list order. The list is empty when none is ticked, which imprime
// refuses.
QList<qint64> TformRelSocioUsuario::selecionados() const
{
    QList<qint64> out;
    for (int i = 0; i < lvSocUsuario->topLevelItemCount(); ++i)
        if (lvSocUsuario->topLevelItem(i)->checkState(0) == Qt::Checked)
            out << lvSocUsuario->topLevelItem(i)->data(0, Qt::UserRole).toLongLong();
    return out;
}

// Reads the print data of the given members in the current sort order. With comBoleto it reads
// only their non-cancelled guide-1 boletos of the competence month, one line per such row.
QList<LinhaSocio> TformRelSocioUsuario::linhas(const QList<qint64>& socios, bool comBoleto) const
{
    // Address pieces are joined in SQL, each optional part added with its separator only when
    // present. Street "Rua A", number 10 and no district give "Rua A, 10" for both Endereco and
    // EndBairro, and CEP, city and UF likewise drop the missing pieces.
    QString sql = QStringLiteral(
        "SELECT S.Socio_ID, printf('%04d', S.Socio_ID) || ' - ' || S.Nome,"
        " S.Endereco || CASE WHEN S.Numero IS NULL THEN '' ELSE ', ' || S.Numero END,"
        " S.Endereco || CASE WHEN S.Numero IS NULL THEN '' ELSE ', ' || S.Numero END"
        "   || CASE WHEN S.Bairro IS NULL THEN '' ELSE ' - ' || S.Bairro END,"
        " CASE WHEN S.CEP IS NULL THEN '' ELSE S.CEP || ' - ' END || CASE WHEN M.Nome IS NULL THEN '' ELSE M.Nome || ' - ' END"
        "   || CASE WHEN U.Sigla IS NULL THEN '' ELSE U.Sigla END,"
        " M.Nome, S.CPF");
    QVariantList params;
    if (comBoleto)
        sql += QStringLiteral(", B.NossoNumero, B.Vencimento, B.Observacoes, B.Valor, B.ContaBancaria_ID FROM Boletos B "
                              "JOIN Socios S ON B.Socio_ID = S.Socio_ID AND B.Tipo_ID = S.Tipo_ID");
    else
        sql += QStringLiteral(" FROM Socios S");
    sql += QStringLiteral(" LEFT JOIN Municipios M ON S.Municipio_ID = M.Municipio_ID LEFT JOIN UFs U ON M.UF_ID = U.UF_ID"
                          " WHERE S.Tipo_ID = 1 AND S.Socio_ID IN (SELECT value FROM json_each(?))");
    QStringList ids;
    for (qint64 id : socios)
        ids << QString::number(id);
    // The ids go as one JSON array parameter read by json_each: ids 3 and 12 give "[3,12]", so the
    // query has one placeholder whatever the count.
    params << u'[' + ids.join(u',') + u']';
    if (comBoleto) {
        sql += QStringLiteral(" AND B.Periodo = ? AND B.Guia = 1 AND B.DataCancelamento IS NULL");
        params << dates::toIso(dates::monthStart(dtCompetencia->date()));
    }
    sql += QStringLiteral(" ORDER BY ") + Ordem;
    QList<LinhaSocio> out;
    QSqlQuery q = db::exec(sql, params);
    while (q.next()) {
        LinhaSocio l;
        l.Socio_ID = q.value(0).toLongLong();
        l.Socio = q.value(1).toString();
        l.Endereco = q.value(2).toString();
        l.EndBairro = q.value(3).toString();
        l.CEPCidadeUF = q.value(4).toString();
        l.Cidade = q.value(5).toString();
        l.CPF = q.value(6).toString();
        // Columns 7 to 11 exist only in the boleto query; the account id lets documentoMensalidade
        // encode the row with its own account.
        if (comBoleto) {
            l.temBoleto = true;
            l.NossoNumero = q.value(7).toString();
            l.Vencimento = dates::fromDb(q.value(8));
            l.Observacoes = q.value(9).toString();
            l.Valor = q.value(10).toLongLong();
            l.ContaBancaria_ID = q.value(11).toLongLong();
        }
        out.append(l);
    }
    return out;
}

// Dispatches on the union record. With no boletos it prints the union's own guide. With
// pre-printed boletos it sends the text forms to the text printer and returns early. Otherwise it
// builds bank boletos. The guide and the bank boletos share the output step at the end.
void TformRelSocioUsuario::imprime(bool visualizar)
{
    const QList<qint64> socios = selecionados();
    if (socios.isEmpty()) {
        aviso(QStringLiteral("Selecione pelo menos um Sócio/Usuário!"));
        return;
    }
    const QSqlRecord s = registroSindicato();
    const QDate vencimento = dtVencimento->date();
    const QDate competencia = dates::monthStart(dtCompetencia->date());
    report::Document doc;
    if (!s.value(QStringLiteral("Boletos")).toBool()) {
        doc = guiaMensalidade(linhas(socios, false), s, vencimento, competencia);
    } else if (s.value(QStringLiteral("PreImpresso")).toBool()) {
        // Pre-printed forms use plain member rows, without boleto data.
        const QList<LinhaSocio> ls = linhas(socios, false);
        TfrmPrimeiroBoletoPre dialogo(this);
        // Offers the next free pre-printed number; cancelling the dialog prints nothing.
        dialogo.setNumero(ProximoPreImpresso(db::connection(), 1));
        if (ui::execDialog(&dialogo) != QDialog::Accepted)
            return;
        QList<LinhaImpressao> li;
        QList<qint64> ordem;
        for (const LinhaSocio& l : ls) {
            LinhaImpressao x;
            x.Patronal_ID = l.Socio_ID;
            x.Empresa = l.Socio;
            x.EndBairro = l.EndBairro;
            x.CEPCidadeUF = l.CEPCidadeUF;
            li << x;
            ordem << l.Socio_ID;
        }
        DadosPreImpresso d;
        d.localPagamento = s.value(QStringLiteral("LocalPgtoMenSoc")).toString();
        d.instrucoes = s.value(QStringLiteral("InstrucoesMensSoc")).toString();
        d.vencimento = vencimento;
        d.hoje = sysclock::today();
        textprint::TextReport rp;
        MapeiaImpressoras(rp);
        montaPreImpressos(rp, li, d);
        rp.setPreview(visualizar);
        // Numbers are recorded only after a real print whose report closed successfully, not after
        // a preview, so a preview does not use up forms.
        if (rp.close() && !visualizar)
            registraPreImpressos(db::connection(), 1, dialogo.numero(), ordem, competencia, vencimento);
        return;
    } else {
        QString erro;
        QStringList pulados;
        // The tags in the union's fee instructions are replaced once here, for all members.
        const QString instrucoes = SubstituiTags(this, s.value(QStringLiteral("InstrucoesMensSoc")).toString());
        // With a registering account only the members' open boletos are read; without one every
        // selected member is printed on conta.
        doc = documentoMensalidade(linhas(socios, boletoRegistrado), conta, s, vencimento, competencia, instrucoes,
                                   sysclock::today(), &erro, &pulados);
        // erro means no page could be printed because of the bank; it stops the run before
        // anything is output.
        if (!erro.isEmpty()) {
            aviso(erro);
            return;
        }
        // Those whose code cannot be built are named; the others are printed.
        if (!pulados.isEmpty())
            aviso(textoPulados(pulados));
    }
    // There is nothing to output when every member was skipped.
    if (doc.pages.isEmpty())
        return;
    report::OutputOptions o;
    o.device = visualizar ? QStringLiteral("Screen") : QStringLiteral("Printer");
    o.parent = this;
    o.previewMaximized = true;
    o.previewPageWidth = true;
    const report::OutputResult r = report::output(doc, o);
    // A failure with no message is passed over silently.
    if (!r.ok && !r.error.isEmpty())
        aviso(r.error);
}

} // namespace slips
