#pragma once
// Chosen accountants' offices, each followed by the active employers it handles: a dot-matrix
// text listing or a page report (screen, printer or PDF).
#include "core/forms/RelatorioPagina.h"
#include "platform/db/SqlText.h"
#include "platform/report/Listing.h"

class QCheckBox;
class QComboBox;
class QRadioButton;
namespace dbui {
class CheckList;
}

// The ticked offices, by code (ordem 0) or name.
db::SqlText ConsultaEscritorios(const QVariantList& escritorios, int ordem);
// The active employers of one office, by legal name.
db::SqlText ConsultaPatronaisEscritorio(const QVariant& escritorio);
// The page report: one block per office with its employers under it.
report::Listing ListagemEscEmp(const QString& titulo);

class TformRelEscEmp : public TformRelatorioPagina {
    Q_OBJECT
public:
    explicit TformRelEscEmp(QWidget* parent = nullptr);

    void CarregaLista();

protected:
    void GeraRelatorio(char saida) override;
    void rpRelatorioNewPage(int pagina) override;

private:
    QComboBox* cbOrdem = nullptr;
    QRadioButton* ckMatricial = nullptr;
    QRadioButton* ckJato = nullptr;
    dbui::CheckList* lvEscritorios = nullptr;
    QCheckBox* CheckBox1 = nullptr;
};
