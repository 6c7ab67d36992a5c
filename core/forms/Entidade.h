#pragma once
// An entity of the registers described once: its table and key, each field the clerk edits
// (column, caption, control name, kind, mask, length, width on the editor's grid, and for a
// lookup field the list it shows and its F2 search), the columns of each of its addresses, and
// its lookup: the filter boxes with the way each one searches, the grid's columns and the
// orders their titles set. The description makes
//   - the editor's controls and its captioned grid (`Controles`, through FieldBuilder and
//     Layouting), and the address block of each address;
//   - the lookup form's boxes and grid (`EntityLookupForm`, core/forms/EntityLookup.h);
//   - the lookup's query (`consulta`).
//
//     const entidade::Entidade& e = entidades::escritorio();
//     entidade::Controles campos(this, e);      // every control, named, bound, F2 wired
//     campos.grade({{"DBEdit13", "DBEdit1", "DBEdit2"}, {"DBEdit4", "DBEdit5"}}).attachTo(PainelDetalhe);
//     campos.enderecos();                       // the CEP look-up of each address
//
// Column names, SQL fragments and list names are fixed texts of the program; what the clerk
// types only ever reaches the query as a bound value.
#include "core/forms/AddressBlock.h"
#include "core/forms/Pesquisas.h"
#include "platform/db/SqlText.h"
#include "platform/ui/Layouting.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

class TformCadastro;
namespace db {
class Dataset;
}

namespace entidade {

// ---- The editor's fields

enum class Tipo {
    Texto,      // a text as typed
    Maiusculas, // a text kept in capitals
    Minusculas, // a text kept in small letters (e-mail)
    Digitos,    // digits only
    Mascara,    // a text typed through its mask
    Data,
    Dinheiro,
    Marca, // a check box (the caption is its text)
    Lista, // a combo showing a lookup list, storing its key
    Memo,
    Opcoes, // radio buttons in a captioned group, one column each (`opcoes`: text and stored value)
};

// What a lookup field shows and searches.
struct Lista {
    QString consulta;       // the lookup module's shared list: "qryMunicipiosLookup"
    QString chave;          // its key column: "Municipio_ID"
    QString texto;          // the column shown: "NomeUF"
    ::Pesquisa pesquisa;    // what F2 opens (empty: F2 does nothing)
    bool comoTexto = false; // F2 answers a key stored as text
    bool isEmpty() const { return consulta.isEmpty() && pesquisa.isEmpty(); }
};

// The masks the registers' phones and postal codes are typed in.
inline const QString kMascaraFone = QStringLiteral("(99) 99999-9999;1; ");
inline const QString kMascaraCep = QStringLiteral("99999-999;1; ");

struct Campo {
    QString coluna; // "Nome"
    QString rotulo; // the caption over its box: "Nome"
    QString nome;   // the control's name: "DBEdit1"
    Tipo tipo = Tipo::Texto;
    QString mascara;                            // Tipo::Mascara, in the original syntax: "99999-999;1; "
    int tamanho = 0;                            // characters a text takes (0: no limit)
    int largura = 1;                            // columns it covers of the editor's twelve
    Lista lista;                                // the list (Tipo::Lista) or the F2 search of a code box
    int larguraMaxima = 0;                      // pixels (0: as wide as its columns)
    QString dica;                               // the tip shown over the box
    QList<std::pair<QString, QVariant>> opcoes; // Tipo::Opcoes

