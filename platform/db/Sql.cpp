/*
 * Builds shared pieces of SQL text and turns database refusals into Portuguese sentences. Helpers
 * return text with "?" marks and push the values into the caller's parameter list in mark order.
 * refusalMessage words a refused write from the error text, the column labels and the installed
 * table wording, and takes the tables that block a delete as found by referringTables.
 */
#include "platform/db/Sql.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>

namespace db {

namespace {

// Accepts only a letter or underscore followed by letters, digits, underscores or slashes, so a
// name can never carry a double quote out of its quoting; anything else throws Error before any
// SQL is built.
QString checkedName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_/]*$"));
    if (!plain.match(name).hasMatch())
        throw Error(QStringLiteral("Nome inválido de tabela ou campo: %1").arg(name));
    return u'"' + name + u'"';
}

// The column a constraint message names ("UNIQUE constraint failed: Socios.CPF" -> "CPF").
QStringList columnsOf(const QString& text, const QString& prefix)
{
    // No prefix in the text gives an empty list; after it, each comma-separated piece is trimmed,
    // cut at its first space and stripped of everything up to its last dot, so "failed:
    // Socios.CPF, Socios.Nome" gives CPF and Nome.
    const qsizetype at = text.indexOf(prefix);
    if (at < 0)
        return {};
    QStringList out;
    const QStringList parts = text.mid(at + prefix.size()).split(u',');
    for (QString p : parts) {
        p = p.trimmed();
        const qsizetype space = p.indexOf(u' ');
        if (space >= 0)
            p = p.left(space);
        out << p.section(u'.', -1);
    }
    return out;
}

} // namespace

// Example: column "Id" with values 4 and 9 gives "Id IN (?, ?)" and appends 4 then 9 to params, so
// the returned text must stand where those values fall in the caller's order.
QString inList(const QString& column, const QList<qint64>& values, QVariantList& params)
{
    if (values.isEmpty())
        return QStringLiteral("0");
    QString marks;
    marks.reserve(values.size() * 3);
    for (qsizetype i = 0; i < values.size(); ++i) {
        marks += i ? QStringLiteral(", ?") : QStringLiteral("?");
        params << values.at(i);
    }
    return column + QStringLiteral(" IN (") + marks + u')';
}

// The negative divisor lets fromDate come first in the text while the result stays positive, and
// integer division truncates toward zero: from 19900615 to 20250614 gives -349999 / -10000 = 34,
// and to 20250615 gives 35.
QString completedYears(const QString& fromDate, const QString& toDate)
{
    // yyyymmdd of the later date minus that of the earlier, in whole ten-thousands: each date
    // appears once, so "?" marks bind once.
    return QStringLiteral("((CAST(strftime('%Y%m%d', %1) AS INTEGER) - CAST(strftime('%Y%m%d', %2) AS INTEGER)) / -10000)")
        .arg(fromDate, toDate);
}

QString firstOfMonth(const QString& date)
{
    return QStringLiteral("date(%1, 'start of month')").arg(date);
}

namespace {
std::function<QString(const QString&)>& wording()
{
    // Empty until setTableWording installs a function; one wording serves the whole program.
    static std::function<QString(const QString&)> w;
    return w;
}
} // namespace

void setTableWording(std::function<QString(const QString&)> wordingOf)
{
    wording() = std::move(wordingOf);
}

QString tableWording(const QString& table)
{
    return wording() ? wording()(table) : table;
}

