/*
 * Prints the variable texts of the bank's pre-printed boleto forms and logs the form numbers used.
 * ListagemPreImpresso declares where each value sits on one 24-line form. linhaPreImpresso turns a
 * slip line into the row that declaration reads, and montaPreImpressos sets up the text job and
 * prints one form per line, in order. ProximoPreImpresso proposes the next number of a series,
 * TfrmPrimeiroBoletoPre asks for the first one, and registraPreImpressos records one number per
 * employer, counting up from it.
 */
#include "slips/PreImpressos.h"

#include "platform/db/Database.h"
#include "platform/textprint/ListingText.h"
#include "platform/ui/Prompter.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace slips {

// MAX over a series with no rows is NULL, and NULL + 1 stays NULL, so an empty series answers 0.
// With 41 and 57 logged, it answers 58.
qint64 ProximoPreImpresso(const QSqlDatabase& database, int guia)
{
    const QVariant v = db::scalar(database,
                                  QStringLiteral("SELECT MAX(NossoNumero) + 1 AS BoletoAtual FROM BoletosPreImpressos "
                                                 "WHERE Guia = ?"),
                                  {guia});
    return v.isNull() ? 0 : v.toLongLong();
}

QStringList quebraLinhas(const QString& texto, int largura)
{
    QStringList out;
    QString t = texto;
    // CRLF is folded first, because replacing a lone CR first would turn each CRLF into two breaks
    // and an extra empty line.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    for (const QString& paragrafo : t.split(u'\n')) {
        QString resto = paragrafo;
        // An empty paragraph still yields one empty line, so blank lines in the text keep their
        // place.
        if (resto.isEmpty()) {
            out.append(QString());
            continue;
        }
        while (resto.size() > largura) {
            // lastIndexOf searches back from index largura, so a blank right after a full-width
            // word still counts. With largura 10, "abcde fghij klm" is cut at the blank at index
            // 5, giving "abcde" and then "fghij klm". With no blank, or one only at index 0, the
            // line is cut hard at largura.
            qsizetype corte = resto.lastIndexOf(u' ', largura);
            if (corte <= 0)
                corte = largura;
            out.append(resto.left(corte).trimmed());
            resto = resto.mid(corte);
            // Blanks at the cut are dropped so the next line starts with a word. The last piece is
            // appended as it is.
            while (resto.startsWith(u' '))
                resto.remove(0, 1);
        }
        out.append(resto);
    }
    return out;
}

report::Listing ListagemPreImpresso(const DadosPreImpresso& d)
{
    // Makes a cell whose text stays the same for the whole job, whatever row is printed; texto is
    // copied into the closure.
    auto fixo = [](int linha, int coluna, const QString& texto) {
        report::TextCell c;
        c.line = linha;
        c.column = coluna;
        c.text = [texto](const report::Row&) { return texto; };
        return c;
    };
    report::Listing l;
    l.name = QStringLiteral("Boletos pré-impresso");
    l.columns = {{QStringLiteral("Empresa"), QStringLiteral("Empresa"), 90},
                 {QStringLiteral("EndBairro"), QStringLiteral("Endereço"), 90},
                 {QStringLiteral("CEPCidadeUF"), QStringLiteral("CEP"), 90},
                 {QStringLiteral("Vencimento"), QStringLiteral("Vencimento"), 25, Qt::AlignLeft, report::Format::Date},
                 {QStringLiteral("Valor"), QStringLiteral("Valor"), 25, Qt::AlignRight, report::Format::Money}};
    // A whole form a page: the next line's form never fits under the last one.
    l.text.headerLine = 1;
    l.text.lastLine = 24;
    l.text.lines = 24;
    l.text.advance = 24;
    const QString hoje = d.hoje.toString(QStringLiteral("dd/MM/yyyy"));
    l.text.cells = {fixo(1, 1, d.localPagamento), {QStringLiteral("Vencimento"), 1, 88}, fixo(4, 1, hoje), fixo(4, 75, hoje)};
    if (d.valor) {
        report::TextCell valor{QStringLiteral("Valor"), 6, 100};
        valor.right = true;
        l.text.cells << valor;
    }
    const QStringList instrucoes = quebraLinhas(d.instrucoes, LarguraInstrucoesPreImpresso);
    for (int n = 0; n < 4 && n < instrucoes.size(); ++n)
        if (!instrucoes.at(n).isEmpty())
            l.text.cells << fixo(9 + n, 1, instrucoes.at(n));
    l.text.cells << report::TextCell{QStringLiteral("Empresa"), 15, 10} << report::TextCell{QStringLiteral("EndBairro"), 16, 10};
    l.text.cells << report::TextCell{{},
                                     17,
                                     10,
                                     0,
                                     0,
                                     false,
                                     false,
                                     0,
                                     [](const report::Row& r) {
                                         return QStringLiteral("CEP : ") + r.value(QStringLiteral("CEPCidadeUF")).toString(); }};
    return l;
}

// A valid job-wide due date replaces each line's own date. An invalid one lets agreement
// instalments keep theirs.
report::Row linhaPreImpresso(const LinhaImpressao& l, const DadosPreImpresso& d)
{
    return {{QStringLiteral("Empresa"), l.Empresa},
            {QStringLiteral("EndBairro"), l.EndBairro},
            {QStringLiteral("CEPCidadeUF"), l.CEPCidadeUF},
            {QStringLiteral("Vencimento"), d.vencimento.isValid() ? d.vencimento : l.Vencimento},
            {QStringLiteral("Valor"), l.Valor}};
}

