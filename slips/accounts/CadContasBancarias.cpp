/*
 * Provides a combo box that binds a dataset field to a list of stored values, and the bank-account
 * register form built on TformCadastro. The form places DBEdit fields and two DBComboValores over
 * the ContasBancarias table. txtBancoChange shows or relabels controls from the bank code;
 * btnGravaClick checks the bank and agreement codes before the base save runs.
 * tbCadastroBeforeDelete refuses to delete an account that is still referenced, and
 * tbCadastroAfterPost reloads the union record. The folder buttons write the chosen folder into
 * the path fields, putting the dataset into edit mode first when needed.
 */
#include "slips/accounts/CadContasBancarias.h"

#include "core/data/DataModulePrincipal.h"
#include "core/forms/FormRegistry.h"
#include "core/helpers/FuncoesGerais.h"
#include "platform/db/Database.h"
#include "platform/ui/Prompter.h"

#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>

// ---- DBComboValores

DBComboValores::DBComboValores(db::Dataset* dataset, const QString& field, QWidget* parent) : QComboBox(parent)
{
    // Only the user's choice stores a value, because Qt emits activated only for user selections;
    // the setCurrentIndex in load does not write back. An out-of-range index stores the default
    // QVariant that QList::value returns.
    bind(this, dataset, field);
    connect(this, &QComboBox::activated, this, [this](int index) { store(m_values.value(index)); });
}

void DBComboValores::addItem(const QString& caption, const QVariant& value)
{
    // Captions and m_values are kept in step, so index i of the combo always maps to m_values[i].
    QComboBox::addItem(caption);
    m_values << value;
    // Reloads after each item so the field's current value is selected as soon as its item exists.
    load();
}

void DBComboValores::load()
{
    // m_loading is true while the index is being set from the field.
    m_loading = true;
    const QVariant v = fieldValue();
    int index = -1;
    for (int i = 0; i < m_values.size(); ++i)
        if (!v.isNull() && v.toString() == m_values.at(i).toString())
            index = i;
    setCurrentIndex(index);
    m_loading = false;
}

// ---- TformCadContasBancarias

namespace {

QWidget* linha(std::initializer_list<QWidget*> widgets)
{
    // Puts the widgets in one row with no margins and a trailing stretch, so they sit at the left
    // of the form row.
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    for (QWidget* x : widgets)
        h->addWidget(x);
    h->addStretch(1);
    return w;
}

bool soDigitos(const QString& s)
{
    for (QChar c : s)
        if (!c.isDigit())
            return false;
    // An empty string is not "only digits", so an empty convênio fails the length checks in
    // btnGravaClick.
    return !s.isEmpty();
}

} // namespace

