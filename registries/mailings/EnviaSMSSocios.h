#pragma once
// One typed text message to the mobile phones of chosen members through the SMS gateway:
// the members with a usable mobile number, narrowed to one employer's current staff or to
// today's or this month's birthdays; the user ticks the recipients and sends.
#include "core/online/FuncoesRede.h"
#include "platform/db/SqlText.h"

#include <QDate>
#include <QVariant>
#include <QWidget>

class LookupCombo;
class QButtonGroup;
class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
namespace dbui {
class CheckList;
}

// Which birthdays: none (everyone), today's, this month's.
enum class FiltroAniversario { Todos = 0, Dia = 1, Mes = 2 };

struct FiltroSMSSocios {
    QVariant patronal; // one employer's current staff; null: anyone not dismissed everywhere
    FiltroAniversario aniversario = FiltroAniversario::Todos;
    QDate hoje;
};

// People of Socios that have a mobile number and either no employment row or a current one
// (with the employer, when chosen), each once: Socio_ID, Tipo_ID, Socio, TelefoneCelular,
// DataNascimento; by name. Whether the number is usable is decided row by row (celular).
db::SqlText ConsultaSMSSocios(const FiltroSMSSocios& filtro);

// The text sent: at most the first 150 characters of the message.
QString TextoSMS(const QString& mensagem);

// The message shown for a result the gateway did not accept; empty for an accepted one.
QString MensagemResultadoSMS(const ResultadoSMS& resultado);
// Whether that result concerns only the recipient (the run goes on) or the whole run.
bool FalhaDoDestinatario(const ResultadoSMS& resultado);

class QTreeWidgetItem;
// A row of an SMS list is painted silver while ticked, plain otherwise.
void PintaLinhaSMS(QTreeWidgetItem* item);
// Keeps the rows of a list painted so as the user ticks them, one by one or with `todos`.
void PintaMarcadasSMS(dbui::CheckList* lista, QCheckBox* todos);

class TformEnviaSMSSocios : public QWidget {
    Q_OBJECT
public:
    explicit TformEnviaSMSSocios(QWidget* parent = nullptr);
    // Run once the form is built: its place and the list.
    void FormCreate();

    // Reloads the list (always by name); the ticks are lost.
    void MontaListaSocios();
    // Sends the message to the ticked rows in list order; a row the gateway accepted is
    // unticked, so sending again reaches only those not reached yet.
    void EnviaSMSSocios();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_enviando = false;

    LookupCombo* lcbPatronal = nullptr;
    QRadioButton* rbTodos = nullptr;
    QRadioButton* rbAniversariantesDia = nullptr;
    QRadioButton* rbAniversariantesMes = nullptr;
    QButtonGroup* rgFiltro = nullptr;
    dbui::CheckList* lvAgendamentos = nullptr;
    QCheckBox* ckTodos = nullptr;
    QPlainTextEdit* memMensagem = nullptr;
    QPushButton* btnEnviar = nullptr;
    QPushButton* btnSai = nullptr;
};
