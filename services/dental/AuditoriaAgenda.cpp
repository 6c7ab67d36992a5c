/*
 * Shows the audit lines of one day, dentist and shift in a read-only dialog and prints them as an
 * A4 report previewed on the screen. abreAuditoria checks the session's audit right, replaces any
 * open instance of the window and runs Abre under a guard, deleting the window when that fails.
 * Abre reopens qrAuditoria with the query from auditQuery, and each record change or reset of that
 * dataset refreshes the upper fields through mostraAtual. btnImprimeClick copies the five stored
 * columns of every record into report rows for relatorioAuditoria, whose detail band grows with
 * the wrapped description.
 */
#include "services/dental/AuditoriaAgenda.h"

#include "core/data/Session.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/dbui/DBGrid.h"
#include "platform/report/Listing.h"
#include "platform/report/Output.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Prompter.h"
#include "services/dental/SatelliteQueries.h"
#include "services/dental/Satellites.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace dental {

namespace {

// Stored date to the dd/MM/yyyy text; the grid's calculated column and the report's detail band
// both use it, so they show the same form.
QString diaBr(const QVariant& v)
{
    return dates::toBr(dates::fromDb(v));
}
QString momentoBr(const QVariant& v)
{
    // An invalid or missing timestamp gives an empty string, not the text of an invalid date.
    const QDateTime m = dates::dateTimeFromDb(v);
    return m.isValid() ? m.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) : QString();
}

// Columns of the report's first line, from the left margin: left edge and width (mm).
struct Coluna {
    double x, w;
};
// The columns touch: date 0–35, time 35–65, change moment 65–120, so the user column starts at
// kUsuarioX = 120, the right edge of kMomento, and the separators at 35, 65 and 120 match in
// header and detail.
constexpr Coluna kData{0, 35}, kHora{35, 30}, kMomento{65, 55};
constexpr double kUsuarioX = 120;
constexpr double kLinha = 5;       // one line of values
// Height of one wrapped line of the description, smaller than kLinha because the description lines
// sit closer together.
constexpr double kLinhaMemo = 4.2; // one line of the description
const report::Font kFonte = report::Font::arial(9);

} // namespace

report::Document relatorioAuditoria(const QList<report::Row>& rows, const QDateTime& impresso)
{
    report::Report r(QStringLiteral("Relatório de Auditoria da Agenda"),
                     report::PageSetup::a4().withMargins(6.35, 6.35, 6.35, 6.35));
    r.rows = rows;
    // A day without audit lines still prints its page, with the header and the footer.
    if (rows.isEmpty())
        r.title.height = 0.1;
    // 22 mm holds the title (0–8), the column box (10–16) and the "Descrição" box (16–22), the
    // same two-part layout as each detail row.
    r.pageHeader.height = 22;
    r.pageHeader.draw = [](report::Canvas& c) {
        const double w = c.width();
        c.text({0, 0, w, 8}, QStringLiteral("Auditoria da Agenda de Dentistas"), report::Font::arial(14, true), Qt::AlignCenter);
        const report::Font f = report::Font::arial(9, true);
        c.box({0, 10, w, 6});
        c.text({kData.x, 10, kData.w, 6}, QStringLiteral("Data Agendada"), f, Qt::AlignCenter);
        c.text({kHora.x, 10, kHora.w, 6}, QStringLiteral("Hora Agendada"), f, Qt::AlignCenter);
        c.text({kMomento.x, 10, kMomento.w, 6}, QStringLiteral("Data e Hora da mudança"), f, Qt::AlignCenter);
        c.text({kUsuarioX + 1, 10, w - kUsuarioX - 1, 6}, QStringLiteral("Usuário"), f);
        for (double x : {kHora.x, kMomento.x, kUsuarioX})
            c.line(x, 10, x, 16);
        c.box({0, 16, w, 6});
        c.text({1, 16, w - 2, 6}, QStringLiteral("Descrição"), f);
    };
    // Counts the wrapped lines at the width less 2 mm, the 1 mm inset on each side the memo uses;
    // at least 1, so an empty description still gets one line of box.
    auto descricaoLinhas = [](const QString& texto, double largura) {
        return qMax(1, int(report::wrapText(texto, kFonte, largura - 2).size()));
    };
    // A4 less the margins: the width the detail band draws in.
    const double largura = r.page.printableMm().width();
    // Band height is 5 + lines × 4.2 + 2; three wrapped lines give 5 + 12.6 + 2 = 19.6 mm, while
    // the drawn box ends at 5 + 12.6 + 1 = 18.6, leaving 1 mm before the next row.
    r.detail.heightWhen = [descricaoLinhas, largura](const report::Context& ctx) {
        return kLinha + descricaoLinhas(ctx.value(QStringLiteral("Descricao")).toString(), largura) * kLinhaMemo + 2;
    };
    // The line count here comes from c.width() and in heightWhen from the printable width; the two
    // must agree or the box and the band height differ.
    r.detail.draw = [descricaoLinhas](report::Canvas& c) {
        const double w = c.width();
        // The raw context value is passed so diaBr can read the stored date; the time is cut to
        // its first five characters, "14:30:00" becoming "14:30".
        c.text({kData.x, 0, kData.w, kLinha}, diaBr(c.ctx().value(QStringLiteral("Data"))), kFonte, Qt::AlignCenter);
        c.text({kHora.x, 0, kHora.w, kLinha}, c.field(QStringLiteral("Hora")).left(5), kFonte, Qt::AlignCenter);
        c.text({kMomento.x, 0, kMomento.w, kLinha}, momentoBr(c.ctx().value(QStringLiteral("DataHora"))), kFonte,
               Qt::AlignCenter);
        c.text({kUsuarioX + 1, 0, w - kUsuarioX - 1, kLinha}, c.field(QStringLiteral("Usuario")), kFonte);
        for (double x : {kHora.x, kMomento.x, kUsuarioX})
            c.line(x, 0, x, kLinha);
        const QString descricao = c.field(QStringLiteral("Descricao"));
        const double altura = descricaoLinhas(descricao, w) * kLinhaMemo;
        c.box({0, kLinha, w, altura + 1});
        // The description is added as a word-wrapped, top-left item inside the box drawn just
        // above it, inset 0.5 mm from its top.
        report::TextItem memo;
        memo.rect = QRectF(1, kLinha + 0.5, w - 2, altura);
        memo.text = descricao;
        memo.font = kFonte;
        memo.align = Qt::AlignLeft | Qt::AlignTop;
        memo.wordWrap = true;
        c.add(memo);
    };
    r.pageFooter.height = 8;
    // The print moment is captured once, so every page's footer shows the same stamp, with "page
    // of pages" on the right half.
    r.pageFooter.draw = [impresso](report::Canvas& c) {
        const report::Font f = report::Font::arial(8);
        c.text({0, 2, c.width() / 2, 5},
               QStringLiteral("Impresso em : %1 às %2")
                   .arg(impresso.date().toString(QStringLiteral("dd/MM/yyyy")),
                        impresso.time().toString(QStringLiteral("hh:mm:ss"))),
               f);
        c.text({c.width() / 2, 2, c.width() / 2, 5}, c.ctx().pageOfPages(), f, Qt::AlignRight | Qt::AlignVCenter);
    };
    return r.build();
}

} // namespace dental

