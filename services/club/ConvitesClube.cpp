/*
 * Builds and prints a club guest invitation. The form collects a member's name, a day and a list
 * of guests (name, RG, age). Imprime turns the list's columns into Convidado records, and convite
 * lays them out as an A4 report: a header with the logo, the day and the total price, one detail
 * line per guest, and a closing block of fixed notices. The price comes from total: each guest
 * whose typed age is above the free age pays the guest price, and both values are read from the
 * settings. idade parses ages twice: once to refuse bad input when a guest is inserted, and again
 * when the total is counted.
 */
#include "services/club/ConvitesClube.h"

#include "core/config/Settings.h"
#include "core/data/UnionRecord.h"
#include "core/helpers/FuncoesRelatorio.h"
#include "platform/db/Database.h"
#include "platform/dbui/DataControls.h"
#include "platform/report/Output.h"
#include "platform/report/Report.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Layouting.h"
#include "platform/ui/Prompter.h"
#include "services/invitations/FolhaImpressa.h"
#include "services/invitations/ListaPessoas.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace clube {

// Example: " 6,5 " is trimmed to "6,5", matches the pattern, becomes "6.5" and gives 6.5. "6." and
// ".5" are also accepted. An empty text, "-1" or "7 anos" give no value.
std::optional<double> idade(const QString& texto)
{
    // Digits with at most one decimal separator, "," or ".": the number reader alone would also
    // take "nan", "inf" or "1e3", which are no ages.
    static const QRegularExpression forma(QStringLiteral("^(?:[0-9]+[.,]?[0-9]*|[.,][0-9]+)$"));
    QString t = texto.trimmed();
    if (!forma.match(t).hasMatch())
        return std::nullopt;
    t.replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

qint64 precoConvidado()
{
    // Returns centavos; 2000 is the default passed in when the installation sets no price.
    return settings::amount(QStringLiteral("Clube"), QStringLiteral("PrecoConvidado"), 2000);
}

double idadeGratis()
{
    // A configured value that idade cannot read falls back to 6, the same as the default text.
    return idade(settings::text(QStringLiteral("Clube"), QStringLiteral("IdadeGratis"), QStringLiteral("6"))).value_or(6);
}

// Each age strictly above the free age adds one guest price; an unreadable age counts as 0 and so
// is free. Example with price 2000 and free age 6: ages {"5", "6", "7", "x"} give 0 + 0 + 2000 + 0
// = 2000, so a guest exactly at the free age pays nothing.
qint64 total(const QStringList& idades)
{
    // The price and the free age are read once per call, not once per guest.
    const qint64 preco = precoConvidado();
    const double gratis = idadeGratis();
    qint64 soma = 0;
    for (const QString& i : idades)
        if (idade(i).value_or(0) > gratis)
            soma += preco;
    return soma;
}

report::Document convite(const QString& socio, const QDate& dia, const QList<Convidado>& convidados, const QSqlRecord& sindicato)
{
    report::Report r(QStringLiteral("Convites para Clube"), report::PageSetup::a4());
    // The name "imgLogo" must match the one the page header draws at its first call. The image
    // bytes come from the union record's Logotipo field.
    report::Element& logo = r.element(QStringLiteral("imgLogo"));
    logo.kind = report::Element::Image;
    CarregaLogotipo(logo, sindicato.value(QStringLiteral("Logotipo")).toByteArray());
    QStringList idades;
    // Each guest becomes one report row under the keys that the detail band reads back. The age
    // goes into the total exactly as typed.
    for (const Convidado& c : convidados) {
        r.rows << report::Row{{QStringLiteral("NOME"), c.nome}, {QStringLiteral("RG"), c.rg}, {QStringLiteral("IDADE"), c.idade}};
        idades << c.idade;
    }
    // The total is formatted once for the whole list, and the header prints that text.
    const QString valor = money::formatReais(total(idades));
    const QString nomeAbrv = sindicato.value(QStringLiteral("NomeAbrv")).toString();
    const report::Font normal = report::Font::arial(10);
    const report::Font negrito = report::Font::arial(10, true);
    // The lambdas capture by copy, so they keep the header texts and fonts without depending on
    // this function's locals. The x positions 0, 112 and 164 of the column titles must stay equal
    // to those in the detail band.
    r.pageHeader = {
        52, [=](report::Canvas& c) {
            c.element(QStringLiteral("imgLogo"), {0, 0, 30, 25});
            c.text({34, 0, c.width() - 34, 8}, nomeAbrv, report::Font::arial(14, true));
            c.text({34, 10, 28, 7}, QStringLiteral("CONVITE -"), report::Font::arial(12, true));
            c.text({62, 10, 60, 7}, valor, report::Font::arial(12, true));
            c.text({34, 19, 20, 6}, QStringLiteral("DATA :"), negrito);
            c.text({54, 19, 40, 6}, dia.toString(QStringLiteral("dd/MM/yyyy")), normal);
            c.text({0, 28, 20, 6}, QStringLiteral("SÓCIO :"), negrito);
            c.text({20, 28, c.width() - 20, 6}, socio, normal);
            c.text({0, 37, c.width(), 6}, QStringLiteral("CONVIDADOS"), report::Font::arial(11, true), Qt::AlignCenter);
            c.text({0, 45, 110, 6}, QStringLiteral("Nome"), negrito);
            c.text({112, 45, 50, 6}, QStringLiteral("RG"), negrito);
            c.text({164, 45, 20, 6}, QStringLiteral("Idade"), negrito);
            // The rule sits at 51.5, just inside the band's height of 52.
            c.line(0, 51.5, c.width(), 51.5);
        }};
    // Each guest line is 5.5 high; its three cells use the same x positions and widths as the
    // header titles.
    r.detail = {5.5, [=](report::Canvas& c) {
                    c.text({0, 0, 110, 5}, c.field(QStringLiteral("NOME")), normal);
                    c.text({112, 0, 50, 5}, c.field(QStringLiteral("RG")), normal);
                    c.text({164, 0, 20, 5}, c.field(QStringLiteral("IDADE")), normal);
                }};
    r.summary = {
        48, [=](report::Canvas& c) {
            report::TextItem aviso;
            aviso.rect = {0, 4, c.width(), 10};
            aviso.text = QStringLiteral("É obrigatório a apresentação do RG na portaria do clube. Caso não apresente, "
                                        "será proibido a entrada.");
            aviso.font = normal;
            aviso.wordWrap = true;
            c.add(aviso);
            c.text({0, 16, c.width(), 6}, QStringLiteral("A DIRETORIA"), negrito, Qt::AlignCenter);
            c.text({0, 24, c.width(), 6}, QStringLiteral("NÃO DEVOLVEMOS O DINHEIRO DESTE CONVITE"), negrito, Qt::AlignCenter);
            // Copies the word wrap of the notice above, then replaces its place, font, alignment
            // and text.
            report::TextItem chuva = aviso;
            chuva.rect = {0, 31, c.width(), 12};
            chuva.font = report::Font::arial(9, true);
            chuva.align = Qt::AlignCenter;
            chuva.text = QStringLiteral("CASO NÃO USE O CONVITE POR MOTIVOS DE CHUVAS, A DATA PODERÁ SER TROCADA EM 30 "
                                        "DIAS NA SEDE DESTE SINDICATO. ");
            c.add(chuva);
        }};
    return r.build();
}

} // namespace clube

