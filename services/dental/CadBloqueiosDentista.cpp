/*
 * Keeps AgendaBloqueio rows, each barring a patient or one of his dependants from one date to
 * another, on top of the generic TformCadastro form. The patient lookup is not bound to the table:
 * mostraPaciente copies Tipo_ID and Socio_ID into it after scrolling, cancelling and opening, and
 * btnGravaClick writes the chosen key back just before the base save. Every patient change reloads
 * qrDependentes, the list behind the dependant combo, and choosing a patient clears the stored
 * dependant. FormCreate sets the lookup's condition, then runs the base FormCreate, then shows the
 * current row's patient.
 */
#include "services/dental/CadBloqueiosDentista.h"

#include "core/forms/FormOpener.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Prompter.h"
#include "services/dental/PatientLookup.h"
#include "services/dental/SatelliteQueries.h"
#include "services/dental/Satellites.h"

namespace {
const QString kDataBloqueio = QStringLiteral("DataBloqueio");
const QString kBloqueadoAte = QStringLiteral("BloqueadoAte");
const QString kDependente = QStringLiteral("Dependente_ID");
} // namespace

TformCadBloqueiosDentista::TformCadBloqueiosDentista(QWidget* parent) : TformCadastro(parent)
{
    setObjectName(QStringLiteral("formCadBloqueiosDentista"));
    setWindowTitle(QStringLiteral("Cadastro de Bloqueios de Pacientes"));
    resize(620, 330);
    tbCadastro->setTable(QStringLiteral("AgendaBloqueio"), {QStringLiteral("AgendaBloqueio_ID")},
                         QStringLiteral("AgendaBloqueio_ID"));
    setNovaChave(NovaChave::ProximoCodigo);
    setSemImpressao();

    // The key is filled by the form's next-code rule, so the field can be neither edited nor
    // focused.
    edtCodigo = addCampo(QStringLiteral("Código"), new dbui::DBEdit(tbCadastro, QStringLiteral("AgendaBloqueio_ID")));
    edtCodigo->setObjectName(QStringLiteral("edtCodigo"));
    edtCodigo->setReadOnly(true);
    edtCodigo->setFocusPolicy(Qt::NoFocus);
    edtCodigo->setMaximumWidth(90);
    dtDataBloqueio = addCampo(QStringLiteral("Data Bloqueio"), new dbui::DBDateEdit(tbCadastro, kDataBloqueio));
    dtDataBloqueio->setObjectName(QStringLiteral("dtDataBloqueio"));
    dtDataBloqueio->setMaximumWidth(130);
    // Not bound to a column; its patient reaches Tipo_ID and Socio_ID only in btnGravaClick.
    lcbSocio = addCampo(QStringLiteral("Sócio (F2 - Pesquisa)"), new dental::PatientLookup);
    lcbSocio->setObjectName(QStringLiteral("lcbSocio"));
    lcbSocio->setMinimumWidth(380);
    qrDependentes = new db::Dataset(this);
    qrDependentes->setObjectName(QStringLiteral("qrDependentes"));
    lcbDependente = addCampo(QStringLiteral("Dependente"), new dbui::DBLookupCombo(tbCadastro, kDependente));
    lcbDependente->setObjectName(QStringLiteral("lcbDependente"));
    lcbDependente->setMinimumWidth(380);
    // The combo stores Dependente_ID and shows Nome, both taken from qrDependentes.
    lcbDependente->setListSource(qrDependentes, kDependente, QStringLiteral("Nome"));
    dtBloqueadoAte = addCampo(QStringLiteral("Bloqueado até"), new dbui::DBDateEdit(tbCadastro, kBloqueadoAte));
    dtBloqueadoAte->setObjectName(QStringLiteral("dtBloqueadoAte"));
    dtBloqueadoAte->setMaximumWidth(130);
    edtMotivo = addCampo(QStringLiteral("Motivo"), new dbui::DBEdit(tbCadastro, QStringLiteral("Motivo")));
    edtMotivo->setObjectName(QStringLiteral("edtMotivo"));
    edtMotivo->setMaxLength(150);

    campoObrigatorio(dtDataBloqueio, QStringLiteral("Data Bloqueio"));
    campoObrigatorio(dtBloqueadoAte, QStringLiteral("Bloqueado até"));

    connect(lcbSocio, &dental::PatientLookup::patientChosen, this, ui::guarded([this] { pacienteEscolhido(); }, this));
}

void TformCadBloqueiosDentista::FormCreate()
{
    {
        // The wait cursor lasts only while the lookup's condition is set, not through the base
        // FormCreate.
        forms::WaitCursor wait;
        lcbSocio->setCondition(dental::blockPatientsCondition());
    }
    TformCadastro::FormCreate();
    ui::guard([this] { mostraPaciente(); }, this);
}

