#pragma once
// "Envio de SMS" of the dental book: the appointments of a period whose phone is a mobile
// number, a reminder composed from the union's template for each ticked one, sent through the
// SMS web service or a GSM modem (as the union record says), and the appointment marked with
// the message's identifier. A failure of one message is listed and the run goes on; a failure
// of the whole channel (account, credits, connection, modem port) stops it at once. The rows
// not reached stay ticked, so sending again reaches only them.
#include "platform/db/SqlText.h"

#include <QDate>
#include <QDialog>
#include <QTime>

class LookupCombo;
class QCheckBox;
class QDateEdit;
class QToolButton;
class QPushButton;
namespace dbui {
class CheckList;
}

namespace dental {

// The reminder for one appointment: the first "<DATA>" becomes the day as dd/MM, the first
// "<HORA>" the time as hh:mm, the first "<NOME>" the first name, cut so that the whole fits in
// 150 characters; anything longer is cut at 150. Later copies of a placeholder stay as typed.
QString ComporLembrete(const QString& modelo, const QDate& dia, const QTime& hora, const QString& primeiroNome);
// The first name of a patient: the trimmed name up to its first blank (the whole name when it
// has none).
QString PrimeiroNome(const QString& nome);

// What one message came to.
struct ResultadoLembrete {
    enum Situacao {
        Enviado,    // `identificador` is stored on the appointment
        FalhaEnvio, // this message failed; the run goes on
        Parada,     // the channel failed; the run stops here
    };
    Situacao situacao = Parada;
    QString identificador;
    QString erro;
};

// The union's sending settings, read from the table itself before every message.
struct ConfigSMS {
    int tipo = 0; // TipoEnvioSMS: 1 web service, 2 modem
    QString usuario, senha, modelo, porta, velocidade;
    static ConfigSMS le();
};

// Sends one reminder to the phone's digits through the channel of `config`.
ResultadoLembrete EnviaLembrete(const ConfigSMS& config, const QString& telefone, const QString& mensagem, int tempoModemMs);

// The appointments of the days from `de` through `ate` (both whole), without the reminded ones
// when `ocultarEnviados`, of one dentist when `dentista` is not null: DataHora, DentistaID,
// Dentista, Paciente (the dependant's name when there is one), Telefone, ID_SMS; by dentist
// name, then time.
db::SqlText ConsultaLembretes(const QDate& de, const QDate& ate, bool ocultarEnviados, const QVariant& dentista);

// The number the modem dials for a phone's 11 digits (area code and number): "+55" before them.
QString NumeroModem(const QString& digitos);

} // namespace dental

class TfrmEnviaSMSDentista : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEnviaSMSDentista(QWidget* parent = nullptr);
    void FormCreate();

    // The time the modem has for each answer (milliseconds).
    int tempoLimiteModemMs = 10000;

    // Refills the list; the rows whose keys are in `marcar` come ticked.
    void CarregaLista(const QStringList& marcar = {});
    void CarregaDentistas();
    // "Enviar SMS": the run over the ticked rows.
    void EnviaSMS();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_enviando = false;

    QDateEdit* dtDe = nullptr;
    QDateEdit* dtAte = nullptr;
    LookupCombo* lcbDentista = nullptr;
    QCheckBox* ckNaoMostrar = nullptr;
    QCheckBox* ckTodos = nullptr;
    QPushButton* btnCarregar = nullptr;
    dbui::CheckList* lvAgendamentos = nullptr;
    QToolButton* btnEnviar = nullptr;
    QToolButton* btnSai = nullptr;
};
