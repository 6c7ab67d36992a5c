/*
 * Builds the SMS sending form and the helpers it rests on. ConsultaSMSSocios selects the members
 * with a mobile number. MontaListaSocios keeps those whose number celular::utilizavel accepts and
 * stores an InfoSocio in each row. EnviaSMSSocios walks the ticked rows, calls EnviaSMS once per
 * member key, and sorts each result with MensagemResultadoSMS and FalhaDoDestinatario. The
 * m_enviando flag is set for the whole run: while it is set, closeEvent refuses to close and a
 * second send returns at once. PintaMarcadasSMS keeps ticked rows painted, so unticking an
 * accepted row also clears its colour.
 */
#include "registries/mailings/EnviaSMSSocios.h"

#include "core/data/UnionRecord.h"
#include "core/forms/FormOpener.h"
#include "core/forms/LookupCombo.h"
#include "core/online/Celular.h"
#include "platform/db/Database.h"
#include "platform/dbui/CheckList.h"
#include "platform/net/Http.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Prompter.h"
#include "registries/listings/RelRecebimentos.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVBoxLayout>

namespace {

// TextoSMS cuts longer messages to this many characters; a shorter message is sent as typed.
constexpr int kTamanhoSMS = 150;

// Correlated subquery on the member's own employment rows, matched by both Tipo_ID and Socio_ID;
// callers append further AND conditions inside the parentheses of EXISTS.
const char* const kEmpregoDoSocio = "SELECT 1 FROM PatronalSocio X WHERE X.Tipo_ID = S.Tipo_ID AND X.Socio_ID = S.Socio_ID";

} // namespace

db::SqlText ConsultaSMSSocios(const FiltroSMSSocios& f)
{
    const QString emprego = QString::fromLatin1(kEmpregoDoSocio);
    db::SqlText q;
    q.line(QStringLiteral("SELECT S.Socio_ID, S.Tipo_ID, S.Nome AS Socio, S.TelefoneCelular, S.DataNascimento"));
    q.line(QStringLiteral("FROM Socios S"));
    q.line(QStringLiteral("WHERE S.TelefoneCelular IS NOT NULL AND S.TelefoneCelular <> ''"));
    // With an employer chosen, only members with an undismissed row at that employer are kept.
    // Otherwise the member needs no employment row at all, or at least one without a dismissal
    // date, so a member dismissed everywhere is left out.
    if (f.patronal.isValid() && !f.patronal.isNull())
        q.line(QStringLiteral("AND EXISTS (%1 AND X.DataDemissao IS NULL AND X.Patronal_ID = ?)").arg(emprego), {f.patronal});
    else
        q.line(QStringLiteral("AND (NOT EXISTS (%1) OR EXISTS (%1 AND X.DataDemissao IS NULL))").arg(emprego));
    // Birthday filters drop members with no birth date or with one not after the literal below.
    if (f.aniversario != FiltroAniversario::Todos) {
        q.line(QStringLiteral("AND S.DataNascimento IS NOT NULL AND S.DataNascimento > '1899-12-30'"));
        // Day and month are compared as two-digit text taken from hoje; for example, a hoje on the
        // 5th binds "05". Dia adds the day test and both Dia and Mes keep the month test, so Dia
        // means same day and same month.
        if (f.aniversario == FiltroAniversario::Dia)
            q.line(QStringLiteral("AND strftime('%d', S.DataNascimento) = ?"), {f.hoje.toString(QStringLiteral("dd"))});
        q.line(QStringLiteral("AND strftime('%m', S.DataNascimento) = ?"), {f.hoje.toString(QStringLiteral("MM"))});
    }
    // Tipo_ID and Socio_ID break ties between equal names, giving a fixed order for the list and
    // for the sending run.
    q.line(QStringLiteral("ORDER BY S.Nome COLLATE PTBR, S.Tipo_ID, S.Socio_ID"));
    return q;
}

QString TextoSMS(const QString& mensagem)
{
    // QString::left returns the whole string when it is shorter than the limit, so only text
    // beyond 150 characters is dropped.
    return mensagem.left(kTamanhoSMS);
}

