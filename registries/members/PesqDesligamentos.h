#pragma once
// Search of the dismissals register: four prefix filters combined, a grid ordered by the
// clicked title, the count of rows found. Enter or a double click chooses the row's
// Desligamento_ID and closes; Escape closes without a choice.
#include "core/forms/FilterLookup.h"

class TformPesqDesligamentos : public FilterLookupForm {
    Q_OBJECT
public:
    explicit TformPesqDesligamentos(QWidget* parent = nullptr);

    // Searches again in the order of `ordem` (one of the grid's columns).
    void Pesquisa(const QString& ordem);

protected:
    db::SqlText query() const override;
    void choose() override;

private:
    QLineEdit* txtNome;
    QLineEdit* txtEmpresa;
    QLineEdit* txtEscritorio;
    QLineEdit* txtContato;
    QLabel* Label5;
    QLabel* Label6;
    QPushButton* BitBtn1;
    QPushButton* btnSair;
};
