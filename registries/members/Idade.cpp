/*
 * Finds dependants past the union's age limits, and lets the user print or delete the ticked ones.
 * dependentesMaiores builds its query from overAgeCondition and turns each row into a
 * DependenteMaior holding the age on a given day. excluiDependentes deletes by full key, while
 * ListagemMaiores and linhaMaior shape the printed report. TFormIdadeExclusao reads the limits in
 * FormCreate and fills a check-box list whose rows carry their index into m_linhas. It reloads the
 * list on a column click or after a delete, and prints or deletes the rows marcados returns.
 */
#include "registries/members/Idade.h"

#include "core/data/Session.h"
#include "core/forms/HalvoListView.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/textprint/ListingText.h"
#include "platform/ui/BarButton.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Prompter.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QSqlQuery>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace members {

std::optional<QList<DependenteMaior>> dependentesMaiores(const AgeLimits& limites, const QDate& hoje, OrdemMaiores ordem,
                                                         QList<DependenteMaior>* lidos)
{
    QList<DependenteMaior> out;
    const SqlPart condicao = overAgeCondition(limites, hoje, QStringLiteral("D"));
    // A condition of the literal "0" can match no row, so an empty list comes back without running
    // a query.
    if (condicao.sql == QLatin1String("0"))
        return out;
    // The kinship name always sorts first. Then comes either the member (Socio_ID, Tipo_ID) or the
    // name under the PTBR collation, and Dependente_ID is the final tie-break, so equal rows keep
    // a fixed order.
    const QString segunda = ordem == OrdemMaiores::Socio ? QStringLiteral("D.Socio_ID, D.Tipo_ID")
                                                         : QStringLiteral("D.Nome COLLATE PTBR, D.Socio_ID");
    // The condition only sees rows that have a birth date. The LEFT JOIN keeps dependants whose
    // Parentesco_ID has no kinship row, and their description comes back null.
    QSqlQuery q = db::exec(QStringLiteral("SELECT D.Tipo_ID, D.Socio_ID, D.Dependente_ID, D.Nome, D.DataNascimento, P.Descricao "
                                          "FROM Dependentes D LEFT JOIN Parentescos P ON D.Parentesco_ID = P.Parentesco_ID "
                                          "WHERE D.DataNascimento IS NOT NULL AND ")
                               + condicao.sql + QStringLiteral(" ORDER BY P.Descricao COLLATE PTBR, ") + segunda
                               + QStringLiteral(", D.Dependente_ID"),
                           condicao.params);
    while (q.next()) {
        DependenteMaior d;
        d.nascimento = dates::fromDb(q.value(4));
        // One unreadable stored date stops the whole read. The rows read so far go to lidos, if
        // the caller gave it, and the result is nullopt rather than a partial list.
        if (!d.nascimento.isValid()) {
            if (lidos)
                *lidos = out;
            return std::nullopt;
        }
        d.tipo = q.value(0).toInt();
        d.socio = q.value(1).toLongLong();
        d.dependente = q.value(2).toLongLong();
        d.nome = q.value(3).toString();
        d.parentesco = q.value(5).toString();
        // Ages are counted in whole years on hoje, so a list built for another day shows the ages
        // for that day.
        d.idade = completedYears(d.nascimento, hoje);
        out.append(d);
    }
    return out;
}

// Every delete shares one transaction, and commit is reached only if none of them throws. n adds
// the rows each delete actually removed, so a key that is already gone adds 0. The table-change
// notice runs only after the block closes, so a thrown error skips it.
int excluiDependentes(const QList<DependenteMaior>& dependentes)
{
    int n = 0;
    {
        db::Transaction tx;
        for (const DependenteMaior& d : dependentes)
            n += db::exec(QStringLiteral("DELETE FROM Dependentes WHERE Tipo_ID = ? AND Socio_ID = ? AND Dependente_ID = ?"),
                          {d.tipo, d.socio, d.dependente})
                     .numRowsAffected();
        tx.commit();
    }
    db::notifyTableChanged(QStringLiteral("Dependentes"));
    return n;
}

// The grid columns and the text cells use the same four keys that linhaMaior fills; a new key must
// be added to both and to linhaMaior.
report::Listing ListagemMaiores(const QString& titulo)
{
    using report::Format;
    report::Listing l;
    l.name = titulo;
    l.title = titulo;
    l.columns = {{QStringLiteral("Socio_ID"), QStringLiteral("Sócio"), 15, Qt::AlignRight, Format::Integer},
                 {QStringLiteral("Nome"), QStringLiteral("Dependente"), 100},
                 {QStringLiteral("DataNascimento"), QStringLiteral("Nascimento"), 25, Qt::AlignLeft, Format::Date},
                 {QStringLiteral("Idade"), QStringLiteral("Idade"), 15, Qt::AlignRight, Format::Integer}};
    l.text.headerLine = 5;
    l.text.lastLine = 59;
    report::TextCell socio{QStringLiteral("Socio_ID"), 0, 5};
    socio.right = true;
    l.text.cells = {
        socio, {QStringLiteral("Nome"), 0, 7, 45}, {QStringLiteral("DataNascimento"), 0, 53}, {QStringLiteral("Idade"), 0, 65}};
    return l;
}

