/*
 * Sends appointment reminders by SMS from a list of the appointments in a period.
 * ConsultaLembretes builds the list's query, and CarregaLista keeps only rows with a usable mobile
 * number, storing each row's key and data. EnviaSMS sends each ticked row in turn: it reads the
 * configuration from the Sindicato table, composes the text with ComporLembrete, sends it through
 * the web service or a modem with EnviaLembrete, and appends the returned identifier to
 * Agenda.ID_SMS. A failure tied to one recipient only skips that row, while a stopping failure
 * ends the batch; rows not sent stay ticked after the reload.
 */
#include "services/dental/EnviaSMSDentista.h"

#include "core/forms/FormOpener.h"
#include "core/forms/LookupCombo.h"
#include "core/helpers/FuncoesTexto.h"
#include "core/online/Celular.h"
#include "core/online/FuncoesRede.h"
#include "platform/db/Database.h"
#include "platform/dbui/CheckList.h"
#include "platform/net/Http.h"
#include "platform/sms/Modem.h"
#include "platform/ui/BarButton.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/SelectOnEntry.h"
#include "registries/mailings/EnviaSMSSocios.h"
#include "services/dental/AgendaDias.h"
#include "services/dental/Satellites.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace dental {

namespace {

// The most characters a reminder may have; ComporLembrete cuts the text to this length.
constexpr int kTamanhoSMS = 150;

// Only the first occurrence of a mark is replaced; any later copies stay in the text unchanged.
void trocaPrimeiro(QString& texto, const QString& marca, const QString& valor)
{
    const qsizetype p = texto.indexOf(marca);
    if (p >= 0)
        texto.replace(p, marca.size(), valor);
}

} // namespace

QString ComporLembrete(const QString& modelo, const QDate& dia, const QTime& hora, const QString& primeiroNome)
{
    QString texto = modelo;
    // Date and hour are replaced before the length is measured, so the room left for the name
    // counts their real size.
    trocaPrimeiro(texto, QStringLiteral("<DATA>"), dia.toString(QStringLiteral("dd/MM")));
    trocaPrimeiro(texto, QStringLiteral("<HORA>"), hora.toString(QStringLiteral("hh:mm")));
    // "<NOME>" itself takes six of the 150 characters.
    const qsizetype cabe = std::max<qsizetype>(0, kTamanhoSMS + 6 - texto.size());
    // With 140 characters after the date and hour, up to 16 of the name fit, giving 140 - 6 + 16 =
    // 150. Once the text passes 156 characters the name is dropped, and the cut below trims what
    // is left.
    trocaPrimeiro(texto, QStringLiteral("<NOME>"), primeiroNome.left(cabe));
    return texto.left(kTamanhoSMS);
}

QString PrimeiroNome(const QString& nome)
{
    // Surrounding spaces are dropped before the first word is taken, so a name that starts with
    // spaces still gives its first word; an empty name gives an empty text.
    return nome.trimmed().section(u' ', 0, 0);
}

ConfigSMS ConfigSMS::le()
{
    QSqlQuery q = db::exec(QStringLiteral("SELECT TipoEnvioSMS, Usuario_SMS, Senha_SMS, SMSPadraoDentista, PortaModem3G, "
                                          "VelocidadeModem3G FROM Sindicato LIMIT 1"));
    ConfigSMS c;
    // Without a Sindicato row, the default-constructed ConfigSMS is returned.
    if (!q.next())
        return c;
    c.tipo = q.value(0).toInt();
    c.usuario = q.value(1).toString();
    c.senha = q.value(2).toString();
    c.modelo = q.value(3).toString();
    c.porta = q.value(4).toString().trimmed();
    c.velocidade = q.value(5).toString().trimmed();
    return c;
}

