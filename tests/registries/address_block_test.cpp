// Leaving the CEP of every editor with an address fills that address's street, district and
// town, and puts the focus on that address's number.
#include "core/config/Settings.h"
#include "core/data/Session.h"
#include "core/forms/FormOpener.h"
#include "registries/employers/CadPatronal.h"
#include "registries/employers/Entidade.h"
#include "registries/members/CadSocio.h"
#include "registries/offices/CadAssociacoes.h"
#include "registries/offices/CadEscrit.h"
#include "registries/offices/Entidades.h"
#include "registries_helpers.h"
#include "support/FakePrompter.h"
#include "support/ReplyServer.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace registries_testing;
using testing_support::FakePrompter;
using testing_support::ReplyServer;
using testing_support::TempDatabase;

namespace {

class AddressBlocks : public ::testing::Test {
protected:
    void SetUp() override
    {
        session().NivelUsuario = 9;
        garanteColunasBusca();
        tabelasDeApoio();
        settings::setFile(dir.filePath(QStringLiteral("Vorso.conf")));
        settings::setValue(QStringLiteral("CEP"), QStringLiteral("Endereco"), server.url());
        db::exec(QStringLiteral("UPDATE Sindicato SET BuscaCEP = 1"));
    }
    void TearDown() override
    {
        delete form.data();
        settings::setFile({});
    }

    TempDatabase database;
    FakePrompter prompter;
    QTemporaryDir dir;
    ReplyServer server{QStringLiteral("1|Rua das Flores, Jardim Alegre, São Paulo, SP, 0").toUtf8()};
    QPointer<QWidget> form;
};

// One address of one editor: the boxes by their names and the columns they stand for.
struct Endereco {
    const char* editor;
    const char* cep;    // the CEP box
    const char* sai;    // where the clerk goes next
    const char* numero; // the box that must get the focus
    const char* rua;    // columns that must be filled
    const char* bairro;
    const char* municipio;
    const char* pagina; // the tab that holds the address (none: always shown)
};

const Endereco kEnderecos[] = {
    {"formCadEscrit", "DBEdit7", "DBEdit6", "DBEdit5", "Endereco", "Bairro", "Municipio_ID", nullptr},
    {"formCadAssociacoes", "DBEdit8", "DBEdit6", "DBEdit5", "Endereco", "Bairro", "Municipio_ID", nullptr},
    {"formCadPatronal", "DBEdit8", "DBEdit6", "DBEdit5", "Endereco", "Bairro", "Municipio_ID", nullptr},
    {"formCadSocio", "txtCEP", "txtEndereco", "txtNumero", "Endereco", "Bairro", "Municipio_ID", nullptr},
    {"formCadSocio", "DBEdit24", "txtEnderecoComercial", "txtNumeroComercial", "EnderecoComercial", "BairroComercial",
     "MunicipioComercial_ID", "tabComercial"},
};

} // namespace

