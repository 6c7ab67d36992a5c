#pragma once
// The windows the dental book opens from its toolbar and its rows. The book knows them only
// through these calls, so each lives in its own files and is tested on its own.
#include <QDate>
#include <QVariant>
#include <functional>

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

} // namespace dental
