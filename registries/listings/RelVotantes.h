#pragma once
// Voters lists: one sheet per employer with a signature column, the roll call, the count of
// voters per municipality and blank sheets; on a dot-matrix printer (text pages with
// compressed frames) or as a page report (portrait or landscape), spreadsheet or PDF.
#include "core/forms/RelatorioPagina.h"
#include "platform/db/SqlText.h"
#include "platform/report/Listing.h"

#include <QDate>

class LookupCombo;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QGroupBox;
namespace dbui {
class CheckList;
}

struct FiltroVotantes {
    QVariant patronal;      // one employer; null: every employer
    QDate associadosAte;    // only members registered up to this day; invalid: no limit
    int ordem = 0;          // 0 code, 1 name
    bool porCidade = false; // voters of an employer grouped by their municipality
};

// Members of type 0 with an open employment period at an employer whose voting is not barred,
// once per employer.
db::SqlText ConsultaVotantes(const FiltroVotantes& filtro);
// The one employer of the blank sheets.
db::SqlText ConsultaFolhaAvulsa(const QVariant& patronal);

struct ContagemMunicipio {
    QString municipio; // "Town - UF"; empty for the voters without a town
    int quantidade = 0;
};
// Voters per municipality over the given voter rows (distinct members), most voters first.
QList<ContagemMunicipio> ContaMunicipios(const QList<report::Row>& votantes);

// The frame lines of the dot-matrix sheets (133 characters in the compressed pitch).
namespace quadro {
QString linha(const QList<int>& celulas); // "+-------+----...+"
QString vazia(const QList<int>& celulas); // "|       |    ...|"
inline const QList<int> votantes = {7, 69, 11, 41};
inline const QList<int> chamada = {7, 111, 11};
inline const QList<int> municipios = {118, 12};
} // namespace quadro

// The heading text of the page report: the installation's own text when the union's CNPJ is
// the one configured for it, otherwise the union's name.
QString NomeCabecalhoVotantes(const QString& nome, const QString& cnpj);

// Page report sections (voters sheets, roll call, municipality list).
struct OpcoesVotantes {
    bool listaVotantes = true;
    bool listaChamada = true;
    bool listaCidades = false;
    int folhasAvulsas = 0; // pages of blank sheets (0: the voters)
    bool paisagem = false;
    QString dataEleicao;
    QString nomeSindicato;
    QString descCnpj;
};
report::Document RelatorioVotantes(const QList<report::Row>& votantes, const OpcoesVotantes& opcoes);
report::Listing ListagemVotantesPlanilha();

class TformRelVotantes : public TformRelatorioPagina {
    Q_OBJECT
public:
    explicit TformRelVotantes(QWidget* parent = nullptr);

    bool ImprimirCabecalho = false;

    void ckAvulsasClick();
    void ckJatoClick();
    void ckMatricialClick();

protected:
    void GeraRelatorio(char saida) override;
    void rpRelatorioNewPage(int pagina) override;

private:
    void ImprimeCabecalhoVotantes(int pagina);
    void ImprimeMatricial(const QList<report::Row>& linhas, int avulsas);
    report::Row m_atual;                      // the employer of the sheet being printed
    const report::Listing* m_lista = nullptr; // the list (roll call, municipalities) being printed

    LookupCombo* lcbPatronal = nullptr;
    QLineEdit* txtCodEmp = nullptr;
    QLineEdit* txtDataEleicao = nullptr;
    QDateEdit* dtDataAssociacao = nullptr;
    QCheckBox* ckDataAssociacao = nullptr; // clear: no date limit
    QComboBox* cbOrdem = nullptr;
    QRadioButton* ckMatricial = nullptr;
    QRadioButton* ckJato = nullptr;
    QGroupBox* rgFormato = nullptr;
    QRadioButton* rbRetrato = nullptr;
    QRadioButton* rbPaisagem = nullptr;
    QCheckBox* ckListaVotantes = nullptr;
    QCheckBox* ckListaChamada = nullptr;
    QCheckBox* ckListaCidades = nullptr;
    QCheckBox* ckAvulsas = nullptr;
    QSpinBox* txtQtdPaginas = nullptr;
};

// The user members' sheet: the members of type 1 of the ticked municipalities.
struct FiltroVotantesUsuario {
    QVariantList municipios; // Municipio_ID; a null code stands for "no municipality"
    QDate associadosAte;
    int ordem = 0;
    bool porCidade = false;
};
db::SqlText ConsultaVotantesUsuario(const FiltroVotantesUsuario& filtro);

class TformRelVotantesSocUsuario : public TformRelatorioPagina {
    Q_OBJECT
public:
    explicit TformRelVotantesSocUsuario(QWidget* parent = nullptr);

    bool ImprimirCabecalho = false;

    void CarregaMunicipios();

protected:
    void GeraRelatorio(char saida) override;
    void rpRelatorioNewPage(int pagina) override;

private:
    void ImprimeCabecalhoVotantes(int pagina);
    const report::Listing* m_lista = nullptr; // the municipality list while it is printed

    QLineEdit* txtDataEleicao = nullptr;
    QDateEdit* dtDataAssociacao = nullptr;
    QCheckBox* ckDataAssociacao = nullptr;
    QComboBox* cbOrdem = nullptr;
    QRadioButton* ckMatricial = nullptr;
    QRadioButton* ckJato = nullptr;
    QCheckBox* ckListaCidades = nullptr;
    dbui::CheckList* lvMunicipios = nullptr;
    QCheckBox* CheckBox1 = nullptr;
};