void TformCadBloqueiosDentista::focaPaciente()
{
    // Focus is moved only when the window is shown.
    if (isVisible())
        lcbSocio->setFocus();
}

void TformCadBloqueiosDentista::btnNovoClick()
{
    TformCadastro::btnNovoClick();
    focaPaciente();
}

void TformCadBloqueiosDentista::btnAlteraClick()
{
    TformCadastro::btnAlteraClick();
    focaPaciente();
}

void TformCadBloqueiosDentista::tbCadastroNewRecord()
{
    TformCadastro::tbCadastroNewRecord();
    // A new block starts today, with an empty patient and so an empty dependant list.
    tbCadastro->field(kDataBloqueio).setDate(sysclock::today());
    lcbSocio->clear();
    carregaDependentes();
}

void TformCadBloqueiosDentista::tbCadastroAfterScroll()
{
    TformCadastro::tbCadastroAfterScroll();
    mostraPaciente();
}

void TformCadBloqueiosDentista::btnCancelaClick()
{
    TformCadastro::btnCancelaClick();
    mostraPaciente();
}

void TformCadBloqueiosDentista::mostraPaciente()
{
    // With no stored row to read, the lookup is cleared only when the dataset is not editing, so a
    // patient already chosen for a new block is kept.
    if (!tbCadastro->isOpen() || tbCadastro->isEmpty() || tbCadastro->state() == db::Dataset::Insert) {
        if (!tbCadastro->isEditing())
            lcbSocio->clear();
    } else {
        const QVariant tipo = tbCadastro->value(QStringLiteral("Tipo_ID"));
        const QVariant socio = tbCadastro->value(QStringLiteral("Socio_ID"));
        // A row missing either half of the key shows no patient.
        if (tipo.isNull() || socio.isNull())
            lcbSocio->clear();
        else
            lcbSocio->setPatient(tipo.toInt(), socio.toLongLong());
    }
    carregaDependentes();
}

void TformCadBloqueiosDentista::carregaDependentes()
{
    const dental::PatientKey p = lcbSocio->patient();
    // Without a valid patient, a query with the same columns and no rows empties the combo;
    // otherwise the dependants offered as of today.
    const db::SqlText q = p.valid() ? dental::offeredDependantsQuery(p.tipo, p.socio, sysclock::today())
                                    : db::SqlText{QStringLiteral("SELECT Dependente_ID, Nome FROM Dependentes WHERE 0"), {}};
    qrDependentes->close();
    qrDependentes->setQuery(q.sql, q.values);
    qrDependentes->open(); // the combo follows the list's new rows
}

void TformCadBloqueiosDentista::pacienteEscolhido()
{
    // Choosing a patient on a stored block starts changing it, as typing into a field does.
    if (tbCadastro->state() == db::Dataset::Browse && !tbCadastro->isEmpty())
        tbCadastro->edit();
    // The stored dependant belonged to the former patient.
    if (tbCadastro->isEditing())
        tbCadastro->field(kDependente).clear();
    carregaDependentes();
}

void TformCadBloqueiosDentista::btnGravaClick()
{
    const dental::PatientKey p = lcbSocio->patient();
    // A key that the lookup cannot confirm as a clinic patient is refused before the empty-patient
    // check; the dependant list is reloaded for what the lookup now holds.
    if (p.valid() && !lcbSocio->confirma()) {
        ui::warning(QStringLiteral("Este sócio não está na lista de pacientes da clínica."), QStringLiteral("Atenção"), this);
        carregaDependentes();
        lcbSocio->setFocus();
        return;
    }
    if (!p.valid()) {
        ui::warning(QStringLiteral("O campo Sócio é de preenchimento obrigatório!"), QStringLiteral("Atenção"), this);
        lcbSocio->setFocus();
        return;
    }
    const QDate inicio = tbCadastro->field(kDataBloqueio).asDate();
    const QDate fim = tbCadastro->field(kBloqueadoAte).asDate();
    // Blocking until the same day is allowed; only an end before the start is refused.
    if (fim < inicio) {
        ui::warning(QStringLiteral("A data \"Bloqueado até\" não pode ser anterior à \"Data Bloqueio\"!"),
                    QStringLiteral("Atenção"), this);
        dtBloqueadoAte->setFocus();
        return;
    }
    // The lookup's key is written into the row just before the base save stores it.
    tbCadastro->setValue(QStringLiteral("Tipo_ID"), p.tipo);
    tbCadastro->setValue(QStringLiteral("Socio_ID"), p.socio);
    TformCadastro::btnGravaClick();
}

namespace dental {

void abreBloqueios()
{
    AbreFormulario<TformCadBloqueiosDentista>();
}

} // namespace dental