TfrmAuditoriaAgenda::TfrmAuditoriaAgenda(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAuditoriaAgenda"));
    setWindowTitle(QStringLiteral("Auditoria da Agenda de Dentistas"));
    resize(760, 520);

    // Every upper field is read-only; they only mirror the grid's current record.
    auto campo = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        return e;
    };
    edtData = campo("edtData");
    edtHora = campo("edtHora");
    edtDataHora = campo("edtDataHora");
    edtUsuario = campo("edtUsuario");
    memDescricao = new QPlainTextEdit(this);
    memDescricao->setObjectName(QStringLiteral("memDescricao"));
    memDescricao->setReadOnly(true);
    memDescricao->setMaximumHeight(80);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Data Agendamento"), edtData);
    form->addRow(QStringLiteral("Hora Agendamento"), edtHora);
    form->addRow(QStringLiteral("Data e Hora da mudança"), edtDataHora);
    form->addRow(QStringLiteral("Usuário"), edtUsuario);
    form->addRow(QStringLiteral("Descrição"), memDescricao);

    qrAuditoria = new db::Dataset(this);
    qrAuditoria->setObjectName(QStringLiteral("qrAuditoria"));
    // Formatted copies of Data and DataHora for the grid; the report reads the raw columns and
    // formats them itself.
    qrAuditoria->addCalculated(QStringLiteral("ccData"),
                               [](const db::Dataset& d) { return QVariant(dental::diaBr(d.value(QStringLiteral("Data")))); });
    qrAuditoria->addCalculated(QStringLiteral("ccDataHora"), [](const db::Dataset& d) {
        return QVariant(dental::momentoBr(d.value(QStringLiteral("DataHora"))));
    });
    grdAuditoria = new dbui::DBGrid(qrAuditoria, this);
    grdAuditoria->setObjectName(QStringLiteral("grdAuditoria"));
    grdAuditoria->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdAuditoria->setColumns({{QStringLiteral("ccData"), QStringLiteral("Data Agendada"), 90, Qt::AlignCenter},
                              {QStringLiteral("Hora"), QStringLiteral("Hora Agendada"), 90, Qt::AlignCenter},
                              {QStringLiteral("ccDataHora"), QStringLiteral("Data e Hora"), 150, Qt::AlignCenter},
                              {QStringLiteral("Usuario"), QStringLiteral("Usuário"), 110},
                              {QStringLiteral("Descricao"), QStringLiteral("Descrição"), 300}});

    btnImprime = new QPushButton(QStringLiteral("&Imprime"), this);
    btnImprime->setObjectName(QStringLiteral("btnImprime"));
    btnSair = new QPushButton(QStringLiteral("&Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    // With auto-default off, Enter in the dialog presses neither button.
    btnSair->setAutoDefault(false);
    btnImprime->setAutoDefault(false);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnImprime);
    botoes->addWidget(btnSair);

    auto* all = new QVBoxLayout(this);
    all->addLayout(form);
    all->addWidget(grdAuditoria, 1);
    all->addLayout(botoes);

    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnImprime, &QPushButton::clicked, this, ui::guarded([this] { btnImprimeClick(); }, this));
    // Both signals refresh the fields, so they follow moving through the grid and reopening the
    // query.
    connect(qrAuditoria, &db::Dataset::recordChanged, this, [this] { mostraAtual(); });
    connect(qrAuditoria, &db::Dataset::dataReset, this, [this] { mostraAtual(); });
}

