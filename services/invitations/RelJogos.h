#pragma once
// The games sheet (súmula): competition data and the two teams' players, shown as a page for
// the referee to fill. Nothing is stored.
#include "core/forms/Relatorios.h"
#include "platform/report/PageModel.h"

#include <QSqlRecord>

class ListaPessoas;
class PessoaJogosBox;
class QLineEdit;
class QPushButton;
namespace dbui {
class DBDateEdit;
class HoraEdit;
} // namespace dbui

namespace jogos {
struct Sumula {
    QString competicao, horario, data, arbitro, representante, campo, divisao, serie;
    QString equipeA, equipeB, tecnicoA, tecnicoB;
    QStringList matriculaA, nomeA, matriculaB, nomeB; // print lists, 13 rows at least
};
// The print lists of a team: its rows in order, filled up with empty entries to 13.
void listasDeImpressao(const QList<QStringList>& linhas, QStringList& matriculas, QStringList& nomes);
report::Document sumula(const Sumula& s, const QSqlRecord& sindicato);
} // namespace jogos

class TformRelJogos : public TformRelatorios {
    Q_OBJECT
public:
    explicit TformRelJogos(QWidget* parent = nullptr);

    QStringList ListaMatriculaA, ListaNomeA, ListaMatriculaB, ListaNomeB;

    void Visualizar();
    jogos::Sumula sumula();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One team's controls (A and B alike).
    struct Equipe {
        QLineEdit* nome;
        QLineEdit* tecnico;
        QLineEdit* txtMatricula;
        PessoaJogosBox* lcbSocio;
        QPushButton* btnIncluir;
        QPushButton* btnRemover;
        QLineEdit* txtJogador;
        QPushButton* btnJogador;
        ListaPessoas* lvEquipe;
        QAction* mnuExcluirTodos;
    };
    Equipe A, B;

    void txtMatriculaChange(Equipe& e);
    void F2(Equipe& e);
    // Adds the person shown in the lookup box; false when none is shown or the check refused.
    bool IncluiSocio(Equipe& e);
    void IncluiJogador(Equipe& e);
    void montaEquipe(Equipe& e, const QString& letra);
    QWidget* painelEquipe(Equipe& e, const QString& letra);

    QLineEdit* txtCompeticao;
    dbui::HoraEdit* txtHorario;
    dbui::DBDateEdit* dtData;
    QLineEdit* txtArbitro;
    QLineEdit* txtRepresentante;
    QLineEdit* txtCampo;
    QLineEdit* txtDivisao;
    QLineEdit* txtSerie;
};