report::Row linhaMaior(const DependenteMaior& d)
{
    return {{QStringLiteral("Socio_ID"), d.socio},
            {QStringLiteral("Nome"), d.nome},
            {QStringLiteral("DataNascimento"), d.nascimento},
            {QStringLiteral("Idade"), d.idade}};
}

} // namespace members

namespace {
// Column positions in LvDependentes, in the order setColumns names them. The birth date and the
// dependant number are hidden but still present.
enum Coluna { ColSocio, ColNome, ColNascimento, ColParentesco, ColIdade, ColDependente };
} // namespace

TFormIdadeExclusao::TFormIdadeExclusao(QWidget* parent) : TformRelatorios(parent)
{
    setObjectName(QStringLiteral("FormIdadeExclusao"));
    setWindowTitle(QStringLiteral("Exclusão de Dependentes maiores de idade"));
    // The form frees itself when closed.
    setAttribute(Qt::WA_DeleteOnClose);

    // Toolbar: "Imprimir", "Apagar Selecionados", "Sair".
    ui::showOnBar(ToolButton2, false);
    btnApaga = ui::barButton(barBotoes1, "btnApaga", QStringLiteral("&Apagar Selecionados"),
                             {.style = Qt::ToolButtonTextUnderIcon, .before = ui::barAction(btnSai)});

    LvDependentes = new THalvoListView(Panel1);
    LvDependentes->setObjectName(QStringLiteral("LvDependentes"));
    LvDependentes->setColumns({QStringLiteral("Sócio"), QStringLiteral("Dependente"), QStringLiteral("Nascimento"),
                               QStringLiteral("Parentesco"), QStringLiteral("Idade"), QStringLiteral("Nº")});
    LvDependentes->setCheckBoxes(true);
    LvDependentes->setColumnHidden(ColNascimento, true);
    LvDependentes->setColumnHidden(ColDependente, true);
    LvDependentes->setColumnWidth(ColSocio, 70);
    LvDependentes->setColumnWidth(ColNome, 330);
    LvDependentes->setColumnWidth(ColParentesco, 150);
    LvDependentes->setColumnWidth(ColIdade, 60);
    LvDependentes->setRootIsDecorated(false);
    // A click on a column title reads the list again in another order.
    disconnect(LvDependentes->header(), &QHeaderView::sectionClicked, LvDependentes, &THalvoListView::clicaColuna);
    LvDependentes->header()->setSectionsClickable(true);
    CheckBox1 = new QCheckBox(QStringLiteral("Selecionar &Todos"), Panel1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    auto* l = new QVBoxLayout(Panel1);
    l->addWidget(LvDependentes, 1);
    l->addWidget(CheckBox1);
    resize(640, 480);

    // Drops every connection from btnImprime, including any the base form made, before wiring it
    // to btnImprimeClick, so one click prints once.
    disconnect(btnImprime, nullptr, nullptr, nullptr);
    connect(btnImprime, &QToolButton::clicked, this, [this] { btnImprimeClick(); });
    connect(btnApaga, &QToolButton::clicked, this, [this] { btnApagaClick(); });
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
    connect(LvDependentes->header(), &QHeaderView::sectionClicked, this, [this](int c) { LvDependentesColumnClick(c); });
}

// The base setup runs first, and the limits are read before the list is loaded, because
// CarregaDependentes queries with m_limites.
void TFormIdadeExclusao::FormCreate()
{
    TformRelatorios::FormCreate();
    m_limites = members::AgeLimits::fromUnion();
    CarregaDependentes(members::OrdemMaiores::Socio);
}

// The view and m_linhas are cleared before the read, so a database error leaves an empty list. An
// unreadable date shows a message and keeps the rows read before it.
void TFormIdadeExclusao::CarregaDependentes(members::OrdemMaiores ordem)
{
    Ordem = ordem;
    LvDependentes->clearRows();
    m_linhas.clear();
    QList<members::DependenteMaior> lidos;
    std::optional<QList<members::DependenteMaior>> linhas;
    try {
        linhas = members::dependentesMaiores(m_limites, sysclock::today(), ordem, &lidos);
    } catch (const db::Error& e) {
        ui::error(e.message());
        return;
    }
    if (!linhas) {
        ui::message(QStringLiteral("Existe algum dependente com uma data inválida! Entre em contato com a Halvorin para "
                                   "solução deste problema."),
                    QStringLiteral("Erro"), ui::Icon::Error);
        linhas = lidos;
    }
    m_linhas = *linhas;
    // Each row carries its place in m_linhas.
    for (int i = 0; i < m_linhas.size(); ++i) {
        const members::DependenteMaior& d = m_linhas.at(i);
        QStringList textos(6);
        textos[ColSocio] = QString::number(d.socio);
        textos[ColNome] = d.nome;
        textos[ColNascimento] = d.nascimento.toString(QStringLiteral("dd/MM/yyyy"));
        textos[ColParentesco] = d.parentesco;
        textos[ColIdade] = QString::number(d.idade);
        textos[ColDependente] = QString::number(d.dependente);
        LvDependentes->addRow(textos, i);
    }
    // Select All is reset on every reload.
    CheckBox1->setChecked(false);
}

void TFormIdadeExclusao::LvDependentesColumnClick(int coluna)
{
    // Only the Sócio column orders by member; every other column orders by name.
    CarregaDependentes(coluna == ColSocio ? members::OrdemMaiores::Socio : members::OrdemMaiores::Nome);
}

void TFormIdadeExclusao::CheckBox1Click()
{
    const Qt::CheckState estado = CheckBox1->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < LvDependentes->rowCount(); ++i)
        LvDependentes->setChecked(i, estado == Qt::Checked);
}

