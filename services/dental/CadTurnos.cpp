/*
 * Edits the shifts (description and emergency flag) and, below the record, the hours of the shown
 * shift. reabreHorarios rereads that list after every scroll, insertion and deletion. Hours are
 * written with direct SQL rather than through the dataset, then the list is reread. A shift that
 * still has appointments from today on cannot be deleted.
 */
#include "services/dental/CadTurnos.h"

#include "platform/dbui/HoraEdit.h"

#include "platform/db/Database.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Prompter.h"
#include "services/dental/Schedule.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTime>
#include <QVBoxLayout>

TformCadTurnos::TformCadTurnos(QWidget* parent)
    : TformCadastroNome(QStringLiteral("Turnos"), QStringLiteral("TurnoID"), QStringLiteral("Descricao"),
                        QStringLiteral("Descrição"), parent)
{
    setObjectName(QStringLiteral("formCadTurnos"));
    setWindowTitle(QStringLiteral("Cadastro de Turnos"));
    resize(420, 460);
    DBEdit1->setMaximumWidth(160);
    ckEmergencia =
        addCampo(QString(), new dbui::DBCheckBox(QStringLiteral("Tem emergência"), tbCadastro, QStringLiteral("Emergencia")));
    ckEmergencia->setObjectName(QStringLiteral("ckEmergencia"));
    setPesquisa({QStringLiteral("Turno"), QStringLiteral("TurnoID, Descricao"), QStringLiteral("Turnos"),
                 QStringLiteral("Descricao"), QStringLiteral("TurnoID"), QStringLiteral("Descricao"), 420, 300, false});

    // Its query and parameter are set each time by reabreHorarios.
    qrHorariosTurno = new db::Dataset(this);
    qrHorariosTurno->setObjectName(QStringLiteral("qrHorariosTurno"));

    plHorariosTurno = new QWidget(this);
    plHorariosTurno->setObjectName(QStringLiteral("plHorariosTurno"));
    auto* coluna = new QVBoxLayout(plHorariosTurno);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->addWidget(new QLabel(QStringLiteral("Hora"), plHorariosTurno));
    auto* linha = new QHBoxLayout;
    txtHora = new dbui::HoraEdit(plHorariosTurno);
    txtHora->setObjectName(QStringLiteral("txtHora"));
    txtHora->setMaximumWidth(70);
    BitBtn1 = new QPushButton(QStringLiteral("&Incluir"), plHorariosTurno);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    btnExcluir = new QPushButton(QStringLiteral("Excluir"), plHorariosTurno);
    btnExcluir->setObjectName(QStringLiteral("btnExcluir"));
    linha->addWidget(txtHora);
    linha->addWidget(BitBtn1);
    linha->addWidget(btnExcluir);
    linha->addStretch(1);
    coluna->addLayout(linha);
    DBGrid1 = new dbui::DBGrid(qrHorariosTurno, plHorariosTurno);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumns({{QStringLiteral("Hora"), QStringLiteral("Hora"), 80}});
    // The grid is filtered so the Delete key removes the selected hour.
    DBGrid1->installEventFilter(this);
    coluna->addWidget(DBGrid1, 1);
    formulario()->addRow(plHorariosTurno);
    setPainelDetalhes(plHorariosTurno);

    connect(BitBtn1, &QPushButton::clicked, this, ui::guarded([this] { BitBtn1Click(); }, this));
    connect(btnExcluir, &QPushButton::clicked, this, ui::guarded([this] { btnExcluirClick(); }, this));
}

void TformCadTurnos::FormCreate()
{
    TformCadastroNome::FormCreate();
    txtHora->clearHora();
}

void TformCadTurnos::reabreHorarios()
{
    // As with dentists, a shift being inserted, an empty table or a closed one yields the key -1
    // and an empty list.
    const QVariant turno = tbCadastro->isOpen() && !tbCadastro->isEmpty() && tbCadastro->state() != db::Dataset::Insert
        ? tbCadastro->value(QStringLiteral("TurnoID"))
        : QVariant(-1);
    qrHorariosTurno->close();
    qrHorariosTurno->setQuery(QStringLiteral("SELECT TurnoID, Hora FROM HorariosTurno WHERE TurnoID = ? ORDER BY Hora"), {turno});
    qrHorariosTurno->open();
}

