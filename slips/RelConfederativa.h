#pragma once
// The confederative contribution's slip form: the employers that owe it (or that have an open
// boleto of the month, when the account registers its boletos), as a list or grouped by office,
// printed as the union's guide, as bank boletos or on pre-printed forms; to the printer, the
// screen, PDF files per employer or per office, or e-mail.
#include "platform/db/Database.h"
#include "platform/report/PageModel.h"
#include "slips/LayoutsGuia.h"
#include "slips/SaidaGuias.h"
#include "slips/accounts/ContaBancaria.h"
#include "slips/engine/Boleto.h"

#include <QDate>
#include <QHash>
#include <QVariantMap>
#include <QWidget>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace slips {

// What one kind's slip form needs to know of its kind.
struct ConfigFormaGuia {
    int guia = 3;
    QString palavra = QStringLiteral("Confederativa");          // file names
    QString documento = QStringLiteral("Boleto Confederativa"); // mail document name
    QString assunto = QStringLiteral("Contribuição Confederativa ref. ");
    QString colunaConta = QStringLiteral("ContaConfederativa_ID");
    QString colunaLocal = QStringLiteral("LocalPgtoConfederativa");
    QString colunaInstrucoes = QStringLiteral("InstrucoesConfederativa");
    QString colunaMostrarValor = QStringLiteral("MostrarVrBoletoConfederativa");
    QString flagPatronal = QStringLiteral("Confederativa"); // Patronais column of the unregistered list
    // The unregistered list's condition on the employer row P (fixed SQL of the kind); empty: the
    // employer's flagPatronal column is set.
    QString condicaoLista;
    // The registered list (open boletos of the month) also asks for the flagPatronal column.
    bool flagNoRegistrado = false;
    // The form prints its own page only: no bank boletos, pre-printed forms or boleto rows, whatever
    // the union's Boletos and PreImpresso say; no account of the kind.
    bool guiaPropria = false;
    int seriePreImpresso = 3;
    // false: the form has no competence picker; the due date's month is the competence of
    // everything and the due date stays visible whatever the account.
    bool competenciaPropria = true;
    // The unregistered list can be narrowed by employer category; the free texts of the guide.
    bool filtroCategoria = false;
    // Pre-printed slips: the PDF items open the preview instead of refusing.
    bool pdfPreImpressoVisualiza = false;
    // The free texts "Ano Base", "Parcela" and "Desconto" printed on the negotiated guide, and the
    // Caixa SICAP slip printed as that guide instead of a bank page.
    bool textosLivres = false;
    bool sicapComoGuia = false;
    // The union's column that shows or hides the bank identification, typable line and bar code
    // of the 001, 033 and 104 pages; empty: always shown.
    QString colunaCodBarras;
    // Document names: the guide's (empty: the boleto's), and whether the mail program's document
    // name gets the date and time.
    QString documentoGuia;
    bool documentoComDataHora = true;
    // The category filter also narrows the list of registered boletos.
    bool filtroCategoriaRegistrado = false;
    // Guides: every file and e-mail item saves one guide PDF per employer in a chosen folder.
    bool guiaSoPdfPorPatronal = false;
    // The caption of the free percentage text, what follows it on the guide's header, and the
    // guide's second title word under "CONTRIBUIÇÃO" (none: the percentage right under it).
    QString rotuloPercFolha = QStringLiteral("Desconto");
    QString sufixoPercFolha;
    QString segundoTituloGuia = QStringLiteral("NEGOCIAL");
    // The instalment printed on the 399 page; empty: none.
    QString parcela399;
    // The items of the "Salvar" menu.
    QString textoPdfPatronal = QStringLiteral("Gerar PDF para Patronal  (um arquivo para cada Patronal selecionado)");
    QString textoPdfEscritorio =
        QStringLiteral("Gerar PDF para Escritório (um arquivo com todos Patronais do Escritório selecionados)");
    QString formatoAssunto = QStringLiteral("MM/yyyy"); // the competence in the mail subject
    QString objeto = QStringLiteral("formRelConfederativa");
    QString titulo = QStringLiteral("Impressão de Guias Confederativas");
    QString semBoletos = QStringLiteral("Não existem boletos processados para a competência indicada");
};

// The negotiated (assistance) contribution's constants: kind 2, its account and texts.
ConfigFormaGuia configNegocial();

// The 19 digits of positions 5 to 23 of the guide's collection code: [Guia] BlocoFixo of the
// configuration file when set, else eleven zeros and the root (first eight digits) of the union
// record's CNPJ; empty when neither is there (no valid CNPJ).
QString blocoFixoGuia();
// The refusal of the guide without that block.
QString semBlocoFixo();
// The bank's logo from the folder of [Boletos] PastaLogos ("001.png", ".jpg" or ".bmp"); null without one.
QImage logoDoBanco(const QString& banco);

class TformRelConfederativa : public QWidget {
    Q_OBJECT
public:
    explicit TformRelConfederativa(QWidget* parent = nullptr);
    TformRelConfederativa(const ConfigFormaGuia& cfg, QWidget* parent = nullptr);
    QSize sizeHint() const override { return QSize(980, 620); }

    enum class Acao { Imprimir, Visualizar, PdfPatronal, PdfEscritorio, EmailPatronal, EmailEscritorio };

    // ---- state
    QString Ordem;
    bool boletoRegistrado = false;
    const ConfigFormaGuia& config() const { return m_cfg; }
    // The first day of the month the form's rows, numbers and subjects belong to.
    QDate competencia() const;

