#pragma once
// The listing of accountants' offices: the offices of a town (or all) in a check-box list,
// printed in text mode (printer or preview) or saved as "Escritórios.pdf".
#include "core/forms/Relatorios.h"
#include "platform/report/Listing.h"
#include "registries/listings/ConsultasRegistros.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QProgressBar;
class QTreeWidget;
class LookupCombo;

class TformRelEsc : public TformRelatorios {
    Q_OBJECT
public:
    explicit TformRelEsc(QWidget* parent = nullptr);

    QString Ordem = QStringLiteral("Nome");

    void CarregaLista();
    // Prints to the printer, or to the preview.
    void GeraRelatorio(bool visualizar);
    // Saves the PDF file in a folder the user chooses.
    void btnemailClick();
    void rpRelatorioNewPage(int pagina) override;

    // The codes of the ticked offices, in list order.
    QList<qint64> marcados() const;
    // The listing of the PDF, and its page report for these rows.
    report::Listing listagemPdf() const;
    report::Document documentoPdf(const QList<QVariantMap>& linhas) const;

private:
    // The rows of the ticked offices; empty (after its message) when none is ticked.
    std::optional<QList<QVariantMap>> MontaConsulta();
    bool ordenaPorCodigo() const;
    report::Listing m_texto; // the listing being printed (its text layout heads every page)

    QComboBox* cbOrdem;
    LookupCombo* lkMunicipio;
    QTreeWidget* lvEscritorios;
    QCheckBox* ckTodos;
    QProgressBar* ProgressBar1;
};
