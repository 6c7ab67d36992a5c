/*
 * Lists the current members of the ticked employers, grouped by employer, as a text report or as
 * PDFs sent by e-mail. The tick list comes from ConsultaListaEmpSoc and is reloaded whenever the
 * category, the sector or the "sem CPF" box changes. GeraRelatorio reads members with
 * ConsultaEmpSoc and lays them out with ListagemEmpSoc. The two menu actions go through EnviaPDF,
 * which stores in m_porEscritorio whether to send per employer or per office. GeraRelatorio's
 * Email branch reads that flag, groups the employers with AgrupaEnvios, builds one PDF per send
 * and reports the sends that failed.
 */
#include "registries/listings/RelEmpSoc.h"

#include "core/data/UnionRecord.h"
#include "core/forms/EnvioEmails.h"
#include "core/forms/Listagem.h"
#include "core/forms/LookupCombo.h"
#include "core/forms/Pesquisas.h"
#include "core/helpers/FuncoesTexto.h"
#include "core/online/FuncoesRede.h"
#include "platform/db/Database.h"
#include "platform/dbui/CheckList.h"
#include "platform/textprint/ListingText.h"
#include "platform/ui/BarButton.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Prompter.h"
#include "registries/listings/RelEmpSoc1.h"
#include "registries/listings/TextoListagem.h"
#include "registries/offices/Escritorios.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include <memory>

namespace {
// Employers with this office code, like those with a null office or office 0, are treated by
// AgrupaEnvios as having no office.
constexpr int SemEscritorio = escritorios::CodigoSemEscritorio;
// The "no CPF" condition is null or empty. Both queries use it, so the tick list and the report
// apply the same test.
const char* const kSemCpf = "(S.CPF IS NULL OR LENGTH(S.CPF) = 0)";
} // namespace

// Offers only employers that have at least one member still employed on f.hoje. The CPF test sits
// inside the EXISTS, so with semCpf the employer needs a member without a CPF. A null or invalid
// category or sector key leaves that filter out.
db::SqlText ConsultaListaEmpSoc(const FiltroListaEmpSoc& f)
{
    db::SqlText q;
    q.line(QStringLiteral("SELECT P.Patronal_ID, P.RazaoSocial, P.email AS Email"));
    q.line(QStringLiteral("FROM Patronais P"));
    q.line(QStringLiteral("WHERE EXISTS (SELECT 1 FROM PatronalSocio PS JOIN Socios S ON S.Tipo_ID = PS.Tipo_ID AND "
                          "S.Socio_ID = PS.Socio_ID"));
    q.line(QStringLiteral("WHERE PS.Patronal_ID = P.Patronal_ID AND (PS.DataDemissao IS NULL OR PS.DataDemissao > ?)"),
           {f.hoje.toString(Qt::ISODate)});
    if (f.semCpf)
        q.line(QStringLiteral("AND ") + QLatin1String(kSemCpf));
    q.line(QStringLiteral(")"));
    if (!f.categoria.isNull() && f.categoria.isValid())
        q.line(QStringLiteral("AND P.Categoria_ID = ?"), {f.categoria});
    if (!f.setor.isNull() && f.setor.isValid())
        q.line(QStringLiteral("AND P.Setor_ID = ?"), {f.setor});
    q.line(QStringLiteral("ORDER BY P.Patronal_ID"));
    return q;
}

