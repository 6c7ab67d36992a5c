/*
 * Builds the about dialog in code. It shows the product name in a doubled bold font, the program
 * version and the SQLite library version each in a group box, and an OK button. OK and Escape both
 * close it, and because WA_DeleteOnClose is set, closing also deletes it.
 */
#include "core/config/Sobre.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <sqlite3.h>

TformSobre::TformSobre(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("formSobre"));
    setWindowTitle(QStringLiteral("Sobre o Vorso - Quindral"));
    // The dialog deletes itself once closed, so a caller must not use its pointer after that.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* produto = new QLabel(QStringLiteral("VORSO"), this);
    QFont big = produto->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    produto->setFont(big);
    auto* subtitulo = new QLabel(QStringLiteral("Quindral"), this);

    auto* grupoVersao = new QGroupBox(QStringLiteral("Versão do sistema:"), this);
    // Only the first five characters of VORSO_VERSION are shown: "1.2.3.4567" shows as "1.2.3".
    lblVersao = new QLabel(QStringLiteral(VORSO_VERSION).left(5), grupoVersao);
    lblVersao->setObjectName(QStringLiteral("lblVersao"));
    (new QVBoxLayout(grupoVersao))->addWidget(lblVersao);

    // The data-access components of this program are SQLite's.
    auto* grupoBanco = new QGroupBox(QStringLiteral("Versão do SQLite"), this);
    // The version of the SQLite library the program runs with, as sqlite3_libversion reports it.
    lblMdac = new QLabel(QString::fromLatin1(sqlite3_libversion()), grupoBanco);
    lblMdac->setObjectName(QStringLiteral("lblMdac"));
    (new QVBoxLayout(grupoBanco))->addWidget(lblMdac);

    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    connect(btnOk, &QPushButton::clicked, this, &TformSobre::btnOkClick);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(produto);
    layout->addWidget(subtitulo);
    layout->addWidget(grupoVersao);
    layout->addWidget(grupoBanco);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    layout->addLayout(buttons);
}

void TformSobre::btnOkClick()
{
    close();
}

void TformSobre::keyPressEvent(QKeyEvent* event)
{
    // Escape goes through close(), the same path as OK, so the dialog is deleted as well; every
    // other key gets QDialog's handling.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}
