/*
 * Gives each printed-sheet form a margin-free vertical layout topped by a toolbar with Imprimir,
 * Visualizar and Sair. It also sends a report document to the screen preview or the printer and
 * shows any error.
 */
#include "services/invitations/FolhaImpressa.h"

#include "platform/report/Output.h"
#include "platform/ui/BarButton.h"
#include "platform/ui/Prompter.h"

#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace folhas {

Barra montaBarra(QWidget* form)
{
    Barra b;
    b.layout = new QVBoxLayout(form);
    b.layout->setContentsMargins(0, 0, 0, 0);
    b.barra = new QToolBar(form);
    b.barra->setObjectName(QStringLiteral("barBotoes"));
    b.barra->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b.imprimir = ui::barButton(b.barra, "btnImprimir", QStringLiteral("&Imprimir"));
    b.visualizar = ui::barButton(b.barra, "btnVisualizar", QStringLiteral("&Visualizar"));
    b.barra->addSeparator();
    b.sair = ui::barButton(b.barra, "btnSair", QStringLiteral("&Sair"));
    // Only Sair is wired here; each form connects Imprimir and Visualizar itself.
    QObject::connect(b.sair, &QToolButton::clicked, form, &QWidget::close);
    b.layout->addWidget(b.barra);
    return b;
}

bool emite(const report::Document& documento, bool visualizar, QWidget* parent)
{
    report::OutputOptions saida;
    saida.device = visualizar ? QStringLiteral("Screen") : QStringLiteral("Printer");
    // No print dialog is shown, so Imprimir goes straight to the printer.
    saida.showPrintDialog = false;
    saida.parent = parent;
    saida.copies = documento.copies;
    const report::OutputResult r = report::output(documento, saida);
    // An error is shown only when it has a text; a failure with an empty error returns false
    // silently.
    if (!r.ok && !r.error.isEmpty())
        ui::error(r.error, QStringLiteral("Erro"), parent);
    return r.ok;
}

} // namespace folhas
