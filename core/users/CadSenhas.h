#pragma once
// The users editor: the program's users, their rights (TfrmCadAcessos) and levels
// (TFrmPermissoes). Existing users are never renamed here; they are deleted or given new
// rights and levels.
#include <QWidget>

class QLineEdit;
class QToolButton;
class QTreeWidget;

class TformCadUsuarios : public QWidget {
    Q_OBJECT
public:
    explicit TformCadUsuarios(QWidget* parent = nullptr);

    // Id and name of the user whose rights are being edited.
    int Usuario = 0;
    QString NomeUsuario;

    void LimpaInsere();
    void btNovoClick();
    void btGravarClick();
    void btCancelarClick();
    void btExcluirClick();
    void btAcessosClick();
    void btnPermissoesClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Id of the selected list item, or 0 when none.
    int selectedId() const;
    QString selectedName() const;
    void setEditing(bool editing);

    QToolButton* btNovo;
    QToolButton* btExcluir;
    QToolButton* btGravar;
    QToolButton* btCancelar;
    QToolButton* btAcessos;
    QToolButton* btnPermissoes;
    QToolButton* btSair;
    QLineEdit* txtUsuario;
    QLineEdit* txtSenha;
    QLineEdit* txtRepete;
    QTreeWidget* lvUsuarios;
};
