// Member and dependant cards, the copy dialog, the letter to the employer and the stored
// proposal.
#include "core/data/Session.h"
#include "core/data/UnionRecord.h"
#include "core/forms/FormOpener.h"
#include "members_helpers.h"
#include "platform/report/Output.h"
#include "platform/ui/Clock.h"
#include "platform/ui/TempFolder.h"
#include "registries/members/CadDep.h"
#include "registries/members/CadFuncionarios.h"
#include "registries/members/CadSocio.h"
#include "registries/members/CadSociosUsuarios.h"
#include "registries/members/Carteirinha.h"
#include "registries/members/ViaCarteirinha.h"
#include "support/FakePrinters.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"
#include "support/report_helpers.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace members_testing;
using testing_support::CapturingProcesses;
using testing_support::child;
using testing_support::FakePrompter;
using testing_support::TempDatabase;

namespace {

// Paints a solid image of the given colour and size, then encodes it in memory through a QBuffer
// in the format named by `formato`. The union's logos and the card photos use it in both bitmap
// and JPEG form, so the layouts get both kinds of stored image.
QByteArray imagem(const char* formato, QColor cor, QSize tamanho = {60, 80})
{
    QImage img(tamanho, QImage::Format_RGB32);
    img.fill(cor);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, formato);
    return bytes;
}

// Overwrites every row of Sindicato, with no WHERE clause. It sets a fixed card name, president,
// address, phone, contact and abbreviation, plus five images mixing BMP and JPG.
// `enderecoCarteirinha` turns the address line on the card on or off. `tipoDocumento` chooses the
// document printed: the tables below expect CPF for 2 and the work card for 0, 1 and 3.
void sindicato(bool enderecoCarteirinha, int tipoDocumento)
{
    db::exec(QStringLiteral("UPDATE Sindicato SET NomeVorsoCart = 'SINDICATO DOS TRABALHADORES', EnderecoCarteirinha = ?, "
                            "TipoDocumentoCarteirinha = ?, Presidente = 'Joana Presidente', Endereco = 'Rua A', Numero = '10', "
                            "Bairro = 'Centro', Fones = '(11) 4000-1000', Contato = 'Marta', NomeAbrv = 'SINTRA', "
                            "Logotipo = ?, AssinaturaPresidente = ?, LogoFederacao = ?, Logo3 = ?, LogoCentral = ?"),
             {enderecoCarteirinha ? 1 : 0, tipoDocumento, imagem("BMP", Qt::red), imagem("JPG", Qt::blue),
              imagem("JPG", Qt::green), imagem("BMP", Qt::yellow), imagem("JPG", Qt::cyan)});
}

// Builds a member card with registration 123. Its code comes from members::cardCode with a third
// argument of 0. Both the work card and the CPF are filled, so the union's document setting alone
// decides which one is printed.
cards::Cartao cartaoSocio(int tipo)
{
    cards::Cartao c;
    c.tipo = tipo;
    c.matricula = 123;
    c.nome = QStringLiteral("Maria da Silva");
    c.codigo = members::cardCode(tipo, 123, 0);
    // Written in the same "dd/MM/yyyy - copy" form that cards::textoEmissao produces.
    c.emissao = QStringLiteral("05/03/2025 - 2");
    c.empresa = QStringLiteral("Transportes Alfa Ltda");
    c.ctps = QStringLiteral("1234567/0010");
    c.cpf = QStringLiteral("529.982.247-25");
    c.filiacao = QDate(2019, 8, 1);
    c.foto = imagem("JPG", Qt::darkGray);
    return c;
}

// Builds a dependant card with registration 45 and card-code argument 2. It fills the holder's
// name, birth date and a message, and uses a bitmap photo where the member card uses a JPEG.
cards::Cartao cartaoDependente(int tipo)
{
    cards::Cartao c;
    c.dependente = true;
    c.tipo = tipo;
    c.matricula = 45;
    c.nome = QStringLiteral("Pedro da Silva");
    c.codigo = members::cardCode(tipo, 45, 2);
    c.emissao = QStringLiteral("05/03/2025 - 1");
    c.empresa = QStringLiteral("Avícola Beta SA");
    c.nascimento = QDate(2012, 4, 30);
    c.socio = QStringLiteral("Maria da Silva");
    c.mensagem = QStringLiteral("Válida com documento");
    c.foto = imagem("BMP", Qt::darkGray);
    return c;
}

// Containment with 0.01 mm of slack on every side, so a rectangle that equals the outer one up to
// floating-point rounding still counts as inside. For example, a face's own frame passes against
// that face.
bool contem(const QRectF& fora, const QRectF& dentro)
{
    return fora.adjusted(-0.01, -0.01, 0.01, 0.01).contains(dentro);
}

// Every test gets a fresh temporary database. The tests in this group call the card layout
// directly, with no form involved.
class CardPages : public ::testing::Test {
public:
    TempDatabase database;
};

