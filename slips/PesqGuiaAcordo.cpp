/*
 * Builds the agreement-slip search on the shared employer-and-date lookup. The constructor hands
 * it the grid columns, the column-to-SQL sort map and the first sort, then adds the cancelled
 * check box. query() assembles the statement that each search runs.
 */
#include "slips/PesqGuiaAcordo.h"

#include <QCheckBox>

// Each orders entry maps a grid column to the expression it sorts by. The first sort is by
// employer code, then by date.
TfrmPesqGuiaAcordo::TfrmPesqGuiaAcordo(QWidget* parent)
    : EmployerDateLookupForm(parent,
                             {.name = QStringLiteral("frmPesqGuiaAcordo"),
                              .title = QStringLiteral("Pesquisa de Guias - Acordos"),
                              .size = QSize(640, 420),
                              .dateCaption = QStringLiteral("Data"),
                              .columns = {{QStringLiteral("Patronal_ID"), QStringLiteral("Código"), 70},
                                          {QStringLiteral("RazaoSocial"), QStringLiteral("Razão Social"), 320},
                                          {QStringLiteral("Data"), QStringLiteral("Data"), 90},
                                          {QStringLiteral("DescCancelado"), QStringLiteral("Cancelado"), 80}},
                              .orders = {{QStringLiteral("RazaoSocial"), QStringLiteral("P.RazaoSocial")},
                                         {QStringLiteral("Patronal_ID"), QStringLiteral("G.Patronal_ID")},
                                         {QStringLiteral("Data"), QStringLiteral("G.Data")},
                                         {QStringLiteral("DescCancelado"), QStringLiteral("G.Cancelado")}},
                              .firstOrder = QStringLiteral("G.Patronal_ID, G.Data")})
{
    ckCancelados = checkFilter("ckCancelados", QStringLiteral("Mostrar acordos cancelados"));
    finishWith(ckCancelados);
}

db::SqlText TfrmPesqGuiaAcordo::query() const
{
    db::SqlText q;
    // A NULL cancelled flag falls to ELSE and shows 'Não', since NULL <> 0 is not true. The LEFT
    // JOIN keeps slips whose employer row is gone, and shows them with an empty name.
    q.line(QStringLiteral("SELECT G.GuiaAcordo_ID, G.Patronal_ID, P.RazaoSocial, G.Data, "
                          "CASE WHEN G.Cancelado <> 0 THEN 'Sim' ELSE 'Não' END AS DescCancelado "
                          "FROM GuiasAcordo G LEFT JOIN Patronais P ON G.Patronal_ID = P.Patronal_ID "
                          "WHERE G.Patronal_ID IS NOT NULL"));
    filters(q, QStringLiteral("G.Patronal_ID"), QStringLiteral("P.RazaoSocial"), QStringLiteral("G.Data"));
    // When ticked, only cancelled agreements are listed, not both kinds. When unticked, a NULL
    // flag counts as not cancelled.
    q.line(ckCancelados->isChecked() ? QStringLiteral(" AND G.Cancelado <> 0")
                                     : QStringLiteral(" AND (G.Cancelado = 0 OR G.Cancelado IS NULL)"));
    // The slip key breaks ties, so rows with equal sort values keep one order from search to
    // search.
    q.line(QStringLiteral(" ORDER BY ") + Ordem + QStringLiteral(", G.GuiaAcordo_ID"));
    return q;
}
