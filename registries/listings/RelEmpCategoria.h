#pragma once
// Active employers by category: a text listing, or a page report saved as a PDF named after
// the category.
#include "core/forms/RelatorioPagina.h"
#include "platform/db/SqlText.h"
#include "platform/report/Listing.h"

class LookupCombo;
class QComboBox;

// Active employers of one category (null: every category), by category then code (ordem 0)
// or name.
db::SqlText ConsultaEmpCategoria(const QVariant& categoria, int ordem);
report::Listing ListagemEmpCategoria(const QString& titulo);
// The PDF's name: the category without the characters not allowed in file names, or
// "Todas Categorias".
QString ArquivoEmpCategoria(const QString& categoria);

class TformRelEmpCategoria : public TformRelatorioPagina {
    Q_OBJECT
public:
    explicit TformRelEmpCategoria(QWidget* parent = nullptr);

protected:
    void GeraRelatorio(char saida) override;
    void rpRelatorioNewPage(int pagina) override;

private:
    QComboBox* cbOrdem = nullptr;
    LookupCombo* lcbCategoria = nullptr;
};
