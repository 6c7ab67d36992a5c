#pragma once
// Keys and lookups shared by the record editors: the next free code of a key column, the
// code typed into an editor's code edit, and the two ways of opening the lookup dialog.
// Table and column names are program texts; values always go in as bound parameters.
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QtGlobal>

class QLineEdit;
namespace db {
class Dataset;
}

// Next free value of `campo` in `tabela` (largest + 1; 1 when empty). The pair "1", "1"
// means no filter; otherwise only rows where `campoFiltro` = `valorFiltro` count. Worked out in
// 64 bits, so a large code already stored never wraps into a negative or used one.
qint64 ProximoCodigo(const QString& tabela, const QString& campo, const QString& campoFiltro = QStringLiteral("1"),
                     const QString& valorFiltro = QStringLiteral("1"));

// Next free value of `campo` among the rows whose columns equal the values given (all of
// them), e.g. the next dependant of one member: {{"Tipo_ID", 0}, {"Socio_ID", 12}}.
qint64 ProximoCodigoFiltrado(const QString& tabela, const QString& campo, const QList<QPair<QString, QVariant>>& filtros);

// The largest code a key column holds (an integer of 32 bits).
constexpr qint64 kMaiorCodigo = 2147483647;

// Run when the user leaves a record editor's code edit: jumps to the record of the typed
// code in edit state, or starts a new record with it. `campo2`/`valor2` = "1"/"1": no second key.

void LocalizaCodigo(db::Dataset& tabela, const QString& campo, QLineEdit* edit, const QString& campo2 = QStringLiteral("1"),
                    const QString& valor2 = QStringLiteral("1"));

// Everything the lookup dialog needs to list a table; what the editors declare for their search.
struct Pesquisa {
    QString label;    // "Categoria"
    QString campos;   // "Categoria_ID, Descricao AS Descrição"
    QString tabela;   // "Categorias" (or a join)
    QString ordem;    // "Descricao"
    QString retorno;  // "Categoria_ID"
    QString pesquisa; // "Descricao"
    int largura = 420;
    int altura = 300;
    bool visivel = false; // first grid column shown
    bool isEmpty() const { return tabela.isEmpty(); }
};

// Shows the lookup dialog; the value of the return column of the chosen row, or "0" (after
// the label and " não encontrado(a)!") when the list was empty.
QString AbrePesquisa(const QString& label, const QString& campos, const QString& tabela, const QString& ordem,
                     const QString& retorno, const QString& pesquisa, int largura, int altura, bool visivel);
QString AbrePesquisa(const Pesquisa& p);
// The same with a fixed filter `campoFiltro` = `valorFiltro` kept by every search.
QString AbrePesquisaFiltro(const QString& label, const QString& campos, const QString& tabela, const QString& ordem,
                           const QString& retorno, const QString& pesquisa, const QString& campoFiltro,
                           const QString& valorFiltro, int largura, int altura, bool visivel);
