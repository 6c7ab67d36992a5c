/*
 * Builds the mailing forms and the report they print. A form lists active employers, optionally of
 * one category, or active members of one type, and each row keeps its code. MontaCartas passes the
 * ticked codes to the subclass's destinatarios, which reads addresses in slices and returns them
 * in list order. RelatorioMalaDireta then lays out one mailer page per recipient, with the union's
 * heading, the address, a return box and the sender. A letter written in the editor, when not
 * blank, adds its pages after every mailer page. TformMalaDireta holds the shared list, select-all
 * box, letter text and report path; TformMalaDiretaPat and TformMalaDiretaSoc supply the list
 * query and the address reading.
 */
#include "registries/mailings/MalaDireta.h"

#include "core/data/UnionRecord.h"
#include "core/forms/FormOpener.h"
#include "core/forms/LookupCombo.h"
#include "platform/db/Database.h"
#include "platform/dbui/CheckList.h"
#include "platform/report/Render.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Prompter.h"
#include "registries/mailings/EditaMalaDireta.h"
#include "registries/labels/RelEtiqSoc.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextDocument>
#include <QTextEdit>

// ---------------------------------------------------------------- queries

db::SqlText ConsultaMalaDiretaPat(const QVariant& categoria, bool porCodigo)
{
    db::SqlText q;
    q.line(QStringLiteral("SELECT P.Patronal_ID AS Codigo, P.RazaoSocial AS Nome FROM Patronais P"));
    // Only active employers are offered; a null or invalid category leaves the category filter
    // out.
    q.line(QStringLiteral("WHERE P.Ativo = 1"));
    if (categoria.isValid() && !categoria.isNull())
        q.line(QStringLiteral("AND P.Categoria_ID = ?"), {categoria});
    // Ordering by name still uses the code as tie-break, so equal names come in a fixed order.
    q.line(porCodigo ? QStringLiteral("ORDER BY P.Patronal_ID")
                     : QStringLiteral("ORDER BY P.RazaoSocial COLLATE PTBR, P.Patronal_ID"));
    return q;
}

db::SqlText ConsultaMalaDiretaSoc(int tipo, bool porCodigo)
{
    db::SqlText q;
    q.line(QStringLiteral("SELECT S.Socio_ID AS Codigo, S.Nome FROM Socios S"));
    // The member type is always bound, so one list never mixes types.
    q.line(QStringLiteral("WHERE S.Ativo = 1 AND S.Tipo_ID = ?"), {tipo});
    q.line(porCodigo ? QStringLiteral("ORDER BY S.Socio_ID") : QStringLiteral("ORDER BY S.Nome COLLATE PTBR, S.Socio_ID"));
    return q;
}

namespace {

// Rows of the address query for the codes, a slice at a time (bound values have a limit), put
// back in the order of the codes.
QList<QStringList> enderecos(const QString& selecao, const QString& chave, const QVariantList& extra, const QVariantList& codigos)
{
    // Codes go in slices of at most 500 per query; for example, 1200 codes make queries of 500,
    // 500 and 200.
    constexpr int Fatia = 500;
    // Rows are gathered by code so the final order can follow the caller's codes rather than the
    // query's order.
    QHash<qint64, QStringList> porCodigo;
    for (int inicio = 0; inicio < codigos.size(); inicio += Fatia) {
        db::SqlText q;
        // The selection ends in a WHERE clause, so the IN condition is appended with AND; the
        // selection's own bound values come first, ahead of the slice's codes.
        q.line(selecao, extra);
        const QString lista = q.in(codigos.mid(inicio, Fatia));
        q.line(QStringLiteral("AND %1 IN %2").arg(chave, lista));
        QSqlQuery consulta;
        consulta.setForwardOnly(true);
        if (!q.exec(consulta))
            throw db::Error(QStringLiteral("Não foi possível ler os endereços."), consulta.lastError().text());
        while (consulta.next()) {
            QVariantMap linha;
            const QSqlRecord rec = consulta.record();
            for (int i = 0; i < rec.count(); ++i)
                linha.insert(rec.fieldName(i), consulta.value(i));
            // Both address selections alias their key as Codigo, which keys the hash;
            // EtiquetaSocio turns the named columns into label lines.
            porCodigo.insert(linha.value(QStringLiteral("Codigo")).toLongLong(), EtiquetaSocio(linha));
        }
    }
    QList<QStringList> out;
    // A code with no address row is dropped, so the result can be shorter than the codes; a
    // repeated code repeats its entry.
    for (const QVariant& c : codigos) {
        const auto it = porCodigo.constFind(c.toLongLong());
        if (it != porCodigo.constEnd())
            out.append(*it);
    }
    return out;
}

} // namespace

