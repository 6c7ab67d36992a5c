/*
 * Builds the games sheet for a match and previews it. The constructor creates the competition
 * fields, then montaEquipe creates and wires each team's controls and painelEquipe lays them out.
 * Members are added by number or lookup, and outside players by name, into each team's list.
 * Visualizar gathers the form into a jogos::Sumula through sumula(), and jogos::sumula turns that
 * into a page with one row per entry, grouped by team. listasDeImpressao pads each team so the
 * sheet always shows blank lines for names written in by hand.
 */
#include "services/invitations/RelJogos.h"

#include "core/data/UnionRecord.h"
#include "core/helpers/FuncoesRelatorio.h"
#include "platform/dbui/DataControls.h"
#include "platform/dbui/HoraEdit.h"
#include "platform/report/Output.h"
#include "platform/report/Report.h"
#include "platform/ui/BarButton.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Layouting.h"
#include "platform/ui/Prompter.h"
#include "registries/members/MemberRules.h"
#include "registries/members/PesqSocios.h"
#include "services/invitations/FolhaImpressa.h"
#include "services/invitations/ListaPessoas.h"
#include "services/invitations/PessoaJogos.h"

#include <QAction>
#include <QCompleter>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace jogos {

// The minimum number of printed rows per team. A longer team keeps all its rows and gets no
// padding.
constexpr int kLinhasPorEquipe = 13;

// Both lists are cleared first, so a repeated call replaces the old contents instead of appending
// to them. Column 0 is the code and column 1 the name, and value() gives an empty string when a
// row is shorter. For example, 10 rows get 3 empty entries for 13 in all, while 15 rows stay at
// 15.
void listasDeImpressao(const QList<QStringList>& linhas, QStringList& matriculas, QStringList& nomes)
{
    matriculas.clear();
    nomes.clear();
    for (const QStringList& l : linhas) {
        matriculas << l.value(0);
        nomes << l.value(1);
    }
    // Only the name list is measured, which works because both lists always grow together.
    while (nomes.size() < kLinhasPorEquipe) {
        matriculas << QString();
        nomes << QString();
    }
}

