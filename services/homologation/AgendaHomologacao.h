#pragma once
// The homologation appointment book: a day grid whose rows are the hours of the timetable in
// force on that day followed by the day's other appointments (squeeze-ins, and bookings at
// times the timetable no longer offers), a booking dialog per row, Delete, an envelope that
// opens the mail program for the row's address, and the day sheet.
#include "platform/report/PageModel.h"
#include "services/homologation/GradeHomologacao.h"

#include <QColor>
#include <QImage>
#include <QWidget>

class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
namespace db {
class Dataset;
}
namespace dbui {
class StringGrid;
}

class TformAgendaHomologacao : public QWidget {
    Q_OBJECT
public:
    explicit TformAgendaHomologacao(QWidget* parent = nullptr);
    ~TformAgendaHomologacao() override;

    // Columns of the grid.
    enum Coluna {
        ColHora,
        ColEmpresa,
        ColFuncionario,
        ColSocio,
        ColObservacao,
        ColQuemAgendou,
        ColEmail,
        ColEditar,
        ColEnvelope
    };
    static QColor corEncaixe() { return QColor(202, 255, 202); }

    QImage imgEnvelope;
    // The day's appointments (all columns, the computed "hh:mm" as Hora); the booking dialog
    // posts or cancels its pending insert or edit.
    db::Dataset* qrAgenda;

    // The first grid row after the timetable's hours.
    int QTD_HORARIOS = 1;

    void FormCreate();
    QDate dia() const;
    void setDia(const QDate& dia);
    void AtualizaDia();
    void MontaGrid();
    // Columns "Empresa" to "E-mail" of a row, as the booking dialog leaves them after saving.
    void escreveLinha(int row, const QStringList& textos);

    // The actions of the grid's cells and keys.
    void abreHorario(int row);
    void btnAdicionarEncaixeClick();
    void excluiAgendamento(int row);
    void enviaEmail(int row);
    void btnImprimeClick();
    void btnSaiClick() { close(); }

    // The grid as it stands now, and the day sheet made from it.
    const homologacao::Grade& grade() const { return m_grade; }
    report::Document relatorioDoDia() const;
    // The moment of a data row: its appointment's, or the book's day at the row's time.
    QString dataHoraDaLinha(int row) const;
    // The typed "hh:mm" is already a row of the grid (a free or booked hour, or a squeeze-in).
    bool HoraLivre(const QString& hora) const;

    // Messages.
    static QString textoSemAcesso() { return QStringLiteral("Sem acesso para agendar homologação!"); }
    static QString textoSemHorario() { return QStringLiteral("É necessário configurar o horário de homologação!"); }
    static QString textoJaAgendado() { return QStringLiteral("Este horário já foi agendado!"); }
    static QString textoAlterado() { return QStringLiteral("O agendamento foi alterado por outro usuário."); }
    static QString textoEmailInvalido() { return QStringLiteral("O e-mail deste agendamento não é um endereço válido."); }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool temDireito();
    // Loads the day's appointments from qrAgenda.
    QList<homologacao::Agendamento> agendamentosDoDia() const;
    // The appointment of one row of the day's dataset.
    homologacao::Agendamento agendamentoDaLinha(int r) const;
    void preencheLinha(int row, const homologacao::Agendamento& a);
    // Opens the booking dialog; true when it saved.
    bool abreDialogo(int row, bool encaixe, const QTime& hora);
    homologacao::Grade m_grade;

    QDateEdit* dtDia;
    QLineEdit* txtDiaSemana;
    QPushButton* btnAdicionarEncaixe;
    QGroupBox* gbLegenda;
    QFrame* shEncaixe;
    QToolButton* btnImprime;
    QToolButton* btnSai;
    dbui::StringGrid* grdAgenda;
};
