/*
 * Keeps the colony slips' data and their print. grava numbers and stores a slip with its
 * companions, le reads one back, and exclui deletes the slip row. pesquisa builds the search's SQL
 * with its optional filters. documento lays a slip out as a report: a header with the colony name
 * and member data, then one detail row per companion. A summary follows with the rules, dates,
 * apartment, receipt, amount and signature line, and the letterhead is added when asked.
 */
#include "services/invitations/RegrasGuiaColonia.h"

#include "core/config/Settings.h"
#include "core/helpers/FuncoesRelatorio.h"
#include "platform/db/Database.h"
#include "platform/report/Report.h"

#include <QLocale>
#include <QSqlQuery>

namespace colonia {

bool vazia(const Guia& g)
{
    // Date, amount and paid flag are not looked at, so a slip with only an amount typed still
    // counts as empty.
    return g.acompanhantes.isEmpty() && g.socio.isEmpty() && g.empresa.isEmpty() && g.matricula.isEmpty() && g.entrada.isEmpty()
        && g.saida.isEmpty() && g.apartamento.isEmpty();
}

QString usuarioDaGuia(const QString& usuario, const QDateTime& momento)
{
    return QStringLiteral("Guia feita por ") + usuario + QStringLiteral(" em ")
        + momento.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

qint64 grava(const Guia& g, const QString& usuario, const QDateTime& momento, const QSqlDatabase& database)
{
    // The immediate transaction takes the write lock before the number is read: a second desk
    // waits for it and then reads the number this one stored.
    db::Transaction tx(database, db::Transaction::Immediate);
    const qint64 numero =
        db::scalar(database, QStringLiteral("SELECT COALESCE(MAX(GuiaColonia_ID), 0) + 1 FROM GuiasColonia")).toLongLong();
    db::exec(database,
             QStringLiteral("INSERT INTO GuiasColonia (GuiaColonia_ID, Data, Socio, Empresa, Matricula, DataEntrada, DataSaida, "
                            "Apartamento, Valor, Usuario, Pago) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {numero, dates::toDb(g.data), g.socio, g.empresa, g.matricula, g.entrada, g.saida, g.apartamento,
              g.valor ? QVariant(*g.valor) : QVariant(), usuarioDaGuia(usuario, momento), g.pago ? 1 : 0});
    int sequencia = 0;
    // Sequence numbers start at 1 in typing order, and le reads the names back ordered by them.
    for (const QString& nome : g.acompanhantes)
        db::exec(database, QStringLiteral("INSERT INTO VisitantesColonia (GuiaColonia_ID, Sequencia, Nome) VALUES (?, ?, ?)"),
                 {numero, ++sequencia, nome});
    // The slip and its companions are committed together.
    tx.commit();
    return numero;
}

std::optional<Guia> le(qint64 numero)
{
    // Both reads run inside one read transaction, so the slip row and its companion rows are read
    // together.
    db::ReadTransaction leitura;
    QSqlQuery q = db::exec(QStringLiteral("SELECT Data, Socio, Empresa, Matricula, DataEntrada, DataSaida, Apartamento, Valor, "
                                          "Pago FROM GuiasColonia WHERE GuiaColonia_ID = ?"),
                           {numero});
    if (!q.next())
        return std::nullopt;
    Guia g;
    g.data = dates::fromDb(q.value(0));
    g.socio = q.value(1).toString();
    g.empresa = q.value(2).toString();
    g.matricula = q.value(3).toString();
    g.entrada = q.value(4).toString();
    g.saida = q.value(5).toString();
    g.apartamento = q.value(6).toString();
    if (!q.value(7).isNull())
        g.valor = q.value(7).toLongLong();
    // Any nonzero Pago counts as paid.
    g.pago = q.value(8).toInt() != 0;
    QSqlQuery v =
        db::exec(QStringLiteral("SELECT Nome FROM VisitantesColonia WHERE GuiaColonia_ID = ? ORDER BY Sequencia"), {numero});
    while (v.next())
        g.acompanhantes << v.value(0).toString();
    return g;
}

void exclui(qint64 numero)
{
    db::Transaction tx(db::connection(), db::Transaction::Immediate);
    db::exec(QStringLiteral("DELETE FROM GuiasColonia WHERE GuiaColonia_ID = ?"), {numero});
    tx.commit();
}

members::SqlPart pesquisa(const QString& nome, const QDate& de, const QDate& ate)
{
    members::SqlPart out;
    out.sql = QStringLiteral("SELECT GuiaColonia_ID, Data, Socio, Valor, CASE WHEN Pago <> 0 THEN 'SIM' ELSE 'NÃO' END AS "
                             "GuiaPaga FROM GuiasColonia WHERE GuiaColonia_ID IS NOT NULL");
    if (!nome.isEmpty()) {
        QString padrao = nome;
        // The backslash is escaped first so the escapes added for % and _ are not doubled.
        // Example: 50%_a becomes 50\%\_a, and with the trailing % it matches names starting with
        // that literal text.
        padrao.replace(u'\\', QStringLiteral("\\\\")).replace(u'%', QStringLiteral("\\%")).replace(u'_', QStringLiteral("\\_"));
        out.sql += QStringLiteral(" AND Socio LIKE ? ESCAPE '\\'");
        out.params << padrao + u'%';
    }
    if (de.isValid()) {
        out.sql += QStringLiteral(" AND Data >= ?");
        // Both limits are inclusive, and either one is left out when its date is invalid.
        out.params << dates::toIso(de);
    }
    if (ate.isValid()) {
        out.sql += QStringLiteral(" AND Data <= ?");
        out.params << dates::toIso(ate);
    }
    // The columns and their order match the search grid's Guia, Data, Sócio, Valor and Paga.
    out.sql += QStringLiteral(" ORDER BY Data, GuiaColonia_ID");
    return out;
}

QString nomeColonia()
{
    return settings::text(QStringLiteral("ColoniaPesca"), QStringLiteral("Nome"), QStringLiteral("COLÔNIA DE PESCA"));
}

QString localEData(const QString& municipio, const QDate& data)
{
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    // The month is written out in Brazilian Portuguese.
    return municipio + QStringLiteral(", ") + br.toString(data, QStringLiteral("dd' de 'MMMM' de ' yyyy"));
}

report::Document documento(const Guia& g, const QSqlRecord& sindicato, bool timbrado)
{
    report::Report r(QStringLiteral("Guia da Colônia de Pesca"), report::PageSetup::a4());
    CustomizaCabecalhoRodape(r, timbrado, sindicato);
    for (int i = 0; i < g.acompanhantes.size(); ++i)
        r.rows << report::Row{{QStringLiteral("SEQ"), QStringLiteral("%1").arg(i + 1, 2, 10, QChar(u'0'))},
                              {QStringLiteral("NOME"), g.acompanhantes.at(i)}};
    // With the letterhead, every header position shifts down by the letterhead's height; without
    // it, the header starts at the top.
    const double alto = timbrado ? letterhead::headerHeightMm : 0;
    const report::Font normal = report::Font::arial(10);
    const report::Font negrito = report::Font::arial(10, true);
    // Positions are relative to each band, and the header band is 40 tall below the letterhead.
    // The closures capture by value, so they hold their own copy of the slip.
    r.pageHeader = {alto + 40, [=](report::Canvas& c) {
                        if (timbrado)
                            letterhead::drawHeader(c);
                        c.text({0, alto + 2, c.width(), 7}, nomeColonia(), report::Font::arial(14, true), Qt::AlignCenter);
                        c.text({0, alto + 10, c.width(), 7}, QStringLiteral("GUIA DE ENCAMINHAMENTO"),
                               report::Font::arial(12, true), Qt::AlignCenter);
                        c.box({0, alto + 19, c.width(), 19});
                        c.text({2, alto + 20, 30, 5}, QStringLiteral("SÓCIO :"), negrito);
                        c.text({32, alto + 20, c.width() - 34, 5}, g.socio, normal);
                        c.text({2, alto + 26, 30, 5}, QStringLiteral("EMPRESA :"), negrito);
                        c.text({32, alto + 26, c.width() - 34, 5}, g.empresa, normal);
                        c.text({2, alto + 32, 30, 5}, QStringLiteral("MATRÍCULA :"), negrito);
                        c.text({32, alto + 32, c.width() - 34, 5}, g.matricula, normal);
                    }};
    r.detail = {5, [=](report::Canvas& c) {
                    c.text({2, 0, 10, 5}, c.field(QStringLiteral("SEQ")), normal);
                    c.text({14, 0, c.width() - 16, 5}, c.field(QStringLiteral("NOME")), normal);
                }};
    // The amount is formatted once here, and a slip with no amount prints it blank.
    const QString valor = g.valor ? money::formatReais(*g.valor) : QString();
    // The place is the union record's Municipio, and the date is the slip's own.
    const QString local = localEData(sindicato.value(QStringLiteral("Municipio")).toString(), g.data);
    r.summary = {
        150, [=](report::Canvas& c) {
            const report::Font pequena = report::Font::arial(8);
            const double w = c.width();
            c.box({0, 2, w, 16});
            c.text({2, 3, w - 4, 4.5}, QStringLiteral("NÃO SERÁ PERMITIDA E ENTRADA DE PESSOAS QUE NÃO"), negrito,
                   Qt::AlignCenter);
            c.text({2, 7.5, w - 4, 4.5}, QStringLiteral("ESTÃO RELACIONADOS ACIMA. É OBRIGATÓRIA A APRESENTAÇÃO DA"), negrito,
                   Qt::AlignCenter);
            c.text({2, 12, w - 4, 4.5}, QStringLiteral("CARTEIRINHA DO SÓCIO E SEUS DEPENDENTES"), negrito, Qt::AlignCenter);
            report::TextItem estacionar;
            estacionar.rect = {0, 20, w, 9};
            estacionar.text =
                QStringLiteral("É PROIBIDO ESTACIONAR VEÍCULOS NAS VIAS DE ACESSO E CIRCULAÇÃO INTERNAS, EXCETO PARA CARGA E "
                               "DESCARGA POR PERÍODO NÃO SUPERIOR A 00:20 MINUTOS");
            estacionar.font = pequena;
            estacionar.wordWrap = true;
            c.add(estacionar);
            report::TextItem som = estacionar;
            som.rect = {0, 30, w, 9};
            som.text = QStringLiteral(
                "SOMENTE SERÁ PERMITIDA \"SONORIZAÇÃO AMBIENTE\" COM UTILIZAÇÃO DE MANEIRA MODERADA, RESPEITOSA E "
                "VOLUME ADEQUADO, LIMITADO ÀS DEPDENDÊNCIAS DO APARTAMENTO/CASA. EXCESSOS \"NÃO SERÃO TOLERADOS\". ");
            c.add(som);
            c.text({0, 42, 22, 5}, QStringLiteral("ENTRADA :"), negrito);
            c.text({22, 42, 70, 5}, g.entrada, normal);
            c.text({95, 42, 18, 5}, QStringLiteral("SAÍDA :"), negrito);
            c.text({113, 42, w - 113, 5}, g.saida, normal);
            c.box({0, 50, 60, 14});
            c.text({2, 51, 56, 4}, QStringLiteral("APARTAMENTO"), pequena, Qt::AlignCenter);
            c.text({2, 56, 56, 7}, g.apartamento, report::Font::arial(14, true), Qt::AlignCenter);
            report::TextItem recibo = estacionar;
            recibo.rect = {0, 68, w, 14};
            recibo.font = normal;
            recibo.text =
                QStringLiteral("          Recebemos do Sr.(a), a quantida acima mencionada referente diárias para temporada em "
                               "nossa Colônia de Pesca, não incluindo outras despesas conforme discriminado na guia de "
                               "encaminhamento.");
            c.add(recibo);
            c.text({w - 70, 84, 70, 6}, valor, report::Font::arial(12, true), Qt::AlignRight | Qt::AlignVCenter);
            c.text({0, 94, w, 5}, local, normal, Qt::AlignRight | Qt::AlignVCenter);
            c.text({0, 102, w, 5}, QStringLiteral("Obs: Caso o sócio venha a pescar, favor levar seu próprio trato"), pequena);
            c.line(w / 2 - 45, 122, w / 2 + 45, 122);
            c.text({0, 123, w, 5}, QStringLiteral("Responsável pela Colônia"), normal, Qt::AlignCenter);
        }};
    if (timbrado)
        r.pageFooter = {letterhead::footerHeightMm, [](report::Canvas& c) { letterhead::drawFooter(c); }};
    report::Document doc = r.build();
    // copies is set after build, so the built document itself asks for two copies.
    doc.copies = 2;
    return doc;
}

} // namespace colonia
