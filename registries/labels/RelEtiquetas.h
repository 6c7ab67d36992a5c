#pragma once
// Address labels of the accountants' offices (with the active employers that have no office),
// of the active employers and of the associations: a check list of candidates, one label of
// five lines per ticked row, on continuous dot-matrix stock two across or on the 6180 sheet.
#include "core/forms/RelatorioPagina.h"
#include "platform/db/SqlText.h"
#include "platform/labels/Labels.h"

#include <QVariant>

// Orders of the office list: by code (then name), by kind (then name), by name (then code).
enum class OrdemEtiqEsc { Codigo, Tipo, Nome };
// The offices that have an active employer (never the "no office" code) and the active
// employers without office, under that code and the kind "Patronal": Escritorio_ID, Nome,
// Endereco, Numero, Complemento, Bairro, CEP, Cidade, UF, Tipo, Contato.
db::SqlText ConsultaEtiqEsc(OrdemEtiqEsc ordem);

struct FiltroEtiqPat {
    QVariant categoria;            // null: every category
    bool somenteComSocios = false; // only employers with a member still employed there
    bool porCodigo = false;        // ordered by code instead of name
};
// The active employers: Patronal_ID, RazaoSocial, Contato, Endereco, Numero, Complemento,
// Bairro, CEP, Cidade, UF.
db::SqlText ConsultaEtiqPat(const FiltroEtiqPat& filtro);

// Every association: Associacao_ID, Nome, Presidente, Endereco, Numero, Complemento, Bairro,
// CEP, Cidade, UF; by name, or by code.
db::SqlText ConsultaEtiqAssoc(bool porCodigo);

// The five lines of a label from a row of those queries: offices and employers (name in
// `campoNome`) to the attention of the contact, associations with the president's name.
labels::Label EtiquetaContato(const QVariantMap& linha, const QString& campoNome);
labels::Label EtiquetaAssociacao(const QVariantMap& linha);

// The 6180 sheet of these labels (five lines).
labels::SheetLayout FolhaEtiquetasEnderecos();

class QCheckBox;
class QRadioButton;
class QSpinBox;
class LookupCombo;
namespace dbui {
class CheckList;
}

// What the three forms share: the list with its records, "Selecionar Todos", the two outputs.
class TformRelEtiqEnderecos : public TformRelatorioPagina {
    Q_OBJECT
public:
    // The labels of the ticked rows, in list order.
    QList<labels::Label> EtiquetasMarcadas() const;
    // The sheet of the ticked rows ("Jato/Laser"), each label as many times as the form asks.
    report::Document FolhaJato() const;

protected:
    TformRelEtiqEnderecos(QWidget* parent, const QString& nome, const QString& titulo, const QStringList& colunas,
                          const QList<int>& larguras);
    // Refills the list from a query: one row per record, its caption the first column as
    // "000000", then the columns named in `textos`; every row keeps its label.
    void preencheLista(const db::SqlText& consulta, const QStringList& textos,
                       const std::function<labels::Label(const QVariantMap&)>& etiqueta);
    void GeraRelatorio(char saida) override;
    void rpRelatorioNewPage(int pagina) override;
    // A click on a column's title: the list in that column's order (other columns do nothing).
    virtual void ordenaColuna(int coluna) = 0;
    // Copies of each label, and the widest first line on dot-matrix stock (0: the label's).
    virtual int copiasEtiqueta() const { return 1; }
    virtual int larguraNomeMatricial() const { return 0; }

    QWidget* opcoes = nullptr; // the form's own controls go here, above the outputs

    QCheckBox* CheckBox1 = nullptr;
    QRadioButton* ckMatricial = nullptr;
    QRadioButton* ckJato = nullptr;
    dbui::CheckList* lvEtiq = nullptr;
};

class TformRelEtiqEsc : public TformRelEtiqEnderecos {
    Q_OBJECT
public:
    explicit TformRelEtiqEsc(QWidget* parent = nullptr);
    void FormCreate() override;
    void CarregaLista(OrdemEtiqEsc ordem);

protected:
    void ordenaColuna(int coluna) override;
};

class TformRelEtiqPat : public TformRelEtiqEnderecos {
    Q_OBJECT
public:
    explicit TformRelEtiqPat(QWidget* parent = nullptr);
    void FormCreate() override;

    void CarregaLista(bool porCodigo = false);

protected:
    void ordenaColuna(int coluna) override;
    int copiasEtiqueta() const override;
    int larguraNomeMatricial() const override { return 45; }

private:
    LookupCombo* DBLookupComboBox1 = nullptr;
    QCheckBox* ckPatronaisComSocios = nullptr;
    QSpinBox* seQtdEtiq = nullptr;
};

class TformRelEtiqAssoc : public TformRelEtiqEnderecos {
    Q_OBJECT
public:
    explicit TformRelEtiqAssoc(QWidget* parent = nullptr);
    void FormCreate() override;
    void CarregaLista(bool porCodigo = false);

protected:
    void ordenaColuna(int coluna) override;
};