TEST_F(AddressBlocks, LeavingTheCepFillsItsOwnAddressAndGoesToItsNumber)
{
    for (const Endereco& e : kEnderecos) {
        const QString nome = QStringLiteral("%1.%2").arg(QLatin1String(e.editor), QLatin1String(e.cep));
        SCOPED_TRACE(nome.toStdString());
        delete form.data();
        db::Dataset* dados = nullptr;
        const QString editor = QLatin1String(e.editor);
        if (editor == QLatin1String("formCadEscrit")) {
            auto* f = forms::create<TformCadEscrit>();
            form = f;
            dados = f->tbCadastro;
        } else if (editor == QLatin1String("formCadAssociacoes")) {
            auto* f = forms::create<TformCadAssociacoes>();
            form = f;
            dados = f->tbCadastro;
        } else if (editor == QLatin1String("formCadPatronal")) {
            auto* f = forms::create<TformCadPatronal>();
            form = f;
            dados = f->tbCadastro;
        } else {
            auto* f = forms::create<TformCadSocio>(nullptr, 0);
            form = f;
            dados = f->qrCadastro;
        }
        form->resize(900, 640);
        mostraAtivo(form);
        static_cast<TformCadastro*>(form.data())->btnNovoClick();
        ASSERT_TRUE(dados->isEditing());
        if (e.pagina)
            for (QTabWidget* abas : form->findChildren<QTabWidget*>())
                for (int i = 0; i < abas->count(); ++i)
                    if (abas->widget(i)->objectName() == QLatin1String(e.pagina) || abas->widget(i)->findChild<QWidget*>(e.cep))
                        abas->setCurrentIndex(i);
        auto* cep = form->findChild<QWidget*>(QLatin1String(e.cep));
        auto* sai = form->findChild<QWidget*>(QLatin1String(e.sai));
        ASSERT_TRUE(cep && sai);
        const QString colunaCep = QString::fromLatin1(e.rua).replace(QStringLiteral("Endereco"), QStringLiteral("CEP"));
        dados->setValue(colunaCep, QStringLiteral("01310-100"));
        server.clear();
        // The connectivity check is answered "reachable".
        prompter.onDialog([](QDialog*) { return int(QDialog::Accepted); });
        cep->setFocus();
        sai->setFocus();
        EXPECT_EQ(server.requests().size(), 1);
        EXPECT_EQ(dados->value(QLatin1String(e.rua)).toString(), QStringLiteral("Rua das Flores"));
        EXPECT_EQ(dados->value(QLatin1String(e.bairro)).toString(), QStringLiteral("Jardim Alegre"));
        EXPECT_EQ(dados->value(QLatin1String(e.municipio)).toInt(), 3550308);
        ASSERT_TRUE(QApplication::focusWidget());
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QLatin1String(e.numero));
        // The other address of the record is left as it was.
        for (const char* outra : {"Endereco", "EnderecoComercial"})
            if (QLatin1String(outra) != QLatin1String(e.rua) && dados->hasField(QLatin1String(outra)))
                EXPECT_NE(dados->value(QLatin1String(outra)).toString(), QStringLiteral("Rua das Flores")) << outra;
        dados->cancel();
    }
}

namespace {

// What the clerk sees of one address of an editor: the captions over its boxes, as the
// screens show them.
struct Rotulos {
    const char* cep;
    const char* rua;
    const char* numero;
    const char* bairro;
    const char* municipio;
};

// The editors whose entity has an address, one row per address of the description, in order.
struct EditorComEndereco {
    const entidade::Entidade& (*entidade)();
    std::function<TformCadastro*()> abre;
    QList<Rotulos> enderecos;
};

// The box under the caption `rotulo` (the label's buddy); fails when no caption or box is there.
QWidget* caixaDe(QWidget* form, const char* rotulo)
{
    for (QLabel* l : form->findChildren<QLabel*>())
        if (l->text() == QString::fromUtf8(rotulo) && l->buddy())
            return l->buddy();
    ADD_FAILURE() << "no box captioned " << rotulo;
    return nullptr;
}

QString textoDe(QWidget* caixa)
{
    if (auto* e = qobject_cast<QLineEdit*>(caixa))
        return e->text();
    if (auto* c = qobject_cast<QComboBox*>(caixa))
        return c->currentText();
    return {};
}

} // namespace

