#pragma once
// Contributions recorded per member for one year: one line per kind (associative,
// confederative, union tax) with the twelve months and the total, per member and optionally
// per employer; shown, printed or saved as a spreadsheet.
#include "core/forms/RelatorioPagina.h"
#include "platform/db/SqlText.h"
#include "platform/report/Listing.h"

#include <QVariant>

struct FiltroContribuicoes {
    int ano = 0;
    QStringList contribuicoes; // ticked kinds among "A", "C", "S"
    QVariant socio;            // one member (Tipo 0); null: all
    QVariant patronal;         // one employer; null: all
    QVariant municipio;        // the employer's town; null: all
    bool agruparPatronal = true;
};

// The members (type 0) with each employment period that overlaps the year, or once with no
// employer (Patronal_ID 0) when they have no employment row at all: Patronal_ID, Patronal,
// Municipio, Socio_ID, Socio. With an employer or town filter, the members that have such a
// period, with all their periods of the year (the rows outside the filter are dropped later).
db::SqlText ConsultaSociosContribuicoes(const FiltroContribuicoes& filtro);
// The contributions recorded in the year for those members: Socio_ID, Contribuicao, Mes,
// Valor, Patronal_ID.
db::SqlText ConsultaValoresContribuicoes(const FiltroContribuicoes& filtro);

// The grid: one row per employer, member and ticked kind (in the order A, C, S), with M01..M12
// (null where nothing was recorded) and Total in centavos. Each contribution counts once: under
// the member's row of its own employer, or, when it names none of them, under the member's
// first row. Rows outside the employer or town filter are then dropped.
QList<report::Row> MontaGradeContribuicoes(const FiltroContribuicoes& filtro, const QList<report::Row>& socios,
                                           const QList<report::Row>& valores);
// Reads both queries and builds the grid.
QList<report::Row> GradeContribuicoes(const FiltroContribuicoes& filtro);

QString DescricaoContribuicao(const QString& letra);
report::Listing ListagemContribuicoes(bool agruparPatronal);
inline const QString ArquivoContribuicoes = QStringLiteral("Contribuições dos Sócios.XLS");

class LookupCombo;
class QCheckBox;
class QDateEdit;
class QLineEdit;

class TformRelSocContribuicoes : public TformRelatorioPagina {
    Q_OBJECT
public:
    explicit TformRelSocContribuicoes(QWidget* parent = nullptr);

    FiltroContribuicoes filtro() const;

protected:
    void GeraRelatorio(char saida) override;

private:
    LookupCombo* lcbSocio = nullptr;
    QLineEdit* txtCodSoc = nullptr;
    LookupCombo* lkPatronal = nullptr;
    LookupCombo* lkMunicipio = nullptr;
    QCheckBox* ckAgruparPatronal = nullptr;
    QDateEdit* dtAnoContribuicoes = nullptr;

    QCheckBox *ckAssociativa = nullptr, *ckConfederativa = nullptr, *ckSindical = nullptr;
};
