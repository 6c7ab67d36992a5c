// Circular letters: the rich-text editor (toolbar following the caret, caret position, typing
// after a format change, the ruler's indents, cancelling), the recipient lists, the mailer page
// and the letter pages of each recipient, and the two forms.
#include "core/data/UnionRecord.h"
#include "core/forms/FormOpener.h"
#include "core/forms/LookupCombo.h"
#include "listagens_helpers.h"
#include "platform/dbui/CheckList.h"
#include "platform/report/Render.h"
#include "registries/mailings/EditaMalaDireta.h"
#include "registries/mailings/MalaDireta.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>

using testing_support::child;

using namespace listagens;

namespace {

// Municipio_ID values used by SetUp; rows with recife are expected to print "Recife - PE" and rows
// with arcoverde "Arcoverde - PE".
constexpr int arcoverde = 2601201;
constexpr int recife = 2611606;

// Reads through a separate cursor on the document, so the editor's caret and toolbar are left
// alone. QTextCursor::charFormat gives the format of the character just before posicao: on "abcd",
// position 4 reads 'd' and position 3 reads 'c'.
QTextCharFormat formatoEm(QTextEdit* e, int posicao)
{
    QTextCursor c(e->document());
    c.setPosition(posicao);
    return c.charFormat();
}

// Goes through setTextCursor on the editor itself, so the editor reacts as it does when a user
// moves the caret.
void caretEm(TfrmEditaMalaDireta& ed, int posicao)
{
    QTextCursor c = child<QTextEdit>(&ed, "Editor")->textCursor();
    c.setPosition(posicao);
    child<QTextEdit>(&ed, "Editor")->setTextCursor(c);
}

// Index of the first occurrence of palavra in the plain text, or -1 if it is absent.
int posicaoDe(const TfrmEditaMalaDireta& ed, const QString& palavra)
{
    return int(child<QTextEdit>(&ed, "Editor")->toPlainText().indexOf(palavra));
}

// ---------------------------------------------------------------- the editor

class EditorMalaDireta : public ::testing::Test {
protected:
    testing_support::FakePrompter prompter;
};

// Each word carries its own mix of weight, style, size, family and paragraph alignment; the
// toolbar must show that mix whenever the caret sits inside the word.
TEST_F(EditorMalaDireta, ToolbarFollowsTheCaret)
{
    TfrmEditaMalaDireta ed;
    ed.setTexto(QStringLiteral(
        "<p><span style=\"font-family:'Liberation Serif'; font-size:14pt; font-weight:700;\">Negrito</span>"
        "<span style=\"font-family:'Liberation Sans'; font-size:10pt;\"> simples </span>"
        "<span style=\"font-family:'Liberation Sans'; font-size:10pt; font-style:italic;\">inclinado</span>"
        "<span style=\"font-family:'Liberation Sans'; font-size:10pt;\"> e </span>"
        "<span style=\"font-family:'Liberation Mono'; font-size:12pt; text-decoration:underline;\">grifado</span></p>"
        "<p align=\"center\"><span style=\"font-size:10pt;\">Meio</span></p>"
        "<p align=\"right\"><span style=\"font-size:10pt;\">Fim</span></p>"
        "<ul><li><span style=\"font-size:10pt;\">Item</span></li></ul>"));
    struct Case {
        const char* palavra;
        bool negrito, italico, sublinhado, marcadores;
        int tamanho;
        // Null where the paragraph sets no font family, so the font box is not checked for those
        // words.
        const char* fonte;
        const char* alinhamento; // the pressed button
    } cases[] = {
        {"Negrito", true, false, false, false, 14, "Liberation Serif", "LeftAlign"},
        {"simples", false, false, false, false, 10, "Liberation Sans", "LeftAlign"},
        {"inclinado", false, true, false, false, 10, "Liberation Sans", "LeftAlign"},
        {"grifado", false, false, true, false, 12, "Liberation Mono", "LeftAlign"},
        {"Meio", false, false, false, false, 10, nullptr, "CenterAlign"},
        {"Fim", false, false, false, false, 10, nullptr, "RightAlign"},
        {"Item", false, false, false, true, 10, nullptr, "LeftAlign"},
    };
    // Twice through, in opposite orders, so each state is reached from a different one.
    for (int volta = 0; volta < 2; ++volta) {
        for (int k = 0; k < int(std::size(cases)); ++k) {
            // On the first pass the cases run forward, on the second backward.
            const Case& c = cases[volta == 0 ? k : int(std::size(cases)) - 1 - k];
            // Two characters in, so the format read is the word's own and never that of the text
            // before it: for "Negrito" at 0, the caret at 2 reads 'e'.
            caretEm(ed, posicaoDe(ed, QString::fromUtf8(c.palavra)) + 2);
            EXPECT_EQ(child<QToolButton>(&ed, "BoldButton")->isChecked(), c.negrito) << c.palavra;
            EXPECT_EQ(child<QToolButton>(&ed, "ItalicButton")->isChecked(), c.italico) << c.palavra;
            EXPECT_EQ(child<QToolButton>(&ed, "UnderlineButton")->isChecked(), c.sublinhado) << c.palavra;
            EXPECT_EQ(child<QToolButton>(&ed, "BulletsButton")->isChecked(), c.marcadores) << c.palavra;
            EXPECT_EQ(child<QSpinBox>(&ed, "FontSize")->value(), c.tamanho) << c.palavra;
            if (c.fonte)
                EXPECT_EQ(child<QComboBox>(&ed, "FontName")->currentText(), QString::fromUtf8(c.fonte)) << c.palavra;
            // Exactly the button named in alinhamento must be down, and the other two up.
            for (QToolButton* b : {child<QToolButton>(&ed, "LeftAlign"), child<QToolButton>(&ed, "CenterAlign"),
                                   child<QToolButton>(&ed, "RightAlign")})
                EXPECT_EQ(b->isChecked(), b->objectName() == QLatin1String(c.alinhamento)) << c.palavra;
        }
    }
    // A selection from plain text back into bold text shows the bold of the caret's end.
    caretEm(ed, posicaoDe(ed, QStringLiteral("simples")) + 2);
    // Precondition: the plain word shows no bold before the selection is made.
    ASSERT_FALSE(child<QToolButton>(&ed, "BoldButton")->isChecked());
    QTextCursor sel = child<QTextEdit>(&ed, "Editor")->textCursor();
    // The anchor stays in "simples" and the caret ends in "Negrito", so the toolbar must follow
    // the caret's end, not the anchor.
    sel.setPosition(posicaoDe(ed, QStringLiteral("simples")) + 3);
    sel.setPosition(posicaoDe(ed, QStringLiteral("Negrito")) + 2, QTextCursor::KeepAnchor);
    child<QTextEdit>(&ed, "Editor")->setTextCursor(sel);
    EXPECT_TRUE(child<QToolButton>(&ed, "BoldButton")->isChecked());
    EXPECT_EQ(child<QSpinBox>(&ed, "FontSize")->value(), 14);
    // Bringing the toolbar in line wrote nothing back into the text.
    EXPECT_FALSE(child<QTextEdit>(&ed, "Editor")->document()->isModified());
    // The plain word keeps a weight below bold even though the toolbar showed bold.
    EXPECT_TRUE(formatoEm(child<QTextEdit>(&ed, "Editor"), posicaoDe(ed, QStringLiteral("simples")) + 2).fontWeight()
                < QFont::Bold);
}

TEST_F(EditorMalaDireta, CaretPosition)
{
    TfrmEditaMalaDireta ed;
    ed.show();
    ed.setTexto(QStringLiteral("<p>abc</p><p>defgh</p><p>&nbsp;</p><p>x</p>"));
    struct Case {
        int posicao;
        const char* painel;
    } cases[] = {
        {0, "Linha:   1   Coluna :   1"},  {3, "Linha:   1   Coluna :   4"},  {4, "Linha:   2   Coluna :   1"},
        {6, "Linha:   2   Coluna :   3"},  {10, "Linha:   3   Coluna :   1"}, {11, "Linha:   3   Coluna :   2"},
        {13, "Linha:   4   Coluna :   2"},
    };
    for (const Case& c : cases) {
        caretEm(ed, c.posicao);
        EXPECT_EQ(child<QLabel>(&ed, "StatusPanel0")->text(), QString::fromUtf8(c.painel)) << c.posicao;
    }
    // A selection shows where it starts.
    QTextCursor sel = child<QTextEdit>(&ed, "Editor")->textCursor();
    // Anchor 5 and caret 8 both lie in "defgh"; the panel shows column 2 for the start at 5, not
    // column 5 for the caret.
    sel.setPosition(5);
    sel.setPosition(8, QTextCursor::KeepAnchor);
    child<QTextEdit>(&ed, "Editor")->setTextCursor(sel);
    EXPECT_EQ(child<QLabel>(&ed, "StatusPanel0")->text(), QStringLiteral("Linha:   2   Coluna :   2"));

    // The modified mark follows the text.
    EXPECT_EQ(child<QLabel>(&ed, "StatusPanel1")->text(), QString());
    caretEm(ed, 0);
    // One character typed at the start sets the mark and moves the caret to column 2.
    QTest::keyClicks(child<QTextEdit>(&ed, "Editor"), QStringLiteral("z"));
    EXPECT_EQ(child<QLabel>(&ed, "StatusPanel1")->text(), QStringLiteral("Modificado"));
    EXPECT_EQ(child<QLabel>(&ed, "StatusPanel0")->text(), QStringLiteral("Linha:   1   Coluna :   2"));
}

TEST_F(EditorMalaDireta, WithoutSelectionFormatsTheTextTypedNext)
{
    TfrmEditaMalaDireta ed;
    ed.show();
    ed.setTexto(QStringLiteral("<p><span style=\"font-size:10pt;\">abc</span></p>"));
    child<QTextEdit>(&ed, "Editor")->setFocus();
    // The caret sits after "abc" with no selection, so the bold and size changes only set the
    // format of what is typed next.
    child<QTextEdit>(&ed, "Editor")->moveCursor(QTextCursor::End);
    child<QToolButton>(&ed, "BoldButton")->click();
    child<QSpinBox>(&ed, "FontSize")->setValue(20);
    child<QTextEdit>(&ed, "Editor")->setFocus();
    QTest::keyClicks(child<QTextEdit>(&ed, "Editor"), QStringLiteral("d"));
    // Position 3 reads the old 'c' and position 4 the typed 'd' (see formatoEm).
    EXPECT_LT(formatoEm(child<QTextEdit>(&ed, "Editor"), 3).fontWeight(), QFont::Bold) << "existing text stays as it was";
    EXPECT_EQ(formatoEm(child<QTextEdit>(&ed, "Editor"), 3).fontPointSize(), 10);
    EXPECT_GE(formatoEm(child<QTextEdit>(&ed, "Editor"), 4).fontWeight(), QFont::Bold) << "typed text is bold";
    EXPECT_EQ(formatoEm(child<QTextEdit>(&ed, "Editor"), 4).fontPointSize(), 20);

    // A selection takes the change itself.
    QTextCursor sel = child<QTextEdit>(&ed, "Editor")->textCursor();
    // Selects "ab", positions 0 to 2, for the italic change.
    sel.setPosition(0);
    sel.setPosition(2, QTextCursor::KeepAnchor);
    child<QTextEdit>(&ed, "Editor")->setTextCursor(sel);
    EXPECT_FALSE(child<QToolButton>(&ed, "ItalicButton")->isChecked());
    child<QToolButton>(&ed, "ItalicButton")->click();
    // Positions 1 and 2 read 'a' and 'b', and position 3 reads the unselected 'c'.
    EXPECT_TRUE(formatoEm(child<QTextEdit>(&ed, "Editor"), 1).fontItalic());
    EXPECT_TRUE(formatoEm(child<QTextEdit>(&ed, "Editor"), 2).fontItalic());
    EXPECT_FALSE(formatoEm(child<QTextEdit>(&ed, "Editor"), 3).fontItalic());

    // A size that is not a number is ignored: nothing changes.
    const QString antes = child<QTextEdit>(&ed, "Editor")->toHtml();
    // Letters typed over the whole size and confirmed with Return must leave the document's HTML
    // the same and raise no message through the prompter.
    child<QSpinBox>(&ed, "FontSize")->setFocus();
    child<QSpinBox>(&ed, "FontSize")->selectAll();
    QTest::keyClicks(child<QSpinBox>(&ed, "FontSize"), QStringLiteral("xy"));
    QTest::keyClick(child<QSpinBox>(&ed, "FontSize"), Qt::Key_Return);
    EXPECT_EQ(child<QTextEdit>(&ed, "Editor")->toHtml(), antes);
    EXPECT_TRUE(prompter.shown().isEmpty());
}

TEST_F(EditorMalaDireta, FontDialogStartsFromTheSelectionAndSetsTheTextTypedNext)
{
    TfrmEditaMalaDireta ed;
    ed.show();
    ed.setTexto(
        QStringLiteral("<p><span style=\"font-family:'Liberation Serif'; font-size:11pt; font-style:italic;\">abc</span></p>"));
    // The caret is after the italic 11 pt 'c', so the dialog must open on that font.
    child<QTextEdit>(&ed, "Editor")->moveCursor(QTextCursor::End);
    // The callback stands in for the modal run: it checks the starting font, picks Liberation Mono
    // 16 pt bold and returns the result code the dialog would give.
    prompter.onDialog([](QDialog* d) {
        auto* dialogo = qobject_cast<QFontDialog*>(d);
        EXPECT_NE(dialogo, nullptr);
        // Any other dialog type is rejected, so the cast result is never used as null.
        if (!dialogo)
            return int(QDialog::Rejected);
        EXPECT_EQ(dialogo->currentFont().family(), QStringLiteral("Liberation Serif"));
        EXPECT_EQ(dialogo->currentFont().pointSize(), 11);
        EXPECT_TRUE(dialogo->currentFont().italic());
        QFont f(QStringLiteral("Liberation Mono"));
        f.setPointSize(16);
        f.setBold(true);
        dialogo->setCurrentFont(f);
        return int(QDialog::Accepted);
    });
    ed.SelecionaFonte();
    // Accepting updates the toolbar at once, before any text is typed.
    EXPECT_TRUE(child<QToolButton>(&ed, "BoldButton")->isChecked());
    EXPECT_EQ(child<QSpinBox>(&ed, "FontSize")->value(), 16);
    EXPECT_EQ(child<QComboBox>(&ed, "FontName")->currentText(), QStringLiteral("Liberation Mono"));
    QTest::keyClicks(child<QTextEdit>(&ed, "Editor"), QStringLiteral("d"));
    // The typed 'd' at position 4 takes the chosen font, while 'c' at 3 keeps 11 pt.
    EXPECT_EQ(formatoEm(child<QTextEdit>(&ed, "Editor"), 4).fontPointSize(), 16);
    EXPECT_GE(formatoEm(child<QTextEdit>(&ed, "Editor"), 4).fontWeight(), QFont::Bold);
    EXPECT_EQ(formatoEm(child<QTextEdit>(&ed, "Editor"), 3).fontPointSize(), 11) << "the text already there keeps its font";

    // Cancelled: nothing changes.
    const QString antes = child<QTextEdit>(&ed, "Editor")->toHtml();
    prompter.onDialog([](QDialog*) { return int(QDialog::Rejected); });
    ed.SelecionaFonte();
    EXPECT_EQ(child<QTextEdit>(&ed, "Editor")->toHtml(), antes);
}

TEST_F(EditorMalaDireta, ActionsFollowTheSelection)
{
    TfrmEditaMalaDireta ed;
    ed.show();
    ed.setTexto(QStringLiteral("<p>abc</p>"));
    // With only a caret and no selection, cut and copy stay off.
    EXPECT_FALSE(child<QToolButton>(&ed, "CutButton")->isEnabled());
    EXPECT_FALSE(child<QToolButton>(&ed, "CopyButton")->isEnabled());
    EXPECT_FALSE(child<QToolButton>(&ed, "UndoButton")->isEnabled()) << "loading the letter is not an edit to undo";
    QTextCursor sel = child<QTextEdit>(&ed, "Editor")->textCursor();
    sel.setPosition(0);
    sel.setPosition(2, QTextCursor::KeepAnchor);
    child<QTextEdit>(&ed, "Editor")->setTextCursor(sel);
    EXPECT_TRUE(child<QToolButton>(&ed, "CutButton")->isEnabled());
    EXPECT_TRUE(child<QToolButton>(&ed, "CopyButton")->isEnabled());
    // Cutting "ab" leaves "c" and turns cut off again, since no selection remains. Paste turns on
    // with "ab" to paste.
    child<QToolButton>(&ed, "CutButton")->click();
    EXPECT_EQ(child<QTextEdit>(&ed, "Editor")->toPlainText(), QStringLiteral("c"));
    EXPECT_FALSE(child<QToolButton>(&ed, "CutButton")->isEnabled());
    EXPECT_TRUE(child<QToolButton>(&ed, "UndoButton")->isEnabled());
    EXPECT_TRUE(child<QToolButton>(&ed, "PasteButton")->isEnabled());
    child<QTextEdit>(&ed, "Editor")->moveCursor(QTextCursor::End);
    // Pasting at the end gives "cab", and one undo takes back only the paste.
    child<QToolButton>(&ed, "PasteButton")->click();
    EXPECT_EQ(child<QTextEdit>(&ed, "Editor")->toPlainText(), QStringLiteral("cab"));
    child<QToolButton>(&ed, "UndoButton")->click();
    EXPECT_EQ(child<QTextEdit>(&ed, "Editor")->toPlainText(), QStringLiteral("c"));
}

TEST_F(EditorMalaDireta, RulerArithmetic)
{
    using regua::Recuos;
    // Markers: first at int(first * 4/3) + 2, left at int((left + first) * 4/3) + 2, right at
    // width - int((right + 6) * 4/3) - 6.
    struct Posicao {
        // In points: primeira is the first line's indent, esquerda is the other lines' indent
        // relative to it (the left marker is drawn at left + first), and direita is the right
        // indent.
        Recuos recuos;
        int largura;
        regua::Marcadores esperado;
    } posicoes[] = {
        {{0, 0, 0}, 500, {2, 2, 486}},
        {{15, 10, 30}, 500, {22, 35, 446}},
        {{1, 1, 1}, 300, {3, 4, 285}},
        {{36, -18, 0}, 640, {50, 26, 626}},
    };
    // Worked case {15, 10, 30} on 500 pixels: first int(20) + 2 = 22, left int(33.3) + 2 = 35,
    // right 500 - int(48) - 6 = 446.
    for (const Posicao& p : posicoes)
        EXPECT_EQ(regua::Posicoes(p.recuos, p.largura), p.esperado) << p.recuos.primeira << "/" << p.recuos.esquerda;

    // Letting the first-line marker go at 62 (grip 4): first = (62 + 4 - 6) * 3/4 = 45; the left
    // marker still at 35 means the other lines stay at 25 points, so left = 25 - 45.
    EXPECT_EQ(regua::SoltaPrimeira({15, 10, 30}, 62, 4, 35), Recuos({45, -20, 30}));
    // Left marker let go at 62: (62 + 4 - 6) * 3/4 = 45 points for the other lines, less the first
    // line's 15, gives 30. First and right stay.
    EXPECT_EQ(regua::SoltaEsquerda({15, 10, 30}, 62, 4), Recuos({15, 30, 30}));
    // Right marker at 400 on a 500-pixel ruler: (500 + 4 - 400 - 2) * 3/4 = 76.5, less 12.
    EXPECT_EQ(regua::SoltaDireita({15, 10, 30}, 400, 4, 500), Recuos({15, 10, 65}));

    // A marker let go where it is drawn keeps its indent.
    for (int primeira = 0; primeira <= 40; primeira += 1)
        for (int esquerda : {-primeira, 0, 1, 2, 7, 20}) {
            // direita runs through 0 to 22, and primeira through 0 to 40, so the truncation in
            // Posicoes meets many fractions; the Solta functions must still come back to exactly
            // these indents.
            const Recuos r{primeira, esquerda, (primeira * 7) % 23};
            const regua::Marcadores m = regua::Posicoes(r, 500);
            EXPECT_EQ(regua::SoltaPrimeira(r, m.primeira, 4, m.esquerda), r) << primeira << "/" << esquerda;
            EXPECT_EQ(regua::SoltaEsquerda(r, m.esquerda, 4), r) << primeira << "/" << esquerda;
            EXPECT_EQ(regua::SoltaDireita(r, m.direita, 4, 500), r) << primeira << "/" << esquerda;
        }
}

TEST_F(EditorMalaDireta, DraggingTheFirstLineMarkerKeepsTheOtherLines)
{
    TfrmEditaMalaDireta ed;
    // A fixed size gives the ruler a known width for the right marker's arithmetic below.
    ed.resize(640, 460);
    ed.show();
    ed.setTexto(QStringLiteral("<p>Primeiro parágrafo</p><p>Segundo</p>"));
    caretEm(ed, 2);
    // Precondition: the first paragraph starts with no indents.
    ASSERT_EQ(ed.recuos(), regua::Recuos({0, 0, 0}));
    // The left marker's place before any drag, compared after the first-line drag.
    const int esquerdo = child<QLabel>(&ed, "LeftInd")->x();
    // Press at the grip's centre, then move and release with the pointer at ruler x = ate. Events
    // go straight to the marker, so no real pointer is needed.
    auto arrasta = [&ed](QLabel* marcador, int ate) {
        const QPoint meio(marcador->width() / 2, marcador->height() / 2);
        QMouseEvent press(QEvent::MouseButtonPress, meio, marcador->mapToGlobal(meio), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(marcador, &press);
        const QPoint alvo(ate - marcador->x(), meio.y());
        QMouseEvent move(QEvent::MouseMove, alvo, marcador->mapToGlobal(alvo), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(marcador, &move);
        // marker->x() is read again here, so if the marker followed the move, the release still
        // lands at ruler x = ate.
        const QPoint solto(ate - marcador->x(), meio.y());
        QMouseEvent release(QEvent::MouseButtonRelease, solto, marcador->mapToGlobal(solto), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(marcador, &release);
    };
    // The grip's centre to x = 6 + 40 pixels: 30 points of first-line indent.
    arrasta(child<QLabel>(&ed, "FirstInd"), regua::Margem + 40);
    // 40 pixels * 3/4 = 30 points of first-line indent; esquerda -30 keeps the other lines at 30 -
    // 30 = 0.
    EXPECT_EQ(ed.recuos(), regua::Recuos({30, -30, 0}));
    EXPECT_EQ(child<QLabel>(&ed, "LeftInd")->x(), esquerdo) << "the left marker stays where it is";
    // Posicoes draws the first marker at int(30 * 4/3) + 2 = 42.
    EXPECT_EQ(child<QLabel>(&ed, "FirstInd")->x(), 40 + 2);
    const QTextBlockFormat f = child<QTextEdit>(&ed, "Editor")->document()->firstBlock().blockFormat();
    // The block format is in pixels: no left margin, and the whole 40 as the first line's text
    // indent.
    EXPECT_NEAR(f.leftMargin() + f.textIndent(), 40, 0.01) << "the first line starts 40 pixels in";
    EXPECT_NEAR(f.leftMargin(), 0, 0.01);
    EXPECT_EQ(child<QTextEdit>(&ed, "Editor")->document()->lastBlock().blockFormat().textIndent(), 0)
        << "other paragraphs untouched";

    // The left marker to 6 + 20: the other lines at 15 points.
    arrasta(child<QLabel>(&ed, "LeftInd"), regua::Margem + 20);
    // 20 pixels * 3/4 = 15 points for the other lines, which is 15 - 30 = -15 relative to the
    // first line.
    EXPECT_EQ(ed.recuos(), regua::Recuos({30, -15, 0}));
    // The right marker's grip to 60 pixels from the right end, its left edge at width - 64:
    // (width + 4 - (width - 64) - 2) * 3/4 = 49.5, rounded to 50, less 12.
    const int largura = child<QFrame>(&ed, "Ruler")->contentsRect().width();
    arrasta(child<QLabel>(&ed, "RightInd"), largura - 60);
    EXPECT_EQ(ed.recuos().direita, 38);
    // A drag on the ruler counts as an edit of the letter.
    EXPECT_TRUE(child<QTextEdit>(&ed, "Editor")->document()->isModified());
}

TEST_F(EditorMalaDireta, AlignmentAndBulletsChangeTheParagraph)
{
    TfrmEditaMalaDireta ed;
    ed.show();
    ed.setTexto(QStringLiteral("<p>um</p><p>dois</p>"));
    caretEm(ed, 1);
    // The caret is in "um", so only the first paragraph may change.
    child<QToolButton>(&ed, "CenterAlign")->click();
    EXPECT_TRUE(child<QTextEdit>(&ed, "Editor")->document()->firstBlock().blockFormat().alignment() & Qt::AlignHCenter);
    EXPECT_FALSE(child<QTextEdit>(&ed, "Editor")->document()->lastBlock().blockFormat().alignment() & Qt::AlignHCenter);
    child<QToolButton>(&ed, "RightAlign")->click();
    EXPECT_TRUE(child<QTextEdit>(&ed, "Editor")->document()->firstBlock().blockFormat().alignment() & Qt::AlignRight);
    child<QToolButton>(&ed, "BulletsButton")->click();
    // Bullets put only the caret's paragraph in a list. The second click takes it out again and
    // leaves the text as it was.
    EXPECT_NE(child<QTextEdit>(&ed, "Editor")->document()->firstBlock().textList(), nullptr);
    EXPECT_EQ(child<QTextEdit>(&ed, "Editor")->document()->lastBlock().textList(), nullptr);
    child<QToolButton>(&ed, "BulletsButton")->click();
    EXPECT_EQ(child<QTextEdit>(&ed, "Editor")->document()->firstBlock().textList(), nullptr);
    EXPECT_EQ(child<QTextEdit>(&ed, "Editor")->toPlainText(), QStringLiteral("um\ndois"));
}

// ---------------------------------------------------------------- lists and letters

class MalaDireta : public ::testing::Test {
protected:
    // Rows that must be left out sit beside the wanted ones: employer 2 and member 6 are inactive,
    // and member 5 of Tipo_ID 1 shares Socio_ID 5 with a Tipo_ID 0 member. Codes are inserted out
    // of order.
    void SetUp() override
    {
        runAll(QStringLiteral("INSERT INTO Categorias (Categoria_ID, Descricao) VALUES (?, ?)"),
               {{1, "Comércio"}, {2, "Indústria"}});
        runAll(QStringLiteral("INSERT INTO Patronais (Patronal_ID, RazaoSocial, Ativo, Categoria_ID, Endereco, Numero, "
                              "Complemento, CEP, Bairro, Municipio_ID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {{3, "Zeta Comércio", 1, 1, "Av Norte", "5", "Loja 2", "50000-000", "Boa Vista", recife},
                {1, "Alfa Indústria", 1, 2, "Rua Sul", QVariant(), QVariant(), "56500-000", QVariant(), arcoverde},
                {2, "Beta Inativa", 0, 1, "Rua X", "1", QVariant(), QVariant(), QVariant(), recife},
                {4, "Ômega Comércio", 1, 1, "Rua Y", "9", QVariant(), "50000-100", "Derby", QVariant()}});
        runAll(QStringLiteral("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, Ativo, Endereco, Numero, Complemento, CEP, "
                              "Bairro, Municipio_ID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {{0, 7, "Bruno Lima", 1, "Rua C", "20", "Fundos", "50000-200", "Derby", recife},
                {0, 5, "Ana Souza", 1, "Rua A", "10", QVariant(), "56500-000", "Centro", arcoverde},
                {0, 6, "Caio Inativo", 0, "Rua B", "1", QVariant(), QVariant(), QVariant(), recife},
                {1, 5, "Usuário Um", 1, "Rua U", "2", QVariant(), QVariant(), QVariant(), recife}});
        // The union's row gives the sender block printed on each mailer page.
        run(QStringLiteral("UPDATE Sindicato SET Nome = 'Sindicato dos Trabalhadores', NomeAbrv = 'SINTRAB', "
                           "Endereco = 'Rua do Sindicato', Numero = '100', Complemento = NULL, CEP = '50010-000', "
                           "Bairro = 'Centro', Municipio_ID = ?"),
            {recife});
    }

    testing_support::TempDatabase database;
    testing_support::FakePrompter prompter;
};

TEST_F(MalaDireta, WhoIsListed)
{
    struct Case {
        const char* name;
        db::SqlText query;
        QStringList expected;
    } cases[] = {
        {"employers by name", ConsultaMalaDiretaPat({}, false), {"1|Alfa Indústria", "4|Ômega Comércio", "3|Zeta Comércio"}},
        {"employers by code", ConsultaMalaDiretaPat({}, true), {"1|Alfa Indústria", "3|Zeta Comércio", "4|Ômega Comércio"}},
        {"one category", ConsultaMalaDiretaPat(1, false), {"4|Ômega Comércio", "3|Zeta Comércio"}},
        {"members by name", ConsultaMalaDiretaSoc(0, false), {"5|Ana Souza", "7|Bruno Lima"}},
        {"members by code", ConsultaMalaDiretaSoc(0, true), {"5|Ana Souza", "7|Bruno Lima"}},
        {"user members", ConsultaMalaDiretaSoc(1, false), {"5|Usuário Um"}},
    };
    // Inactive Beta and Caio never appear, and "Ômega" sorts under O, between Alfa and Zeta.
    for (const Case& c : cases)
        EXPECT_EQ(joined(rows(c.query), {"Codigo", "Nome"}), c.expected) << c.name;
    EXPECT_EQ(joined(rows(ConsultaMalaDiretaSoc(0, true)), {"Codigo"}), QStringList({"5", "7"}));
    // 'Aço Forte' must come before 'Alfa' because 'ç' compares as 'c', which is less than 'l'. A
    // plain byte order would put the UTF-8 'ç' after 'l' and list employer 1 first.
    run(QStringLiteral("UPDATE Patronais SET RazaoSocial = 'Aço Forte' WHERE Patronal_ID = 4"));
    EXPECT_EQ(joined(rows(ConsultaMalaDiretaPat({}, false)), {"Codigo"}), QStringList({"4", "1", "3"}))
        << "names ordered as Portuguese readers expect";
    EXPECT_EQ(joined(rows(ConsultaMalaDiretaPat({}, true)), {"Codigo"}), QStringList({"1", "3", "4"}));
    // The text is taken as one category value and matches no Categoria_ID, so nothing is listed.
    EXPECT_TRUE(rows(ConsultaMalaDiretaPat(QStringLiteral("1 OR 1=1"), false)).isEmpty());
}

TEST_F(MalaDireta, AddressBlocksInTheOrderTicked)
{
    // Blocks follow the order of the codes given, and code 99, with no row, gives no block. Alfa
    // has no Numero, Complemento or Bairro, so it prints "Rua Sul" with no comma and an empty
    // bairro. Ômega has no Municipio_ID, so its city line is empty.
    EXPECT_EQ(DestinatariosPat({4, 3, 1, 99}),
              QList<QStringList>({{"Ômega Comércio", "Rua Y, 9", "", "50000-100 - Bairro : Derby"},
                                  {"Zeta Comércio", "Av Norte, 5 Loja 2", "Recife - PE", "50000-000 - Bairro : Boa Vista"},
                                  {"Alfa Indústria", "Rua Sul", "Arcoverde - PE", "56500-000 - Bairro : "}}));
    EXPECT_EQ(DestinatariosSoc(0, {7, 5}),
              QList<QStringList>({{"Bruno Lima", "Rua C, 20 Fundos", "Recife - PE", "50000-200 - Bairro : Derby"},
                                  {"Ana Souza", "Rua A, 10", "Arcoverde - PE", "56500-000 - Bairro : Centro"}}));
    EXPECT_EQ(DestinatariosSoc(1, {5}).value(0).value(0), QStringLiteral("Usuário Um")) << "the member key has the type";

    // More codes than one statement binds.
    QVariantList muitos;
    // 1200 codes alternating 5 and 7 give one block per code, duplicates kept and in order: index
    // 1198 is even, code 5, Ana Souza; index 1199 is code 7, Bruno Lima.
    for (int i = 0; i < 1200; ++i)
        muitos << (i % 2 ? 7 : 5);
    const QList<QStringList> todos = DestinatariosSoc(0, muitos);
    ASSERT_EQ(todos.size(), 1200);
    EXPECT_EQ(todos[1198].value(0), QStringLiteral("Ana Souza"));
    EXPECT_EQ(todos[1199].value(0), QStringLiteral("Bruno Lima"));
}

// What one page of the letters shows: the recipient's four lines or the letter's page number.
QString resumo(const report::Page& page)
{
    // A letter page holds a RichTextItem whose page number starts at zero, so a letter's first
    // page reads "carta 1".
    const QList<report::RichTextItem> carta = page.itemsOf<report::RichTextItem>();
    if (!carta.isEmpty())
        return QStringLiteral("carta %1").arg(carta[0].page + 1);
    const QStringList t = page.texts();
    // On a mailer page, the four texts after the "DESTINATÁRIO" label are joined with '|'; a page
    // with neither gives "?".
    const int i = int(t.indexOf(QStringLiteral("DESTINATÁRIO")));
    return i < 0 ? QStringLiteral("?") : t.mid(i + 1, 4).join(u'|');
}

TEST_F(MalaDireta, EachRecipientGetsTheMailerAndTheLetter)
{
    const QList<QStringList> dois = {{"Ana Souza", "Rua A, 10", "Arcoverde - PE", "56500-000 - Bairro : Centro"},
                                     {"Bruno Lima", "Rua C, 20", "Recife - PE", "50000-200 - Bairro : Derby"}};
    const QSqlRecord sindicato = registroSindicato();
    const QString carta = QStringLiteral("<p>Prezados, convidamos para a assembleia.</p>");

    // Each recipient gets a mailer page followed by the letter, recipient by recipient.
    report::Document doc = RelatorioMalaDireta(dois, carta, sindicato, false).build();
    QStringList paginas;
    for (const report::Page& p : doc.pages)
        paginas << resumo(p);
    EXPECT_EQ(paginas,
              QStringList({"Ana Souza|Rua A, 10|Arcoverde - PE|56500-000 - Bairro : Centro", "carta 1",
                           "Bruno Lima|Rua C, 20|Recife - PE|50000-200 - Bairro : Derby", "carta 1"}));
    EXPECT_EQ(doc.pages[1].itemsOf<report::RichTextItem>()[0].text, carta);
    // The letter reaches the item as the same HTML and is not flagged as rtf.
    EXPECT_FALSE(doc.pages[1].itemsOf<report::RichTextItem>()[0].rtf);

    // The mailer page: the union's name, the post office's box and the sender.
    const QStringList t = doc.pages[2].texts();
    for (const char* texto :
         {"Sindicato dos Trabalhadores", "Para uso dos CORREIOS", "Mudou-se", "Endereço Insuficiente", "Não existe o nº Indicado",
          "Desconhecido", "Recusado", "Não Procurado", "Ausente", "Falecido", "Informação escrita pelo porteiro /síndico",
          "Reintegrado ao Serviço Postal em:", "____/____/________", "Visto Responsável"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(texto))) << texto;
    EXPECT_EQ(after(t, QStringLiteral("REMETENTE")), QStringLiteral("SINTRAB"));
    EXPECT_EQ(t.mid(int(t.indexOf(QStringLiteral("REMETENTE"))) + 1, 4),
              QStringList({"SINTRAB", "Rua do Sindicato, 100", "Recife - PE", "50010-000 - Centro"}));
    // Ten boxes to tick and the frames.
    int caixas = 0;
    // Only boxes 6.35 mm on both sides are counted, so the larger frames on the page are left out.
    for (const report::BoxItem& b : doc.pages[2].itemsOf<report::BoxItem>())
        if (qAbs(b.rect.width() - 6.35) < 0.01 && qAbs(b.rect.height() - 6.35) < 0.01)
            ++caixas;
    EXPECT_EQ(caixas, 10);

    // No letter: the mailer pages alone.
    doc = RelatorioMalaDireta(dois, QStringLiteral("<p>  </p>"), sindicato, false).build();
    paginas.clear();
    for (const report::Page& p : doc.pages)
        paginas << resumo(p);
    EXPECT_EQ(paginas,
              QStringList({"Ana Souza|Rua A, 10|Arcoverde - PE|56500-000 - Bairro : Centro",
                           "Bruno Lima|Rua C, 20|Recife - PE|50000-200 - Bairro : Derby"}));
    // With no recipients there are no pages, even with a letter.
    EXPECT_EQ(RelatorioMalaDireta({}, carta, sindicato, false).build().pageCount(), 0);
}

TEST_F(MalaDireta, ALongLetterRunsOnToMorePages)
{
    QString longa;
    // 150 paragraphs at 12 pt, more than one page's area holds.
    for (int i = 1; i <= 150; ++i)
        longa += QStringLiteral("<p style=\"font-size:12pt\">Parágrafo %1 da carta circular.</p>").arg(i);
    const QSizeF area(178.1, 256.9);
    // The test counts pages with richTextPageCount for this area and expects the report to split
    // the letter into the same count.
    const int paginas = report::richTextPageCount(longa, area);
    ASSERT_GE(paginas, 2);
    const report::Document doc = RelatorioMalaDireta({{"Ana"}, {"Bruno"}}, longa, registroSindicato(), true).build();
    // Each of the two recipients gets one mailer page plus paginas letter pages; with 3 letter
    // pages that is 8.
    ASSERT_EQ(doc.pageCount(), 2 * (1 + paginas));
    for (int i = 0; i < paginas; ++i) {
        const QList<report::RichTextItem> item = doc.pages[1 + i].itemsOf<report::RichTextItem>();
        ASSERT_EQ(item.size(), 1);
        // Letter page i of the first recipient draws part i of the text.
        EXPECT_EQ(item[0].page, i);
        // The members' letter sits 10.1 mm in from the page's margins.
        EXPECT_NEAR(item[0].rect.left(), 6.35 + 10.1, 0.01);
        EXPECT_NEAR(item[0].rect.top(), 6.35 + 10.1, 0.01);
    }
    // Recipients given one line print the other three empty. The second mailer follows the first
    // recipient's last letter page.
    EXPECT_EQ(resumo(doc.pages[1 + paginas]), QStringLiteral("Bruno|||"));

    // Each letter page shows its own part of the text: different ink, none of it outside the area.
    const QImage p1 = report::pageImage(doc, 1, 40);
    const QImage p2 = report::pageImage(doc, 2, 40);
    EXPECT_NE(p1, p2);
    // Counts pixels darker than mid grey inside r as ink.
    auto tinta = [](const QImage& img, const QRect& r) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += qGray(img.pixel(x, y)) < 128;
        return n;
    };
    // The pages are rendered at 40 dots per inch, so k is about 1.575 pixels per millimetre.
    const double k = 40 / 25.4;
    EXPECT_GT(tinta(p1, QRect(0, 0, p1.width(), p1.height())), 0);
    // The area's bottom is (6.35 + 10.1 + 256.9) mm = 273.35 mm, about 430.5 pixels, truncated to
    // 430, plus 2: no ink may fall below pixel row 432.
    const int fundo = int((6.35 + 10.1 + 256.9) * k) + 2;
    EXPECT_EQ(tinta(p1, QRect(0, fundo, p1.width(), p1.height() - fundo)), 0);
}

TEST_F(MalaDireta, EmployerFormLetterAndTicks)
{
    auto* form = forms::make<TformMalaDiretaPat>();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Mala Direta para Empresas"));
    // Three active employers, listed by name, with codes shown as six zero-padded digits.
    ASSERT_EQ(child<dbui::CheckList>(form, "lvEmpresas")->topLevelItemCount(), 3);
    EXPECT_EQ(child<dbui::CheckList>(form, "lvEmpresas")->topLevelItem(0)->text(0), QStringLiteral("000001"));
    EXPECT_EQ(child<dbui::CheckList>(form, "lvEmpresas")->topLevelItem(0)->text(1), QStringLiteral("Alfa Indústria"));
    EXPECT_TRUE(child<QTextEdit>(form, "rtInfo")->isReadOnly());
    EXPECT_TRUE(form->carta().isEmpty());

    // Writing the letter: OK takes the text.
    prompter.onDialog([](QDialog* d) {
        auto* ed = qobject_cast<TfrmEditaMalaDireta*>(d);
        EXPECT_NE(ed, nullptr);
        if (!ed)
            return int(QDialog::Rejected);
        ed->show();
        EXPECT_EQ(ed->windowTitle(), QStringLiteral("Mala Direta"));
        EXPECT_TRUE(child<QTextEdit>(ed, "Editor")->toPlainText().isEmpty());
        QTest::keyClicks(child<QTextEdit>(ed, "Editor"), QStringLiteral("Caros associados"));
        child<QToolButton>(ed, "ToolButton1")->click();
        return ed->result();
    });
    child<QPushButton>(form, "RzBitBtn1")->click();
    EXPECT_EQ(child<QTextEdit>(form, "rtInfo")->toPlainText(), QStringLiteral("Caros associados"));

    // The close box discards what was typed; the editor got the letter as it stood.
    prompter.onDialog([](QDialog* d) {
        auto* ed = qobject_cast<TfrmEditaMalaDireta*>(d);
        ed->show();
        EXPECT_EQ(child<QTextEdit>(ed, "Editor")->toPlainText(), QStringLiteral("Caros associados"));
        child<QTextEdit>(ed, "Editor")->moveCursor(QTextCursor::End);
        QTest::keyClicks(child<QTextEdit>(ed, "Editor"), QStringLiteral(" e demais"));
        ed->close();
        return ed->result();
    });
    child<QPushButton>(form, "RzBitBtn1")->click();
    EXPECT_EQ(child<QTextEdit>(form, "rtInfo")->toPlainText(), QStringLiteral("Caros associados"));

    // Ticked rows in list order, whatever order they were ticked in.
    child<dbui::CheckList>(form, "lvEmpresas")->topLevelItem(2)->setCheckState(0, Qt::Checked);
    child<dbui::CheckList>(form, "lvEmpresas")->topLevelItem(0)->setCheckState(0, Qt::Checked);
    report::Document doc = form->MontaCartas().build();
    QStringList paginas;
    for (const report::Page& p : doc.pages)
        paginas << resumo(p).section(u'|', 0, 0);
    EXPECT_EQ(paginas, QStringList({"Alfa Indústria", "carta 1", "Zeta Comércio", "carta 1"}));

    // A category reloads the list by name and the ticks go.
    child<LookupCombo>(form, "DBLookupComboBox1")->setKey(1);
    ASSERT_EQ(child<dbui::CheckList>(form, "lvEmpresas")->topLevelItemCount(), 2);
    EXPECT_EQ(child<dbui::CheckList>(form, "lvEmpresas")->checkedRows().size(), 0);
    // CheckBox1 ticks every row listed.
    child<QCheckBox>(form, "CheckBox1")->click();
    EXPECT_EQ(child<dbui::CheckList>(form, "lvEmpresas")->checkedRows().size(), 2);
    // The code column's header orders by code, the name column's by name.
    child<dbui::CheckList>(form, "lvEmpresas")->header()->sectionClicked(0);
    EXPECT_EQ(child<dbui::CheckList>(form, "lvEmpresas")->topLevelItem(0)->text(0), QStringLiteral("000003"));
    EXPECT_FALSE(child<QCheckBox>(form, "CheckBox1")->isChecked());
    form->close();
}

TEST_F(MalaDireta, MemberFormListsActiveMembersOfItsType)
{
    auto* form = forms::make<TformMalaDiretaSoc>();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Mala Direta para Sócios"));
    // Tipo 0 lists Ana Souza and Bruno Lima only: Caio is inactive, and Usuário Um is Tipo 1.
    EXPECT_EQ(form->Tipo, 0);
    ASSERT_EQ(child<dbui::CheckList>(form, "lvEtiq")->topLevelItemCount(), 2);
    EXPECT_EQ(child<dbui::CheckList>(form, "lvEtiq")->topLevelItem(0)->text(1), QStringLiteral("Ana Souza"));
    EXPECT_EQ(child<dbui::CheckList>(form, "lvEtiq")->topLevelItem(1)->text(0), QStringLiteral("000007"));
    child<QCheckBox>(form, "CheckBox1")->click();
    // Without a letter: the mailer pages alone, with the members' lower frame.
    report::Document doc = form->MontaCartas().build();
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(resumo(doc.pages[1]), QStringLiteral("Bruno Lima|Rua C, 20 Fundos|Recife - PE|50000-200 - Bairro : Derby"));
    bool quadro = false;
    // The members' lower frame is a box 85 mm tall whose top is 193 mm below the 6.35 mm page
    // margin.
    for (const report::BoxItem& b : doc.pages[0].itemsOf<report::BoxItem>())
        quadro = quadro || (qAbs(b.rect.top() - (6.35 + 193.0)) < 0.01 && qAbs(b.rect.height() - 85.0) < 0.01);
    EXPECT_TRUE(quadro);
    form->close();
}

} // namespace
