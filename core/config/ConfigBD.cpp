/*
 * Asks for the folder holding Dados.mdb, starting from the value saved under section Dados, key
 * Banco. The browse button fills the field from a folder picker that opens on the desktop. OK
 * accepts only a folder where Dados.mdb is a file and saves it; Cancel rejects and writes nothing.
 * A notice asking for the path appears each time the program shows the dialog.
 */
#include "core/config/ConfigBD.h"

#include "core/config/Settings.h"
#include "core/helpers/FuncoesGerais.h"
#include "platform/ui/Prompter.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStandardPaths>
#include <QVBoxLayout>

TformConfigBD::TformConfigBD(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("formConfigBD"));
    // The dialog is deleted once closed, so nothing may use it after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Brelvane - Configurando o banco de dados..."));

    auto* info =
        new QLabel(QStringLiteral("Informe a pasta onde encontra-se o banco de dados ou clique no botão com 3 pontinhos (...)"));
    auto* example = new QLabel(QStringLiteral("(Exemplo: F:\\Arquivos de Programas\\Halvorin Sistemas\\Vorso)"));
    txtCaminho = new QLineEdit;
    txtCaminho->setObjectName(QStringLiteral("txtCaminho"));
    btProcura = new QPushButton(QStringLiteral("..."));
    btProcura->setObjectName(QStringLiteral("btProcura"));
    btProcura->setToolTip(QStringLiteral("Clique aqui para selecionar a pasta onde encontra-se o banco de dados"));
    // Only OK is the default button, so Enter in the path field runs the check rather than the
    // picker or Cancel.
    btProcura->setAutoDefault(false);
    btProcura->setFixedWidth(32);
    btnOk = new QPushButton(QStringLiteral("OK"));
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancela = new QPushButton(QStringLiteral("&Cancela"));
    btnCancela->setObjectName(QStringLiteral("btnCancela"));
    btnCancela->setAutoDefault(false);

    auto* path = new QHBoxLayout;
    path->addWidget(txtCaminho, 1);
    path->addWidget(btProcura);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancela);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(info);
    layout->addWidget(example);
    layout->addLayout(path);
    layout->addLayout(buttons);
    txtCaminho->setMinimumWidth(480);
    // The dialog keeps the size its layout asks for and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btProcura, &QPushButton::clicked, this, &TformConfigBD::btProcuraClick);
    connect(btnOk, &QPushButton::clicked, this, &TformConfigBD::btnOkClick);
    connect(btnCancela, &QPushButton::clicked, this, &TformConfigBD::btnCancelaClick);

    txtCaminho->setText(settings::text(QStringLiteral("Dados"), QStringLiteral("Banco")));
    // Sized now: the message shown while it opens would otherwise leave it at a default size.
    layout->activate();
    adjustSize();
}

void TformConfigBD::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only a show the program asks for brings the notice; a spontaneous one from the window
    // system, such as a restore, does not.
    if (!event->spontaneous())
        ui::message(QStringLiteral("Informe o caminho onde encontra-se o banco de dados!"), QStringLiteral("Aviso"),
                    ui::Icon::Information, ui::Ok, this);
}

void TformConfigBD::btProcuraClick()
{
    QString folder;
    // When the picker is dismissed, the field keeps its text, because only a true result sets it.
    if (SelecionaPasta(QStringLiteral("Selecione a pasta onde está o banco de dados"),
                       QStandardPaths::writableLocation(QStandardPaths::DesktopLocation), folder))
        txtCaminho->setText(QDir::toNativeSeparators(folder));
}

void TformConfigBD::btnOkClick()
{
    // An empty field opens the picker first, so OK with nothing typed still gives a chance to
    // choose.
    if (txtCaminho->text().isEmpty())
        btProcuraClick();
    const QString folder = txtCaminho->text();
    // Separators are turned back before the test. A missing file, or a folder named Dados.mdb,
    // fails isFile; the dialog then shows Caminho inválido and stays open.
    if (!folder.isEmpty() && QFileInfo(QDir(QDir::fromNativeSeparators(folder)).filePath(QStringLiteral("Dados.mdb"))).isFile()) {
        if (!settings::setValue(QStringLiteral("Dados"), QStringLiteral("Banco"), folder))
            ui::message(settings::notSavedMessage(), QStringLiteral("Aviso"), ui::Icon::Error, ui::Ok, this);
        // Accepts even when the setting could not be written, once that warning has been shown.
        accept();
        return;
    }
    ui::message(QStringLiteral("Caminho inválido!"), QStringLiteral("Aviso"), ui::Icon::Error, ui::Ok, this);
    txtCaminho->setFocus();
}

void TformConfigBD::btnCancelaClick()
{
    reject();
}