// What each kind of card prints, by the editor's type (written from the layouts).
TEST_F(CardPages, TitleEmployerAndJoiningDateByType)
{
    sindicato(false, 1);
    // One row per card kind: the title expected, the holder label printed on dependant cards, and
    // whether the employer line appears.
    struct Case {
        bool dependente;
        int tipo;
        const char* titulo;
        const char* rotuloSocio; // dependant cards
        bool empresa;
    } cases[] = {
        {false, 0, "CREDENCIAL", nullptr, true},          {false, 1, "SÓCIO USUÁRIO", nullptr, false},
        {false, 2, "SÓCIO USUÁRIO", nullptr, false},      {true, 0, "SÓCIO DEPENDENTE", "Sócio :", true},
        {true, 1, "DEPENDENTE", "Sócio Usuário:", false}, {true, 2, "SÓCIO DEPENDENTE", "Sócio :", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.dependente ? "dependant " : "member ") << c.tipo);
        const cards::Cartao cartao = c.dependente ? cartaoDependente(c.tipo) : cartaoSocio(c.tipo);
        // registroSindicato() reads back the union row that sindicato() just wrote, so every
        // layout sees the same names and images.
        const report::Document doc = cards::carteirinha(registroSindicato(), cartao);
        ASSERT_EQ(doc.pageCount(), 1);
        const report::Page& p = doc.pages.first();
        EXPECT_TRUE(p.hasText(QString::fromUtf8(c.titulo)));
        EXPECT_TRUE(p.hasText(QStringLiteral("Matrícula")));
        EXPECT_TRUE(p.hasText(QString::number(cartao.matricula)));
        EXPECT_TRUE(p.hasText(cartao.nome));
        EXPECT_TRUE(p.hasText(cartao.codigo));
        EXPECT_TRUE(p.hasText(QStringLiteral("SINDICATO DOS TRABALHADORES")));
        EXPECT_TRUE(p.hasText(QStringLiteral("Joana Presidente")));
        // The employer label and its value must appear or be missing together. Kinds 1 on both
        // cards and kind 2 on member cards print neither.
        EXPECT_EQ(p.hasText(QStringLiteral("Empresa :")), c.empresa);
        EXPECT_EQ(p.hasText(cartao.empresa), c.empresa);
        if (c.dependente) {
            EXPECT_TRUE(p.hasText(QStringLiteral("Nome: ")));
            EXPECT_TRUE(p.hasText(QString::fromUtf8(c.rotuloSocio)));
            EXPECT_TRUE(p.hasText(QStringLiteral("Maria da Silva")));
            EXPECT_TRUE(p.hasText(QStringLiteral("Data de Emissão :")));
            EXPECT_TRUE(p.hasText(QStringLiteral("05/03/2025 - 1")));
            EXPECT_TRUE(p.hasText(QStringLiteral("Data Nascimento :")));
            EXPECT_TRUE(p.hasText(QStringLiteral("30/04/2012")));
            EXPECT_TRUE(p.hasText(QStringLiteral("Válida com documento")));
        } else {
            EXPECT_TRUE(p.hasText(QStringLiteral("Nome : ")));
            // The joining date follows the same flag as the employer, so only the kind-0 member
            // card shows "01/08/2019".
            EXPECT_EQ(p.hasText(QStringLiteral("Data de Filiação :")), c.empresa);
            EXPECT_EQ(p.hasText(QStringLiteral("01/08/2019")), c.empresa);
            EXPECT_TRUE(p.hasText(QStringLiteral("Emissão :")));
            EXPECT_TRUE(p.hasText(QStringLiteral("05/03/2025 - 2")));
        }
        // The member's card carries Code 39's check character, the dependant's does not.
        const auto barras = p.itemsOf<report::BarcodeItem>();
        ASSERT_EQ(barras.size(), 1);
        EXPECT_EQ(barras.first().symbology, barcode::Symbology::Code39);
        EXPECT_EQ(barras.first().data, cartao.codigo);
        // 0.254 mm is a narrow bar of one hundredth of an inch, and wide bars are three times
        // that.
        EXPECT_EQ(barras.first().options.checkCharacter, !c.dependente);
        EXPECT_DOUBLE_EQ(barras.first().options.narrowMm, 0.254);
        EXPECT_DOUBLE_EQ(barras.first().options.ratio, 3.0);
        // The bar code must sit entirely on the back face.
        EXPECT_TRUE(contem(cards::faceVerso(), barras.first().rect));
        // No human-readable line under the bars other than the code printed below them.
        EXPECT_EQ(p.texts().count(cartao.codigo), 1);
    }
}

TEST_F(CardPages, FacesBoxesPhotoAndLogos)
{
    sindicato(false, 1);
    const report::Document doc = cards::carteirinha(registroSindicato(), cartaoSocio(0));
    const report::Page& p = doc.pages.first();
    // The card sheet is A4 with a 6 mm top margin and no left margin. The faces start at that top
    // margin.
    EXPECT_EQ(doc.setup.paperName, QStringLiteral("A4"));
    EXPECT_DOUBLE_EQ(doc.setup.margins.top, 6);
    EXPECT_DOUBLE_EQ(doc.setup.margins.left, 0);
    // Two faces of 85 x 60 mm side by side at the top margin, each with an inner frame.
    const QRectF frente = cards::faceFrente(), verso = cards::faceVerso();
    EXPECT_DOUBLE_EQ(frente.width(), 85);
    EXPECT_DOUBLE_EQ(frente.height(), 60);
    EXPECT_DOUBLE_EQ(verso.size().width(), 85);
    EXPECT_DOUBLE_EQ(frente.top(), 6);
    EXPECT_DOUBLE_EQ(verso.top(), 6);
    // The back face begins at or after the front's right edge, so the two faces never overlap.
    EXPECT_GE(verso.left(), frente.right());
    const auto caixas = p.itemsOf<report::BoxItem>();
    // A frame is either the face rectangle itself or a box inside it larger than 80 x 55 mm.
    // Smaller boxes, such as the title box, are not counted.
    for (const QRectF& face : {frente, verso}) {
        int molduras = 0;
        for (const report::BoxItem& b : caixas)
            if (b.rect == face || (contem(face, b.rect) && b.rect.width() > 80 && b.rect.height() > 55))
                ++molduras;
        EXPECT_EQ(molduras, 2) << "outer and inner frame";
    }
    // The title box is shaded silver.
    bool titulo = false;
    // Each silver box overwrites the flag, so the result reflects the last silver box in the
    // page's item order.
    for (const report::BoxItem& b : caixas)
        if (b.fill == QColor(0xC0, 0xC0, 0xC0))
            titulo = contem(frente, b.rect);
    EXPECT_TRUE(titulo);
    // Photo about 30 x 40 mm on the front, logos (bitmap and JPEG alike) and the signature.
    const auto imagens = p.itemsOf<report::ImageItem>();
    // Six images: the photo plus the five images that sindicato() stores (logo, president's
    // signature and three more logos).
    EXPECT_EQ(imagens.size(), 6);
    bool foto = false;
    for (const report::ImageItem& i : imagens) {
        EXPECT_TRUE(contem(frente, i.rect));
        // The ranges 25–32 mm wide and 35–42 mm tall accept a photo scaled to about 30 x 40 mm.
        if (i.rect.width() >= 25 && i.rect.width() <= 32 && i.rect.height() >= 35 && i.rect.height() <= 42)
            foto = true;
    }
    EXPECT_TRUE(foto);
}