QStringList referringTables(const QString& table, const QStringList& keyColumns, const QVariantList& key)
{
    QStringList out;
    QSqlQuery tables = exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"));
    QStringList names;
    while (tables.next())
        names << tables.value(0).toString();
    for (const QString& child : names) {
        // One relation may have several columns (id, seq ...).
        QSqlQuery fk = exec(
            QStringLiteral("SELECT id, \"table\", \"from\", \"to\" FROM pragma_foreign_key_list(?) ORDER BY id, seq"), {child});
        QHash<int, QList<QPair<QString, QString>>> relations;
        QList<int> order;
        while (fk.next()) {
            if (fk.value(1).toString().compare(table, Qt::CaseInsensitive) != 0)
                continue;
            const int id = fk.value(0).toInt();
            if (!relations.contains(id))
                order << id;
            relations[id].append({fk.value(2).toString(), fk.value(3).toString()});
        }
        for (int id : order) {
            QStringList where;
            QVariantList params;
            bool usable = true;
            for (const auto& [from, to] : relations.value(id)) {
                // An empty parent column means the relation names the parent's key implicitly,
                // taken as the key column only when exactly one is given; a parent column missing
                // from keyColumns, or without a value in key, skips the whole relation.
                const QString parentColumn = to.isEmpty() && keyColumns.size() == 1 ? keyColumns.first() : to;
                qsizetype k = -1;
                for (qsizetype i = 0; i < keyColumns.size(); ++i)
                    if (keyColumns.at(i).compare(parentColumn, Qt::CaseInsensitive) == 0)
                        k = i;
                if (k < 0 || k >= key.size()) {
                    usable = false;
                    break;
                }
                where << checkedName(from) + QStringLiteral(" = ?");
                params << key.at(k);
            }
            if (!usable || where.isEmpty())
                continue;
            const QVariant found = scalar(
                QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1").arg(checkedName(child), where.join(QStringLiteral(" AND "))),
                params);
            // A child is listed once, however many of its relations match; a valid value from the
            // lookup means a referring row exists.
            if (found.isValid() && !out.contains(child))
                out << child;
        }
    }
    out.sort(Qt::CaseInsensitive);
    return out;
}

QString refusalMessage(const Error& error, const QString& table, bool deleting, const QStringList& blocking,
                       const QHash<QString, QString>& labels)
{
    // Maps each column to its label, looked up by the lower-cased name; a column without a label
    // keeps its own name.
    const auto named = [&labels](QStringList columns) {
        for (QString& column : columns)
            column = labels.value(column.toLower(), column);
        return columns;
    };
    // Columns are parsed from the driver's text; the error's own message is used when the driver
    // gave none.
    const QString text = error.databaseText().isEmpty() ? error.message() : error.databaseText();
    if (error.isForeignKeyViolation()) {
        if (deleting) {
            if (blocking.isEmpty())
                return QStringLiteral("Este registro não pode ser excluído porque outros registros dependem dele.");
            QStringList words;
            for (const QString& t : blocking)
                words << tableWording(t);
            // Example: dependentes, mensalidades, recibos becomes "dependentes, mensalidades e
            // recibos"; a single table has no comma and stays as it is.
            QString list = words.join(QStringLiteral(", "));
            const qsizetype last = list.lastIndexOf(QStringLiteral(", "));
            if (last >= 0)
                list.replace(last, 2, QStringLiteral(" e "));
            return QStringLiteral("Este registro não pode ser excluído porque ainda tem %1 ligados a ele.\n"
                                  "Exclua-os antes ou marque o registro como inativo.")
                .arg(list);
        }
        return QStringLiteral("O registro não pode ser gravado: um código informado não existe no cadastro a que se refere.");
    }
    if (error.isUniqueViolation()) {
        const QStringList columns = named(columnsOf(text, QStringLiteral("UNIQUE constraint failed:")));
        if (columns.isEmpty())
            return QStringLiteral("Já existe um registro com este código.");
        return QStringLiteral("Já existe um registro com %1 %2.")
            .arg(columns.size() == 1 ? QStringLiteral("este valor em") : QStringLiteral("estes valores em"),
                 columns.join(QStringLiteral(", ")));
    }
    if (text.contains(QLatin1String("NOT NULL constraint failed"))) {
        const QStringList columns = named(columnsOf(text, QStringLiteral("NOT NULL constraint failed:")));
        // With no column parsed, value(0) gives an empty string and the sentence names no field.
        return QStringLiteral("O campo %1 não pode ficar em branco.").arg(columns.value(0));
    }
    if (text.contains(QLatin1String("CHECK constraint failed")))
        return QStringLiteral("O registro não pode ser gravado: um valor informado não é permitido.\n(%1)").arg(text);
    Q_UNUSED(table);
    return error.message();
}

} // namespace db
