/*
 * Draws the back of the posted slips and hosts the form that prints it. tituloVerso maps the
 * chosen radio id to a title. documentoVerso builds one page with paginaVerso and repeats it once
 * per copy. TfrmVersoGuias reads the contribution type, copies and year; imprime chains these into
 * report::output, sending to "Printer" or "Screen".
 */
#include "slips/VersoGuias.h"

#include "core/data/UnionRecord.h"
#include "platform/report/Output.h"
#include "platform/ui/BarButton.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Prompter.h"
#include "slips/PaginaMm.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace slips {

QString tituloVerso(int tipo, int ano)
{
    static const char* const titulos[] = {"CONTRIBUIÇÃO ASSOCIATIVA - ", "CONTRIBUIÇÃO CONFEDERATIVA - ",
                                          "CONTRIBUIÇÃO NEGOCIAL - ", "CONTRIBUIÇÃO SINDICAL - "};
    // Covers -1, which is what the form's button group reports when no type is checked; imprime
    // treats the resulting empty title as "nothing chosen".
    if (tipo < 0 || tipo > 3)
        return QString();
    // The titles contain accented letters, so the bytes are read as UTF-8.
    return QString::fromUtf8(titulos[tipo]) + QString::number(ano);
}

namespace {

report::Page paginaVerso(const QSqlRecord& s, const QString& titulo)
{
    PaginaMm p;
    // The union and the stamp.
    p.caixa(25, 9, 128, 27);
    QImage logo;
    logo.loadFromData(s.value(QStringLiteral("Logotipo")).toByteArray()); // bitmap or JPEG alike
    p.imagem(27, 11, 30, 23, logo);
    // Built as a raw TextItem so word wrap can be switched on, letting the name break inside the
    // 91 by 25 area.
    report::TextItem nome; // a long name takes two lines
    nome.rect = QRectF(60, 10, 91, 25);
    nome.text = s.value(QStringLiteral("Nome")).toString();
    nome.font = report::Font::arial(12, true);
    nome.align = Qt::AlignCenter;
    nome.wordWrap = true;
    report::Item item;
    item.data = nome;
    p.page.items.append(item);
    p.caixa(155, 9, 31, 27);
    // The contribution and year.
    p.caixa(25, 47, 128, 9);
    p.texto(25, 47, 128, 9, titulo, 11, true, Qt::AlignCenter);
    // The addressee.
    p.caixa(25, 67, 128, 23);
    p.texto(27, 68, 60, 4, QStringLiteral("DESTINATÁRIO"), 7, true);
    // The postal service's part.
    p.texto(25, 108, 160, 5, QStringLiteral("Para uso dos CORREIOS"), 9, true, Qt::AlignCenter);
    p.caixa(25, 115, 160, 39);
    const char* const coluna1[] = {"Mudou-se", "Endereço Insuficiente", "Não existe o nº Indicado", "Desconhecido", "Recusado"};
    const char* const coluna2[] = {"Não Procurado", "Ausente", "Falecido"};
    // Five rows 7 apart, at y 118, 125, 132, 139 and 146. Each row has two 4 by 4 boxes, at x 28
    // and 85, each crossed by two diagonals.
    for (int i = 0; i < 5; ++i) {
        const double y = 118 + i * 7;
        for (double x : {28.0, 85.0}) {
            p.caixa(x, y, 4, 4, 0.25);
            p.linha(x, y, x + 4, y + 4, 0.2);
            p.linha(x, y + 4, x + 4, y, 0.2);
        }
        // Labels start 0.5 above the row's box so the text lines up with it.
        p.texto(34, y - 0.5, 50, 5, QString::fromUtf8(coluna1[i]), 8);
        // The second column has only three reasons; rows 3 and 4 of that column carry the two-line
        // note placed below.
        if (i < 3)
            p.texto(91, y - 0.5, 46, 5, QString::fromUtf8(coluna2[i]), 8);
    }
    // These lines sit beside the boxes of rows 3 and 4 (139 and 146, each less 0.5), so the note
    // has boxes of its own.
    p.texto(91, 138.5, 46, 5, QStringLiteral("Informação escrita pelo"), 8);
    p.texto(91, 145.5, 46, 5, QStringLiteral("porteiro /síndico"), 8);
    // Splits the postal box (y 115 to 154) into the reasons on the left and the reintegration
    // column from x 138.
    p.linha(138, 115, 138, 154);
    p.texto(140, 117, 44, 5, QStringLiteral("Reintegrado ao Serviço Postal em:"), 7);
    p.texto(140, 125, 44, 5, QStringLiteral("____/____/________"), 8, false, Qt::AlignCenter);
    p.texto(140, 136, 44, 5, QStringLiteral("Visto Responsável"), 7);
    p.linha(142, 149, 182, 149, 0.2);
    // The sender.
    p.caixa(25, 153, 160, 26);
    p.texto(27, 154, 60, 4, QStringLiteral("REMETENTE"), 7, true);
    p.texto(27, 158.5, 155, 5, s.value(QStringLiteral("NomeAbrv")).toString(), 10, true);
    p.texto(27, 163.5, 155, 5, s.value(QStringLiteral("EndCompleto2")).toString(), 9);
    p.texto(27, 168.5, 155, 5, s.value(QStringLiteral("MunicipioUF")).toString(), 9);
    p.texto(27, 173.5, 155, 5, s.value(QStringLiteral("CEPBairro")).toString(), 9);
    // The free box.
    p.caixa(24, 193, 160, 85);
    return p.page;
}

} // namespace

