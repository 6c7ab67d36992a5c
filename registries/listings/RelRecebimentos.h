#pragma once
// What the employers paid: the receipts of a date range by contribution (a plain list, or a
// year grid of twelve months per employer grouped by town), and the month-to-month check of
// the associative contribution.
#include "core/forms/RelatorioPagina.h"
#include "platform/db/SqlText.h"
#include "platform/report/Listing.h"

#include <QDate>
#include <QVariant>

#include <functional>

// The name of a kind of receipt ("1" Sindical ... "6" Acordo); any other text unchanged.
QString NomeGuia(const QString& guia);

struct FiltroRecebimentos {
    QDate inicio, fim;
    QList<int> guias;  // ticked kinds, 1 to 5, and 6 for the received agreement instalments
    QVariant patronal; // null: every employer
    QVariant setor, categoria, municipio;
    bool agruparCidade = false;
};

// The receipts (and received instalments of agreements not cancelled, by the day they were
// received and the amount received) of the range. Plain: Patronal_ID, RazaoSocial, Periodo,
// Guia, Valor, Cidade ordered by kind, month and name. Grouped: Guia, Cidade, Patronal_ID,
// RazaoSocial, Ano, M01..M12, Total per kind, employer and year.
db::SqlText ConsultaRecebimentos(const FiltroRecebimentos& filtro);

// Title of both layouts.
QString TituloRecebimentos(const QDate& inicio, const QDate& fim);
report::Listing ListagemRecebimentos(const QString& titulo);
report::Listing ListagemRecebimentosAno(const QString& titulo);

// The associative contribution of `mes` against the month before, employer by employer: the
// employers whose amounts differ (Patronal_ID, RazaoSocial, ValorAtual, ValorAnterior).
enum class OrdemConferencia { Codigo, Nome };
db::SqlText ConsultaConferenciaAssociativa(const QDate& mes, const QVariant& patronal, OrdemConferencia ordem);
report::Listing ListagemConferenciaAssociativa(const QDate& mes);

class LookupCombo;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;

// Mirrors a code edit and a lookup combo (F2 in either searches); `resolve` makes a typed
// code's key available in the combo (null: unknown).
void LigaCodigo(QLineEdit* codigo, LookupCombo* combo, std::function<QVariant(qint64)> resolve = {});
// ... for an employer.
void LigaCodigoPatronal(QLineEdit* codigo, LookupCombo* combo);
// Fills an employer lookup combo (by name) with its F2 search.
void PreparaComboPatronal(LookupCombo* combo, bool somenteAtivos = false);
// Towns ("town - state") with the F2 search of towns.
void PreparaComboMunicipio(LookupCombo* combo);
// Sectors by description, with the F2 search titled "Setor".
void PreparaComboSetor(LookupCombo* combo);

class TformRelRecebimentos : public TformRelatorioPagina {
    Q_OBJECT
public:
    explicit TformRelRecebimentos(QWidget* parent = nullptr);

    FiltroRecebimentos filtro() const;

protected:
    void GeraRelatorio(char saida) override;

private:
    LookupCombo* lcbPatronal = nullptr;
    QLineEdit* txtCodEmp = nullptr;
    QCheckBox* ckAgruparCidade = nullptr;

    QCheckBox *ckSindical = nullptr, *ckNegocial = nullptr, *ckConfederativa = nullptr, *ckAssociativa = nullptr,
              *ckOutrasGuias = nullptr, *ckAcordo = nullptr;
    QDateEdit *dtInicio = nullptr, *dtFim = nullptr;
    LookupCombo *lcbSetor = nullptr, *lcbCategoria = nullptr, *lcbMunicipio = nullptr;
};

class TfrmRelConferenciaAssociativa : public TformRelatorioPagina {
    Q_OBJECT
public:
    explicit TfrmRelConferenciaAssociativa(QWidget* parent = nullptr);

protected:
    void GeraRelatorio(char saida) override;

private:
    QDateEdit* dtInicio = nullptr;
    LookupCombo* lcbPatronal = nullptr;
    QLineEdit* txtCodEmp = nullptr;
    QComboBox* cbOrdem = nullptr;
};