TfrmConvitesClube::TfrmConvitesClube(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmConvitesClube"));
    setWindowTitle(QStringLiteral("Convites para Clube"));
    resize(600, 460);
    const folhas::Barra barra = folhas::montaBarra(this);
    auto* layout = barra.layout;
    barBotoes = barra.barra;
    btnImprimir = barra.imprimir;
    btnVisualizar = barra.visualizar;
    btnSair = barra.sair;

    // A limit of 0 or less leaves the line edit without a maximum length.
    auto caixa = [](const char* nome, int limite) {
        auto* e = new QLineEdit;
        e->setObjectName(QLatin1String(nome));
        if (limite > 0)
            e->setMaxLength(limite);
        return e;
    };
    txtNomeSocio = caixa("txtNomeSocio", 100);
    dtData = new dbui::DBDateEdit(nullptr, QString());
    dtData->setObjectName(QStringLiteral("dtData"));
    txtNomePessoa = caixa("txtNomePessoa", 100);
    txtRG = caixa("txtRG", 20);
    txtIdade = caixa("txtIdade", 6);
    btnInserir = new QPushButton(QStringLiteral("Inserir"));
    btnInserir->setObjectName(QStringLiteral("btnInserir"));
    btnExcluir = new QPushButton(QStringLiteral("Excluir"));
    btnExcluir->setObjectName(QStringLiteral("btnExcluir"));
    lvPessoas = new ListaPessoas({QStringLiteral("Nome"), QStringLiteral("RG"), QStringLiteral("Idade")});
    lvPessoas->setObjectName(QStringLiteral("lvPessoas"));
    // Before removing a row, the guest list asks for confirmation, naming the row's first column
    // (the guest's name).
    lvPessoas->confirmaRemocao = [this](const QStringList& l) { return ListaPessoas::perguntaRemoverDaLista(l.value(0), this); };

    auto* corpo = new QWidget;
    using namespace layouting;
    Grid{
        {Span(8, Captioned(QStringLiteral("Sócio "), txtNomeSocio)), Span(4, Captioned(QStringLiteral("Data"), dtData))},
        {Span(6, Captioned(QStringLiteral("Convidado"), txtNomePessoa)), Span(4, Captioned(QStringLiteral("RG"), txtRG)),
         Span(2, Captioned(QStringLiteral("Idade"), txtIdade))},
        {Span(2, btnInserir), Span(2, btnExcluir)},
        {Span(12, lvPessoas)},
    }
        .attachTo(corpo);
    layout->addWidget(corpo, 1);

    connect(btnInserir, &QPushButton::clicked, this, ui::guarded([this] { btnInserirClick(); }));
    connect(btnExcluir, &QPushButton::clicked, this, ui::guarded([this] { btnExcluirClick(); }));
    connect(btnImprimir, &QToolButton::clicked, this, ui::guarded([this] { Imprime(false); }));
    connect(btnVisualizar, &QToolButton::clicked, this, ui::guarded([this] { Imprime(true); }));
}