db::SqlText ConsultaLembretes(const QDate& de, const QDate& ate, bool ocultarEnviados, const QVariant& dentista)
{
    db::SqlText s;
    s.line(
        QStringLiteral("SELECT A.DataHora, A.DentistaID, D.Nome AS Dentista, COALESCE(DP.Nome, S.Nome) AS Paciente, A.Telefone, "
                       "A.ID_SMS"));
    s.line(QStringLiteral("FROM Agenda A"));
    s.line(QStringLiteral("LEFT JOIN Dentistas D ON A.DentistaID = D.DentistaID"));
    s.line(QStringLiteral("LEFT JOIN Socios S ON A.Socio_ID = S.Socio_ID AND A.Tipo_ID = S.Tipo_ID"));
    s.line(QStringLiteral("LEFT JOIN Dependentes DP ON DP.Socio_ID = A.Socio_ID AND DP.Tipo_ID = A.Tipo_ID "
                          "AND DP.Dependente_ID = A.Dependente_ID"));
    // The range runs from the start of the first day to the start of the day after the last, so
    // both end days are included whole.
    s.line(QStringLiteral("WHERE A.DataHora >= ? AND A.DataHora < ?"), {dental::inicioDoDia(de), dental::depoisDoDia(ate)});
    if (ocultarEnviados)
        s.line(QStringLiteral("AND A.ID_SMS IS NULL"));
    // A null dentist key lists every dentist.
    if (!dentista.isNull())
        s.line(QStringLiteral("AND A.DentistaID = ?"), {dentista});
    s.line(QStringLiteral("ORDER BY D.Nome COLLATE PTBR, A.DataHora, A.DentistaID"));
    return s;
}

QString NumeroModem(const QString& digitos)
{
    // Adds Brazil's country code in front of the stored digits.
    return QStringLiteral("+55") + digitos;
}

ResultadoLembrete EnviaLembrete(const ConfigSMS& config, const QString& telefone, const QString& mensagem, int tempoModemMs)
{
    ResultadoLembrete r;
    if (config.tipo == 1) {
        ResultadoSMS resposta;
        try {
            resposta = ::EnviaSMS(config.usuario, config.senha, telefone, mensagem);
        } catch (const net::Error& e) {
            r.erro = e.message();
            return r; // no connection: nothing further can go
        }
        if (resposta.enviado()) {
            r.situacao = ResultadoLembrete::Enviado;
            // When the service returns no identifier, its status text is stored instead.
            r.identificador = resposta.identificador.isEmpty() ? resposta.status : resposta.identificador;
            return r;
        }
        r.erro = MensagemResultadoSMS(resposta);
        // A failure of this recipient lets the batch go on with the next row; any other failure
        // stops the batch.
        r.situacao = FalhaDoDestinatario(resposta) ? ResultadoLembrete::FalhaEnvio : ResultadoLembrete::Parada;
        return r;
    }
    if (config.tipo == 2) {
        bool ok = false;
        sms::ModemConfig m;
        m.porta = config.porta;
        m.velocidade = config.velocidade.toInt(&ok);
        // A speed that is not a number is passed as 0.
        if (!ok)
            m.velocidade = 0;
        m.tempoLimiteMs = tempoModemMs;
        sms::Modem modem(m); // the port is held for this message only
        try {
            modem.ativa();
            QString texto = mensagem;
            // The text goes out with plain line feeds and without accents.
            texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            r.identificador = modem.enviaSms(NumeroModem(telefone), RemoveAcentos(texto));
            r.situacao = ResultadoLembrete::Enviado;
        } catch (const sms::ModemError& e) {
            r.erro = e.message();
            // A number the modem refused fails only this row; any other modem error stops the
            // batch.
            r.situacao = e.kind() == sms::ModemError::Recusado ? ResultadoLembrete::FalhaEnvio : ResultadoLembrete::Parada;
        }
        return r;
    }
    // Any tipo other than 1 or 2 fails with this message and no identifier.
    r.erro = QStringLiteral("O tipo de envio de SMS do cadastro do Sindicato não é válido: escolha o serviço web ou o modem.");
    return r;
}

} // namespace dental

namespace {

// One row of the list.
struct InfoAgenda {
    QString dataHora; // as stored: the appointment's key with the dentist
    QDate data;
    QTime hora;
    int dentista = 0;
    QString primeiroNome;
    QString telefone; // digits only
    QString idSms;
};

// The key names an appointment by its date-time and dentist, as the UPDATE's WHERE does. It is how
// rows that were not sent are found and ticked again after the list is reloaded.
QString chaveDe(const QString& dataHora, int dentista)
{
    return dataHora + u'/' + QString::number(dentista);
}

} // namespace
// Lets InfoAgenda be kept in a QVariant as each list row's data.
Q_DECLARE_METATYPE(InfoAgenda)

