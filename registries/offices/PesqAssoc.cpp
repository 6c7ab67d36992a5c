/*
 * Builds the association picker on the shared address lookup form; PesquisaAssociacao returns
 * whatever choosePicker yields for that form.
 */
#include "registries/offices/PesqAssoc.h"

#include "registries/offices/Entidades.h"

TfrmPesqAssoc::TfrmPesqAssoc(QWidget* parent)
    : AddressLookupForm(parent, QStringLiteral("frmPesqAssoc"), QStringLiteral("Pesquisa de Associações"),
                        entidades::associacao())
{
}

std::optional<qint64> PesquisaAssociacao(QWidget* owner)
{
    return choosePicker<TfrmPesqAssoc>(owner);
}
