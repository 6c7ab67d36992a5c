#pragma once
// The day sheet of the dental book: one dentist's shift on one day as the grids show it, with
// empty ruled columns the dentist fills by hand. Two layouts: the standard one, with the
// attendance and treatment columns and their legend, and an alternative one with the remark
// and three attendance columns, for the installation whose registration number selects it.
#include "platform/report/PageModel.h"
#include "services/dental/DiaAgenda.h"

#include <QStringList>

namespace dental {

// One section's print lists, one entry per grid row.
struct ListasImpressao {
    QStringList Seq, Hora, Paciente, Socio, Telefone, Observacoes, Demitido;
    int count() const { return int(Seq.size()); }
    // Appends a grid row: its cells (columns 0 to 7) and its row object.
    void adiciona(const QStringList& celulas, const TCellInfo& info);
};

struct FolhaDia {
    QString sindicato; // NomeAbrv
    QString dia;       // "dd/MM/yyyy"
    QString diaSemana;
    QString dentista;
    ListasImpressao agenda, encaixes, emergencias;
    bool mostraEmergencias = false;
};

// Whether the union whose record carries `cnpj` prints the alternative layout: the installation
// named in section "Instalacao", key "CNPJFolhaDentista" (by digits; empty: never).
bool usaFolhaAlternativa(const QString& cnpj);

// The sheet: every row of every section is printed (more squeeze-ins or emergencies than the
// ruled block holds make it longer, on further pages with the header repeated).
report::Document folhaDia(const FolhaDia& folha, bool alternativa);

// The envelope with a patient's name ("Envelope - Dentista").
report::Document envelope(const QString& nome);
// The patient's name as stored (the dependant's when `dependente` is not null); empty when
// the patient is no longer registered.
QString nomeEnvelope(int tipo, qint64 socio, const QVariant& dependente);

} // namespace dental