QList<QStringList> DestinatariosPat(const QVariantList& codigos)
{
    // WHERE 1 = 1 gives the appended AND something to follow. The left joins keep an employer
    // whose municipality or state is missing, with those columns null.
    return enderecos(QStringLiteral("SELECT P.Patronal_ID AS Codigo, P.RazaoSocial AS Nome, P.Endereco, P.Numero, "
                                    "P.Complemento, P.CEP, P.Bairro, M.Nome AS Cidade, U.Sigla AS UF "
                                    "FROM Patronais P LEFT JOIN Municipios M ON P.Municipio_ID = M.Municipio_ID "
                                    "LEFT JOIN UFs U ON M.UF_ID = U.UF_ID WHERE 1 = 1"),
                     QStringLiteral("P.Patronal_ID"), {}, codigos);
}

QList<QStringList> DestinatariosSoc(int tipo, const QVariantList& codigos)
{
    // The type is bound as the extra value, matching the only placeholder before the appended IN
    // list.
    return enderecos(QStringLiteral("SELECT S.Socio_ID AS Codigo, S.Nome, S.Endereco, S.Numero, S.Complemento, S.CEP, "
                                    "S.Bairro, M.Nome AS Cidade, U.Sigla AS UF "
                                    "FROM Socios S LEFT JOIN Municipios M ON S.Municipio_ID = M.Municipio_ID "
                                    "LEFT JOIN UFs U ON M.UF_ID = U.UF_ID WHERE S.Tipo_ID = ?"),
                     QStringLiteral("S.Socio_ID"), {tipo}, codigos);
}

// ---------------------------------------------------------------- the report

bool CartaPreenchida(const QString& carta)
{
    // Blank text is rejected before any HTML parsing.
    if (carta.trimmed().isEmpty())
        return false;
    QTextDocument doc;
    // HTML from an emptied editor still holds markup, so the check looks at its plain text; markup
    // alone counts as no letter.
    doc.setHtml(carta);
    return !doc.toPlainText().trimmed().isEmpty();
}

