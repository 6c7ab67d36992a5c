#pragma once
// The examples of CONTRIBUTING.md, built and run with the tests (contributing_test.cpp): a search
// of the union's posts (table Cargos) with a filter box, and a listing of them. The guide quotes
// these lines as they stand here, and docs.ContributingQuotesTheCode checks that it does.
#include "core/forms/FilterLookup.h"
#include "core/forms/RelatorioPagina.h"
#include "platform/db/SqlText.h"
#include "platform/report/Listing.h"

#include <optional>

class QLineEdit;

// Search of the posts: the description typed, the grid in the clicked title's order.
class TfrmPesqCargos : public FilterLookupForm {
    Q_OBJECT
public:
    explicit TfrmPesqCargos(QWidget* parent = nullptr);

protected:
    db::SqlText query() const override;
    void choose() override { chooseKey(QStringLiteral("Cargo_ID")); }

private:
    QLineEdit* txtDescricao;
};
std::optional<qint64> PesquisaCargo(QWidget* owner);

// The posts whose description begins with what was typed, by description.
db::SqlText ConsultaCargos(const QString& descricao);
report::Listing ListagemCargos(const QString& titulo);

class TformRelCargos : public TformRelatorioPagina {
    Q_OBJECT
public:
    explicit TformRelCargos(QWidget* parent = nullptr);

protected:
    void GeraRelatorio(char saida) override;
    void rpRelatorioNewPage(int pagina) override;

private:
    QLineEdit* txtDescricao;
};