QString MensagemResultadoSMS(const ResultadoSMS& r)
{
    // An unread reply is reported first, before enviado() or the status are looked at.
    if (!r.lido())
        return QStringLiteral("Não foi possível ler a resposta do serviço de SMS: o envio não foi confirmado.");
    if (r.enviado())
        return QString();
    // Statuses 0 to 5 index this table directly; for example, status "5" gives the credits
    // message.
    static const char* const mensagens[] = {
        "Não foi possível fazer a conexão com a internet!",
        "Usuário/Senha incorretos.",
        "Celular com números insuficientes.",
        "O campo mensagem está vazio.",
        "Erro desconhecido na inserção no banco de dados.",
        "Créditos Insuficientes para enviar a mensagem.",
    };
    bool ok = false;
    const int status = r.status.toInt(&ok);
    // Anything that is not a whole number from 0 to 5, such as "7" or an empty status, falls
    // through to the generic text that quotes the raw status.
    if (ok && status >= 0 && status <= 5)
        return QString::fromUtf8(mensagens[status]);
    return QStringLiteral("O serviço de SMS não aceitou a mensagem (situação %1).").arg(r.status);
}

bool FalhaDoDestinatario(const ResultadoSMS& r)
{
    // Only status "2", whose table message concerns the phone number, counts as a per-recipient
    // failure; every other refusal stops EnviaSMSSocios.
    return r.status == QLatin1String("2");
}

void PintaLinhaSMS(QTreeWidgetItem* item)
{
    // setBackground changes item data and so emits itemChanged, whose handler in PintaMarcadasSMS
    // calls back here; blocking the tree's signals while painting keeps that from recursing.
    const QSignalBlocker b(item->treeWidget());
    // An unticked row gets a default QBrush, which clears any earlier silver.
    const QBrush fundo = item->checkState(0) == Qt::Checked ? QBrush(QColor(192, 192, 192)) : QBrush();
    for (int c = 0; c < item->columnCount(); ++c)
        item->setBackground(c, fundo);
}

void PintaMarcadasSMS(dbui::CheckList* lista, QCheckBox* todos)
{
    // Only changes in column 0, where the tick lives, repaint the row; changes to other columns
    // are ignored.
    QObject::connect(lista, &QTreeWidget::itemChanged, lista, [](QTreeWidgetItem* item, int coluna) {
        if (coluna == 0)
            PintaLinhaSMS(item);
    });
    // A click on the select-all box repaints every row from its current tick state, covering rows
    // changed all at once.
    QObject::connect(todos, &QCheckBox::clicked, lista, [lista] {
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            PintaLinhaSMS(lista->topLevelItem(i));
    });
}

// ---------------------------------------------------------------- the form

namespace {

// Carried in each row's DataRole so sending needs no further query; telefone already holds the
// digits that EnviaSMS receives.
struct InfoSocio {
    qint64 socio = 0;
    int tipo = 0;
    QString primeiroNome;
    QString telefone; // digits only
};

} // namespace
// Lets InfoSocio travel in a QVariant through fromValue and value<InfoSocio>().
Q_DECLARE_METATYPE(InfoSocio)

