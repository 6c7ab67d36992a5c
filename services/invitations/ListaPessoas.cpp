/*
 * A read-only table that holds rows of texts and lets one whole row be selected at a time, with
 * the first column stretched to fill the width. Rows go in through adiciona and come out through
 * removeSelecionada, which the Delete key also triggers. The optional confirmaRemocao callback
 * sees the texts of the row and decides each removal.
 */
#include "services/invitations/ListaPessoas.h"

#include "platform/ui/Guarded.h"
#include "platform/ui/Prompter.h"

#include <QHeaderView>
#include <QKeyEvent>

ListaPessoas::ListaPessoas(const QStringList& colunas, QWidget* parent) : QTableWidget(0, int(colunas.size()), parent)
{
    setHorizontalHeaderLabels(colunas);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
}

// Missing texts give empty cells, and texts beyond the column count are dropped.
void ListaPessoas::adiciona(const QStringList& textos)
{
    const int linha = rowCount();
    insertRow(linha);
    for (int c = 0; c < columnCount(); ++c)
        setItem(linha, c, new QTableWidgetItem(textos.value(c)));
}

QStringList ListaPessoas::coluna(int indice) const
{
    QStringList out;
    for (int r = 0; r < rowCount(); ++r)
        out << (item(r, indice) ? item(r, indice)->text() : QString());
    return out;
}

QList<QStringList> ListaPessoas::linhas() const
{
    QList<QStringList> out;
    for (int r = 0; r < rowCount(); ++r) {
        QStringList l;
        for (int c = 0; c < columnCount(); ++c)
            l << (item(r, c) ? item(r, c)->text() : QString());
        out << l;
    }
    return out;
}

bool ListaPessoas::removeSelecionada()
{
    const int linha = currentRow();
    // The current row can outlive the selection, so a table with nothing selected removes nothing.
    if (linha < 0 || linha >= rowCount() || selectedItems().isEmpty())
        return false;
    if (confirmaRemocao && !confirmaRemocao(linhas().at(linha)))
        return false;
    removeRow(linha);
    return true;
}

bool ListaPessoas::perguntaRemoverDaLista(const QString& nome, QWidget* parent)
{
    return ui::message(QStringLiteral("Deseja remover ") + nome + QStringLiteral(" da lista?"), QStringLiteral("Exclusão"),
                       ui::Icon::Question, ui::Yes | ui::No, parent, ui::No)
        == ui::Yes;
}

void ListaPessoas::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete) {
        // Delete is consumed here and never reaches the base class. The removal runs under
        // ui::guard.
        ui::guard([this] { removeSelecionada(); });
        return;
    }
    QTableWidget::keyPressEvent(event);
}
