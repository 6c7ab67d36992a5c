/*
 * Counts active employers and members with five separate COUNT queries and shows each count next
 * to its caption. The "Sócios Ativos" and "Sócios Inativos Trabalhando" labels, and their
 * captions, get this form as event filter, so a mouse release on either opens a preview listing of
 * the members behind that count. Each listing runs the query whose WHERE clause matches its count.
 * Any db::Error thrown while counting or reading is raised inside ui::guard.
 */
#include "registries/listings/TotalAtivos.h"

#include "core/forms/FormOpener.h"
#include "core/forms/Listagem.h"
#include "platform/db/Database.h"
#include "platform/report/Output.h"
#include "platform/ui/BarButton.h"
#include "platform/ui/Guarded.h"

#include <QApplication>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QSqlError>
#include <QSqlQuery>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Runs one scalar query forward-only and returns the first column of its first row as a 64-bit
// count. A failed exec, or a result with no row, throws db::Error carrying the driver's message.
qint64 conta(const QString& sql)
{
    QSqlQuery q;
    q.setForwardOnly(true);
    if (!q.exec(sql) || !q.next())
        throw db::Error(QStringLiteral("Não foi possível contar os registros."), q.lastError().text());
    return q.value(0).toLongLong();
}

// Correlated EXISTS fragment that needs the outer query to alias Socios as S. It is true when the
// member (same Tipo_ID and Socio_ID) has an employment row with an admission date and no dismissal
// date. Because it is EXISTS, a member with several open periods still counts once.
const char* const kTrabalhando = "EXISTS (SELECT 1 FROM PatronalSocio PS WHERE PS.Tipo_ID = S.Tipo_ID AND "
                                 "PS.Socio_ID = S.Socio_ID AND PS.DataAdmissao IS NOT NULL AND PS.DataDemissao IS NULL)";
// Unlike kTrabalhando, this does not require an admission date. Through the join, it only accepts
// employment rows whose Patronal_ID exists in Patronais.
const char* const kInativoTrabalhando =
    "EXISTS (SELECT 1 FROM PatronalSocio PS JOIN Patronais P ON P.Patronal_ID = PS.Patronal_ID "
    "WHERE PS.Tipo_ID = S.Tipo_ID AND PS.Socio_ID = S.Socio_ID AND PS.DataDemissao IS NULL)";
} // namespace

// The counts run in order, and the first failing query throws out of this function, so no partial
// TotaisAtivos is returned.
TotaisAtivos CalculaTotaisAtivos()
{
    TotaisAtivos t;
    t.empresasAtivas = conta(QStringLiteral("SELECT COUNT(Patronal_ID) FROM Patronais WHERE Ativo = 1"));
    t.sociosAtivos = conta(QStringLiteral("SELECT COUNT(*) FROM Socios WHERE Ativo = 1 AND Tipo_ID = 0"));
    t.sociosTrabalhando = conta(QStringLiteral("SELECT COUNT(*) FROM Socios S WHERE S.Ativo = 1 AND S.Tipo_ID = 0 AND ")
                                + QLatin1String(kTrabalhando));
    t.sociosUsuarios = conta(QStringLiteral("SELECT COUNT(*) FROM Socios WHERE Ativo = 1 AND Tipo_ID = 1"));
    // No Tipo_ID filter here, so inactive members of every type are counted, unlike the three
    // member counts above.
    t.inativosTrabalhando =
        conta(QStringLiteral("SELECT COUNT(*) FROM Socios S WHERE S.Ativo = 0 AND ") + QLatin1String(kInativoTrabalhando));
    return t;
}

// Uses the same WHERE as the sociosAtivos count, so the listing has exactly the counted rows.
db::SqlText ConsultaSociosAtivos()
{
    db::SqlText q;
    q.line(QStringLiteral("SELECT Socio_ID, Nome FROM Socios WHERE Ativo = 1 AND Tipo_ID = 0 ORDER BY Socio_ID"));
    return q;
}

// Uses the same fragment as the inactivosTrabalhando count. Since members of any type qualify,
// rows are ordered by Socio_ID and then Tipo_ID, and a code shared by two types appears twice.
db::SqlText ConsultaInativosTrabalhando()
{
    db::SqlText q;
    q.line(QStringLiteral("SELECT S.Socio_ID, S.Nome FROM Socios S WHERE S.Ativo = 0 AND ") + QLatin1String(kInativoTrabalhando));
    q.line(QStringLiteral("ORDER BY S.Socio_ID, S.Tipo_ID"));
    return q;
}

