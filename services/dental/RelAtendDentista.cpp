/*
 * Lists the patients and members who had dental appointments in a period, as a page report or as
 * dot-matrix address labels. Each form gets its two date editors from PeriodoDentista::monta,
 * which seeds them with the current month. The attendance form checks the period, runs
 * ConsultaAtendimentos, builds a two-column listing and sends it to the screen, the printer or
 * e-mail. The labels form loads ConsultaEtiqAtendimentos into a check list, in number or name
 * order. Printing then turns the ticked rows into labels.
 */
#include "services/dental/RelAtendDentista.h"

#include "core/data/UnionRecord.h"
#include "core/forms/EnvioEmails.h"
#include "core/forms/FormOpener.h"
#include "core/online/FuncoesRede.h"
#include "platform/db/Database.h"
#include "platform/dbui/CheckList.h"
#include "platform/ui/BarButton.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/SelectOnEntry.h"
#include "platform/ui/TempFolder.h"
#include "registries/labels/RelEtiqSoc.h"
#include "services/dental/AgendaDias.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QToolBar>
#include <QToolButton>

namespace dental {

db::SqlText ConsultaAtendimentos(const QDate& de, const QDate& ate)
{
    db::SqlText q;
    // DISTINCT over the keys and names folds the many appointments of one patient in the period
    // into a single row.
    q.line(QStringLiteral("SELECT DISTINCT A.Tipo_ID, A.Socio_ID, A.Dependente_ID, S.Nome AS Socio, "
                          "COALESCE(DP.Nome, '') AS Dependente"));
    q.line(QStringLiteral("FROM Agenda A"));
    // An inner join, so an appointment whose Tipo_ID and Socio_ID match no member row (an empty
    // slot, for instance) produces no row.
    q.line(QStringLiteral("JOIN Socios S ON S.Socio_ID = A.Socio_ID AND S.Tipo_ID = A.Tipo_ID"));
    // A left join, so the member's own appointment still gives a row, with Dependente turned into
    // '' by the COALESCE above.
    q.line(QStringLiteral("LEFT JOIN Dependentes DP ON DP.Socio_ID = A.Socio_ID AND DP.Tipo_ID = A.Tipo_ID "
                          "AND DP.Dependente_ID = A.Dependente_ID"));
    // The range is half-open: at or after the first bound and strictly before the second, so no
    // moment is counted twice at the boundary.
    q.line(QStringLiteral("WHERE A.DataHora >= ? AND A.DataHora < ?"), {inicioDoDia(de), depoisDoDia(ate)});
    q.line(QStringLiteral("AND S.Nome IS NOT NULL AND S.Nome <> ''"));
    // The keys after each name keep two members of the same name apart and keep each member's
    // dependants together under him.
    q.line(QStringLiteral("ORDER BY S.Nome COLLATE PTBR, A.Tipo_ID, A.Socio_ID, Dependente COLLATE PTBR, A.Dependente_ID"));
    return q;
}

QString TituloAtendimentos(const QDate& de, const QDate& ate)
{
    return QStringLiteral("Relação de Sócios consultados no período de ") + de.toString(QStringLiteral("dd/MM/yyyy"))
        + QStringLiteral(" até ") + ate.toString(QStringLiteral("dd/MM/yyyy"));
}

report::Listing ListagemAtendimentos(const QString& titulo)
{
    report::Listing l;
    l.name = QStringLiteral("Relação de Socios Agendados no Dentista");
    l.title = titulo;
    // Every margin is set to 6.35, in whatever unit PageSetup uses.
    l.page = report::PageSetup::a4().withMargins(6.35, 6.35, 6.35, 6.35);
    // The first field of each column must match an alias in ConsultaAtendimentos ("Socio",
    // "Dependente"); the second is the heading and the third the width, 98 each.
    l.columns = {{QStringLiteral("Socio"), QStringLiteral("Sócio"), 98},
                 {QStringLiteral("Dependente"), QStringLiteral("Dependente"), 98}};
    return l;
}

db::SqlText ConsultaEtiqAtendimentos(const QDate& de, const QDate& ate, bool porCodigo)
{
    // The period picks the appointments (by their moment), not the member type: "+" keeps the
    // type's index, which holds nearly every appointment, out of the plan.
    db::SqlText q;
    q.line(QStringLiteral("SELECT S.Socio_ID, S.Nome, S.Endereco, S.Numero, S.Complemento, S.CEP, S.Bairro, M.Nome AS Cidade, "
                          "U.Sigla AS UF"));
    q.line(QStringLiteral("FROM Socios S"));
    q.line(QStringLiteral("LEFT JOIN Municipios M ON M.Municipio_ID = S.Municipio_ID"));
    q.line(QStringLiteral("LEFT JOIN UFs U ON U.UF_ID = M.UF_ID"));
    // Only Socio_ID is taken from the appointments, so a dependant's appointment also brings in
    // his member. IN keeps each member once, however many appointments he has.
    q.line(QStringLiteral("WHERE S.Tipo_ID = 0 AND S.Socio_ID IN (SELECT A.Socio_ID FROM Agenda A WHERE +A.Tipo_ID = 0 "
                          "AND A.DataHora >= ? AND A.DataHora < ?)"),
           {inicioDoDia(de), depoisDoDia(ate)});
    // In name order, Socio_ID breaks ties between members with the same name.
    q.line(porCodigo ? QStringLiteral("ORDER BY S.Socio_ID") : QStringLiteral("ORDER BY S.Nome COLLATE PTBR, S.Socio_ID"));
    return q;
}

} // namespace dental

