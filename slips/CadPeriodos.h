#pragma once
// The months in which a contribution is due and, per month, the employer categories that owe
// it. Two editors share this machinery: the negotiated contribution's periods (the database
// numbers them) and the other slips' periods (next code). Categories are linked only to a saved
// period, from the panel under the date.
#include "core/forms/Cadastro.h"
#include "platform/dbui/DBGrid.h"

#include <QWidget>

class TformCadPeriodoBase : public TformCadastro {
    Q_OBJECT
public:
    struct Tabelas {
        QString periodos; // "Periodos"
        QString chave;    // "PeriodoRecebimento_ID"
        QString vinculos; // "CategoriasPeriodo"
    };

    db::Dataset* qrCategoriasPeriodo = nullptr;
    db::Dataset* qrCategoriaLookup = nullptr;

    void btnAdicionarClick();
    void btnExcluirClick();

protected:
    TformCadPeriodoBase(const Tabelas& tabelas, QWidget* parent = nullptr);
    void tbCadastroAfterScroll() override;
    void tbCadastroAfterOpen() override;
    void dsCadastroStateChange() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reabreCategorias();
    QVariant periodoAtual() const;
    QVariant categoriaEscolhida() const;
    void pesquisaCategoria();

    Tabelas m_tabelas;

    dbui::DBDateEdit* edPeriodo = nullptr;
    QWidget* plCategorias = nullptr;
    QComboBox* lcbCategoria = nullptr;
    QPushButton* btnAdicionar = nullptr;
    QPushButton* btnExcluir = nullptr;
    dbui::DBGrid* DBGrid2 = nullptr;
};

// Periods of the negotiated contribution (table Periodos).
class TformCadPeriodo : public TformCadPeriodoBase {
    Q_OBJECT
public:
    explicit TformCadPeriodo(QWidget* parent = nullptr);
    void btnGravaClick() override;
    void dsCadastroStateChange() override;
};

// Periods of the other slips (table PeriodosOrcamentaria).
class TformCadPeriodoOutrasGuias : public TformCadPeriodoBase {
    Q_OBJECT
public:
    explicit TformCadPeriodoOutrasGuias(QWidget* parent = nullptr);
    void btnProcuraClick() override;
};