report::Document documentoVerso(const QSqlRecord& sindicato, const QString& titulo, int copias)
{
    report::Document doc;
    doc.name = QStringLiteral("Verso das Guias");
    // Zero margins because every position on the page is given absolutely on the A4 sheet.
    doc.setup = report::PageSetup::a4().withMargins(0, 0, 0, 0);
    // The page is built once and appended per copy, so every copy is identical.
    const report::Page pagina = paginaVerso(sindicato, titulo);
    // At least one page is produced even if copias is zero or negative.
    for (int i = 0; i < std::max(1, copias); ++i)
        doc.pages.append(pagina);
    return doc;
}

TfrmVersoGuias::TfrmVersoGuias(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmVersoGuias"));
    setWindowTitle(QStringLiteral("Impressão do verso das guias"));
    // Closing through Sair therefore also deletes the form.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* v = new QVBoxLayout(this);
    barBotoes1 = new QToolBar(this);
    barBotoes1->setObjectName(QStringLiteral("barBotoes1"));
    const ui::BarButton texto{.style = Qt::ToolButtonTextOnly};
    btnImprime = ui::barButton(barBotoes1, "btnImprime", QStringLiteral("&Imprimir"), texto);
    btVisualiza = ui::barButton(barBotoes1, "btVisualiza", QStringLiteral("&Visualizar"), texto);
    btnSai = ui::barButton(barBotoes1, "btnSai", QStringLiteral("&Sair"), texto);
    v->addWidget(barBotoes1);

    auto* h = new QHBoxLayout;
    RadioGroup1 = new QGroupBox(QStringLiteral("Tipo de Contribuição"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    auto* vr = new QVBoxLayout(RadioGroup1);
    grupoTipo = new QButtonGroup(this);
    auto radio = [&](const char* nome, const char* texto, int id) {
        auto* r = new QRadioButton(QString::fromUtf8(texto), RadioGroup1);
        r->setObjectName(QString::fromLatin1(nome));
        grupoTipo->addButton(r, id);
        vr->addWidget(r);
        return r;
    };
    // The button ids 0 to 3 are the indices tituloVerso expects. No button starts checked, so
    // tipo() is -1 until the user picks one.
    rbAssociativa = radio("rbAssociativa", "&Associativa", 0);
    rbConfederativa = radio("rbConfederativa", "&Confederativa", 1);
    rbNegocial = radio("rbNegocial", "&Negocial", 2);
    rbSindical = radio("rbSindical", "&Sindical", 3);
    h->addWidget(RadioGroup1, 1);

    auto* f = new QFormLayout;
    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setRange(1, 999);
    SpinEdit1->setValue(1);
    SpinEdit2 = new QSpinBox(this);
    SpinEdit2->setObjectName(QStringLiteral("SpinEdit2"));
    SpinEdit2->setRange(1990, 2050);
    // The year is held inside the spin box's 1990 to 2050 range; for example, a clock in 2061
    // shows 2050.
    SpinEdit2->setValue(std::clamp(sysclock::today().year(), 1990, 2050));
    f->addRow(QStringLiteral("Cópias"), SpinEdit1);
    f->addRow(QStringLiteral("Ano"), SpinEdit2);
    h->addLayout(f);
    v->addLayout(h);
    v->addStretch();
    resize(sizeHint());

    // Print and preview differ only in the device string passed to imprime.
    connect(btnImprime, &QToolButton::clicked, this, ui::guarded([this] { imprime(QStringLiteral("Printer")); }, this));
    connect(btVisualiza, &QToolButton::clicked, this, ui::guarded([this] { imprime(QStringLiteral("Screen")); }, this));
    connect(btnSai, &QToolButton::clicked, this, &QWidget::close);
}

int TfrmVersoGuias::tipo() const
{
    return grupoTipo->checkedId();
}

void TfrmVersoGuias::imprime(const QString& device)
{
    const QString titulo = tituloVerso(tipo(), SpinEdit2->value());
    // An empty title means no contribution type was chosen; nothing is sent to output.
    if (titulo.isEmpty()) {
        ui::information(QString(), QStringLiteral("Vorso"), this);
        return;
    }
    const report::Document doc = documentoVerso(registroSindicato(), titulo, SpinEdit1->value());
    report::OutputOptions o;
    o.device = device;
    o.parent = this;
    const report::OutputResult r = report::output(doc, o);
    // A failed output with no error text shows nothing.
    if (!r.ok && !r.error.isEmpty())
        ui::message(r.error, QStringLiteral("Atenção"), ui::Icon::Warning, ui::Ok, this);
}

} // namespace slips