// Builds the "Período" group and puts it at row `linha`, column 0 of `grade`; dtDe and dtAte stay
// null until this runs.
void PeriodoDentista::monta(QWidget* pai, QGridLayout* grade, int linha)
{
    const QDate hoje = sysclock::today();
    auto* periodo = new QGroupBox(QStringLiteral("Período"), pai);
    auto* pl = new QHBoxLayout(periodo);
    // Takes the pointer by reference so that the members dtDe and dtAte themselves receive the new
    // editors.
    auto data = [&](QDateEdit*& d, const char* nome, const QString& rotulo, const QDate& valor) {
        d = new QDateEdit(valor, periodo);
        d->setObjectName(QLatin1String(nome));
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
        ui::selectOnEntry(d);
        pl->addWidget(new QLabel(rotulo, periodo));
        pl->addWidget(d);
    };
    data(dtDe, "dtDe", QStringLiteral("De"), QDate(hoje.year(), hoje.month(), 1));
    // daysInMonth gives the last day of the current month, so in a 30-day month the period runs
    // from day 1 to day 30, and February's length follows the year.
    data(dtAte, "dtAte", QStringLiteral("Até"), QDate(hoje.year(), hoje.month(), hoje.daysInMonth()));
    pl->addStretch(1);
    grade->addWidget(periodo, linha, 0);
}

// ---------------------------------------------------------------- attendance report

