/*
 * Posts a received collection slip from its typed number. leNumeroDigitado decodes the digits, and
 * txtNossoNumeroChange shows the result and enables Baixar for eight digits with a valid month.
 * btnBaixarClick decodes the number again, checks each part and writes the receipt through
 * ReceiptStore. After each attempt the entry fields are cleared for the next slip.
 */
#include "banking/receipts/BaixaBoletos.h"

#include "banking/receipts/ValorDigitado.h"
#include "banking/store/ReceiptStore.h"
#include "core/forms/FormOpener.h"
#include "platform/ui/BarButton.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/SelectOnEntry.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kInvalido = QStringLiteral("Nosso Número inválido");

} // namespace

NumeroDigitado leNumeroDigitado(const QString& d)
{
    NumeroDigitado n;
    if (d.isEmpty())
        return n;
    // The first digit picks the kind. A first digit of 7 to 9 also adds 10 to the month below.
    const int primeiro = d.at(0).unicode() - u'0';
    switch (primeiro) {
    case 2:
    case 7:
        n.guia = receipts::Negocial;
        n.contribuicao = QStringLiteral("Negocial");
        break;
    case 3:
    case 8:
        n.guia = receipts::Confederativa;
        n.contribuicao = QStringLiteral("Confederativa");
        break;
    case 4:
    case 9:
        n.guia = receipts::Associativa;
        n.contribuicao = QStringLiteral("Associativa");
        break;
    default:
        // The number is marked invalid here, yet the month is still decoded below, so mesValido
        // can be true while guia stays 0.
        n.contribuicao = kInvalido;
        break;
    }
    if (d.size() >= 4) {
        // Example: 81251234 gives Confederativa, month 10 + 1 = 11, year 2000 + 25 and employer
        // 1234. A month outside 1..12, such as a second digit 0 after a 2, or a 3 after a 7, marks
        // the number invalid.
        const int mes = (primeiro >= 7 ? 10 : 0) + d.mid(1, 1).toInt();
        if (mes >= 1 && mes <= 12) {
            n.mesValido = true;
            n.mes = QDate(2000 + d.mid(2, 2).toInt(), mes, 1);
            n.periodo = n.mes.toString(QStringLiteral("MM/yyyy"));
        } else {
            n.contribuicao = kInvalido;
        }
    }
    // The employer is read only from exactly eight digits; with fewer it stays 0.
    if (d.size() == 8)
        n.patronal = d.mid(4, 4).toInt();
    return n;
}

TfrmBaixaBoletos::TfrmBaixaBoletos(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmBaixaBoletos"));
    setWindowTitle(QStringLiteral("Baixa de Boletos"));
    forms::setPlacement(this, forms::Placement::TopLeft);
    resize(460, 260);

    barBotoes = new QToolBar(this);
    barBotoes->setObjectName(QStringLiteral("barBotoes"));
    // Bar buttons take no focus, so a click leaves the cursor in the field being typed.
    btnBaixar = ui::barButton(barBotoes, "btnBaixar", QStringLiteral("   Baixar   "), {.takesFocus = false});
    btnBaixar->setEnabled(false);
    btnSair = ui::barButton(barBotoes, "btnSair", QStringLiteral("&Sair"), {.takesFocus = false});

    auto edit = [this](const char* name, bool readOnly) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(readOnly);
        if (readOnly)
            e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    txtNossoNumero = edit("txtNossoNumero", false);
    txtNossoNumero->setMaxLength(8);
    txtNossoNumero->setPlaceholderText(QStringLiteral("00000000"));
    // Only up to eight digits can be typed, so each character leNumeroDigitado reads is a digit.
    txtNossoNumero->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,8}")), txtNossoNumero));
    txtValor = edit("txtValor", false);
    txtValor->setPlaceholderText(QStringLiteral("0,00"));
    txtValor->setAlignment(Qt::AlignRight);
    ui::selectOnEntry(txtValor);
    txtTarifa = edit("txtTarifa", false);
    txtTarifa->setPlaceholderText(QStringLiteral("0,00"));
    txtTarifa->setAlignment(Qt::AlignRight);
    ui::selectOnEntry(txtTarifa);
    txtPatronal = edit("txtPatronal", true);
    txtContribuicao = edit("txtContribuicao", true);
    txtPeriodo = edit("txtPeriodo", true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Nosso Número"), txtNossoNumero);
    form->addRow(QStringLiteral("Valor"), txtValor);
    form->addRow(QStringLiteral("Tarifa"), txtTarifa);
    form->addRow(QStringLiteral("Patronal"), txtPatronal);
    form->addRow(QStringLiteral("Contribuição"), txtContribuicao);
    form->addRow(QStringLiteral("Período"), txtPeriodo);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(barBotoes);
    layout->addLayout(form);
    layout->addStretch();

    txtTarifa->installEventFilter(this);
    connect(txtNossoNumero, &QLineEdit::textChanged, this, ui::guarded([this] { txtNossoNumeroChange(); }, this));
    connect(btnBaixar, &QToolButton::clicked, this, ui::guarded([this] { btnBaixarClick(); }, this));
    connect(btnSair, &QToolButton::clicked, this, &QWidget::close);
    setTabOrder(txtNossoNumero, txtValor);
    setTabOrder(txtValor, txtTarifa);
}

