/*
 * Lists e-mail addresses of employers, offices, members and associations, lets the user tick rows,
 * and prints the ticked ones or sends mail to them. ConsultaEmails builds a single UNION ALL query
 * from the sources chosen in a FiltroEmails, and filtro() reads that filter from the form's
 * controls. CarregaEmails runs the query, refills the check list and stores the sort order in
 * m_ordem, so later reloads keep it. The first load happens in FormCreate, not in the constructor.
 * ImprimeEmails passes the ticked rows to the ListagemEmails layout; EnviaEmails mails them and
 * unticks every row that was fully reached.
 */
#include "registries/mailings/EnviaEmail.h"

#include "core/forms/LookupCombo.h"
#include "platform/db/Database.h"
#include "platform/dbui/CheckList.h"
#include "platform/mail/DefaultMail.h"
#include "platform/net/Smtp.h"
#include "platform/report/Output.h"
#include "platform/ui/BarButton.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Prompter.h"
#include "registries/employers/PesqPatronal.h"
#include "registries/listings/RelEmpSoc1.h"
#include "registries/listings/RelRecebimentos.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QRadioButton>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A correlated subquery on the outer alias S that matches employment rows on both Tipo_ID and
// Socio_ID; the member parts append their conditions inside its parentheses.
const char* const kEmpregoDoSocio = "SELECT 1 FROM PatronalSocio X WHERE X.Tipo_ID = S.Tipo_ID AND X.Socio_ID = S.Socio_ID";

// An absent filter value drops its SQL condition entirely instead of binding a null.
bool preenchido(const QVariant& v)
{
    return v.isValid() && !v.isNull();
}

// Every part yields the same five columns in the same order, which UNION ALL needs; Tipo 1 marks
// employers. The LEFT JOIN keeps employers without a category, and only active ones with a
// non-blank address are listed.
void partePatronais(db::SqlText& q, const FiltroEmails& f)
{
    q.line(QStringLiteral("SELECT P.Patronal_ID AS Codigo, P.RazaoSocial AS Nome, P.email AS Email, 1 AS Tipo, "
                          "C.Descricao AS Categoria"));
    q.line(QStringLiteral("FROM Patronais P LEFT JOIN Categorias C ON P.Categoria_ID = C.Categoria_ID"));
    q.line(QStringLiteral("WHERE TRIM(COALESCE(P.email, '')) <> ''"));
    if (preenchido(f.categoria))
        q.line(QStringLiteral("AND P.Categoria_ID = ?"), {f.categoria});
    q.line(QStringLiteral("AND P.Ativo = 1"));
}

// Offices are Tipo 2 and take no filter.
void parteEscritorios(db::SqlText& q)
{
    q.line(QStringLiteral("SELECT Escritorio_ID AS Codigo, Nome, email AS Email, 2 AS Tipo, '' AS Categoria"));
    q.line(QStringLiteral("FROM Escritorios"));
    q.line(QStringLiteral("WHERE TRIM(COALESCE(email, '')) <> ''"));
}

// Each person once, whatever the number of employment rows (matched on the whole key).
void parteSocios(db::SqlText& q, const FiltroEmails& f)
{
    const QString emprego = QString::fromLatin1(kEmpregoDoSocio);
    q.line(QStringLiteral("SELECT S.Socio_ID AS Codigo, S.Nome, S.Email, 3 AS Tipo, '' AS Categoria"));
    q.line(QStringLiteral("FROM Socios S"));
    q.line(QStringLiteral("WHERE TRIM(COALESCE(S.Email, '')) <> ''"));
    // The ? is added only when a value is bound for it, so the placeholders always match valores.
    const QString doPatronal = preenchido(f.patronal) ? QStringLiteral(" AND X.Patronal_ID = ?") : QString();
    const QVariantList valores = preenchido(f.patronal) ? QVariantList{f.patronal} : QVariantList{};
    // With dismissed ticked, a member shows if any employment (at the chosen employer, when one is
    // set) has a dismissal date. With only an employer set, the member needs a current employment
    // there. With neither, the member shows if they have no employment at all or at least one
    // current one.
    if (f.demitidos)
        q.line(QStringLiteral("AND EXISTS (%1 AND X.DataDemissao IS NOT NULL%2)").arg(emprego, doPatronal), valores);
    else if (preenchido(f.patronal))
        q.line(QStringLiteral("AND EXISTS (%1 AND X.DataDemissao IS NULL%2)").arg(emprego, doPatronal), valores);
    else
        q.line(QStringLiteral("AND (NOT EXISTS (%1) OR EXISTS (%1 AND X.DataDemissao IS NULL))").arg(emprego));
}