report::Listing ListagemTotalAtivos(const QString& titulo, const QString& subtitulo)
{
    report::Listing l;
    l.name = titulo;
    // The 16 mm letterhead holds the title at the top, the subtitle 8 below it and a rule at 14.5,
    // just above where the columns start.
    l.letterheadMm = 16;
    l.letterhead = [titulo, subtitulo](report::Canvas& c) {
        c.text({0, 0, c.width(), 7}, titulo, report::Font::arial(12, true), Qt::AlignCenter);
        c.text({0, 8, c.width(), 5}, subtitulo, report::Font::arial(9), Qt::AlignCenter);
        c.line(0, 14.5, c.width(), 14.5);
    };
    l.columns = {
        {QStringLiteral("Socio_ID"), QStringLiteral("Matrícula"), 25, Qt::AlignRight, report::Format::Integer},
        {QStringLiteral("Nome"), QStringLiteral("Nome"), 140},
    };
    return l;
}

TFormTotalAtivos::TFormTotalAtivos(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormTotalAtivos"));
    setWindowTitle(QStringLiteral("Total Ativos"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* barra = new QToolBar(this);
    btnSai = ui::barButton(barra, "btnSai", QStringLiteral("     &Sair     "));
    layout->addWidget(barra);
    connect(btnSai, &QToolButton::clicked, this, &QWidget::close);

    auto* form = new QFormLayout;
    // Adds one caption/value row to the form. For clickable rows, the value and its caption both
    // get the pointing cursor and this form as event filter. The caption is named after the value
    // plus "Titulo", so the prefix test in eventFilter catches clicks on either.
    auto valor = [this, form](const char* name, const QString& caption, bool clicavel) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        if (clicavel) {
            l->setCursor(Qt::PointingHandCursor);
            l->installEventFilter(this);
        }
        auto* titulo = new QLabel(caption, this);
        if (clicavel) {
            titulo->setCursor(Qt::PointingHandCursor);
            titulo->setObjectName(QLatin1String(name) + QStringLiteral("Titulo"));
            titulo->installEventFilter(this);
        }
        form->addRow(titulo, l);
        return l;
    };
    lbEmpAtivas = valor("lbEmpAtivas", QStringLiteral("Empresas Ativas:"), false);
    lbSocAtivos = valor("lbSocAtivos", QStringLiteral("Sócios Ativos:"), true);
    lbSocTrabalhando = valor("lbSocTrabalhando", QStringLiteral("Sócios Trabalhando:"), false);
    lblSocUsuario = valor("lblSocUsuario", QStringLiteral("Sócios Usuários:"), false);
    lblSocInativoTrabalhando = valor("lblSocInativoTrabalhando", QStringLiteral("Sócios Inativos Trabalhando:"), true);
    layout->addLayout(form);

    // The wait cursor stays up while the five counts run synchronously in the constructor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ui::guard([this] {
        const TotaisAtivos t = CalculaTotaisAtivos();
        lbEmpAtivas->setText(QString::number(t.empresasAtivas));
        lbSocAtivos->setText(QString::number(t.sociosAtivos));
        lbSocTrabalhando->setText(QString::number(t.sociosTrabalhando));
        lblSocUsuario->setText(QString::number(t.sociosUsuarios));
        lblSocInativoTrabalhando->setText(QString::number(t.inativosTrabalhando));
    });
    QApplication::restoreOverrideCursor();
    forms::setPlacement(this, forms::Placement::TopLeft);
    resize(320, 200);
}

// Dispatches on mouse release only, by object name prefix, so "lbSocAtivosTitulo" reaches the same
// handler as "lbSocAtivos". The event is always passed on to QWidget, so it is never consumed
// here.
bool TFormTotalAtivos::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const QString nome = watched->objectName();
        if (nome.startsWith(QStringLiteral("lbSocAtivos")))
            lbSocAtivosClick();
        else if (nome.startsWith(QStringLiteral("lblSocInativoTrabalhando")))
            lblSocInativoTrabalhandoClick();
    }
    return QWidget::eventFilter(watched, event);
}

namespace {
// Reads every row of the query forward-only and previews them through the two-column listing, with
// the form as parent. A query that fails throws db::Error instead of showing an empty listing.
void mostra(const db::SqlText& consulta, const QString& titulo, const QString& subtitulo, QWidget* parent)
{
    ui::guard([&] {
        QSqlQuery q;
        q.setForwardOnly(true);
        if (!consulta.exec(q))
            throw db::Error(QStringLiteral("Não foi possível ler os sócios."), q.lastError().text());
        report::preview(ListagemTotalAtivos(titulo, subtitulo).build(report::rowsOf(q)), parent);
    });
}
} // namespace

void TFormTotalAtivos::lbSocAtivosClick()
{
    mostra(ConsultaSociosAtivos(), QStringLiteral("Listagem de Sócios"),
           QStringLiteral("Apenas Sócios com campo Situação = Ativa"), this);
}

void TFormTotalAtivos::lblSocInativoTrabalhandoClick()
{
    mostra(ConsultaInativosTrabalhando(), QStringLiteral("Listagem de Sócios Inativos Trabalhando"),
           QStringLiteral("Apenas Sócios com campo Situação = Inativa e que não tem data de Demissão no Patronal"), this);
}