// Reads members of type 0 whose DataDemissao is NULL, for the given employers. Callers pass a
// non-empty list, because GeraRelatorio returns earlier when nothing is ticked.
db::SqlText ConsultaEmpSoc(const QVariantList& patronais, int ordem, bool semCpf)
{
    db::SqlText q;
    q.line(QStringLiteral("SELECT P.Patronal_ID, P.RazaoSocial, S.Tipo_ID, S.Socio_ID, S.Nome"));
    q.line(QStringLiteral("FROM Patronais P JOIN PatronalSocio PS ON PS.Patronal_ID = P.Patronal_ID"));
    q.line(QStringLiteral("JOIN Socios S ON S.Tipo_ID = PS.Tipo_ID AND S.Socio_ID = PS.Socio_ID"));
    q.line(QStringLiteral("WHERE PS.DataDemissao IS NULL"));
    q.line(QStringLiteral("AND S.Tipo_ID = 0"));
    if (semCpf)
        q.line(QStringLiteral("AND ") + QLatin1String(kSemCpf));
    q.line(QStringLiteral("AND P.Patronal_ID IN ") + q.in(patronais));
    // The name order puts Patronal_ID right after RazaoSocial, so two employers with the same name
    // do not mix their members within one group. Members are sorted by name, with Socio_ID
    // breaking ties.
    q.line(ordem == 0 ? QStringLiteral("ORDER BY P.Patronal_ID, S.Socio_ID")
                      : QStringLiteral("ORDER BY P.RazaoSocial COLLATE PTBR, P.Patronal_ID, S.Nome COLLATE PTBR, S.Socio_ID"));
    return q;
}

report::Listing ListagemEmpSoc(const QString& titulo, bool totalizador)
{
    using report::Format;
    report::Listing l;
    l.name = QStringLiteral("Relatório de Sócios das Empresas");
    l.title = titulo;
    report::ListGroup& emp = l.addGroup(QStringLiteral("Patronal_ID"), QString());
    // The caption is the code padded to 5 digits and the legal name; code 12 gives "00012 - "
    // followed by the name.
    emp.caption = [](const report::Row& r) {
        return listagem::zeros(r.value(QStringLiteral("Patronal_ID")), 5) + QStringLiteral(" - ")
            + r.value(QStringLiteral("RazaoSocial")).toString();
    };
    emp.repeatHeader = true;
    if (totalizador)
        emp.totals = {{QStringLiteral("Total de Sócios : "), report::Aggregate::CountDistinct, QStringLiteral("Tipo_ID,Socio_ID"),
                       Format::Integer, QString()}};
    l.columns = {
        {QStringLiteral("Socio_ID"), QStringLiteral("Matrícula"), 25, Qt::AlignRight, Format::Code, 5},
        {QStringLiteral("Nome"), QStringLiteral("Nome"), 140},
    };
    // The text page: the employer in bold and a blank line (not repeated on the page its members
    // continue on), its members from column 10; under them its total and a rule of "-", and the
    // grand total of lines at the end, each of these lines on a new page only past line 60.
    report::TextLayout& t = l.text;
    t.lastLine = 59;
    // Each member line starts at column 10 and is up to 71 wide: the registration number padded to
    // 5 digits, " - ", then the name.
    t.cells = {listagem::texto(0, 10, 71, [](const report::Row& r) {
        return listagem::zeros(r.value(QStringLiteral("Socio_ID")), 5) + QStringLiteral(" - ")
            + r.value(QStringLiteral("Nome")).toString();
    })};
    report::TextGroup empresa;
    empresa.header = {{listagem::texto(0, 1, 80, emp.caption, textprint::Bold)}, 1, 2};
    empresa.repeatHeader = false;
    const int regra = totalizador ? 1 : 0;
    empresa.footer.cells = {listagem::texto(regra, 1, 0, [](const report::Row&) { return QString(80, u'-'); })};
    empresa.footer.eachLine = true;
    empresa.footer.lastLine = 60;
    if (totalizador) {
        report::TextCell total =
            listagem::texto(0, 1, 0, [](const report::Row&) { return QStringLiteral("Total de Socios : "); });
        total.total = 0;
        // The cell is prepended, so the total comes before the rule in the footer's cells.
        empresa.footer.cells.prepend(total);
        report::TextCell geral{{}, 0, 1};
        geral.total = 0;
        t.summary = {{geral}, 1, 1, false, true, 60};
        // The grand total uses a plain Count, unlike the per-employer distinct count.
        t.totals = {{QStringLiteral("Total Geral de Socios : "), report::Aggregate::Count}};
    }
    t.groups = {empresa};
    return l;
}

