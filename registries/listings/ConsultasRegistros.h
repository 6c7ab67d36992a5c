#pragma once
// The queries of the employer, office and association pickers, built from what the user typed
// through each entity's description (registries/employers/Entidade.h, registries/offices/Entidades.h):
// typed values always travel as bound parameters; "%" and "_" typed by the user match
// themselves; the ORDER BY comes only from the orders the descriptions list. Names are searched through
// the folded search columns (RazaoSocialBusca, NomeBusca), so a typed beginning is a range
// over an index and "jose" finds "José".
#include "core/forms/Entidade.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <optional>

namespace registros {

struct Consulta {
    QString sql;
    QVariantList params;
};

// The prefix patterns and typed codes of every lookup query.
using entidade::codigoDigitado;
using entidade::faixaPrefixo;
using entidade::padraoPrefixo;

// ---- Employer picker
struct FiltroPatronal {
    QString codigo;
    QString nome;
    QString endereco;
    QString cnpj;
    QVariant setor; // invalid: no sector chosen
    QVariant categoria;
    QVariant escritorio;
    std::optional<bool> confederativa; // nullopt: grey (no filter)
    std::optional<bool> negocial;
    std::optional<bool> sindical;
    bool somenteAtivos = false;
    QString ordem = QStringLiteral("Patronal_ID"); // a column the grid's titles name
};
// The columns the list may be sorted by, as the grid's titles name them.
QStringList ordensPatronal();
Consulta consultaPatronal(const FiltroPatronal& filtro);

// ---- Office picker
struct FiltroEscritorio {
    QString codigo;
    QString nome;
    QString fone; // phone or fax
    QString endereco;
    QString numero;
    QString complemento;
    QString bairro;
    QString cep;
    QVariant municipio;
    QString email;
    QVariant setor;
    QString ordem = QStringLiteral("Escritorio_ID"); // a field the grid shows
};
QStringList ordensEscritorio();
Consulta consultaEscritorio(const FiltroEscritorio& filtro);

// ---- Association picker
struct FiltroAssociacao {
    QString codigo;
    QString nome;
    QString fone;
    QString endereco;
    QString numero;
    QString bairro;
    QString complemento;
    QString cep;
    QVariant municipio;
    QString email;
    QString ordem = QStringLiteral("Associacao_ID");
};
QStringList ordensAssociacao();
Consulta consultaAssociacao(const FiltroAssociacao& filtro);

// ---- Office listing: the offices of a town (or all), in code or name order.
Consulta consultaListaEscritorios(const QVariant& municipio, bool porCodigo);
// The rows of the chosen offices, with town, state and "street, number".
Consulta consultaRelatorioEscritorios(const QList<qint64>& codigos, bool porCodigo);
// Every association, with town and state.
Consulta consultaRelatorioAssociacoes(bool porCodigo);

} // namespace registros
