#pragma once
// The small word processor of the mail-merge letters: a rich-text editor with its toolbar (cut,
// copy, paste, undo, font name and size, bold, italic, underline, alignment, bullets), the
// "&Editar" menu, a ruler whose three markers set the paragraph's first-line, left and right
// indents, and a status bar with the caret's line and column and the modified mark.
//
// The letter forms create it, hand it the letter (Qt rich text, HTML), show it modally and take
// the text back when it closes with OK; the close box discards the edits.
#include <QDialog>

class QButtonGroup;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QSpinBox;
class QStatusBar;
class QTextCharFormat;
class QTextEdit;
class QToolBar;
class QToolButton;

// The ruler's arithmetic. Indents are kept in points, as the paragraph shows them: the first
// line's indent from the text's left edge, the other lines' indent relative to the first line,
// and the right indent; the ruler draws 4/3 pixel per point from an origin 6 pixels in.
namespace regua {

constexpr double Escala = 4.0 / 3.0; // pixels per point
constexpr int Margem = 6;            // the editor's left margin and the ruler's origin, in pixels

struct Recuos {
    int primeira = 0; // first-line indent
    int esquerda = 0; // indent of the other lines, relative to the first
    int direita = 0;  // right indent
    bool operator==(const Recuos&) const = default;
};

// Left edges of the three markers on a ruler `largura` pixels wide.
struct Marcadores {
    int primeira = 0;
    int esquerda = 0;
    int direita = 0;
    bool operator==(const Marcadores&) const = default;
};
Marcadores Posicoes(const Recuos& recuos, int largura);

// The indents after a marker is let go with its left edge at `esquerdaMarcador`; `meio` is half
// the marker's width (the grip's offset). Moving the first-line marker keeps the left marker
// where it stands, so the other lines do not move. A marker let go where it stood keeps its
// indent.
Recuos SoltaPrimeira(const Recuos& atual, int esquerdaMarcador, int meio, int esquerdaMarcadorEsquerdo);
Recuos SoltaEsquerda(const Recuos& atual, int esquerdaMarcador, int meio);
Recuos SoltaDireita(const Recuos& atual, int esquerdaMarcador, int meio, int largura);

} // namespace regua

class TfrmEditaMalaDireta : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEditaMalaDireta(QWidget* parent = nullptr);

    // The letter, as Qt rich text.
    void setTexto(const QString& html);
    QString texto() const;


    // The indents of the paragraph under the caret, in points.
    regua::Recuos recuos() const;
    // Brings the ruler, the toolbar and the caret position in line with the selection.
    void SelectionChange();
    // The font dialog: its font becomes the current text attributes.
    void SelecionaFonte();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QToolButton* botao(const QString& nome, const QString& tema, const QString& texto, const QString& dica);
    void aplica(const QTextCharFormat& formato);
    void alinha(int numero);
    void marcadores(bool ligados);
    void MostraPosicao();
    void MostraModificado();
    void AtualizaAcoes();
    void soltaMarcador(QLabel* marcador);
    void aplicaRecuos(const regua::Recuos& recuos);

    QButtonGroup* m_alinhamento = nullptr;
    QAction* m_recortar = nullptr;
    QAction* m_copiar = nullptr;
    QAction* m_colar = nullptr;
    QAction* m_desfazer = nullptr;
    bool FUpdating = false;
    bool FDragging = false;
    int FDragOfs = 0;

    QTextEdit* Editor = nullptr;
    QFrame* Ruler = nullptr;
    QFrame* RulerLine = nullptr;
    QLabel* FirstInd = nullptr;
    QLabel* LeftInd = nullptr;
    QLabel* RightInd = nullptr;
    QStatusBar* StatusBar = nullptr;
    QToolBar* StandardToolBar = nullptr;
    QToolButton* ToolButton1 = nullptr;
    QToolButton* CutButton = nullptr;
    QToolButton* CopyButton = nullptr;
    QToolButton* PasteButton = nullptr;
    QToolButton* UndoButton = nullptr;
    QComboBox* FontName = nullptr;
    QSpinBox* FontSize = nullptr;
    QToolButton* BoldButton = nullptr;
    QToolButton* ItalicButton = nullptr;
    QToolButton* UnderlineButton = nullptr;
    QToolButton* LeftAlign = nullptr;
    QToolButton* CenterAlign = nullptr;
    QToolButton* RightAlign = nullptr;
    QToolButton* BulletsButton = nullptr;
    QMenu* mnuEditar = nullptr;
    QLabel* Painel[3] = {};
};
