/*
 * Builds the mailing dialog in code: a toolbar with send and exit, a hidden address row, a subject
 * line and a message body. Enviar accepts and Sair rejects, and the caller reads the result and
 * the boxes afterwards. pedeEndereco reveals the address row, and mensagemHtml turns the typed
 * text into an HTML body.
 */
#include "core/forms/EnvioEmails.h"
#include "platform/ui/BarButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QLineEdit* novoEdit(QWidget* parent, const QString& nome)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(nome);
    return e;
}
} // namespace

TfrmEnvioEmails::TfrmEnvioEmails(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEnvioEmails"));
    setWindowTitle(QStringLiteral("Envio de e-mails"));
    auto* v = new QVBoxLayout(this);
    auto* barra = new QToolBar(this);
    btnEnviar = ui::barButton(barra, "btnEnviar", QStringLiteral("&Enviar e-mails"));
    btnSai = ui::barButton(barra, "btnSai", QStringLiteral("&Sair"));
    v->addWidget(barra);
    plEmail = new QWidget(this);
    plEmail->setObjectName(QStringLiteral("plEmail"));
    auto* he = new QHBoxLayout(plEmail);
    // With no margins, the address row lines up with the other boxes of the outer layout.
    he->setContentsMargins(0, 0, 0, 0);
    txtEmail = novoEdit(plEmail, QStringLiteral("txtEmail"));
    he->addWidget(new QLabel(QStringLiteral("E-mail"), plEmail));
    he->addWidget(txtEmail, 1);
    // The row stays hidden until pedeEndereco shows it; endereco reads the box whether it is shown
    // or not.
    plEmail->hide();
    v->addWidget(plEmail);
    v->addWidget(new QLabel(QStringLiteral("Assunto"), this));
    txtTitulo = novoEdit(this, QStringLiteral("txtTitulo"));
    v->addWidget(txtTitulo);
    v->addWidget(new QLabel(QStringLiteral("Mensagem"), this));
    memMensagem = new QPlainTextEdit(this);
    memMensagem->setObjectName(QStringLiteral("memMensagem"));
    // Stretch 1 gives the message body all the spare height.
    v->addWidget(memMensagem, 1);
    resize(520, 380);
    connect(btnEnviar, &QToolButton::clicked, this, &QDialog::accept);
    connect(btnSai, &QToolButton::clicked, this, &QDialog::reject);
}

QString TfrmEnvioEmails::mensagemHtml() const
{
    // Escaping happens before the replacement, so the inserted <br> tags stay tags. For example,
    // "a<b\nc" becomes "a&lt;b<br>c".
    return memMensagem->toPlainText().toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"));
}

void TfrmEnvioEmails::setAssunto(const QString& assunto)
{
    txtTitulo->setText(assunto);
}

QString TfrmEnvioEmails::assunto() const
{
    return txtTitulo->text();
}

void TfrmEnvioEmails::pedeEndereco(const QString& sugerido)
{
    plEmail->setVisible(true);
    txtEmail->setText(sugerido);
}

QString TfrmEnvioEmails::endereco() const
{
    return txtEmail->text();
}
