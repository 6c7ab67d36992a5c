#include "registries/members/PesqSocios.h"

#include "core/data/Session.h"
#include "core/data/UnionRecord.h"
#include "core/forms/FormOpener.h"
#include "platform/db/BackgroundQuery.h"
#include "platform/db/Database.h"
#include "platform/dbui/DataControls.h"
#include "platform/ui/Layouting.h"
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

TFormPesqSocios::TFormPesqSocios(QWidget* parent)
    : MemberPickerForm(parent, QStringLiteral("FormPesqSocios"), QStringLiteral("Pesquisa de sócios"), QSize(860, 480),
                       {{QStringLiteral("Socio_ID"), QStringLiteral("Matrícula")},
                        {QStringLiteral("Nome"), QStringLiteral("Nome")},
                        {QStringLiteral("DataCadastro"), QStringLiteral("Data cadastro")},
                        {QStringLiteral("DataNascimento"), QStringLiteral("Data Nasc.")},
                        {QStringLiteral("Patronal_ID"), QStringLiteral("Patronal")},
                        {QStringLiteral("RazaoSocial"), QStringLiteral("Razão Social")}},
                       {70, 280, 100, 90, 60})
{
    txtCodEmp = caixa("txtCodEmp", true);
    txtCodEmp->setMaximumWidth(90);
    TxtEmpresa = caixa("TxtEmpresa");
    dtNasc = new dbui::DBDateEdit(nullptr, QString(), this);
    dtNasc->setObjectName(QStringLiteral("dtNasc"));
    dtNasc->setMaximumWidth(130);
    ckAtivos = new QCheckBox(QStringLiteral("Somente ativos"), this);
    ckAtivos->setObjectName(QStringLiteral("ckAtivos"));
    ckSemPatronais = new QCheckBox(QStringLiteral("Mostrar sócios sem patronais"), this);
    ckSemPatronais->setObjectName(QStringLiteral("ckSemPatronais"));
    auto* lblCodEmp = new QLabel(QStringLiteral("Cod.Emp:"));
    lblCodEmp->setObjectName(QStringLiteral("lblCodEmp"));
    lblCodEmp->setBuddy(txtCodEmp);
    auto* lblEmpresa = new QLabel(QStringLiteral("Empresa:"));
    lblEmpresa->setObjectName(QStringLiteral("lblEmpresa"));
    lblEmpresa->setBuddy(TxtEmpresa);
    using namespace layouting;
    monta(Grid{{"Matrícula:", TxtCodigo, "Sócio:", Stretched(TxtNome, 1), "Data Nasc.:", dtNasc},
               {lblCodEmp, txtCodEmp, lblEmpresa, TxtEmpresa, ckAtivos, ckSemPatronais}}
              .take());

    // FormCreate
    m_usuarioDentista = registroSindicato().value(QStringLiteral("SocioUsuarioDentista")).toInt() != 0;
    Ordem = QStringLiteral("S.Nome");
    TxtCodigo->clear();
    txtCodEmp->clear();
    dtNasc->clearDate();

    connect(dtNasc, &dbui::DBDateEdit::dateChanged, this, [this] { filtroMudou(); });
    connect(ckAtivos, &QCheckBox::toggled, this, [this] { filtroMudou(); });
    connect(ckSemPatronais, &QCheckBox::toggled, this, [this] { filtroMudou(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { DBGrid1TitleClick(c); });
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

MemberPickerForm::Consultas TFormPesqSocios::consultas() const
{
    const members::MemberFilter f = filtro();
    return {[f](int limit, int offset) { return members::memberSearch(f, limit, offset); },
            [f] { return members::memberCount(f); }};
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
    refaz([this] {
        TxtCodigo->setText(QStringLiteral("0"));
        TxtNome->clear();
        TxtEmpresa->clear();
        txtCodEmp->setText(QStringLiteral("0"));
    });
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