// Each team gets one report row per name, tagged A or B, with A's rows first. value() is used for
// the code so that a code list shorter than the name list prints an empty code.
report::Document sumula(const Sumula& s, const QSqlRecord& sindicato)
{
    report::Report r(QStringLiteral("Guia dos Jogos"), report::PageSetup::a4());
    report::Element& logo = r.element(QStringLiteral("imgLogo"));
    logo.kind = report::Element::Image;
    CarregaLogotipo(logo, sindicato.value(QStringLiteral("Logotipo")).toByteArray());
    for (int i = 0; i < s.nomeA.size(); ++i)
        r.rows << report::Row{{QStringLiteral("EQUIPE"), QStringLiteral("A")},
                              {QStringLiteral("MATRICULA"), s.matriculaA.value(i)},
                              {QStringLiteral("NOME"), s.nomeA.at(i)}};
    for (int i = 0; i < s.nomeB.size(); ++i)
        r.rows << report::Row{{QStringLiteral("EQUIPE"), QStringLiteral("B")},
                              {QStringLiteral("MATRICULA"), s.matriculaB.value(i)},
                              {QStringLiteral("NOME"), s.nomeB.at(i)}};
    const QString nomeAbrv = sindicato.value(QStringLiteral("NomeAbrv")).toString();
    const QString presidente = sindicato.value(QStringLiteral("Presidente")).toString();
    const report::Font rotulo = report::Font::arial(9, true);
    const report::Font valor = report::Font::arial(9);
    // Column edges of the team blocks: code, name, shirt, yellow, red, goals 1st, goals 2nd, total.
    static const double x[] = {0, 22, 100, 112, 124, 136, 156, 176};
    // The lambdas capture by copy, which copies the whole Sumula along with the union's name and
    // president. The drawing therefore does not depend on the caller's objects after sumula
    // returns. The header is 70 tall and is drawn on every page.
    r.pageHeader = {70, [=](report::Canvas& c) {
                        const double w = c.width();
                        c.element(QStringLiteral("imgLogo"), {0, 0, 25, 20});
                        c.text({28, 0, w - 28, 8}, nomeAbrv, report::Font::arial(14, true));
                        c.text({28, 9, w - 28, 6}, presidente, valor);
                        c.box({0, 22, w, 22});
                        // Each value runs from its caption to the next caption of its line, or to
                        // the box's edge: never over either.
                        const struct {
                            const char* rotulo;
                            QString texto;
                            double x, y, largura; // the caption's place and width
                        } campos[] = {
                            {"Competição:", s.competicao, 2, 23, 24},
                            {"Horário:", s.horario, 110, 23, 14},
                            {"Data:", s.data, 150, 23, 9},
                            {"Árbitro:", s.arbitro, 2, 28, 24},
                            {"Representante:", s.representante, 110, 28, 24},
                            {"Campo:", s.campo, 2, 33, 24},
                            {"Série:", s.serie, 110, 33, 24},
                            {"Divisão:", s.divisao, 2, 38, 24},
                        };
                        // A value's right limit is the nearest caption to its right on the same
                        // line, minus 2, or the box edge w - 1. Its width is also capped at 60.
                        // For example, Competição (x 2) starts its value at 2+24+1 = 27, and its
                        // limit is min(w-1, 108, 148) = 108, so the width is min(60, 81) = 60.
                        // Horário starts at 125 with a limit of 148, so its width is 23.
                        for (const auto& f : campos) {
                            double fim = w - 1;
                            for (const auto& outro : campos)
                                if (outro.y == f.y && outro.x > f.x)
                                    fim = qMin(fim, outro.x - 2);
                            const double inicio = f.x + f.largura + 1;
                            c.text({f.x, f.y, f.largura, 5}, QString::fromUtf8(f.rotulo), rotulo);
                            c.text({inicio, f.y, qMin(60.0, fim - inicio), 5}, f.texto, valor);
                        }
                        // Two rounded boxes hold the team names: A spans 0–80, the "x" sits in the
                        // 80–90 gap, and B spans 90–170. b copies a's radius.
                        report::BoxItem a;
                        a.rect = {0, 47, 80, 10};
                        a.radiusMm = 3;
                        c.add(a);
                        c.text({2, 47, 8, 10}, QStringLiteral("A"), report::Font::arial(12, true));
                        c.text({10, 47, 68, 10}, s.equipeA, report::Font::arial(11, true), Qt::AlignCenter);
                        c.text({80, 47, 10, 10}, QStringLiteral("x"), report::Font::arial(12, true), Qt::AlignCenter);
                        report::BoxItem b = a;
                        b.rect = {90, 47, 80, 10};
                        c.add(b);
                        c.text({92, 47, 8, 10}, QStringLiteral("B"), report::Font::arial(12, true));
                        c.text({100, 47, 68, 10}, s.equipeB, report::Font::arial(11, true), Qt::AlignCenter);
                        // A box with the start and end time slots for the 1st half on the left and
                        // the 2nd half on the right, left empty for writing.
                        c.box({0, 59, w, 10});
                        c.text({24, 59, 30, 5}, QStringLiteral("Início"), rotulo, Qt::AlignCenter);
                        c.text({54, 59, 30, 5}, QStringLiteral("Término"), rotulo, Qt::AlignCenter);
                        c.text({2, 64, 22, 5}, QStringLiteral("1º Tempo"), rotulo);
                        c.text({96, 59, 30, 5}, QStringLiteral("Início"), rotulo, Qt::AlignCenter);
                        c.text({126, 59, 30, 5}, QStringLiteral("Término"), rotulo, Qt::AlignCenter);
                        c.text({74 + 2, 64, 22, 5}, QStringLiteral("2º Tempo"), rotulo);
                    }};
    // Grouping on EQUIPE gives each team its own header and footer around its player rows.
    report::Group& equipe = r.addGroup(QStringLiteral("EQUIPE"));
    equipe.header = {7, [=](report::Canvas& c) {
                         // The caption "Equipe A" or "Equipe B" follows the group's current field
                         // value.
                         const bool a = c.field(QStringLiteral("EQUIPE")) == QLatin1String("A");
                         const QStringList titulos{QStringLiteral("Código"),
                                                   a ? QStringLiteral("Equipe A") : QStringLiteral("Equipe B"),
                                                   QStringLiteral("Nº"),
                                                   QStringLiteral("Ama."),
                                                   QStringLiteral("Ver."),
                                                   QStringLiteral("Gols 1º Tempo"),
                                                   QStringLiteral("Gols 2º Tempo"),
                                                   QStringLiteral("Total")};
                         c.box({0, 1, c.width(), 6}, 0.2, QColor(230, 230, 230));
                         // The goal captions (index 5 and up) use a 7-point font to fit their
                         // 20-wide columns.
                         for (int i = 0; i < titulos.size(); ++i)
                             c.text({x[i] + 1, 1, (i + 1 < titulos.size() ? x[i + 1] : c.width()) - x[i] - 1, 6}, titulos.at(i),
                                    report::Font::arial(i >= 5 ? 7 : 9, true));
                     }};
    // Every row draws vertical lines at the seven inner edges. Only the code and name are filled
    // in, and the shirt, card and goal cells stay blank for the referee.
    r.detail = {5.5, [=](report::Canvas& c) {
                    c.box({0, 0, c.width(), 5.5});
                    for (int i = 1; i < 8; ++i)
                        c.line(x[i], 0, x[i], 5.5);
                    const QString codigo = c.field(QStringLiteral("MATRICULA"));
                    // A code that parses to zero prints blank. This covers the padding rows and
                    // outside players, whose code is empty.
                    c.text({1, 0, 20, 5.5}, codigo.toLongLong() == 0 ? QString() : codigo, valor);
                    c.text({x[1] + 1, 0, x[2] - x[1] - 2, 5.5}, c.field(QStringLiteral("NOME")), valor);
                }};
    // The footer shows the coach of the team whose group is ending, plus spaces for a signature
    // and the goal total.
    equipe.footer = {12, [=](report::Canvas& c) {
                         const bool a = c.field(QStringLiteral("EQUIPE")) == QLatin1String("A");
                         c.box({0, 0, c.width(), 10});
                         c.text({2, 0, 20, 5}, QStringLiteral("Técnico:"), rotulo);
                         c.text({22, 0, 80, 5}, a ? s.tecnicoA : s.tecnicoB, valor);
                         c.text({2, 5, 20, 5}, QStringLiteral("Ass.:"), rotulo);
                         c.text({120, 2, 30, 6}, QStringLiteral("TOTAL GOLS:"), rotulo);
                     }};
    // Drawn once, after both teams.
    r.summary = {16, [=](report::Canvas& c) {
                     c.box({0, 2, 90, 12});
                     c.text({2, 2, 86, 6}, QStringLiteral("SEGUE RELATÓRIO"), rotulo, Qt::AlignCenter);
                     c.text({2, 8, 40, 6}, QStringLiteral("SIM (   )"), valor, Qt::AlignCenter);
                     c.text({46, 8, 40, 6}, QStringLiteral("NÃO (   )"), valor, Qt::AlignCenter);
                 }};
    return r.build();
}

} // namespace jogos

