#pragma once
// A read-only grid over a dataset: one row per record, whole-row selection, the current row
// following the dataset (and moving it when the user picks a row).
#include "platform/db/Dataset.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QPointer>
#include <QTableView>

namespace dbui {

struct GridColumn {
    QString field;
    QString title;            // empty: the field name
    int width = 0;            // 0: automatic
    Qt::Alignment align = {}; // none: numbers to the right, the rest to the left
};

class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatasetModel(db::Dataset* dataset, QObject* parent = nullptr);
    // No columns: every field of the dataset.
    void setColumns(const QList<GridColumn>& columns);
    QList<GridColumn> columns() const;
    db::Dataset* dataset() const { return m_dataset; }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // Datasets read a page at a time: the view asks for the next page when it reaches the end.
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    QPointer<db::Dataset> m_dataset;
    QList<GridColumn> m_columns;
};

class DBGrid : public QTableView {
    Q_OBJECT
public:
    explicit DBGrid(db::Dataset* dataset, QWidget* parent = nullptr);
    void setColumns(const QList<GridColumn>& columns);
    // Hides or shows the first column (lookup dialogs hide a numeric key there).
    void setFirstColumnVisible(bool visible);
    DatasetModel* datasetModel() const { return m_model; }
    // Text shown in a cell (row, column of the grid).
    QString cellText(int row, int column) const;

Q_SIGNALS:
    // A column title was clicked: the field of that column.
    void titleClicked(const QString& field);
    // A row was double-clicked (the dataset already stands on it).
    void rowActivated();

private:
    void followDataset();
    void applyWidths();
    DatasetModel* m_model;
    bool m_firstVisible = true;
    // The widths of the columns (declared, never narrower than their titles), measured once:
    // a reset of the model, on every move of an editor's record, only sets them again.
    QVector<int> m_widths;
    QFont m_widthsFont;
    bool m_syncing = false;
};

} // namespace dbui
