#pragma once
// The members and dependants who had dental appointments in a period: the attendance report
// (a page report: preview, printer, e-mail) and the address labels of the members (continuous
// dot-matrix stock, two across).
#include "core/forms/RelatorioPagina.h"
#include "platform/db/SqlText.h"
#include "platform/labels/Labels.h"
#include "platform/report/Listing.h"

#include <QDate>

class QCheckBox;
class QDateEdit;
class QPushButton;
namespace dbui {
class CheckList;
}

namespace dental {

// Each patient once (member and dependant told apart by their keys, never by name) with an
// appointment on a day from `de` through `ate`: Socio and Dependente (empty for the member's
// own), by member name, then dependant name. Members without a name are left out.
db::SqlText ConsultaAtendimentos(const QDate& de, const QDate& ate);
// "Relação de Sócios consultados no período de dd/MM/yyyy até dd/MM/yyyy".
QString TituloAtendimentos(const QDate& de, const QDate& ate);
report::Listing ListagemAtendimentos(const QString& titulo);

// The members (type 0) with an appointment of their own or of a dependant on a day from `de`
// through `ate`, each once, with their address: Socio_ID, Nome, Endereco, Numero,
// Complemento, CEP, Bairro, Cidade, UF; by number or by name.
db::SqlText ConsultaEtiqAtendimentos(const QDate& de, const QDate& ate, bool porCodigo);

} // namespace dental

// "De" and "Até" of a period, the first and last day of this month when the form opens.
class PeriodoDentista {
public:
    void monta(QWidget* pai, class QGridLayout* grade, int linha);

protected:
    QDateEdit* dtDe = nullptr;
    QDateEdit* dtAte = nullptr;
};

class TformRelAtendDentista : public TformRelatorioPagina, public PeriodoDentista {
    Q_OBJECT
public:
    explicit TformRelAtendDentista(QWidget* parent = nullptr);

protected:
    void GeraRelatorio(char saida) override;

private:
    void enviaPorEmail(const report::Document& documento);
};

class TformRelEtiqSocDentista : public TformRelatorioPagina, public PeriodoDentista {
    Q_OBJECT
public:
    explicit TformRelEtiqSocDentista(QWidget* parent = nullptr);

    // Loads the list in that order; the ticks are lost.
    void CarregaLista(bool porCodigo);

protected:
    void GeraRelatorio(char saida) override;
    void rpRelatorioNewPage(int pagina) override;

private:
    QPushButton* btnProcessar = nullptr;
    dbui::CheckList* lvEtiq = nullptr;
    QCheckBox* CheckBox1 = nullptr;
};