report::Report RelatorioMalaDireta(const QList<QStringList>& destinatarios, const QString& carta, const QSqlRecord& sindicato,
                                   bool socios)
{
    using report::Font;
    report::Report r(QStringLiteral("Mala Direta"), report::PageSetup::a4().withMargins(6.35, 6.35, 6.35, 6.35));
    // Positions 0 to 3 of each recipient's lines fill Nome, Endereco, Cidade and CEP; a shorter
    // list leaves the missing fields empty, as QStringList::value returns an empty string.
    for (const QStringList& d : destinatarios)
        r.rows.append({{QStringLiteral("Nome"), d.value(0)},
                       {QStringLiteral("Endereco"), d.value(1)},
                       {QStringLiteral("Cidade"), d.value(2)},
                       {QStringLiteral("CEP"), d.value(3)}});

    QImage logo;
    const QByteArray blob = sindicato.value(QStringLiteral("Logotipo")).toByteArray();
    // The logo is tried as BMP, then JPEG, then with the format guessed from the data. An empty
    // blob, or one no attempt reads, leaves a null image, and the heading is drawn without it.
    if (!blob.isEmpty() && !logo.loadFromData(blob, "BMP") && !logo.loadFromData(blob, "JPEG"))
        logo.loadFromData(blob);
    auto uniao = [&sindicato](const char* campo) { return sindicato.value(QLatin1String(campo)).toString(); };
    const QString nome = uniao("Nome");
    const QStringList remetente = {uniao("NomeAbrv"), uniao("EndCompleto2"), uniao("MunicipioUF"), uniao("CEPBairro")};
    // The lower box starts at 193.0 on members' pages and at 190.2 on employers' pages.
    const double topoQuadro = socios ? 193.0 : 190.2;

    // One mailer page per recipient; the letter pages below use the same height.
    r.detail.height = 279.665;
    // Captures by value, so the logo, the name, the sender lines and the box top are copied into
    // the draw function and stay valid after this function returns.
    r.detail.draw = [=](report::Canvas& c) {
        // The union's heading.
        c.box({24.9, 9.0, 128.0, 27.0});
        if (!logo.isNull())
            c.image({28.8, 13.5, 18.0, 18.0}, logo, false);
        report::TextItem titulo;
        titulo.rect = {47.4, 9.0, 103.5, 27.0};
        titulo.text = nome;
        titulo.font = Font::arial(10, true);
        titulo.align = Qt::AlignCenter;
        titulo.wordWrap = true;
        c.add(titulo);
        c.box({155.0, 9.0, 31.0, 27.0});

        // The recipient.
        c.box({24.9, 67.0, 127.5, 23.3});
        c.text({26.5, 67.6, 100, 5}, QStringLiteral("DESTINATÁRIO"), Font::arial(12, true));
        // Each of the four lines is drawn from the current row's field at the same position in
        // campos.
        const double linhas[4] = {72.8, 77.0, 81.2, 85.5};
        const char* campos[4] = {"Nome", "Endereco", "Cidade", "CEP"};
        for (int i = 0; i < 4; ++i)
            c.text({26.5, linhas[i], 124.0, 4.0}, c.field(QLatin1String(campos[i])), Font::arial(8));

        // The post office's return box.
        c.text({0, 109.5, c.width(), 5.5}, QStringLiteral("Para uso dos CORREIOS"), Font::arial(12, true), Qt::AlignCenter);
        c.box({24.9, 115.0, 160.1, 39.0});
        static const char* const esquerda[5] = {"Mudou-se", "Endereço Insuficiente", "Não existe o nº Indicado", "Desconhecido",
                                                "Recusado"};
        static const char* const direita[4] = {"Não Procurado", "Ausente", "Falecido",
                                               "Informação escrita pelo porteiro /síndico"};
        for (int i = 0; i < 5; ++i) {
            // Rows are 7.5 apart, so the five left boxes start at 116.0, 123.5, 131.0, 138.5 and
            // 146.0.
            const double y = 116.0 + i * 7.5;
            c.box({28.0, y, 6.35, 6.35});
            c.text({35.5, y, 48.0, 6.35}, QString::fromUtf8(esquerda[i]), Font::arial(10, true));
            c.box({84.7, y, 6.35, 6.35});
            // The right column has only four labels; the fourth is given a height of 12, wraps and
            // is top-aligned, because its text is the longest.
            if (i < 4) {
                report::TextItem t;
                t.rect = {92.2, y, 45.0, i == 3 ? 12.0 : 6.35};
                t.text = QString::fromUtf8(direita[i]);
                t.font = Font::arial(10, true);
                t.wordWrap = i == 3;
                t.align = Qt::AlignLeft | (i == 3 ? Qt::AlignTop : Qt::AlignVCenter);
                c.add(t);
            }
        }
        // A vertical line splits off the right part of the return box, which holds the date blank
        // and the signature line.
        c.line(138.1, 115.0, 138.1, 154.0);
        c.text({138.6, 117.0, 46.2, 4.0}, QStringLiteral("Reintegrado ao Serviço Postal em:"), Font::arial(8), Qt::AlignCenter);
        c.text({139.5, 124.0, 44.0, 6.0}, QStringLiteral("____/____/________"), Font::arial(12), Qt::AlignCenter);
        c.line(141.0, 144.0, 182.0, 144.0);
        c.text({139.5, 145.0, 44.0, 4.0}, QStringLiteral("Visto Responsável"), Font::arial(8), Qt::AlignCenter);

        // The sender.
        c.box({24.9, 153.2, 160.1, 25.7});
        c.text({26.5, 153.8, 100.0, 4.6}, QStringLiteral("REMETENTE"), Font::arial(10, true));
        // Sender lines step 4.6 down from 158.4, so the fourth sits at 172.2.
        for (int i = 0; i < remetente.size(); ++i)
            c.text({26.5, 158.4 + i * 4.6, 157.0, 4.6}, remetente[i], Font::arial(10, true));

        c.box({24.1, topoQuadro, 160.1, 85.0});
    };

    // Without a filled letter no sub-rows are set, and each recipient gets only the mailer page.
    if (CartaPreenchida(carta)) {
        // The letter area differs by form, and the page count is measured for that same size, so
        // the paging matches what is drawn.
        const QRectF area = socios ? QRectF(10.1, 10.1, 178.1, 256.9) : QRectF(10.6, 13.2, 178.1, 256.9);
        const int paginas = report::richTextPageCount(carta, area.size());
        // Every recipient gets the same number of sub-rows, one per letter page; a three-page
        // letter adds three pages after each mailer page.
        r.subRows = [paginas](const report::Row&) {
            QList<report::Row> out;
            for (int i = 0; i < paginas; ++i)
                out.append({{QStringLiteral("Pagina"), i}});
            return out;
        };
        // Each page of the letter fills a page of its own after the mailer page.
        r.subDetail.height = 279.665;
        // Letter pages are not exported to a sheet.
        r.subDetail.exportToSheet = false;
        r.subDetail.draw = [area, carta](report::Canvas& c) {
            report::RichTextItem texto;
            texto.rect = area;
            texto.text = carta;
            texto.rtf = false;
            // Each sub-row draws the letter, but only the page given by its sub-record number less
            // one.
            texto.page = c.ctx().subRecord() - 1;
            c.add(texto);
        };
    }
    return r;
}

