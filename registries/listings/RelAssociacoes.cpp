/*
 * Builds and prints the dot-matrix listing of associations: the form asks for an order, reads
 * every row through the registry query, and prints each row as a five-line block. The constructor
 * wires btnImprime to a direct print and ToolButton2 to a preview, both running GeraRelatorio.
 * listagem() declares one layout that serves both the page header, reprinted by rpRelatorioNewPage
 * on each new page, and every record. The shared `linha` carries the current print line from the
 * header to the records that follow it.
 */
#include "registries/listings/RelAssociacoes.h"

#include "core/forms/FormOpener.h"
#include "core/helpers/FuncoesRelatorio.h"
#include "platform/db/Database.h"
#include "platform/textprint/ListingText.h"
#include "platform/ui/Prompter.h"
#include "registries/listings/ConsultasRegistros.h"
#include "registries/offices/Listagens.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QProgressBar>
#include <QSqlRecord>
#include <QToolButton>
#include <QVBoxLayout>

TformRelAssoc::TformRelAssoc(QWidget* parent) : TformRelatorios(parent)
{
    setObjectName(QStringLiteral("formRelAssoc"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Relatório de Associações"));
    // Code order (index 0) is the default; GeraRelatorio refuses to run while the combo's text is
    // empty.
    cbOrdem = criaOrdem({QStringLiteral("Código"), QStringLiteral("Nome")}, 0);
    ProgressBar1 = new QProgressBar(Panel1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    auto* v = new QVBoxLayout(Panel1);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Ordenar por"), cbOrdem);
    v->addLayout(form);
    v->addStretch();
    v->addWidget(ProgressBar1);
    resize(420, 220);
    connect(btnImprime, &QToolButton::clicked, this, [this] { GeraRelatorio(false); });
    connect(ToolButton2, &QToolButton::clicked, this, [this] { GeraRelatorio(true); });
}

report::Listing TformRelAssoc::listagem()
{
    report::Listing l;
    l.name = QStringLiteral("Associações");
    // Only the code is declared as a page column; what is actually printed is the text block
    // declared below.
    l.columns = {{QStringLiteral("Associacao_ID"), QStringLiteral("COD"), 12, Qt::AlignRight, report::Format::Code, 4}};
    // Four lines an association and a rule under them.
    l.text.header = {QStringLiteral("COD  NOME                                         TELEFONE        FAX"),
                     QStringLiteral("ENDERECO                             CIDADE                     UF     CEP      "),
                     QStringLiteral("BAIRRO                        PRESIDENTE                                        "),
                     QStringLiteral("E-MAIL                                  SITE"), QString(80, u'=')};
    // Each record fills five lines (four of data plus the rule), and the print line moves on by
    // the same five, so blocks follow one another without a blank line between them.
    l.text.lines = 5;
    l.text.advance = 5;
    l.text.cells = {
        {QStringLiteral("Associacao_ID"), 0, 1},
        {QStringLiteral("Nome"), 0, 6, 44},
        {QStringLiteral("Telefone"), 0, 51, 16},
        {QStringLiteral("FAX"), 0, 67, 14},
        // A street without a number is printed alone.
        {QStringLiteral("Endereco"), 1, 1, 37, 0, false, false, 0,
         [](const report::Row& a) {
             // A null Numero gives an empty number, so the street is printed alone; otherwise "Rua
             // A" with number 12 gives "Rua A, 12". The street is cut to 50 characters before the
             // number is added.
             const QVariant n = a.value(QStringLiteral("Numero"));
             const QString numero = n.isNull() ? QString() : n.toString();
             const QString rua = a.value(QStringLiteral("Endereco")).toString().left(50);
             return numero.isEmpty() ? rua : rua + QStringLiteral(", ") + numero;
         }},
        {QStringLiteral("Cidade"), 1, 38, 27},
        {QStringLiteral("UF"), 1, 65, 7},
        {QStringLiteral("CEP"), 1, 72, 9},
        {QStringLiteral("Bairro"), 2, 1, 29},
        {QStringLiteral("Presidente"), 2, 31, 50},
        {QStringLiteral("email"), 3, 1, 60, textprint::Compressed17},
        {QStringLiteral("Site"), 3, 41, 60, textprint::Compressed17},
        {{}, 4, 1, 0, 0, false, false, 0, [](const report::Row&) { return QString(80, u'='); }},
    };
    return l;
}

void TformRelAssoc::rpRelatorioNewPage(int pagina)
{
    TformRelatorios::rpRelatorioNewPage(pagina);
    // The header comes from the same declaration as the records, and its return value becomes the
    // line where the next record starts.
    linha = textprint::printHeader(rpRelatorio, listagem().text);
}

void TformRelAssoc::GeraRelatorio(bool visualizar)
{
    // With no order chosen nothing is read; the combo is focused and opened so the user can pick
    // one.
    if (cbOrdem->currentText().isEmpty()) {
        ui::message(QStringLiteral("Selecione um tipo para ordenar o relatório!"), QStringLiteral("Atenção"),
                    ui::Icon::Information);
        cbOrdem->setFocus();
        cbOrdem->showPopup();
        return;
    }
    MapeiaImpressoras(rpRelatorio);
    QList<QVariantMap> linhas;
    try {
        // True asks for code order and false for name order; the query's parameters are passed
        // along with its SQL.
        const registros::Consulta c = registros::consultaRelatorioAssociacoes(cbOrdem->currentText() == QStringLiteral("Código"));
        QSqlQuery q = db::exec(c.sql, c.params);
        while (q.next()) {
            // Each row is copied into a map keyed by field name, so the cells above can look up
            // values such as Numero and Endereco by name.
            QVariantMap row;
            const QSqlRecord r = q.record();
            for (int i = 0; i < r.count(); ++i)
                row.insert(r.fieldName(i), q.value(i));
            linhas.append(row);
        }
    } catch (const db::Error& e) {
        // A database error is shown and nothing is printed.
        ui::error(e.message());
        return;
    }
    if (linhas.isEmpty()) {
        ui::message(QStringLiteral("Dados insuficientes para geração do relatório!"), QStringLiteral("Atenção"),
                    ui::Icon::Information);
        return;
    }
    Titulo = QStringLiteral("Relatório de Associacoes ordenado por ") + cbOrdem->currentText();
    // The bar runs from zero to the row count and moves one step for each printed record.
    ProgressBar1->setRange(0, int(linhas.size()));
    ProgressBar1->setValue(0);
    MapeiaImpressoras(rpRelatorio);
    rpRelatorio.setTitle(Titulo);
    rpRelatorio.setPreview(visualizar);
    rpRelatorio.open();
    const report::Listing l = listagem();
    for (const QVariantMap& a : linhas) {
        textprint::printRecord(rpRelatorio, l, a, linha);
        ProgressBar1->setValue(ProgressBar1->value() + 1);
        // Lets paint events run so the bar redraws, while clicks and keys stay blocked until
        // printing ends.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // A failed close is reported only when printing directly; a failed preview shows no message.
    if (!rpRelatorio.close() && !visualizar)
        ui::error(QStringLiteral("O relatório não foi impresso."));
}

void escritorios::abreListagemAssociacoes()
{
    AbreFormulario<TformRelAssoc>();
}