TformEnviaSMSSocios::TformEnviaSMSSocios(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("formEnviaSMSSocios"));
    setWindowTitle(QStringLiteral("Envio de SMS"));
    // The form is deleted when closed, which is why closeEvent refuses while a send is running.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* grid = new QGridLayout(this);

    lcbPatronal = new LookupCombo(this);
    lcbPatronal->setObjectName(QStringLiteral("lcbPatronal"));
    PreparaComboPatronal(lcbPatronal);
    auto* gp = new QGroupBox(QStringLiteral("Patronal (F2 - Pesquisa)"), this);
    (new QHBoxLayout(gp))->addWidget(lcbPatronal);
    grid->addWidget(gp, 0, 0);

    auto* gf = new QGroupBox(QStringLiteral("Mostrar"), this);
    gf->setObjectName(QStringLiteral("rgFiltro"));
    auto* gfl = new QHBoxLayout(gf);
    rgFiltro = new QButtonGroup(this);
    rbTodos = new QRadioButton(QStringLiteral("Todos"), gf);
    rbAniversariantesDia = new QRadioButton(QStringLiteral("Aniversariantes do dia"), gf);
    rbAniversariantesMes = new QRadioButton(QStringLiteral("Aniversariantes do mês"), gf);
    int id = 0;
    rbTodos->setObjectName(QStringLiteral("rbTodos"));
    rbAniversariantesDia->setObjectName(QStringLiteral("rbAniversariantesDia"));
    rbAniversariantesMes->setObjectName(QStringLiteral("rbAniversariantesMes"));
    for (QRadioButton* b : {rbTodos, rbAniversariantesDia, rbAniversariantesMes}) {
        rgFiltro->addButton(b, id++);
        gfl->addWidget(b);
    }
    rbTodos->setChecked(true);
    grid->addWidget(gf, 1, 0);

    lvAgendamentos = new dbui::CheckList(this);
    lvAgendamentos->setObjectName(QStringLiteral("lvAgendamentos"));
    lvAgendamentos->setColumns({QStringLiteral("Sócio"), QStringLiteral("Data de Nasc."), QStringLiteral("Telefone")},
                               {400, 100, 100});
    grid->addWidget(lvAgendamentos, 2, 0);
    ckTodos = new QCheckBox(QStringLiteral("Selecionar todos"), this);
    ckTodos->setObjectName(QStringLiteral("ckTodos"));
    lvAgendamentos->bindSelectAll(ckTodos);
    grid->addWidget(ckTodos, 3, 0);

    auto* gm = new QGroupBox(QStringLiteral("Mensagem SMS"), this);
    memMensagem = new QPlainTextEdit(gm);
    memMensagem->setObjectName(QStringLiteral("memMensagem"));
    memMensagem->setFixedHeight(80);
    (new QVBoxLayout(gm))->addWidget(memMensagem);
    grid->addWidget(gm, 4, 0);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    btnEnviar = new QPushButton(QStringLiteral("Enviar SMS"), this);
    btnEnviar->setObjectName(QStringLiteral("btnEnviar"));
    btnSai = new QPushButton(QStringLiteral("&Sair"), this);
    btnSai->setObjectName(QStringLiteral("btnSai"));
    botoes->addWidget(btnEnviar);
    botoes->addWidget(btnSai);
    grid->addLayout(botoes, 5, 0);
    grid->setRowStretch(2, 1);

    PintaMarcadasSMS(lvAgendamentos, ckTodos);
    // Changing the employer or the filter reloads the list and loses the ticks. Reloads and the
    // send run inside ui::guarded, since MontaListaSocios throws db::Error on a failed query.
    connect(lcbPatronal, &LookupCombo::keyChanged, this, ui::guarded([this] { MontaListaSocios(); }, this));
    connect(rgFiltro, &QButtonGroup::idClicked, this, ui::guarded([this] { MontaListaSocios(); }, this));
    connect(btnEnviar, &QPushButton::clicked, this, ui::guarded([this] { EnviaSMSSocios(); }, this));
    // Sair only asks to close; closeEvent may refuse.
    connect(btnSai, &QPushButton::clicked, this, &QWidget::close);

    resize(660, 560);
}

void TformEnviaSMSSocios::FormCreate()
{
    // The wait cursor covers only the first load and is restored right after it.
    forms::setPlacement(this, forms::Placement::TopLeft);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ui::guard([this] { MontaListaSocios(); }, this);
    QApplication::restoreOverrideCursor();
}