TformRelAtendDentista::TformRelAtendDentista(QWidget* parent) : TformRelatorioPagina(parent)
{
    setObjectName(QStringLiteral("formRelAtendDentista"));
    setWindowTitle(QStringLiteral("Relatório de Atendimentos Dentista"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* grade = new QGridLayout(Panel1);
    monta(Panel1, grade, 0);
    // The stretch on row 1 keeps the period group at the top when the form grows.
    grade->setRowStretch(1, 1);
    ui::showOnBar(btnemail, true);
    // The e-mail button runs the report with the Email output, which GeraRelatorio hands to
    // enviaPorEmail instead of emite.
    connect(btnemail, &QToolButton::clicked, this, [this] { executa(Email); });
    previewMaximizado = true;
    previewLarguraPagina = true;
    resize(420, 200);
}

void TformRelAtendDentista::GeraRelatorio(char saida)
{
    const QDate de = dtDe->date();
    const QDate ate = dtAte->date();
    // Only a reversed period is refused; De equal to Até gives a single day.
    if (ate < de) {
        ui::message(QStringLiteral("A data inicial do período não pode ser posterior à data final."), QStringLiteral("Erro"),
                    ui::Icon::Error, ui::Ok, this);
        return;
    }
    QSqlQuery q;
    // Forward-only is enough because rowsOf reads the result once, from start to end.
    q.setForwardOnly(true);
    // A failed query is thrown as db::Error carrying the driver's text, not shown as a message box
    // here.
    if (!dental::ConsultaAtendimentos(de, ate).exec(q))
        throw db::Error(QStringLiteral("Não foi possível ler os atendimentos."), q.lastError().text());
    const QList<report::Row> linhas = report::rowsOf(q);
    if (linhas.isEmpty()) {
        ui::message(QStringLiteral("Não existem sócios agendados no período indicado."), QStringLiteral("Atenção"),
                    ui::Icon::Warning, ui::Ok, this);
        return;
    }
    const report::Listing l = dental::ListagemAtendimentos(dental::TituloAtendimentos(de, ate));
    const report::Document documento = l.build(linhas);
    // Email takes its own path; every other output goes to emite with the same document.
    if (saida == Email)
        return enviaPorEmail(documento);
    emite(documento, saida);
}

void TformRelAtendDentista::enviaPorEmail(const report::Document& documento)
{
    // The setting chooses the sending mode: 0 uses the base form's Email output, 1 uses the
    // composer below, and any other value only shows a warning.
    const int tipo = registroSindicato().value(QStringLiteral("TipoEnvio_Email")).toInt();
    if (tipo == 0) {
        // Cleared so that the base form's Email output starts without a subject or recipients.
        assuntoEmail.clear();
        destinatariosEmail.clear();
        emite(documento, Email);
        return;
    }
    if (tipo != 1) {
        ui::message(TextoTipoEnvioEmailInvalido(), QStringLiteral("Atenção"), ui::Icon::Warning, ui::Ok, this);
        return;
    }
    TfrmEnvioEmails composer(this);
    composer.setAssunto(QStringLiteral("Atendimentos Dentista"));
    composer.pedeEndereco();
    if (ui::execDialog(&composer) != QDialog::Accepted)
        return;
    const QString assunto = composer.assunto();
    const QString mensagem = composer.mensagemHtml();
    // The address is trimmed, so an address made only of blanks counts as missing.
    const QString destinatario = composer.endereco().trimmed();
    if (destinatario.isEmpty()) {
        ui::message(QStringLiteral("Informe o e-mail do destinatário."), QStringLiteral("Atenção"), ui::Icon::Warning, ui::Ok,
                    this);
        return;
    }
    // An empty path means the private temporary file could not be made, and nothing is sent.
    const QString anexo = ui::privateTempFile(QStringLiteral("Atendimentos Dentista.pdf"));
    if (anexo.isEmpty()) {
        ui::error(QStringLiteral("Não foi possível criar a pasta temporária."), QStringLiteral("Erro"), this);
        return;
    }
    forms::WaitCursor envio;
    bool arquivo = false;
    // EnviaPdfHTML returns an empty text on success. When it sets `arquivo`, its text is shown
    // alone; otherwise the text is shown as a failure to send to the recipient.
    const QString falha = EnviaPdfHTML(documento, anexo, assunto, mensagem, destinatario, &arquivo);
    // The normal cursor comes back before any message box, so the user does not see the wait
    // cursor over it.
    envio.restore();
    if (!falha.isEmpty()) {
        ui::error(arquivo ? falha : QStringLiteral("Erro ao enviar o e-mail para %1: %2").arg(destinatario, falha),
                  QStringLiteral("Erro"), this);
        return;
    }
    ui::message(QStringLiteral("E-mail enviado para %1.").arg(destinatario), QStringLiteral("Informação"), ui::Icon::Information,
                ui::Ok, this);
}

// ---------------------------------------------------------------- labels

TformRelEtiqSocDentista::TformRelEtiqSocDentista(QWidget* parent) : TformRelatorioPagina(parent)
{
    setObjectName(QStringLiteral("formRelEtiqSocDentista"));
    setWindowTitle(QStringLiteral("Etiquetas dos Sócios "));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* grade = new QGridLayout(Panel1);
    monta(Panel1, grade, 0);
    btnProcessar = new QPushButton(QStringLiteral("Processar"), Panel1);
    btnProcessar->setObjectName(QStringLiteral("btnProcessar"));
    // The grid has the period at row 0, column 0; Processar at row 0, column 1; the list at row 1
    // across both columns; and the select-all box at row 2.
    grade->addWidget(btnProcessar, 0, 1, Qt::AlignBottom);
    lvEtiq = new dbui::CheckList(Panel1);
    lvEtiq->setObjectName(QStringLiteral("lvEtiq"));
    lvEtiq->setColumns({QStringLiteral("Código"), QStringLiteral("Nome")}, {80, 320});
    grade->addWidget(lvEtiq, 1, 0, 1, 2);
    CheckBox1 = new QCheckBox(QStringLiteral("Selecionar Todos"), Panel1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    lvEtiq->bindSelectAll(CheckBox1);
    grade->addWidget(CheckBox1, 2, 0);

    connect(btnProcessar, &QPushButton::clicked, this, ui::guarded([this] { CarregaLista(false); }, this));
    lvEtiq->header()->setSectionsClickable(true);
    connect(lvEtiq->header(), &QHeaderView::sectionClicked, this,
            [this](int coluna) { ui::guard([this, coluna] { CarregaLista(coluna == 0); }, this); });
    resize(480, 520);
}

void TformRelEtiqSocDentista::CarregaLista(bool porCodigo)
{
    forms::WaitCursor espera;
    PreencheListaEtiquetas(lvEtiq, CheckBox1, dental::ConsultaEtiqAtendimentos(dtDe->date(), dtAte->date(), porCodigo),
                           {QStringLiteral("Nome")}, EtiquetaSocio);
}

void TformRelEtiqSocDentista::rpRelatorioNewPage(int)
{
    // Each new page starts its line count at 1 again.
    linha = 1;
}

void TformRelEtiqSocDentista::GeraRelatorio(char saida)
{
    QList<labels::Label> etiquetas;
    // Only ticked rows become labels; each label is the string list stored under DataRole in the
    // row's column 0.
    lvEtiq->forEachChecked(
        [&etiquetas](QTreeWidgetItem* row) { etiquetas << row->data(0, dbui::CheckList::DataRole).toStringList(); });
    labels::setUpDotMatrix(rpRelatorio);
    // The title is trimmed because the window title ends in a space.
    rpRelatorio.setTitle(windowTitle().trimmed());
    // Only the Tela output opens a preview; the other outputs go out directly.
    rpRelatorio.setPreview(saida == Tela);
    rpRelatorio.open();
    labels::printDotMatrix(rpRelatorio, etiquetas);
    emiteTexto(saida);
}
