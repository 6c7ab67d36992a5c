/*
 * Creates the button with the bar as parent, names it, and appends it after the bar's existing
 * widgets. It returns the button so the caller can connect it.
 */
#include "banking/common/BarraBotoes.h"

#include <QToolBar>
#include <QToolButton>

namespace banking {

QToolButton* botaoBarra(QToolBar* barra, const char* nome, const QString& texto)
{
    auto* b = new QToolButton(barra);
    b->setObjectName(QString::fromLatin1(nome));
    b->setText(texto);
    b->setFocusPolicy(Qt::NoFocus);
    barra->addWidget(b);
    return b;
}

} // namespace banking
