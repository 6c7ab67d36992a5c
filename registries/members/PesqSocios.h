#pragma once
// The member picker: finds a member (or a user member, a staff member, or anyone the dental
// book may book) and keeps the choice for its caller, escolheSocio.
#include "registries/members/MemberPicker.h"

class QCheckBox;
namespace dbui {
class DBDateEdit;
}

class TFormPesqSocios : public MemberPickerForm {
    Q_OBJECT
public:
    explicit TFormPesqSocios(QWidget* parent = nullptr);

    // The filter the boxes hold now.
    members::MemberFilter filtro() const;
    void DBGrid1DblClick() override;
    void BitBtn1Click();
    void DBGrid1TitleClick(int column);
    // The chosen row's member number (for kTipoAgendaDentista, its "ID"); nothing after Escape,
    // the close box or an empty list.
    std::optional<QString> escolhido() const { return m_escolhido; }

protected:
    Consultas consultas() const override;
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    bool m_mostrado = false;
    bool m_usuarioDentista = false;
    QString m_campoRetorno; // the column the choice answers
    std::optional<QString> m_escolhido;

    QLineEdit* txtCodEmp;
    QLineEdit* TxtEmpresa;
    dbui::DBDateEdit* dtNasc;
    QCheckBox* ckAtivos;
    QCheckBox* ckSemPatronais;
};

namespace members {
// The caller's side of the member picker: makes it, sets its type, searches by name unless told
// not to, shows it modally and frees it. Answers the chosen member's number (or, for
// kTipoAgendaDentista, its "ID"); nothing when the user left without choosing.
std::optional<QString> escolheSocio(QWidget* owner, int tipo, bool pesquisar = true);
} // namespace members