TEST_F(CardPages, UnionAddressLineAndDocumentKind)
{
    // With the address line on, the union name's box shrinks from 15.346 to 9.79 mm tall to make
    // room for it. The document setting picks between the work card and the CPF.
    struct Case {
        bool endereco;
        int tipoDocumento;
        double alturaNome;
        const char* rotulo;
        const char* documento;
    } cases[] = {
        {true, 1, 9.79, "Carteira Prof.:", "1234567/0010"},
        {false, 2, 15.346, "CPF:", "529.982.247-25"},
        {false, 0, 15.346, "Carteira Prof.:", "1234567/0010"},
        {true, 3, 9.79, "Carteira Prof.:", "1234567/0010"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.endereco << " " << c.tipoDocumento);
        sindicato(c.endereco, c.tipoDocumento);
        const QSqlRecord s = registroSindicato();
        const report::Page p = cards::carteirinha(s, cartaoSocio(0)).pages.first();
        const QString enderecoLinha = s.value(QStringLiteral("EndCompleto1")).toString();
        // A non-empty line is required, so that the check that the text is missing really tells a
        // hidden line from one that was never built.
        ASSERT_FALSE(enderecoLinha.isEmpty());
        EXPECT_EQ(p.hasText(enderecoLinha), c.endereco);
        for (const report::TextItem& t : p.itemsOf<report::TextItem>()) {
            if (t.text == QLatin1String("SINDICATO DOS TRABALHADORES")) {
                // A tolerance of 1e-9 checks the layout's exact heights, not approximate ones.
                EXPECT_NEAR(t.rect.height(), c.alturaNome, 1e-9);
                EXPECT_TRUE(t.font.bold);
                EXPECT_DOUBLE_EQ(t.font.pointSize, 11);
            }
            if (t.text == enderecoLinha)
                EXPECT_DOUBLE_EQ(t.font.pointSize, 6);
        }
        EXPECT_TRUE(p.hasText(QString::fromUtf8(c.rotulo)));
        EXPECT_TRUE(p.hasText(QString::fromUtf8(c.documento)));
    }
}

// The bar code as a reader sees it on the rendered page: the card code, with the Code 39
// check character (modulo 43 of the characters' values) on member cards only. The cards go
// onto the pages of one PDF, read back by one pass of the reader.
TEST_F(CardPages, BarCodeReadBackFromTheRenderedPage)
{
    // Address line on, and the work card as the document kind.
    sindicato(true, 1);
    QTemporaryDir dir;
    struct Case {
        cards::Cartao cartao;
        const char* lido;
    } cases[] = {
        // 0+0+0+1+2+3+0+0 = 6 -> "6".
        {cartaoSocio(0), "000123006"},
        // 2+0+0+1+2+3+0+0 = 8 -> "8".
        {cartaoSocio(2), "200123008"},
        {cartaoDependente(1), "10004502"},
        {cartaoDependente(0), "00004502"},
    };
    // The first card's document is copied whole, page setup included. Each later card adds only
    // its pages, so the PDF uses the first card's setup for every page.
    report::Document cartoes;
    QStringList esperados;
    for (const Case& c : cases) {
        const report::Document d = cards::carteirinha(registroSindicato(), c.cartao);
        ASSERT_EQ(d.pageCount(), 1) << c.lido;
        if (cartoes.pages.isEmpty())
            cartoes = d;
        else
            cartoes.pages += d.pages;
        esperados << QString::fromLatin1(c.lido);
    }
    const QString pdf = dir.filePath(QStringLiteral("cartoes.pdf"));
    ASSERT_TRUE(report::writePdf(cartoes, pdf).ok);
    // The reader returns one code per page in page order, so the expected list follows the order
    // of `cases`.
    EXPECT_EQ(report_testing::decodePdf(pdf), esperados);
}

