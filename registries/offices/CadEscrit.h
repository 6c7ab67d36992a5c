/*
 * Declares the offices' editor, which overrides TformCadastro's creation, button and dataset hooks
 * to add required-field checks, name focusing and the inscription mask upkeep; InscriptionBlock is
 * only forward-declared because the class holds a pointer to it.
 */
#pragma once
// The accountants' offices' editor (table Escritorios), made from the offices' description.
#include "core/forms/Cadastro.h"
#include "core/forms/Entidade.h"

#include <memory>

class InscriptionBlock;

class TformCadEscrit : public TformCadastro {
    Q_OBJECT
public:
    explicit TformCadEscrit(QWidget* parent = nullptr);
    ~TformCadEscrit() override;
    void FormCreate() override;

    void tbCadastroNewRecord() override;
    void btnNovoClick() override;
    void btnAlteraClick() override;
    void btnGravaClick() override;
    void btnProcuraClick() override;
    void btnImprimeClick() override;
    void dsCadastroStateChange() override;
    void tbCadastroAfterScroll() override;
    void tbCadastroAfterPost() override;

private:
    // Focuses the name edit, only while the form is visible.
    void focaNome();
    std::unique_ptr<entidade::Controles> m_campos;
    // The registration number (mask, check).
    InscriptionBlock* m_inscricao = nullptr;
};
