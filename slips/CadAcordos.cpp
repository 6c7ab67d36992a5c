#include "slips/CadAcordos.h"

#include "core/forms/FormOpener.h"
#include "platform/db/Database.h"
#include "platform/dbui/DBGrid.h"
#include "platform/ui/Prompter.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

TformCadAcordos* formCadAcordos = nullptr;
TfrmPesqAcordos* frmPesqAcordos = nullptr;

// ---- TfrmPesqAcordos

TfrmPesqAcordos::TfrmPesqAcordos(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPesqAcordos"));
    setWindowTitle(QStringLiteral("Pesquisa de Acordos"));
    qrPesquisa = new db::Dataset(this);
    qrPesquisa->setObjectName(QStringLiteral("qrPesquisa"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), Edit1));
    Edit1->setMaximumWidth(90);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit3 = new QLineEdit(this);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit3->setMaximumWidth(110);
    btPesquisa = new QPushButton(QStringLiteral("&Pesquisar"), this);
    btPesquisa->setObjectName(QStringLiteral("btPesquisa"));
    btPesquisa->setAutoDefault(false);
    btFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    btFechar->setObjectName(QStringLiteral("btFechar"));
    btFechar->setAutoDefault(false);
    auto* filtros = new QGridLayout;
    filtros->addWidget(new QLabel(QStringLiteral("Código")), 0, 0);
    filtros->addWidget(new QLabel(QStringLiteral("Nome")), 0, 1);
    filtros->addWidget(new QLabel(QStringLiteral("Período")), 0, 2);
    filtros->addWidget(Edit1, 1, 0);
    filtros->addWidget(Edit2, 1, 1);
    filtros->addWidget(Edit3, 1, 2);
    filtros->addWidget(btPesquisa, 1, 3);
    filtros->setColumnStretch(1, 1);
    DBGrid1 = new dbui::DBGrid(qrPesquisa, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumns({{QStringLiteral("Patronal_ID"), QStringLiteral("Código"), 70},
                         {QStringLiteral("RazaoSocial"), QStringLiteral("Razão Social"), 360},
                         {QStringLiteral("Periodo"), QStringLiteral("Período"), 90}});
    auto* rodape = new QHBoxLayout;
    rodape->addStretch();
    rodape->addWidget(btFechar);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filtros);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(rodape);
    resize(620, 420);
    for (QLineEdit* e : {Edit1, Edit2, Edit3})
        connect(e, &QLineEdit::textChanged, this, &TfrmPesqAcordos::Pesquisa);
    connect(btPesquisa, &QPushButton::clicked, this, &TfrmPesqAcordos::Pesquisa);
    connect(DBGrid1, &dbui::DBGrid::titleClicked, this, &TfrmPesqAcordos::DBGrid1TitleClick);
    connect(DBGrid1, &dbui::DBGrid::rowActivated, this, &QDialog::accept);
    connect(btFechar, &QPushButton::clicked, this, &QDialog::reject);
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    Pesquisa();
}

void TfrmPesqAcordos::DBGrid1TitleClick(const QString& field)
{
    if (field == QLatin1String("RazaoSocial"))
        Ordem = QStringLiteral("P.RazaoSocial");
    else if (field == QLatin1String("Patronal_ID"))
        Ordem = QStringLiteral("A.Patronal_ID");
    else if (field == QLatin1String("Periodo"))
        Ordem = QStringLiteral("A.Periodo");
    else
        return;
    Pesquisa();
}

void TfrmPesqAcordos::Pesquisa()
{
    QString sql = QStringLiteral("SELECT A.Patronal_ID, P.RazaoSocial, A.Periodo FROM Acordos A "
                                 "LEFT JOIN Patronais P ON A.Patronal_ID = P.Patronal_ID WHERE A.Patronal_ID IS NOT NULL");
    QVariantList params;
    if (!Edit1->text().isEmpty()) {
        sql += QStringLiteral(" AND A.Patronal_ID = ?");
        params << Edit1->text().toLongLong();
    }
    if (!Edit2->text().isEmpty()) {
        sql += QStringLiteral(" AND P.RazaoSocial LIKE ?");
        params << Edit2->text() + u'%';
    }
    if (!Edit3->text().isEmpty()) {
        sql += QStringLiteral(" AND strftime('%d/%m/%Y', A.Periodo) LIKE ?");
        params << Edit3->text() + u'%';
    }
    sql += QStringLiteral(" ORDER BY ") + Ordem + QStringLiteral(", A.Patronal_ID, A.Periodo");
    try {
        qrPesquisa->close();
        qrPesquisa->setQuery(sql, params);
        qrPesquisa->open();
    } catch (const db::Error& e) {
        ui::error(e.message());
    }
}