// rowData holds the index given to addRow, so each ticked row maps back to its full
// DependenteMaior, key included, in the view's row order.
QList<members::DependenteMaior> TFormIdadeExclusao::marcados() const
{
    QList<members::DependenteMaior> out;
    for (int i = 0; i < LvDependentes->rowCount(); ++i)
        if (LvDependentes->isChecked(i))
            out.append(m_linhas.at(LvDependentes->rowData(i).toInt()));
    return out;
}

void TFormIdadeExclusao::btnImprimeClick()
{
    ImprimeRelatorio();
}

void TFormIdadeExclusao::rpRelatorioNewPage(int pagina)
{
    TformRelatorios::rpRelatorioNewPage(pagina);
    // Each page starts with the header built from Titulo, and linha is the line from which
    // printRecord goes on writing.
    linha = textprint::printHeader(rpRelatorio, members::ListagemMaiores(Titulo).text);
}

void TFormIdadeExclusao::ImprimeRelatorio()
{
    // Nothing is opened when no row is ticked.
    const QList<members::DependenteMaior> linhas = marcados();
    if (linhas.isEmpty()) {
        ui::message(QStringLiteral("É necessário selecionar os dependentes que deseja imprimir!"), QStringLiteral("Atenção"),
                    ui::Icon::Information);
        return;
    }
    // Shows both limits; with limits of 21 and 24, for example, the title ends "(Filhos = 21 e
    // Filhas = 24)". Titulo is set before open because rpRelatorioNewPage reads it for each page
    // header.
    Titulo = QStringLiteral("Relatório de Dependentes Maiores de Idade. (Filhos = %1 e Filhas = %2)")
                 .arg(m_limites.filhos)
                 .arg(m_limites.filhas);
    rpRelatorio.setTitle(Titulo);
    rpRelatorio.setPreview(true);
    rpRelatorio.open();
    const report::Listing listagem = members::ListagemMaiores(Titulo);
    for (const members::DependenteMaior& d : linhas)
        textprint::printRecord(rpRelatorio, listagem, members::linhaMaior(d), linha);
    rpRelatorio.close();
}

void TFormIdadeExclusao::btnApagaClick()
{
    // A kNivelGravacao of 0 or less lets every user through; otherwise the user's level must be at
    // least that value. The confirmation is asked before the empty-selection check.
    if (members::kNivelGravacao > 0 && session().NivelUsuario < members::kNivelGravacao) {
        ui::message(QStringLiteral("Sem acesso para gravar os dados!"), QStringLiteral("Atenção"), ui::Icon::Warning);
        return;
    }
    if (ui::message(QStringLiteral("Deseja realmente excluir os dependentes selecionados?"), QStringLiteral("Confirmação"),
                    ui::Icon::Question, ui::Yes | ui::No)
        != ui::Yes)
        return;
    const QList<members::DependenteMaior> linhas = marcados();
    if (linhas.isEmpty()) {
        ui::message(QStringLiteral("É necessário selecionar os dependentes que deseja excluir!"), QStringLiteral("Atenção"),
                    ui::Icon::Information);
        return;
    }
    try {
        members::excluiDependentes(linhas);
    } catch (const db::Error& e) {
        ui::error(e.message());
        return;
    }
    ui::message(QStringLiteral("Dependentes excluídos com sucesso!"), QStringLiteral("Aviso"), ui::Icon::Information);
    // After a delete the list is always reloaded in member order, whatever order was showing.
    CarregaDependentes(members::OrdemMaiores::Socio);
}
