#pragma once
// The windows the dental book opens from its toolbar and its rows. The book knows them only
// through these calls, which each window's own unit defines, so each lives in its own files and
// is tested on its own; this header is all the book and the windows share.
#include "core/forms/FormOpener.h"
#include "platform/ui/Prompter.h"

#include <QDate>
#include <QVariant>
#include <functional>
#include <memory>

class QWidget;

namespace dental {

// Moves the open book to a day, dentist and shift (the day change, then the dentist, then the
// shift, then the grid rebuilt). The finders call it on a double click and then close.
using MostraAgenda = std::function<void(const QDate& dia, int dentistaId, int turnoId)>;

// "Procurar": the patient search, modal.
void abreProcura(QWidget* book, const MostraAgenda& mostra);
// "Disponibilidade": places left per dentist and shift on a day (starting today), modal.
void abreDisponibilidade(QWidget* book, const MostraAgenda& mostra);
// "Histórico": the history of one patient, modal.
void abreHistorico(QWidget* book);
// "Bloqueios": the block editor, beside the book (not modal); one instance.
void abreBloqueios();
// "Auditoria": the audit lines of the book's day, dentist and shift, modal.
void abreAuditoria(QWidget* book, const QDate& dia, int dentistaId, int turnoId);
// The photo of an appointment's patient (the dependant's when `dependente` is not null);
// shown only when the patient has one.
void abreFoto(QWidget* book, int tipo, qint64 socio, const QVariant& dependente);
// "Enviar SMS": the reminder sender, modal.
void abreEnviaSMS(QWidget* book);

namespace detail {
// The window a satellite opens over: the book, or the active window without one.
inline QWidget* parentOf(QWidget* book)
{
    return book ? book : forms::dialogParent();
}
// Runs the instance of a modal finder or viewer and frees it afterwards.
template <class T> void runAndFree()
{
    std::unique_ptr<T> owner(forms::instance<T>());
    ui::execDialog(forms::instance<T>());
}
} // namespace detail

} // namespace dental