bool TfrmPesqAcordos::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- TformCadAcordos

TformCadAcordos::TformCadAcordos(QWidget* parent) : TformCadastro(parent)
{
    setObjectName(QStringLiteral("formCadAcordos"));
    setWindowTitle(QStringLiteral("Cadastro de Acordos"));
    resize(600, 260);
    tbCadastro->setTable(QStringLiteral("Acordos"), {QStringLiteral("Patronal_ID"), QStringLiteral("Periodo")},
                         QStringLiteral("Periodo, Patronal_ID"));
    setSemImpressao();

    qrPatronalLookup = new db::Dataset(this);
    qrPatronalLookup->setObjectName(QStringLiteral("qrPatronalLookup"));
    qrPatronalLookup->setQuery(
        QStringLiteral("SELECT Patronal_ID, RazaoSocial FROM Patronais ORDER BY RazaoSocial COLLATE PTBR"));
    qrPatronalLookup->setRefreshOn({QStringLiteral("Patronais")});
    ui::guard([this] { qrPatronalLookup->open(); });

    DBEdit2 = addCampo(QStringLiteral("Código"), new dbui::DBEdit(tbCadastro, QStringLiteral("Patronal_ID")));
    DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
    DBEdit2->setDigitsOnly(true);
    DBEdit2->setMaximumWidth(100);
    connect(DBEdit2, &dbui::DBEdit::searchRequested, this, [this] { ui::guard([this] { DBEdit2F2(); }); });
    lcbPatronal = new dbui::DBLookupCombo(tbCadastro, QStringLiteral("Patronal_ID"));
    lcbPatronal->setObjectName(QStringLiteral("lcbPatronal"));
    lcbPatronal->setListSource(qrPatronalLookup, QStringLiteral("Patronal_ID"), QStringLiteral("RazaoSocial"));
    lcbPatronal->setMinimumWidth(380);
    addCampo(QStringLiteral("Patronal (F2 - Pesquisa)"), lcbPatronal);
    setPesquisaCampo(lcbPatronal,
                     Pesquisa{QStringLiteral("Patronal"),
                              QStringLiteral("Patronal_ID AS Código, RazaoSocial AS \"Razão Social\""),
                              QStringLiteral("Patronais"), QStringLiteral("RazaoSocial"), QStringLiteral("Patronal_ID"),
                              QStringLiteral("RazaoSocial"), 520, 360, true});
    RzDBDateTimeEdit1 = addCampo(QStringLiteral("Período"), new dbui::DBDateEdit(tbCadastro, QStringLiteral("Periodo")));
    RzDBDateTimeEdit1->setObjectName(QStringLiteral("RzDBDateTimeEdit1"));
    RzDBDateTimeEdit1->setMaximumWidth(130);
    campoObrigatorio(DBEdit2, QStringLiteral("Patronal"));
}

void TformCadAcordos::focaCodigo()
{
    if (isVisible())
        DBEdit2->setFocus();
}

void TformCadAcordos::tbCadastroNewRecord()
{
    TformCadastro::tbCadastroNewRecord();
    DBEdit2->selectAll();
}

void TformCadAcordos::btnNovoClick()
{
    TformCadastro::btnNovoClick();
    focaCodigo();
}

void TformCadAcordos::btnAlteraClick()
{
    TformCadastro::btnAlteraClick();
    focaCodigo();
}

void TformCadAcordos::btnGravaClick()
{
    TformCadastro::btnGravaClick();
}

void TformCadAcordos::tbCadastroAfterPost()
{
    TformCadastro::tbCadastroAfterPost();
    focaCodigo();
}

void TformCadAcordos::btnProcuraClick()
{
    AbreFormulario(frmPesqAcordos, true);
    if (!frmPesqAcordos)
        return;
    db::Dataset* lista = frmPesqAcordos->qrPesquisa;
    if (lista->isOpen() && !lista->isEmpty())
        tbCadastro->locate(QStringList{QStringLiteral("Patronal_ID"), QStringLiteral("Periodo")},
                           {lista->value(QStringLiteral("Patronal_ID")), lista->value(QStringLiteral("Periodo"))});
    delete frmPesqAcordos;
}

void TformCadAcordos::DBEdit2F2()
{
    tbCadastro->cancel();
    btnProcuraClick();
    tbCadastro->edit();
    DBEdit2->setFocus();
    DBEdit2->selectAll();
}
