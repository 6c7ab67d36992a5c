/*
 * Builds the dialog where one user's level and two special rights are set. The constructor makes a
 * spin box for the level, two check boxes and a fixed legend, in a layout the user cannot resize.
 * `cria` builds a dialog, fills its controls from the values given and connects to its own
 * destruction. The three getters read the controls back as they stand, so the caller reads them
 * after the dialog closes.
 */
#include "core/users/Permissoes.h"

#include "core/forms/FormRegistry.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

TFrmPermissoes::TFrmPermissoes(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmPermissoes"));
    setWindowTitle(QStringLiteral("Permissões"));
    Nivel = new QSpinBox;
    Nivel->setObjectName(QStringLiteral("Nivel"));
    // The levels the program knows: 9 full access down to 7; 0 is no level.
    Nivel->setRange(0, 9);
    ckAuditoriaDentista = new QCheckBox(QStringLiteral("Pode ver Auditoria do Dentista / Guias Colônia?"));
    ckAuditoriaDentista->setObjectName(QStringLiteral("ckAuditoriaDentista"));
    ckAgendaHomologacao = new QCheckBox(QStringLiteral("Pode agendar homologação?"));
    ckAgendaHomologacao->setObjectName(QStringLiteral("ckAgendaHomologacao"));
    auto* levels = new QLabel(QStringLiteral("Nível 9 - Acesso completo - pode alterar tudo\n"
                                             "Nível 8 - Não pode alterar cadastro de patronais.\n"
                                             "Nível 7 - não pode alterar cadastro de patronais, sócios e dependentes."));
    auto* level = new QHBoxLayout;
    level->addWidget(new QLabel(QStringLiteral("Nível")));
    level->addWidget(Nivel);
    level->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(level);
    layout->addWidget(ckAuditoriaDentista);
    layout->addWidget(ckAgendaHomologacao);
    layout->addWidget(levels);
    // The dialog takes the size its layout asks for and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

TFrmPermissoes* TFrmPermissoes::cria(QWidget* owner, int nivel, bool auditoria, bool agenda)
{
    // `owner` becomes the Qt parent, so the dialog is deleted with it unless it goes first.
    auto* dialog = new TFrmPermissoes(owner);
    // QSpinBox clamps to the 0–9 range set above: a stored level of 12 shows, and reads back, as
    // 9.
    dialog->Nivel->setValue(nivel);
    dialog->ckAuditoriaDentista->setChecked(auditoria);
    dialog->ckAgendaHomologacao->setChecked(agenda);
    // The pointer is only compared, never dereferenced, since the object is being destroyed; the
    // registry's entry is dropped only when it is this very dialog, so destroying an older dialog
    // leaves a newer registered one in place.
    QObject::connect(dialog, &QObject::destroyed, [dialog] {
        if (forms::instance<TFrmPermissoes>() == dialog)
            forms::forget<TFrmPermissoes>();
    });
    return dialog;
}

int TFrmPermissoes::nivel() const
{
    return Nivel->value();
}

bool TFrmPermissoes::auditoriaDentista() const
{
    return ckAuditoriaDentista->isChecked();
}

bool TFrmPermissoes::agendaHomologacao() const
{
    return ckAgendaHomologacao->isChecked();
}
