/*
 * Builds the employer search dialog on top of EntityLookupForm. The constructor adds three
 * calculated "Sim"/"Nao" columns and lays out the filter boxes above the result grid. choose()
 * records the legal name of the current row before handing its Patronal_ID to chooseKey.
 * setSomenteAtivos and Pesquisa change the search state and then run search(), and valores()
 * reports the active-only flag along with the filters. The two free functions open the dialog
 * through choosePicker or runPicker, setting it up in a lambda.
 */
#include "registries/employers/PesqPatronal.h"

#include "core/forms/LookupCombo.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Layouting.h"
#include "registries/employers/Entidade.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

QString simNao(const QVariant& v)
{
    // Any value that converts to false, a null one included, shows as "Nao".
    return v.toBool() ? QStringLiteral("Sim") : QStringLiteral("Nao");
}

// Grid columns shown as "Sim"/"Nao", and the flag each one sorts by.
const std::pair<const char*, const char*> kFlags[] = {
    {"ConfederativaSN", "Confederativa"}, {"NegocialSN", "Negocial"}, {"SindicalSN", "Sindical"}};

} // namespace

TFormPesqPatronal::TFormPesqPatronal(QWidget* parent)
    : EntityLookupForm(parent, QStringLiteral("FormPesqPatronal"), QStringLiteral("Pesquisa de Patronal"), QSize(1100, 540),
                       entidades::patronal().pesquisa)
{
    qrPesquisa->setPageSize(100); // the grid reads the next rows as it scrolls
    // Each pair names a calculated column and the flag column it reads; the lambda captures its
    // own copy of the column name, so the name stays valid after the loop ends.
    for (const auto& [nome, coluna] : kFlags) {
        const QString col = QString::fromLatin1(coluna);
        qrPesquisa->addCalculated(QString::fromLatin1(nome), [col](const db::Dataset& d) { return simNao(d.value(col)); });
    }
    TxtCodigo = caixa<QLineEdit>(QStringLiteral("TxtCodigo"));
    TxtCodigo->setMaximumWidth(90);
    TxtNome = caixa<QLineEdit>(QStringLiteral("TxtNome"));
    txtEndereco = caixa<QLineEdit>(QStringLiteral("txtEndereco"));
    txtCNPJCEI = caixa<QLineEdit>(QStringLiteral("txtCNPJCEI"));
    DbCbSetores = caixa<LookupCombo>(QStringLiteral("DbCbSetores"));
    DbCBCategorias = caixa<LookupCombo>(QStringLiteral("DbCBCategorias"));
    lcbEscritorio = caixa<LookupCombo>(QStringLiteral("lcbEscritorio"));
    CkConfederativa = caixa<QCheckBox>(QStringLiteral("CkConfederativa"));
    CkNegocial = caixa<QCheckBox>(QStringLiteral("CkNegocial"));
    CkSindical = caixa<QCheckBox>(QStringLiteral("CkSindical"));
    BitBtn1 = button("BitBtn1", QStringLiteral("&Refazer Pesquisa"));
    connect(BitBtn1, &QPushButton::clicked, this, &TFormPesqPatronal::BitBtn1Click);

    auto* grupo = new QGroupBox(this);
    using namespace layouting;
    // The three flag boxes sit side by side inside the untitled group, and that group then takes
    // the last cell of the grid's second row.
    Row{CkConfederativa, CkNegocial, CkSindical}.attachTo(grupo);
    Column{
        Grid{{Captioned("Código", TxtCodigo), Stretched(Captioned("Nome", TxtNome), 2),
              Stretched(Captioned("Endereço", txtEndereco), 2), Captioned("CNPJ/CEI", txtCNPJCEI)},
             {Captioned("Setor", DbCbSetores), Captioned("Categoria", DbCBCategorias),
              Captioned("Escritório (F2 - Pesquisa)", lcbEscritorio), grupo}},
        Stretched(DBGrid1, 1),
        Row{Stretch{}, BitBtn1},
    }
        .attachTo(this);
    setFirstFocus(TxtNome);
    finish({.enter = Close::Choose, .escape = Close::Reject, .plainKeysOnly = true}, true);
}

void TFormPesqPatronal::setSomenteAtivos(bool somente)
{
    // Setting the same value again does nothing, so no second search runs.
    if (m_somenteAtivos == somente)
        return;
    m_somenteAtivos = somente;
    search();
}

entidade::Valores TFormPesqPatronal::valores() const
{
    entidade::Valores v = EntityLookupForm::valores();
    // The active-only flag travels with the filters under the key "somenteAtivos".
    v.insert(QStringLiteral("somenteAtivos"), m_somenteAtivos);
    return v;
}

void TFormPesqPatronal::Pesquisa(const QString& ordem)
{
    // An order not listed for the employer search is ignored: Ordem keeps its previous value and
    // the list is still searched again.
    if (entidade::ordens(entidades::patronal().pesquisa).contains(ordem))
        Ordem = ordem;
    search();
}

void TFormPesqPatronal::BitBtn1Click()
{
    // The clearing runs inside resetting(); the flag boxes go back to their partial state rather
    // than ticked or unticked.
    resetting([this] {
        for (QLineEdit* e : {TxtCodigo, TxtNome, txtCNPJCEI})
            e->clear();
        for (QCheckBox* b : {CkConfederativa, CkNegocial, CkSindical})
            b->setCheckState(Qt::PartiallyChecked);
        for (LookupCombo* c : {DbCbSetores, DbCBCategorias})
            c->clearKey();
    });
    TxtNome->setFocus();
}

void TFormPesqPatronal::choose()
{
    // An empty list chooses nothing.
    if (qrPesquisa->isOpen() && !qrPesquisa->isEmpty())
        m_razaoSocial = qrPesquisa->value(QStringLiteral("RazaoSocial")).toString();
    else
        m_razaoSocial.reset();
    chooseKey(QStringLiteral("Patronal_ID"));
}

std::optional<qint64> PesquisaPatronal(QWidget* owner, bool somenteAtivos)
{
    // The setup lambda sets the active-only flag, which searches again by itself whenever the flag
    // differs from its false default.
    return choosePicker<TFormPesqPatronal>(owner, [somenteAtivos](TFormPesqPatronal* p) { p->setSomenteAtivos(somenteAtivos); });
}

std::optional<QString> PesquisaRazaoSocialPatronal(QWidget* owner)
{
    // The setup sorts by RazaoSocial, and the second lambda reads the chosen legal name back from
    // the dialog.
    return runPicker<TFormPesqPatronal>(
        owner, [](TFormPesqPatronal* p) { p->Pesquisa(QStringLiteral("RazaoSocial")); },
        [](const TFormPesqPatronal& p) { return p.razaoSocialEscolhida(); });
}
