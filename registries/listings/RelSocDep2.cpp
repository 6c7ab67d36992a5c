/*
 * Lists the names of members and dependants for a voters' roll, each with a tag showing its kind
 * and code, in two columns. ConsultaSocDep2 unites up to four SELECTs chosen by the type option.
 * Members of type 0 and their dependants are restricted by employment and registration date, while
 * user members of type 1 and their dependants are restricted only by activity. GeraRelatorio fills
 * the filter from the form and passes the rows to the columns of ListagemSocDep2.
 */
#include "registries/listings/RelSocDep2.h"

#include "platform/db/Database.h"
#include "platform/ui/Clock.h"

#include "core/forms/PainelOpcoes.h"
#include "platform/ui/Layouting.h"

#include <QSqlError>
#include <QSqlQuery>

db::SqlText ConsultaSocDep2(const FiltroSocDep2& filtro)
{
    db::SqlText q;
    // Tests the member's Ativo in every branch, so a dependant follows its member's situation.
    const QString atividade = filtro.situacao == 1 ? QStringLiteral("AND S.Ativo = 1")
        : filtro.situacao == 2                     ? QStringLiteral("AND S.Ativo = 0")
                                                   : QString();
    // Bound as ISO yyyy-MM-dd text and compared with DataCadastro.
    const QString hoje = filtro.hoje.toString(Qt::ISODate);
    // A member is left out when every one of its employment periods is closed.
    const QString empregado =
        QStringLiteral("AND (NOT EXISTS (SELECT 1 FROM PatronalSocio X WHERE X.Tipo_ID = S.Tipo_ID AND X.Socio_ID = S.Socio_ID) "
                       "OR EXISTS (SELECT 1 FROM PatronalSocio X WHERE X.Tipo_ID = S.Tipo_ID AND X.Socio_ID = S.Socio_ID "
                       "AND X.DataDemissao IS NULL))");
    // Members never linked to any employer are kept too. Each call writes the lines again with
    // their own bound date, so both type-0 SELECTs carry the same conditions, including Tipo_ID =
    // 0 and a non-null registration date.
    auto condicoes = [&] {
        q.line(empregado);
        q.line(QStringLiteral("AND S.DataCadastro <= ?"), {hoje});
        q.line(QStringLiteral("AND S.Tipo_ID = 0"));
        q.line(QStringLiteral("AND S.DataCadastro IS NOT NULL"));
    };
    bool primeiro = true;
    // Writes UNION before every SELECT but the first; UNION also merges identical name and tag
    // pairs.
    auto uniao = [&] {
        if (!primeiro)
            q.line(QStringLiteral("UNION"));
        primeiro = false;
    };
    // tipo 0 takes all four SELECTs, 1 the first two and 2 the last two.
    if (filtro.tipo == 0 || filtro.tipo == 1) {
        uniao();
        q.line(QStringLiteral("SELECT S.Nome, ('Sócio: ' || S.Socio_ID) AS Tipo"));
        q.line(QStringLiteral("FROM Socios S"));
        q.line(QStringLiteral("WHERE 1 = 1"));
        condicoes();
        if (!atividade.isEmpty())
            q.line(atividade);
        uniao();
        q.line(QStringLiteral("SELECT D.Nome, ('Dependente: ' || D.Socio_ID || '/' || D.Dependente_ID) AS Tipo"));
        // Dependants are matched on both member code and type, so each appears only under a member
        // of its own type.
        q.line(QStringLiteral("FROM Socios S JOIN Dependentes D ON S.Socio_ID = D.Socio_ID AND S.Tipo_ID = D.Tipo_ID"));
        q.line(QStringLiteral("WHERE 1 = 1"));
        condicoes();
        if (!atividade.isEmpty())
            q.line(atividade);
    }
    // User members and their dependants skip the employment and registration-date conditions.
    if (filtro.tipo == 0 || filtro.tipo == 2) {
        uniao();
        q.line(QStringLiteral("SELECT S.Nome, ('Sócio/Usuário: ' || S.Socio_ID) AS Tipo"));
        q.line(QStringLiteral("FROM Socios S"));
        q.line(QStringLiteral("WHERE S.Tipo_ID = 1"));
        if (!atividade.isEmpty())
            q.line(atividade);
        uniao();
        q.line(QStringLiteral("SELECT D.Nome, ('Dep/Usuário: ' || D.Socio_ID || '/' || D.Dependente_ID) AS Tipo"));
        q.line(QStringLiteral("FROM Dependentes D"));
        // The WHERE on S.Tipo_ID keeps only dependants whose member row was found.
        q.line(QStringLiteral("LEFT JOIN Socios S ON S.Socio_ID = D.Socio_ID AND S.Tipo_ID = D.Tipo_ID"));
        q.line(QStringLiteral("WHERE S.Tipo_ID = 1"));
        if (!atividade.isEmpty())
            q.line(atividade);
    }
    // Sorted by name with the PTBR collation, then by tag, so a member and a dependant sharing a
    // name come in tag order.
    q.line(QStringLiteral("ORDER BY 1 COLLATE PTBR, 2"));
    return q;
}

