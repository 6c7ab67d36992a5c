#include "registries/employers/PesqPatronal.h"

#include "core/data/DataModulePesquisas.h"
#include "core/data/Session.h"
#include "core/forms/FormOpener.h"
#include "core/forms/LookupCombo.h"
#include "platform/db/Dataset.h"
#include "platform/dbui/DBGrid.h"
#include "platform/ui/Prompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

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

} // namespace

TFormPesqPatronal::TFormPesqPatronal(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormPesqPatronal"));
    setWindowTitle(QStringLiteral("Pesquisa de Patronal"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    qrPesquisa = new db::Dataset(this);
    qrPesquisa->setObjectName(QStringLiteral("qrPesquisa"));
    qrPesquisa->setPageSize(100); // the grid reads the next rows as it scrolls
    for (const auto& [nome, coluna] : kFlags) {
        const QString col = QString::fromLatin1(coluna);
        qrPesquisa->addCalculated(QString::fromLatin1(nome), [col](const db::Dataset& d) { return simNao(d.value(col)); });
    }

    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    TxtCodigo = edit("TxtCodigo");
    TxtCodigo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), TxtCodigo));
    TxtCodigo->setMaximumWidth(90);
    TxtNome = edit("TxtNome");
    txtEndereco = edit("txtEndereco");
    txtCNPJCEI = edit("txtCNPJCEI");
    auto combo = [this](const char* name, const QString& consulta) {
        auto* c = new LookupCombo(this);
        c->setObjectName(QString::fromLatin1(name));
        c->load(TdmPesquisas::sql(consulta));
        connect(c, &LookupCombo::keyChanged, this, [this] {
            if (!m_refazendo)
                Pesquisa(Ordem);
        });
        return c;
    };
    DbCbSetores = combo("DbCbSetores", QStringLiteral("qrySetorLookup"));
    DbCBCategorias = combo("DbCBCategorias", QStringLiteral("qryCategoriaLookup"));
    lcbEscritorio = combo("lcbEscritorio", QStringLiteral("qryEscritorioLookup"));
    lcbEscritorio->searchWith({QStringLiteral("Escritorio"), QStringLiteral("Escritorio_ID, Nome AS Escritorio"),
                               QStringLiteral("Escritorios"), QStringLiteral("Nome"), QStringLiteral("Escritorio_ID"),
                               QStringLiteral("Nome"), 320, 300, false});
    auto flag = [this](const char* name, const QString& caption) {
        auto* b = new QCheckBox(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setTristate(true);
        b->setCheckState(Qt::PartiallyChecked);
        connect(b, &QCheckBox::clicked, this, [this] { Pesquisa(Ordem); });
        return b;
    };
    CkConfederativa = flag("CkConfederativa", QStringLiteral("Confederativa"));
    CkNegocial = flag("CkNegocial", QStringLiteral("Negocial"));
    CkSindical = flag("CkSindical", QStringLiteral("Sindical"));
    BitBtn1 = new QPushButton(QStringLiteral("&Refazer Pesquisa"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormPesqPatronal::BitBtn1Click);

    for (QLineEdit* e : {TxtCodigo, TxtNome, txtEndereco, txtCNPJCEI})
        connect(e, &QLineEdit::textChanged, this, [this] { Pesquisa(Ordem); });

    DBGrid1 = new dbui::DBGrid(qrPesquisa, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumns({{QStringLiteral("Patronal_ID"), QStringLiteral("Codigo"), 51},
                         {QStringLiteral("RazaoSocial"), QStringLiteral("Razao Social"), 230},
                         {QStringLiteral("CNPJ/CEI"), QStringLiteral("CNPJ/CEI"), 130},
                         {QStringLiteral("Endereco"), QStringLiteral("Endereço"), 200},
                         {QStringLiteral("Setor"), QStringLiteral("Setor"), 62},
                         {QStringLiteral("Categoria"), QStringLiteral("Categoria"), 138},
                         {QStringLiteral("ConfederativaSN"), QStringLiteral("Confederativa"), 76},
                         {QStringLiteral("NegocialSN"), QStringLiteral("Negocial"), 60},
                         {QStringLiteral("SindicalSN"), QStringLiteral("Sindical"), 60}});
    connect(DBGrid1, &dbui::DBGrid::titleClicked, this, [this](QString campo) {
        for (const auto& [nome, coluna] : kFlags)
            if (campo == QLatin1String(nome))
                campo = QString::fromLatin1(coluna);
        if (campo == QLatin1String("Setor"))
            campo = QStringLiteral("Setor_ID");
        else if (campo == QLatin1String("Categoria"))
            campo = QStringLiteral("Categoria_ID");
        if (!registros::ordensPatronal().contains(campo))
            return;
        Ordem = campo;
        Pesquisa(Ordem);
    });
    connect(DBGrid1, &dbui::DBGrid::rowActivated, this, &TFormPesqPatronal::escolhe);

    auto* filtros = new QGridLayout;
    auto rotulo = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    filtros->addWidget(rotulo(QStringLiteral("Código"), TxtCodigo), 0, 0);
    filtros->addWidget(TxtCodigo, 1, 0);
    filtros->addWidget(rotulo(QStringLiteral("Nome"), TxtNome), 0, 1);
    filtros->addWidget(TxtNome, 1, 1);
    filtros->addWidget(rotulo(QStringLiteral("Endereço"), txtEndereco), 0, 2);
    filtros->addWidget(txtEndereco, 1, 2);
    filtros->addWidget(rotulo(QStringLiteral("CNPJ/CEI"), txtCNPJCEI), 0, 3);
    filtros->addWidget(txtCNPJCEI, 1, 3);
    filtros->addWidget(rotulo(QStringLiteral("Setor"), DbCbSetores), 2, 0, 1, 1);
    filtros->addWidget(DbCbSetores, 3, 0, 1, 1);
    filtros->addWidget(rotulo(QStringLiteral("Categoria"), DbCBCategorias), 2, 1);
    filtros->addWidget(DbCBCategorias, 3, 1);
    filtros->addWidget(rotulo(QStringLiteral("Escritório (F2 - Pesquisa)"), lcbEscritorio), 2, 2);
    filtros->addWidget(lcbEscritorio, 3, 2);
    auto* grupo = new QGroupBox(this);
    auto* flags = new QHBoxLayout(grupo);
    flags->addWidget(CkConfederativa);
    flags->addWidget(CkNegocial);
    flags->addWidget(CkSindical);
    filtros->addWidget(grupo, 2, 3, 2, 1);
    filtros->setColumnStretch(1, 2);
    filtros->setColumnStretch(2, 2);
    auto* rodape = new QHBoxLayout;
    rodape->addStretch();
    rodape->addWidget(BitBtn1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filtros);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(rodape);
    resize(1100, 540);

    // The dialog sees the keys typed in any of its controls.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    Pesquisa(Ordem);
}

void TFormPesqPatronal::setSomenteAtivos(bool somente)
{
    if (m_somenteAtivos == somente)
        return;
    m_somenteAtivos = somente;
    Pesquisa(Ordem);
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

void TFormPesqPatronal::Pesquisa(const QString& ordem)
{
    if (registros::ordensPatronal().contains(ordem))
        Ordem = ordem;
    const registros::Consulta c = registros::consultaPatronal(filtro());
    try {
        qrPesquisa->close();
        qrPesquisa->setQuery(c.sql, c.params);
        qrPesquisa->open();
    } catch (const db::Error& e) {
        ui::error(e.message());
    }
}

void TFormPesqPatronal::BitBtn1Click()
{
    for (QLineEdit* e : {TxtCodigo, TxtNome, txtCNPJCEI}) {
        const QSignalBlocker block(e);
        e->clear();
    }
    for (QCheckBox* b : {CkConfederativa, CkNegocial, CkSindical})
        b->setCheckState(Qt::PartiallyChecked);
    m_refazendo = true;
    for (LookupCombo* c : {DbCbSetores, DbCBCategorias})
        c->clearKey();
    m_refazendo = false;
    Pesquisa(Ordem);
    TxtNome->setFocus();
}

void TFormPesqPatronal::escolhe()
{
    if (qrPesquisa->isOpen() && !qrPesquisa->isEmpty()) {
        m_escolhido = qrPesquisa->value(QStringLiteral("Patronal_ID")).toLongLong();
        const QString campo = qrPesquisa->hasField(CampoRetorno) ? CampoRetorno : QStringLiteral("Patronal_ID");
        session().Retorno = qrPesquisa->value(campo).toString();
        accept();
        return;
    }
    // An empty list chooses nothing.
    m_escolhido.reset();
    session().Retorno.clear();
    accept();
}

bool TFormPesqPatronal::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool semMod = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (semMod && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            escolhe();
            return true;
        }
        if (semMod && key->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormPesqPatronal::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        escolhe();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormPesqPatronal::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    TxtNome->setFocus();
}

std::optional<qint64> PesquisaPatronal(QWidget* owner, bool somenteAtivos)
{
    delete FormPesqPatronal;
    forms::create(FormPesqPatronal, owner);
    FormPesqPatronal->setSomenteAtivos(somenteAtivos);
    std::optional<qint64> escolha;
    if (ui::execDialog(FormPesqPatronal) == QDialog::Accepted)
        escolha = FormPesqPatronal->escolhido();
    delete FormPesqPatronal;
    return escolha;
}
