// The windows the dental book opens: each made afresh, shown, and freed when it closes.
#include "services/dental/Satellites.h"

#include "core/data/Session.h"
#include "core/forms/FormOpener.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Prompter.h"
#include "services/dental/AuditoriaAgenda.h"
#include "services/dental/CadBloqueiosDentista.h"
#include "services/dental/DisponibilidadeDentista.h"
#include "services/dental/FotoDentista.h"
#include "services/dental/HistoricoPaciente.h"
#include "services/dental/ProcPacienteDentista.h"

#include <QCalendarWidget>
#include <memory>

namespace dental {

namespace {
// Runs a modal finder or viewer and frees it afterwards.
template <class T> void runAndFree(T*& global)
{
    std::unique_ptr<T> owner(global);
    ui::execDialog(global);
}
QWidget* parentOf(QWidget* book)
{
    return book ? book : forms::dialogParent();
}
} // namespace

void abreProcura(QWidget* book, const MostraAgenda& mostra)
{
    delete formProcPacienteDentista;
    forms::create(formProcPacienteDentista, parentOf(book));
    formProcPacienteDentista->MostraAgenda = mostra;
    runAndFree(formProcPacienteDentista);
}

void abreDisponibilidade(QWidget* book, const QDate& dia, const MostraAgenda& mostra)
{
    delete frmDisponibilidadeDentista;
    forms::create(frmDisponibilidadeDentista, parentOf(book));
    frmDisponibilidadeDentista->MostraAgenda = mostra;
    if (dia.isValid() && dia != frmDisponibilidadeDentista->calDia->selectedDate())
        frmDisponibilidadeDentista->calDia->setSelectedDate(dia); // loads that day
    runAndFree(frmDisponibilidadeDentista);
}

void abreHistorico(QWidget* book)
{
    if (!frmHistoricoPaciente)
        forms::create(frmHistoricoPaciente, parentOf(book));
    // It frees itself when closed.
    forms::runModal(frmHistoricoPaciente);
}

void abreBloqueios()
{
    AbreFormulario(formCadBloqueiosDentista);
}

void abreAuditoria(QWidget* book, const QDate& dia, int dentistaId, int turnoId)
{
    // The book shows its button only to users with the right; the window checks it as well.
    if (!session().AuditoriaDentista) {
        ui::warning(QStringLiteral("Usuário sem permissão para ver a auditoria da agenda de dentistas."),
                    QStringLiteral("Atenção"), book);
        return;
    }
    delete frmAuditoriaAgenda;
    forms::create(frmAuditoriaAgenda, parentOf(book));
    if (!ui::guard([&] { frmAuditoriaAgenda->Abre(dia, dentistaId, turnoId); }, book)) {
        delete frmAuditoriaAgenda;
        return;
    }
    runAndFree(frmAuditoriaAgenda);
}

void abreFoto(QWidget* book, int tipo, qint64 socio, const QVariant& dependente)
{
    FotoPaciente foto;
    if (!ui::guard([&] { foto = fotoPaciente(tipo, socio, dependente); }, book))
        return;
    if (!foto.encontrado)
        return; // a patient deleted meanwhile: nothing to show
    if (foto.naoImagem) {
        ui::warning(QStringLiteral("A foto deste paciente não é uma imagem válida."), QStringLiteral("Atenção"), book);
        return;
    }
    if (foto.imagem.isNull()) {
        ui::information(QStringLiteral("Este paciente não tem foto cadastrada."), QStringLiteral("Informação"), book);
        return;
    }
    delete formFotoDentista;
    forms::create(formFotoDentista, parentOf(book));
    formFotoDentista->setFoto(foto.imagem);
    runAndFree(formFotoDentista);
}

} // namespace dental