report::Listing ListagemSocDep2()
{
    report::Listing l;
    l.name = QStringLiteral("Listagem de Votantes");
    l.title = QStringLiteral("Relação de Sócios e Dependentes");
    // The Tipo column has no caption.
    l.columns = {
        {QStringLiteral("Nome"), QStringLiteral("Nome"), 120},
        {QStringLiteral("Tipo"), QString(), 60},
    };
    return l;
}

TformRelSocDep2::TformRelSocDep2(QWidget* parent) : TformRelatorioPagina(parent)
{
    setObjectName(QStringLiteral("formRelSocDep2"));
    setWindowTitle(QStringLiteral("Relatório de Sócios e Dependentes"));
    setAttribute(Qt::WA_DeleteOnClose);
    layouting::Row{painel::grupoOpcoes(Panel1, QStringLiteral("Opções"),
                                       {{&ckTodos, "ckTodos", QStringLiteral("Todos")},
                                        {&ckAtivos, "ckAtivos", QStringLiteral("Ativos")},
                                        {&ckInativos, "ckInativos", QStringLiteral("Inativos")}},
                                       1),
                   painel::grupoOpcoes(Panel1, QStringLiteral("Tipo de Sócio"),
                                       {{&ckTodosSocios, "ckTodosSocios", QStringLiteral("Todos")},
                                        {&ckSocios, "ckSocios", QStringLiteral("Sócios")},
                                        {&ckSociosUsuarios, "ckSociosUsuarios", QStringLiteral("Sócio/Usuário")}},
                                       0)}
        .attachTo(Panel1);
    resize(380, 200);
}

void TformRelSocDep2::GeraRelatorio(char saida)
{
    FiltroSocDep2 filtro;
    filtro.situacao = ckAtivos->isChecked() ? 1 : ckInativos->isChecked() ? 2 : 0;
    filtro.tipo = ckSocios->isChecked() ? 1 : ckSociosUsuarios->isChecked() ? 2 : 0;
    // Members registered after today are left out of the type-0 branches.
    filtro.hoje = sysclock::today();
    QSqlQuery q;
    q.setForwardOnly(true);
    if (!ConsultaSocDep2(filtro).exec(q))
        throw db::Error(QStringLiteral("Não foi possível ler os sócios."), q.lastError().text());
    const QList<report::Row> linhas = report::rowsOf(q);
    // When semDados reports the empty case, nothing is emitted.
    if (semDados(linhas.isEmpty(), QStringLiteral("Não existem Sócios e Dependentes cadastrados ainda!")))
        return;
    emite(ListagemSocDep2().build(linhas), saida);
}