// Turns the ticked employers into sends. Each employer gets its own send, except that with
// porEscritorio all employers of one real office share a single send addressed to the office.
// Sends keep the order in which each employer or office first appears in the input.
QList<EnvioEmpSoc> AgrupaEnvios(const QList<report::Row>& patronais, bool porEscritorio)
{
    QList<EnvioEmpSoc> out;
    QHash<QString, int> escritorios;
    QSet<QString> usados;
    // nomeUnico makes a file name for each send. If the cleaned name is empty, the code is used. A
    // name already used, compared without regard to case, gets " - code" appended, so two
    // employers named "Alfa" with codes 7 and 9 become "Alfa" and "Alfa - 9".
    auto nomeUnico = [&usados](QString nome, const QString& codigo) {
        nome = RemoveCaracteresInvalidos(nome).trimmed();
        nome.remove(u'/');
        nome.remove(u'\\');
        // Together with the removal of slashes, this keeps the name a plain file name inside the
        // temporary folder.
        while (nome.startsWith(u'.'))
            nome.remove(0, 1);
        if (nome.isEmpty())
            nome = codigo;
        if (usados.contains(nome.toLower()))
            nome += QStringLiteral(" - ") + codigo;
        usados.insert(nome.toLower());
        return nome;
    };
    for (const report::Row& r : patronais) {
        const QString codigo = r.value(QStringLiteral("Patronal_ID")).toString();
        const QVariant escritorio = r.value(QStringLiteral("Escritorio_ID"));
        // A null office, office 0 and SemEscritorio all mean "no office", and such employers get
        // their own send even in office mode.
        const bool temEscritorio = !escritorio.isNull() && escritorio.toInt() != 0 && escritorio.toInt() != SemEscritorio;
        if (porEscritorio && temEscritorio) {
            const QString chave = escritorio.toString();
            // When the office already has a send, the employer is added to it, and that send keeps
            // the name and e-mail taken from the office's first employer.
            if (escritorios.contains(chave)) {
                out[escritorios.value(chave)].patronais << r.value(QStringLiteral("Patronal_ID"));
                continue;
            }
            EnvioEmpSoc e;
            // If the office name cleans to empty, the fallback is "Escritório <code>".
            e.nome = nomeUnico(r.value(QStringLiteral("NomeEsc")).toString(), QStringLiteral("Escritório ") + chave);
            e.email = r.value(QStringLiteral("EmailEsc")).toString().trimmed();
            e.patronais << r.value(QStringLiteral("Patronal_ID"));
            e.descricao =
                QStringLiteral("Escritório ") + chave + QStringLiteral(" - ") + r.value(QStringLiteral("NomeEsc")).toString();
            // The index is stored before the append, so it equals the new send's position in out.
            escritorios.insert(chave, int(out.size()));
            out << e;
            continue;
        }
        EnvioEmpSoc e;
        e.nome = nomeUnico(r.value(QStringLiteral("RazaoSocial")).toString(), codigo);
        e.email = r.value(QStringLiteral("Email")).toString().trimmed();
        e.patronais << r.value(QStringLiteral("Patronal_ID"));
        e.descricao = codigo + QStringLiteral(" - ") + r.value(QStringLiteral("RazaoSocial")).toString();
        out << e;
    }
    return out;
}

// ---------------------------------------------------------------- the form

