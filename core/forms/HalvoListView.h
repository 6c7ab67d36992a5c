#pragma once
// The program's list view: a report-style list (check boxes, whole-row selection) that can
// paint alternate rows in a colour and sorts itself when a column title is clicked, with an
// arrow on that title. The sorted column and the direction are kept once for the whole
// program; creating a list view resets them.
#include <QColor>
#include <QTreeWidget>

class THalvoListView : public QTreeWidget {
    Q_OBJECT
    Q_PROPERTY(bool Zebrado READ zebrado WRITE setZebrado)
    Q_PROPERTY(QColor CorZebrar READ corZebrar WRITE setCorZebrar)
public:
    explicit THalvoListView(QWidget* parent = nullptr);

    bool zebrado() const { return m_zebrado; }
    void setZebrado(bool on);
    QColor corZebrar() const { return m_cor; }
    void setCorZebrar(const QColor& cor);
    // Background of a row as painted: the zebra colour on even rows (0, 2, ...), white on odd
    // ones; invalid when zebra rows are off.
    QColor corDaLinha(int row) const;

    // Sorts by the column in the current direction (neither changes).
    void OrdenaColuna(int column);
    // What a click on a column title does: reverses the direction on the same column,
    // keeps it on another, then sorts.
    void clicaColuna(int column);

    static int colunaOrdenada();
    static bool ordemAscendente();

    // Comparison of two cells: numbers as numbers, dd/MM/yyyy dates as dates, other texts
    // ignoring case and accents.
    static int comparaTextos(const QString& a, const QString& b);

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    bool m_zebrado = false;
    QColor m_cor;
};
