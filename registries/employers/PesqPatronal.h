#pragma once
// The employer picker: the employer search of the whole program. Filters on top (code, name,
// address, registration number, sector, category, office, the three contribution flags),
// the list below, searched again on every change.
//
// Enter (in the list or in any box, the name box included) or a double click chooses: the
// value of CampoRetorno of the current row goes into session().Retorno and the dialog is
// accepted. Escape or the close box is no choice: Retorno is left alone and the caller keeps
// what it had. Callers:
//
//     if (const auto patronal = PesquisaPatronal(this, /*somenteAtivos*/ true))
//         combo->setKey(*patronal);
//
// or, for another return column (the homologation book wants the legal name):
//
//     session().Retorno.clear();
//     forms::setInstance<TFormPesqPatronal>(new TFormPesqPatronal(this));
//     forms::instance<TFormPesqPatronal>()->CampoRetorno = "RazaoSocial";
//     forms::instance<TFormPesqPatronal>()->Pesquisa("RazaoSocial");
//     ui::execDialog(forms::instance<TFormPesqPatronal>());
//     delete forms::instance<TFormPesqPatronal>();          // session().Retorno holds the choice, or stays empty
#include "core/forms/EntityLookup.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class LookupCombo;

class TFormPesqPatronal : public EntityLookupForm {
    Q_OBJECT
public:
    explicit TFormPesqPatronal(QWidget* parent = nullptr);

    // The column of the list whose value of the chosen row goes into session().Retorno.
    QString CampoRetorno = QStringLiteral("Patronal_ID");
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

protected:
    void choose() override;

private:
    bool m_somenteAtivos = false;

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
