#pragma once
// The employer picker: the employer search of the whole program. Filters on top (code, name,
// address, registration number, sector, category, office, the three contribution flags),
// the list below, searched again on every change.
//
// Enter (in the list or in any box, the name box included) or a double click chooses the row
// the list stands on: the dialog keeps that employer's code and legal name and is accepted.
// Escape or the close box is no choice and the caller keeps what it had. Callers:
//
//     if (const auto patronal = PesquisaPatronal(this, /*somenteAtivos*/ true))
//         combo->setKey(*patronal);
//
// or, for the legal name (the homologation book):
//
//     if (const auto nome = PesquisaRazaoSocialPatronal(this))
//         txtEmpresa->setText(*nome);
#include "core/forms/EntityLookup.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class LookupCombo;

class TFormPesqPatronal : public EntityLookupForm {
    Q_OBJECT
public:
    explicit TFormPesqPatronal(QWidget* parent = nullptr);

    // Lists only active employers; setting it searches again.
    void setSomenteAtivos(bool somente);
    bool somenteAtivos() const { return m_somenteAtivos; }

    // Rebuilds the list with the current filters, sorted by `ordem` (a column of Patronais the
    // grid's titles name; another leaves the order as it was).
    void Pesquisa(const QString& ordem);
    // The filters as they stand (and whether only active employers are listed).
    entidade::Valores valores() const override;

    void BitBtn1Click();
    void escolhe() { choose(); }
    // The legal name of the employer chosen; nothing after Escape, the close box or an empty list.
    std::optional<QString> razaoSocialEscolhida() const { return m_razaoSocial; }

protected:
    void choose() override;

private:
    bool m_somenteAtivos = false;
    std::optional<QString> m_razaoSocial;

    QLineEdit* TxtCodigo;
    QLineEdit* TxtNome;
    QLineEdit* txtEndereco;
    QLineEdit* txtCNPJCEI;
    LookupCombo* DbCbSetores;
    LookupCombo* DbCBCategorias;
    LookupCombo* lcbEscritorio;
    QCheckBox* CkConfederativa;
    QCheckBox* CkNegocial;
    QCheckBox* CkSindical;
    QPushButton* BitBtn1;
};

// Opens the picker for an employer field (F2) and answers the employer chosen; nothing when
// the user left without choosing.
std::optional<qint64> PesquisaPatronal(QWidget* owner, bool somenteAtivos = false);
// The same picker listed in order of legal name, answering the legal name of the employer chosen.
std::optional<QString> PesquisaRazaoSocialPatronal(QWidget* owner);