void TformEnviaSMSSocios::closeEvent(QCloseEvent* event)
{
    // Closing during a send is ignored, so the rows and widgets the loop uses stay alive.
    if (m_enviando) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void TformEnviaSMSSocios::MontaListaSocios()
{
    FiltroSMSSocios f;
    f.patronal = lcbPatronal->key();
    f.aniversario = FiltroAniversario(qMax(0, rgFiltro->checkedId()));
    f.hoje = sysclock::today();
    // Painting is held off while rows are rebuilt, and turned back on before the throw as well as
    // at the end.
    lvAgendamentos->setUpdatesEnabled(false);
    lvAgendamentos->clearRows();
    // The select-all box is cleared with its signals blocked so nothing bound to it runs against
    // the emptied list.
    if (ckTodos->isChecked()) {
        const QSignalBlocker b(ckTodos);
        ckTodos->setChecked(false);
    }
    QSqlQuery q;
    q.setForwardOnly(true);
    if (!ConsultaSMSSocios(f).exec(q)) {
        lvAgendamentos->setUpdatesEnabled(true);
        throw db::Error(QStringLiteral("Não foi possível ler os sócios."), q.lastError().text());
    }
    while (q.next()) {
        const QString celular = q.value(3).toString();
        // Numbers that celular::utilizavel rejects never reach the list, so the query's row count
        // and the list's can differ.
        if (!celular::utilizavel(celular))
            continue;
        InfoSocio info;
        info.socio = q.value(0).toLongLong();
        info.tipo = q.value(1).toInt();
        const QString nome = q.value(2).toString().trimmed();
        // First word of the trimmed name, e.g. "Ana Maria Souza" gives "Ana"; a one-word name is
        // kept whole.
        info.primeiroNome = nome.section(u' ', 0, 0);
        info.telefone = celular::digitos(celular);
        // Only the first ten characters are read as an ISO date; an unparsable value leaves the
        // birth-date cell empty.
        const QDate nascimento = QDate::fromString(q.value(4).toString().left(10), Qt::ISODate);
        // The row code joins type and member, e.g. tipo 1 and socio 42 give "1/42"; EnviaSMSSocios
        // uses it as the key that keeps a person from getting the message twice.
        lvAgendamentos->addRow(QVariant::fromValue(QStringLiteral("%1/%2").arg(info.tipo).arg(info.socio)),
                               {q.value(2).toString(),
                                nascimento.isValid() ? nascimento.toString(QStringLiteral("dd/MM/yyyy")) : QString(), celular},
                               QVariant::fromValue(info));
    }
    lvAgendamentos->setUpdatesEnabled(true);
}

void TformEnviaSMSSocios::EnviaSMSSocios()
{
    const QList<QTreeWidgetItem*> marcadas = lvAgendamentos->checkedRows();
    // With nothing ticked, or a run already going, the method returns without touching the flag or
    // the button.
    if (marcadas.isEmpty() || m_enviando)
        return;
    // The gateway user and password come from the union record, read once per run.
    const QSqlRecord sindicato = registroSindicato();
    const QString usuario = sindicato.value(QStringLiteral("Usuario_SMS")).toString();
    const QString senha = sindicato.value(QStringLiteral("Senha_SMS")).toString();
    const QString texto = TextoSMS(memMensagem->toPlainText());

    // The flag and the disabled button last the whole run; the loop ends only by break or by
    // running out, so both are restored below.
    m_enviando = true;
    btnEnviar->setEnabled(false);
    QStringList naoEnviados;
    QSet<QString> alcancados; // one message per person
    auto descreve = [](QTreeWidgetItem* linha, const QString& motivo) {
        return linha->text(0) + QStringLiteral(" (") + linha->text(2) + QStringLiteral("): ") + motivo;
    };
    // Stays -1 when every ticked row was tried; otherwise it holds the index of the row that
    // stopped the run.
    qsizetype parouEm = -1; // the row at which the whole run stopped
    QString motivoParada;
    for (qsizetype i = 0; i < marcadas.size(); ++i) {
        QTreeWidgetItem* linha = marcadas.at(i);
        const InfoSocio info = linha->data(0, dbui::CheckList::DataRole).value<InfoSocio>();
        const QString chave = linha->data(0, dbui::CheckList::CodeRole).toString();
        // A later row whose key was already reached is unticked without sending again.
        if (alcancados.contains(chave)) {
            linha->setCheckState(0, Qt::Unchecked);
            continue;
        }
        ResultadoSMS r;
        // A network error is shown once and stops the run at this row; no later row is tried.
        try {
            r = EnviaSMS(usuario, senha, info.telefone, texto);
        } catch (const net::Error& e) {
            ui::message(e.message(), QStringLiteral("Erro"), ui::Icon::Error, ui::Ok, this);
            parouEm = i;
            motivoParada = e.message();
            break;
        }
        // An accepted row is unticked and its key recorded, so sending again skips it.
        if (r.enviado()) {
            alcancados.insert(chave);
            linha->setCheckState(0, Qt::Unchecked);
            continue;
        }
        // A recipient failure keeps the row ticked and lists it in the summary. Its key is not
        // recorded, so a later row with the same key is still tried.
        if (FalhaDoDestinatario(r)) {
            naoEnviados << descreve(linha, MensagemResultadoSMS(r));
            continue;
        }
        // Any other refusal concerns the whole run: it is shown once and the run stops here.
        ui::message(MensagemResultadoSMS(r), QStringLiteral("Erro"), ui::Icon::Error, ui::Ok, this);
        parouEm = i;
        motivoParada = MensagemResultadoSMS(r);
        break;
    }
    if (parouEm >= 0) {
        // Those the stop left out are not reached either: the row it stopped at, then the
        // ones never tried (each person once).
        QSet<QString> listados;
        // Example: with A, B and C ticked and the stop at B, A was already unticked, B is listed
        // with the stop reason and C as interrupted.
        for (qsizetype i = parouEm; i < marcadas.size(); ++i) {
            QTreeWidgetItem* linha = marcadas.at(i);
            const QString chave = linha->data(0, dbui::CheckList::CodeRole).toString();
            // Keys already reached, or already listed here, are skipped.
            if (alcancados.contains(chave) || listados.contains(chave))
                continue;
            listados.insert(chave);
            naoEnviados << descreve(linha, i == parouEm ? motivoParada : QStringLiteral("envio interrompido."));
        }
    }
    btnEnviar->setEnabled(true);
    m_enviando = false;
    // The summary warning appears only when some ticked person was not reached.
    if (!naoEnviados.isEmpty())
        ui::message(QStringLiteral("O SMS não foi enviado para:\n") + naoEnviados.join(u'\n'), QStringLiteral("Atenção"),
                    ui::Icon::Warning, ui::Ok, this);
}
