/*
 * Searches appointments by period, member number and patient name, and reruns the query on every
 * change to a filter. filtro reads the controls into a SearchFilter and searchQuery turns it into
 * SQL. The dataset reads 200 rows per page and computes display columns for the date, the weekday
 * name and the emergency flag. A double click passes the row's day, dentist and shift to the
 * MostraAgenda callback, then accepts the dialog. FormCreate resets the filters while m_limpando
 * is set, then searches once.
 */
#include "services/dental/ProcPacienteDentista.h"

#include "platform/db/Dataset.h"
#include "platform/dbui/DBGrid.h"
#include "platform/dbui/DataControls.h"
#include "platform/ui/BarButton.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Guarded.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The weekday column is written in red.
class RedText : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Setting both the normal and the highlighted colour keeps the weekday red on a selected row
    // as well.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->palette.setColor(QPalette::Text, Qt::red);
        option->palette.setColor(QPalette::HighlightedText, Qt::red);
    }
};

} // namespace

TformProcPacienteDentista::TformProcPacienteDentista(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("formProcPacienteDentista"));
    setWindowTitle(QStringLiteral("Pesquisa de Pacientes"));
    resize(900, 480);

    auto* bar = new QToolBar(this);
    btnFechar = ui::barButton(bar, "btnFechar", QStringLiteral("&Fechar"), {.style = Qt::ToolButtonTextOnly});
    connect(btnFechar, &QToolButton::clicked, this, &QDialog::reject);

    auto* periodo = new QGroupBox(QStringLiteral("Período"), this);
    auto* pl = new QHBoxLayout(periodo);
    // The helper adds one labelled date edit with its "Hoje" and "Limpar" buttons to the period
    // box, hands the buttons back through the reference parameters and returns the edit.
    auto data = [this, pl](const QString& label, const char* name, const char* hoje, const char* limpar, QPushButton*& bHoje,
                           QPushButton*& bLimpar) {
        auto* edit = new dbui::DBDateEdit(nullptr, QString(), this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setMaximumWidth(130);
        bHoje = new QPushButton(QStringLiteral("Hoje"), this);
        bHoje->setObjectName(QString::fromLatin1(hoje));
        bLimpar = new QPushButton(QStringLiteral("Limpar"), this);
        bLimpar->setObjectName(QString::fromLatin1(limpar));
        pl->addWidget(new QLabel(label, this));
        pl->addWidget(edit);
        pl->addWidget(bHoje);
        pl->addWidget(bLimpar);
        connect(bHoje, &QPushButton::clicked, this, [edit] { edit->setDate(sysclock::today()); });
        connect(bLimpar, &QPushButton::clicked, this, [edit] { edit->clearDate(); });
        return edit;
    };
    dtDe = data(QStringLiteral("De"), "dtDe", "btnHojeDe", "btnLimparDe", btnHojeDe, btnLimparDe);
    dtAte = data(QStringLiteral("Até"), "dtAte", "btnHojeAte", "btnLimparAte", btnHojeAte, btnLimparAte);

    edtMatricula = new QLineEdit(this);
    edtMatricula->setObjectName(QStringLiteral("edtMatricula"));
    // At most nine digits are accepted, so the number always fits the toLongLong in filtro; an
    // empty field gives 0.
    edtMatricula->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), edtMatricula));
    edtMatricula->setMaximumWidth(110);
    edtNome = new QLineEdit(this);
    edtNome->setObjectName(QStringLiteral("edtNome"));
    edtNome->setMaxLength(60);
    auto* filtros = new QHBoxLayout;
    filtros->addWidget(periodo);
    auto* ml = new QVBoxLayout;
    ml->addWidget(new QLabel(QStringLiteral("Matrícula"), this));
    ml->addWidget(edtMatricula);
    auto* nl = new QVBoxLayout;
    nl->addWidget(new QLabel(QStringLiteral("Nome do paciente"), this));
    nl->addWidget(edtNome);
    filtros->addLayout(ml);
    filtros->addLayout(nl, 1);

    qrPesquisa = new db::Dataset(this);
    qrPesquisa->setObjectName(QStringLiteral("qrPesquisa"));
    qrPesquisa->setPageSize(200);
    // Each calculated column is derived from the row's raw value, and the grid shows it in place
    // of the raw one.
    qrPesquisa->addCalculated(QStringLiteral("ccData"), [](const db::Dataset& d) {
        return QVariant(dates::toBr(dates::fromDb(d.value(QStringLiteral("Data")))));
    });
    qrPesquisa->addCalculated(QStringLiteral("ccDiaSemana"), [](const db::Dataset& d) {
        return QVariant(dental::nomeDiaSemana(d.value(QStringLiteral("DiaSemana")).toInt()));
    });
    qrPesquisa->addCalculated(QStringLiteral("ccEmergencia"), [](const db::Dataset& d) {
        return QVariant(dental::simNao(d.value(QStringLiteral("Emergencia"))));
    });
    grdPesquisa = new dbui::DBGrid(qrPesquisa, this);
    grdPesquisa->setObjectName(QStringLiteral("grdPesquisa"));
    grdPesquisa->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Each entry gives the field, the title, the width in pixels and an optional alignment.
    grdPesquisa->setColumns({{QStringLiteral("ccData"), QStringLiteral("Dia"), 80, Qt::AlignCenter},
                             {QStringLiteral("ccDiaSemana"), QStringLiteral("Dia da Semana"), 110},
                             {QStringLiteral("Hora"), QStringLiteral("Hora"), 50, Qt::AlignCenter},
                             {QStringLiteral("Turno"), QStringLiteral("Turno"), 80},
                             {QStringLiteral("Dentista"), QStringLiteral("Dentista"), 170},
                             {QStringLiteral("Socio_ID"), QStringLiteral("Matrícula"), 70},
                             {QStringLiteral("Paciente"), QStringLiteral("Paciente"), 220},
                             {QStringLiteral("ccEmergencia"), QStringLiteral("Emerg."), 50, Qt::AlignCenter}});
    // Index 1 is the weekday column in the order of setColumns, so reordering those entries means
    // moving this index too.
    grdPesquisa->setItemDelegateForColumn(1, new RedText(grdPesquisa));

    auto* all = new QVBoxLayout(this);
    all->setMenuBar(bar);
    all->addLayout(filtros);
    all->addWidget(grdPesquisa, 1);

    // One guarded handler serves all four filters, so every keystroke in the number or the name
    // reruns the query.
    auto pesquisa = ui::guarded([this] { Pesquisa(); }, this);
    connect(dtDe, &dbui::DBDateEdit::dateChanged, this, pesquisa);
    connect(dtAte, &dbui::DBDateEdit::dateChanged, this, pesquisa);
    connect(edtMatricula, &QLineEdit::textChanged, this, pesquisa);
    connect(edtNome, &QLineEdit::textChanged, this, pesquisa);
    connect(grdPesquisa, &dbui::DBGrid::rowActivated, this, ui::guarded([this] { grdPesquisaDblClick(); }, this));
}

