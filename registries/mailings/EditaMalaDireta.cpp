/*
 * Edits the rich text of a mailing in a dialog built around a QTextEdit with an Editar menu, a
 * toolbar of font, style, alignment and bullet controls, and a status bar with the cursor's line,
 * column and modified flag. A ruler's three draggable markers set the current paragraph's indents.
 * SelectionChange copies the cursor's character and block formats into the toolbar and ruler while
 * FUpdating is set, and the toolbar handlers merge formats back into the editor only while it is
 * clear. The regua functions convert between indents in points and marker positions in ruler
 * pixels; setTexto loads HTML and texto returns it.
 */
#include "registries/mailings/EditaMalaDireta.h"

#include "platform/ui/Prompter.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextLayout>
#include <QTextList>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace regua {

namespace {
// Points from a distance in ruler pixels; rounded, so a marker let go where it was drawn gives
// back the indent it was drawn from.
int pontos(double pixels)
{
    return int(std::lround(pixels / Escala));
}
int pixels(int pontos)
{
    // Truncates toward zero where pontos rounds, so a round trip may move a value by less than one
    // Escala step.
    return int(pontos * Escala);
}
} // namespace

Marcadores Posicoes(const Recuos& r, int largura)
{
    // The first-line and left markers sit 2 pixels right of their indent. The left marker's indent
    // is measured from the first-line indent, since esquerda is stored relative to primeira. The
    // right marker is placed back from the ruler's right edge by the right indent and the margins.
    return {pixels(r.primeira) + 2, pixels(r.esquerda + r.primeira) + 2, largura - pixels(r.direita + Margem) - Margem};
}

Recuos SoltaEsquerda(const Recuos& atual, int esquerdaMarcador, int meio)
{
    Recuos r = atual;
    // Takes the marker's centre (left edge plus meio), removes the ruler margin and converts it to
    // points. Subtracting primeira keeps esquerda relative to the first line.
    r.esquerda = pontos(esquerdaMarcador + meio - Margem) - r.primeira;
    return r;
}

Recuos SoltaPrimeira(const Recuos& atual, int esquerdaMarcador, int meio, int esquerdaMarcadorEsquerdo)
{
    Recuos r = atual;
    // After primeira changes, esquerda is recomputed from where the left marker still stands. A
    // dragged first-line marker therefore leaves the other lines where they were on the page.
    r.primeira = pontos(esquerdaMarcador + meio - Margem);
    return SoltaEsquerda(r, esquerdaMarcadorEsquerdo, meio);
}

Recuos SoltaDireita(const Recuos& atual, int esquerdaMarcador, int meio, int largura)
{
    Recuos r = atual;
    // Distance from the marker's centre to the ruler's right edge, converted to points, less both
    // margins.
    r.direita = pontos(largura + meio - esquerdaMarcador - 2) - 2 * Margem;
    return r;
}

} // namespace regua

namespace {

// With the marker labels this wide, meio in the drop functions is 9 / 2 = 4 pixels in integer
// division.
constexpr int LarguraMarcador = 9;

// The editor: its text starts 6 pixels in, where the ruler counts from, and ends 6 short.
class EditorTexto : public QTextEdit {
public:
    // Margins equal to the ruler's margin, so an x on the ruler and in the text area mean the same
    // place.
    explicit EditorTexto(QWidget* parent) : QTextEdit(parent) { setViewportMargins(regua::Margem, 0, regua::Margem, 0); }
};
// Tall enough for the top marker (y 2) and the two bottom markers (y 15, 8 high, ending at 23).
constexpr int AlturaRegua = 26;

// The marker pictures: a small triangle pointing down (first line) or up (left and right).
QPixmap triangulo(bool paraBaixo)
{
    // Points are offset by half a pixel so the antialiased one-pixel outline falls on pixel
    // centres.
    QPixmap p(LarguraMarcador, 8);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QColor(60, 60, 60));
    g.setBrush(QColor(200, 200, 200));
    const double w = LarguraMarcador - 1;
    QPolygonF t;
    if (paraBaixo)
        t << QPointF(0.5, 0.5) << QPointF(w + 0.5, 0.5) << QPointF(w / 2 + 0.5, 7.5);
    else
        t << QPointF(0.5, 7.5) << QPointF(w + 0.5, 7.5) << QPointF(w / 2 + 0.5, 0.5);
    g.drawPolygon(t);
    return p;
}

