#pragma once
// Employers of the ticked sectors with their address and registration data: a dot-matrix
// text listing ("Matricial") or a page report ("Jato/Laser").
#include "core/forms/RelatorioPagina.h"
#include "platform/db/SqlText.h"
#include "platform/report/Listing.h"

class QCheckBox;
class QComboBox;
class QRadioButton;
namespace dbui {
class CheckList;
}

struct FiltroEmp {
    QVariantList setores; // the ticked Setor_ID
    bool somenteAtivas = true;
    int ordem = 1; // 0 code, 1 name, 2 sector and code, 3 sector and name
};

db::SqlText ConsultaEmp(const FiltroEmp& filtro);
// The page report; with the office's name, contact and phone when asked.
report::Listing ListagemEmp(const QString& titulo, bool dadosEscritorio);

class TformRelEmp : public TformRelatorioPagina {
    Q_OBJECT
public:
    explicit TformRelEmp(QWidget* parent = nullptr);

    void CarregaSetores();

protected:
    void GeraRelatorio(char saida) override;
    void rpRelatorioNewPage(int pagina) override;

private:
    QComboBox* cbOrdem = nullptr;
    dbui::CheckList* lvSetores = nullptr;
    QCheckBox* ckTodos = nullptr;
    QCheckBox* ckAtivo = nullptr;
    QRadioButton* ckMatricial = nullptr;
    QRadioButton* ckJato = nullptr;
    QCheckBox* ckDadosEscritorio = nullptr;
};