    // The same field over `n` of the editor's twelve columns.
    Campo colunas(int n) const;
    // The same field no wider than `n` pixels.
    Campo pixels(int n) const;
    // The same field with a tip over its box.
    Campo comDica(const QString& texto) const;
    // The same code box with the F2 search of the list beside it (the box shows no list itself).
    Campo comBusca(const Lista& lista) const;
};

// Fields described in one line each, by control name, column and caption, as every entity of
// the registers describes them:
//
//     texto("DBEdit2", "RazaoSocial", "Razão Social", 70).colunas(6),
//     mascara("DBEdit12", "Telefone", "Telefone", kMascaraFone).colunas(2),
//     lista("DBLookupComboBox5", "Setor_ID", "Setor (F2 - Pesquisa)", listas::setores()).colunas(2),
//
// A text of `tamanho` characters (0: no limit), as typed, in capitals, in small letters, or digits only.
Campo texto(const char* nome, const char* coluna, const char* rotulo, int tamanho = 0);
Campo maiusculas(const char* nome, const char* coluna, const char* rotulo, int tamanho);
Campo minusculas(const char* nome, const char* coluna, const char* rotulo, int tamanho);
Campo digitos(const char* nome, const char* coluna, const char* rotulo, int tamanho = 0);
// A text typed through its mask.
Campo mascara(const char* nome, const char* coluna, const char* rotulo, const QString& mascara);
// A date, in a box no wider than a date needs.
Campo data(const char* nome, const char* coluna, const char* rotulo);
// A check box; the caption is its own text.
Campo marca(const char* nome, const char* coluna, const char* rotulo);
Campo memo(const char* nome, const char* coluna, const char* rotulo);
// A combo showing a lookup list.
Campo lista(const char* nome, const char* coluna, const char* rotulo, Lista lista);
// Radio buttons in a captioned group, one column each: the text and the stored value of each.
Campo opcoes(const char* nome, const char* coluna, const char* rotulo, QList<std::pair<QString, QVariant>> opcoes);
// The situation of a record of the registers: "Ativa" (1) or "Inativa" (0), column `Ativo`.
Campo situacao(const char* nome);

// ---- The lookup

// How a filter box narrows the list.
enum class Busca {
    Codigo,         // the typed number equals the column (empty or not a number: no filter)
    CodigoNaoZero,  // the same, and "0" is no filter either
    Prefixo,        // the column starts with the typed text ("%" and "_" match themselves);
                    // with several columns, any of them
    PrefixoDobrado, // the folded search column starts with the folded text (an index range)
    Igual,          // a combo: the column equals the chosen key
    Marcado,        // a three-state box: ticked 1, cleared 0, grey no filter
    Somente,        // no box: the form sets it, and then the fixed condition holds
};

struct Filtro {
    QString nome;   // the box: "Edit4"
    QString rotulo; // its caption: "Endereço"
    Busca busca = Busca::Prefixo;
    QStringList colunas; // the query's expressions it tests ("E.Endereco"); Somente: the condition
    Lista lista;         // Busca::Igual: the list the combo shows (and its F2)
};

// An order the list may stand in: its name (what a title click or a caller asks for) and its SQL.
struct Ordem {
    QString nome;
    QString sql;
};

// A column of the lookup's grid; `ordem` names the order a click on its title sets (none: no sort).
struct Coluna {
    QString campo;
    QString titulo;
    int largura = 100;
    QString ordem;
};

struct Consulta {
    QString selecao;       // "SELECT ... FROM ... WHERE <a condition every row meets>"
    QList<Filtro> filtros; // in the order of the boxes
    QList<Coluna> colunas;
    QList<Ordem> ordens; // the first is the default
};

struct Entidade {
    QString tabela;
    QString chave;
    QString titulo;                  // the editor's window title
    QList<Campo> campos;             // in the order of the boxes (the tab order)
    QList<AddressColumns> enderecos; // each address of the record
    Consulta pesquisa;

    // The field of a control name, or of a column (nullptr when there is none).
    const Campo* campo(const QString& nome) const;
    const Campo* daColuna(const QString& coluna) const;
};

// ---- The query

// What each filter box holds, by box name: the typed text, the chosen key, or a bool for a
// three-state box (none while grey) and for Somente.
using Valores = QHash<QString, QVariant>;

// The lookup's query for the boxes as they stand, in the order named (an unknown name: the default).
db::SqlText consulta(const Consulta& c, const Valores& valores, const QString& ordem);
// The names of the orders, as callers and titles name them.
QStringList ordens(const Consulta& c);

// The text escaped for LIKE ... ESCAPE '\' (so "%", "_" and "\" typed match themselves),
// followed by "%": a prefix pattern.
QString padraoPrefixo(const QString& typed);
// The two bounds of a prefix search over a folded column: [fold(typed), next) where every
// folded text that starts with fold(typed) lies in between.
std::pair<QString, QString> faixaPrefixo(const QString& typed);
// A typed code: the number, or nothing when the box is empty or not a number.
std::optional<qint64> codigoDigitado(const QString& typed);

// ---- The editor

// The controls of an editor made from its entity's description: each one named and bound to
// its column, its length, mask and case set, its list shown and F2 wired; the key's box is
// the editor's code box.
class Controles {
public:
    Controles(TformCadastro* form, const Entidade& entidade);

    // The control of that name (nullptr when the description has none).
    QWidget* operator[](const QString& nome) const { return m_controles.value(nome); }
    template <class W> W* get(const QString& nome) const { return dynamic_cast<W*>(m_controles.value(nome)); }
    // The control of a column.
    QWidget* daColuna(const QString& coluna) const;

    // The control with its caption above it, over its columns of the editor's twelve.
    layouting::Item celula(const QString& nome) const;
    // A code box beside the list that names the code, under the list's caption and over its columns.
    layouting::Item par(const QString& codigo, const QString& lista) const;
    // Rows of controls by name, each under its caption over its width, on twelve equal columns.
    layouting::Grid grade(const std::vector<std::vector<QString>>& linhas) const;

    // The CEP look-up of each address of the record.
    QList<AddressBlock*> enderecos() const;

private:
    TformCadastro* m_form;
    const Entidade& m_entidade;
    QHash<QString, QWidget*> m_controles;
    QHash<QString, db::Dataset*> m_listas;
};

// Lists and searches several entities share.
namespace listas {
Lista municipios();
Lista setores();
// A lookup table of code and description (`consulta`: the lookup module's list of it): the list
// and, unless `semBusca`, its F2 search under the caption `rotulo`.
Lista tabela(const char* consulta, const char* tabela, const char* chave, const char* rotulo, bool semBusca = false);
} // namespace listas

} // namespace entidade
