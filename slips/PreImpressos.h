#pragma once
// Pre-printed slips: the variable texts of the bank's printed boleto forms, on the dot-matrix
// printer in text mode (24 lines of 110 columns, 17 characters per inch, 6 lines per inch), and
// the log of the forms' numbers used (BoletosPreImpressos).
#include "platform/report/Listing.h"
#include "slips/LayoutsGuia.h"

#include <QDate>
#include <QDialog>
#include <QList>
#include <QSqlDatabase>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;

namespace textprint {
class TextReport;
}

namespace slips {

// Next form number of a series: one above the largest logged; 0 when the series has none.
qint64 ProximoPreImpresso(const QSqlDatabase& database, int guia);

// The instruction text as the hidden fixed-pitch memo wraps it: lines of at most `largura`
// characters, broken at blanks where one falls inside the line, the text's own line breaks kept.
QStringList quebraLinhas(const QString& texto, int largura);
constexpr int LarguraInstrucoesPreImpresso = 68;

struct DadosPreImpresso {
    QString localPagamento;
    QString instrucoes; // the union's text, tags as they are
    QDate vencimento;   // every form's due date; invalid: each line's own (agreement instalments)
    QDate hoje;
    bool valor = false; // each line's value printed in the value box (agreement instalments)
};

// The form declared once: where each value of a line goes on the bank's form (one form a page,
// lines counted from the form's first). The job's own texts (place of payment, date, the first
// four lines of the instructions) are fixed cells of the declaration.
report::Listing ListagemPreImpresso(const DadosPreImpresso& dados);
// A line as the declaration reads it.
report::Row linhaPreImpresso(const LinhaImpressao& linha, const DadosPreImpresso& dados);

// Sets the job's page (24 x 110, 6 lpi, 17 cpi) and prints one form per line, in order.
void montaPreImpressos(textprint::TextReport& rp, const QList<LinhaImpressao>& linhas, const DadosPreImpresso& dados);

// Logs the forms printed, numbered from `primeiro` in the order of `patronais`, in one transaction;
// printing a number again overwrites its row.
void registraPreImpressos(const QSqlDatabase& database, int guia, qint64 primeiro, const QList<qint64>& patronais,
                          const QDate& competencia, const QDate& vencimento);

// "Impressão de Boletos Pré-Impressos": the number of the first form.
class TfrmPrimeiroBoletoPre : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPrimeiroBoletoPre(QWidget* parent = nullptr);
    qint64 numero() const;
    void setNumero(qint64 n);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void confirma();
    QLineEdit* txtPrimeiroBoleto = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* btnConfirma = nullptr;
    QPushButton* btnCancela = nullptr;
};

} // namespace slips