// Associations are Tipo 4, unfiltered.
void parteAssociacoes(db::SqlText& q)
{
    q.line(QStringLiteral("SELECT Associacao_ID AS Codigo, Nome, email AS Email, 4 AS Tipo, '' AS Categoria"));
    q.line(QStringLiteral("FROM Associacoes"));
    q.line(QStringLiteral("WHERE TRIM(COALESCE(email, '')) <> ''"));
}

} // namespace

db::SqlText ConsultaEmails(const FiltroEmails& f)
{
    db::SqlText q;
    q.line(QStringLiteral("SELECT * FROM ("));
    const bool todos = f.mostrar == MostrarEmails::Todos;
    bool primeira = true;
    auto uniao = [&] {
        if (!primeira)
            q.line(QStringLiteral("UNION ALL"));
        primeira = false;
    };
    if (todos || f.mostrar == MostrarEmails::Patronais) {
        uniao();
        partePatronais(q, f);
    }
    if (todos || f.mostrar == MostrarEmails::Escritorios) {
        uniao();
        parteEscritorios(q);
    }
    if (todos || f.mostrar == MostrarEmails::Socios) {
        uniao();
        parteSocios(q, f);
    }
    if (todos || f.mostrar == MostrarEmails::Associacoes) {
        uniao();
        parteAssociacoes(q);
    }
    switch (f.ordem) {
    case OrdemEmails::Codigo:
        q.line(QStringLiteral(") ORDER BY Codigo, Tipo, Nome COLLATE PTBR"));
        break;
    case OrdemEmails::Nome:
        q.line(QStringLiteral(") ORDER BY Nome COLLATE PTBR, Tipo, Codigo"));
        break;
    case OrdemEmails::Email:
        q.line(QStringLiteral(") ORDER BY Email COLLATE NOCASE, Tipo, Codigo"));
        break;
    }
    return q;
}

// Column keys match the query's aliases and the keys LinhasMarcadas fills; letterheadMm reserves
// the band the letterhead draws a 6-high centred title into.
report::Listing ListagemEmails()
{
    report::Listing l;
    l.name = QStringLiteral("Listagem de e-mails");
    l.page = report::PageSetup::a4().withMargins(6.35, 6.35, 6.35, 6.35);
    l.columns = {{QStringLiteral("Codigo"), QStringLiteral("Código"), 20, Qt::AlignRight},
                 {QStringLiteral("Nome"), QStringLiteral("Nome"), 95},
                 {QStringLiteral("Email"), QStringLiteral("e-mail"), 80}};
    l.letterheadMm = 8;
    l.letterhead = [](report::Canvas& c) {
        c.text(QRectF(0, 0, c.width(), 6), QStringLiteral("Listagem de e-mails"), report::Font::arial(12, true),
               Qt::AlignHCenter | Qt::AlignVCenter);
    };
    return l;
}

// ---------------------------------------------------------------- the form