namespace {

// Creates a line edit with the given object name. montaEquipe passes "" and renames the control
// afterwards.
QLineEdit* caixa(const char* nome)
{
    auto* e = new QLineEdit;
    e->setObjectName(QLatin1String(nome));
    return e;
}

} // namespace

TformRelJogos::TformRelJogos(QWidget* parent) : TformRelatorios(parent)
{
    setObjectName(QStringLiteral("formRelJogos"));
    setWindowTitle(QStringLiteral("Guia dos Jogos"));
    resize(820, 620);
    // Printing goes through the preview.
    ui::showOnBar(btnImprime, false);

    txtCompeticao = caixa("txtCompeticao");
    txtHorario = new dbui::HoraEdit;
    txtHorario->setMaximumWidth(70);
    txtHorario->setObjectName(QStringLiteral("txtHorario"));
    dtData = new dbui::DBDateEdit(nullptr, QString());
    dtData->setObjectName(QStringLiteral("dtData"));
    txtArbitro = caixa("txtArbitro");
    txtRepresentante = caixa("txtRepresentante");
    txtCampo = caixa("txtCampo");
    txtDivisao = caixa("txtDivisao");
    txtSerie = caixa("txtSerie");
    // The team controls must exist before painelEquipe places them in the layout further down.
    montaEquipe(A, QStringLiteral("A"));
    montaEquipe(B, QStringLiteral("B"));

    auto* dados = new QWidget;
    using namespace layouting;
    Grid{
        {Span(6, Captioned(QStringLiteral("Competição"), txtCompeticao)),
         Span(2, Captioned(QStringLiteral("Horário"), txtHorario)), Span(4, Captioned(QStringLiteral("Data"), dtData))},
        {Span(6, Captioned(QStringLiteral("Árbitro"), txtArbitro)),
         Span(6, Captioned(QStringLiteral("Representante"), txtRepresentante))},
        {Span(6, Captioned(QStringLiteral("Campo"), txtCampo)), Span(3, Captioned(QStringLiteral("Divisão"), txtDivisao)),
         Span(3, Captioned(QStringLiteral("Série"), txtSerie))},
    }
        .attachTo(dados);
    auto* equipes = new QHBoxLayout;
    equipes->addWidget(painelEquipe(A, QStringLiteral("A")));
    equipes->addWidget(painelEquipe(B, QStringLiteral("B")));
    auto* layout = new QVBoxLayout(Panel1);
    layout->addWidget(dados);
    layout->addLayout(equipes, 1);

    connect(ToolButton2, &QToolButton::clicked, this, ui::guarded([this] { Visualizar(); }));
}