// Leaving the CEP fills the boxes the clerk reads as street, district and town, and goes to the
// box captioned as the number: an address column or a field swapped in an entity's description
// (the street filled into the district box) fails here.
TEST_F(AddressBlocks, TheCepFillsTheBoxesCaptionedForItsAddress)
{
    const EditorComEndereco editores[] = {
        {&entidades::escritorio,
         [] { return forms::create<TformCadEscrit>(); },
         {{"CEP", "Endereço", "Número", "Bairro", "Município - UF (F2 - Pesquisa)"}}},
        {&entidades::associacao,
         [] { return forms::create<TformCadAssociacoes>(); },
         {{"CEP", "Endereço", "Número", "Bairro", "Município (F2 - Pesquisa)"}}},
        {&entidades::patronal,
         [] { return forms::create<TformCadPatronal>(); },
         {{"CEP", "Endereço", "Número", "Bairro", "Município (F2 - Pesquisa)"}}},
    };
    for (const EditorComEndereco& ed : editores) {
        const entidade::Entidade& e = ed.entidade();
        SCOPED_TRACE(e.tabela.toStdString());
        ASSERT_EQ(e.enderecos.size(), ed.enderecos.size()) << "every address of the description has its captions here";
        for (int i = 0; i < ed.enderecos.size(); ++i) {
            const Rotulos& r = ed.enderecos[i];
            delete form.data();
            TformCadastro* editor = ed.abre();
            form = editor;
            form->resize(900, 640);
            mostraAtivo(form);
            editor->btnNovoClick();
            ASSERT_TRUE(editor->tbCadastro->isEditing());
            QWidget* cep = caixaDe(form, r.cep);
            QWidget* rua = caixaDe(form, r.rua);
            ASSERT_TRUE(cep && rua);
            // The clerk types the CEP and goes on to the street.
            cep->setFocus();
            QTest::keyClick(cep, Qt::Key_Home);
            QTest::keyClicks(cep, QStringLiteral("01310100"));
            server.clear();
            prompter.onDialog([](QDialog*) { return int(QDialog::Accepted); });
            rua->setFocus();
            ASSERT_EQ(server.requests().size(), 1);
            EXPECT_EQ(textoDe(rua).toStdString(), "Rua das Flores");
            EXPECT_EQ(textoDe(caixaDe(form, r.bairro)).toStdString(), "Jardim Alegre");
            EXPECT_TRUE(textoDe(caixaDe(form, r.municipio)).startsWith(QStringLiteral("São Paulo")))
                << textoDe(caixaDe(form, r.municipio)).toStdString();
            EXPECT_EQ(QApplication::focusWidget(), caixaDe(form, r.numero));
            editor->tbCadastro->cancel();
        }
    }
}

TEST_F(AddressBlocks, TheMemberEditorShowsEachPartOfTheAddressUnderItsCaption)
{
    // Found by the captions a clerk reads, not by the boxes' names: a box bound to another column
    // of the address, or a caption over another box, shows the street, the district or the town
    // under the wrong caption.
    struct Pagina {
        const char* pagina;
        const char* cep; // the CEP box's caption's column
    };
    for (const Pagina& p : {Pagina{"tabResidencial", "CEP"}, Pagina{"tabComercial", "CEPComercial"}}) {
        SCOPED_TRACE(p.pagina);
        delete form.data();
        auto* f = forms::create<TformCadSocio>(nullptr, 0);
        form = f;
        form->resize(900, 640);
        mostraAtivo(form);
        f->btnNovoClick();
        auto* pagina = testing_support::child<QWidget>(form, QLatin1String(p.pagina));
        auto* abas = qobject_cast<QTabWidget*>(pagina->parentWidget()->parentWidget());
        ASSERT_TRUE(abas);
        abas->setCurrentWidget(pagina);
        QHash<QString, QWidget*> porRotulo;
        for (QLabel* l : pagina->findChildren<QLabel*>())
            if (l->buddy())
                porRotulo.insert(l->text(), l->buddy());
        auto texto = [&porRotulo](const char* rotulo) {
            QWidget* w = porRotulo.value(QString::fromUtf8(rotulo));
            if (auto* e = qobject_cast<QLineEdit*>(w))
                return e->text();
            if (auto* c = qobject_cast<QComboBox*>(w))
                return c->currentText();
            return QStringLiteral("(nenhum campo)");
        };
        ASSERT_TRUE(porRotulo.contains(QStringLiteral("CEP")));
        f->qrCadastro->setValue(QLatin1String(p.cep), QStringLiteral("01310-100"));
        f->qrCadastro->setValue(QStringLiteral("Municipio_ID"), QVariant());
        prompter.onDialog([](QDialog*) { return int(QDialog::Accepted); });
        QWidget* cep = porRotulo.value(QStringLiteral("CEP"));
        cep->setFocus();
        porRotulo.value(QStringLiteral("Endereço"))->setFocus();
        EXPECT_EQ(texto("Endereço"), QStringLiteral("Rua das Flores"));
        EXPECT_EQ(texto("Bairro"), QStringLiteral("Jardim Alegre"));
        EXPECT_TRUE(texto("Município (F2 - Pesquisa)").startsWith(QStringLiteral("São Paulo")))
            << texto("Município (F2 - Pesquisa)").toStdString();
        EXPECT_EQ(texto("Número"), QString());
        EXPECT_EQ(texto("Complemento"), QString());
        EXPECT_EQ(texto("CEP"), QStringLiteral("01310-100"));
        f->qrCadastro->cancel();
    }
}