// ---------------------------------------------------------------- the forms

TformMalaDireta::TformMalaDireta(QWidget* parent, bool socios) : TformRelatorioPagina(parent), m_socios(socios)
{
    // The form is deleted when closed; the widgets made here sit on Panel1 and are placed later by
    // criaLista.
    setAttribute(Qt::WA_DeleteOnClose);
    CheckBox1 = new QCheckBox(QStringLiteral("Selecionar Todos"), Panel1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    RzBitBtn1 = new QPushButton(QStringLiteral("Redigir texto"), Panel1);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    rtInfo = new QTextEdit(Panel1);
    rtInfo->setObjectName(QStringLiteral("rtInfo"));
    rtInfo->setReadOnly(true);
    connect(RzBitBtn1, &QPushButton::clicked, this, ui::guarded([this] { RzBitBtn1Click(); }, this));
}

dbui::CheckList* TformMalaDireta::criaLista(const QString& nome, QGridLayout* grid, int linha)
{
    auto* lista = new dbui::CheckList(Panel1);
    lista->setObjectName(nome);
    // The list made here becomes m_lista, which preencheLista and MontaCartas use; each subclass
    // calls this once.
    m_lista = lista;
    grid->addWidget(lista, linha, 0, 1, 2);
    grid->addWidget(CheckBox1, linha + 1, 0);
    grid->addWidget(RzBitBtn1, linha + 1, 1, Qt::AlignRight);
    auto* texto = new QGroupBox(QStringLiteral("Texto"), Panel1);
    (new QHBoxLayout(texto))->addWidget(rtInfo);
    grid->addWidget(texto, linha + 2, 0, 1, 2);
    // The list and the letter text share the free height in a ratio of three to two.
    grid->setRowStretch(linha, 3);
    grid->setRowStretch(linha + 2, 2);
    // The code column leaves room for the check box beside the six digits.
    lista->setColumns({QStringLiteral("Código"), QStringLiteral("Nome")}, {80, 305});
    lista->bindSelectAll(CheckBox1);
    lista->header()->setSectionsClickable(true);
    // A click on the code header reloads the list by code, a click on any other header by name;
    // the reload clears the ticks.
    connect(lista->header(), &QHeaderView::sectionClicked, this,
            [this](int coluna) { ui::guard([this, coluna] { CarregaLista(coluna == 0); }, this); });
    return lista;
}

void TformMalaDireta::preencheLista(const db::SqlText& consulta)
{
    m_lista->setUpdatesEnabled(false);
    m_lista->clearRows();
    // The select-all box is cleared with its signals blocked so nothing bound to it acts on the
    // emptied list.
    if (CheckBox1->isChecked()) {
        const QSignalBlocker b(CheckBox1);
        CheckBox1->setChecked(false);
    }
    QSqlQuery q;
    q.setForwardOnly(true);
    if (!consulta.exec(q)) {
        m_lista->setUpdatesEnabled(true);
        throw db::Error(QStringLiteral("Não foi possível ler a lista."), q.lastError().text());
    }
    QList<QTreeWidgetItem*> linhas;
    while (q.next())
        linhas << dbui::CheckList::newRow(
            q.value(0), {QStringLiteral("%1").arg(q.value(0).toLongLong(), 6, 10, QLatin1Char('0')), q.value(1).toString()});
    // Rows are added in one call after reading, with painting still off.
    m_lista->addTopLevelItems(linhas);
    m_lista->setUpdatesEnabled(true);
}

QString TformMalaDireta::carta() const
{
    // An empty string stands for no letter, both for the report and for the editor's starting
    // text.
    return CartaPreenchida(rtInfo->toHtml()) ? rtInfo->toHtml() : QString();
}

void TformMalaDireta::RzBitBtn1Click()
{
    // The editor is a local modal dialog; only an accepted dialog replaces the text, and a cancel
    // keeps the old one.
    TfrmEditaMalaDireta editor(this);
    editor.setTexto(carta());
    if (ui::execDialog(&editor) == QDialog::Accepted)
        rtInfo->setHtml(editor.texto());
}

report::Report TformMalaDireta::MontaCartas()
{
    // Ticked codes go through the subclass's destinatarios, so the addresses come back in list
    // order.
    return RelatorioMalaDireta(destinatarios(m_lista->checkedCodes()), carta(), registroSindicato(), m_socios);
}

void TformMalaDireta::GeraRelatorio(char saida)
{
    // Every output other than Tela goes to the printer.
    emite(MontaCartas().build(), saida == Tela ? Tela : Impressora);
}

// ---------------------------------------------------------------- employers

TformMalaDiretaPat::TformMalaDiretaPat(QWidget* parent) : TformMalaDireta(parent, false)
{
    setObjectName(QStringLiteral("formMalaDiretaPat"));
    setWindowTitle(QStringLiteral("Mala Direta para Empresas"));
    auto* grid = new QGridLayout(Panel1);

    DBLookupComboBox1 = new LookupCombo(Panel1);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->load(QStringLiteral("SELECT Categoria_ID, Descricao FROM Categorias ORDER BY Descricao COLLATE PTBR"));
    auto* grupo = new QGroupBox(QStringLiteral("Grupo"), Panel1);
    (new QHBoxLayout(grupo))->addWidget(DBLookupComboBox1);
    grid->addWidget(grupo, 0, 0, 1, 2);

    lvEmpresas = criaLista(QStringLiteral("lvEmpresas"), grid, 1);

    // A new category reloads the list by name, so an order chosen by a header click is not kept.
    connect(DBLookupComboBox1, &LookupCombo::keyChanged, this, ui::guarded([this] { CarregaLista(false); }, this));
    resize(480, 600);
}

void TformMalaDiretaPat::FormCreate()
{
    TformMalaDireta::FormCreate();
    // The first load is ordered by name.
    CarregaLista(false);
}

void TformMalaDiretaPat::CarregaLista(bool porCodigo)
{
    // An empty category key lists every active employer.
    preencheLista(ConsultaMalaDiretaPat(DBLookupComboBox1->key(), porCodigo));
}

QList<QStringList> TformMalaDiretaPat::destinatarios(const QVariantList& codigos)
{
    return DestinatariosPat(codigos);
}

// ---------------------------------------------------------------- members

TformMalaDiretaSoc::TformMalaDiretaSoc(QWidget* parent, int tag) : TformMalaDireta(parent, true), Tipo(tag)
{
    setObjectName(QStringLiteral("formMalaDiretaSoc"));
    setWindowTitle(QStringLiteral("Mala Direta para Sócios"));
    auto* grid = new QGridLayout(Panel1);
    lvEtiq = criaLista(QStringLiteral("lvEtiq"), grid, 0);
    resize(480, 600);
}

void TformMalaDiretaSoc::FormCreate()
{
    TformMalaDireta::FormCreate();
    // The wait cursor lasts until this function returns, covering the member load.
    const forms::WaitCursor espera; // while the members are read
    CarregaLista(false);
}

void TformMalaDiretaSoc::CarregaLista(bool porCodigo)
{
    // Tipo, fixed at construction, decides both which members are listed and whose addresses are
    // read.
    preencheLista(ConsultaMalaDiretaSoc(Tipo, porCodigo));
}

QList<QStringList> TformMalaDiretaSoc::destinatarios(const QVariantList& codigos)
{
    return DestinatariosSoc(Tipo, codigos);
}