bool TfrmBaixaBoletos::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the fee field posts the slip when Baixar is enabled. It is consumed either way, so
    // it never reaches the field.
    if (watched == txtTarifa && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (btnBaixar->isEnabled())
                ui::guard([this] { btnBaixarClick(); }, this);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmBaixaBoletos::txtNossoNumeroChange()
{
    const QString d = txtNossoNumero->text();
    const NumeroDigitado n = leNumeroDigitado(d);
    txtContribuicao->setText(n.contribuicao);
    txtPeriodo->setText(n.periodo);
    if (d.size() == 8 && n.mesValido) {
        // The employer name is empty when the store has none for that number, and btnBaixarClick
        // then refuses the slip.
        txtPatronal->setText(receipts::ReceiptStore().NomePatronal(n.patronal).value_or(QString()));
        btnBaixar->setEnabled(true);
    } else {
        // A month outside 01-12 keeps "Baixar" off, whatever else the number says.
        txtPatronal->clear();
        btnBaixar->setEnabled(false);
    }
}

void TfrmBaixaBoletos::btnBaixarClick()
{
    if (txtValor->text().trimmed().isEmpty()) {
        ui::warning(QStringLiteral("Digite o valor do Boleto!"));
        txtValor->setFocus();
        return;
    }
    const auto valor = receipts::valorDigitado(txtValor, false);
    if (!valor)
        return;
    const auto tarifa = receipts::valorDigitado(txtTarifa, true);
    if (!tarifa)
        return;
    const NumeroDigitado n = leNumeroDigitado(txtNossoNumero->text());
    // The digits are decoded again rather than trusting the shown fields. This also refuses a
    // first digit outside the three kinds, which the enabling in txtNossoNumeroChange lets
    // through, and employer 0.
    if (txtPatronal->text().isEmpty() || n.guia == 0 || !n.mesValido || n.patronal == 0) {
        ui::message(QStringLiteral("Nosso Número inválido!"), QStringLiteral("Atenção"), ui::Icon::Error);
        return;
    }
    const receipts::Posting p =
        receipts::ReceiptStore().IncluiRecebimento(n.patronal, n.guia, n.mes, *valor, *tarifa, receipts::carimbo());
    // A slip already written off is not posted again. The clerk is told, and the fields are
    // cleared just as after a post.
    if (!p.posted())
        ui::message(QStringLiteral("Este boleto já foi baixado!"), QStringLiteral("Atenção"), ui::Icon::Information);
    // Clearing the number fires txtNossoNumeroChange, which empties the shown fields and turns
    // Baixar off.
    txtNossoNumero->clear();
    txtValor->clear();
    txtTarifa->clear();
    txtNossoNumero->setFocus();
}
