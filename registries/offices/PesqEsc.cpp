/*
 * Builds the office picker on the shared address lookup form; PesquisaEscritorio returns whatever
 * choosePicker yields for that form.
 */
#include "registries/offices/PesqEsc.h"

#include "registries/offices/Entidades.h"

TfrmPesqEsc::TfrmPesqEsc(QWidget* parent)
    : AddressLookupForm(parent, QStringLiteral("frmPesqEsc"), QStringLiteral("Pesquisa de Escritórios"), entidades::escritorio())
{
}

std::optional<qint64> PesquisaEscritorio(QWidget* owner)
{
    return choosePicker<TfrmPesqEsc>(owner);
}