void montaPreImpressos(textprint::TextReport& rp, const QList<LinhaImpressao>& linhas, const DadosPreImpresso& d)
{
    rp.setPageSize(24, 110);
    rp.setLinesPerInch(6);
    rp.setCharsPerInch(17);
    const report::Listing listagem = ListagemPreImpresso(d);
    rp.setTitle(listagem.name);
    // The line counter goes back to 1 on each new page, so every form is placed from its own first
    // line.
    int linha = 1;
    rp.onNewPage = [&linha](int) { linha = 1; };
    rp.open();
    for (const LinhaImpressao& l : linhas)
        textprint::printRecord(rp, listagem, linhaPreImpresso(l, d), linha);
    // The hook captures the local counter by reference, so it is cleared before the counter goes
    // out of scope.
    rp.onNewPage = nullptr;
}

void registraPreImpressos(const QSqlDatabase& database, int guia, qint64 primeiro, const QList<qint64>& patronais,
                          const QDate& competencia, const QDate& vencimento)
{
    db::Transaction tr(database);
    // Numbers count up by one in the order of patronais: with first 500 and employers 7 and 9, it
    // logs 500 for 7 and 501 for 9.
    qint64 numero = primeiro;
    for (qint64 patronal : patronais) {
        // Periodo is stored as the first day of the competence month. A number already in the
        // series has its row overwritten by the ON CONFLICT clause.
        db::exec(database,
                 QStringLiteral("INSERT INTO BoletosPreImpressos (Guia, NossoNumero, PatronalID, Periodo, Vencimento) "
                                "VALUES (?, ?, ?, ?, ?) ON CONFLICT (Guia, NossoNumero) DO UPDATE SET "
                                "PatronalID = excluded.PatronalID, Periodo = excluded.Periodo, "
                                "Vencimento = excluded.Vencimento"),
                 {guia, numero, patronal, dates::toDb(dates::monthStart(competencia)), dates::toDb(vencimento)});
        ++numero;
    }
    tr.commit();
}

TfrmPrimeiroBoletoPre::TfrmPrimeiroBoletoPre(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrimeiroBoletoPre"));
    setWindowTitle(QStringLiteral("Impressão de Boletos Pré-Impressos"));
    auto* v = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Nosso Número do boleto"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    txtPrimeiroBoleto = new QLineEdit(this);
    txtPrimeiroBoleto->setObjectName(QStringLiteral("txtPrimeiroBoleto"));
    // Accepts at most 15 digits with an optional minus, well inside qint64. Zero and negatives
    // pass here, but confirma refuses them.
    txtPrimeiroBoleto->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{0,15}")), txtPrimeiroBoleto));
    txtPrimeiroBoleto->installEventFilter(this);
    Label2 = new QLabel(QStringLiteral("<a href=\"#\">( Ignorar agência e dígito )</a>"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setCursor(Qt::PointingHandCursor);
    connect(Label2, &QLabel::linkActivated, this, [this] {
        ui::message(QStringLiteral("Ignorar os 3 primeiros dígitos (Agência) e o último dígito (digito verificador) do campo "
                                   "\"Nosso Número\" do boleto."),
                    QStringLiteral("Explicação"), ui::Icon::Question, ui::Ok, this);
    });
    v->addWidget(Label1);
    v->addWidget(txtPrimeiroBoleto);
    v->addWidget(Label2);
    auto* h = new QHBoxLayout;
    btnConfirma = new QPushButton(QStringLiteral("Confirma"), this);
    btnConfirma->setObjectName(QStringLiteral("btnConfirma"));
    btnCancela = new QPushButton(QStringLiteral("Cancela"), this);
    btnCancela->setObjectName(QStringLiteral("btnCancela"));
    btnConfirma->setAutoDefault(true);
    btnCancela->setAutoDefault(true);
    h->addStretch();
    h->addWidget(btnConfirma);
    h->addWidget(btnCancela);
    v->addLayout(h);
    connect(btnConfirma, &QPushButton::clicked, this, &TfrmPrimeiroBoletoPre::confirma);
    connect(btnCancela, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(sizeHint());
    txtPrimeiroBoleto->clear();
}

// toLongLong gives 0 for an empty field or a lone minus, and confirma then refuses that value.
qint64 TfrmPrimeiroBoletoPre::numero() const
{
    return txtPrimeiroBoleto->text().trimmed().toLongLong();
}

void TfrmPrimeiroBoletoPre::setNumero(qint64 n)
{
    txtPrimeiroBoleto->setText(QString::number(n));
}

bool TfrmPrimeiroBoletoPre::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the number field only moves focus to Confirma and is swallowed, so it does not fire
    // the default button. A second Enter then presses the focused Confirma.
    if (watched == txtPrimeiroBoleto && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            btnConfirma->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmPrimeiroBoletoPre::keyPressEvent(QKeyEvent* event)
{
    // Escape goes through Cancela's click, so it takes the same reject path as the button.
    if (event->key() == Qt::Key_Escape) {
        btnCancela->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmPrimeiroBoletoPre::confirma()
{
    // Zero, empty and negative entries all fail here, and focus returns to the field for another
    // try.
    if (numero() <= 0) {
        ui::message(QStringLiteral("É necessário indicar o Nosso Numero."), QStringLiteral("Atenção"), ui::Icon::Error, ui::Ok,
                    this);
        txtPrimeiroBoleto->setFocus();
        return;
    }
    accept();
}

} // namespace slips
