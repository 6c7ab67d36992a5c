#pragma once
// The office picker: code, name, phone or fax, the address, the town and the sector. Enter
// (anywhere) or a double click chooses; Escape, "&Fechar" or the close box leaves without a
// choice.
#include "registries/common/AddressLookup.h"

class TfrmPesqEsc : public AddressLookupForm {
    Q_OBJECT
public:
    explicit TfrmPesqEsc(QWidget* parent = nullptr);

    void PesquisaEscritorios() { search(); }
    void escolhe() { choose(); }
};

// F2 in an office field: the office chosen, nothing when the user left without choosing.
std::optional<qint64> PesquisaEscritorio(QWidget* owner);
