/*
 * Small services used across the program, each a thin step over the session, the database layer,
 * the clock or the prompter. The audit writer has two forms. The first runs on the default
 * connection. The second runs on a caller's connection, so the row joins that connection's
 * transaction.
 */
#include "core/helpers/FuncoesGerais.h"

#include "core/data/Session.h"
#include "core/database/DatabaseMaintenance.h"
#include "platform/db/Database.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Prompter.h"

QString MontaUsuarioDataHora()
{
    QString user = session().statusText();
    // Every "Usuário: " in the status text is removed, not only a leading one.
    user.remove(QStringLiteral("Usuário: "));
    return user + QStringLiteral(" em ") + sysclock::now().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

void GravaAuditoriaAgenda(int dentista, int turno, const QString& usuario, const QDate& data, const QTime& hora,
                          const QDateTime& dataHora, const QString& descricao)
{
    GravaAuditoriaAgenda(db::connection(), dentista, turno, usuario, data, hora, dataHora, descricao);
}

void GravaAuditoriaAgenda(const QSqlDatabase& base, int dentista, int turno, const QString& usuario, const QDate& data,
                          const QTime& hora, const QDateTime& dataHora, const QString& descricao)
{
    // An invalid time is stored as NULL and a valid one as hours and minutes only. The description
    // is cut to its first 255 characters.
    db::execNamed(base,
                  QStringLiteral("INSERT INTO AuditoriaAgenda (Data, Hora, Dentista_ID, Turno_ID, Usuario, DataHora, Descricao) "
                                 "VALUES (:Data, :Hora, :Dentista, :Turno, :Usuario, :DataHora, :Descricao)"),
                  {{QStringLiteral(":Data"), dates::toDb(data)},
                   {QStringLiteral(":Hora"), hora.isValid() ? QVariant(hora.toString(QStringLiteral("HH:mm"))) : QVariant()},
                   {QStringLiteral(":Dentista"), dentista},
                   {QStringLiteral(":Turno"), turno},
                   {QStringLiteral(":Usuario"), usuario},
                   {QStringLiteral(":DataHora"), dates::toDb(dataHora)},
                   {QStringLiteral(":Descricao"), descricao.left(255)}});
}

bool SelecionaPasta(const QString& title, const QString& startFolder, QString& folder)
{
    const QString chosen = ui::prompter().chooseFolder(nullptr, title, startFolder);
    // An empty answer means the dialog was cancelled; folder keeps its value.
    if (chosen.isEmpty())
        return false;
    folder = chosen;
    return true;
}

bool CompactaBanco(const QString& source, const QString& target)
{
    return maintenance::compactInto(source, target);
}

QVariant BuscaCodigoMunicipio(const QString& municipio, const QString& uf)
{
    // Both names are compared under the PTBR collation.
    const QVariant id = db::scalar(QStringLiteral("SELECT Municipio_ID FROM Municipios M LEFT JOIN UFs U ON M.UF_ID = U.UF_ID "
                                                  "WHERE M.Nome = ? COLLATE PTBR AND U.Sigla = ? COLLATE PTBR"),
                                   {municipio, uf});
    // A missing row and a NULL id both give an invalid QVariant.
    return id.isValid() && !id.isNull() ? id : QVariant();
}
