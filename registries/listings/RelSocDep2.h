#pragma once
// Members and dependants, one name per line with its kind and number: a page report.
#include "core/forms/RelatorioPagina.h"
#include "platform/db/SqlText.h"
#include "platform/report/Listing.h"

#include <QDate>

class QRadioButton;

struct FiltroSocDep2 {
    int situacao = 1; // 0 every member, 1 active, 2 inactive
    int tipo = 0;     // 0 every type, 1 members, 2 user members
    QDate hoje;       // joining dates after it are left out
};

db::SqlText ConsultaSocDep2(const FiltroSocDep2& filtro);
report::Listing ListagemSocDep2();

class TformRelSocDep2 : public TformRelatorioPagina {
    Q_OBJECT
public:
    explicit TformRelSocDep2(QWidget* parent = nullptr);

protected:
    void GeraRelatorio(char saida) override;

private:
    QRadioButton* ckTodos = nullptr;
    QRadioButton* ckAtivos = nullptr;
    QRadioButton* ckInativos = nullptr;
    QRadioButton* ckTodosSocios = nullptr;
    QRadioButton* ckSocios = nullptr;
    QRadioButton* ckSociosUsuarios = nullptr;
};