void TformRelJogos::montaEquipe(Equipe& e, const QString& letra)
{
    // The team letter is appended to each object name, for example "txtMatriculaA".
    auto nome = [&letra](const char* base) { return QString::fromLatin1(base) + letra; };
    e.nome = caixa("");
    e.nome->setObjectName(nome("txtEquipe"));
    e.tecnico = caixa("");
    e.tecnico->setObjectName(nome("txtTecnico"));
    e.txtMatricula = caixa("");
    e.txtMatricula->setObjectName(nome("txtMatricula"));
    // Only digits are accepted, up to 8 of them, which fits the F2 answer with "00" appended.
    e.txtMatricula->setMaxLength(8);
    e.txtMatricula->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e.txtMatricula));
    e.txtMatricula->setMaximumWidth(90);
    e.lcbSocio = new PessoaJogosBox;
    e.lcbSocio->setObjectName(nome("lcbSocio"));
    e.btnIncluir = new QPushButton(QStringLiteral("Incluir"));
    e.btnIncluir->setObjectName(nome("btnIncluir"));
    e.btnRemover = new QPushButton(QStringLiteral("Remover"));
    e.btnRemover->setObjectName(nome("btnRemover"));
    e.txtJogador = caixa("");
    e.txtJogador->setObjectName(nome("txtJogador"));
    e.btnJogador = new QPushButton(QStringLiteral("Incluir"));
    e.btnJogador->setObjectName(nome("btnJogador"));
    e.lvEquipe = new ListaPessoas({QStringLiteral("Código"), QStringLiteral("Nome")});
    e.lvEquipe->setObjectName(nome("lvEquipe"));
    e.lvEquipe->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    e.lvEquipe->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    e.lvEquipe->confirmaRemocao = [this](const QStringList&) {
        return ui::message(QStringLiteral("Deseja remover o jogador selecionado da lista?"),
                           QStringLiteral("Exclusão de jogadores"), ui::Icon::Question, ui::Yes | ui::No, this)
            == ui::Yes;
    };
    e.lvEquipe->setContextMenuPolicy(Qt::ActionsContextMenu);
    e.mnuExcluirTodos = new QAction(QStringLiteral("Excluir todos"), e.lvEquipe);
    e.mnuExcluirTodos->setObjectName(nome("mnuExcluirTodos"));
    e.lvEquipe->addAction(e.mnuExcluirTodos);

    // p points at member A or B of this form, so it stays valid for as long as the connections,
    // which all use this as their context.
    Equipe* p = &e;
    connect(e.txtMatricula, &QLineEdit::textChanged, this, ui::guarded([this, p] { txtMatriculaChange(*p); }));
    // Blocking the signals stops textChanged from reaching txtMatriculaChange. Otherwise the code
    // the lookup just chose would be looked up again in the same lookup.
    connect(e.lcbSocio, &PessoaJogosBox::escolhida, this, [p](const QString& matricula) {
        const QSignalBlocker bloqueio(p->txtMatricula);
        p->txtMatricula->setText(matricula);
    });
    connect(e.lcbSocio, &PessoaJogosBox::enter, this, ui::guarded([this, p] { IncluiSocio(*p); }));
    connect(e.lcbSocio, &PessoaJogosBox::f2, this, ui::guarded([this, p] { F2(*p); }));
    connect(e.btnIncluir, &QPushButton::clicked, this, ui::guarded([this, p] { IncluiSocio(*p); }));
    connect(e.btnRemover, &QPushButton::clicked, this, ui::guarded([p] { p->lvEquipe->removeSelecionada(); }));
    connect(e.btnJogador, &QPushButton::clicked, this, ui::guarded([this, p] { IncluiJogador(*p); }));
    connect(e.txtJogador, &QLineEdit::returnPressed, this, ui::guarded([this, p] { IncluiJogador(*p); }));
    connect(e.mnuExcluirTodos, &QAction::triggered, this, [p] { p->lvEquipe->limpa(); });
    // The form filters this box's keys so that F2 can open the member search from the number field
    // (see eventFilter).
    e.txtMatricula->installEventFilter(this);
}