// The line (from 1) and column (from 1) of a position, counting the lines as they are shown.
std::pair<int, int> linhaColuna(const QTextDocument* doc, int posicao)
{
    const QTextBlock bloco = doc->findBlock(posicao);
    int linha = 0;
    // Every earlier block adds its number of wrapped lines; a block with no layout or no lines yet
    // adds one.
    for (QTextBlock b = doc->begin(); b.isValid() && b != bloco; b = b.next())
        linha += b.layout() && b.layout()->lineCount() > 0 ? b.layout()->lineCount() : 1;
    int inicio = bloco.position();
    if (const QTextLayout* l = bloco.layout(); l && l->lineCount() > 0) {
        const QTextLine t = l->lineForTextPosition(posicao - bloco.position());
        if (t.isValid()) {
            linha += t.lineNumber();
            inicio += t.textStart();
        }
    }
    return {linha + 1, posicao - inicio + 1};
}

} // namespace

TfrmEditaMalaDireta::TfrmEditaMalaDireta(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEditaMalaDireta"));
    setWindowTitle(QStringLiteral("Mala Direta"));
    setSizeGripEnabled(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Created before the menu, because the menu actions connect straight to its slots.
    Editor = new EditorTexto(this);
    Editor->setObjectName(QStringLiteral("Editor"));
    Editor->setAcceptRichText(true);
    Editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Editor->document()->setDocumentMargin(0);

    // The "&Editar" menu and its actions (shortcuts of the menu items).
    auto* menu = new QMenuBar(this);
    mnuEditar = menu->addMenu(QStringLiteral("&Editar"));
    mnuEditar->setObjectName(QStringLiteral("mnuEditar"));
    // Each menu action gets its standard shortcut, and the same tip is shown as tooltip and in the
    // status bar.
    auto acao = [this](const QString& texto, const QString& nome, QKeySequence atalho, const QString& dica) {
        auto* a = mnuEditar->addAction(texto);
        a->setObjectName(nome);
        a->setShortcut(atalho);
        a->setToolTip(dica);
        a->setStatusTip(dica);
        return a;
    };
    m_recortar = acao(QStringLiteral("&Recortar"), QStringLiteral("EditCutCmd"), QKeySequence::Cut,
                      QStringLiteral("Recorta o texto selecionado"));
    m_copiar = acao(QStringLiteral("&Copiar"), QStringLiteral("EditCopyCmd"), QKeySequence::Copy,
                    QStringLiteral("Copia o texto selecionado"));
    m_colar = acao(QStringLiteral("C&olar"), QStringLiteral("EditPasteCmd"), QKeySequence::Paste,
                   QStringLiteral("Cola o conteúdo copiado ou recortado"));
    m_desfazer = acao(QStringLiteral("&Desfazer"), QStringLiteral("EditUndoCmd"), QKeySequence::Undo,
                      QStringLiteral("Desfaz a última alteração"));
    mnuEditar->addSeparator();
    QAction* fonte = mnuEditar->addAction(QStringLiteral("&Fonte..."));
    fonte->setObjectName(QStringLiteral("FormatFontItem"));
    connect(m_recortar, &QAction::triggered, Editor, &QTextEdit::cut);
    connect(m_copiar, &QAction::triggered, Editor, &QTextEdit::copy);
    connect(m_colar, &QAction::triggered, Editor, &QTextEdit::paste);
    connect(m_desfazer, &QAction::triggered, Editor, &QTextEdit::undo);
    connect(fonte, &QAction::triggered, this, &TfrmEditaMalaDireta::SelecionaFonte);
    layout->setMenuBar(menu);

    // The toolbar.
    StandardToolBar = new QToolBar(this);
    StandardToolBar->setObjectName(QStringLiteral("StandardToolBar"));
    StandardToolBar->setToolButtonStyle(Qt::ToolButtonFollowStyle);
    ToolButton1 = botao(QStringLiteral("ToolButton1"), QStringLiteral("dialog-ok"), QStringLiteral("Confirma"),
                        QStringLiteral("Confirma o texto"));
    connect(ToolButton1, &QToolButton::clicked, this, &QDialog::accept);
    StandardToolBar->addSeparator();
    // When the theme has an icon, it is copied onto the action before setDefaultAction, because
    // the button then shows the action's icon, text and enabled state. Without an icon, the button
    // shows the action's menu text.
    auto comAcao = [this](const QString& nome, const QString& tema, QAction* a) {
        QToolButton* b = botao(nome, tema, QString(), a->toolTip());
        if (!b->icon().isNull())
            a->setIcon(b->icon());
        b->setDefaultAction(a);
        if (b->icon().isNull())
            b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return b;
    };
    CutButton = comAcao(QStringLiteral("CutButton"), QStringLiteral("edit-cut"), m_recortar);
    CopyButton = comAcao(QStringLiteral("CopyButton"), QStringLiteral("edit-copy"), m_copiar);
    PasteButton = comAcao(QStringLiteral("PasteButton"), QStringLiteral("edit-paste"), m_colar);
    StandardToolBar->addSeparator();
    UndoButton = comAcao(QStringLiteral("UndoButton"), QStringLiteral("edit-undo"), m_desfazer);
    StandardToolBar->addSeparator();

    FontName = new QComboBox(StandardToolBar);
    FontName->setObjectName(QStringLiteral("FontName"));
    FontName->setEditable(true);
    FontName->setInsertPolicy(QComboBox::NoInsert);
    FontName->setMaxVisibleItems(10);
    FontName->setMinimumContentsLength(14);
    FontName->setToolTip(QStringLiteral("Fonte"));
    // Sorted without regard to case before exact duplicates are dropped.
    QStringList familias = QFontDatabase::families();
    familias.sort(Qt::CaseInsensitive);
    familias.removeDuplicates();
    FontName->addItems(familias);
    StandardToolBar->addWidget(FontName);

    FontSize = new QSpinBox(StandardToolBar);
    FontSize->setObjectName(QStringLiteral("FontSize"));
    FontSize->setRange(1, 1638);
    FontSize->setToolTip(QStringLiteral("Tamanho da fonte"));
    StandardToolBar->addWidget(FontSize);
    StandardToolBar->addSeparator();

    auto alterna = [this](const QString& nome, const QString& tema, const QString& texto, const QString& dica) {
        QToolButton* b = botao(nome, tema, texto, dica);
        b->setCheckable(true);
        return b;
    };
    BoldButton =
        alterna(QStringLiteral("BoldButton"), QStringLiteral("format-text-bold"), QStringLiteral("N"), QStringLiteral("Negrito"));
    ItalicButton = alterna(QStringLiteral("ItalicButton"), QStringLiteral("format-text-italic"), QStringLiteral("I"),
                           QStringLiteral("Itálico"));
    UnderlineButton = alterna(QStringLiteral("UnderlineButton"), QStringLiteral("format-text-underline"), QStringLiteral("S"),
                              QStringLiteral("Sublinhado"));
    // Each style button's own caption is drawn in the style it toggles.
    for (auto [b, bold, italic, underline] :
         {std::tuple{BoldButton, true, false, false}, std::tuple{ItalicButton, false, true, false},
          std::tuple{UnderlineButton, false, false, true}}) {
        QFont f = b->font();
        f.setBold(bold);
        f.setItalic(italic);
        f.setUnderline(underline);
        b->setFont(f);
    }
    StandardToolBar->addSeparator();
    LeftAlign = alterna(QStringLiteral("LeftAlign"), QStringLiteral("format-justify-left"), QStringLiteral("Esq."),
                        QStringLiteral("Alinhar à esquerda"));
    CenterAlign = alterna(QStringLiteral("CenterAlign"), QStringLiteral("format-justify-center"), QStringLiteral("Centro"),
                          QStringLiteral("Centralizar"));
    RightAlign = alterna(QStringLiteral("RightAlign"), QStringLiteral("format-justify-right"), QStringLiteral("Dir."),
                         QStringLiteral("Alinhar à direita"));
    // The ids 0 left, 1 right and 2 centre are the ones alinha decodes, so the two must change
    // together.
    m_alinhamento = new QButtonGroup(this);
    m_alinhamento->setExclusive(true);
    m_alinhamento->addButton(LeftAlign, 0);
    m_alinhamento->addButton(CenterAlign, 2);
    m_alinhamento->addButton(RightAlign, 1);
    StandardToolBar->addSeparator();
    BulletsButton = alterna(QStringLiteral("BulletsButton"), QStringLiteral("format-list-unordered"),
                            QStringLiteral("Marcadores"), QStringLiteral("Marcadores"));
    layout->addWidget(StandardToolBar);

    // The ruler: tick marks at the tab stops, its line and the three indent markers.
    Ruler = new QFrame(this);
    Ruler->setObjectName(QStringLiteral("Ruler"));
    Ruler->setFixedHeight(AlturaRegua);
    Ruler->setFrameShape(QFrame::NoFrame);
    Ruler->installEventFilter(this);
    RulerLine = new QFrame(Ruler);
    RulerLine->setObjectName(QStringLiteral("RulerLine"));
    RulerLine->setFrameShape(QFrame::HLine);
    RulerLine->setFrameShadow(QFrame::Sunken);
    // The width of 100 is only a starting value; resizeEvent stretches the line across the ruler.
    RulerLine->setGeometry(regua::Margem, 11, 100, 3);
    // Each marker is a label with the triangle picture. Its events come to this dialog's
    // eventFilter, which turns presses, moves and releases into drags.
    auto marcador = [this](const QString& nome, bool paraBaixo, int topo, const QString& dica) {
        auto* m = new QLabel(Ruler);
        m->setObjectName(nome);
        m->setPixmap(triangulo(paraBaixo));
        m->setGeometry(0, topo, LarguraMarcador, 8);
        m->setToolTip(dica);
        m->setCursor(Qt::SizeHorCursor);
        m->installEventFilter(this);
        return m;
    };
    FirstInd = marcador(QStringLiteral("FirstInd"), true, 2, QStringLiteral("Recuo da primeira linha"));
    LeftInd = marcador(QStringLiteral("LeftInd"), false, 15, QStringLiteral("Recuo à esquerda"));
    RightInd = marcador(QStringLiteral("RightInd"), false, 15, QStringLiteral("Recuo à direita"));
    layout->addWidget(Ruler);

    Editor->setStyleSheet(QStringLiteral("QTextEdit#Editor { background: palette(base); }"));
    layout->addWidget(Editor, 1);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    // Panels of 120, 60 and 50 pixels, wider where the system font needs more for their texts.
    const int larguras[3] = {120, 60, 50};
    const QString maiores[3] = {QStringLiteral("Linha: 999   Coluna : 999"), QStringLiteral("Modificado"), QString()};
    for (int i = 0; i < 3; ++i) {
        Painel[i] = new QLabel(StatusBar);
        Painel[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        // A panel is widened to its longest text plus 12 pixels when that exceeds its base width;
        // the third panel has no text, so it stays at 50.
        Painel[i]->setFixedWidth(std::max(larguras[i], Painel[i]->fontMetrics().horizontalAdvance(maiores[i]) + 12));
        StatusBar->addWidget(Painel[i]);
    }
    layout->addWidget(StatusBar);

    // Toolbar changes write into the text, except while the toolbar is being brought in line.
    connect(FontName, &QComboBox::textActivated, this, [this](const QString& nome) {
        // setValue and setChecked in SelectionChange emit these signals too. Without the FUpdating
        // check, merely moving the cursor would write the shown format back into the text.
        if (FUpdating || nome.isEmpty())
            return;
        QTextCharFormat f;
        f.setFontFamilies({nome});
        aplica(f);
    });
    connect(FontSize, &QSpinBox::valueChanged, this, [this](int tamanho) {
        if (FUpdating)
            return;
        QTextCharFormat f;
        f.setFontPointSize(tamanho);
        aplica(f);
    });
    // Connects a style button so each toggle builds a format holding only the one attribute that
    // muda sets.
    auto estilo = [this](QToolButton* botao, void (*muda)(QTextCharFormat&, bool)) {
        connect(botao, &QToolButton::toggled, this, [this, muda](bool ligado) {
            if (FUpdating)
                return;
            QTextCharFormat f;
            muda(f, ligado);
            aplica(f);
        });
    };
    estilo(BoldButton, [](QTextCharFormat& f, bool b) { f.setFontWeight(b ? QFont::Bold : QFont::Normal); });
    estilo(ItalicButton, [](QTextCharFormat& f, bool b) { f.setFontItalic(b); });
    estilo(UnderlineButton, [](QTextCharFormat& f, bool b) { f.setFontUnderline(b); });
    // idClicked fires only on a user click, yet the check keeps the group consistent with the
    // other handlers.
    connect(m_alinhamento, &QButtonGroup::idClicked, this, [this](int numero) {
        if (!FUpdating)
            alinha(numero);
    });
    // marcadores does its own FUpdating check.
    connect(BulletsButton, &QToolButton::toggled, this, &TfrmEditaMalaDireta::marcadores);

    connect(Editor, &QTextEdit::cursorPositionChanged, this, &TfrmEditaMalaDireta::SelectionChange);
    connect(Editor, &QTextEdit::selectionChanged, this, &TfrmEditaMalaDireta::SelectionChange);
    connect(Editor, &QTextEdit::textChanged, this, &TfrmEditaMalaDireta::MostraModificado);
    connect(Editor->document(), &QTextDocument::modificationChanged, this, &TfrmEditaMalaDireta::MostraModificado);
    connect(Editor, &QTextEdit::copyAvailable, this, &TfrmEditaMalaDireta::AtualizaAcoes);
    connect(Editor, &QTextEdit::undoAvailable, this, &TfrmEditaMalaDireta::AtualizaAcoes);
    // A clipboard change anywhere can enable or disable Colar.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &TfrmEditaMalaDireta::AtualizaAcoes);

    // New text is typed in the system's font.
    QFont padrao = QApplication::font();
    double pontos = padrao.pointSizeF();
    // A font sized in pixels has no point size, so it is converted with the screen's logical DPI,
    // or 96 without a screen. For example, 16 px at 96 dpi gives 12 pt.
    if (pontos <= 0) {
        const QScreen* tela = QApplication::primaryScreen();
        pontos = padrao.pixelSize() * 72.0 / (tela ? tela->logicalDotsPerInchY() : 96.0);
    }
    Editor->document()->setDefaultFont(padrao);
    QTextCharFormat inicial;
    inicial.setFontFamilies({padrao.family()});
    inicial.setFontPointSize(std::round(pontos));
    Editor->setCurrentCharFormat(inicial);

    // Brings the toolbar, ruler and actions in line with the empty editor before it is first
    // shown.
    SelectionChange();
    AtualizaAcoes();
    resize(900, 520);
}

QToolButton* TfrmEditaMalaDireta::botao(const QString& nome, const QString& tema, const QString& texto, const QString& dica)
{
    auto* b = new QToolButton(StandardToolBar);
    b->setObjectName(nome);
    b->setToolTip(dica);
    const QIcon icone = QIcon::fromTheme(tema);
    if (!icone.isNull()) {
        b->setIcon(icone);
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    } else {
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    b->setText(texto);
    // Clicking a toolbar button leaves keyboard focus and the selection in the editor.
    b->setFocusPolicy(Qt::NoFocus);
    StandardToolBar->addWidget(b);
    return b;
}

void TfrmEditaMalaDireta::setTexto(const QString& html)
{
    // Saved so that text which loads as empty still types in the font chosen before.
    const QTextCharFormat atual = Editor->currentCharFormat();
    if (html.isEmpty())
        Editor->clear();
    else
        Editor->setHtml(html);
    if (Editor->document()->isEmpty())
        Editor->setCurrentCharFormat(atual);
    // A loaded text is neither undoable nor shown as "Modificado".
    Editor->document()->clearUndoRedoStacks();
    Editor->document()->setModified(false);
    Editor->moveCursor(QTextCursor::Start);
    SelectionChange();
    MostraModificado();
    AtualizaAcoes();
}

QString TfrmEditaMalaDireta::texto() const
{
    // Returns the whole document as HTML, which is the form setTexto reads back.
    return Editor->toHtml();
}

void TfrmEditaMalaDireta::aplica(const QTextCharFormat& formato)
{
    // The selection's attributes when something is selected, otherwise those of the text typed
    // next: existing text is left as it is.
    Editor->mergeCurrentCharFormat(formato);
}

void TfrmEditaMalaDireta::alinha(int numero)
{
    const Qt::Alignment a = numero == 2 ? Qt::AlignHCenter : numero == 1 ? Qt::AlignRight : Qt::AlignLeft;
    // AlignAbsolute keeps left and right from swapping in right-to-left layouts.
    Editor->setAlignment(a | Qt::AlignAbsolute);
}

void TfrmEditaMalaDireta::marcadores(bool ligados)
{
    if (FUpdating)
        return;
    QTextCursor c = Editor->textCursor();
    // Runs as one edit block, so a single Desfazer undoes the whole change.
    c.beginEditBlock();
    if (ligados) {
        // A cursor already inside a list is left as it is, so the list style is not replaced.
        if (!c.currentList()) {
            QTextListFormat lista;
            lista.setStyle(QTextListFormat::ListDisc);
            c.createList(lista);
        }
    } else if (c.currentList()) {
        // Every block from the start to the end of the selection leaves its list, and its indent
        // is set to 0 so it does not stay shifted where the bullet was.
        const QTextBlock primeiro = Editor->document()->findBlock(c.selectionStart());
        const QTextBlock ultimo = Editor->document()->findBlock(c.selectionEnd());
        for (QTextBlock b = primeiro; b.isValid(); b = b.next()) {
            if (QTextList* l = b.textList())
                l->remove(b);
            QTextCursor bc(b);
            QTextBlockFormat f = b.blockFormat();
            f.setIndent(0);
            bc.setBlockFormat(f);
            if (b == ultimo)
                break;
        }
    }
    c.endEditBlock();
    SelectionChange();
}

regua::Recuos TfrmEditaMalaDireta::recuos() const
{
    const QTextBlockFormat f = Editor->textCursor().blockFormat();
    auto pontos = [](double px) { return int(std::lround(px / regua::Escala)); };
    regua::Recuos r;
    // Converts a block with a hanging first line into the ruler's terms. Example: a left margin of
    // 30 px and a text indent of -10 px give primeira = the points of 20 px and esquerda = the
    // points of 10 px.
    r.primeira = pontos(f.leftMargin() + f.textIndent());
    r.esquerda = pontos(-f.textIndent());
    r.direita = pontos(f.rightMargin());
    return r;
}

void TfrmEditaMalaDireta::aplicaRecuos(const regua::Recuos& r)
{
    QTextBlockFormat f;
    // The inverse of recuos: leftMargin = (primeira + esquerda) and textIndent = -esquerda, both
    // scaled back to pixels.
    f.setLeftMargin((r.primeira + r.esquerda) * regua::Escala);
    f.setTextIndent(-r.esquerda * regua::Escala);
    f.setRightMargin(r.direita * regua::Escala);
    // Merging sets only the three indent properties on every block of the selection, leaving
    // alignment and list formatting intact.
    Editor->textCursor().mergeBlockFormat(f);
}

void TfrmEditaMalaDireta::SelectionChange()
{
    // Set for the whole refresh, so the widget changes below do not feed back into the text.
    FUpdating = true;
    const regua::Marcadores m = regua::Posicoes(recuos(), Ruler->contentsRect().width());
    FirstInd->move(m.primeira, FirstInd->y());
    LeftInd->move(m.esquerda, LeftInd->y());
    RightInd->move(m.direita, RightInd->y());

    const QTextCharFormat f = Editor->currentCharFormat();
    BoldButton->setChecked(f.fontWeight() >= QFont::Bold);
    ItalicButton->setChecked(f.fontItalic());
    UnderlineButton->setChecked(f.fontUnderline());
    const QTextCursor c = Editor->textCursor();
    BulletsButton->setChecked(c.currentList() != nullptr);
    // A character format without its own size or family falls back to the document's default font.
    const double tamanho = f.fontPointSize() > 0 ? f.fontPointSize() : Editor->document()->defaultFont().pointSizeF();
    FontSize->setValue(int(std::lround(tamanho)));
    const bool temFonte = f.hasProperty(QTextFormat::FontFamilies) || f.hasProperty(QTextFormat::FontFamily);
    FontName->setEditText(temFonte ? f.font().family() : Editor->document()->defaultFont().family());
    const Qt::Alignment a = c.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    // Centre is tested before right. Justified text matches neither and shows as left.
    if (a & Qt::AlignHCenter)
        CenterAlign->setChecked(true);
    else if (a & Qt::AlignRight)
        RightAlign->setChecked(true);
    else
        LeftAlign->setChecked(true);
    MostraPosicao();
    FUpdating = false;
    // Called after FUpdating is cleared, since it only enables actions.
    AtualizaAcoes();
}

void TfrmEditaMalaDireta::MostraPosicao()
{
    // With a selection, the position shown is that of its start.
    const auto [linha, coluna] = linhaColuna(Editor->document(), Editor->textCursor().selectionStart());
    Painel[0]->setText(QString::asprintf("Linha: %3d   Coluna : %3d", linha, coluna));
}

void TfrmEditaMalaDireta::MostraModificado()
{
    Painel[1]->setText(Editor->document()->isModified() ? QStringLiteral("Modificado") : QString());
}

void TfrmEditaMalaDireta::AtualizaAcoes()
{
    const bool selecao = Editor->textCursor().hasSelection();
    m_recortar->setEnabled(selecao);
    // Copiar is enabled exactly when Recortar is, which is whenever there is a selection.
    m_copiar->setEnabled(m_recortar->isEnabled());
    m_desfazer->setEnabled(Editor->document()->isUndoAvailable());
    const QMimeData* dados = QApplication::clipboard()->mimeData();
    m_colar->setEnabled(dados && (dados->hasText() || dados->hasHtml()));
}

void TfrmEditaMalaDireta::SelecionaFonte()
{
    // The dialog opens on the font at the cursor, and on acceptance the chosen font is merged like
    // any toolbar change.
    QFontDialog dialogo(Editor->currentFont(), this);
    dialogo.setObjectName(QStringLiteral("FontDialog1"));
    dialogo.setWindowTitle(QStringLiteral("Fonte"));
    if (ui::execDialog(&dialogo) == QDialog::Accepted) {
        QTextCharFormat f;
        f.setFont(dialogo.currentFont());
        aplica(f);
    }
    // Refreshes even after a cancel, then gives the editor back its focus.
    SelectionChange();
    Editor->setFocus();
}

void TfrmEditaMalaDireta::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    MostraPosicao();
    MostraModificado();
    Editor->setFocus();
}

void TfrmEditaMalaDireta::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The ruler line spans the ruler's width less a margin on each side. The markers are then
    // repositioned, because the right one depends on the width.
    RulerLine->setGeometry(regua::Margem, RulerLine->y(), std::max(0, Ruler->contentsRect().width() - 2 * regua::Margem),
                           RulerLine->height());
    SelectionChange();
}

void TfrmEditaMalaDireta::soltaMarcador(QLabel* marcador)
{
    const int largura = Ruler->contentsRect().width();
    const regua::Recuos atual = recuos();
    // The marker has already followed the mouse, so the new indents come from its current x, with
    // FDragOfs as the distance to its centre.
    regua::Recuos novo = atual;
    if (marcador == FirstInd)
        novo = regua::SoltaPrimeira(atual, FirstInd->x(), FDragOfs, LeftInd->x());
    else if (marcador == LeftInd)
        novo = regua::SoltaEsquerda(atual, LeftInd->x(), FDragOfs);
    else
        novo = regua::SoltaDireita(atual, RightInd->x(), FDragOfs, largura);
    // Indents are written only when they differ from the block's current ones.
    if (!(novo == atual))
        aplicaRecuos(novo);
}

bool TfrmEditaMalaDireta::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Ruler && event->type() == QEvent::Paint) {
        // Tick marks at the editor's tab stops.
        QPainter g(Ruler);
        g.setPen(palette().color(QPalette::Mid));
        // One tick per tab stop, at least 8 pixels apart and at most 100, stopping past the
        // ruler's width. Returning false lets the ruler run its own paint handling as well.
        const double passo = std::max(8.0, Editor->tabStopDistance());
        for (int i = 1; i <= 100; ++i) {
            const int x = regua::Margem + int(i * passo);
            if (x > Ruler->width())
                break;
            g.drawLine(x, 9, x, 16);
        }
        return false;
    }
    auto* marcador = qobject_cast<QLabel*>(watched);
    if (marcador && (marcador == FirstInd || marcador == LeftInd || marcador == RightInd)) {
        auto* m = static_cast<QMouseEvent*>(event);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (m->button() != Qt::LeftButton)
                break;
            // FDragOfs is half the marker's width (4). The press centres the marker on the pointer
            // at once, and moves keep it centred horizontally.
            FDragOfs = marcador->width() / 2;
            marcador->move(marcador->mapToParent(m->position().toPoint()).x() - FDragOfs, marcador->y());
            FDragging = true;
            return true;
        case QEvent::MouseMove:
            if (FDragging)
                marcador->move(marcador->mapToParent(m->position().toPoint()).x() - FDragOfs, marcador->y());
            // Moves are consumed only while dragging. FDragging is one flag shared by the three
            // markers.
            return FDragging;
        case QEvent::MouseButtonRelease:
            // A release without a left-button drag falls through to QDialog.
            if (!FDragging || m->button() != Qt::LeftButton)
                break;
            soltaMarcador(marcador);
            FDragging = false;
            // Snaps the markers to the positions of the indents just stored, which are rounded to
            // whole points.
            SelectionChange();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}
