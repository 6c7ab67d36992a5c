#pragma once
// Dependants over the union's age limits: the sons and daughters who reached their limit
// (disabled ones never do), listed with check boxes; the ticked ones are printed as a text
// report or deleted.
#include "core/forms/Relatorios.h"
#include "platform/report/Listing.h"
#include "registries/members/MemberRules.h"

#include <QDate>
#include <QList>
#include <optional>

class QCheckBox;
class THalvoListView;

namespace members {

// One dependant over age, with its whole key.
struct DependenteMaior {
    int tipo = 0;
    qint64 socio = 0;
    qint64 dependente = 0;
    QString nome;
    QDate nascimento;
    int idade = 0; // completed years on the day of the list
    QString parentesco;
};

enum class OrdemMaiores { Socio, Nome };

// The dependants over age on `hoje`, grouped by kinship name and then in the order asked.
// `lidos` gets the rows read up to a birth date that cannot be read, which stops the reading
// (the result is then empty: std::nullopt).
std::optional<QList<DependenteMaior>> dependentesMaiores(const AgeLimits& limites, const QDate& hoje, OrdemMaiores ordem,
                                                         QList<DependenteMaior>* lidos = nullptr);

// Deletes the dependants by their whole keys in one transaction; returns how many went.
int excluiDependentes(const QList<DependenteMaior>& dependentes);

// The printed list of the ticked dependants: the member's number ending at column 5, the name
// cut where the birth date starts, the birth date and the age, a line each.
report::Listing ListagemMaiores(const QString& titulo);
report::Row linhaMaior(const DependenteMaior& dependente);

} // namespace members

class TFormIdadeExclusao : public TformRelatorios {
    Q_OBJECT
public:
    explicit TFormIdadeExclusao(QWidget* parent = nullptr);
    // Reads the union's limits and the list.
    void FormCreate() override;

    members::OrdemMaiores Ordem = members::OrdemMaiores::Socio;

    void CarregaDependentes(members::OrdemMaiores ordem);
    void LvDependentesColumnClick(int coluna);
    void CheckBox1Click();
    void btnImprimeClick();
    void btnApagaClick();
    void rpRelatorioNewPage(int pagina) override;
    // The rows ticked, in the list's order.
    QList<members::DependenteMaior> marcados() const;

private:
    void ImprimeRelatorio();
    QList<members::DependenteMaior> m_linhas;
    members::AgeLimits m_limites;

    QToolButton* btnApaga;
    THalvoListView* LvDependentes;
    QCheckBox* CheckBox1;
};
