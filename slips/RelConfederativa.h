#pragma once
// The confederative contribution's slip form: the employers that owe it (or that have an open
// boleto of the month, when the account registers its boletos), as a list or grouped by office,
// printed as the union's guide, as bank boletos or on pre-printed forms; to the printer, the
// screen, PDF files per employer or per office, or e-mail.
#include "platform/report/PageModel.h"
#include "slips/LayoutsGuia.h"
#include "slips/SaidaGuias.h"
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
    QString palavra = QStringLiteral("Confederativa");       // file names
    QString documento = QStringLiteral("Boleto Confederativa"); // mail document name
    QString assunto = QStringLiteral("Contribuição Confederativa ref. ");
    QString colunaConta = QStringLiteral("ContaConfederativa_ID");
    QString colunaLocal = QStringLiteral("LocalPgtoConfederativa");
    QString colunaInstrucoes = QStringLiteral("InstrucoesConfederativa");
    QString colunaMostrarValor = QStringLiteral("MostrarVrBoletoConfederativa");
    QString flagPatronal = QStringLiteral("Confederativa");  // Patronais column of the unregistered list
    int seriePreImpresso = 3;
    // false: the form has no competence picker; the due date's month is the competence of
    // everything and the due date stays visible whatever the account.
    bool competenciaPropria = true;
    // The unregistered list can be narrowed by employer category; the free texts of the guide.
    bool filtroCategoria = false;
    // Pre-printed slips: the PDF items open the preview instead of refusing.
    bool pdfPreImpressoVisualiza = false;
    QString objeto = QStringLiteral("formRelConfederativa");
    QString titulo = QStringLiteral("Impressão de Guias Confederativas");
    QString semBoletos = QStringLiteral("Não existem boletos processados para a competência indicada");
};

// The negotiated (assistance) contribution's constants: kind 2, its account and texts.
ConfigFormaGuia configNegocial();

// The 19 digits of positions 5 to 23 of the guide's collection code ([Guia] BlocoFixo of the
// configuration file); empty while not set.
QString blocoFixoGuia();
// The refusal of the guide while that block is not set.
QString semBlocoFixo();

class TformRelConfederativa : public QWidget {
    Q_OBJECT
public:
    explicit TformRelConfederativa(QWidget* parent = nullptr);
    TformRelConfederativa(const ConfigFormaGuia& cfg, QWidget* parent = nullptr);
    QSize sizeHint() const override { return QSize(980, 620); }

    enum class Acao { Imprimir, Visualizar, PdfPatronal, PdfEscritorio, EmailPatronal, EmailEscritorio };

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
    QDateEdit* dtVencimento = nullptr;
    QLabel* Label4 = nullptr;
    QDateEdit* dtCompetencia = nullptr;
    QGroupBox* gbFiltros = nullptr;
    QLineEdit* Edit1 = nullptr;
    QComboBox* lcbEscritorio = nullptr;
    QLineEdit* txtCodPat = nullptr;
    QComboBox* lcbPatronal = nullptr;
    QLabel* Label7 = nullptr;            // with filtroCategoria
    QComboBox* lcbCategoria = nullptr;   // with filtroCategoria
    QWidget* plParcelas = nullptr;       // with filtroCategoria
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
    report::Document montaDocumento(const QList<LinhaImpressao>& linhas, QStringList* pulados, QString* erro) const;
    // The instructions of an unregistered slip: the union's text with this form's tags.
    QString MontaInstrucoes(const LinhaImpressao& linha) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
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
    mutable QHash<qint64, engine::ContaBancaria> m_contas;
    bool m_ocupado = false;
    PatronalSelecionado selecionadoDe(int linha) const;
    QList<int> linhasMarcadas() const;
    QList<QVariantMap> m_linhas; // rows of the employer query, in its order
};

extern TformRelConfederativa* formRelConfederativa;

} // namespace slips
