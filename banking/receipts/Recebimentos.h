#pragma once
// The receipts screen: one employer and one year, a column of months and one grid per
// contribution (Associativa, Confederativa, Negocial, Sindical, Outras Guias). Staff type
// receipts into the cells, change and delete them, split a receipt among the members, read
// bank return files and start the batch import.
#include "banking/receipts/GradeRecebimentos.h"
#include "banking/store/ReceiptStore.h"

#include <QTableWidget>
#include <QWidget>

#include <memory>

class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QToolBar;
class QToolButton;

namespace db {
class Dataset;
}
namespace retornos {
class RetornoBancario;
}

// A contribution grid: column 0 the amount, column 1 (hidden) the receipt's row id; row n-1 is
// month n. Enter and Delete are the form's; an open cell editor can be committed from outside.
class GradeContribuicao : public QTableWidget {
    Q_OBJECT
public:
    GradeContribuicao(int guia, const QString& titulo, QWidget* parent = nullptr);
    int guia() const { return m_guia; }
    QString titulo() const { return m_titulo; }
    // Commits the open cell editor, if any (its text goes into the cell).
    void gravaEdicao();
    bool editando() const { return state() == QAbstractItemView::EditingState; }
    // The cell of month `mes` (1-12) as last read.
    const receipts::CelulaMes& celula(int mes) const { return m_grade.meses.at(size_t(mes - 1)); }
    const receipts::GradeAno& grade() const { return m_grade; }
    void mostra(const receipts::GradeAno& grade);
    QString texto(int mes) const;

Q_SIGNALS:
    void enterPressed();
    void deletePressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void pinta(bool focada);
    int m_guia;
    QString m_titulo;
    receipts::GradeAno m_grade;
};

class TformRecebimentos : public QWidget {
    Q_OBJECT
public:
    explicit TformRecebimentos(QWidget* parent = nullptr);
    ~TformRecebimentos() override;
    void FormCreate();

    // How the menu item that opened (or brought back) the form sets it up. Only "Baixar" lets
    // the grids be written; "Consultar" also takes "Retorno" away, while "Consultar com
    // Retorno" leaves it as it was. What is taken away is hidden and refuses to act.
    enum class Modo { Baixar, Consultar, ConsultarComRetorno };
    void aplicaModo(Modo modo);

    db::Dataset* qrPatronais;

    // The employer shown and the year chosen.
    int patronal() const { return m_patronal.patronal; }
    int ano() const;
    void setAno(int ano);
    // Positions on an employer by code; false (after saying so) when there is none.
    bool posicionaPatronal(qint64 codigo);

    // Commits the pending edit of each contribution grid.
    void GravaPendentes();
    // Writes the current cell of a grid (Enter, leaving the cell or the grid).
    void GravaCelula(GradeContribuicao* grade);
    bool ExcluiRecebimento(qint64 recebimento, qint64 lido);
    void PreencheGrade(GradeContribuicao* grade);
    void PreencheGrades();

    // Toolbar actions.
    void btnProcurarClick();
    void btnRetornoClick();
    void mnuVariosArquivosClick();
    void indicarSocios(GradeContribuicao* grade);
    void Edit1Exit();
    void F2Patronal();

    retornos::RetornoBancario& retorno();
    QList<GradeContribuicao*> grades() const;
    GradeContribuicao* gradeDaGuia(int guia) const;
    QLabel* totalDaGrade(GradeContribuicao* grade) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void mostraPatronal();
    void sincronizaLinha(int linha);
    void atualizaBotoes();
    void celulaEditada(GradeContribuicao* grade, int linha);
    void deletePressed(GradeContribuicao* grade);
    receipts::LeitorRecebimentos m_leitor;
    receipts::ReceiptStore m_store;
    receipts::PatronalAno m_patronal;
    std::unique_ptr<retornos::RetornoBancario> m_retorno;
    bool executando = false;
    bool m_gradesLiberadas = true; // the grids take receipts
    bool m_retornoLiberado = true; // "Retorno" and its drop-down read return files
    bool m_preenchendo = false;
    bool m_gravando = false;

    // Toolbar.
    QToolBar* barBotoes;
    QToolButton* btnProcurar;
    QToolButton* btnRetorno;
    QAction* mnuVariosArquivos;
    QToolButton* btnPrimeiro;
    QToolButton* btnAnterior;
    QToolButton* btnProximo;
    QToolButton* btnUltimo;
    QToolButton* btnSair;
    QWidget* plSep1;
    // Header.
    QLineEdit* Edit1;
    QComboBox* DBLookupComboBox1;
    QDateEdit* dtAno;
    QLineEdit* edCategoria;
    QLineEdit* edInicioAtividade;
    QLineEdit* edDataBaixa;
    // Grids.
    QWidget* Panel5;
    QTableWidget* grdMeses;
    GradeContribuicao* grdAssociativa;
    GradeContribuicao* grdConfederativa;
    GradeContribuicao* grdNegocial;
    GradeContribuicao* grdSindical;
    GradeContribuicao* grdOutrasGuias;
    QLabel* lblTotais;
    QLabel* lblTotalAssociativa;
    QLabel* lblTotalConfederativa;
    QLabel* lblTotalNegocial;
    QLabel* lblTotalSindical;
    QLabel* lblTotalOutrasGuias;
    QAction* mnuIndicarSocios;
};

// Opens the screen from one of its three menu items (or the toolbar's "&Receber").
void abreRecebimentos(TformRecebimentos::Modo modo);
