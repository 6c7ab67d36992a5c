/*
 * Sets up a single-table editor on Desligamentos, keyed by Desligamento_ID, with text fields for
 * the employee, company, office and contact, a dismissal date and a required employee name. Each
 * overridden hook calls the base class first and then puts the cursor back on the employee name.
 * The search opens the dismissals picker and moves the table to the chosen key.
 */
#include "registries/members/CadDesligamentos.h"

#include "registries/members/PesqDesligamentos.h"

TformCadDesligamentos::TformCadDesligamentos(QWidget* parent) : TformCadastro(parent)
{
    setObjectName(QStringLiteral("formCadDesligamentos"));
    setWindowTitle(QStringLiteral("Cadastro de Desligamentos"));
    resize(560, 320);
    tbCadastro->setTable(QStringLiteral("Desligamentos"), {QStringLiteral("Desligamento_ID")}, QStringLiteral("Desligamento_ID"));
    setNovaChave(NovaChave::ProximoCodigo);
    setSemImpressao();
    // Creates each text edit bound to its column, adds it under its caption and gives it its
    // object name, so every field is built the same way.
    auto campo = [this](const QString& label, const char* name, const QString& field) {
        auto* edit = addCampo(label, new dbui::DBEdit(tbCadastro, field));
        edit->setObjectName(QString::fromLatin1(name));
        return edit;
    };
    txtFuncionario = campo(QStringLiteral("Nome do Funcionário"), "txtFuncionario", QStringLiteral("Funcionario"));
    txtEmpresa = campo(QStringLiteral("Empresa"), "txtEmpresa", QStringLiteral("Empresa"));
    txtEscritorio = campo(QStringLiteral("Escritório"), "txtEscritorio", QStringLiteral("Escritorio"));
    txtContato = campo(QStringLiteral("Pessoa para Contato"), "txtContato", QStringLiteral("Contato"));
    txtTelefoneContato = campo(QStringLiteral("Telefone para Contato"), "txtTelefoneContato", QStringLiteral("Telefone"));
    dtDataCancelamento =
        addCampo(QStringLiteral("Data Desligamento"), new dbui::DBDateEdit(tbCadastro, QStringLiteral("DataDesligamento")));
    dtDataCancelamento->setObjectName(QStringLiteral("dtDataCancelamento"));
    dtDataCancelamento->setMaximumWidth(130);
    // Marks the employee name as required, passing its caption for the message.
    campoObrigatorio(txtFuncionario, QStringLiteral("Nome do Funcionário"));
}

void TformCadDesligamentos::focaFuncionario()
{
    if (isVisible())
        txtFuncionario->setFocus();
}

void TformCadDesligamentos::tbCadastroNewRecord()
{
    TformCadastro::tbCadastroNewRecord();
    // The new record's employee name is selected, so typing replaces it at once.
    txtFuncionario->selectAll();
}

void TformCadDesligamentos::btnNovoClick()
{
    TformCadastro::btnNovoClick();
    focaFuncionario();
}

void TformCadDesligamentos::btnAlteraClick()
{
    TformCadastro::btnAlteraClick();
    focaFuncionario();
}

void TformCadDesligamentos::tbCadastroAfterEdit()
{
    // After an edit starts, the cursor goes to the employee name through the base class's helper.
    focaAoEditar(txtFuncionario);
}

void TformCadDesligamentos::tbCadastroAfterPost()
{
    TformCadastro::tbCadastroAfterPost();
    focaFuncionario();
}

void TformCadDesligamentos::btnProcuraClick()
{
    const std::optional<qint64> escolhido =
        choosePicker<TformPesqDesligamentos>(this, [](TformPesqDesligamentos* p) { p->Pesquisa(QStringLiteral("Funcionario")); });
    if (escolhido)
        tbCadastro->locate(QStringLiteral("Desligamento_ID"), *escolhido);
}
