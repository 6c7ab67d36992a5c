#pragma once
// The employers' editor (table Patronais): every column of the employer, the registration
// number masked and checked by its kind, the postal-code lookup, the status pane that shows
// the situation, the inactivity periods on a second page, the record sheet and the listing.
#include "core/forms/Cadastro.h"
#include "core/forms/Entidade.h"
#include "registries/employers/FichaPatronal.h"

#include <QDate>
#include <QLabel>
#include <memory>
#include <optional>

class InscriptionBlock;

class QAction;
class QMenu;
class QPushButton;
class QTimer;
namespace dbui {
class DBGrid;
}

// The situation at the foot of the editor: "ATIVO" steady in blue, "INATIVO" blinking in red
// (600 ms shown, 300 ms hidden).
class PainelSituacao : public QLabel {
    Q_OBJECT
public:
    explicit PainelSituacao(QWidget* parent = nullptr);
    void mostra(bool ativo);
    bool ativo() const { return m_ativo; }
    bool piscando() const;
    QColor cor() const { return m_cor; }

private:
    void pisca();
    QTimer* m_timer;
    bool m_ativo = true;
    bool m_visivel = true;
    QColor m_cor;
};

class TformCadPatronal : public TformCadastro {
    Q_OBJECT
public:
    explicit TformCadPatronal(QWidget* parent = nullptr);
    void FormCreate() override;
    ~TformCadPatronal() override;

    void tbCadastroNewRecord() override;
    void btnNovoClick() override;
    void btnGravaClick() override;
    void btnProcuraClick() override;
    void btnImprimeClick() override;
    void dsCadastroStateChange() override;
    void dsCadastroDataChange(const QString& campo) override;
    void tbCadastroAfterScroll() override;
    void tbCadastroBeforeDelete() override;
    void tbCadastroAfterDelete() override;
    void FormClose() override;

    void btnAdicionarClick();
    void btnAlterarClick();
    void btnExcluirClick();
    void FichadeCadastro1Click();
    void ListagemdePatronais1Click();

    // The record sheet of the current employer, as printed.
    FichaPatronal dadosFicha() const;
    // The period being changed ("Alterar"), whose row the next "Inserir" changes.
    std::optional<QDate> periodoEmAlteracao() const { return m_alterando; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The fields, made from the employer's description; those the rules below reach.
    std::unique_ptr<entidade::Controles> m_campos;
    dbui::DBEdit* DBEdit1;                  // Patronal_ID
    dbui::DBEdit* DBEdit2;                  // RazaoSocial
    dbui::DBEdit* DBEdit19;                 // CNAEID
    dbui::DBLookupCombo* DBLookupComboBox1; // Municipio_ID
    dbui::DBLookupCombo* DBLookupComboBox2; // TipoInscricao_ID
    dbui::DBLookupCombo* DBLookupComboBox3; // CNAEID
    dbui::DBLookupCombo* DBLookupComboBox4; // Escritorio_ID
    dbui::DBLookupCombo* DBLookupComboBox5; // Setor_ID
    dbui::DBLookupCombo* lcbCategoria;
    dbui::DBLookupCombo* lcbAtividade;
    dbui::DBRadioGroup* DBRadioGroup1; // Ativo
    PainelSituacao* RzStatusPane1;

    // Second page: the inactivity periods.
    QWidget* tabPeriodos;
    dbui::DBDateEdit* dtIni;
    dbui::DBDateEdit* dtFim;
    dbui::DBGrid* DBGrid2;
    db::Dataset* qrPeriodoInatividade;
    QPushButton* btnAdicionar;
    QPushButton* btnAlterar;
    QPushButton* btnExcluir;

    QMenu* PopupMenu1;
    QAction* FichadeCadastro1;
    QAction* ListagemdePatronais1;

    // The registration number (mask, check).
    InscriptionBlock* blocoInscricao;

    // Reads the periods of the employer shown (again only when it is another one, unless asked).
    void recarregaPeriodos(bool mesmoSeIgual = false);
    qint64 m_periodosDe = -1;
    qint64 codigoAtual() const;
    bool situacaoAtiva() const;
    std::optional<QDate> m_alterando;
    QVariant m_codigoNovo; // the code of a new employer while it is being inserted
    // Open from the check before a delete until the table's delete succeeded or failed.
    std::optional<db::Transaction> m_exclusao;
};
