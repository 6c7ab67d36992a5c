#pragma once
// Members with their dependants: a dot-matrix text listing, five lines per member and one per
// dependant.
#include "core/forms/RelatorioPagina.h"
#include "platform/db/SqlText.h"
#include "platform/report/Listing.h"

#include <QDate>

class QCheckBox;
class QComboBox;
class QRadioButton;

struct FiltroSocDep {
    int ordem = 0;    // 0 code, 1 name
    int situacao = 1; // 0 every member, 1 active, 2 inactive
    int tipo = 1;     // 0 every type, 1 members, 2 user members
    bool todosDependentes = false;
    int idadeFilho = 0; // age limits of the union record (0: none)
    int idadeFilha = 0;
    QDate hoje;
};

db::SqlText ConsultaSocDep(const FiltroSocDep& filtro);
// The text page: five lines per member and its employer, one per dependant.
report::Listing ListagemSocDep(const QString& titulo);

class TformRelSocDep : public TformRelatorioPagina {
    Q_OBJECT
public:
    explicit TformRelSocDep(QWidget* parent = nullptr);

protected:
    void GeraRelatorio(char saida) override;
    void rpRelatorioNewPage(int pagina) override;

private:
    report::Listing m_texto;

    QComboBox* cbOrdem = nullptr;
    QRadioButton* ckTodos = nullptr;
    QRadioButton* ckAtivos = nullptr;
    QRadioButton* ckInativos = nullptr;
    QRadioButton* ckTodosSocios = nullptr;
    QRadioButton* ckSocios = nullptr;
    QRadioButton* ckSociosUsuarios = nullptr;
    QCheckBox* ckTodosDependentes = nullptr;
};