void TfrmAuditoriaAgenda::Abre(const QDate& dia, int dentista, int turno)
{
    const db::SqlText q = dental::auditQuery(dia, dentista, turno);
    // The dataset is closed before the new query is set, so open runs the day, dentist and shift
    // just asked for.
    qrAuditoria->close();
    qrAuditoria->setQuery(q.sql, q.values);
    qrAuditoria->open();
    // Refreshes the fields directly after opening, whatever signals open emits.
    mostraAtual();
}

void TfrmAuditoriaAgenda::mostraAtual()
{
    // A closed dataset, an empty one or no current row clears all five fields.
    const bool tem = qrAuditoria->isOpen() && !qrAuditoria->isEmpty() && qrAuditoria->row() >= 0;
    edtData->setText(tem ? qrAuditoria->value(QStringLiteral("ccData")).toString() : QString());
    edtHora->setText(tem ? qrAuditoria->value(QStringLiteral("Hora")).toString() : QString());
    edtDataHora->setText(tem ? qrAuditoria->value(QStringLiteral("ccDataHora")).toString() : QString());
    edtUsuario->setText(tem ? qrAuditoria->value(QStringLiteral("Usuario")).toString() : QString());
    memDescricao->setPlainText(tem ? qrAuditoria->value(QStringLiteral("Descricao")).toString() : QString());
}

void TfrmAuditoriaAgenda::btnImprimeClick()
{
    QList<report::Row> rows;
    const QStringList campos{QStringLiteral("Data"), QStringLiteral("Hora"), QStringLiteral("DataHora"),
                             QStringLiteral("Usuario"), QStringLiteral("Descricao")};
    // A closed dataset gives no rows, and the report then prints its empty page.
    for (int i = 0; qrAuditoria->isOpen() && i < qrAuditoria->recordCount(); ++i) {
        report::Row row;
        // Raw values, not the calculated columns: relatorioAuditoria formats Data and DataHora
        // itself.
        for (const QString& c : campos)
            row.insert(c, qrAuditoria->valueAt(i, c));
        rows.append(row);
    }
    const report::Document doc = dental::relatorioAuditoria(rows, sysclock::now());
    report::OutputOptions options;
    options.device = QStringLiteral("Screen");
    options.parent = this;
    options.previewMaximized = true;
    options.previewPageWidth = true;
    // The report goes to the screen preview, maximized and fitted to the page width.
    const report::OutputResult result = report::output(doc, options);
    // A failure is shown only when it carries a message; a failed result with an empty error
    // passes silently.
    if (!result.ok && !result.error.isEmpty())
        ui::error(result.error, QStringLiteral("Erro"), this);
}

void TfrmAuditoriaAgenda::keyPressEvent(QKeyEvent* event)
{
    // Escape closes the dialog as a rejection and is not passed on.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

namespace dental {

void abreAuditoria(QWidget* book, const QDate& dia, int dentistaId, int turnoId)
{
    // The book shows its button only to users with the right; the window checks it as well.
    if (!session().AuditoriaDentista) {
        ui::warning(QStringLiteral("Usuário sem permissão para ver a auditoria da agenda de dentistas."),
                    QStringLiteral("Atenção"), book);
        return;
    }
    // Any earlier window is deleted first, so each call gets a new one parented to this book.
    delete forms::instance<TfrmAuditoriaAgenda>();
    forms::create<TfrmAuditoriaAgenda>(detail::parentOf(book));
    // When Abre fails the window is deleted and never shown.
    if (!ui::guard([&] { forms::instance<TfrmAuditoriaAgenda>()->Abre(dia, dentistaId, turnoId); }, book)) {
        delete forms::instance<TfrmAuditoriaAgenda>();
        return;
    }
    detail::runAndFree<TfrmAuditoriaAgenda>();
}

} // namespace dental
