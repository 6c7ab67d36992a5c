#pragma once
// The cash book: a month's receipts totalled by contribution kind (employers can be left out),
// the expense sheet typed by hand, and the page that prints both.
#include "banking/cashbook/LivroCaixa.h"

#include <QDialog>
#include <QWidget>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;
class QToolButton;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
namespace db {
class Dataset;
}
namespace dbui {
class DBGrid;
class DBLookupCombo;
} // namespace dbui

class TformCaixa;

// The employers with receipts in the cash book's month; the ticked ones are left out of the totals.
class TformPatronaisCaixa : public QDialog {
    Q_OBJECT
public:
    explicit TformPatronaisCaixa(TformCaixa* caixa);

    // Lists the month's employers in the cash book's order, ticking those left out.
    void MontaLista();
    // The ticks as they stand become the cash book's exclusions.
    void ListView1Click();
    // Orders the list by the column clicked.
    void ListView1ColumnClick(int coluna);

private:
    TformCaixa* m_caixa;
    bool m_montando = false;

    QToolBar* barBotoes1;
    QToolButton* ToolButton3;
    QTreeWidget* ListView1;
};

class TformCaixa : public QWidget {
    Q_OBJECT
public:
    explicit TformCaixa(QWidget* parent = nullptr);

    db::Dataset* qrCaixa;
    db::Dataset* qryTiposLookup;

    // Sort order of the month's employer list and the employers left out of the totals.
    caixa::Ordem Ordem = caixa::Ordem::RazaoSocial;
    QList<qint64> Selecionados;

    void FormCreate();
    // The month of the picker (its first day).
    QDate mes() const;
    // Loads the month: forgets the exclusions and reads the totals.
    void CarregaMes();
    // Reads the totals again with the exclusions in force.
    void AtualizaTotais();
    // The totals shown (one row per kind) and their sum.
    QList<caixa::TotalGuia> totais;
    qint64 totalGeral() const { return caixa::SomaTotais(totais); }
    void BitBtn1Click();
    // Enter in the value edit: adds the entry.
    void AdicionaLancamento();
    // Delete in the entries grid: removes the current entry after asking.
    void ExcluiLancamento();
    void TipoDigitado();
    void PesquisaTipo();
    // The page for the preview ('T') or the printer ('I').
    void ImprimeCaixa(char saida);
    report::Document documento() const;
    void ToolButton3Click();

    TformPatronaisCaixa* formPatronaisCaixa = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Says that the sheet's entries changed, and shows them at once in this form's grid however
    // long the list took to read (a long one is otherwise read again only when next used).
    void LancamentosMudaram();

    bool m_carregando = false;

    QToolBar* barBotoes1;
    QToolButton* ToolButton1; // &Imprimir
    QToolButton* ToolButton4; // &Visualizar
    QToolButton* ToolButton3; // &Sair
    QDateEdit* DateTimePicker1;
    QTableWidget* DBGrid1; // totals by kind
    QLabel* Label5;
    QPushButton* BitBtn1;      // Alterar Total
    QLineEdit* RzNumericEdit2; // type number
    dbui::DBLookupCombo* DBLookupComboBox1;
    QLineEdit* RzNumericEdit1; // value
    dbui::DBGrid* DBGrid2;     // entries
};
