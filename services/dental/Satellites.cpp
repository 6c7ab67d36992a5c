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
template <class T> void runAndFree()
{
    // The unique_ptr takes the instance before the dialog runs, so it is deleted when this
    // function returns, including when execDialog throws.
    std::unique_ptr<T> owner(forms::instance<T>());
    ui::execDialog(forms::instance<T>());
}
QWidget* parentOf(QWidget* book)
{
    return book ? book : forms::dialogParent();
}
} // namespace

void abreProcura(QWidget* book, const MostraAgenda& mostra)
{
    // Any instance left from an earlier opening is deleted first, so each call builds a fresh
    // window.
    delete forms::instance<TformProcPacienteDentista>();
    forms::create<TformProcPacienteDentista>(parentOf(book));
    // The callback is set before the dialog runs, so a double click inside it can move the book.
    forms::instance<TformProcPacienteDentista>()->MostraAgenda = mostra;
    runAndFree<TformProcPacienteDentista>();
}

void abreDisponibilidade(QWidget* book, const MostraAgenda& mostra)
{
    delete forms::instance<TfrmDisponibilidadeDentista>();
    forms::create<TfrmDisponibilidadeDentista>(parentOf(book));
    forms::instance<TfrmDisponibilidadeDentista>()->MostraAgenda = mostra;
    runAndFree<TfrmDisponibilidadeDentista>();
}

void abreHistorico(QWidget* book)
{
    // An existing history window is reused rather than rebuilt, and nothing here deletes it.
    if (!forms::instance<TfrmHistoricoPaciente>())
        forms::create<TfrmHistoricoPaciente>(parentOf(book));
    // It frees itself when closed.
    forms::runModal(forms::instance<TfrmHistoricoPaciente>());
}

void abreBloqueios()
{
    AbreFormulario<TformCadBloqueiosDentista>();
}

void abreAuditoria(QWidget* book, const QDate& dia, int dentistaId, int turnoId)
{
    // The book shows its button only to users with the right; the window checks it as well.
    if (!session().AuditoriaDentista) {
        ui::warning(QStringLiteral("Usuário sem permissão para ver a auditoria da agenda de dentistas."),
                    QStringLiteral("Atenção"), book);
        return;
    }
    delete forms::instance<TfrmAuditoriaAgenda>();
    forms::create<TfrmAuditoriaAgenda>(parentOf(book));
    // Abre loads the audit lines under ui::guard. If it fails, the new window is deleted and never
    // shown.
    if (!ui::guard([&] { forms::instance<TfrmAuditoriaAgenda>()->Abre(dia, dentistaId, turnoId); }, book)) {
        delete forms::instance<TfrmAuditoriaAgenda>();
        return;
    }
    runAndFree<TfrmAuditoriaAgenda>();
}

void abreFoto(QWidget* book, int tipo, qint64 socio, const QVariant& dependente)
{
    FotoPaciente foto;
    // The photo is read before any window is built, so a failed read shows nothing.
    if (!ui::guard([&] { foto = fotoPaciente(tipo, socio, dependente); }, book))
        return;
    if (!foto.encontrado)
        return; // a patient deleted meanwhile: nothing to show
    // The checks run in order: a deleted patient is skipped silently, bytes that are not an image
    // get a warning, and an empty photo gets an information message. Only a real image reaches the
    // window.
    if (foto.naoImagem) {
        ui::warning(QStringLiteral("A foto deste paciente não é uma imagem válida."), QStringLiteral("Atenção"), book);
        return;
    }
    if (foto.imagem.isNull()) {
        ui::information(QStringLiteral("Este paciente não tem foto cadastrada."), QStringLiteral("Informação"), book);
        return;
    }
    delete forms::instance<TformFotoDentista>();
    forms::create<TformFotoDentista>(parentOf(book));
    forms::instance<TformFotoDentista>()->setFoto(foto.imagem);
    runAndFree<TformFotoDentista>();
}

} // namespace dental
