#pragma once
// The dependant picker: finds a member's dependant and keeps the member's and the dependant's
// numbers for its caller, escolheDependente.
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

    struct Escolha {
        qint64 socio = 0;
        qint64 dependente = 0;
    };
    // The dependant chosen; nothing after Escape, the close box or an empty list.
    std::optional<Escolha> escolhido() const { return m_escolhido; }

protected:
    Consultas consultas() const override;
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* txtNomeDep;
    QCheckBox* CheckBox1;
    std::optional<Escolha> m_escolhido;
};

namespace members {
// The caller's side of the dependant picker: the member's and the dependant's numbers of the
// dependant chosen; nothing when the user left without choosing.
std::optional<TFormPesqDep::Escolha> escolheDependente(QWidget* owner, int tipo);
} // namespace members