QWidget* TformRelJogos::painelEquipe(Equipe& e, const QString& letra)
{
    auto* painel = new QGroupBox(QStringLiteral("Equipe ") + letra);
    auto* socio = new QGroupBox;
    using namespace layouting;
    Grid{
        {Span(3, Captioned(QStringLiteral("Matrícula"), e.txtMatricula)),
         Span(9, Captioned(QStringLiteral("Nome (F2 - Pesquisa)"), e.lcbSocio))},
        {Span(3, e.btnIncluir), Span(3, e.btnRemover)},
    }
        .attachTo(socio);
    auto* jogador = new QGroupBox(QStringLiteral("Jogador"));
    auto* linha = new QHBoxLayout(jogador);
    linha->addWidget(e.txtJogador, 1);
    linha->addWidget(e.btnJogador);
    Grid{
        {Span(8, Captioned(QStringLiteral("Equipe ") + letra + u':', e.nome)),
         Span(4, Captioned(QStringLiteral("Técnico:"), e.tecnico))},
        {Span(12, socio)},
        {Span(12, jogador)},
        {Span(12, e.lvEquipe)},
    }
        .attachTo(painel);
    return painel;
}

// Typing a number selects the matching person in the lookup, and clearing the box clears the
// lookup.
void TformRelJogos::txtMatriculaChange(Equipe& e)
{
    const QString codigo = e.txtMatricula->text();
    if (codigo.isEmpty())
        e.lcbSocio->limpa();
    else
        e.lcbSocio->selecionaCodigo(codigo);
}