    // ---- operations
    void CarregaPatronais(const QString& ordem);
    void PreencheLista();
    void PreencheArvore();
    QString ListaSelecionados() const;
    QList<PatronalSelecionado> selecionados() const;
    int ContaItens() const;
    int ContaEscritorios() const;
    // Runs one output action as the toolbar does.
    void executa(Acao acao);
    bool ocupado() const { return m_ocupado; }

    // The print rows of the given employers, in the form's order.
    QList<LinhaImpressao> linhasImpressao(const QList<qint64>& patronais) const;
    // The slips of those rows: one page per payer whose code could be built; the others are
    // named in `pulados`. An empty document with `erro` set when nothing can be printed at all.
    virtual report::Document montaDocumento(const QList<LinhaImpressao>& linhas, QStringList* pulados, QString* erro) const;
    // The instructions of an unregistered slip: the union's text with this form's tags.
    QString MontaInstrucoes(const LinhaImpressao& linha) const;
    // The category the unregistered list is narrowed to (null: none; 0 after a search that found none).
    QVariant categoria() const { return m_categoria; }
    void escolheCategoria(const QVariant& id);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // What a kind adds to the family's output (called while an output runs, never while building):
    // false stops the action before anything else (the kind's own message shown).
    virtual bool podeEmitir(Acao acao);
    // The pages of one employer's guide.
    virtual QList<report::Page> paginasGuia(const DadosSindicato& sindicato, const LinhaImpressao& linha,
                                            const engine::CodigoGuia& codigo) const;
    // A bank slip's input and texts before its code is built, and the pages that follow its page.
    virtual void ajustaBoleto(const LinhaImpressao& linha, engine::EntradaBoleto& entrada, TextosBoleto& textos) const;
    virtual void aposBoleto(const LinhaImpressao& linha, const engine::CodigoBoleto& codigo, QList<report::Page>& paginas) const;
    // A payer's code the engine refused: a refusal on one of `camposFatais` stops the whole output
    // (`erro` set, true returned); any other names the payer in `pulados`.
    static bool recusaFatal(const engine::Recusa& recusa, const QStringList& camposFatais, const QString& empresa,
                            QStringList* pulados, QString* erro);
    // The action being output (Imprimir and Visualizar outside a run).
    Acao acaoAtual() const { return m_acao; }
    // The row of the date controls, where a kind adds its own options.
    QHBoxLayout* linhaDatas = nullptr;
    // The dates of the family's top row, which a kind reads or renames.
    QDateEdit* dtVencimento = nullptr;
    QLabel* Label4 = nullptr;
    QDateEdit* dtCompetencia = nullptr;

private:
    // ---- components
    QToolBar* barBotoes1 = nullptr;
    QToolButton* btnModo = nullptr;
    QToolButton* btnProcessar = nullptr;
    QToolButton* btnCancelar = nullptr;
    QAction* sepProcessar = nullptr;
    QToolButton* btnSalvar = nullptr;
    QToolButton* btnEmail = nullptr;
    QToolButton* btnImprime = nullptr;
    QToolButton* btVisualiza = nullptr;
    QToolButton* btnSai = nullptr;
    QMenu* ppOpcoes = nullptr;
    QMenu* ppOpcoesEmail = nullptr;
    QAction* Gerararquivoporempresa1 = nullptr;
    QAction* Gerararquivoporescritrio1 = nullptr;
    QAction* Enviaremailparaempresa1 = nullptr;
    QAction* Enviaremailparaescritrio = nullptr;
    QLabel* lblVencimento = nullptr;
    QGroupBox* gbFiltros = nullptr;
    QLineEdit* Edit1 = nullptr;
    QComboBox* lcbEscritorio = nullptr;
    QLineEdit* txtCodPat = nullptr;
    QComboBox* lcbPatronal = nullptr;
    QLabel* Label7 = nullptr;          // with filtroCategoria
    QComboBox* lcbCategoria = nullptr; // with filtroCategoria
    QWidget* plParcelas = nullptr;     // with textosLivres
    QLineEdit* txtAnoBase = nullptr;
    QLineEdit* txtParcela = nullptr;
    QLineEdit* txtPercFolha = nullptr;
    QCheckBox* ckTodos = nullptr;
    QTreeWidget* lvPatronal = nullptr;
    QWidget* plTree = nullptr;
    QTreeWidget* tvPatronal = nullptr;
    QLabel* plBoletos = nullptr;
    QWidget* plEnvioEmails = nullptr;
    QLabel* lblEmail = nullptr;
    QProgressBar* pbEmails = nullptr;

    void MontaColunas();
    void carregaCombos();
    void filtroCodigo(QLineEdit* edit, QComboBox* combo);
    void alternaModo(bool agrupado);
    void marcaTodos(bool on);
    void processar(bool cancelar);
    bool saidaGuiasOuBoletos(Acao acao);
    void ImprimePreImpressos(bool visualizar);
    engine::ContaBancaria conta(qint64 id) const;
    struct ColunaCfg {
        QString campo;
        QString descricao;
        int tamanho = 0;
    };
    ConfigFormaGuia m_cfg;
    QList<ColunaCfg> m_colunas;
    qint64 m_contaGuia = 0;
    mutable ContasLidas m_contas{db::connection()};
    bool m_ocupado = false;
    Acao m_acao = Acao::Imprimir;
    PatronalSelecionado selecionadoDe(int linha) const;
    QList<int> linhasMarcadas() const;
    QList<QVariantMap> m_linhas; // rows of the employer query, in its order
    QVariant m_categoria;
    TextosGuia textosGuia() const;
    void pesquisaCategoria();
};

} // namespace slips
