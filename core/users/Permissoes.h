#pragma once
// The levels dialog of the users editor: level and the two special rights of one user.
// It has no buttons; what the controls hold when it closes is saved by the users editor.
#include <QDialog>

class QCheckBox;
class QSpinBox;

class TFrmPermissoes : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPermissoes(QWidget* parent = nullptr);
    static TFrmPermissoes* cria(QWidget* owner, int nivel, bool auditoria, bool agenda);

    int nivel() const;
    bool auditoriaDentista() const;
    bool agendaHomologacao() const;

private:
    QSpinBox* Nivel;
    QCheckBox* ckAuditoriaDentista;
    QCheckBox* ckAgendaHomologacao;
};
