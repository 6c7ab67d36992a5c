#pragma once
// The dental appointment book: one dentist's shift on one day. The clerk picks the day, the
// dentist available on it and his shift; the day grid shows the slot rows, the squeeze-ins and
// the appointments off the slots, the emergency list the shift's emergencies. The finders and
// viewers of its toolbar move it to a day, dentist and shift (mostraAgenda).
#include "platform/dbui/DataControls.h"
#include "platform/dbui/StringGrid.h"
#include "services/dental/AgendaPaciente.h"
#include "services/dental/DiaAgenda.h"
#include "services/dental/FolhaDia.h"
#include "services/dental/Reservas.h"
#include "services/dental/Satellites.h"

#include <QImage>
#include <QWidget>
#include <optional>

class QAction;
class QComboBox;
class QMenu;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;
class QToolButton;

class TformAgendaDentista : public QWidget {
    Q_OBJECT
public:
    explicit TformAgendaDentista(QWidget* parent = nullptr);

    QImage imgFoto;
    QImage imgEnvelope;

    void FormCreate();

    // The day change: the weekday, the dentists available, and the grid when one dentist with
    // one shift leaves nothing to choose.
    void dtDiaChange();
    // Rebuilds the day grid and, for an emergency shift, the emergency list, for the day,
    // dentist and shift chosen.
    void MontaGrid();
    // Moves the book to a day, dentist and shift (what the finders call); a dentist or shift the
    // day no longer offers is left unchosen, the lists showing what the day offers.
    void mostraAgenda(const QDate& dia, int dentistaId, int turnoId);
    // The block warning of a patient on the booking date (empty when none covers it).
    QString pacienteBloqueado(int tipo, qint64 socio, const QVariant& dependente, const QDate& dataAgendamento) const;

    // The chosen day, dentist and shift (0 when none).
    QDate dia() const;
    int dentistaEscolhido() const;
    int turnoEscolhido() const;
    // The rows the grids show, as last built.
    const dental::ModeloDia& modelo() const { return m_modelo; }
    // The appointment of the current row of the day grid / emergency list, if it has one.
    std::optional<dental::Agendamento> agendamentoAtual() const;
    std::optional<dental::Agendamento> emergenciaAtual() const;

    void lcbDentistasClick();
    void lcbTurnosClick();

    // The edit button of a row: the booking dialog (day grid) or the emergency dialog.
    void abreAgendamento(dbui::StringGrid* grade, int linha);
    // "Adicionar Encaixe": the booking dialog with the time to be typed.
    void btnAdicionarEncaixeClick();
    // "Auditoria": the audit lines of the day, dentist and shift shown.
    void btnAuditoriaClick();
    // Double click: whether the patient came.
    void registraComparecimento(dbui::StringGrid* grade, int linha);
    // Delete: removes the row's appointment, with its audit line.
    void removeAgendamento(dbui::StringGrid* grade, int linha);
    // The notice menu's items on the current row of the grid.
    void MarcaAvisado(dbui::StringGrid* grade, bool avisado);
    void pmAvisadoPopup(dbui::StringGrid* grade);
    // The envelope of the row's patient, in the preview.
    void ImprimeEnvelope(dbui::StringGrid* grade, int linha);
    // "&Imprimir": the day sheet of what the grids show, in the preview.
    void btnImprimeClick();
    // The sheet's contents as the grids show them now.
    dental::FolhaDia PreparaListas();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void abreDentistas();
    // The shift list takes the focus and drops its list down (once the book is shown, when it
    // is not shown yet).
    void entraEmTurnos();
    bool m_listaTurnosAoMostrar = false;
    void abreTurnos();
    void limpaGrades();
    // The day field holds no valid date: no dentist, no shift, empty grids, their actions off.
    void semDia();
    void acoesDoDia(bool ligadas);
    bool dentistaETurnoEscolhidos() const;
    void montaGrade(dbui::StringGrid* grade, const QVector<dental::LinhaAgenda>& linhas, int fixas, bool diaGrade);
    void colunasGrade(dbui::StringGrid* grade, bool diaGrade);
    void fotoClicada(dbui::StringGrid* grade, int linha);
    const dental::LinhaAgenda* linhaDe(dbui::StringGrid* grade, int linha) const;
    dbui::StringGrid* m_gradeAviso = nullptr;
    QStringList horasDaGrade() const;
    // What a booking dialog is given of the book's day, dentist and shift.
    dental::ContextoAgendamento contexto();
    // Patient, member and telephone all shown on the row (what the photo and envelope need).
    bool pacienteMostrado(dbui::StringGrid* grade, int linha) const;
    void avisaOutroUsuario(dental::Resultado r);
    dental::MostraAgenda mostra();
    dental::ModeloDia m_modelo;
    bool m_mudandoDia = false;
    void mostraBotao(QToolButton* botao, bool visivel);

    QToolBar* barBotoes1;
    QToolButton* btnProcura;
    QToolButton* btnEnviarSMS;
    QToolButton* ToolButton2; // "Disponibilidade"
    QToolButton* ToolButton3; // "Histórico"
    QToolButton* btnBloqueios;
    QToolButton* btnAuditoria;
    QToolButton* btnImprime;
    QToolButton* btnSai;
    dbui::DBDateEdit* dtDia;
    QLineEdit* txtDiaSemana;
    QComboBox* lcbDentistas;
    QComboBox* lcbTurnos;
    QPushButton* btnAdicionarEncaixe;
    dbui::StringGrid* grdAgenda;
    QLabel* Label5;
    dbui::StringGrid* grdEmergencias;
    QFrame* shDemitidos;
    QFrame* shPagamentoAtrasado;
    QFrame* shEncaixes;
    QLabel* lblEncaixes;
    // The notice menu of a grid ("Avisado" / "Não Avisado"), as it would be shown for the
    // current row.
    QMenu* pmAvisado;
    QAction* miAvisado;
    QAction* miNaoAvisado;
};