TformCadContasBancarias::TformCadContasBancarias(QWidget* parent) : TformCadastro(parent)
{
    setObjectName(QStringLiteral("formCadContasBancarias"));
    setWindowTitle(QStringLiteral("Cadastro de Contas Bancárias"));
    resize(620, 520);
    // ContaBancaria_ID is both the key and the sort column of the table.
    tbCadastro->setTable(QStringLiteral("ContasBancarias"), {QStringLiteral("ContaBancaria_ID")},
                         QStringLiteral("ContaBancaria_ID"));
    setNovaChave(NovaChave::ProximoCodigo);
    setSemImpressao();

    auto edit = [this](const char* name, const QString& field, int length, int width = 0) {
        auto* e = new dbui::DBEdit(tbCadastro, field);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(length);
        if (width > 0)
            e->setMaximumWidth(width);
        return e;
    };
    auto rotulo = [](const char* name, const QString& text) {
        auto* l = new QLabel(text);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };

    DBEdit2 = campoCodigo(QStringLiteral("Código"), QStringLiteral("ContaBancaria_ID"));
    DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
    txtBanco = addCampo(QStringLiteral("Banco"), edit("txtBanco", QStringLiteral("Banco_ID"), 3, 60));
    txtAgencia = edit("txtAgencia", QStringLiteral("Agencia"), 6, 90);
    txtDVAgencia = edit("txtDVAgencia", QStringLiteral("DigitoAgencia"), 1, 30);
    addCampo(QStringLiteral("Agência"), linha({txtAgencia, new QLabel(QStringLiteral("Dígito")), txtDVAgencia}));
    txtConta = edit("txtConta", QStringLiteral("Conta"), 12, 140);
    txtDVConta = edit("txtDVConta", QStringLiteral("DigitoConta"), 1, 30);
    addCampo(QStringLiteral("Conta"), linha({txtConta, new QLabel(QStringLiteral("Dígito")), txtDVConta}));
    txtConvenio = addCampo(QStringLiteral("Convênio"), edit("txtConvenio", QStringLiteral("Convenio"), 15, 170));

    lblCarteiraModalidade = rotulo("lblCarteiraModalidade", QStringLiteral("Carteira / Modalidade"));
    txtCarteira = edit("txtCarteira", QStringLiteral("Carteira"), 3, 60);
    formulario()->addRow(lblCarteiraModalidade, txtCarteira);
    txtDescCarteira =
        addCampo(QStringLiteral("Descrição da Carteira"), edit("txtDescCarteira", QStringLiteral("DescCarteira"), 5, 80));
    lblVariacaoCarteira = rotulo("lblVariacaoCarteira", QStringLiteral("Variação da Carteira"));
    txtVariacaoCarteira = edit("txtVariacaoCarteira", QStringLiteral("VariacaoCarteira"), 3, 60);
    formulario()->addRow(lblVariacaoCarteira, txtVariacaoCarteira);
    txtOperacao = addCampo(QStringLiteral("Operação"), edit("txtOperacao", QStringLiteral("Operacao"), 3, 60));

    lblTipoCobranca = rotulo("lblTipoCobranca", QStringLiteral("Tipo Cobrança"));
    // Holds the bank's collection type, stored as the caption itself (SINCO, SIGCB or SICAP). It
    // stays hidden until txtBancoChange finds bank 104 with a convênio.
    cbTipoCobranca = new DBComboValores(tbCadastro, QStringLiteral("TipoCobranca"));
    cbTipoCobranca->setObjectName(QStringLiteral("cbTipoCobranca"));
    for (const char* tipo : {"SINCO", "SIGCB", "SICAP"})
        cbTipoCobranca->addItem(QString::fromLatin1(tipo), QString::fromLatin1(tipo));
    cbTipoCobranca->setMaximumWidth(120);
    formulario()->addRow(lblTipoCobranca, cbTipoCobranca);
    lblTipoCobranca->setVisible(false);
    cbTipoCobranca->setVisible(false);

    ckBoletoRegistrado =
        new dbui::DBCheckBox(QStringLiteral("Boleto com Registro"), tbCadastro, QStringLiteral("BoletoRegistrado"));
    ckBoletoRegistrado->setObjectName(QStringLiteral("ckBoletoRegistrado"));
    formulario()->addRow(QString(), ckBoletoRegistrado);

    cbTipoRemessa = new DBComboValores(tbCadastro, QStringLiteral("TipoRemessa"));
    cbTipoRemessa->setObjectName(QStringLiteral("cbTipoRemessa"));
    // Shows CNAB240/CNAB400 but stores "240"/"400" in TipoRemessa.
    cbTipoRemessa->addItem(QStringLiteral("CNAB240"), QStringLiteral("240"));
    cbTipoRemessa->addItem(QStringLiteral("CNAB400"), QStringLiteral("400"));
    cbTipoRemessa->setMaximumWidth(120);
    addCampo(QStringLiteral("Tipo Remessa"), cbTipoRemessa);
    txtExtensao = addCampo(QStringLiteral("Extensão Remessa"), edit("txtExtensao", QStringLiteral("ExtensaoRemessa"), 3, 60));

    auto pasta = [this](const char* name) {
        auto* b = new QToolButton;
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QStringLiteral("..."));
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    txtCaminhoRemessa = edit("txtCaminhoRemessa", QStringLiteral("CaminhoRemessa"), 200);
    btnCaminhoRemessa = pasta("btnCaminhoRemessa");
    auto* remessa = linha({txtCaminhoRemessa, btnCaminhoRemessa});
    // Stretch factor 1 on the edit lets the path field take the row's width, leaving the "..."
    // button at its natural size.
    static_cast<QHBoxLayout*>(remessa->layout())->setStretch(0, 1);
    addCampo(QStringLiteral("Caminho arquivos Remessa"), remessa);
    txtCaminhoRetorno = edit("txtCaminhoRetorno", QStringLiteral("CaminhoRetorno"), 200);
    btnCaminhoRetorno = pasta("btnCaminhoRetorno");
    auto* retorno = linha({txtCaminhoRetorno, btnCaminhoRetorno});
    static_cast<QHBoxLayout*>(retorno->layout())->setStretch(0, 1);
    addCampo(QStringLiteral("Caminho arquivos Retorno"), retorno);

    connect(txtBanco, &QLineEdit::textChanged, this, [this] { txtBancoChange(); });
    connect(btnCaminhoRemessa, &QToolButton::clicked, this, [this] { ui::guard([this] { btnCaminhoRemessaClick(); }); });
    connect(btnCaminhoRetorno, &QToolButton::clicked, this, [this] { ui::guard([this] { btnCaminhoRetornoClick(); }); });

    setPesquisa({QStringLiteral("Conta Bancária"), QStringLiteral("ContaBancaria_ID, Descricao AS Descrição"),
                 QStringLiteral("(SELECT ContaBancaria_ID, 'Banco: ' || IFNULL(Banco_ID, '') || ' - Conta: ' || "
                                "IFNULL(Conta, '') || '-' || IFNULL(DigitoConta, '') || ' - Agência: ' || "
                                "IFNULL(Agencia, '') || '-' || IFNULL(DigitoAgencia, '') || ' - Convênio: ' || "
                                "IFNULL(Convenio, '') AS Descricao FROM ContasBancarias)"),
                 QStringLiteral("Descricao"), QStringLiteral("ContaBancaria_ID"), QStringLiteral("Descricao"), 420, 300, true});
    // Account changes reach the account lists (union record editor, remittance) at once.
    setTabelaPesquisa(QStringLiteral("ContasBancarias"), true, true);
}

