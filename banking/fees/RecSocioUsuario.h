#pragma once
// The user members' monthly fees, month by month: pick a user member and a year and type,
// change or delete what was received each month. Opened for writing or only for looking.
#include "banking/fees/Mensalidades.h"
#include "registries/members/MemberForms.h"

#include <QTableWidget>
#include <QWidget>

class LookupCombo;
class QFrame;
class QLabel;
class QLineEdit;
class QSpinBox;
class QToolBar;
class QToolButton;

// The fee column: one column of twelve months; editing only where the month can be charged,
// and Enter (or leaving the cell) commits what was typed.
class GradeMensalidade : public QTableWidget {
    Q_OBJECT
public:
    explicit GradeMensalidade(QWidget* parent = nullptr);
    // Commits the cell being edited, when one is, and handles it before returning.
    void confirma();
    bool editando() const { return state() == QAbstractItemView::EditingState; }
    // Puts a row's cell back into editing (now, or as soon as the open editor has closed).
    void reabre(int row);

Q_SIGNALS:
    // The text of a cell was committed (Enter, or the editor closing), or Enter was pressed on a
    // cell not being edited.
    void celulaConfirmada(int row);
    void deletePressed(int row);

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void emitePendente();
    int m_reabrir = -1;
    int m_pendente = -1;     // a committed cell not handled yet
    bool m_sincrono = false; // confirma(): handled at once, its editor already closed
};

class TformRecSocioUsuario : public QWidget {
    Q_OBJECT
public:
    explicit TformRecSocioUsuario(QWidget* parent = nullptr);

    // The user members with a registration date, by number; one member's row is read at a time.
    members::KeyIndex qrSociosUsuarios;
    // The current member (0: none) and what the grid needs of him.
    int socio = 0;
    QString nome;
    QDate cadastro, cancelamento;
    // The twelve cells of the year shown.
    mensalidades::Ano celulas;

    void FormCreate();
    // Panel5 enabled (receipts typed, changed, deleted) or only shown: then nothing of the grid
    // writes, whatever calls it. An amount typed before is written first, as a move would.
    void setSomenteConsulta(bool consulta);
    int ano() const;

    void CarregaMensalidades();
    // Commits the cell of a row; false when its text was refused (the cell is then in editing again).
    bool GravaCelula(int row);
    // Commits a pending edit; a refused amount calls the action off (db::Abort).
    void ConfirmaEdicao();
    // Delete on a month with a receipt: asks and deletes.
    void ExcluiMes(int row);
    // Moves to the member of that number; false (after the warning) when the list has none.
    bool LocalizaSocio(const QString& texto);
    void txtCodSocExit();
    void PesquisaSocio();
    void MoveLinha(int row);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The receipt of a cell was changed or deleted at another desk, and nothing was written: the
    // grid is read again and the clerk told. True: the cell was handled.
    bool alteradoEmOutraEstacao();
    void mostraSocio();
    void habilitaNavegacao();
    bool m_executando = false;
    bool m_somenteConsulta = false;
    bool m_carregando = false;
    bool m_recusado = false;

    QToolBar* barBotoes1;
    QToolButton* btnProcura;
    QToolButton* btnPrimeiro;
    QToolButton* btnAnterior;
    QToolButton* btnProximo;
    QToolButton* btnUltimo;
    QToolButton* btnSai;
    QFrame* Panel1;
    QLineEdit* txtCodSoc;
    LookupCombo* lcbSocioUsuario;
    QSpinBox* DateTimePicker1; // the year
    QFrame* Panel5;
    QTableWidget* grdMeses;
    GradeMensalidade* grdMensalidade;
};
