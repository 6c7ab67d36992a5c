#pragma once
// Employers with their employed members: a text listing of the ticked employers, or PDFs of
// the page report mailed one per employer or one per office.
#include "core/forms/RelatorioPagina.h"
#include "platform/db/SqlText.h"
#include "platform/report/Listing.h"

class LookupCombo;
class QCheckBox;
class QComboBox;
namespace dbui {
class CheckList;
}

// The employers to tick: those with an employment not yet ended (or ending after today).
struct FiltroListaEmpSoc {
    QVariant categoria;
    QVariant setor;
    bool semCpf = false;
    QDate hoje;
};
db::SqlText ConsultaListaEmpSoc(const FiltroListaEmpSoc& filtro);

// Employer and member rows of the ticked employers: members of type 0 with an open employment
// (only those without CPF when asked), by code (ordem 0) or name.
db::SqlText ConsultaEmpSoc(const QVariantList& patronais, int ordem, bool semCpf);
report::Listing ListagemEmpSoc(const QString& titulo, bool totalizador);

// One PDF of the mailing: the employers it holds, its file name and its recipient.
struct EnvioEmpSoc {
    QString nome; // the file's base name
    QString email;
    QVariantList patronais;
    QString descricao; // how the end message names it
};
// Groups the ticked employers (code, name, e-mail, office, office name, office e-mail) for the
// mailing: one per employer, or one per office in order of first appearance; employers without
// an office, or with the "no office" code, one by one. No base name repeats.
QList<EnvioEmpSoc> AgrupaEnvios(const QList<report::Row>& patronais, bool porEscritorio);

class TformRelEmpSoc : public TformRelatorioPagina {
    Q_OBJECT
public:
    explicit TformRelEmpSoc(QWidget* parent = nullptr);

    void CarregaLista();
    void EnviaPDF(bool porEscritorio);

protected:
    void GeraRelatorio(char saida) override;

private:
    bool m_porEscritorio = false;
    report::Listing m_texto; // the listing the text page is printing

    QComboBox* cbOrdem = nullptr;
    LookupCombo* lcbCategoria = nullptr;
    LookupCombo* lcbSetor = nullptr;
    dbui::CheckList* lvPatronal = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* ckTotalizador = nullptr;
    QCheckBox* cbSociosSemCPF = nullptr;
    QAction* Gerararquivoporempresa1 = nullptr;
    QAction* Gerararquivoporescritrio1 = nullptr;
};
