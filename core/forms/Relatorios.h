#pragma once
// The base of the dot-matrix text reports: toolbar, options panel and the 80-column page
// frame every page prints (union short name and title at the top, page number and print
// date at the bottom). A descendant adds its options to Panel1, sets Titulo, binds
// btnImprime and ToolButton2 to its own output routine and prints its lines from `linha` on.
#include "platform/textprint/TextReport.h"

#include <QWidget>

class QComboBox;
class QFrame;
class QToolBar;
class QToolButton;

class TformRelatorios : public QWidget {
    Q_OBJECT
public:
    explicit TformRelatorios(QWidget* parent = nullptr);

    int linha = 1;  // next line to print on the current page
    QString Titulo; // printed on line 3 of every page

    textprint::TextReport rpRelatorio;

    // Run by the form opener once the whole form is built: places it at the top left.
    virtual void FormCreate();
    // The job of rpRelatorio (already printed into, and finished) saved as a PDF file in a folder
    // the user picks, under `nomeArquivo`; "Arquivo salvo em" only after it was written.
    bool SalvaPdf(const QString& nomeArquivo);
    // The job as a PDF handed to the mail program.
    bool EnviaEmail(const QString& nomeArquivo, const QString& assunto, const QStringList& destinatarios = {});
    void btnSaiClick();
    virtual void rpRelatorioNewPage(int pagina);

protected:
    // The short name printed on line 2 (the union record's NomeAbrv).
    virtual QString nomeSindicato() const;
    // The order box "cbOrdem" with its choices, on `atual`, on Panel1 unless another parent is given.
    QComboBox* criaOrdem(const QStringList& itens, int atual, QWidget* pai = nullptr);

    QToolBar* barBotoes1 = nullptr;
    QToolButton* btnImprime = nullptr;
    QToolButton* ToolButton2 = nullptr;
    QToolButton* btnemail = nullptr;
    QToolButton* btnArquivo = nullptr;
    QToolButton* btnSai = nullptr;
    QFrame* Panel1 = nullptr;

private:
    void ImprimeCabecalhoRodape(int pagina);
};
