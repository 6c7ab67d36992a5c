/*
 * Builds the option pieces shared by report panels: check boxes, a lookup combo in a group box,
 * radio groups, a tickable list with its select-all box, and the printer choice. Each control is
 * created on its parent and named, then handed back as the returned widget or layout and through
 * reference or pointer arguments, so the form's own fields point at the new controls.
 */
#include "core/forms/PainelOpcoes.h"

#include "core/forms/LookupCombo.h"
#include "platform/dbui/CheckList.h"
#include "platform/ui/Layouting.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace painel {

QCheckBox* caixa(QWidget* pai, const char* nome, const QString& texto, bool marcada)
{
    auto* c = new QCheckBox(texto, pai);
    c->setObjectName(QLatin1String(nome));
    c->setChecked(marcada);
    return c;
}

QGroupBox* grupoCombo(QWidget* pai, const QString& titulo, const char* nome, LookupCombo*& combo)
{
    auto* grupo = new QGroupBox(titulo, pai);
    // The combo is parented to the group and stored through the reference before the group is
    // returned.
    combo = new LookupCombo(grupo);
    combo->setObjectName(QLatin1String(nome));
    layouting::Column{combo}.attachTo(grupo);
    return grupo;
}

QGroupBox* grupoOpcoes(QWidget* pai, const QString& titulo, std::initializer_list<Opcao> opcoes, int marcada)
{
    auto* grupo = new QGroupBox(titulo, pai);
    auto* coluna = new QVBoxLayout(grupo);
    int i = 0;
    // Each Opcao's botao receives its new button, so the form's field points at it.
    for (const Opcao& o : opcoes) {
        auto* b = new QRadioButton(o.texto, grupo);
        b->setObjectName(QLatin1String(o.nome));
        // Only the option at position marcada is ticked, and an index outside the list ticks none.
        b->setChecked(i++ == marcada);
        coluna->addWidget(b);
        *o.botao = b;
    }
    return grupo;
}

QLayout* listaMarcavel(QWidget* pai, dbui::CheckList*& lista, const char* nome, const QStringList& colunas,
                       const QList<int>& larguras, QCheckBox*& todos, const char* nomeTodos, const QString& textoTodos)
{
    lista = new dbui::CheckList(pai);
    lista->setObjectName(QLatin1String(nome));
    lista->setColumns(colunas, larguras);
    todos = caixa(pai, nomeTodos, textoTodos, false);
    lista->bindSelectAll(todos);
    return layouting::Column{lista, todos}.take();
}

QLayout* tipoImpressora(QWidget* pai, QRadioButton*& matricial, QRadioButton*& jato)
{
    matricial = new QRadioButton(QStringLiteral("Matricial"), pai);
    matricial->setObjectName(QStringLiteral("ckMatricial"));
    // The dot-matrix printer starts as the choice.
    matricial->setChecked(true);
    jato = new QRadioButton(QStringLiteral("Jato/Laser"), pai);
    jato->setObjectName(QStringLiteral("ckJato"));
    return layouting::Row{matricial, jato}.take();
}

} // namespace painel