TformRelEmpSoc::TformRelEmpSoc(QWidget* parent) : TformRelatorioPagina(parent)
{
    setObjectName(QStringLiteral("formRelEmpSoc"));
    setWindowTitle(QStringLiteral("Empresas com Sócios"));
    setAttribute(Qt::WA_DeleteOnClose);
    ui::showOnBar(btnemail, true);
    auto* menu = new QMenu(btnemail);
    menu->setObjectName(QStringLiteral("ppOpcoes"));
    Gerararquivoporempresa1 =
        menu->addAction(QStringLiteral("Gerar PDF para empresas (um arquivo para cada empresa selecionada)"));
    Gerararquivoporempresa1->setObjectName(QStringLiteral("Gerararquivoporempresa1"));
    Gerararquivoporescritrio1 =
        menu->addAction(QStringLiteral("Gerar PDF para escritório (um arquivo com todas empresas selecionadas)"));
    Gerararquivoporescritrio1->setObjectName(QStringLiteral("Gerararquivoporescritrio1"));
    btnemail->setMenu(menu);
    // With InstantPopup, clicking the e-mail button opens the menu at once, so each send goes
    // through one of the two actions.
    btnemail->setPopupMode(QToolButton::InstantPopup);
    connect(Gerararquivoporempresa1, &QAction::triggered, this, [this] { EnviaPDF(false); });
    connect(Gerararquivoporescritrio1, &QAction::triggered, this, [this] { EnviaPDF(true); });

    auto* grid = new QGridLayout(Panel1);
    grid->addWidget(new QLabel(QStringLiteral("Ordenar por"), Panel1), 0, 0);
    cbOrdem = criaOrdem({QStringLiteral("Código"), QStringLiteral("Nome")}, 0);
    grid->addWidget(cbOrdem, 0, 1);
    // Builds a titled group box holding a LookupCombo and places it across both grid columns on
    // the given row.
    auto combo = [this, grid](const char* name, const QString& caption, int row) {
        auto* box = new QGroupBox(caption, Panel1);
        auto* layout = new QVBoxLayout(box);
        auto* c = new LookupCombo(box);
        c->setObjectName(QLatin1String(name));
        layout->addWidget(c);
        grid->addWidget(box, row, 0, 1, 2);
        return c;
    };
    lcbCategoria = combo("lcbCategoria", QStringLiteral("Categoria (F2 - Pesquisa)"), 1);
    lcbSetor = combo("lcbSetor", QStringLiteral("Setor (F2 - Pesquisa)"), 2);
    PreparaComboCategoria(lcbCategoria);
    lcbSetor->load(QStringLiteral("SELECT Setor_ID, Descricao FROM Setores ORDER BY Descricao COLLATE PTBR"));
    // Sets up the F2 search on Setores: it searches and sorts by Descricao and returns Setor_ID as
    // the combo's key.
    Pesquisa setor;
    setor.label = QStringLiteral("Setor");
    setor.campos = QStringLiteral("Setor_ID, Descricao AS Setor");
    setor.tabela = QStringLiteral("Setores");
    setor.pesquisa = QStringLiteral("Descricao");
    setor.ordem = QStringLiteral("Descricao");
    setor.retorno = QStringLiteral("Setor_ID");
    setor.largura = 320;
    lcbSetor->searchWith(setor);
    lvPatronal = new dbui::CheckList(Panel1);
    lvPatronal->setObjectName(QStringLiteral("lvPatronal"));
    lvPatronal->setColumns({QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("e-mail")}, {80, 280, 150});
    grid->addWidget(lvPatronal, 3, 0, 1, 2);
    CheckBox1 = new QCheckBox(QStringLiteral("Selecionar &Todos"), Panel1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    lvPatronal->bindSelectAll(CheckBox1);
    grid->addWidget(CheckBox1, 4, 0, 1, 2);
    ckTotalizador = new QCheckBox(QStringLiteral("Imprimir totalizador"), Panel1);
    ckTotalizador->setObjectName(QStringLiteral("ckTotalizador"));
    grid->addWidget(ckTotalizador, 5, 0, 1, 2);
    cbSociosSemCPF = new QCheckBox(QStringLiteral("Mostrar apenas sócios sem CPF"), Panel1);
    cbSociosSemCPF->setObjectName(QStringLiteral("cbSociosSemCPF"));
    grid->addWidget(cbSociosSemCPF, 6, 0, 1, 2);
    // Changing the category, the sector or the CPF filter reloads the tick list. The totalizador
    // box does not, because it only changes the layout.
    connect(lcbCategoria, &LookupCombo::keyChanged, this, [this] { CarregaLista(); });
    connect(lcbSetor, &LookupCombo::keyChanged, this, [this] { CarregaLista(); });
    connect(cbSociosSemCPF, &QCheckBox::clicked, this, [this] { CarregaLista(); });
    CarregaLista();
    resize(560, 560);
}

void TformRelEmpSoc::CarregaLista()
{
    lvPatronal->clearRows();
    QSqlQuery q;
    q.setForwardOnly(true);
    // The filter takes the combo keys, the CPF box and the clock's today. An unset key leaves that
    // filter out of ConsultaListaEmpSoc.
    if (!ConsultaListaEmpSoc({lcbCategoria->key(), lcbSetor->key(), cbSociosSemCPF->isChecked(), sysclock::today()}).exec(q))
        throw db::Error(QStringLiteral("Não foi possível ler as empresas."), q.lastError().text());
    while (q.next())
        lvPatronal->addRow(q.value(0), {listagem::zeros(q.value(0), 4), q.value(1).toString(), q.value(2).toString()})
            ->setCheckState(0, CheckBox1->isChecked() ? Qt::Checked : Qt::Unchecked);
}

void TformRelEmpSoc::EnviaPDF(bool porEscritorio)
{
    // The flag is stored before executa(Email), because GeraRelatorio's Email branch reads it
    // instead of taking it as an argument.
    m_porEscritorio = porEscritorio;
    executa(Email);
}

void TformRelEmpSoc::GeraRelatorio(char saida)
{
    // E-mail output skips the order check. The max at the index keeps the code order if the combo
    // has no selection (-1).
    if (saida != Email && !exigeOrdem(cbOrdem))
        return;
    const QVariantList codigos = lvPatronal->checkedCodes();
    if (codigos.isEmpty()) {
        ui::message(QStringLiteral("Selecione pelo menos uma empresa!"), QStringLiteral("Atenção"), ui::Icon::Warning, ui::Ok,
                    this);
        return;
    }
    const int ordem = std::max(0, cbOrdem->currentIndex());
    const bool semCpf = cbSociosSemCPF->isChecked();
    // Reads the members of any list of employers. The printed output calls it once for all ticked
    // codes, and e-mail calls it once per send.
    auto le = [&](const QVariantList& patronais) {
        QSqlQuery q;
        q.setForwardOnly(true);
        if (!ConsultaEmpSoc(patronais, ordem, semCpf).exec(q))
            throw db::Error(QStringLiteral("Não foi possível ler os sócios."), q.lastError().text());
        return report::rowsOf(q);
    };
    Titulo = QStringLiteral("Relatório de Empresas com Sócios ordenado por ") + cbOrdem->currentText();

    if (saida == Email) {
        // The ticked employers with their offices, in list order.
        db::SqlText sql;
        sql.line(QStringLiteral("SELECT P.Patronal_ID, P.RazaoSocial, P.email AS Email, P.Escritorio_ID, E.Nome AS NomeEsc, "
                                "E.email AS EmailEsc"));
        sql.line(QStringLiteral("FROM Patronais P LEFT JOIN Escritorios E ON E.Escritorio_ID = P.Escritorio_ID"));
        sql.line(QStringLiteral("WHERE P.Patronal_ID IN ") + sql.in(codigos));
        QSqlQuery q;
        q.setForwardOnly(true);
        if (!sql.exec(q))
            throw db::Error(QStringLiteral("Não foi possível ler as empresas."), q.lastError().text());
        // Rows are keyed by code as a string, and then codigos is walked, so the sends follow the
        // tick list's order. Codes the query does not return are dropped.
        QHash<QString, report::Row> porCodigo;
        for (const report::Row& r : report::rowsOf(q))
            porCodigo.insert(r.value(QStringLiteral("Patronal_ID")).toString(), r);
        QList<report::Row> marcadas;
        for (const QVariant& c : codigos)
            if (porCodigo.contains(c.toString()))
                marcadas << porCodigo.value(c.toString());
        // Through the program's SMTP client the subject and message are asked once for the run;
        // otherwise each PDF goes to the default mail program.
        const bool smtp = registroSindicato().value(QStringLiteral("TipoEnvio_Email")).toInt() == 1;
        QString assunto = QStringLiteral("Empresas com Sócios");
        QString mensagem;
        // The temporary folder exists only for SMTP. It is deleted along with its PDFs when this
        // pointer is destroyed on return.
        std::unique_ptr<QTemporaryDir> temporaria;
        if (smtp) {
            TfrmEnvioEmails composer(this);
            composer.setAssunto(assunto);
            // Cancelling the composer stops the run before anything is sent.
            if (ui::execDialog(&composer) != QDialog::Accepted)
                return;
            assunto = composer.assunto();
            mensagem = composer.mensagemHtml();
            temporaria = std::make_unique<QTemporaryDir>();
            if (!temporaria->isValid()) {
                ui::error(QStringLiteral("Não foi possível criar a pasta temporária."), QStringLiteral("Erro"), this);
                return;
            }
        }
        QStringList naoEnviados;
        auto avisaNaoEnviados = [&] {
            if (!naoEnviados.isEmpty())
                ui::message(QStringLiteral("Não enviados:\n") + naoEnviados.join(u'\n'), QStringLiteral("Atenção"),
                            ui::Icon::Warning, ui::Ok, this);
        };
        const QList<EnvioEmpSoc> envios = AgrupaEnvios(marcadas, m_porEscritorio);
        for (int i = 0; i < envios.size(); ++i) {
            const EnvioEmpSoc& e = envios[i];
            // Progress counts the sends finished before this one, starting at 0.
            progresso(i, int(envios.size()));
            const QList<report::Row> linhas = le(e.patronais);
            // A ticked employer can produce no rows, because this query also requires Tipo_ID 0
            // and no dismissal date at all. Such a send is skipped without being reported.
            if (linhas.isEmpty())
                continue; // no member to list
            // A send without an address is recorded as "(sem e-mail)" and the run goes on.
            if (e.email.isEmpty()) {
                naoEnviados << e.descricao + QStringLiteral(" (sem e-mail)");
                continue;
            }
            report::Listing l = ListagemEmpSoc(Titulo, ckTotalizador->isChecked());
            AplicaNomeAbreviado(l);
            if (!smtp) {
                // Without SMTP, the subject and recipient are set on the form before emite. A
                // failure is only recorded, and the run goes on.
                assuntoEmail = assunto;
                destinatariosEmail = {e.email};
                if (!emite(l.build(linhas), Email, e.nome))
                    naoEnviados << e.descricao;
                continue;
            }
            bool arquivo = false;
            // The PDF is written into the temporary folder as "<nome>.pdf". An empty result means
            // the send succeeded.
            const QString falha = EnviaPdfHTML(l.build(linhas), temporaria->filePath(e.nome + QStringLiteral(".pdf")), assunto,
                                               mensagem, e.email, &arquivo);
            if (falha.isEmpty())
                continue;
            // Either kind of SMTP failure shows an error and ends the whole run. Only the sends
            // not delivered up to this point are listed, and later sends are never tried.
            if (arquivo) {
                ui::error(falha, QStringLiteral("Erro"), this);
                naoEnviados << e.descricao;
            } else {
                naoEnviados << e.descricao + QStringLiteral(" (") + e.email + u')';
                ui::error(QStringLiteral("Erro ao enviar o e-mail para %1 (%2): %3\n\nO envio parou neste ponto.")
                              .arg(e.descricao, e.email, falha),
                          QStringLiteral("Erro"), this);
            }
            avisaNaoEnviados();
            return;
        }
        avisaNaoEnviados();
        return;
    }

    // The printed output reads every ticked employer in one query. semDados decides what happens
    // when nothing comes back.
    const QList<report::Row> linhas = le(codigos);
    if (semDados(linhas.isEmpty()))
        return;
    rpRelatorio.setTitle(Titulo);
    m_texto = ListagemEmpSoc(Titulo, ckTotalizador->isChecked());
    rpRelatorio.open();
    // Rows are printed by the stored layout, and the callback passes rows done and the total to
    // progresso.
    textprint::printRows(rpRelatorio, m_texto, linhas, linha, [this](int feitas, int total) { progresso(feitas, total); });
    emiteTexto(saida);
}
