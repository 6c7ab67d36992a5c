/*
 * Turns an entidade::Consulta description into a working lookup form. The constructor makes one
 * filter box per filter through the base form's factories, so each box already runs a search when
 * it changes. It keeps each box in m_caixas under the filter's name and hands the grid its columns
 * along with the orders their titles set. valores reads the boxes back for query(), and
 * caixasEmLinhas lays them out in the description's order.
 */
#include "core/forms/EntityLookup.h"

#include "core/forms/LookupCombo.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

EntityLookupForm::EntityLookupForm(QWidget* parent, const QString& name, const QString& title, QSize size,
                                   entidade::Consulta consulta, Qt::WindowFlags extraFlags)
    : FilterLookupForm(parent, name, title, size, extraFlags), m_consulta(std::move(consulta))
{
    using entidade::Busca;
    // The first declared order is the default; with no orders Ordem stays empty.
    if (!m_consulta.ordens.isEmpty())
        Ordem = m_consulta.ordens.first().nome;
    for (const entidade::Filtro& f : m_consulta.filtros) {
        // The base factories take a const char*, so the widget's object name is rebuilt from these
        // Latin-1 bytes, while m_caixas keeps f.nome itself as the key.
        const QByteArray nome = f.nome.toLatin1();
        QWidget* w = nullptr;
        switch (f.busca) {
        case Busca::Codigo:
        case Busca::CodigoNaoZero:
            // Both code kinds get the digits-only box: empty or at most nine digits.
            w = textFilter(nome.constData(), true);
            break;
        case Busca::Prefixo:
        case Busca::PrefixoDobrado:
            w = textFilter(nome.constData());
            break;
        case Busca::Igual: {
            LookupCombo* c = comboFilter(nome.constData(), f.lista.consulta);
            if (!f.lista.pesquisa.isEmpty())
                c->searchWith(f.lista.pesquisa);
            w = c;
            break;
        }
        case Busca::Marcado: {
            QCheckBox* b = checkFilter(nome.constData(), f.rotulo);
            // The partial state means "no filter", and valores leaves it out; setting it
            // programmatically emits no clicked, so it starts no search.
            b->setTristate(true);
            b->setCheckState(Qt::PartiallyChecked);
            w = b;
            break;
        }
        // Somente makes no box, so it has no entry in m_caixas, no value and no place in
        // caixasEmLinhas.
        case Busca::Somente:
            break;
        }
        if (w)
            m_caixas.insert(f.nome, w);
    }
    QList<dbui::GridColumn> colunas;
    QHash<QString, QString> ordemDoTitulo;
    for (const entidade::Coluna& c : m_consulta.colunas) {
        colunas.append({c.campo, c.titulo, c.largura});
        // Only columns with an order get an entry; for other fields the lookup answers an empty
        // string, and setColumns then ignores the title click.
        if (!c.ordem.isEmpty())
            ordemDoTitulo.insert(c.campo, c.ordem);
    }
    // The lambda holds its own copy of the map, so it outlives this constructor.
    setColumns(colunas, [ordemDoTitulo](const QString& field) { return ordemDoTitulo.value(field); });
}

entidade::Valores EntityLookupForm::valores() const
{
    entidade::Valores v;
    for (auto it = m_caixas.cbegin(); it != m_caixas.cend(); ++it) {
        // Line edits give their text, even when it is empty; combos give their key; check boxes
        // give a bool only when checked or unchecked.
        if (auto* e = qobject_cast<QLineEdit*>(it.value()))
            v.insert(it.key(), e->text());
        else if (auto* c = qobject_cast<LookupCombo*>(it.value()))
            v.insert(it.key(), c->key());
        else if (auto* b = qobject_cast<QCheckBox*>(it.value()); b && b->checkState() != Qt::PartiallyChecked)
            v.insert(it.key(), b->checkState() == Qt::Checked);
    }
    return v;
}

QGridLayout* EntityLookupForm::caixasEmLinhas(int porLinha) const
{
    // The layout and its labels have no parent until the caller installs the layout.
    auto* grade = new QGridLayout;
    int n = 0;
    for (const entidade::Filtro& f : m_consulta.filtros) {
        QWidget* w = m_caixas.value(f.nome);
        if (!w)
            continue;
        auto* l = new QLabel(f.rotulo);
        l->setBuddy(w);
        // Each box takes two rows, caption above box. With porLinha 3 and n 4, the caption goes in
        // row 2 and the box in row 3, column 1; porLinha must be at least 1.
        grade->addWidget(l, (n / porLinha) * 2, n % porLinha);
        grade->addWidget(w, (n / porLinha) * 2 + 1, n % porLinha);
        ++n;
    }
    return grade;
}
