/*
 * A dialog with a spin box limited to 0–100 and Confirma/Cancela buttons. vincula loads the stored
 * number from a dataset column and selects it; confirming commits any half-typed text, writes the
 * value back only when the dataset is editing, and accepts the dialog either way. Enter without
 * modifiers other than the keypad one confirms; every other key goes to QDialog's handling, where
 * Escape rejects.
 */
#include "registries/members/ViaCarteirinha.h"

#include "platform/db/Dataset.h"
#include "platform/ui/BarButton.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TfrmViaCarteirinha::TfrmViaCarteirinha(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmViaCarteirinha"));
    setWindowTitle(QStringLiteral("Via da Carteirinha"));
    auto* barra = new QToolBar(this);
    barra->setObjectName(QStringLiteral("ToolBar1"));
    barra->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ToolButton1 = ui::barButton(barra, "ToolButton1", QStringLiteral("&Confirma"));
    ToolButton2 = ui::barButton(barra, "ToolButton2", QStringLiteral("C&ancela"));

    auto* rotulo = new QLabel(QStringLiteral("Via Cart."), this);
    seViaCarteirinha = new QSpinBox(this);
    seViaCarteirinha->setObjectName(QStringLiteral("seViaCarteirinha"));
    seViaCarteirinha->setRange(0, 100);
    seViaCarteirinha->setMinimumWidth(80);
    rotulo->setBuddy(seViaCarteirinha);

    auto* linha = new QHBoxLayout;
    linha->addWidget(rotulo);
    linha->addWidget(seViaCarteirinha);
    linha->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(barra);
    layout->addLayout(linha);

    connect(ToolButton1, &QToolButton::clicked, this, [this] { ToolButton1Click(); });
    connect(ToolButton2, &QToolButton::clicked, this, [this] { ToolButton2Click(); });
    // Focus starts on the number so the operator can type at once.
    seViaCarteirinha->setFocus();
    setMinimumWidth(280);
}

void TfrmViaCarteirinha::keyPressEvent(QKeyEvent* event)
{
    // Enter confirms the number typed, as "Confirma"; Escape cancels.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad modifier is masked out so the numeric pad's Enter also confirms; Shift or Ctrl
    // with Enter falls through to QDialog.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        ToolButton1Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmViaCarteirinha::vincula(db::Dataset* dataset, const QString& campo)
{
    m_dataset = dataset;
    m_campo = campo;
    // With no dataset the box shows 0 and nothing is written on confirm.
    seViaCarteirinha->setValue(dataset ? dataset->value(campo).toInt() : 0);
    // Selecting the text makes the first keystroke replace the stored number.
    seViaCarteirinha->selectAll();
}

void TfrmViaCarteirinha::ToolButton1Click()
{
    // Commits text typed but not yet parsed, so value() matches what is shown.
    seViaCarteirinha->interpretText();
    // If the record is not editing, the number is dropped but the dialog is still accepted.
    if (m_dataset && m_dataset->isEditing())
        m_dataset->setValue(m_campo, seViaCarteirinha->value());
    accept();
}

void TfrmViaCarteirinha::ToolButton2Click()
{
    reject();
}
