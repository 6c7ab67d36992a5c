#pragma once
// The queries of the employer, office and association pickers, built from what the user typed.
// Typed values always travel as bound parameters; "%" and "_" typed by the user match
// themselves; the ORDER BY comes only from the fixed lists below. Names are searched through
// the folded search columns (RazaoSocialBusca, NomeBusca), so a typed beginning is a range
// over an index and "jose" finds "José".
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

// The text escaped for LIKE ... ESCAPE '\' (so "%", "_" and "\" typed match themselves),
// followed by "%": a prefix pattern.
QString padraoPrefixo(const QString& typed);
// The two bounds of a prefix search over a folded column: [fold(typed), next) where every
// folded text that starts with fold(typed) lies in between.
std::pair<QString, QString> faixaPrefixo(const QString& typed);
// A typed code: the number, or nothing when the box is empty, "0" or not a number.
std::optional<qint64> codigoDigitado(const QString& typed);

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
