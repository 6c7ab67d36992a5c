#pragma once
// The pieces the options panels of the listings and file exports share, each control named as
// the form's filters read it, each piece a widget or a layout to place with Layouting:
//
//     using layouting::Span;
//     layouting::Grid{{QStringLiteral("Ordenar por"), cbOrdem},
//                     {Span(2, painel::grupoCombo(Panel1, QStringLiteral("Categoria"), "lcbCategoria", lcbCategoria))},
//                     {Span(2, painel::tipoImpressora(Panel1, ckMatricial, ckJato))}}
//         .attachTo(Panel1);
// The pieces come whole, so that a form places them without including their classes itself.
#include <QCheckBox>
#include <QGroupBox>
#include <QList>
#include <QRadioButton>
#include <QString>
#include <QStringList>
#include <initializer_list>

class LookupCombo;
class QLayout;
class QWidget;
namespace dbui {
class CheckList;
}

namespace painel {

// A check box named `nome` on `pai`, ticked or not.
QCheckBox* caixa(QWidget* pai, const char* nome, const QString& texto, bool marcada);

// A lookup combo named `nome` in a group box titled `titulo`.
QGroupBox* grupoCombo(QWidget* pai, const QString& titulo, const char* nome, LookupCombo*& combo);

// A radio button of a group: where the form keeps it, its name and its text.
struct Opcao {
    QRadioButton** botao;
    const char* nome;
    QString texto;
};
// Radio buttons one under another in a group box titled `titulo`, the one at `marcada` ticked.
QGroupBox* grupoOpcoes(QWidget* pai, const QString& titulo, std::initializer_list<Opcao> opcoes, int marcada);

// A list of rows to tick named `nome`, with its column titles (and widths), over the box `todos`
// (not ticked) that ticks or clears every row.
QLayout* listaMarcavel(QWidget* pai, dbui::CheckList*& lista, const char* nome, const QStringList& colunas,
                       const QList<int>& larguras, QCheckBox*& todos, const char* nomeTodos, const QString& textoTodos);

// The printer a text report is written for, side by side: "Matricial" (ticked) and "Jato/Laser".
QLayout* tipoImpressora(QWidget* pai, QRadioButton*& matricial, QRadioButton*& jato);

} // namespace painel
