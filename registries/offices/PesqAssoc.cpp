#include "registries/offices/PesqAssoc.h"

TfrmPesqAssoc* frmPesqAssoc = nullptr;

TfrmPesqAssoc::TfrmPesqAssoc(QWidget* parent)
    : AddressLookupForm(parent, QStringLiteral("frmPesqAssoc"), QStringLiteral("Pesquisa de Associações"),
                        QStringLiteral("Associacao_ID"), registros::ordensAssociacao())
{
    declare({{QStringLiteral("Associacao_ID"), QStringLiteral("Código"), 55},
             {QStringLiteral("Nome"), QStringLiteral("Nome"), 220},
             {QStringLiteral("Telefone"), QStringLiteral("Telefone"), 110},
             {QStringLiteral("Fax"), QStringLiteral("Fax"), 110},
             {QStringLiteral("Endereco"), QStringLiteral("Endereço"), 180},
             {QStringLiteral("Numero"), QStringLiteral("Número"), 40},
             {QStringLiteral("Bairro"), QStringLiteral("Bairro"), 120},
             {QStringLiteral("Complemento"), QStringLiteral("Complemento"), 100},
             {QStringLiteral("CEP"), QStringLiteral("CEP"), 50},
             {QStringLiteral("Cidade"), QStringLiteral("Cidade"), 160},
             {QStringLiteral("email"), QStringLiteral("e-mail"), 160}});
}

registros::FiltroAssociacao TfrmPesqAssoc::filtro() const
{
    registros::FiltroAssociacao f;
    fillAddress(f);
    f.municipio = town();
    return f;
}

db::SqlText TfrmPesqAssoc::query() const
{
    const registros::Consulta c = registros::consultaAssociacao(filtro());
    return {c.sql, c.params};
}

std::optional<qint64> PesquisaAssociacao(QWidget* owner)
{
    return choosePicker(frmPesqAssoc, owner);
}
