#pragma once
// The program's list view: a report-style list (check boxes, whole-row selection) that can
// paint alternate rows in a colour and sorts itself when a column title is clicked, with an
// arrow on that title. Each list view keeps its own sorted column and direction: a new one
// starts unsorted and ascending, and sorting one list never turns another.
//
// The rows live in a plain table model (texts per column, a tick, a value of the caller's);
// the view shows them through a sort proxy that only keeps an order of the rows. A sort reads
// each cell of the column once into a sort key (its number, its date, its UTF-8 bytes), so a
// list of 100,000 rows fills and sorts without a widget item per row.
//
//   list->setColumns({"Código", "Nome"}, {80, 280});
//   list->addRows(rows);                      // one insertion for many rows
//   list->setChecked(0, true);                // rows are counted as shown (sorted)
#include <QAbstractProxyModel>
#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>
#include <QTreeView>
#include <memory>
#include <vector>

// The rows of a list view, in the order they were added.
class THalvoListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit THalvoListModel(QObject* parent = nullptr);

    void setColumns(const QStringList& titles);
    // Rows may carry a tick in their first column.
    void setCheckable(bool on);
    bool checkable() const { return m_checkable; }

    int addRow(const QStringList& texts, const QVariant& data = {});
    void addRows(const QList<QStringList>& rows);
    void clear();

    QString text(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Row {
        QStringList texts;
        QVariant data;
        bool checked = false;
    };
    std::vector<Row> m_rows;
    QStringList m_titles;
    bool m_checkable = false;
};

// An order of the source's rows. sort() computes each row's key once and keeps rows of equal
// keys in their present order; rows added later come last until the next sort.
class THalvoSortProxy : public QAbstractProxyModel {
    Q_OBJECT
public:
    explicit THalvoSortProxy(QObject* parent = nullptr);
    ~THalvoSortProxy() override;

    void setSourceModel(QAbstractItemModel* source) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Keys;
    void rebuild();
    void sourceRowsAboutToBeInserted(const QModelIndex& parent, int first, int last);
    void sourceRowsInserted(const QModelIndex& parent, int first, int last);
    void sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles);
    void forgetKeys();

    std::vector<int> m_order;     // shown row -> source row
    std::vector<int> m_position;  // source row -> shown row
    std::unique_ptr<Keys> m_keys; // the last sorted column's keys, while its cells stay as they were
    QList<QMetaObject::Connection> m_connections;
};

class THalvoListView : public QTreeView {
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

    // The column last sorted by a title click (-1: none yet) and the direction of the next sort.
    int colunaOrdenada() const { return m_coluna; }
    bool ordemAscendente() const { return m_ascendente; }

    // Comparison of two cells: numbers as numbers, dd/MM/yyyy dates as dates, other texts
    // ignoring case and accents.
    static int comparaTextos(const QString& a, const QString& b);

    // Filling in code. Titles and widths in pixels; ticks in the first column.
    void setColumns(const QStringList& titles, const QList<int>& widths = {});
    void setCheckBoxes(bool on);
    int addRow(const QStringList& texts, const QVariant& data = {});
    void addRows(const QList<QStringList>& rows);
    void clearRows();

    // Rows as shown (after a sort).
    int rowCount() const;
    QString text(int row, int column) const;
    QVariant rowData(int row) const;
    bool isChecked(int row) const;
    void setChecked(int row, bool checked);
    int currentRow() const; // -1 when none
    void setCurrentRow(int row);

    THalvoListModel* listModel() const { return m_model; }
    THalvoSortProxy* sortProxy() const { return m_proxy; }

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QModelIndex shown(int row, int column = 0) const;

    bool m_zebrado = false;
    QColor m_cor;
    int m_coluna = -1;
    bool m_ascendente = true;
    THalvoListModel* m_model;
    THalvoSortProxy* m_proxy;
};
