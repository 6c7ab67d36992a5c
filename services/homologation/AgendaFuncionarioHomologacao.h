#pragma once
// The homologation booking dialog: who is to be heard, for which employer, who asked for it.
// The book opens it through homologacao::abreMarcacao (Satellites.h), giving its day dataset,
// which it has put into insert or edit state: saving posts that pending row, cancelling or
// closing gives it up.
#include "services/homologation/Satellites.h"

#include <QDate>
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
namespace dbui {
class HoraEdit;
}

class TformAgendaFuncionarioHomologacao : public QDialog {
    Q_OBJECT
public:
    explicit TformAgendaFuncionarioHomologacao(QWidget* parent = nullptr);
    ~TformAgendaFuncionarioHomologacao() override;

    // The book's grid row the dialog was opened for (0: a squeeze-in, for no row).
    int LinGrid = 0;
    // What the book gives: its day dataset, the day, the row and its time, the appointment.
    void setMarcacao(const homologacao::Marcacao& marcacao);
    // The time is typed (a squeeze-in) or fixed by the row.
    void setHoraEditavel(bool editavel);
    bool horaEditavel() const { return m_horaEditavel; }
    // The day (the book's), its weekday as the book shows it, and the time of the row.
    void mostraHorario(const QString& diaSemana, const QTime& hora);
    // An appointment being changed, shown with its values.
    void mostraMarcacao(const homologacao::Agendamento& a);

    void btnGravaClick();
    void btnCancelaClick();

    // After the dialog: the appointment was taken or changed by another desk meanwhile, and
    // the grid must be read again.
    bool conflito() const { return m_conflito; }

    static QString textoFuncionarioVazio() { return QStringLiteral("É necessário digitar o nome do funcionário."); }
    static QString textoHoraUsada() { return QStringLiteral("A Hora inválida, pois já deve ter sido utilizada!"); }
    static QString textoHoraVazia() { return QStringLiteral("É necessário digitar a hora!"); }

    void reject() override;

private:
    void pesquisaEmpresa();
    void pesquisaFuncionario();
    bool eventFilter(QObject* watched, QEvent* event) override;
    homologacao::Marcacao m_marcacao;
    QDate m_dia;
    bool m_horaEditavel = false;
    bool m_conflito = false;

    QLineEdit* txtEmpresa;
    QLineEdit* txtFuncionario;
    QLineEdit* txtQuemAgendou;
    QLineEdit* txtDia;
    QLineEdit* txtDiaSemana;
    dbui::HoraEdit* dtHora;
    QLineEdit* txtObservacoes;
    QCheckBox* ckSocio;
    QLineEdit* txtEmail;
    QPushButton* btnGrava;
    QPushButton* btnCancela;
};
