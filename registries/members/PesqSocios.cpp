#include "registries/members/PesqSocios.h"

#include "core/data/Session.h"
#include "core/data/UnionRecord.h"
#include "core/forms/FormOpener.h"
#include "platform/db/BackgroundQuery.h"
#include "platform/db/Database.h"
#include "platform/dbui/DataControls.h"
#include "platform/ui/Prompter.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSqlRecord>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

TFormPesqSocios* FormPesqSocios = nullptr;

namespace {

QLineEdit* edit(QWidget* parent, const char* name, bool numeric)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    if (numeric)
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), e));
    return e;
}

} // namespace

TFormPesqSocios::TFormPesqSocios(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormPesqSocios"));
    setWindowTitle(QStringLiteral("Pesquisa de sócios"));
    resize(860, 480);

    TxtCodigo = edit(this, "TxtCodigo", true);
    TxtNome = edit(this, "TxtNome", false);
    txtCodEmp = edit(this, "txtCodEmp", true);
    TxtEmpresa = edit(this, "TxtEmpresa", false);
    dtNasc = new dbui::DBDateEdit(nullptr, QString(), this);
    dtNasc->setObjectName(QStringLiteral("dtNasc"));
    ckAtivos = new QCheckBox(QStringLiteral("Somente ativos"), this);
    ckAtivos->setObjectName(QStringLiteral("ckAtivos"));
    ckSemPatronais = new QCheckBox(QStringLiteral("Mostrar sócios sem patronais"), this);
    ckSemPatronais->setObjectName(QStringLiteral("ckSemPatronais"));
    BitBtn1 = new QPushButton(QStringLiteral("&Refazer Pesquisa"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    btnSair = new QPushButton(QStringLiteral("&Fechar Pesquisa"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    btnSair->setAutoDefault(false);
    Label6 = new QLabel(this);
    Label6->setObjectName(QStringLiteral("Label6"));
    m_contagem = new QTimer(this);
    m_contagem->setSingleShot(true);
    m_contador = new db::BackgroundQuery(this);
    members::countInBackground(
        m_contagem, m_contador, [this] { return members::memberCount(m_filtroContagem); },
        [this](int n) {
            m_quantidade = n;
            Label6->setText(QString::number(n));
        });

    qrPesquisa = new members::PickerModel({{QStringLiteral("Socio_ID"), QStringLiteral("Matrícula")},
                                           {QStringLiteral("Nome"), QStringLiteral("Nome")},
                                           {QStringLiteral("DataCadastro"), QStringLiteral("Data cadastro")},
                                           {QStringLiteral("DataNascimento"), QStringLiteral("Data Nasc.")},
                                           {QStringLiteral("Patronal_ID"), QStringLiteral("Patronal")},
                                           {QStringLiteral("RazaoSocial"), QStringLiteral("Razão Social")}},
                                          this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(qrPesquisa);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    DBGrid1->setColumnWidth(0, 70);
    DBGrid1->setColumnWidth(1, 280);
    DBGrid1->setColumnWidth(2, 100);
    DBGrid1->setColumnWidth(3, 90);
    DBGrid1->setColumnWidth(4, 60);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);

    auto* filtros = new QGridLayout;
    filtros->addWidget(new QLabel(QStringLiteral("Matrícula:")), 0, 0);
    filtros->addWidget(TxtCodigo, 0, 1);
    filtros->addWidget(new QLabel(QStringLiteral("Sócio:")), 0, 2);
    filtros->addWidget(TxtNome, 0, 3);
    filtros->addWidget(new QLabel(QStringLiteral("Data Nasc.:")), 0, 4);
    filtros->addWidget(dtNasc, 0, 5);
    auto* lblCodEmp = new QLabel(QStringLiteral("Cod.Emp:"));
    lblCodEmp->setObjectName(QStringLiteral("lblCodEmp"));
    auto* lblEmpresa = new QLabel(QStringLiteral("Empresa:"));
    lblEmpresa->setObjectName(QStringLiteral("lblEmpresa"));
    filtros->addWidget(lblCodEmp, 1, 0);
    filtros->addWidget(txtCodEmp, 1, 1);
    filtros->addWidget(lblEmpresa, 1, 2);
    filtros->addWidget(TxtEmpresa, 1, 3);
    filtros->addWidget(ckAtivos, 1, 4);
    filtros->addWidget(ckSemPatronais, 1, 5);
    filtros->setColumnStretch(3, 1);
    TxtCodigo->setMaximumWidth(90);
    txtCodEmp->setMaximumWidth(90);
    dtNasc->setMaximumWidth(130);
    lblCodEmp->setBuddy(txtCodEmp);
    lblEmpresa->setBuddy(TxtEmpresa);

    auto* rodape = new QHBoxLayout;
    rodape->addWidget(new QLabel(QStringLiteral("Quantidade de registros encontrados:")));
    rodape->addWidget(Label6);
    rodape->addStretch();
    rodape->addWidget(BitBtn1);
    rodape->addWidget(btnSair);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filtros);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(rodape);

    // FormCreate
    m_usuarioDentista = registroSindicato().value(QStringLiteral("SocioUsuarioDentista")).toInt() != 0;
    Ordem = QStringLiteral("S.Nome");
    TxtCodigo->clear();
    txtCodEmp->clear();
    dtNasc->clearDate();

    for (QLineEdit* e : {TxtCodigo, TxtNome, txtCodEmp, TxtEmpresa})
        connect(e, &QLineEdit::textChanged, this, [this] { filtroMudou(); });
    connect(dtNasc, &dbui::DBDateEdit::dateChanged, this, [this] { filtroMudou(); });
    connect(ckAtivos, &QCheckBox::toggled, this, [this] { filtroMudou(); });
    connect(ckSemPatronais, &QCheckBox::toggled, this, [this] { filtroMudou(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(btnSair, &QPushButton::clicked, this, [this] { reject(); });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { DBGrid1DblClick(); });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { DBGrid1TitleClick(c); });
    for (QWidget* w : {static_cast<QWidget*>(TxtCodigo), static_cast<QWidget*>(TxtNome), static_cast<QWidget*>(txtCodEmp),
                       static_cast<QWidget*>(TxtEmpresa)})
        w->installEventFilter(this);
}

members::MemberFilter TFormPesqSocios::filtro() const
{
    members::MemberFilter f;
    f.tipo = Tipo;
    f.matricula = TxtCodigo->text().toLongLong();
    f.nome = TxtNome->text();
    f.codEmp = txtCodEmp->text().toLongLong();
    f.empresa = TxtEmpresa->text();
    f.nascimento = dtNasc->date();
    f.somenteAtivos = ckAtivos->isChecked();
    f.semPatronais = ckSemPatronais->isChecked();
    f.usuarioDentista = m_usuarioDentista;
    f.ordem = Ordem;
    return f;
}

void TFormPesqSocios::Pesquisa(const QString& ordem)
{
    Ordem = ordem;
    forms::WaitCursor wait;
    m_pesquisando = true;
    const members::MemberFilter f = filtro();
    try {
        qrPesquisa->setQuery([f](int limit, int offset) { return members::memberSearch(f, limit, offset); });
    } catch (const db::Error& e) {
        qrPesquisa->clear();
        m_quantidade = 0;
        wait.restore();
        ui::error(e.message());
    }
    m_pesquisando = false;
    // qrPesquisaAfterOpen
    // A list that fits in one page is its own count; a longer one is counted once the
    // typing stops, so that each keystroke reads only the rows shown.
    m_contagem->stop();
    m_contador->cancel();
    m_filtroContagem = f;
    if (!qrPesquisa->canFetchMore({})) {
        m_quantidade = qrPesquisa->rowCount();
        Label6->setText(QString::number(m_quantidade));
    } else {
        m_quantidade = -1;
        Label6->clear();
        m_contagem->start(kAtrasoContagemMs);
    }
    if (qrPesquisa->rowCount() > 0) {
        DBGrid1->setCurrentIndex(qrPesquisa->index(0, 0));
        DBGrid1->selectRow(0);
    }
}

void TFormPesqSocios::contaRegistros()
{
    m_contagem->stop();
    m_contador->cancel();
    try {
        const members::SqlPart conta = members::memberCount(m_filtroContagem);
        m_quantidade = db::scalar(conta.sql, conta.params).toInt();
        Label6->setText(QString::number(m_quantidade));
    } catch (const db::Error& e) {
        ui::error(e.message());
    }
}

void TFormPesqSocios::filtroMudou()
{
    if (!m_pesquisando)
        Pesquisa(Ordem);
}

void TFormPesqSocios::DBGrid1DblClick()
{
    const int row = DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().row() : -1;
    const QString campo = CampoRetorno.isEmpty() ? QStringLiteral("Socio_ID") : CampoRetorno;
    session().Retorno = row >= 0 ? qrPesquisa->value(row, campo).toString() : QString();
    accept();
}

void TFormPesqSocios::BitBtn1Click()
{
    m_pesquisando = true;
    TxtCodigo->setText(QStringLiteral("0"));
    TxtNome->clear();
    TxtEmpresa->clear();
    txtCodEmp->setText(QStringLiteral("0"));
    m_pesquisando = false;
    Pesquisa(Ordem);
    TxtNome->setFocus();
}

void TFormPesqSocios::DBGrid1TitleClick(int column)
{
    const QString field = qrPesquisa->columns().value(column).field;
    if (field == QLatin1String("Patronal_ID"))
        Ordem = QStringLiteral("P.Patronal_ID");
    else if (field == QLatin1String("RazaoSocial"))
        Ordem = QStringLiteral("P.RazaoSocial");
    else
        Ordem = QStringLiteral("S.") + field;
    Pesquisa(Ordem);
}

void TFormPesqSocios::FormShow()
{
    const bool empregados = Tipo == members::Socio;
    if (Tipo == members::kTipoAgendaDentista) {
        CampoRetorno = QStringLiteral("ID");
        if (ckAtivos->isChecked())
            Pesquisa(Ordem);
        else
            ckAtivos->setChecked(true); // searches again
    } else {
        CampoRetorno = QStringLiteral("Socio_ID");
    }
    for (QWidget* w : {static_cast<QWidget*>(txtCodEmp), static_cast<QWidget*>(TxtEmpresa), static_cast<QWidget*>(ckSemPatronais),
                       findChild<QWidget*>(QStringLiteral("lblCodEmp")), findChild<QWidget*>(QStringLiteral("lblEmpresa"))})
        if (w)
            w->setVisible(empregados);
    TxtNome->setFocus();
}

void TFormPesqSocios::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

void TFormPesqSocios::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        DBGrid1DblClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFormPesqSocios::eventFilter(QObject* watched, QEvent* event)
{
    // While typing a filter, the arrows and page keys walk the list.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            if (qrPesquisa->rowCount() > 0) {
                QKeyEvent copy(key->type(), key->key(), key->modifiers());
                QCoreApplication::sendEvent(DBGrid1, &copy);
            }
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            DBGrid1DblClick();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

namespace members {

QString escolheSocio(QWidget* owner, int tipo, bool pesquisar)
{
    if (!FormPesqSocios)
        forms::create(FormPesqSocios, owner ? owner : forms::dialogParent());
    else
        FormPesqSocios->showNormal();
    TFormPesqSocios* picker = FormPesqSocios;
    picker->Tipo = tipo;
    session().Retorno.clear();
    if (pesquisar)
        picker->Pesquisa(QStringLiteral("S.Nome"));
    ui::execDialog(picker);
    delete picker;
    return session().Retorno;
}

} // namespace members
