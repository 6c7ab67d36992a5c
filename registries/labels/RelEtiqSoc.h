#pragma once
// Address labels of the members (residential or business address, ticked in a list) on
// continuous dot-matrix stock two across or on the 6180 sheet, and loose labels of one typed
// line each on the same sheet.
#include "core/forms/RelatorioPagina.h"
#include "platform/db/SqlText.h"
#include "platform/labels/Labels.h"

#include <QVariant>

#include <functional>

struct FiltroEtiqSoc {
    int tipo = 0;           // 0 members, 1 user members
    bool comercial = false; // the business address
    QVariant patronal;      // one current employer; null: all
    QVariant municipio;     // the town of the address shown; null: all
    bool porCodigo = false; // ordered by number instead of name
};

// The active members once per current employment (once when they have no employment row at
// all), with the address chosen: Socio_ID, Nome, Endereco, Numero, Complemento, CEP, Bairro,
// Cidade, UF.
db::SqlText ConsultaEtiqSoc(const FiltroEtiqSoc& filtro);

// The four lines of a member's label from a row of that query.
labels::Label EtiquetaSocio(const QVariantMap& linha);

// The 6180 sheet of member labels (four lines) and of loose labels (one centred line).
labels::SheetLayout FolhaEtiquetasSocios();
labels::SheetLayout FolhaEtiquetasAvulsas();

class LookupCombo;
class QCheckBox;
class QGroupBox;
class QRadioButton;
class QWidget;

// The "Modo de Impressão" group: "Matricial" (chosen) and "Jato/Laser (Mod. 6180)".
QGroupBox* GrupoModoImpressao(QWidget* pai, QRadioButton*& ckMatricial, QRadioButton*& ckJato);

namespace dbui {
class CheckList;
}

// Refills a label list from a query: one row per record, its caption the first column as
// "000000", then the columns named in `textos`; each row keeps its label. The ticks are lost
// and "Selecionar Todos" is cleared.
void PreencheListaEtiquetas(dbui::CheckList* lista, QCheckBox* todos, const db::SqlText& consulta, const QStringList& textos,
                            const std::function<labels::Label(const QVariantMap&)>& etiqueta);

class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

class TformRelEtiqSoc : public TformRelatorioPagina {
    Q_OBJECT
public:
    // `tag` 1 makes it the user members' label form.
    explicit TformRelEtiqSoc(QWidget* parent = nullptr, int tag = 0);

    int Tipo = 0;

    // Reloads the list in that order ("S.Nome" or "S.Socio_ID"); the ticks are lost.
    void CarregaLista(bool porCodigo = false);
    // The labels of the ticked rows, in list order.
    QList<labels::Label> EtiquetasMarcadas() const;

protected:
    void GeraRelatorio(char saida) override;
    void rpRelatorioNewPage(int pagina) override;

    QCheckBox* CheckBox1 = nullptr;
    LookupCombo* lcbPatronal = nullptr;
    LookupCombo* lcbMunicipio = nullptr;
    QRadioButton* rbResidencial = nullptr;
    QRadioButton* rbComercial = nullptr;
    QRadioButton* ckMatricial = nullptr;
    QRadioButton* ckJato = nullptr;
    dbui::CheckList* lvEtiq = nullptr;
};

// The same labels for the user members.
class TformRelEtiqSocUsuario : public TformRelEtiqSoc {
    Q_OBJECT
public:
    explicit TformRelEtiqSocUsuario(QWidget* parent = nullptr);
};

class TformRelEtiqAvulsas : public TformRelatorioPagina {
    Q_OBJECT
public:
    explicit TformRelEtiqAvulsas(QWidget* parent = nullptr);

    void btnAdicionarClick();

protected:
    void GeraRelatorio(char saida) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* txtNome = nullptr;
    QPushButton* btnAdicionar = nullptr;
    QListWidget* lvEtiq = nullptr;
};
