#include "registries/offices/PesqEsc.h"

#include "core/data/DataModulePesquisas.h"
#include "core/forms/FormOpener.h"
#include "core/forms/LookupCombo.h"
#include "platform/db/Dataset.h"
#include "platform/dbui/DBGrid.h"
#include "platform/ui/Prompter.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TfrmPesqEsc* frmPesqEsc = nullptr;

TfrmPesqEsc::TfrmPesqEsc(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPesqEsc"));
    setWindowTitle(QStringLiteral("Pesquisa de Escritórios"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    qrPesquisa = new db::Dataset(this);
    qrPesquisa->setObjectName(QStringLiteral("qrPesquisa"));

    auto* barra = new QToolBar(this);
    btPesquisa = new QToolButton(barra);
    btPesquisa->setObjectName(QStringLiteral("btPesquisa"));
    btPesquisa->setText(QStringLiteral("&Pesquisar"));
    btFechar = new QToolButton(barra);
    btFechar->setObjectName(QStringLiteral("btFechar"));
    btFechar->setText(QStringLiteral("&Fechar"));
    barra->addWidget(btPesquisa);
    barra->addWidget(btFechar);
    connect(btPesquisa, &QToolButton::clicked, this, &TfrmPesqEsc::PesquisaEscritorios);
    connect(btFechar, &QToolButton::clicked, this, &QDialog::reject);

    auto* filtros = new QGridLayout;
    int n = 0;
    auto edit = [&](const char* name, const QString& rotulo) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        auto* l = new QLabel(rotulo, this);
        l->setBuddy(e);
        filtros->addWidget(l, (n / 6) * 2, n % 6);
        filtros->addWidget(e, (n / 6) * 2 + 1, n % 6);
        ++n;
        connect(e, &QLineEdit::textChanged, this, &TfrmPesqEsc::PesquisaEscritorios);
        return e;
    };
    Edit1 = edit("Edit1", QStringLiteral("Código"));
    Edit1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), Edit1));
    Edit2 = edit("Edit2", QStringLiteral("Nome"));
    Edit3 = edit("Edit3", QStringLiteral("Fone/Fax"));
    Edit4 = edit("Edit4", QStringLiteral("Endereço"));
    Edit5 = edit("Edit5", QStringLiteral("Nro."));
    Edit6 = edit("Edit6", QStringLiteral("Complemento"));
    Edit7 = edit("Edit7", QStringLiteral("Bairro"));
    Edit8 = edit("Edit8", QStringLiteral("CEP"));
    Edit9 = edit("Edit9", QStringLiteral("e-mail"));
    auto combo = [&](const char* name, const QString& rotulo, const QString& consulta) {
        auto* c = new LookupCombo(this);
        c->setObjectName(QString::fromLatin1(name));
        c->load(TdmPesquisas::sql(consulta));
        auto* l = new QLabel(rotulo, this);
        l->setBuddy(c);
        filtros->addWidget(l, (n / 6) * 2, n % 6);
        filtros->addWidget(c, (n / 6) * 2 + 1, n % 6);
        ++n;
        connect(c, &LookupCombo::keyChanged, this, &TfrmPesqEsc::PesquisaEscritorios);
        return c;
    };
    DBLookupComboBox1 = combo("DBLookupComboBox1", QStringLiteral("Município - UF"), QStringLiteral("qryMunicipiosLookup"));
    DBLookupComboBox2 = combo("DBLookupComboBox2", QStringLiteral("Setor"), QStringLiteral("qrySetorLookup"));

    DBGrid1 = new dbui::DBGrid(qrPesquisa, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumns({{QStringLiteral("Escritorio_ID"), QStringLiteral("Código"), 55},
                         {QStringLiteral("Nome"), QStringLiteral("Nome"), 220},
                         {QStringLiteral("Telefone"), QStringLiteral("Telefone"), 110},
                         {QStringLiteral("FAX"), QStringLiteral("FAX"), 110},
                         {QStringLiteral("Endereco"), QStringLiteral("Endereço"), 180},
                         {QStringLiteral("Numero"), QStringLiteral("Número"), 50},
                         {QStringLiteral("Bairro"), QStringLiteral("Bairro"), 120},
                         {QStringLiteral("Complemento"), QStringLiteral("Complemento"), 100},
                         {QStringLiteral("CEP"), QStringLiteral("CEP"), 75},
                         {QStringLiteral("Cidade"), QStringLiteral("Cidade"), 160},
                         {QStringLiteral("email"), QStringLiteral("e-mail"), 160},
                         {QStringLiteral("Setor"), QStringLiteral("Setor"), 100}});
    connect(DBGrid1, &dbui::DBGrid::titleClicked, this, [this](const QString& campo) {
        if (!registros::ordensEscritorio().contains(campo))
            return;
        Ordem = campo;
        PesquisaEscritorios();
    });
    connect(DBGrid1, &dbui::DBGrid::rowActivated, this, &TfrmPesqEsc::escolhe);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(barra);
    layout->addLayout(filtros);
    layout->addWidget(DBGrid1, 1);
    resize(980, 520);
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    PesquisaEscritorios();
}

registros::FiltroEscritorio TfrmPesqEsc::filtro() const
{
    registros::FiltroEscritorio f;
    f.codigo = Edit1->text();
    f.nome = Edit2->text();
    f.fone = Edit3->text();
    f.endereco = Edit4->text();
    f.numero = Edit5->text();
    f.complemento = Edit6->text();
    f.bairro = Edit7->text();
    f.cep = Edit8->text();
    f.email = Edit9->text();
    f.municipio = DBLookupComboBox1->key();
    f.setor = DBLookupComboBox2->key();
    f.ordem = Ordem;
    return f;
}

void TfrmPesqEsc::PesquisaEscritorios()
{
    const registros::Consulta c = registros::consultaEscritorio(filtro());
    try {
        qrPesquisa->close();
        qrPesquisa->setQuery(c.sql, c.params);
        qrPesquisa->open();
    } catch (const db::Error& e) {
        ui::error(e.message());
    }
}

void TfrmPesqEsc::escolhe()
{
    if (qrPesquisa->isOpen() && !qrPesquisa->isEmpty())
        m_escolhido = qrPesquisa->value(QStringLiteral("Escritorio_ID")).toLongLong();
    else
        m_escolhido.reset();
    accept();
}

bool TfrmPesqEsc::eventFilter(QObject* watched, QEvent* event)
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

void TfrmPesqEsc::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Edit2->setFocus();
}

std::optional<qint64> PesquisaEscritorio(QWidget* owner)
{
    delete frmPesqEsc;
    forms::create(frmPesqEsc, owner);
    std::optional<qint64> escolha;
    if (ui::execDialog(frmPesqEsc) == QDialog::Accepted)
        escolha = frmPesqEsc->escolhido();
    delete frmPesqEsc;
    return escolha;
}
