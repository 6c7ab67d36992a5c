/*
 * Searches the Desligamentos table. query() starts from every row with a key and adds a prefix
 * condition for each of four text boxes, which map to the Funcionario, Empresa, Escritorio and
 * Contato columns. It then orders by one of kOrdens in Portuguese order. search() runs the query,
 * and choose() answers the row's Desligamento_ID.
 */
#include "registries/members/PesqDesligamentos.h"

#include "platform/db/Dataset.h"
#include "platform/ui/Layouting.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// The columns the list can be ordered by.
const QStringList kOrdens{QStringLiteral("Funcionario"), QStringLiteral("Empresa"), QStringLiteral("Escritorio"),
                          QStringLiteral("Contato")};
} // namespace

TformPesqDesligamentos::TformPesqDesligamentos(QWidget* parent)
    : FilterLookupForm(parent, QStringLiteral("formPesqDesligamentos"), QStringLiteral("Pesquisa de Desligamentos"),
                       QSize(580, 420), Qt::MSWindowsFixedSizeDialogHint)
{
    Ordem = QStringLiteral("Funcionario");
    txtNome = textFilter("txtNome");
    txtEmpresa = textFilter("txtEmpresa");
    txtEscritorio = textFilter("txtEscritorio");
    txtContato = textFilter("txtContato");
    // Clicking a title orders by that field only if it is in kOrdens. Any other field maps to
    // empty text.
    setColumns({{QStringLiteral("Funcionario"), QStringLiteral("Funcionário"), 180},
                {QStringLiteral("Empresa"), QStringLiteral("Empresa"), 140},
                {QStringLiteral("Escritorio"), QStringLiteral("Escritório"), 100},
                {QStringLiteral("Contato"), QStringLiteral("Contato"), 100}},
               [](const QString& field) { return kOrdens.contains(field) ? field : QString(); });
    Label5 = new QLabel(QStringLiteral("Quantidade de registros encontrados:"), this);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label6 = new QLabel(this);
    Label6->setObjectName(QStringLiteral("Label6"));
    setCountLabel(Label6);
    BitBtn1 = button("BitBtn1", QStringLiteral("&Refazer Pesquisa"));
    btnSair = button("btnSair", QStringLiteral("&Fechar Pesquisa"));
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        // The four boxes are cleared inside resetting's callback. Focus then returns to the name
        // box.
        resetting([this] {
            for (QLineEdit* e : {txtNome, txtEmpresa, txtEscritorio, txtContato})
                e->clear();
        });
        txtNome->setFocus();
    });
    // Closing with this button rejects the dialog, so no key is chosen.
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    using namespace layouting;
    Column{
        Form{{QStringLiteral("Nome:"), txtNome},
             {QStringLiteral("Empresa:"), txtEmpresa},
             {QStringLiteral("Escritório:"), txtEscritorio},
             {QStringLiteral("Contato:"), txtContato}},
        Stretched(DBGrid1, 1),
        Row{Label5, Label6, Stretch{}, BitBtn1, btnSair},
    }
        .attachTo(this);
    setFirstFocus(txtNome);
    // Enter anywhere in the dialog chooses.
    finish({.enter = Close::Choose, .escape = Close::Reject}, false);
}

void TformPesqDesligamentos::Pesquisa(const QString& ordem)
{
    // An unknown order falls back to Funcionario. For example, Pesquisa("Nome") lists rows by
    // Funcionario.
    Ordem = kOrdens.contains(ordem) ? ordem : QStringLiteral("Funcionario");
    search();
}

db::SqlText TformPesqDesligamentos::query() const
{
    db::SqlText q;
    // Rows with a null Desligamento_ID never appear, so every listed row has a key for choose().
    q.line(QStringLiteral("SELECT Desligamento_ID, Funcionario, Empresa, Escritorio, Contato "
                          "FROM Desligamentos WHERE Desligamento_ID IS NOT NULL"));
    // Each filter is a prefix on its own column, and the conditions combine. An empty box adds no
    // condition.
    prefix(q, QStringLiteral("Funcionario"), txtNome->text());
    prefix(q, QStringLiteral("Empresa"), txtEmpresa->text());
    prefix(q, QStringLiteral("Escritorio"), txtEscritorio->text());
    prefix(q, QStringLiteral("Contato"), txtContato->text());
    // Ordem is checked against kOrdens again before it is joined into the SQL text. Only a listed
    // column name ever reaches ORDER BY.
    q.line(QStringLiteral(" ORDER BY ") + db::portugueseOrder(kOrdens.contains(Ordem) ? Ordem : QStringLiteral("Funcionario")));
    return q;
}

void TformPesqDesligamentos::choose()
{
    chooseKey(QStringLiteral("Desligamento_ID"));
}