void TformCadContasBancarias::FormCreate()
{
    TformCadastro::FormCreate();
    // Applies the bank-dependent visibility and labels to the first record loaded, before any text
    // change has fired.
    txtBancoChange();
}

void TformCadContasBancarias::txtBancoChange()
{
    const QString banco = txtBanco->text();
    // Compares the text as typed: only "104" shows the collection type and only "033" relabels the
    // wallet fields. This runs on bank changes and from FormCreate; editing the convênio alone
    // does not re-run it.
    const bool tipo = banco == QStringLiteral("104") && !txtConvenio->text().isEmpty();
    lblTipoCobranca->setVisible(tipo);
    cbTipoCobranca->setVisible(tipo);
    if (banco == QStringLiteral("033")) {
        lblCarteiraModalidade->setText(QStringLiteral("Carteira Remessa"));
        lblVariacaoCarteira->setText(QStringLiteral("Carteira Boletos"));
    } else {
        lblCarteiraModalidade->setText(QStringLiteral("Carteira / Modalidade"));
        lblVariacaoCarteira->setText(QStringLiteral("Variação da Carteira"));
    }
}

void TformCadContasBancarias::focaBanco()
{
    // Setting focus on a hidden form is skipped, so these calls are harmless when the form is
    // driven without being shown.
    if (isVisible())
        txtBanco->setFocus();
}

void TformCadContasBancarias::btnNovoClick()
{
    TformCadastro::btnNovoClick();
    focaBanco();
}

void TformCadContasBancarias::btnAlteraClick()
{
    TformCadastro::btnAlteraClick();
    focaBanco();
}

void TformCadContasBancarias::btnGravaClick()
{
    // Checks run in order (bank, Banco do Brasil convênio, Caixa registered slips). The first
    // failure warns, moves focus and returns without calling the base save, so the record stays in
    // edit mode.
    const QString banco = tbCadastro->value(QStringLiteral("Banco_ID")).toString().trimmed();
    if (banco.isEmpty()) {
        ui::warning(QStringLiteral("O campo Banco é de preenchimento obrigatório!"), QStringLiteral("Atenção"), this);
        focaBanco();
        return;
    }
    // The slips can be encoded only with the agreement codes the banks issue.
    const QString convenio = tbCadastro->value(QStringLiteral("Convenio")).toString().trimmed();
    // The slip forms read the bank code as a number ("1" is Banco do Brasil too).
    const int numeroBanco = soDigitos(banco) ? banco.toInt() : 0;
    if (numeroBanco == 1 && (convenio.size() != 7 || !soDigitos(convenio))) {
        ui::warning(QStringLiteral("O Convênio de uma conta do Banco do Brasil deve ter 7 dígitos."), QStringLiteral("Atenção"),
                    this);
        if (isVisible())
            txtConvenio->setFocus();
        return;
    }
    const bool registrado = tbCadastro->value(QStringLiteral("BoletoRegistrado")).toInt() != 0;
    const QString tipo = tbCadastro->value(QStringLiteral("TipoCobranca")).toString().trimmed();
    // A registered Caixa account must have TipoCobranca exactly "SIGCB" and a 6-digit convênio.
    // For example, "SIGCB" with "12345" is refused, while an unregistered 104 account is not
    // checked.
    if (numeroBanco == 104 && registrado && (tipo != QStringLiteral("SIGCB") || convenio.size() != 6 || !soDigitos(convenio))) {
        ui::warning(QStringLiteral("Boletos registrados da Caixa exigem o tipo de cobrança SIGCB e um Convênio de "
                                   "6 dígitos."),
                    QStringLiteral("Atenção"), this);
        if (isVisible())
            ckBoletoRegistrado->setFocus();
        return;
    }
    TformCadastro::btnGravaClick();
}

