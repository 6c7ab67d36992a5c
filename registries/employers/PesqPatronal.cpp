#include "registries/employers/PesqPatronal.h"

#include "core/data/Session.h"
#include "core/forms/LookupCombo.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Layouting.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

TFormPesqPatronal* FormPesqPatronal = nullptr;

namespace {

std::optional<bool> estado(const QCheckBox* box)
{
    switch (box->checkState()) {
    case Qt::Checked:
        return true;
    case Qt::Unchecked:
        return false;
    default:
        return std::nullopt;
    }
}

QString simNao(const QVariant& v)
{
    return v.toBool() ? QStringLiteral("Sim") : QStringLiteral("Nao");
}

// Grid columns shown as "Sim"/"Nao", and the flag each one sorts by.
const std::pair<const char*, const char*> kFlags[] = {
    {"ConfederativaSN", "Confederativa"}, {"NegocialSN", "Negocial"}, {"SindicalSN", "Sindical"}};

// A clicked title -> the column of Patronais it sorts by (empty: none).
QString ordemDoTitulo(QString campo)
{
    for (const auto& [nome, coluna] : kFlags)
        if (campo == QLatin1String(nome))
            campo = QString::fromLatin1(coluna);
    if (campo == QLatin1String("Setor"))
        campo = QStringLiteral("Setor_ID");
    else if (campo == QLatin1String("Categoria"))
        campo = QStringLiteral("Categoria_ID");
    return registros::ordensPatronal().contains(campo) ? campo : QString();
}

} // namespace

TFormPesqPatronal::TFormPesqPatronal(QWidget* parent)
    : FilterLookupForm(parent, QStringLiteral("FormPesqPatronal"), QStringLiteral("Pesquisa de Patronal"), QSize(1100, 540))
{
    Ordem = QStringLiteral("Patronal_ID");
    qrPesquisa->setPageSize(100); // the grid reads the next rows as it scrolls
    for (const auto& [nome, coluna] : kFlags) {
        const QString col = QString::fromLatin1(coluna);
        qrPesquisa->addCalculated(QString::fromLatin1(nome), [col](const db::Dataset& d) { return simNao(d.value(col)); });
    }
    TxtCodigo = textFilter("TxtCodigo", true);
    TxtCodigo->setMaximumWidth(90);
    TxtNome = textFilter("TxtNome");
    txtEndereco = textFilter("txtEndereco");
    txtCNPJCEI = textFilter("txtCNPJCEI");
    DbCbSetores = comboFilter("DbCbSetores", QStringLiteral("qrySetorLookup"));
    DbCBCategorias = comboFilter("DbCBCategorias", QStringLiteral("qryCategoriaLookup"));
    lcbEscritorio = comboFilter("lcbEscritorio", QStringLiteral("qryEscritorioLookup"));
    lcbEscritorio->searchWith({QStringLiteral("Escritorio"), QStringLiteral("Escritorio_ID, Nome AS Escritorio"),
                               QStringLiteral("Escritorios"), QStringLiteral("Nome"), QStringLiteral("Escritorio_ID"),
                               QStringLiteral("Nome"), 320, 300, false});
    auto flag = [this](const char* name, const QString& caption) {
        QCheckBox* b = checkFilter(name, caption);
        b->setTristate(true);
        b->setCheckState(Qt::PartiallyChecked);
        return b;
    };
    CkConfederativa = flag("CkConfederativa", QStringLiteral("Confederativa"));
    CkNegocial = flag("CkNegocial", QStringLiteral("Negocial"));
    CkSindical = flag("CkSindical", QStringLiteral("Sindical"));
    BitBtn1 = button("BitBtn1", QStringLiteral("&Refazer Pesquisa"));
    connect(BitBtn1, &QPushButton::clicked, this, &TFormPesqPatronal::BitBtn1Click);

    setColumns({{QStringLiteral("Patronal_ID"), QStringLiteral("Codigo"), 51},
                {QStringLiteral("RazaoSocial"), QStringLiteral("Razao Social"), 230},
                {QStringLiteral("CNPJ/CEI"), QStringLiteral("CNPJ/CEI"), 130},
                {QStringLiteral("Endereco"), QStringLiteral("Endereço"), 200},
                {QStringLiteral("Setor"), QStringLiteral("Setor"), 62},
                {QStringLiteral("Categoria"), QStringLiteral("Categoria"), 138},
                {QStringLiteral("ConfederativaSN"), QStringLiteral("Confederativa"), 76},
                {QStringLiteral("NegocialSN"), QStringLiteral("Negocial"), 60},
                {QStringLiteral("SindicalSN"), QStringLiteral("Sindical"), 60}},
               ordemDoTitulo);

    auto* grupo = new QGroupBox(this);
    using namespace layouting;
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
    if (m_somenteAtivos == somente)
        return;
    m_somenteAtivos = somente;
    search();
}

registros::FiltroPatronal TFormPesqPatronal::filtro() const
{
    registros::FiltroPatronal f;
    f.codigo = TxtCodigo->text();
    f.nome = TxtNome->text();
    f.endereco = txtEndereco->text();
    f.cnpj = txtCNPJCEI->text();
    f.setor = DbCbSetores->key();
    f.categoria = DbCBCategorias->key();
    f.escritorio = lcbEscritorio->key();
    f.confederativa = estado(CkConfederativa);
    f.negocial = estado(CkNegocial);
    f.sindical = estado(CkSindical);
    f.somenteAtivos = m_somenteAtivos;
    f.ordem = Ordem;
    return f;
}

db::SqlText TFormPesqPatronal::query() const
{
    const registros::Consulta c = registros::consultaPatronal(filtro());
    return {c.sql, c.params};
}

void TFormPesqPatronal::Pesquisa(const QString& ordem)
{
    if (registros::ordensPatronal().contains(ordem))
        Ordem = ordem;
    search();
}

void TFormPesqPatronal::BitBtn1Click()
{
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
    if (qrPesquisa->isOpen() && !qrPesquisa->isEmpty()) {
        const QString campo = qrPesquisa->hasField(CampoRetorno) ? CampoRetorno : QStringLiteral("Patronal_ID");
        session().Retorno = qrPesquisa->value(campo).toString();
    } else {
        session().Retorno.clear();
    }
    chooseKey(QStringLiteral("Patronal_ID"));
}

std::optional<qint64> PesquisaPatronal(QWidget* owner, bool somenteAtivos)
{
    return choosePicker<TFormPesqPatronal>(FormPesqPatronal, owner,
                                           [somenteAtivos](TFormPesqPatronal* p) { p->setSomenteAtivos(somenteAtivos); });
}
