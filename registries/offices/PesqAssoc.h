#pragma once
// The association picker: the office picker's filters without the sector. Enter (anywhere) or
// a double click chooses; Escape, "&Fechar" or the close box leaves without a choice.
#include "registries/common/AddressLookup.h"

class TfrmPesqAssoc : public AddressLookupForm {
    Q_OBJECT
public:
    explicit TfrmPesqAssoc(QWidget* parent = nullptr);

    void Pesquisa() { search(); }
    void escolhe() { choose(); }
};

std::optional<qint64> PesquisaAssociacao(QWidget* owner);