void TformRelJogos::F2(Equipe& e)
{
    // The member search answers the type digit and the member's number in five digits.
    const std::optional<QString> resposta = members::escolheSocio(this, members::kTipoAgendaDentista);
    if (!resposta)
        return;
    // setText fires textChanged, which selects the person in the lookup through
    // txtMatriculaChange. For example, an answer "100042" becomes "10004200", which is 8
    // characters.
    e.txtMatricula->setText(*resposta + QStringLiteral("00"));
    e.lcbSocio->setFocus();
}

bool TformRelJogos::IncluiSocio(Equipe& e)
{
    const std::optional<jogos::Pessoa>& p = e.lcbSocio->pessoa();
    if (!p)
        return false;
    // Only entries of type Socio go through podeJogar. Other person types are added without that
    // check.
    if (p->tipo == members::Socio && !jogos::podeJogar(p->tipo, p->socio)) {
        ui::message(QStringLiteral("Este sócio está demitido e não pode ser incluído!"), QStringLiteral("Atenção"),
                    ui::Icon::Warning, ui::Ok, this);
        return false;
    }
    // The lookup is cleared before the number box. Clearing the number box fires textChanged with
    // empty text, which clears the lookup again and leaves it harmlessly empty.
    e.lvEquipe->adiciona({p->matricula(), p->nome});
    e.lcbSocio->limpa();
    e.txtMatricula->clear();
    e.txtMatricula->setFocus();
    return true;
}

// Outside players are stored with an empty code, which prints blank on the sheet. Blank or
// space-only names are ignored.
void TformRelJogos::IncluiJogador(Equipe& e)
{
    const QString nome = e.txtJogador->text().trimmed();
    if (nome.isEmpty())
        return;
    e.lvEquipe->adiciona({QString(), nome});
    e.txtJogador->clear();
    e.txtJogador->setFocus();
}

// Fills the public print lists first, then copies them into the Sumula along with the form's
// texts.
jogos::Sumula TformRelJogos::sumula()
{
    jogos::listasDeImpressao(A.lvEquipe->linhas(), ListaMatriculaA, ListaNomeA);
    jogos::listasDeImpressao(B.lvEquipe->linhas(), ListaMatriculaB, ListaNomeB);
    jogos::Sumula s;
    s.competicao = txtCompeticao->text();
    const QVariant hora = txtHorario->hora();
    // A null time and an invalid date both become empty text, so the sheet shows those fields
    // blank.
    s.horario = hora.isNull() ? QString() : hora.toTime().toString(QStringLiteral("hh:mm"));
    s.data = dtData->date().isValid() ? dtData->date().toString(QStringLiteral("dd/MM/yyyy")) : QString();
    s.arbitro = txtArbitro->text();
    s.representante = txtRepresentante->text();
    s.campo = txtCampo->text();
    s.divisao = txtDivisao->text();
    s.serie = txtSerie->text();
    s.equipeA = A.nome->text();
    s.equipeB = B.nome->text();
    s.tecnicoA = A.tecnico->text();
    s.tecnicoB = B.tecnico->text();
    s.matriculaA = ListaMatriculaA;
    s.nomeA = ListaNomeA;
    s.matriculaB = ListaMatriculaB;
    s.nomeB = ListaNomeB;
    return s;
}

bool TformRelJogos::eventFilter(QObject* watched, QEvent* event)
{
    // F2 in either team's number box runs the search for that team and consumes the key. All other
    // events go to the base filter.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        for (Equipe* e : {&A, &B})
            if (watched == e->txtMatricula) {
                ui::guard([this, e] { F2(*e); });
                return true;
            }
    }
    return TformRelatorios::eventFilter(watched, event);
}

void TformRelJogos::Visualizar()
{
    // When the time field fails its check, nothing is shown.
    if (!txtHorario->check())
        return;
    folhas::emite(jogos::sumula(sumula(), registroSindicato()), true, this);
}
