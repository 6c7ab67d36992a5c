#pragma once
// A combo of keys and texts that is bound to no record: the filter combos of the pickers.
// It starts empty (no choice); Delete empties it; F2 asks for a search.
#include <QComboBox>
#include <QVariant>

class ComboChave : public QComboBox {
    Q_OBJECT
public:
    explicit ComboChave(QWidget* parent = nullptr);
    // Fills the list from a fixed query of the program: first column the key, second the text.
    void carrega(const QString& sql);
    // The chosen key; invalid when nothing is chosen.
    QVariant chave() const;
    // Chooses the row of that key (none when the key is not listed) and says so (escolhido).
    void setChave(const QVariant& chave);
    void limpa() { setChave(QVariant()); }

Q_SIGNALS:
    // The user chose a row or emptied the combo.
    void escolhido();
    void searchRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
