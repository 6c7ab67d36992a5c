/*
 * Edits the proxy settings in section Proxy of the configuration file: a use flag, a server, a
 * port, and a user and password that secrets stores sealed. The constructor builds every field
 * disabled. FormCreate must run afterwards to load the stored values, open the sealed credentials
 * and enable the fields. OK (which then closes) and Apply both save through GravaParametros, which
 * reports write failures and sealing failures with one message each.
 */
#include "core/config/Parametros.h"

#include "core/config/Secrets.h"
#include "core/config/Settings.h"
#include "platform/ui/Prompter.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {
// Every key this dialog reads or writes lies in this one section.
const QString kSection = QStringLiteral("Proxy");
}

TfrmParametros::TfrmParametros(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmParametros"));
    setWindowTitle(QStringLiteral("Parâmetros do sistema"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto* group = new QGroupBox(QStringLiteral("Servidor Proxy"), this);
    ckProxy = new QCheckBox(QStringLiteral("Usar servidor proxy"), group);
    ckProxy->setObjectName(QStringLiteral("ckProxy"));
    txtServidorProxy = new QLineEdit(group);
    txtServidorProxy->setObjectName(QStringLiteral("txtServidorProxy"));
    txtPortaProxy = new QLineEdit(group);
    txtPortaProxy->setObjectName(QStringLiteral("txtPortaProxy"));
    txtPortaProxy->setMaximumWidth(70);
    // A port is a number from 1 to 65535.
    txtPortaProxy->setValidator(new QRegularExpressionValidator(
        QRegularExpression(
            QStringLiteral("(6553[0-5]|655[0-2][0-9]|65[0-4][0-9]{2}|6[0-4][0-9]{3}|[1-5][0-9]{4}|[1-9][0-9]{0,3})?")),
        txtPortaProxy));
    txtUsuarioProxy = new QLineEdit(group);
    txtUsuarioProxy->setObjectName(QStringLiteral("txtUsuarioProxy"));
    txtSenhaProxy = new QLineEdit(group);
    txtSenhaProxy->setObjectName(QStringLiteral("txtSenhaProxy"));
    txtSenhaProxy->setEchoMode(QLineEdit::Password);
    // The password field gets no filter, so Enter moves to the next field only from these three.
    for (QLineEdit* e : {txtServidorProxy, txtPortaProxy, txtUsuarioProxy})
        e->installEventFilter(this);

    auto* grid = new QGridLayout(group);
    grid->addWidget(ckProxy, 0, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Servidor"), group), 1, 0);
    grid->addWidget(txtServidorProxy, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral(":"), group), 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Porta"), group), 0, 3);
    grid->addWidget(txtPortaProxy, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Nome de usuário"), group), 2, 0);
    grid->addWidget(txtUsuarioProxy, 2, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Senha"), group), 3, 0);
    grid->addWidget(txtSenhaProxy, 3, 1, 1, 3);

    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancela = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancela->setObjectName(QStringLiteral("btnCancela"));
    btnAplica = new QPushButton(QStringLiteral("Aplicar"), this);
    btnAplica->setObjectName(QStringLiteral("btnAplica"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancela);
    buttons->addWidget(btnAplica);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);

    connect(ckProxy, &QCheckBox::clicked, this, &TfrmParametros::ckProxyClick);
    connect(btnOk, &QPushButton::clicked, this, &TfrmParametros::btnOkClick);
    connect(btnAplica, &QPushButton::clicked, this, &TfrmParametros::btnAplicaClick);
    connect(btnCancela, &QPushButton::clicked, this, &TfrmParametros::btnCancelaClick);
    btnOk->setAutoDefault(false);
    btnCancela->setAutoDefault(false);
    btnAplica->setAutoDefault(false);

    // The fields stay disabled until FormCreate reads the flag.
    for (QLineEdit* e : {txtServidorProxy, txtPortaProxy, txtUsuarioProxy, txtSenhaProxy})
        e->setEnabled(false);
}

void TfrmParametros::FormCreate()
{
    ckProxy->setChecked(settings::flag(kSection, QStringLiteral("Proxy"), false));
    txtServidorProxy->setText(settings::text(kSection, QStringLiteral("Servidor")));
    txtPortaProxy->setText(settings::text(kSection, QStringLiteral("Porta")));
    // The stored forms are kept so that the same two strings are both opened here and checked by
    // unopenedMessage. decrypt gives back a value stored in clear as it is, and gives empty when
    // no key opens it.
    const QStringList guardados{settings::text(kSection, QStringLiteral("Usuario")),
                                settings::text(kSection, QStringLiteral("Senha"))};
    txtUsuarioProxy->setText(secrets::decrypt(guardados[0]));
    txtSenhaProxy->setText(secrets::decrypt(guardados[1]));
    // setChecked emits no clicked signal, so the fields are enabled here instead of in
    // ckProxyClick. Nothing is cleared, so stored values show greyed while the flag is off.
    const bool on = ckProxy->isChecked();
    for (QLineEdit* e : {txtServidorProxy, txtPortaProxy, txtUsuarioProxy, txtSenhaProxy})
        e->setEnabled(on);
    // Empty when both credentials open; otherwise a text that names the state of the key file.
    const QString aviso = secrets::unopenedMessage(guardados);
    if (!aviso.isEmpty())
        ui::warning(aviso, QStringLiteral("Atenção"), this);
}

void TfrmParametros::ckProxyClick()
{
    // Runs only on the clerk's click. Turning the proxy off empties all four fields, so the next
    // save writes them empty.
    const bool on = ckProxy->isChecked();
    for (QLineEdit* e : {txtServidorProxy, txtPortaProxy, txtUsuarioProxy, txtSenhaProxy}) {
        e->setEnabled(on);
        if (!on)
            e->clear();
    }
}

void TfrmParametros::GravaParametros()
{
    // A value that cannot be written is said only where it is the clerk's change: one the file
    // already gives (holds, or gives by lacking the key) is nothing lost.
    bool gravado = true;
    // setValue runs before the || and gravado comes last in the &&, so every key is written even
    // after an earlier write failed. A failed write counts only when comoEstava is false: for
    // example, if the server write fails but the field still equals the stored server, gravado
    // stays true.
    const auto grava = [&gravado](const QString& chave, const QString& valor, bool comoEstava) {
        gravado = (settings::setValue(kSection, chave, valor) || comoEstava) && gravado;
    };
    grava(QStringLiteral("Proxy"), ckProxy->isChecked() ? QStringLiteral("1") : QStringLiteral("0"),
          ckProxy->isChecked() == settings::flag(kSection, QStringLiteral("Proxy"), false));
    for (const auto& [campo, chave] :
         {std::pair{txtServidorProxy, QStringLiteral("Servidor")}, std::pair{txtPortaProxy, QStringLiteral("Porta")}})
        grava(chave, campo->text(), campo->text() == settings::text(kSection, chave));
    // A credential this desk could not open shows empty: left untouched, it stays stored as it
    // is. One that cannot be sealed keeps what was stored too: nothing in clear, nothing lost.
    // Sealed anew, a credential the file holds is no change of the clerk's.
    const auto guarda = [this, &grava](QLineEdit* campo, const QString& chave) {
        const QString guardado = settings::text(kSection, chave);
        // Skips only a field the clerk left empty and untouched whose stored value no key opens,
        // and only while the proxy is on. With the proxy off, empty is written and the stored
        // credential is erased. An empty stored value opens, so it never takes this path.
        if (ckProxy->isChecked() && campo->text().isEmpty() && !campo->isModified() && !secrets::opens(guardado))
            return true;
        const QString selado = secrets::encrypt(campo->text());
        // A non-empty credential that cannot be sealed is not written, so the stored one remains.
        if (selado.isEmpty() && !campo->text().isEmpty())
            return false;
        // Each seal draws a new random nonce, so the stored string changes on every save. No
        // change is therefore judged by opening the stored value and comparing secrets; with
        // nothing stored, only an empty field counts as unchanged.
        grava(chave, selado,
              guardado.isEmpty() ? campo->text().isEmpty()
                                 : secrets::opens(guardado) && secrets::decrypt(guardado) == campo->text());
        return true;
    };
    // Both calls run before the results are combined, so a failure on the user still lets the
    // password be tried.
    const bool usuario = guarda(txtUsuarioProxy, QStringLiteral("Usuario"));
    const bool senha = guarda(txtSenhaProxy, QStringLiteral("Senha"));
    // keyProblem completes the sentence with the state of the key file at this moment.
    if (!usuario || !senha)
        ui::error(QStringLiteral("Não foi possível guardar o usuário e a senha do proxy com segurança: %1.")
                      .arg(secrets::keyProblem()));
    if (!gravado)
        ui::error(settings::notSavedMessage());
}

void TfrmParametros::btnOkClick()
{
    GravaParametros();
    // Closes even after a reported failure, and WA_DeleteOnClose then deletes the dialog.
    close();
}

void TfrmParametros::btnAplicaClick()
{
    GravaParametros();
}

void TfrmParametros::btnCancelaClick()
{
    // Closes without writing; anything Apply saved earlier stays.
    close();
}

bool TfrmParametros::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Return or Enter in a filtered field moves the focus on and is swallowed, so the
            // dialog never receives it.
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
