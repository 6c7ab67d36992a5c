/*
 * The dependant picker. It reads its boxes into a DependantFilter and gives MemberPickerForm two
 * queries built from a copy of that filter: one returns a page of rows, the other the row count. A
 * double click stores the current row's member and dependant numbers and closes the dialog.
 * escolheDependente sets the type, searches in dependant-name order, runs the dialog and returns
 * what was stored.
 */
#include "registries/members/PesqDep.h"

#include "core/forms/FormOpener.h"
#include "core/forms/PickerRun.h"
#include "platform/db/BackgroundQuery.h"
#include "platform/db/Database.h"
#include "platform/ui/Layouting.h"
#include "platform/ui/Prompter.h"
#include "registries/members/Entidades.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

TFormPesqDep::TFormPesqDep(QWidget* parent)
    : MemberPickerForm(parent, QStringLiteral("FormPesqDep"), QStringLiteral("Pesquisa de dependentes"), QSize(760, 460),
                       entidades::dependentes(members::Socio).pesquisa)
{
    move(100, 100);
    txtNomeDep = caixa<QLineEdit>(QStringLiteral("txtNomeDep"));
    CheckBox1 = caixa<QCheckBox>(QStringLiteral("CheckBox1"));
    using namespace layouting;
    // The second row starts with two empty cells, so the dependant's caption and box sit under the
    // member name's caption and box.
    monta(Grid{{rotulo(QStringLiteral("TxtCodigo")), TxtCodigo, rotulo(QStringLiteral("TxtNome")), Stretched(TxtNome, 1)},
               {Empty{}, Empty{}, rotulo(QStringLiteral("txtNomeDep")), txtNomeDep, CheckBox1}}
              .take());
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { DBGrid1TitleClick(c); });

    // FormCreate: the list is filled before the picker is first shown, unless a caller has
    // searched already.
    Ordem = QStringLiteral("S.Nome");
}

members::DependantFilter TFormPesqDep::filtro() const
{
    members::DependantFilter f;
    f.tipo = Tipo;
    // Empty or non-numeric text converts to 0, and the filter reads 0 as no member number.
    f.matricula = TxtCodigo->text().toLongLong();
    f.nome = TxtNome->text();
    f.nomeDependente = txtNomeDep->text();
    f.somenteAtivos = CheckBox1->isChecked();
    f.ordem = Ordem;
    return f;
}

MemberPickerForm::Consultas TFormPesqDep::consultas() const
{
    // The lambdas capture the filter by value. Each query therefore keeps the box values from this
    // call, even if the user types more later.
    const members::DependantFilter f = filtro();
    return {[f](int limit, int offset) { return members::dependantSearch(f, limit, offset); },
            [f] { return members::dependantCount(f); }};
}

void TFormPesqDep::DBGrid1DblClick()
{
    const int row = DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().row() : -1;
    const QVariant dep = row >= 0 ? qrPesquisa->value(row, QStringLiteral("Dependente_ID")) : QVariant();
    // A row with a null Dependente_ID counts as no choice. The reset clears any earlier choice,
    // and accept() closes the dialog in both cases.
    if (row >= 0 && !dep.isNull())
        m_escolhido = Escolha{qrPesquisa->value(row, QStringLiteral("Socio_ID")).toLongLong(), dep.toLongLong()};
    else
        m_escolhido.reset();
    accept();
}

void TFormPesqDep::BitBtn1Click()
{
    refaz([this] {
        // Putting "0" in the number box clears that filter, the same as an empty box.
        TxtCodigo->setText(QStringLiteral("0"));
        TxtNome->clear();
        txtNomeDep->clear();
    });
}

void TFormPesqDep::DBGrid1TitleClick(int column)
{
    const QString ordem = ordemDaColuna(column);
    // A column without an order gives empty text, and the click is ignored.
    if (!ordem.isEmpty())
        Pesquisa(ordem);
}

void TFormPesqDep::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The list is filled only if no search has been made yet, so a search the caller already made
    // is not repeated.
    if (!pesquisou())
        Pesquisa(Ordem);
    TxtNome->setFocus();
}

namespace members {

std::optional<TFormPesqDep::Escolha> escolheDependente(QWidget* owner, int tipo)
{
    // A null owner falls back to forms::dialogParent(). The setup searches ordered by D.Nome
    // before the dialog is shown.
    return runPicker<TFormPesqDep>(
        owner ? owner : forms::dialogParent(),
        [tipo](TFormPesqDep* picker) {
            picker->Tipo = tipo;
            picker->Pesquisa(QStringLiteral("D.Nome"));
        },
        [](const TFormPesqDep& picker) { return picker.escolhido(); });
}

} // namespace members