void TformCadContasBancarias::tbCadastroAfterPost()
{
    TformCadastro::tbCadastroAfterPost();
    // Reloads the union record only when one is already held, so that a changed account shows
    // there without a restart.
    if (forms::instance<TdmPrincipal>() && !forms::instance<TdmPrincipal>()->qrySindicato.isEmpty())
        forms::instance<TdmPrincipal>()->abreSindicato();
    focaBanco();
}

QString TformCadContasBancarias::usoDaConta(qint64 conta)
{
    QStringList usos;
    // Each check counts as a use when its query yields a valid value; the LIMIT 1 makes each query
    // stop at its first matching row.
    if (db::scalar(QStringLiteral("SELECT 1 FROM Boletos WHERE ContaBancaria_ID = ? LIMIT 1"), {conta}).isValid())
        usos << QStringLiteral("em boletos");
    if (db::scalar(QStringLiteral("SELECT 1 FROM ParcGuiasAcordo WHERE ContaBancaria_ID = ? LIMIT 1"), {conta}).isValid())
        usos << QStringLiteral("em parcelas de acordos");
    // The account counts as used by the union when any of the six account columns of the Sindicato
    // table points at it.
    if (db::scalar(QStringLiteral("SELECT 1 FROM Sindicato WHERE ? IN (ContaConfederativa_ID, ContaAssociativa_ID, "
                                  "ContaNegocial_ID, ContaSocUsuario_ID, ContaOutrasGuias_ID, ContaAcordos_ID)"),
                   {conta})
            .isValid())
        usos << QStringLiteral("no cadastro do sindicato");
    if (usos.isEmpty())
        return {};
    QString lista = usos.first();
    // Joins the uses in Portuguese style. Three uses give "em boletos, em parcelas de acordos e no
    // cadastro do sindicato"; two give "em boletos e no cadastro do sindicato". No uses return an
    // empty string, which means the account may be deleted.
    if (usos.size() > 1)
        lista = QStringList(usos.mid(0, usos.size() - 1)).join(QStringLiteral(", ")) + QStringLiteral(" e ") + usos.last();
    return QStringLiteral("Esta conta bancária não pode ser excluída: ela é usada %1.").arg(lista);
}

void TformCadContasBancarias::tbCadastroBeforeDelete()
{
    const QString uso = usoDaConta(tbCadastro->value(QStringLiteral("ContaBancaria_ID")).toLongLong());
    if (!uso.isEmpty()) {
        ui::warning(uso, QStringLiteral("Atenção"), this);
        // Throwing Abort before the base handler runs cancels the delete after the warning.
        throw db::Abort{};
    }
    TformCadastro::tbCadastroBeforeDelete();
}

void TformCadContasBancarias::escolhePasta(const QString& titulo, const QString& campo)
{
    QString atual = tbCadastro->value(campo).toString();
    // Starts the folder dialog at the stored folder when it still exists, otherwise at the user's
    // home folder.
    if (atual.isEmpty() || !QDir(atual).exists())
        atual = QDir::homePath();
    QString pasta;
    // A cancelled dialog returns here and leaves the dataset untouched, not even switched to edit
    // mode.
    if (!SelecionaPasta(titulo, atual, pasta))
        return;
    if (!tbCadastro->isEditing())
        tbCadastro->edit();
    // Stores the folder with the platform's separators, e.g. C:\Remessa on Windows.
    tbCadastro->setValue(campo, QDir::toNativeSeparators(pasta));
}

void TformCadContasBancarias::btnCaminhoRemessaClick()
{
    escolhePasta(QStringLiteral("Selecione a pasta onde serão salvos os arquivos de Remessa"), QStringLiteral("CaminhoRemessa"));
}

void TformCadContasBancarias::btnCaminhoRetornoClick()
{
    escolhePasta(QStringLiteral("Selecione a pasta onde serão salvos os arquivos de Retorno"), QStringLiteral("CaminhoRetorno"));
}