// A long union or member name gets a smaller type instead of being cut; a short one keeps its size.
TEST_F(CardPages, LongNamesShrinkToTheirBoxes)
{
    // The union name normally prints at 11 pt and the member name at 10 pt. A long name drops
    // below that size, never under 6 pt, and wraps instead of being cut.
    sindicato(false, 1);
    struct Case {
        QString sindicato, socio;
        bool reduzido;
    } cases[] = {
        {QStringLiteral("SINTRA"), QStringLiteral("Ana Souza"), false},
        {QStringLiteral("SINDICATO DOS TRABALHADORES NAS INDÚSTRIAS DE ALIMENTAÇÃO E AFINS DE CAMPINAS E REGIÃO"),
         QStringLiteral("Maria Aparecida Conceição dos Santos de Oliveira Albuquerque Cavalcanti"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sindicato.toStdString());
        // Only the card name changes between cases; the rest of the union row keeps what
        // sindicato() wrote.
        db::exec(QStringLiteral("UPDATE Sindicato SET NomeVorsoCart = ?"), {c.sindicato});
        cards::Cartao cartao = cartaoSocio(0);
        cartao.nome = c.socio;
        const report::Page p = cards::carteirinha(registroSindicato(), cartao).pages.first();
        for (const report::TextItem& t : p.itemsOf<report::TextItem>()) {
            if (t.text == c.sindicato)
                EXPECT_EQ(t.font.pointSize < 11, c.reduzido);
            if (t.text == c.socio)
                EXPECT_EQ(t.font.pointSize < 10, c.reduzido);
            if (t.text == c.sindicato || t.text == c.socio) {
                EXPECT_GE(t.font.pointSize, 6);
                EXPECT_TRUE(t.wordWrap);
            }
        }
    }
}

TEST_F(CardPages, EmissionText)
{
    // The day and month keep their leading zeros, and a copy number of 0 is printed as it is.
    EXPECT_EQ(cards::textoEmissao(QDate(2025, 3, 5), 2), QStringLiteral("05/03/2025 - 2"));
    EXPECT_EQ(cards::textoEmissao(QDate(2026, 12, 31), 0), QStringLiteral("31/12/2026 - 0"));
}

// ---- The card runs of the editors

class CardRuns : public ::testing::Test {
public:
    // User level 9 allows saving; one test below lowers it to 7 to see a save refused. The clock
    // is fixed at 15/03/2026 10:00, so emission texts and letter dates are known in advance.
    // Employer 12 is "Transportes Alfa".
    void SetUp() override
    {
        session().NivelUsuario = 9;
        ensureFoldedColumns();
        sysclock::setNow(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
        sindicato(false, 1);
        employer(12, QStringLiteral("Transportes Alfa"));
    }
    void TearDown() override
    {
        // `form` is a QPointer, so a form already deleted inside a test leaves it null and this
        // delete does nothing. The clock is then reset to the real time.
        delete form.data();
        sysclock::setNow({});
    }
    // Only TformCadSocio is built with a member type; other forms take just a parent. The form is
    // kept in `form` for TearDown and shown, so visibility checks and menus behave as on screen.
    template <class T = TformCadSocio> T* open(int tipo = 0)
    {
        T* f;
        if constexpr (std::is_same_v<T, TformCadSocio>)
            f = forms::make<TformCadSocio>(nullptr, tipo);
        else
            f = forms::make<T>(nullptr);
        form = f;
        f->show();
        return f;
    }
    // The copy dialog answers with `via` and "Confirma", or "Cancela" when via < 0.
    void via(int numero)
    {
        // Before answering, records the number the spin box opened with in `vistas`. It also
        // checks that the dialog is registered as the open instance. ToolButton2 cancels and
        // ToolButton1 confirms; the dialog's result is handed back as the answer to its exec.
        prompter.onDialog([this, numero](QDialog* d) {
            auto* dialogo = qobject_cast<TfrmViaCarteirinha*>(d);
            EXPECT_NE(dialogo, nullptr);
            if (!dialogo)
                return int(QDialog::Rejected);
            EXPECT_EQ(forms::instance<TfrmViaCarteirinha>(), dialogo);
            EXPECT_EQ(dialogo->windowTitle(), QStringLiteral("Via da Carteirinha"));
            vistas << child<QSpinBox>(dialogo, "seViaCarteirinha")->value();
            if (numero < 0) {
                child<QToolButton>(dialogo, "ToolButton2")->click();
                return dialogo->result();
            }
            child<QSpinBox>(dialogo, "seViaCarteirinha")->setValue(numero);
            child<QToolButton>(dialogo, "ToolButton1")->click();
            return dialogo->result();
        });
    }
    // Whitespace is collapsed, so phrases broken across lines or runs in the PDF still match.
    QString pdfText(const QString& pdf) { return report_testing::pdfText(pdf).simplified(); }

    TempDatabase database;
    FakePrompter prompter;
    QTemporaryDir dir;
    QPointer<QWidget> form;
    QList<int> vistas;
};

TEST_F(CardRuns, CopyNumberConfirmedIsStoredAndPrinted)
{
    // Member 7 of kind 0, with a stored copy number of 1, work card 777/01 and a job at employer
    // 12 since 2020.
    member(0, 7, QStringLiteral("Ana Souza"), true, QStringLiteral("529.982.247-25"));
    db::exec(QStringLiteral("UPDATE Socios SET ViaCarteirinha = 1, CTPS = '777/01' WHERE Socio_ID = 7"));
    period(0, 7, 12, QStringLiteral("2020-01-01"));
    auto* f = open();
    via(2);
    const QString pdf = dir.filePath(QStringLiteral("ana.pdf"));
    prompter.answerFile(pdf);
    // N1 saves the card as a PDF; the path comes from answerFile above.
    child<QMenu>(f, "mnuCarteirinha")->findChild<QAction*>(QStringLiteral("N1"))->trigger();
    EXPECT_EQ(vistas, QList<int>{1}); // the dialog opened on the stored number
    EXPECT_EQ(memberValue(0, 7, QStringLiteral("ViaCarteirinha")).toInt(), 2);
    // The copy dialog is gone once the run ends.
    EXPECT_EQ(forms::instance<TfrmViaCarteirinha>(), nullptr);
    EXPECT_EQ(prompter.fileRequests(), QStringList{QStringLiteral("Selecione onde o arquivo será salvo")});
    const QString texto = pdfText(pdf);
    // Emission text from the fixed clock date and the copy number just confirmed.
    EXPECT_TRUE(texto.contains(QStringLiteral("15/03/2026 - 2"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("CREDENCIAL")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Transportes Alfa")));
    EXPECT_TRUE(texto.contains(QStringLiteral("777/01")));
    // The card code 00000700 plus its check character: the digits add up to 7, and 7 modulo 43 is
    // 7.
    EXPECT_EQ(report_testing::decodePdf(pdf), QStringList{QStringLiteral("000007007")});
    // Storing the copy number leaves the record out of edit mode.
    EXPECT_FALSE(f->qrCadastro->isEditing());
}

TEST_F(CardRuns, EnterConfirmsTheNumberTyped)
{
    member(0, 7, QStringLiteral("Ana Souza"));
    auto* f = open();
    prompter.onDialog([](QDialog* d) {
        auto* dialogo = qobject_cast<TfrmViaCarteirinha*>(d);
        EXPECT_NE(dialogo, nullptr);
        if (!dialogo)
            return int(QDialog::Rejected);
        // Selecting all first makes the typed "12" replace the value instead of adding to it.
        // Return then confirms through the dialog's default button.
        child<QSpinBox>(dialogo, "seViaCarteirinha")->selectAll();
        QTest::keyClicks(child<QSpinBox>(dialogo, "seViaCarteirinha"), QStringLiteral("12"));
        QTest::keyClick(child<QSpinBox>(dialogo, "seViaCarteirinha"), Qt::Key_Return);
        return dialogo->result();
    });
    // An empty answer is a cancelled file dialog, yet the typed number is still stored.
    prompter.answerFile(QString());
    cards::ImprimeCarteirinha(*f, true);
    EXPECT_EQ(memberValue(0, 7, QStringLiteral("ViaCarteirinha")).toInt(), 12);
}

TEST_F(CardRuns, CopyDialogCancelledChangesAndPrintsNothing)
{
    member(0, 7, QStringLiteral("Ana Souza"));
    db::exec(QStringLiteral("UPDATE Socios SET ViaCarteirinha = 4 WHERE Socio_ID = 7"));
    auto* f = open();
    // Runs both printing and PDF output. Cancelling the copy dialog stores nothing, asks for no
    // file and closes the dialog in both.
    for (bool pdf : {false, true}) {
        via(-1);
        cards::ImprimeCarteirinha(*f, pdf);
        EXPECT_EQ(memberValue(0, 7, QStringLiteral("ViaCarteirinha")).toInt(), 4);
        EXPECT_FALSE(f->qrCadastro->isEditing());
        EXPECT_TRUE(prompter.fileRequests().isEmpty());
        EXPECT_EQ(forms::instance<TfrmViaCarteirinha>(), nullptr);
    }
    // Confirmed but the file dialog cancelled: the number stays, nothing is written.
    db::exec(QStringLiteral("UPDATE Socios SET Nome = 'Ana/Souza: \"A*\"?' WHERE Socio_ID = 7"));
    // The form reads the row again, so the card takes the new name.
    f->qrCadastro->refresh();
    via(5);
    prompter.answerFile(QString());
    cards::ImprimeCarteirinha(*f, true);
    EXPECT_EQ(memberValue(0, 7, QStringLiteral("ViaCarteirinha")).toInt(), 5);
    EXPECT_EQ(prompter.fileRequests().size(), 1);
    // The name proposed is the person's, without the characters a file name cannot hold.
    EXPECT_EQ(prompter.fileProposals(), QStringList{QStringLiteral("AnaSouza A.pdf")});
}

TEST_F(CardRuns, PrintGoesToThePreview)
{
    member(0, 7, QStringLiteral("Ana Souza"));
    auto* f = open();
    via(1);
    bool preview = false;
    // Each dialog shown overwrites `preview`, so it ends true only if the last dialog was the
    // print preview.
    prompter.onDialog([&](QDialog* d) {
        preview = qobject_cast<report::PreviewDialog*>(d) != nullptr;
        return int(QDialog::Accepted);
    });
    child<QMenu>(f, "mnuCarteirinha")->findChild<QAction*>(QStringLiteral("Imprimir1"))->trigger();
    EXPECT_TRUE(preview);
    EXPECT_EQ(memberValue(0, 7, QStringLiteral("ViaCarteirinha")).toInt(), 1);
}

// The user-member and staff cards read "SÓCIO USUÁRIO" without employer or joining date; a staff
// member's dependant card carries the employer line (empty without employment), a user member's not.
TEST_F(CardRuns, CardsOfUserMembersStaffAndTheirDependants)
{
    // For each member kind, the texts on the member card and the title and employer line on the
    // dependant card. Kind 1's dependant card names the holder as "Sócio Usuário:".
    struct Case {
        int tipo;
        QString membro; // texts on the member card
        bool filiacao;
        QString dependente; // title on the dependant card
        bool empresaDependente;
    } cases[] = {
        {1, QStringLiteral("SÓCIO USUÁRIO"), false, QStringLiteral("DEPENDENTE"), false},
        {2, QStringLiteral("SÓCIO USUÁRIO"), false, QStringLiteral("SÓCIO DEPENDENTE"), true},
        {0, QStringLiteral("CREDENCIAL"), true, QStringLiteral("SÓCIO DEPENDENTE"), true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tipo);
        // Member 30 and dependant 1 are created per kind, so the dependant's code is
        // cardCode(kind, 30, 1).
        member(c.tipo, 30, QStringLiteral("Titular %1").arg(c.tipo));
        dependant(c.tipo, 30, 1, QStringLiteral("Filho %1").arg(c.tipo), 11, QDate(2015, 6, 1));
        TformCadSocio* f = open(c.tipo);
        via(1);
        const QString cartao = dir.filePath(QStringLiteral("s%1.pdf").arg(n));
        prompter.answerFile(cartao);
        cards::ImprimeCarteirinha(*f, true);
        const QString t = pdfText(cartao);
        EXPECT_TRUE(t.contains(c.membro)) << t.toStdString();
        EXPECT_EQ(t.contains(QStringLiteral("Data de Filiação")), c.filiacao);
        EXPECT_EQ(t.contains(QStringLiteral("Empresa :")), c.filiacao);

        // The dependants tab is made current before its card button is used.
        child<QTabWidget>(f, "pageCadastro")->setCurrentWidget(child<QWidget>(f, "tabDependentes"));
        // The dependant gets copy 3, unlike the member's copy 1, so the stored number and the
        // emission text show which card was printed.
        via(3);
        const QString dep = dir.filePath(QStringLiteral("d%1.pdf").arg(n++));
        prompter.answerFile(dep);
        child<QPushButton>(f, "btCarteirinhaDep")->menu()->findChild<QAction*>(QStringLiteral("SalvarcomoPDF1"))->trigger();
        const QString td = pdfText(dep);
        EXPECT_TRUE(td.contains(QStringLiteral("Filho %1").arg(c.tipo))) << td.toStdString();
        EXPECT_TRUE(td.contains(c.dependente));
        if (c.dependente == QLatin1String("DEPENDENTE"))
            EXPECT_FALSE(td.contains(QStringLiteral("SÓCIO DEPENDENTE")));
        EXPECT_EQ(td.contains(QStringLiteral("Empresa :")), c.empresaDependente);
        EXPECT_EQ(td.contains(QStringLiteral("Sócio Usuário:")), c.tipo == 1);
        EXPECT_TRUE(td.contains(QStringLiteral("15/03/2026 - 3")));
        EXPECT_EQ(
            db::scalar(QStringLiteral("SELECT ViaCarteirinha FROM Dependentes WHERE Tipo_ID = ? AND Socio_ID = 30"), {c.tipo})
                .toInt(),
            3);
        // Dependant codes carry no check character, so the reader returns exactly the card code.
        EXPECT_EQ(report_testing::decodePdf(dep), QStringList{members::cardCode(c.tipo, 30, 1)});
        // Each kind opens a new form. Deleting this one first also leaves `form` null, so TearDown
        // has nothing left to delete.
        delete form.data();
    }
}

// ---- The letter

class Letter : public CardRuns {
public:
    // Runs "Carta" and returns the letter's text (empty when nothing was shown).
    QString carta(TformCadSocio* f)
    {
        QString texto;
        // The preview is saved as a PDF under a new numbered name and its text is read back. A
        // second letter therefore never reads the first one's file.
        prompter.onDialog([&](QDialog* d) {
            auto* preview = qobject_cast<report::PreviewDialog*>(d);
            EXPECT_NE(preview, nullptr);
            if (!preview)
                return int(QDialog::Rejected);
            const QString pdf = dir.filePath(QStringLiteral("carta%1.pdf").arg(++m_n));
            prompter.answerFile(pdf);
            preview->saveAsPdf();
            texto = pdfText(pdf);
            return int(QDialog::Accepted);
        });
        f->btnCartaClick();
        return texto;
    }
    int m_n = 0;
};

TEST_F(Letter, TwoLettersInARowCarryTheirOwnNames)
{
    // Letters turned on, printed on letterhead.
    db::exec(QStringLiteral("UPDATE Sindicato SET ImprimeCartaCadSoc = 1, PapelTimbradoCartaSocio = 1"));
    // Employer 13 lets the second letter be told apart from the first by its employer.
    employer(13, QStringLiteral("Avícola Beta"));
    member(0, 1, QStringLiteral("Ana Souza"));
    member(0, 2, QStringLiteral("Bruno Lima"));
    period(0, 1, 12, QStringLiteral("2020-01-01"));
    period(0, 2, 13, QStringLiteral("2021-01-01"));
    auto* f = open();
    f->btnPrimeiroClick();
    child<QTabWidget>(f, "pageCadastro")->setCurrentWidget(child<QWidget>(f, "tabPatronais"));
    const QString primeira = carta(f);
    EXPECT_TRUE(primeira.contains(QStringLiteral("funcionário (a) Ana Souza dessa empresa"))) << primeira.toStdString();
    EXPECT_TRUE(primeira.contains(QStringLiteral("Transportes Alfa")));
    EXPECT_TRUE(primeira.contains(QStringLiteral("Em caso de dúvidas ligar (11) 4000-1000, com Marta.")));
    EXPECT_TRUE(primeira.contains(QStringLiteral("15 de março de 2026")));
    EXPECT_TRUE(primeira.contains(QStringLiteral("REFERENTE DESCONTO CONTRIBUIÇÃO SOCIAL")));
    EXPECT_TRUE(primeira.contains(QStringLiteral("AT. DEPTO PESSOAL.")));
    EXPECT_TRUE(primeira.contains(QStringLiteral("DEPTO DE ARRECADAÇÃO.")));
    // Text that still contains a tag opening means some tag was left unreplaced.
    EXPECT_FALSE(primeira.contains(QStringLiteral("<\\")));

    f->btnProximoClick();
    const QString segunda = carta(f);
    EXPECT_TRUE(segunda.contains(QStringLiteral("funcionário (a) Bruno Lima dessa empresa"))) << segunda.toStdString();
    EXPECT_TRUE(segunda.contains(QStringLiteral("Avícola Beta")));
    EXPECT_FALSE(segunda.contains(QStringLiteral("Ana Souza")));
    EXPECT_FALSE(segunda.contains(QStringLiteral("Transportes Alfa")));
    // The template is untouched for the next run.
    EXPECT_TRUE(cards::textoCarta().first().contains(QStringLiteral("<\\FUNCIONARIO/>")));
    EXPECT_TRUE(cards::enderecoCarta().contains(QStringLiteral("<\\PATRONAL/>")));
}

TEST_F(Letter, NothingForADismissedMemberOrWithoutEmployment)
{
    db::exec(QStringLiteral("UPDATE Sindicato SET ImprimeCartaCadSoc = 1"));
    member(0, 1, QStringLiteral("Demitido"));
    // The job ended on 31/05/2024, before the fixed date. Member 2 has no job at all.
    period(0, 1, 12, QStringLiteral("2020-01-01"), QStringLiteral("2024-05-31"));
    member(0, 2, QStringLiteral("Sem emprego"));
    auto* f = open();
    for (qint64 socio : {1, 2}) {
        // Moves the form to the member under test before asking for its letter.
        f->qrIndice.locate({socio});
        bool mostrou = false;
        // Any dialog at all counts as a letter shown.
        prompter.onDialog([&](QDialog*) {
            mostrou = true;
            return int(QDialog::Accepted);
        });
        cards::ImprimeCarta(*f);
        EXPECT_FALSE(mostrou) << socio;
    }
}

TEST_F(Letter, TagsReplacedOnceWithTheirCase)
{
    const QString tag = QStringLiteral("<\\FUNCIONARIO/>");
    struct Case {
        QString linha, esperado;
    } cases[] = {
        {QStringLiteral("a ") + tag + QStringLiteral(" b"), QStringLiteral("a José b")},
        {tag + QStringLiteral(" e ") + tag, QStringLiteral("José e ") + tag},
        {QStringLiteral("<\\funcionario/>"), QStringLiteral("<\\funcionario/>")},
        {QStringLiteral("sem tag"), QStringLiteral("sem tag")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cards::trocaTag(c.linha, tag, QStringLiteral("José")), c.esperado) << c.linha.toStdString();
}

TEST_F(Letter, LetterheadFollowsTheUnionsSetting)
{
    db::exec(QStringLiteral("UPDATE Sindicato SET Nome = 'Sindicato dos Trabalhadores de Teste', BaseTerritorial = 'Região X'"));
    for (bool timbrado : {true, false}) {
        db::exec(QStringLiteral("UPDATE Sindicato SET PapelTimbradoCartaSocio = ?"), {timbrado ? 1 : 0});
        // The union's name appears only on letterhead. The fourth field of the letter data, "7",
        // is printed in both cases.
        const report::Document d = cards::carta(
            registroSindicato(), {QDate(2025, 3, 5), QStringLiteral("Empresa X"), QStringLiteral("Fulano"), QStringLiteral("7")});
        ASSERT_EQ(d.pageCount(), 1);
        EXPECT_EQ(d.pages.first().hasText(QStringLiteral("Sindicato dos Trabalhadores de Teste")), timbrado);
        EXPECT_TRUE(d.pages.first().hasText(QStringLiteral("7")));
    }
}

// ---- The proposal

class Proposal : public CardRuns {
public:
    // Writes the bytes to a file in the test's temporary folder and returns its path, for the file
    // dialog to give back.
    QString arquivo(const QString& nome, const QByteArray& conteudo)
    {
        const QString caminho = dir.filePath(nome);
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write(conteudo);
        return caminho;
    }
    // Counts every stored proposal, of all members.
    int propostas() { return db::scalar(QStringLiteral("SELECT COUNT(*) FROM SociosProposta")).toInt(); }
    QByteArray proposta(int tipo, qint64 socio)
    {
        return db::scalar(QStringLiteral("SELECT Proposta FROM SociosProposta WHERE Tipo_ID = ? AND Socio_ID = ?"), {tipo, socio})
            .toByteArray();
    }
};

TEST_F(Proposal, AddedReplacedOpenedAndRemoved)
{
    member(2, 5, QStringLiteral("Funcionária"));
    member(2, 6, QStringLiteral("Outro"));
    auto* f = open(2);
    f->qrIndice.locate({5});
    child<QTabWidget>(f, "pageCadastro")->setCurrentWidget(child<QWidget>(f, "tsProposta"));
    EXPECT_FALSE(child<QPushButton>(f, "btnRemoverProposta")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(f, "btnImprimirProposta")->isEnabled());
    // Without a proposal, removing and opening are disabled and the picture is hidden.
    EXPECT_FALSE(child<QLabel>(f, "imgProposta")->isVisibleTo(f));

    // Cancelled file dialog: nothing.
    prompter.answerFile(QString());
    child<QPushButton>(f, "btnIncluirProposta")->click();
    EXPECT_EQ(propostas(), 0);
    EXPECT_EQ(prompter.fileRequests().last(), QStringLiteral("Selecione o Documento da Proposta"));

    // The file's bytes are stored as they are, under member type 2 and member 5.
    prompter.answerFile(arquivo(QStringLiteral("a.pdf"), "%PDF-1.4 primeira"));
    child<QPushButton>(f, "btnIncluirProposta")->click();
    EXPECT_EQ(proposta(2, 5), QByteArray("%PDF-1.4 primeira"));
    EXPECT_TRUE(child<QPushButton>(f, "btnRemoverProposta")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(f, "btnImprimirProposta")->isEnabled());
    EXPECT_TRUE(child<QLabel>(f, "imgProposta")->isVisibleTo(f));

    // A second proposal replaces the first: one row per member.
    prompter.answerFile(arquivo(QStringLiteral("b.pdf"), "%PDF-1.4 segunda"));
    child<QPushButton>(f, "btnIncluirProposta")->click();
    EXPECT_EQ(propostas(), 1);
    EXPECT_EQ(proposta(2, 5), QByteArray("%PDF-1.4 segunda"));

    // Another member has none; back on the first, it shows again.
    f->qrIndice.locate({6});
    EXPECT_FALSE(child<QPushButton>(f, "btnRemoverProposta")->isEnabled());
    EXPECT_FALSE(child<QLabel>(f, "imgProposta")->isVisibleTo(f));
    f->qrIndice.locate({5});
    EXPECT_TRUE(child<QPushButton>(f, "btnImprimirProposta")->isEnabled());

    // Opened from the private temporary folder with the system's viewer.
    CapturingProcesses programas;
    child<QPushButton>(f, "btnImprimirProposta")->click();
    ASSERT_EQ(programas.runs().size(), 1);
    EXPECT_EQ(programas.runs().first().program, QStringLiteral("xdg-open"));
    const QString aberto = programas.runs().first().arguments.value(0);
    // The stored bytes are written to a file under the private temporary folder, and that path is
    // passed to xdg-open.
    EXPECT_TRUE(aberto.startsWith(ui::privateTempFolder())) << aberto.toStdString();
    QFile lido(aberto);
    ASSERT_TRUE(lido.open(QIODevice::ReadOnly));
    EXPECT_EQ(lido.readAll(), QByteArray("%PDF-1.4 segunda"));

    // Removal asks first.
    prompter.answer(ui::No);
    child<QPushButton>(f, "btnRemoverProposta")->click();
    EXPECT_EQ(propostas(), 1);
    EXPECT_EQ(prompter.shown().last().text, QStringLiteral("Deseja remover esta proposta"));
    EXPECT_EQ(prompter.shown().last().title, QStringLiteral("Exclusão de Proposta"));
    EXPECT_EQ(prompter.shown().last().icon, ui::Icon::Question);
    prompter.answer(ui::Yes);
    child<QPushButton>(f, "btnRemoverProposta")->click();
    EXPECT_EQ(propostas(), 0);
    EXPECT_FALSE(child<QPushButton>(f, "btnRemoverProposta")->isEnabled());
    EXPECT_FALSE(child<QLabel>(f, "imgProposta")->isVisibleTo(f));
}

TEST_F(Proposal, FollowsTheMembersKeyAndNeedsASavedMember)
{
    member(0, 5, QStringLiteral("Sócio"));
    auto* f = open(0);
    child<QTabWidget>(f, "pageCadastro")->setCurrentWidget(child<QWidget>(f, "tsProposta"));
    prompter.answerFile(arquivo(QStringLiteral("a.pdf"), "%PDF-1.4"));
    child<QPushButton>(f, "btnIncluirProposta")->click();
    // Proposals are stored by member type and member number.
    EXPECT_EQ(proposta(0, 5), QByteArray("%PDF-1.4"));

    // A new member whose save is refused gets no proposal (and no file dialog).
    f->btnNovoClick();
    f->qrCadastro->setValue(QStringLiteral("Nome"), QStringLiteral("Sem estado civil"));
    // The number of file requests so far, to show that no new one is made.
    const int pedidos = int(prompter.fileRequests().size());
    child<QTabWidget>(f, "pageCadastro")->setCurrentWidget(child<QWidget>(f, "tsProposta"));
    f->btnIncluirPropostaClick();
    EXPECT_EQ(prompter.fileRequests().size(), pedidos);
    EXPECT_EQ(propostas(), 1);
    EXPECT_TRUE(f->qrCadastro->isEditing());
}

} // namespace

namespace {

// "Incluir" on the proposal page saves a member in edit through the save of "Gravar": below the
// save level the edit is refused, stays in edit and gets no proposal.
TEST_F(Proposal, SavingThroughTheProposalNeedsTheSaveLevel)
{
    member(0, 5, QStringLiteral("Sócio"));
    auto* f = open(0);
    // The name is changed in edit mode, and the level is then dropped from 9 to 7, below what
    // saving needs.
    f->btnAlteraClick();
    f->qrCadastro->setValue(QStringLiteral("Nome"), QStringLiteral("Nome Alterado"));
    session().NivelUsuario = 7;
    child<QTabWidget>(f, "pageCadastro")->setCurrentWidget(child<QWidget>(f, "tsProposta"));
    prompter.answerFile(arquivo(QStringLiteral("a.pdf"), "%PDF-1.4"));
    child<QPushButton>(f, "btnIncluirProposta")->click();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Sem acesso para gravar os dados!"));
    EXPECT_TRUE(f->qrCadastro->isEditing());
    // The refused save leaves the stored name and the proposal table as they were.
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT Nome FROM Socios WHERE Tipo_ID = 0 AND Socio_ID = 5")).toString(),
              QStringLiteral("Sócio"));
    EXPECT_EQ(propostas(), 0);
}

} // namespace