TfrmEnviaSMSDentista::TfrmEnviaSMSDentista(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEnviaSMSDentista"));
    setWindowTitle(QStringLiteral("Envio de SMS"));
    auto* v = new QVBoxLayout(this);
    auto* barra = new QToolBar(this);
    btnEnviar = ui::barButton(barra, "btnEnviar", QStringLiteral("Enviar SMS"));
    btnSai = ui::barButton(barra, "btnSai", QStringLiteral("&Sair"));
    v->addWidget(barra);

    auto* filtros = new QGridLayout;
    const QDate hoje = sysclock::today();
    // Builds a date edit that starts at today, with its label at the given grid column and the
    // edit at the next one.
    auto data = [&](QDateEdit*& d, const char* nome, const QString& rotulo, int coluna) {
        d = new QDateEdit(hoje, this);
        d->setObjectName(QLatin1String(nome));
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
        ui::selectOnEntry(d);
        filtros->addWidget(new QLabel(rotulo, this), 0, coluna);
        filtros->addWidget(d, 0, coluna + 1);
    };
    data(dtDe, "dtDe", QStringLiteral("De"), 0);
    data(dtAte, "dtAte", QStringLiteral("Até"), 2);
    filtros->addWidget(new QLabel(QStringLiteral("Dentista"), this), 1, 0);
    lcbDentista = new LookupCombo(this);
    lcbDentista->setObjectName(QStringLiteral("lcbDentista"));
    // The filter reloads the dentist list whenever the combo takes the focus.
    lcbDentista->installEventFilter(this);
    filtros->addWidget(lcbDentista, 1, 1, 1, 3);
    btnCarregar = new QPushButton(QStringLiteral("Carregar"), this);
    btnCarregar->setObjectName(QStringLiteral("btnCarregar"));
    filtros->addWidget(btnCarregar, 1, 4);
    ckNaoMostrar = new QCheckBox(QStringLiteral("Não mostrar agendamento que já foi enviado SMS"), this);
    ckNaoMostrar->setObjectName(QStringLiteral("ckNaoMostrar"));
    ckNaoMostrar->setChecked(true);
    filtros->addWidget(ckNaoMostrar, 2, 0, 1, 4);
    v->addLayout(filtros);

    lvAgendamentos = new dbui::CheckList(this);
    lvAgendamentos->setObjectName(QStringLiteral("lvAgendamentos"));
    lvAgendamentos->setColumns({QStringLiteral("Dia"), QStringLiteral("Hora"), QStringLiteral("Dentista"),
                                QStringLiteral("Paciente"), QStringLiteral("Telefone")},
                               {115, 50, 150, 220, 110});
    v->addWidget(lvAgendamentos, 1);
    ckTodos = new QCheckBox(QStringLiteral("Selecionar todos"), this);
    ckTodos->setObjectName(QStringLiteral("ckTodos"));
    lvAgendamentos->bindSelectAll(ckTodos);
    v->addWidget(ckTodos);
    auto* obs = new QLabel(
        QStringLiteral("Obs.: Quando o paciente estiver em vermelho, significa que já foi enviado SMS para ele."), this);
    obs->setObjectName(QStringLiteral("lblObs"));
    v->addWidget(obs);

    PintaMarcadasSMS(lvAgendamentos, ckTodos); // ticked rows silver; reminded ones are written in red
    // The button and every filter reload the list through the same guarded handler.
    auto carrega = ui::guarded([this] { CarregaLista(); }, this);
    connect(btnCarregar, &QPushButton::clicked, this, carrega);
    connect(dtDe, &QDateEdit::editingFinished, this, carrega);
    connect(dtAte, &QDateEdit::editingFinished, this, carrega);
    connect(lcbDentista, &LookupCombo::keyChanged, this, carrega);
    connect(ckNaoMostrar, &QCheckBox::toggled, this, carrega);
    connect(btnEnviar, &QToolButton::clicked, this, ui::guarded([this] { EnviaSMS(); }, this));
    connect(btnSai, &QToolButton::clicked, this, &QDialog::reject);
    resize(700, 520);
}

