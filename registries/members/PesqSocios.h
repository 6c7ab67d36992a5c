#pragma once
// The member picker: finds a member (or a user member, a staff member, or anyone the dental
// book may book) and hands the choice back through session().Retorno.
#include "registries/members/MemberPicker.h"

class QCheckBox;
namespace dbui {
class DBDateEdit;
}

class TFormPesqSocios : public MemberPickerForm {
    Q_OBJECT
public:
    explicit TFormPesqSocios(QWidget* parent = nullptr);

    QString CampoRetorno;

    // The filter the boxes hold now.
    members::MemberFilter filtro() const;
    void DBGrid1DblClick() override;
    void BitBtn1Click();
    void DBGrid1TitleClick(int column);

protected:
    Consultas consultas() const override;
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    bool m_mostrado = false;
    bool m_usuarioDentista = false;

    QLineEdit* txtCodEmp;
    QLineEdit* TxtEmpresa;
    dbui::DBDateEdit* dtNasc;
    QCheckBox* ckAtivos;
    QCheckBox* ckSemPatronais;
};

namespace members {
// The caller's side of the member picker: creates it (or brings it back), sets its type,
// empties Retorno, searches by name unless told not to, shows it modally and frees it.
// Returns Retorno: the chosen member's number (or, for kTipoAgendaDentista, its "ID"),
// empty when nothing was chosen.
QString escolheSocio(QWidget* owner, int tipo, bool pesquisar = true);
} // namespace members
