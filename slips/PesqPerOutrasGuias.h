#pragma once
// Search of the other slips' periods: one row per period and category (a period without
// categories once, with an empty category), filtered by the start of the category's name and
// of the period as shown (dd/MM/yyyy). Every way of closing answers the current row.
#include "core/forms/FilterLookup.h"

class TfrmPesqPerOutrasGuias : public FilterLookupForm {
    Q_OBJECT
public:
    explicit TfrmPesqPerOutrasGuias(QWidget* parent = nullptr);

    void btPesquisaClick() { search(); }

protected:
    db::SqlText query() const override;

private:
    QLineEdit* edCategoria;
    QLineEdit* edPeriodo;
    QPushButton* btPesquisa;
    QPushButton* btFechar;
};
