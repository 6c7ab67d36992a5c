/*
 * Reads one dentist's shift on one day and lays it out for the book. leDia runs the single query
 * that sqlDia and parametrosDia build, and splits its rows into the shift's slot hours and the
 * appointments. For each appointment it derives the status text and the dismissed and arrears
 * marks, through marcas and mesesEmAtraso. montaDia then turns that DadosDia, without touching the
 * database, into the numbered and coloured rows of the day grid and of the emergency list. Both
 * grids use the same colour functions, so a mark looks the same in either.
 */
#include "services/dental/DiaAgenda.h"

#include "platform/db/Database.h"
#include "registries/members/MemberRules.h"
#include "services/dental/Schedule.h"

#include <QSqlQuery>

#include <algorithm>

namespace dental {

QString statusTexto(const QVariant& status)
{
    if (status.isNull() || !status.isValid() || status.toString().trimmed().isEmpty())
        return {};
    // Text that is not a number prints as empty too, rather than as the 0 that toInt would give
    // it.
    bool numero = false;
    const int valor = status.toInt(&numero);
    if (!numero)
        return {};
    switch (valor) {
    case 0:
        return QStringLiteral("COMPARECEU");
    case 1:
        return QStringLiteral("FALTOU");
    default:
        return {};
    }
}

QString Agendamento::statusTexto() const
{
    return dental::statusTexto(status);
}

int mesesEmAtraso(const QDate& cadastro, int mesesPagos, const QDate& hoje)
{
    if (!cadastro.isValid())
        return 0;
    // Counts calendar months between the two months and ignores the days. Registered in month 11
    // and today in month 2 of the next year gives 12 + 2 - 11 = 3; with 2 months paid the result
    // is 1. The result is negative when more months are paid than have passed.
    return (hoje.year() - cadastro.year()) * 12 + hoje.month() - cadastro.month() - mesesPagos;
}

std::pair<QVariant, QVariant> marcas(const MarcasPaciente& m, const QDate& dia, const QDate& hoje)
{
    switch (m.tipo) {
    case members::Socio:
        // This type is only ever marked dismissed, from the end date found for the day onward; its
        // arrears mark stays null.
        return {m.demissao.isValid() && m.demissao <= dia, QVariant()};
    case members::Usuario: {
        // A user member is cancelled from his cancellation date on. He is in arrears once he owes
        // at least one month, counted up to today's month and not to the viewed day.
        const bool cancelado = m.cancelamento.isValid() && m.cancelamento <= dia;
        return {cancelado, mesesEmAtraso(m.cadastro, m.mesesPagos, hoje) >= 1};
    }
    default:
        // Any other type gets two null marks, so neither colour applies to it.
        return {};
    }
}

QString sqlDia()
{
    // The slot hours (Origem 0) and the appointments (Origem 1) with the patient's names,
    // the end of his latest employment begun by the day, and a user member's dates and fees.
    // Member rows are matched on both key columns. The appointments are reached through the
    // dentist's index by the day's range (the shift only filters them); the few rows of a shift
    // are put in time order by the reader, so no sort runs in the database.
    return QStringLiteral(
        "SELECT 0 AS Origem, H.Hora AS Hora, NULL AS DataHora, NULL AS TurnoID, NULL AS Tipo_ID, NULL AS Socio_ID,"
        " NULL AS Dependente_ID, NULL AS Telefone, NULL AS Telefone2, NULL AS Telefone3, NULL AS Email,"
        " NULL AS Observacoes, NULL AS Emergencia, NULL AS Encaixe, NULL AS Avisado, NULL AS Status,"
        " NULL AS NomeSocio, NULL AS NomeDependente, NULL AS Demissao, NULL AS Cancelamento, NULL AS Cadastro,"
        " NULL AS Pagos"
        " FROM HorariosTurno H WHERE H.TurnoID = ?"
        " UNION ALL "
        "SELECT 1, substr(A.DataHora, 12, 5), A.DataHora, A.TurnoID, A.Tipo_ID, A.Socio_ID, A.Dependente_ID,"
        " A.Telefone, A.Telefone2, A.Telefone3, A.Email, A.Observacoes, A.Emergencia, A.Encaixe, A.Avisado,"
        " A.Status, S.Nome, D.Nome,"
        " CASE WHEN A.Tipo_ID = 0 THEN (SELECT E.DataDemissao FROM PatronalSocio E"
        "  WHERE E.Tipo_ID = A.Tipo_ID AND E.Socio_ID = A.Socio_ID AND E.DataAdmissao <= ?"
        "  ORDER BY E.DataAdmissao DESC, E.Patronal_ID DESC LIMIT 1) END,"
        " CASE WHEN A.Tipo_ID = 1 THEN S.DataCancelamento END,"
        " CASE WHEN A.Tipo_ID = 1 THEN S.DataCadastro END,"
        " CASE WHEN A.Tipo_ID = 1 THEN (SELECT COUNT(*) FROM RecSocUsuario R"
        "  WHERE R.Tipo_ID = A.Tipo_ID AND R.Socio_ID = A.Socio_ID) END"
        " FROM Agenda A"
        " LEFT JOIN Socios S ON S.Tipo_ID = A.Tipo_ID AND S.Socio_ID = A.Socio_ID"
        " LEFT JOIN Dependentes D ON D.Tipo_ID = A.Tipo_ID AND D.Socio_ID = A.Socio_ID"
        "  AND D.Dependente_ID = A.Dependente_ID"
        " WHERE A.DentistaID = ? AND A.DataHora >= ? AND A.DataHora < ? AND +A.TurnoID = ?");
}

QVariantList parametrosDia(const QDate& dia, qint64 dentista, qint64 turno)
{
    // The values follow the order of the statement's placeholders: the shift for the slot hours,
    // the day for the employment lookup, then the dentist, the day's range and the shift again for
    // the appointments.
    return {turno, dates::toIso(dia), dentista, inicioDoDia(dia), depoisDoDia(dia), turno};
}

DadosDia leDia(const QDate& dia, qint64 dentista, qint64 turno, const QDate& hoje)
{
    DadosDia d;
    QSqlQuery q = db::exec(sqlDia(), parametrosDia(dia, dentista, turno));
    while (q.next()) {
        // Origem 0 rows carry only a slot hour.
        if (q.value(0).toInt() == 0) {
            d.horarios << q.value(1).toString();
            continue;
        }
        Agendamento a;
        a.hora = q.value(1).toString();
        a.dataHora = q.value(2).toString();
        a.turno = q.value(3).toLongLong();
        a.tipo = q.value(4).toInt();
        a.socio = q.value(5).toLongLong();
        // A null dependent stays an invalid QVariant, and that marks the member himself as the
        // patient below.
        a.dependente = q.value(6).isNull() ? QVariant() : QVariant(q.value(6).toLongLong());
        a.telefone = q.value(7).toString();
        a.telefone2 = q.value(8).toString();
        a.telefone3 = q.value(9).toString();
        a.email = q.value(10).toString();
        a.observacoes = q.value(11).toString();
        a.emergencia = q.value(12).toInt() != 0;
        a.encaixe = q.value(13).toInt() != 0;
        a.avisado = q.value(14).toInt() != 0;
        // An empty text in the column is an attendance not recorded, like a null.
        const QVariant status = q.value(15);
        a.status = status.isNull() || status.toString().trimmed().isEmpty() ? QVariant() : QVariant(status.toInt());
        const QString nomeSocio = q.value(16).toString();
        // Member 42 becomes "00042 - " followed by his name; a number with more than five digits
        // is not cut.
        a.nomeSocio = QStringLiteral("%1 - %2").arg(a.socio, 5, 10, QLatin1Char('0')).arg(nomeSocio);
        a.nomePaciente = a.dependente.isValid() ? q.value(17).toString() : nomeSocio;
        MarcasPaciente m;
        m.tipo = a.tipo;
        m.demissao = dates::fromDb(q.value(18));
        m.cancelamento = dates::fromDb(q.value(19));
        m.cadastro = dates::fromDb(q.value(20));
        m.mesesPagos = q.value(21).toInt();
        std::tie(a.demitido, a.contaAtrasada) = marcas(m, dia, hoje);
        d.agendamentos << a;
    }
    // The hours are zero-padded "hh:mm" texts, so text order is time order, and the stored
    // date-times sort the same way. The stable sort keeps the query's order among equal
    // date-times.
    std::sort(d.horarios.begin(), d.horarios.end());
    std::stable_sort(d.agendamentos.begin(), d.agendamentos.end(),
                     [](const Agendamento& x, const Agendamento& y) { return x.dataHora < y.dataHora; });
    return d;
}

QColor corDemitido()
{
    return QColor(255, 108, 112);
}
QColor corPagamentoAtrasado()
{
    return QColor(255, 255, 191);
}
QColor corEncaixe()
{
    return QColor(202, 255, 202);
}

QStringList LinhaAgenda::colunas() const
{
    // A slot with no appointment still fills all eight columns, each with an empty text.
    if (!agendamento)
        return QStringList(8, QString());
    const Agendamento& a = *agendamento;
    return {a.nomePaciente, a.nomeSocio,   a.telefone,      a.telefone2,
            a.telefone3,    a.observacoes, a.statusTexto(), a.avisado ? QStringLiteral("Sim") : QStringLiteral("Não")};
}

namespace {

QString doisDigitos(int n)
{
    // 7 gives "07"; a number of three or more digits keeps all of them.
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

void preenche(LinhaAgenda& l, const Agendamento& a, bool comEncaixe)
{
    l.agendamento = a;
    l.info.Socio = a.socio;
    l.info.Dependente = a.dependente;
    l.info.Demitido = a.demitido;
    l.info.ContaAtrasada = a.contaAtrasada;
    // Only the grid passes true. The emergency list leaves Encaixe invalid, so a squeeze-in flag
    // never colours an emergency row.
    if (comEncaixe)
        l.info.Encaixe = a.encaixe;
}

// The row's colour: dismissed, then squeeze-in (or a row out of the day's places), then
// arrears; the last that applies wins.
void colore(LinhaAgenda& l, bool marcaEncaixe)
{
    if (l.info.Demitido.toBool())
        l.fundo = corDemitido();
    if (marcaEncaixe && (l.info.Encaixe.toBool() || l.extra)) {
        l.fundo = corEncaixe();
        l.textoPreto = true;
    }
    if (l.info.ContaAtrasada.toBool()) {
        l.fundo = corPagamentoAtrasado();
        l.textoPreto = true;
    }
}

} // namespace

ModeloDia montaDia(const DadosDia& dados, bool turnoEmergencia, int maxEmergencias)
{
    ModeloDia m;
    m.temEmergencia = turnoEmergencia;
    QVector<const Agendamento*> naGrade, encaixes, foraDoTurno, emergencias;
    for (const Agendamento& a : dados.agendamentos) {
        // Emergencies are kept apart from the grid. Every other appointment can fill a slot row, a
        // squeeze-in is also listed again below the slots, and an appointment whose hour is not a
        // slot of the shift becomes an extra row.
        if (a.emergencia)
            emergencias << &a;
        else {
            naGrade << &a;
            if (a.encaixe)
                encaixes << &a;
            else if (!dados.horarios.contains(a.hora))
                foraDoTurno << &a;
        }
    }
    if (!turnoEmergencia)
        foraDoTurno << emergencias; // no list to show them in: they stay in sight in the grid
    // Returns the first grid appointment, in time order, whose hour is the given one, or null when
    // the slot is empty.
    auto daHora = [&naGrade](const QString& hora) -> const Agendamento* {
        for (const Agendamento* a : naGrade)
            if (a->hora == hora)
                return a;
        return nullptr;
    };
    // Slot rows are numbered from 01. Squeeze-ins restart at 01 and the extra rows carry on from
    // the last squeeze-in, so three slots, two squeeze-ins and one extra give 01-03, 01-02 and 03.
    int n = 0;
    for (const QString& hora : dados.horarios) {
        LinhaAgenda l;
        l.seq = doisDigitos(++n);
        l.hora = hora;
        if (const Agendamento* a = daHora(hora))
            preenche(l, *a, true);
        m.grade << l;
    }
    n = 0;
    for (const Agendamento* a : encaixes) {
        LinhaAgenda l;
        l.seq = doisDigitos(++n);
        l.hora = a->hora;
        if (const Agendamento* achado = daHora(a->hora))
            preenche(l, *achado, true);
        m.grade << l;
    }
    // Emergencies appended above come after the grid appointments, so this sort puts them in time
    // order among the extra rows.
    std::stable_sort(foraDoTurno.begin(), foraDoTurno.end(),
                     [](const Agendamento* x, const Agendamento* y) { return x->dataHora < y->dataHora; });
    for (const Agendamento* a : foraDoTurno) {
        LinhaAgenda l;
        l.seq = doisDigitos(++n);
        l.hora = a->hora;
        l.extra = true;
        preenche(l, *a, true);
        m.grade << l;
    }
    for (LinhaAgenda& l : m.grade)
        colore(l, true);

    if (turnoEmergencia) {
        // A negative count is taken as zero, which makes every emergency an extra row.
        const int linhas = std::max(0, maxEmergencias);
        for (int i = 0; i < linhas; ++i) {
            LinhaAgenda l;
            l.seq = doisDigitos(i + 1);
            m.emergencias << l;
        }
        for (int i = 0; i < emergencias.size(); ++i) {
            // Rows are appended in step with i. With three numbered rows and five emergencies,
            // rows 04 and 05 are added as extras, so the index below always exists.
            if (i >= linhas) {
                LinhaAgenda l;
                l.seq = doisDigitos(i + 1);
                l.extra = true;
                m.emergencias << l;
            }
            LinhaAgenda& l = m.emergencias[i];
            l.hora = emergencias[i]->hora;
            preenche(l, *emergencias[i], false);
        }
        // Only rows beyond the day's count are marked like squeeze-ins in the list.
        for (LinhaAgenda& l : m.emergencias)
            colore(l, l.extra);
    }
    return m;
}

} // namespace dental
