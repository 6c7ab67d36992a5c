#pragma once
// The lookup data module: read-only queries that the lookup combos of every form bind to.
// They start closed; a form asks for the ones it needs (query() opens a closed one), and the
// editors of the looked-up tables announce their changes:
//
//   combo->setModel(forms::instance<TdmPesquisas>()->query("qryCategoriaLookup"));
//   forms::instance<TdmPesquisas>()->refresh("Categorias");      // after saving or deleting a category
//
// refresh() takes a table name (every open query that reads the table) or a query name. The
// slot tableChanged() does the same, for editors that signal their changes. A refreshed query
// is only marked stale: a model no view shows is read again when next used (query(),
// refreshIfStale(), or its rows asked for); a model some view shows is read again once, when
// the program is next idle, however many changes came before. So saving a member no longer
// runs every member lookup at once.
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

class QSqlQueryModel;
namespace db {
class Dataset;
}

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

    // The rows of a lookup as one read-only dataset that every combo showing them shares
    // (through dbui::LookupListModel, never copied item by item): opened when first asked
    // for, read again when the program is next idle after its tables change; nullptr for an
    // unknown name.
    db::Dataset* list(const QString& name);

    // Marks stale the open queries that read the table (or the query of that name).
    void refresh(const QString& tableOrQuery);
    // Reads a stale query again now; false when it was not stale.
    bool refreshIfStale(const QString& name);
    bool isStale(const QString& name) const;
    // Closes every query (the connection is about to close) / marks the open ones stale.
    void closeAll();
    void refreshAll();

public Q_SLOTS:
    void tableChanged(const QString& table) { refresh(table); }

private:
    class Model;
    void run(const QString& name, QSqlQueryModel* model);
    void markStale(const QString& name);
    QHash<QString, Model*> m_models;
    QSet<QString> m_reopen;
    QHash<QString, db::Dataset*> m_lists;
};

// The shared list of a lookup (see TdmPesquisas::list); without the data module (a tool or
// a test) a list of the lookup's query owned by `owner`. Opened; nullptr for an unknown name.
db::Dataset* listaPesquisa(const QString& name, QObject* owner);
