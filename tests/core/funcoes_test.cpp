/*
 * Unit tests for the text helpers, the password hashing, the general functions that touch the
 * database, the clock, the session or the prompter, and the form opener and registry. The password
 * tests build stored texts straight from OpenSSL, so verify is checked against hashes it did not
 * make itself. The fixture gives each database test its own core tables and resets the global
 * clock and session afterwards. The opener tests work against a local MDI area that each test
 * registers and clears again, and they count live forms to see when the opener or Qt frees them.
 */
#include "core/data/Session.h"
#include "core/forms/FormOpener.h"
#include "core/helpers/FuncoesGerais.h"
#include "core/helpers/FuncoesTexto.h"
#include "core/users/Password.h"
#include "platform/db/Database.h"
#include "platform/ui/Clock.h"
#include "support/CoreTables.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <openssl/evp.h>

using testing_support::FakePrompter;
using testing_support::TempDatabase;

namespace {

// Objects queued with deleteLater are only destroyed once DeferredDelete events are sent, so tests
// call this before checking that a closed form's pointer has emptied.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

struct TextCase {
    const char* input;
    const char* expected;
};

TEST(FuncoesTexto, ExtraiDigitosKeepsDigitsInOrder)
{
    // The Arabic-Indic digit is dropped, so only ASCII digits count as digits here.
    const TextCase cases[] = {{"12.345-6", "123456"}, {"-", ""}, {"", ""}, {"a1b2c3", "123"}, {"٣4", "4"}};
    for (const auto& c : cases)
        EXPECT_EQ(ExtraiDigitos(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected)) << c.input;
}

TEST(FuncoesTexto, ExtraiDigitosOuZeroGivesZeroWithoutDigits)
{
    // Leading zeros are kept, as "00.1" shows; only a text with no digit at all becomes "0".
    const TextCase cases[] = {{"-", "0"}, {"", "0"}, {"abc", "0"}, {"00.1", "001"}, {"0", "0"}};
    for (const auto& c : cases)
        EXPECT_EQ(ExtraiDigitosOuZero(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected)) << c.input;
}

TEST(FuncoesTexto, RemoveCaracteresInvalidosDropsFileNameCharacters)
{
    EXPECT_EQ(RemoveCaracteresInvalidos(QStringLiteral("A/B: C?")), QStringLiteral("AB C"));
    EXPECT_EQ(RemoveCaracteresInvalidos(QStringLiteral("a\\b/c:d*e?f\"g<h>i|j")), QStringLiteral("abcdefghij"));
    EXPECT_EQ(RemoveCaracteresInvalidos(QStringLiteral("Padaria São João Ltda.")), QStringLiteral("Padaria São João Ltda."));
}

TEST(FuncoesTexto, RemoveAcentosReplacesAccentedLatinLetters)
{
    // Only the listed accented letters are replaced; ÿ and Ý come back unchanged, and other
    // symbols pass through.
    const TextCase cases[] = {
        {"Associação", "Associacao"},
        {"ÀÁÂÃÄ ÇÈÉÊË ÌÍÎÏ Ñ ÒÓÔÕÖ ÙÚÛÜ", "AAAAA CEEEE IIII N OOOOO UUUU"},
        {"àáâãä çèéêë ìíîï ñ òóôõö ùúûü", "aaaaa ceeee iiii n ooooo uuuu"},
        {"ÿÝ", "ÿÝ"},
        {"R$ 10,00 - 100%", "R$ 10,00 - 100%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RemoveAcentos(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected)) << c.input;
}

TEST(PasswordHash, VerifiesOnlyTheRightPassword)
{
    // The stored text starts with the scheme name, holds no trace of the password, and differs on
    // each call because of the salt.
    const QString stored = password::hash(QStringLiteral("segredo"));
    EXPECT_TRUE(stored.startsWith(QStringLiteral("pbkdf2-sha256$")));
    EXPECT_FALSE(stored.contains(QStringLiteral("segredo")));
    EXPECT_TRUE(password::verify(QStringLiteral("segredo"), stored));
    EXPECT_FALSE(password::verify(QStringLiteral("Segredo"), stored));
    EXPECT_FALSE(password::verify(QString(), stored));
    // A new salt each time.
    EXPECT_NE(stored, password::hash(QStringLiteral("segredo")));
}

TEST(PasswordHash, EmptyAndForeignStoredTexts)
{
    // An empty stored text matches only the empty password, while the empty password still
    // verifies against its own hash.
    EXPECT_TRUE(password::verify(QString(), QString()));
    EXPECT_FALSE(password::verify(QStringLiteral("x"), QString()));
    EXPECT_TRUE(password::verify(QString(), password::hash(QString())));
    // A password stored in the clear (or anything not ours) never matches.
    EXPECT_FALSE(password::verify(QStringLiteral("segredo"), QStringLiteral("segredo")));
    EXPECT_FALSE(password::verify(QStringLiteral("a"), QStringLiteral("pbkdf2-sha256$0$AAAA$AAAA")));
    EXPECT_FALSE(password::verify(QStringLiteral("a"), QStringLiteral("pbkdf2-sha256$abc$$")));
}

TEST(PasswordHash, IterationCountsOutsideTheBoundNeverMatch)
{
    // Stored texts made here with OpenSSL directly, for the same password and salt.
    const QByteArray salt("0123456789abcdef");
    // The hash is computed with iterations rounds, but the text claims claimed rounds, so a count
    // can be written that differs from the one used. The stored text is scheme, count, base64 salt
    // and base64 hash, separated by $.
    auto stored = [&](int iterations, int claimed) {
        unsigned char out[32];
        EXPECT_EQ(PKCS5_PBKDF2_HMAC("segredo", 7, reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()),
                                    iterations, EVP_sha256(), 32, out),
                  1);
        return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
            .arg(claimed)
            .arg(QString::fromLatin1(salt.toBase64()),
                 QString::fromLatin1(QByteArray(reinterpret_cast<char*>(out), 32).toBase64()));
    };
    struct Case {
        int iterations;
        bool matches;
    };
    // 1000 rounds is the lowest count accepted: 999 and 1 are refused even with a correct hash.
    const Case inRange[] = {{1000, true}, {120000, true}, {999, false}, {1, false}};
    for (const Case& c : inRange)
        EXPECT_EQ(password::verify(QStringLiteral("segredo"), stored(c.iterations, c.iterations)), c.matches) << c.iterations;
    // Counts no hash of ours has: refused without being worked out (the largest would take hours).
    for (int claimed : {10000001, 2147483647, -1000, 0})
        EXPECT_FALSE(password::verify(QStringLiteral("segredo"), stored(1000, claimed))) << claimed;
}

TEST(PasswordHash, ConstantTimeEquals)
{
    EXPECT_TRUE(password::constantTimeEquals(QStringLiteral("k7a3"), QStringLiteral("k7a3")));
    EXPECT_FALSE(password::constantTimeEquals(QStringLiteral("k7a3"), QStringLiteral("k7a")));
    EXPECT_FALSE(password::constantTimeEquals(QStringLiteral("k7a3"), QStringLiteral("K7a3")));
}

// The clock and the session are process-wide, so TearDown puts them back; otherwise a later test
// would see the fixed moment or user.
struct FuncoesGeraisTest : ::testing::Test {
    void SetUp() override { testing_support::ensureCoreTables(t.connection()); }
    void TearDown() override
    {
        sysclock::setNow(QDateTime());
        session() = Session();
    }
    TempDatabase t;
    FakePrompter prompter;
};

TEST_F(FuncoesGeraisTest, MontaUsuarioDataHoraStampsUserAndMoment)
{
    session().NomeUsuario = QStringLiteral("OPERADOR");
    sysclock::setNow(QDateTime(QDate(2016, 3, 5), QTime(14, 7, 9)));
    // The stamp is the user name, " em ", then the moment as dd/MM/yyyy HH:mm:ss; with no name it
    // starts with the space.
    EXPECT_EQ(MontaUsuarioDataHora(), QStringLiteral("OPERADOR em 05/03/2016 14:07:09"));
    session().NomeUsuario.clear();
    EXPECT_EQ(MontaUsuarioDataHora(), QStringLiteral(" em 05/03/2016 14:07:09"));
}

TEST_F(FuncoesGeraisTest, GravaAuditoriaAgendaInsertsOneRow)
{
    const QString longText(300, u'x');
    // The first two arguments land in Dentista_ID (3) and Turno_ID (2). The date is stored as
    // yyyy-MM-dd, the time as HH:mm, and the 300-character description is cut to 255.
    GravaAuditoriaAgenda(3, 2, QStringLiteral("ANA em 01/02/2024 10:00:00"), QDate(2024, 2, 1), QTime(9, 30, 0),
                         QDateTime(QDate(2024, 2, 1), QTime(10, 0, 0)), longText);
    QSqlQuery q =
        db::exec(QStringLiteral("SELECT Data, Hora, Dentista_ID, Turno_ID, Usuario, DataHora, Descricao FROM AuditoriaAgenda"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("2024-02-01"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("09:30"));
    EXPECT_EQ(q.value(2).toInt(), 3);
    EXPECT_EQ(q.value(3).toInt(), 2);
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("ANA em 01/02/2024 10:00:00"));
    EXPECT_EQ(q.value(5).toString(), QStringLiteral("2024-02-01 10:00:00"));
    EXPECT_EQ(q.value(6).toString().size(), 255);
    EXPECT_FALSE(q.next());
}

TEST_F(FuncoesGeraisTest, SelecionaPastaReturnsTheChoice)
{
    QString folder = QStringLiteral("/antes");
    // The prompter holds one queued answer, which the first call takes; the second call finds none
    // and sees a cancel.
    prompter.answerFile(QStringLiteral("/dados/sindicato"));
    EXPECT_TRUE(SelecionaPasta(QStringLiteral("Caminho"), QStringLiteral("/"), folder));
    EXPECT_EQ(folder, QStringLiteral("/dados/sindicato"));
    EXPECT_EQ(prompter.fileRequests().last(), QStringLiteral("Caminho"));
    // Cancelled: false and the folder untouched.
    EXPECT_FALSE(SelecionaPasta(QStringLiteral("Caminho"), QStringLiteral("/"), folder));
    EXPECT_EQ(folder, QStringLiteral("/dados/sindicato"));
}

TEST_F(FuncoesGeraisTest, CompactaBancoWritesASoundCopy)
{
    db::exec(QStringLiteral("INSERT INTO Categorias (Categoria_ID, Descricao) VALUES (7, 'Comércio')"));
    QTemporaryDir out;
    const QString target = QDir(out.path()).filePath(QStringLiteral("Compacto.mdb"));
    ASSERT_TRUE(CompactaBanco(t.file(), target));
    {
        const QSqlDatabase copy = db::open(target, QStringLiteral("copia"));
        EXPECT_EQ(db::scalar(copy, QStringLiteral("SELECT Descricao FROM Categorias WHERE Categoria_ID = 7")).toString(),
                  QStringLiteral("Comércio"));
        EXPECT_EQ(db::scalar(copy, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    }
    db::close(QStringLiteral("copia"));
    // An existing target is never overwritten.
    EXPECT_FALSE(CompactaBanco(t.file(), target));
    // A file that is no database gives false and leaves nothing behind.
    const QString junk = QDir(out.path()).filePath(QStringLiteral("lixo.mdb"));
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("isto não é um banco");
    f.close();
    const QString target2 = QDir(out.path()).filePath(QStringLiteral("Compacto2.mdb"));
    EXPECT_FALSE(CompactaBanco(junk, target2));
    EXPECT_FALSE(QFile::exists(target2));
}

TEST_F(FuncoesGeraisTest, BuscaCodigoMunicipio)
{
    // OR IGNORE because the core tables may already hold these rows; the made-up town has no such
    // risk.
    db::exec(QStringLiteral("INSERT OR IGNORE INTO UFs (UF_ID, Sigla) VALUES (35, 'SP'), (31, 'MG')"));
    db::exec(QStringLiteral("INSERT OR IGNORE INTO Municipios (Municipio_ID, Nome, UF_ID) VALUES (3550308, 'São Paulo', 35)"));
    db::exec(QStringLiteral("INSERT INTO Municipios (Municipio_ID, Nome, UF_ID) VALUES (3199999, 'Vila Inventada', 31)"));
    EXPECT_EQ(BuscaCodigoMunicipio(QStringLiteral("São Paulo"), QStringLiteral("SP")).toInt(), 3550308);
    EXPECT_EQ(BuscaCodigoMunicipio(QStringLiteral("Vila Inventada"), QStringLiteral("MG")).toInt(), 3199999);
    // The name is matched together with the state abbreviation, so the right name in the wrong
    // state finds nothing.
    EXPECT_FALSE(BuscaCodigoMunicipio(QStringLiteral("Vila Inventada"), QStringLiteral("SP")).isValid());
    // Quotes in a name are data, not SQL.
    EXPECT_FALSE(BuscaCodigoMunicipio(QStringLiteral("x' OR '1'='1"), QStringLiteral("SP")).isValid());
}

// Forms for the opener.
int liveForms = 0;
class FormTeste : public QWidget {
public:
    explicit FormTeste(QWidget* parent = nullptr) : QWidget(parent) { ++liveForms; }
    ~FormTeste() override { --liveForms; }
};

class DialogoTeste : public QDialog {
public:
    // Frees itself when closed, unlike DialogoPermanente, which the modal test keeps alive to show
    // the difference.
    explicit DialogoTeste(QWidget* parent = nullptr) : QDialog(parent) { setAttribute(Qt::WA_DeleteOnClose); }
};

class DialogoPermanente : public QDialog {
public:
    using QDialog::QDialog;
};

TEST(AbreFormularioTest, OneInstanceAndReopenAfterClose)
{
    QMdiArea area;
    forms::setMdiArea(&area);
    AbreFormulario<FormTeste>();
    ASSERT_NE(forms::instance<FormTeste>(), nullptr);
    FormTeste* first = forms::instance<FormTeste>();
    AbreFormulario<FormTeste>();
    EXPECT_EQ(forms::instance<FormTeste>(), first);
    EXPECT_EQ(liveForms, 1);
    EXPECT_EQ(area.subWindowList().size(), 1);

    // Minimised: opening again brings it back to normal size.
    area.subWindowList().first()->showMinimized();
    AbreFormulario<FormTeste>();
    EXPECT_FALSE(area.subWindowList().first()->isMinimized());

    // The form closes itself: its pointer empties and its frame goes with it.
    forms::instance<FormTeste>()->close();
    flushDeletes();
    EXPECT_EQ(forms::instance<FormTeste>(), nullptr);
    EXPECT_EQ(liveForms, 0);
    EXPECT_TRUE(area.subWindowList().isEmpty());

    AbreFormulario<FormTeste>();
    ASSERT_NE(forms::instance<FormTeste>(), nullptr);
    EXPECT_EQ(liveForms, 1);
    // Closing the MDI frame also frees the form.
    area.subWindowList().first()->close();
    flushDeletes();
    EXPECT_EQ(forms::instance<FormTeste>(), nullptr);
    EXPECT_EQ(liveForms, 0);
    forms::setMdiArea(nullptr);
    // The opener shows a busy cursor while it works and must have restored it by the end.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A form that asks for its size, and one that asks to be centred.
class FormGrande : public QWidget {
public:
    explicit FormGrande(QWidget* parent = nullptr) : QWidget(parent) { resize(760, 560); }
};
class FormCentrado : public QWidget {
public:
    explicit FormCentrado(QWidget* parent = nullptr) : QWidget(parent)
    {
        forms::setPlacement(this, forms::Placement::Centred);
        resize(300, 200);
    }
};

TEST(AbreFormularioTest, ChildrenOpenAtTheirSizeAndCentredWhenAsked)
{
    QMdiArea area;
    area.resize(1440, 780);
    area.show();
    forms::setMdiArea(&area);
    AbreFormulario<FormGrande>();
    AbreFormulario<FormCentrado>();
    ASSERT_TRUE(forms::instance<FormGrande>() && forms::instance<FormCentrado>());
    // The whole form shows, without scroll bars.
    EXPECT_EQ(forms::instance<FormGrande>()->size(), QSize(760, 560));
    auto* frame = qobject_cast<QMdiSubWindow*>(forms::instance<FormCentrado>()->parentWidget());
    ASSERT_NE(frame, nullptr);
    const QSize viewport = area.viewport()->size();
    // Within 1 pixel because halving an odd width or height rounds down.
    EXPECT_NEAR(frame->x() + frame->width() / 2, viewport.width() / 2, 1);
    EXPECT_NEAR(frame->y() + frame->height() / 2, viewport.height() / 2, 1);
    // A small area: the form fits in it.
    delete forms::instance<FormGrande>();
    area.resize(500, 400);
    // 760 by 560 does not fit a 500 by 400 area, so the frame is reduced to the viewport.
    AbreFormulario<FormGrande>();
    auto* grande = qobject_cast<QMdiSubWindow*>(forms::instance<FormGrande>()->parentWidget());
    ASSERT_NE(grande, nullptr);
    EXPECT_LE(grande->width(), area.viewport()->width());
    EXPECT_LE(grande->height(), area.viewport()->height());
    delete forms::instance<FormGrande>();
    delete forms::instance<FormCentrado>();
    flushDeletes();
    forms::setMdiArea(nullptr);
}

// A form that asks for less room than its captions need.
class FormApertado : public QWidget {
public:
    // Four captioned check boxes in a row need more than 120 by 60, so the opener has to grow the
    // form to its minimumSizeHint.
    explicit FormApertado(QWidget* parent = nullptr) : QWidget(parent)
    {
        auto* l = new QHBoxLayout(this);
        for (const char* t : {"Confederativa", "Outras Guias", "Associativa", "Sindical"})
            l->addWidget(new QCheckBox(QString::fromUtf8(t), this));
        resize(120, 60);
    }
};

TEST(AbreFormularioTest, ChildrenNeverOpenSmallerThanTheirLayoutAndJoinAMaximisedArea)
{
    QMdiArea area;
    area.resize(1200, 700);
    area.show();
    forms::setMdiArea(&area);
    AbreFormulario<FormApertado>();
    ASSERT_NE(forms::instance<FormApertado>(), nullptr);
    EXPECT_GE(forms::instance<FormApertado>()->width(), forms::instance<FormApertado>()->minimumSizeHint().width());
    EXPECT_GE(forms::instance<FormApertado>()->height(), forms::instance<FormApertado>()->minimumSizeHint().height());

    // With a maximised child, the next one opens maximised over the whole area.
    qobject_cast<QMdiSubWindow*>(forms::instance<FormApertado>()->parentWidget())->showMaximized();
    AbreFormulario<FormGrande>();
    ASSERT_NE(forms::instance<FormGrande>(), nullptr);
    auto* grande = qobject_cast<QMdiSubWindow*>(forms::instance<FormGrande>()->parentWidget());
    ASSERT_NE(grande, nullptr);
    EXPECT_TRUE(grande->isMaximized());
    EXPECT_EQ(grande->size(), area.viewport()->size());
    EXPECT_EQ(area.activeSubWindow(), grande);
    delete forms::instance<FormGrande>();
    delete forms::instance<FormApertado>();
    flushDeletes();
    forms::setMdiArea(nullptr);
}

class FormQueFalha : public QWidget {
public:
    explicit FormQueFalha(QWidget* parent = nullptr) : QWidget(parent)
    {
        // The constructor throws, as a form would when its table is missing, so the opener has to
        // recover from a partly made form.
        throw db::Error(QStringLiteral("no such table: Categorias"));
    }
};

TEST(AbreFormularioTest, AFormThatFailsToOpenLeavesNoHourglassAndNoPointer)
{
    EXPECT_THROW(AbreFormulario<FormQueFalha>(), db::Error);
    EXPECT_EQ(forms::instance<FormQueFalha>(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(AbreFormularioTest, ModalFormsRunThroughThePrompter)
{
    FakePrompter prompter;
    int runs = 0;
    // The prompter runs the dialog instead of exec, so the test can check that the instance is
    // already registered while the dialog is up.
    prompter.onDialog([&](QDialog* d) {
        ++runs;
        EXPECT_NE(dynamic_cast<DialogoTeste*>(d), nullptr);
        EXPECT_EQ(d, forms::instance<DialogoTeste>());
        return int(QDialog::Accepted);
    });
    AbreFormulario<DialogoTeste>(true);
    EXPECT_EQ(runs, 1);
    // It frees itself when closed, so its pointer is empty again.
    EXPECT_EQ(forms::instance<DialogoTeste>(), nullptr);

    // A modal form that does not free itself stays for its owner to read and destroy.
    prompter.onDialog([](QDialog*) { return int(QDialog::Accepted); });
    AbreFormulario<DialogoPermanente>(true);
    ASSERT_NE(forms::instance<DialogoPermanente>(), nullptr);
    delete forms::instance<DialogoPermanente>();
    EXPECT_EQ(forms::instance<DialogoPermanente>(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A form with a FormCreate, and one derived from it: each class has an instance of its own.
class FormComCriacao : public QWidget {
public:
    explicit FormComCriacao(QWidget* parent = nullptr, int codigo = 0) : QWidget(parent), codigo(codigo) { }
    // criadoComo stays -2 if FormCreate never runs and becomes -1 if it runs before the instance
    // points here; only create setting the instance first gives codigo.
    void FormCreate() { criadoComo = forms::instance<FormComCriacao>() == this ? codigo : -1; }
    int codigo;
    int criadoComo = -2;
};
class FormDerivado : public FormComCriacao {
public:
    using FormComCriacao::FormComCriacao;
};

TEST(FormRegistryTest, OneInstancePerClassEmptiedHoweverTheFormGoes)
{
    // create makes the instance before FormCreate runs, passing its arguments on.
    QWidget dono;
    FormComCriacao* base = forms::create<FormComCriacao>(&dono, 7);
    EXPECT_EQ(base->parentWidget(), &dono);
    EXPECT_EQ(base->criadoComo, 7);
    EXPECT_EQ(forms::instance<FormComCriacao>(), base);
    // A derived class is found under its own class only.
    EXPECT_EQ(forms::instance<FormDerivado>(), nullptr);
    FormDerivado* derivado = forms::create<FormDerivado>(&dono);
    EXPECT_EQ(forms::instance<FormDerivado>(), derivado);
    EXPECT_EQ(forms::instance<FormComCriacao>(), base);

    // A second one replaces the first as the instance; destroying the first leaves it alone.
    auto* segundo = forms::create<FormComCriacao>(&dono, 8);
    EXPECT_EQ(forms::instance<FormComCriacao>(), segundo);
    delete base;
    EXPECT_EQ(forms::instance<FormComCriacao>(), segundo);

    // Destroyed with its parent: the slots empty themselves.
    {
        QWidget outroDono;
        // Moved under a parent that dies at the end of the scope, so the form is destroyed by Qt
        // rather than by delete.
        segundo->setParent(&outroDono);
    }
    EXPECT_EQ(forms::instance<FormComCriacao>(), nullptr);
    EXPECT_EQ(forms::instance<FormDerivado>(), derivado);
    delete derivado;
    EXPECT_EQ(forms::instance<FormDerivado>(), nullptr);

    // An object made elsewhere is adopted, and forgotten without being destroyed.
    FormComCriacao proprio;
    EXPECT_EQ(forms::setInstance(&proprio), &proprio);
    EXPECT_EQ(forms::instance<FormComCriacao>(), &proprio);
    forms::forget<FormComCriacao>();
    EXPECT_EQ(forms::instance<FormComCriacao>(), nullptr);
    EXPECT_EQ(proprio.codigo, 0);
}

TEST(FormRegistryTest, TheOpenerAsAValueOpensOrBringsBack)
{
    QMdiArea area;
    forms::setMdiArea(&area);
    const std::function<void()> abre = forms::opener<FormTeste>();
    abre();
    FormTeste* aberto = forms::instance<FormTeste>();
    ASSERT_NE(aberto, nullptr);
    abre();
    EXPECT_EQ(forms::instance<FormTeste>(), aberto);
    EXPECT_EQ(area.subWindowList().size(), 1);
    delete aberto;
    flushDeletes();
    EXPECT_EQ(forms::instance<FormTeste>(), nullptr);

    // Modal: through the prompter, every time.
    FakePrompter prompter;
    int runs = 0;
    // A handler is registered for each of the two opens, and Rejected is returned so the dialog
    // closes without being accepted.
    for (int i = 0; i < 2; ++i)
        prompter.onDialog([&](QDialog*) { return ++runs, int(QDialog::Rejected); });
    const std::function<void()> abreModal = forms::opener<DialogoTeste>(true);
    abreModal();
    abreModal();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(forms::instance<DialogoTeste>(), nullptr);
    forms::setMdiArea(nullptr);
}

} // namespace
