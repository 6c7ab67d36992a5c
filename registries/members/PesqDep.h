#pragma once
// The dependant picker: finds a member's dependant and hands back the member number in
// session().Retorno and the dependant number in session().Retorno1.
#include "registries/members/MemberPicker.h"

class QCheckBox;

class TFormPesqDep : public MemberPickerForm {
    Q_OBJECT
public:
    explicit TFormPesqDep(QWidget* parent = nullptr);

    members::DependantFilter filtro() const;
    void DBGrid1DblClick() override;
    void BitBtn1Click();
    void DBGrid1TitleClick(int column);

protected:
    Consultas consultas() const override;
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* txtNomeDep;
    QCheckBox* CheckBox1;
};

namespace members {
// The caller's side of the dependant picker; true when a dependant was chosen (both
// Retorno and Retorno1 filled).
bool escolheDependente(QWidget* owner, int tipo);
} // namespace members
