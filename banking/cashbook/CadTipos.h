#pragma once
// Cash-book entry types (table Tipos), each of a group. A type that entries of the cash book
// still use is not deleted.
#include "registries/lookups/CadTabelaAuxiliar.h"

namespace db {
class Dataset;
}

class TformCadTipos : public TformCadTabelaAuxiliar {
    Q_OBJECT
public:
    explicit TformCadTipos(QWidget* parent = nullptr);

    db::Dataset* qryGruposLookup = nullptr;

    void FormCreate() override;
    // F2 in the group combo: the groups' lookup; a zero answer keeps the group the type had.
    void DBLookupComboBox1F2();

private:
    dbui::DBLookupCombo* DBLookupComboBox1 = nullptr; // group
};
