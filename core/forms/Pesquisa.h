#pragma once
// The generic lookup dialog: lists the rows of a table or join, narrows them while the user
// types the beginning of a text, and closes on the row the user wants. It never cancels:
// the caller reads the row the list stands on when it closes (an empty list: no choice).
#include <QDialog>

class QLabel;
class QLineEdit;
class QTimer;

namespace db {
class Dataset;
}
namespace dbui {
class DBGrid;
}

class TformPesquisa : public QDialog {
    Q_OBJECT
public:
    explicit TformPesquisa(QWidget* parent = nullptr);

    db::Dataset* qrProcura;

    // Set by the caller before the dialog is shown. The SQL parts are program texts;
    // the typed text and ValorFiltro go into the query as bound values.
    QString LabelPesquisa;
    QString CamposGrid;
    QString Tabela;
    QString Ordem;
    QString CampoRetorno;
    QString CampoPesquisa;
    QString CampoFiltro;
    QString ValorFiltro;
    int Largura = 0;
    int Altura = 0;
    bool Visivel = true;

    // The caption of the search box, and the dialog's size (the box as wide as it leaves room for).
    void preparaTela(const QString& rotulo, int largura, int altura);
    // Opens the list with the caller's first query.
    void abreConsulta(const QString& sql, const QVariantList& params = {});
    // Rebuilds the list from the fields and the typed text.
    void Edit1Change();
    // Value of CampoRetorno on the current row; empty when the list is empty. A search still
    // waiting for a pause in the typing runs first.
    QString valorRetorno();
    // Rows read at a time; the grid reads the next ones when scrolled to the end.
    static constexpr int kLinhasPorPagina = 100;
    // A search slower than this (ms) makes the dialog wait for a pause of kPausaDigitacao.
    static constexpr int kPesquisaLenta = 40;
    static constexpr int kPausaDigitacao = 250;
    // "Nome" of "Socios" (or "S.Nome" of "Socios S ...") -> its folded column "NomeBusca"; empty
    // when the column has none.
    static QString colunaDobrada(const QString& coluna, const QString& tabela);
    // The ORDER BY of the list: Ordem in Portuguese order (through the folded column when
    // the list is ordered by the searched name).
    QString ordemSql() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void qrProcuraAfterOpen();
    void pesquisaPendente();
    void concluiDigitacao();
    QTimer* m_espera = nullptr;
    qint64 m_ultimaDuracao = 0;

    QLabel* Label1;
    QLineEdit* Edit1;
    dbui::DBGrid* DBGrid1;
};

// The dialog while it is open (empty otherwise).

// A filter value as the callers wrote it ("3" or "'SP'") -> the value to bind.
QVariant valorDoFiltro(const QString& text);
