#pragma once
// The lists of people typed on the slips and invitations (companions, guests, players): rows
// of texts in the order typed, Delete removing the selected row after a question.
#include <QTableWidget>

#include <functional>

class ListaPessoas : public QTableWidget {
    Q_OBJECT
public:
    ListaPessoas(const QStringList& colunas, QWidget* parent = nullptr);

    void adiciona(const QStringList& textos);
    // The texts of a column, top to bottom.
    QStringList coluna(int indice) const;
    QList<QStringList> linhas() const;
    void limpa() { setRowCount(0); }
    // Removes the selected row when the question (of that row's texts) is answered Yes; without
    // a question the row goes at once. False when nothing was removed.
    bool removeSelecionada();
    std::function<bool(const QStringList& linha)> confirmaRemocao;

    // "Deseja remover <name> da lista?" (title "Exclusão", No the default).
    static bool perguntaRemoverDaLista(const QString& nome, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
