#pragma once
// The base of the report forms that print page reports (listings, label sheets): the toolbar
// of the text reports ("&Imprimir", "&Visualizar", "E-mail" or "Gerar Arquivo", "PDF",
// "&Sair"), the options panel, an order choice, a progress bar, and one output routine for
// every device. A run keeps the form from being closed or started again until it ends.
//
// A descendant adds its options to Panel1, shows the buttons it offers and implements
// GeraRelatorio(saida), where it checks its options, reads its rows and calls emite().
#include "core/forms/Relatorios.h"
#include "platform/report/Listing.h"

#include <QElapsedTimer>

class QComboBox;
class QProgressBar;

class TformRelatorioPagina : public TformRelatorios {
    Q_OBJECT
public:
    // The outputs, as the forms name them.
    enum Saida : char {
        Tela = 'T',       // the preview
        Impressora = 'I', // the printer
        Arquivo = 'A',    // the spreadsheet, in a folder the user picks
        Pdf = 'P',        // a PDF file, in a folder the user picks
        Email = 'E',      // a PDF handed to the mail program
    };

    explicit TformRelatorioPagina(QWidget* parent = nullptr);

    bool executando() const { return m_executando; }

    // Runs GeraRelatorio for an output, unless a run is going on; errors are shown.
    void executa(char saida);

    // Options of the outputs.
    bool previewMaximizado = false;    // the preview opens maximised
    bool previewLarguraPagina = false; // ... at the page's width
    int copias = 1;

protected:
    virtual void GeraRelatorio(char saida) = 0;

    // "Selecione um tipo para ordenar o relatório!" when the combo shows nothing (the combo gets
    // the focus and drops down); false then.
    bool exigeOrdem(QComboBox* ordem);
    // The message for an empty result ("Dados insuficientes para geração do relatório!" unless
    // the form has its own); true when there are no rows.
    bool semDados(bool vazio, const QString& mensagem = QString());

    // Sends a document to the output. `arquivo` names the file of "A" and "P" (the spreadsheet's
    // ".XLS" ends as ".xlsx"); "A" writes the listing's spreadsheet when one is given, otherwise
    // the report's spreadsheet device. Returns whether the output was done.
    bool emite(const report::Document& documento, char saida, const QString& arquivo = QString(),
               const report::Listing* listagem = nullptr, const QList<report::Row>* linhas = nullptr);
    // Ends the text job of rpRelatorio (already printed into) on an output: the preview, the
    // printer, or, for "P", a PDF file named `arquivo` in a folder the user picks.
    bool emiteTexto(char saida, const QString& arquivo = QString());

    // The e-mail of Email: subject and recipients.
    QString assuntoEmail;
    QStringList destinatariosEmail;

    // Progress of a long run: shows it and lets the window paint (the form stays guarded), a
    // few times a second however often it is called; the last step always shows.
    void progresso(int atual, int total);

    void closeEvent(QCloseEvent* event) override;

private:
    void habilita(bool sim);
    bool m_executando = false;
    QElapsedTimer m_progresso; // since the progress was last shown

protected:
    QProgressBar* pbProgresso = nullptr;
};
