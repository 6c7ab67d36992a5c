/*
 * The member picker. It reads its boxes, plus the union's SocioUsuarioDentista flag (read once at
 * construction), into a MemberFilter, and gives MemberPickerForm page and count queries built from
 * a copy of that filter. On the first show, FormShow picks the column the choice returns and shows
 * the employer boxes only for Socio. For the dental book, FormShow also turns on "Somente ativos".
 * A double click stores that column's value from the current row and closes. escolheSocio runs the
 * dialog and returns the stored value.
 */
#include "registries/members/PesqSocios.h"

#include "core/data/UnionRecord.h"
#include "core/forms/FormOpener.h"
#include "core/forms/PickerRun.h"
#include "platform/db/BackgroundQuery.h"
#include "platform/db/Database.h"
#include "platform/dbui/DataControls.h"
#include "platform/ui/Layouting.h"
#include "platform/ui/Prompter.h"
#include "registries/members/Entidades.h"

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

TFormPesqSocios::TFormPesqSocios(QWidget* parent)
    : MemberPickerForm(parent, QStringLiteral("FormPesqSocios"), QStringLiteral("Pesquisa de sócios"), QSize(860, 480),
                       entidades::socios(members::Socio).pesquisa)
{
    txtCodEmp = caixa<QLineEdit>(QStringLiteral("txtCodEmp"));
    TxtEmpresa = caixa<QLineEdit>(QStringLiteral("TxtEmpresa"));
    dtNasc = caixa<dbui::DBDateEdit>(QStringLiteral("dtNasc"));
    ckAtivos = caixa<QCheckBox>(QStringLiteral("ckAtivos"));
    ckSemPatronais = caixa<QCheckBox>(QStringLiteral("ckSemPatronais"));
    // The employer's captions are hidden with their boxes.
    auto* lblCodEmp = new QLabel(rotulo(QStringLiteral("txtCodEmp")));
    lblCodEmp->setObjectName(QStringLiteral("lblCodEmp"));
    lblCodEmp->setBuddy(txtCodEmp);
    auto* lblEmpresa = new QLabel(rotulo(QStringLiteral("TxtEmpresa")));
    lblEmpresa->setObjectName(QStringLiteral("lblEmpresa"));
    lblEmpresa->setBuddy(TxtEmpresa);
    using namespace layouting;
    monta(Grid{{rotulo(QStringLiteral("TxtCodigo")), TxtCodigo, rotulo(QStringLiteral("TxtNome")), Stretched(TxtNome, 1),
                rotulo(QStringLiteral("dtNasc")), dtNasc},
               {lblCodEmp, txtCodEmp, lblEmpresa, TxtEmpresa, ckAtivos, ckSemPatronais}}
              .take());

    // FormCreate
    m_usuarioDentista = registroSindicato().value(QStringLiteral("SocioUsuarioDentista")).toInt() != 0;
    Ordem = QStringLiteral("S.Nome");
    // Empty code boxes read as 0, which means no filter.
    TxtCodigo->clear();
    txtCodEmp->clear();
    dtNasc->clearDate();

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
    // An invalid date means no birth-date filter.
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
    // m_campoRetorno stays empty until FormShow runs, so the choice falls back to Socio_ID.
    const QString campo = m_campoRetorno.isEmpty() ? QStringLiteral("Socio_ID") : m_campoRetorno;
    // Any current row counts as a choice. No current index (row -1) clears the choice.
    if (row >= 0)
        m_escolhido = qrPesquisa->value(row, campo).toString();
    else
        m_escolhido.reset();
    accept();
}

void TFormPesqSocios::BitBtn1Click()
{
    refaz([this] {
        // Both code boxes are set to "0", meaning no filter. The date and the check boxes keep
        // their state.
        TxtCodigo->setText(QStringLiteral("0"));
        TxtNome->clear();
        TxtEmpresa->clear();
        txtCodEmp->setText(QStringLiteral("0"));
    });
}

void TFormPesqSocios::DBGrid1TitleClick(int column)
{
    const QString ordem = ordemDaColuna(column);
    if (ordem.isEmpty())
        return;
    // Ordem is stored before the search, so later searches keep the clicked order.
    Ordem = ordem;
    Pesquisa(Ordem);
}

void TFormPesqSocios::FormShow()
{
    // The employer boxes, their captions and ckSemPatronais are shown only for the Socio type.
    const bool empregados = Tipo == members::Socio;
    if (Tipo == members::kTipoAgendaDentista) {
        m_campoRetorno = QStringLiteral("ID");
        // Checking an unchecked box triggers a search, as the note below says. When the box is
        // already checked, its state does not change, so Pesquisa is called directly.
        if (ckAtivos->isChecked())
            Pesquisa(Ordem);
        else
            ckAtivos->setChecked(true); // searches again
    } else {
        m_campoRetorno = QStringLiteral("Socio_ID");
    }
    // The findChild results are checked for null before use.
    for (QWidget* w : {static_cast<QWidget*>(txtCodEmp), static_cast<QWidget*>(TxtEmpresa), static_cast<QWidget*>(ckSemPatronais),
                       findChild<QWidget*>(QStringLiteral("lblCodEmp")), findChild<QWidget*>(QStringLiteral("lblEmpresa"))})
        if (w)
            w->setVisible(empregados);
    TxtNome->setFocus();
}

void TFormPesqSocios::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // m_mostrado makes FormShow run only on the first show. Later shows keep the return column and
    // the boxes as they are.
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

namespace members {

std::optional<QString> escolheSocio(QWidget* owner, int tipo, bool pesquisar)
{
    // When pesquisar is false, the only search in this code is the one FormShow makes for
    // kTipoAgendaDentista.
    return runPicker<TFormPesqSocios>(
        owner ? owner : forms::dialogParent(),
        [tipo, pesquisar](TFormPesqSocios* picker) {
            picker->Tipo = tipo;
            if (pesquisar)
                picker->Pesquisa(QStringLiteral("S.Nome"));
        },
        [](const TFormPesqSocios& picker) { return picker.escolhido(); });
}

} // namespace members