void TformProcPacienteDentista::FormCreate()
{
    // m_limpando stops the searches that each reset would otherwise start. edtNome is left as it
    // is.
    m_limpando = true;
    dtDe->clearDate();
    dtAte->clearDate();
    edtMatricula->clear();
    m_limpando = false;
    // A single search runs with the reset filters.
    ui::guard([this] { Pesquisa(); }, this);
}

dental::SearchFilter TformProcPacienteDentista::filtro() const
{
    dental::SearchFilter f;
    f.de = dtDe->date();
    f.ate = dtAte->date();
    f.matricula = edtMatricula->text().toLongLong();
    f.nome = edtNome->text();
    return f;
}

void TformProcPacienteDentista::Pesquisa()
{
    if (m_limpando)
        return;
    const db::SqlText q = dental::searchQuery(filtro());
    // The dataset is closed before its query is replaced, then opened again.
    qrPesquisa->close();
    qrPesquisa->setQuery(q.sql, q.values);
    qrPesquisa->open();
}

void TformProcPacienteDentista::grdPesquisaDblClick()
{
    // Nothing happens without an open, non-empty result that has a current row.
    if (!qrPesquisa->isOpen() || qrPesquisa->isEmpty() || qrPesquisa->row() < 0)
        return;
    // DentistaID and TurnoID are read from the current row, although the grid shows no column for
    // either.
    const QDate dia = dates::fromDb(qrPesquisa->value(QStringLiteral("Data")));
    const int dentista = qrPesquisa->value(QStringLiteral("DentistaID")).toInt();
    const int turno = qrPesquisa->value(QStringLiteral("TurnoID")).toInt();
    // Without a callback the dialog simply closes.
    if (MostraAgenda)
        MostraAgenda(dia, dentista, turno);
    accept();
}

namespace dental {

void abreProcura(QWidget* book, const MostraAgenda& mostra)
{
    // Any earlier instance is deleted, so every call starts with fresh filters and the new
    // callback.
    delete forms::instance<TformProcPacienteDentista>();
    forms::create<TformProcPacienteDentista>(detail::parentOf(book));
    // The callback is set before the dialog runs, because the double click depends on it.
    forms::instance<TformProcPacienteDentista>()->MostraAgenda = mostra;
    detail::runAndFree<TformProcPacienteDentista>();
}

} // namespace dental
