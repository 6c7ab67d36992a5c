#pragma once
// The lookup data module: read-only queries that the lookup combos of every form bind to.
// They start closed; a form asks for the ones it needs (query() opens a closed one), and the
// editors of the looked-up tables refresh them after a change:
//
//   combo->setModel(dmPesquisas->query("qryCategoriaLookup"));
//   dmPesquisas->refresh("Categorias");      // after saving or deleting a category
//
// refresh() takes a table name (every open query that reads the table is run again) or a
// query name. The slot tableChanged() does the same, for editors that signal their changes.
#include <QHash>
#include <QSet>
#include <QObject>
#include <QString>
#include <QStringList>

class QSqlQueryModel;

class TdmPesquisas : public QObject {
    Q_OBJECT
public:
    explicit TdmPesquisas(QObject* parent = nullptr);
    ~TdmPesquisas() override;

    // The model of a query, opened when closed; nullptr for an unknown name.
    QSqlQueryModel* query(const QString& name);
    bool isOpen(const QString& name) const;
    // The query's text and the tables it reads.
    static QString sql(const QString& name);
    static QStringList tables(const QString& name);
    static QStringList names();

    // Runs again the open queries that read the table (or the query of that name).
    void refresh(const QString& tableOrQuery);
    // Closes every query (the connection is about to close) / runs the open ones again.
    void closeAll();
    void refreshAll();

public Q_SLOTS:
    void tableChanged(const QString& table) { refresh(table); }

private:
    void run(const QString& name, QSqlQueryModel* model);
    QHash<QString, QSqlQueryModel*> m_models;
    QSet<QString> m_reopen;
};

extern TdmPesquisas* dmPesquisas;