TFormEnviaEmail::TFormEnviaEmail(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormEnviaEmail"));
    setWindowTitle(QStringLiteral("Enviar E-Mail Para..."));
    // Closing, through Sair or Escape, destroys the form; the destructor then removes the
    // application-wide filter.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* box = new QVBoxLayout(this);
    auto* barra = new QToolBar(this);
    barra->setToolButtonStyle(Qt::ToolButtonTextOnly);
    btnImprimir = ui::barButton(barra, "btnImprimir", QStringLiteral("Imprimir"));
    ToolButton2 = ui::barButton(barra, "ToolButton2", QStringLiteral("&Enviar E-mail"));
    ToolButton3 = ui::barButton(barra, "ToolButton3", QStringLiteral("Sair"));
    box->addWidget(barra);

    auto* gm = new QGroupBox(QStringLiteral("Mostrar"), this);
    gm->setObjectName(QStringLiteral("ckMostrar"));
    auto* gml = new QGridLayout(gm);
    ckMostrar = new QButtonGroup(this);
    ckMostrar->setObjectName(QStringLiteral("ckMostrar"));
    const QStringList opcoes = {QStringLiteral("Todos"), QStringLiteral("Patronais"), QStringLiteral("Escritórios"),
                                QStringLiteral("Sócios"), QStringLiteral("Associações")};
    // The button ids 0 to 4 are cast straight to MostrarEmails, so this order must follow that
    // enum. With three per row, the five options fill rows of 3 and 2.
    for (int i = 0; i < opcoes.size(); ++i) {
        auto* r = new QRadioButton(opcoes[i], gm);
        ckMostrar->addButton(r, i);
        gml->addWidget(r, i / 3, i % 3);
    }
    ckMostrar->button(0)->setChecked(true);
    box->addWidget(gm);

    gbGrupo = new QGroupBox(QStringLiteral("Grupo (F2 - Pesquisa)"), this);
    gbGrupo->setObjectName(QStringLiteral("gbGrupo"));
    lcbCategoria = new LookupCombo(gbGrupo);
    lcbCategoria->setObjectName(QStringLiteral("lcbCategoria"));
    PreparaComboCategoria(lcbCategoria);
    (new QHBoxLayout(gbGrupo))->addWidget(lcbCategoria);
    box->addWidget(gbGrupo);

    gbPatronal = new QGroupBox(QStringLiteral("Patronal (F2 - Pesquisa)"), this);
    gbPatronal->setObjectName(QStringLiteral("gbPatronal"));
    lcbPatronal = new LookupCombo(gbPatronal);
    lcbPatronal->setObjectName(QStringLiteral("lcbPatronal"));
    PreparaComboPatronal(lcbPatronal);
    // F2 opens the employer search; an invalid QVariant means nothing was chosen.
    lcbPatronal->onSearch = [this]() -> QVariant {
        const auto escolhido = PesquisaPatronal(this, true);
        return escolhido ? QVariant(*escolhido) : QVariant();
    };
    ckDemitidos = new QCheckBox(QStringLiteral("Mostrar demitidos"), gbPatronal);
    ckDemitidos->setObjectName(QStringLiteral("ckDemitidos"));
    auto* gpl = new QHBoxLayout(gbPatronal);
    gpl->addWidget(lcbPatronal, 1);
    gpl->addWidget(ckDemitidos);
    box->addWidget(gbPatronal);
    // Both filter boxes stay hidden until ckMostrarClick shows the one matching the choice.
    gbGrupo->hide();
    gbPatronal->hide();

    ListView1 = new dbui::CheckList(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setColumns({QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("E-Mail")}, {70, 250, 250});
    ListView1->header()->setSectionsClickable(true);
    box->addWidget(ListView1, 1);
    CheckBox1 = new QCheckBox(QStringLiteral("Selecionar todos"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    ListView1->bindSelectAll(CheckBox1);
    box->addWidget(CheckBox1);

    // Reloads run through ui::guarded, like the other handlers here that reach code that can
    // throw.
    auto recarrega = ui::guarded([this] { CarregaEmails(m_ordem); }, this);
    connect(ckMostrar, &QButtonGroup::idClicked, this, ui::guarded([this] { ckMostrarClick(); }, this));
    connect(lcbCategoria, &LookupCombo::keyChanged, this, recarrega);
    connect(lcbPatronal, &LookupCombo::keyChanged, this, recarrega);
    connect(ckDemitidos, &QCheckBox::toggled, this, [this, recarrega](bool marcado) {
        QPalette p = ckDemitidos->palette();
        // Ticked shows the checkbox in red; unticked restores the form's own text colour.
        p.setColor(QPalette::WindowText, marcado ? QColor(Qt::red) : palette().color(QPalette::WindowText));
        ckDemitidos->setPalette(p);
        recarrega();
    });
    // The clicked column index is cast to OrdemEmails (0 code, 1 name, 2 e-mail). The reload
    // creates new rows, so the select-all box is reset.
    connect(ListView1->header(), &QHeaderView::sectionClicked, this, [this](int coluna) {
        if (coluna < 0 || coluna > 2)
            return;
        ui::guard([this, coluna] { CarregaEmails(OrdemEmails(coluna)); }, this);
        if (CheckBox1->isChecked())
            CheckBox1->setChecked(false);
    });
    connect(btnImprimir, &QToolButton::clicked, this, ui::guarded([this] { ImprimeEmails(); }, this));
    connect(ToolButton2, &QToolButton::clicked, this, ui::guarded([this] { EnviaEmails(); }, this));
    connect(ToolButton3, &QToolButton::clicked, this, &QWidget::close);

    // Installed on the application so key presses in child widgets reach eventFilter before the
    // widgets do.
    qApp->installEventFilter(this);
    resize(640, 560);
}

TFormEnviaEmail::~TFormEnviaEmail()
{
    qApp->removeEventFilter(this);
}

void TFormEnviaEmail::FormCreate()
{
    move(1, 1);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ui::guard([this] { CarregaEmails(OrdemEmails::Codigo); }, this);
    QApplication::restoreOverrideCursor();
}

// Enter moves on to the next control; Escape closes the form.
bool TFormEnviaEmail::eventFilter(QObject* watched, QEvent* event)
{
    // Only keys aimed at this form's widgets in its own window are handled; returning true
    // swallows the key, so the widget never sees Enter or Escape.
    if (event->type() == QEvent::KeyPress) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && (w == this || isAncestorOf(w)) && w->window() == window()) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                focusNextChild();
                return true;
            }
            if (key == Qt::Key_Escape) {
                close();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

FiltroEmails TFormEnviaEmail::filtro() const
{
    FiltroEmails f;
    f.mostrar = MostrarEmails(qMax(0, ckMostrar->checkedId()));
    if (f.mostrar == MostrarEmails::Patronais)
        f.categoria = lcbCategoria->key();
    if (f.mostrar == MostrarEmails::Socios) {
        f.patronal = lcbPatronal->key();
        f.demitidos = ckDemitidos->isChecked();
    }
    f.ordem = m_ordem;
    return f;
}

void TFormEnviaEmail::ckMostrarClick()
{
    const MostrarEmails m = MostrarEmails(qMax(0, ckMostrar->checkedId()));
    gbGrupo->setVisible(m == MostrarEmails::Patronais);
    gbPatronal->setVisible(m == MostrarEmails::Socios);
    {
        // The blockers keep clearKey from emitting keyChanged and starting its own reload, so only
        // the final CarregaEmails runs. ckDemitidos is not cleared, but filtro ignores it outside
        // Socios.
        const QSignalBlocker a(lcbCategoria), b(lcbPatronal), c(ckDemitidos);
        if (m != MostrarEmails::Patronais)
            lcbCategoria->clearKey();
        if (m != MostrarEmails::Socios)
            lcbPatronal->clearKey();
    }
    CarregaEmails(m_ordem);
}

void TFormEnviaEmail::CarregaEmails(OrdemEmails ordem)
{
    // Stored before filtro() is called, since filtro reads the order from m_ordem.
    m_ordem = ordem;
    ListView1->setUpdatesEnabled(false);
    ListView1->clearRows();
    QSqlQuery q;
    q.setForwardOnly(true);
    if (!ConsultaEmails(filtro()).exec(q)) {
        // Updates are re-enabled before throwing so a failed load does not leave the list frozen.
        ListView1->setUpdatesEnabled(true);
        throw db::Error(QStringLiteral("Não foi possível ler os endereços de e-mail."), q.lastError().text());
    }
    while (q.next())
        ListView1->addRow(q.value(0), {q.value(0).toString(), q.value(1).toString(), q.value(2).toString()}, q.value(3));
    ListView1->setUpdatesEnabled(true);
}

QList<report::Row> TFormEnviaEmail::LinhasMarcadas() const
{
    QList<report::Row> out;
    ListView1->forEachChecked([&out](QTreeWidgetItem* linha) {
        // Keys match ListagemEmails' columns; the address is trimmed for printing.
        out << report::Row{{QStringLiteral("Codigo"), linha->text(0)},
                           {QStringLiteral("Nome"), linha->text(1)},
                           {QStringLiteral("Email"), linha->text(2).trimmed()}};
    });
    return out;
}

void TFormEnviaEmail::ImprimeEmails()
{
    const QList<report::Row> linhas = LinhasMarcadas();
    if (linhas.isEmpty())
        ui::message(QStringLiteral("Selecione os itens que serão impressos!"), QStringLiteral("Atenção"), ui::Icon::Warning,
                    ui::Ok, this);
    // The ticked rows are built into the listing and shown in the report preview.
    report::preview(ListagemEmails().build(linhas), this);
}

void TFormEnviaEmail::EnviaEmails()
{
    const QList<QTreeWidgetItem*> marcadas = ListView1->checkedRows();
    if (marcadas.isEmpty()) {
        ui::message(QStringLiteral("É necessário selecionar as Empresas/Escritórios que você deseja enviar E-mail!"),
                    QStringLiteral("Aviso"), ui::Icon::Warning, ui::Ok, this);
        return;
    }
    // Every address of the ticked rows in list order (a row may hold several).
    QStringList enderecos;
    // daLinha[i] holds the addresses of marcadas[i], so results can be mapped back to rows;
    // enderecos is the flat list, in list order, that is split into messages.
    QList<QStringList> daLinha;
    for (QTreeWidgetItem* linha : marcadas) {
        daLinha << net::splitAddresses(linha->text(2).trimmed());
        enderecos << daLinha.last();
    }
    QSet<QString> falharam;
    QStringList naoAlcancados;
    // mail::splitRecipients groups the addresses into messages. When compose fails, every address
    // of that message is recorded case-folded, so a later match ignores letter case.
    for (const QStringList& mensagem : mail::splitRecipients(enderecos)) {
        if (mail::compose(mensagem))
            continue;
        for (const QString& e : mensagem)
            falharam.insert(e.toCaseFolded());
    }
    // A row counts as reached only if none of its addresses failed. For example, a row holding two
    // addresses, one of them in a failed message, stays ticked. Reached rows are unticked so a
    // retry sends only to the rest; the others are reported as "Name <addresses>".
    for (int i = 0; i < marcadas.size(); ++i) {
        bool alcancada = true;
        for (const QString& e : daLinha[i])
            alcancada = alcancada && !falharam.contains(e.trimmed().toCaseFolded());
        if (alcancada)
            marcadas[i]->setCheckState(0, Qt::Unchecked);
        else
            naoAlcancados << marcadas[i]->text(1) + QStringLiteral(" <") + marcadas[i]->text(2).trimmed() + QStringLiteral(">");
    }
    if (!naoAlcancados.isEmpty())
        ui::message(QStringLiteral("Erro enquanto ao enviar o e-mail!\nNão foram alcançados:\n") + naoAlcancados.join(u'\n'),
                    QStringLiteral("Erro"), ui::Icon::Error, ui::Ok, this);
}