void TfrmConvitesClube::FormCreate()
{
    // The invitation day starts as the program clock's current date.
    dtData->setDate(sysclock::today());
}

void TfrmConvitesClube::btnInserirClick()
{
    // The fields are checked in this order, and only the first one that fails shows its message
    // and takes the focus.
    const struct {
        QLineEdit* caixa;
        const char* mensagem;
    } exigidos[] = {
        {txtNomePessoa, "Digite o nome que deseja incluir na lista."},
        {txtRG, "Digite o RG que deseja incluir na lista."},
        {txtIdade, "Digite a idade que deseja incluir na lista."},
    };
    for (const auto& e : exigidos) {
        // An age that is not a number is refused here, before it reaches the invitation.
        const bool vazio = e.caixa->text().trimmed().isEmpty() || (e.caixa == txtIdade && !clube::idade(txtIdade->text()));
        if (!vazio)
            continue;
        ui::message(QString::fromUtf8(e.mensagem), QStringLiteral("Atenção"), ui::Icon::Warning, ui::Ok, this);
        e.caixa->setFocus();
        return;
    }
    // The name and RG go into the list as typed, but the age goes in trimmed. The fields are then
    // cleared and the focus returns to the name, ready for the next guest.
    lvPessoas->adiciona({txtNomePessoa->text(), txtRG->text(), txtIdade->text().trimmed()});
    txtNomePessoa->clear();
    txtRG->clear();
    txtIdade->clear();
    txtNomePessoa->setFocus();
}

void TfrmConvitesClube::btnExcluirClick()
{
    lvPessoas->removeSelecionada();
}

void TfrmConvitesClube::Imprime(bool visualizar)
{
    // The three columns come from the same list, and the loop below indexes ListaRG and ListaIdade
    // by ListaNome's positions, so all three must have the same length.
    ListaNome = lvPessoas->coluna(0);
    ListaRG = lvPessoas->coluna(1);
    ListaIdade = lvPessoas->coluna(2);
    QList<clube::Convidado> convidados;
    for (int i = 0; i < ListaNome.size(); ++i)
        convidados.append({ListaNome.at(i), ListaRG.at(i), ListaIdade.at(i)});
    // The union record supplies the logo and the abbreviated name shown in the header.
    const report::Document doc = clube::convite(txtNomeSocio->text(), dtData->date(), convidados, registroSindicato());
    // visualizar is true when called from the preview button and false from the print button.
    folhas::emite(doc, visualizar, this);
}
