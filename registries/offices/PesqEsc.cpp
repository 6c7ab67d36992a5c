#include "registries/offices/PesqEsc.h"

#include "core/forms/LookupCombo.h"

TfrmPesqEsc* frmPesqEsc = nullptr;

TfrmPesqEsc::TfrmPesqEsc(QWidget* parent)
    : AddressLookupForm(parent, QStringLiteral("frmPesqEsc"), QStringLiteral("Pesquisa de Escritórios"),
                        QStringLiteral("Escritorio_ID"), registros::ordensEscritorio())
{
    DBLookupComboBox2 = extraCombo("DBLookupComboBox2", QStringLiteral("Setor"), QStringLiteral("qrySetorLookup"));
    declare({{QStringLiteral("Escritorio_ID"), QStringLiteral("Código"), 55},
             {QStringLiteral("Nome"), QStringLiteral("Nome"), 220},
             {QStringLiteral("Telefone"), QStringLiteral("Telefone"), 110},
             {QStringLiteral("FAX"), QStringLiteral("FAX"), 110},
             {QStringLiteral("Endereco"), QStringLiteral("Endereço"), 180},
             {QStringLiteral("Numero"), QStringLiteral("Número"), 50},
             {QStringLiteral("Bairro"), QStringLiteral("Bairro"), 120},
             {QStringLiteral("Complemento"), QStringLiteral("Complemento"), 100},
             {QStringLiteral("CEP"), QStringLiteral("CEP"), 75},
             {QStringLiteral("Cidade"), QStringLiteral("Cidade"), 160},
             {QStringLiteral("email"), QStringLiteral("e-mail"), 160},
             {QStringLiteral("Setor"), QStringLiteral("Setor"), 100}});
}

registros::FiltroEscritorio TfrmPesqEsc::filtro() const
{
    registros::FiltroEscritorio f;
    fillAddress(f);
    f.municipio = town();
    f.setor = DBLookupComboBox2->key();
    return f;
}

db::SqlText TfrmPesqEsc::query() const
{
    const registros::Consulta c = registros::consultaEscritorio(filtro());
    return {c.sql, c.params};
}

std::optional<qint64> PesquisaEscritorio(QWidget* owner)
{
    return choosePicker(frmPesqEsc, owner);
}