void TformCadTurnos::tbCadastroAfterScroll()
{
    TformCadastroNome::tbCadastroAfterScroll();
    reabreHorarios();
}

void TformCadTurnos::tbCadastroBeforeDelete()
{
    // A shift still booked from today on stays: its dentists' assignments are ended instead.
    if (recusaComAgendamentos(dental::futureOfShift(tbCadastro->value(QStringLiteral("TurnoID")).toLongLong(), sysclock::today()),
                              QStringLiteral("Este turno"), QStringLiteral("nos turnos dos dentistas")))
        throw db::Abort{};
    // The confirmation; the shift's hours go with it in the same statement (the relation
    // cascades), so a refused delete keeps them.
    TformCadastroNome::tbCadastroBeforeDelete();
}

void TformCadTurnos::BitBtn1Click()
{
    QTime hora;
    // stateOf parses the typed text into hora and tells an empty box from an unreadable one.
    const dbui::HoraEdit::State estado = dbui::HoraEdit::stateOf(txtHora->text(), &hora);
    if (estado == dbui::HoraEdit::State::Empty) {
        ui::message(QStringLiteral("É necessário digitar a hora!"), QStringLiteral("Atenção"), ui::Icon::Warning, ui::Ok, this);
        txtHora->setFocus();
        return;
    }
    if (estado == dbui::HoraEdit::State::Invalid) {
        ui::message(QStringLiteral("Hora inválida!"), QStringLiteral("Atenção"), ui::Icon::Warning, ui::Ok, this);
        txtHora->setFocus();
        txtHora->selectAll();
        return;
    }
    try {
        // The hour is stored as "HH:mm", so 8:05 is written "08:05" and matches how
        // btnExcluirClick deletes by the stored text. The shift key exists because the panel is
        // enabled only while a saved shift is browsed.
        db::exec(QStringLiteral("INSERT INTO HorariosTurno (TurnoID, Hora) VALUES (?, ?)"),
                 {tbCadastro->value(QStringLiteral("TurnoID")), hora.toString(QStringLiteral("HH:mm"))});
    } catch (const db::Error& e) {
        // Only a duplicate hour is reported here; any other database error propagates.
        if (!e.isUniqueViolation())
            throw;
        ui::message(QStringLiteral("Esta hora já deve ter sido inserida neste turno!"), QStringLiteral("Erro"), ui::Icon::Error,
                    ui::Ok, this);
    }
    // After either outcome the list is reread and the box cleared for the next hour.
    reabreHorarios();
    txtHora->clearHora();
    txtHora->setFocus();
}

void TformCadTurnos::btnExcluirClick()
{
    // With no list or no row there is nothing to delete.
    if (!qrHorariosTurno->isOpen() || qrHorariosTurno->isEmpty())
        return;
    const QVariant turno = qrHorariosTurno->value(QStringLiteral("TurnoID"));
    const QString hora = qrHorariosTurno->value(QStringLiteral("Hora")).toString();
    QString pergunta = QStringLiteral("Deseja excluir esta Hora deste Turno?");
    // Appointments at this hour from today on are not removed; the question only warns that they
    // will fall outside the shift's hours.
    if (const int futuros = dental::futureAtHour(turno.toLongLong(), hora, sysclock::today()); futuros > 0)
        pergunta = QStringLiteral("Há %1 agendamento(s) a partir de hoje nesta hora; eles continuarão na agenda, "
                                  "fora dos horários do turno.\n")
                       .arg(futuros)
            + pergunta;
    if (ui::message(pergunta, QStringLiteral("Exclusão de horas"), ui::Icon::Question, ui::Yes | ui::No, this) != ui::Yes)
        return;
    // The row is deleted by shift and hour text as read from the list.
    db::exec(QStringLiteral("DELETE FROM HorariosTurno WHERE TurnoID = ? AND Hora = ?"), {turno, hora});
    reabreHorarios();
}

bool TformCadTurnos::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(event)->key();
        if (watched == DBGrid1 && tecla == Qt::Key_Delete) {
            // The Delete key takes the same path as the button, confirmation included, and the key
            // is consumed.
            ui::guard([this] { btnExcluirClick(); }, this);
            return true;
        }
    }
    return TformCadastroNome::eventFilter(watched, event);
}