void TfrmEnviaSMSDentista::FormCreate()
{
    CarregaDentistas();
    CarregaLista();
}

bool TfrmEnviaSMSDentista::eventFilter(QObject* watched, QEvent* event)
{
    // The dentists offered depend on the period's last day, so they are read again each time the
    // combo is entered.
    if (watched == lcbDentista && event->type() == QEvent::FocusIn)
        ui::guard([this] { CarregaDentistas(); }, this);
    return QDialog::eventFilter(watched, event);
}

void TfrmEnviaSMSDentista::closeEvent(QCloseEvent* event)
{
    // The dialog cannot be closed while a batch is being sent.
    if (m_enviando) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TfrmEnviaSMSDentista::CarregaDentistas()
{
    // The dentists with an assignment in force on the last day of the period.
    const QVariant dia = dates::toDb(dtAte->date());
    // Blocked so that loading the combo sends no keyChanged and does not reload the list.
    const QSignalBlocker b(lcbDentista);
    if (!lcbDentista->load(
            QStringLiteral("SELECT D.DentistaID, D.Nome FROM Dentistas D WHERE EXISTS (SELECT 1 FROM HorariosDentista HD "
                           "WHERE HD.DentistaID = D.DentistaID AND HD.DataIni <= ? "
                           "AND (HD.DataFim IS NULL OR HD.DataFim >= ?)) ORDER BY D.Nome COLLATE PTBR, D.DentistaID"),
            {dia, dia}))
        throw db::Error(QStringLiteral("Não foi possível ler os dentistas."));
}

void TfrmEnviaSMSDentista::CarregaLista(const QStringList& marcar)
{
    const db::SqlText s = dental::ConsultaLembretes(dtDe->date(), dtAte->date(), ckNaoMostrar->isChecked(), lcbDentista->key());

    // Painting and signals are off while the rows are rebuilt.
    lvAgendamentos->setUpdatesEnabled(false);
    const QSignalBlocker b(lvAgendamentos);
    lvAgendamentos->clearRows();
    // Select-all is unticked without its signal, so the new rows start unticked.
    if (ckTodos->isChecked()) {
        const QSignalBlocker bt(ckTodos);
        ckTodos->setChecked(false);
    }
    QSqlQuery q;
    q.setForwardOnly(true);
    if (!s.exec(q)) {
        // The blocker gives the signals back on its own, but painting has to be turned on again
        // before the throw.
        lvAgendamentos->setUpdatesEnabled(true);
        throw db::Error(QStringLiteral("Não foi possível ler os agendamentos."), q.lastError().text());
    }
    while (q.next()) {
        const QString telefone = q.value(4).toString();
        // Rows whose phone is not a usable mobile number are left out of the list.
        if (!celular::utilizavel(telefone))
            continue;
        InfoAgenda info;
        info.dataHora = q.value(0).toString();
        const QDateTime quando = dates::dateTimeFromDb(q.value(0));
        info.data = quando.date();
        info.hora = quando.time();
        info.dentista = q.value(1).toInt();
        info.primeiroNome = dental::PrimeiroNome(q.value(3).toString());
        info.telefone = celular::digitos(telefone);
        info.idSms = q.value(5).toString();
        const QString chave = chaveDe(info.dataHora, info.dentista);
        QTreeWidgetItem* item =
            lvAgendamentos->addRow(chave,
                                   {info.data.toString(QStringLiteral("dd/MM/yyyy")), info.hora.toString(QStringLiteral("hh:mm")),
                                    q.value(2).toString(), q.value(3).toString(), telefone},
                                   QVariant::fromValue(info));
        // A row that already holds an identifier was reminded before, and is written in red.
        if (!info.idSms.isEmpty())
            for (int c = 0; c < lvAgendamentos->columnCount(); ++c)
                item->setForeground(c, QBrush(Qt::red));
        // Rows named by the caller, the ones the last batch did not send, are ticked and painted
        // again.
        if (marcar.contains(chave)) {
            item->setCheckState(0, Qt::Checked);
            PintaLinhaSMS(item);
        }
    }
    lvAgendamentos->setUpdatesEnabled(true);
}

void TfrmEnviaSMSDentista::EnviaSMS()
{
    const QList<QTreeWidgetItem*> marcadas = lvAgendamentos->checkedRows();
    // With nothing ticked, or with a batch still running, this does nothing.
    if (marcadas.isEmpty() || m_enviando)
        return;
    m_enviando = true;
    btnEnviar->setEnabled(false);
    // Restores the button and the flag whenever the method leaves, by return or by exception.
    struct Fim {
        TfrmEnviaSMSDentista* f;
        ~Fim()
        {
            f->btnEnviar->setEnabled(true);
            f->m_enviando = false;
        }
    } fim{this};
    QStringList naoEnviados; // "name (phone, dd/MM hh:mm): reason"
    QStringList chavesNaoEnviadas;
    // text(0).left(5) keeps the "dd/MM" part of the shown date.
    auto descreve = [](QTreeWidgetItem* linha, const QString& motivo) {
        return QStringLiteral("%1 (%2, %3 %4): %5")
            .arg(linha->text(3), linha->text(4), linha->text(0).left(5), linha->text(1), motivo);
    };
    QString parada;
    {
        forms::WaitCursor espera;
        for (qsizetype i = 0; i < marcadas.size(); ++i) {
            QTreeWidgetItem* linha = marcadas.at(i);
            const InfoAgenda info = linha->data(0, dbui::CheckList::DataRole).value<InfoAgenda>();
            const QString chave = linha->data(0, dbui::CheckList::CodeRole).toString();
            // Once the batch is stopped, each remaining row is listed as interrupted and kept
            // ticked without being sent.
            if (!parada.isEmpty()) {
                naoEnviados << descreve(linha, QStringLiteral("envio interrompido."));
                chavesNaoEnviadas << chave;
                continue;
            }
            // The configuration is read again for each message.
            const dental::ConfigSMS config = dental::ConfigSMS::le();
            const QString mensagem = dental::ComporLembrete(config.modelo, info.data, info.hora, info.primeiroNome);
            const dental::ResultadoLembrete r = dental::EnviaLembrete(config, info.telefone, mensagem, tempoLimiteModemMs);
            if (r.situacao == dental::ResultadoLembrete::Enviado) {
                try {
                    // The first identifier is stored as it is, and later ones are appended after
                    // "|", so a row reminded twice keeps both.
                    db::exec(
                        QStringLiteral("UPDATE Agenda SET ID_SMS = CASE WHEN ID_SMS IS NULL THEN ? ELSE ID_SMS || '|' || ? END "
                                       "WHERE DataHora = ? AND DentistaID = ?"),
                        {r.identificador, r.identificador, info.dataHora, info.dentista});
                } catch (const db::Error& e) {
                    // Sent, but not marked: stop before the book and the phones tell different stories.
                    parada = QStringLiteral("O SMS para %1 foi enviado, mas o agendamento não pôde ser marcado: %2")
                                 .arg(linha->text(3), e.message());
                }
                // A sent row is never listed as not sent, even when marking it failed.
                continue;
            }
            naoEnviados << descreve(linha, r.erro);
            chavesNaoEnviadas << chave;
            // Only a stopping failure ends the batch; a recipient's failure lets the next row go.
            if (r.situacao == dental::ResultadoLembrete::Parada)
                parada = r.erro;
        }
    }
    if (!parada.isEmpty())
        ui::message(parada, QStringLiteral("Erro"), ui::Icon::Error, ui::Ok, this);
    // The reload ticks again the rows that were not sent, and drops the rows now sent while sent
    // rows are hidden.
    CarregaLista(chavesNaoEnviadas);
    if (!naoEnviados.isEmpty())
        ui::message(QStringLiteral("O SMS não foi enviado para:\n") + naoEnviados.join(u'\n'), QStringLiteral("Atenção"),
                    ui::Icon::Warning, ui::Ok, this);
}

namespace dental {

void abreEnviaSMS(QWidget* book)
{
    auto* form = forms::make<TfrmEnviaSMSDentista>(book);
    // The dialog frees itself when it closes.
    form->setAttribute(Qt::WA_DeleteOnClose);
    forms::runModal(form);
}

} // namespace dental
