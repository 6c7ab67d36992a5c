/*
 * Implements the list view's three layers: a table model that stores rows as added, a proxy that
 * keeps only a permutation of those rows, and the tree view that owns both and speaks in shown
 * rows. The model announces every change through the standard insert, remove, reset and
 * dataChanged signals, and the proxy reacts to each one. Appends extend the order at the bottom;
 * other row changes reset it to source order. A sort builds one key per cell of its column and
 * keeps those keys until that column's text changes, a column is removed or the rows are rebuilt.
 * The view forwards filling calls to the model and reads rows through the proxy, so row numbers
 * callers see are always in shown order.
 */
#include "core/forms/HalvoListView.h"

#include "platform/db/Database.h"

#include <QDate>
#include <QHeaderView>
#include <QPainter>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <numeric>
#include <optional>
#include <string>

namespace {

// Only ASCII '0' to '9' count, so the later char(c.unicode()) copy of each accepted character is
// exact.
bool isDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// A number as the lists show it: "12", "-3.5" (a decimal point), or the Brazilian way with
// thousands grouped by dots and a decimal comma ("1.234,56"). Anything else is no number.
std::optional<double> asNumber(QStringView text)
{
    const QStringView t = text.trimmed();
    const qsizetype n = t.size();
    qsizetype i = 0;
    if (i < n && t[i] == u'-')
        ++i;
    const qsizetype start = i;
    while (i < n && isDigit(t[i]))
        ++i;
    // A leading minus with no digits ("-", "-,5") or a leading separator (".5") is no number.
    const qsizetype integerDigits = i - start;
    if (integerDigits == 0)
        return std::nullopt;
    bool decimalPoint = false;
    if (i < n && t[i] == u'.') {
        qsizetype j = i + 1;
        while (j < n && isDigit(t[j]))
            ++j;
        // One dot followed only by digits to the end is a decimal point: "1.5" and "1.234" both
        // read as 1.5 and 1.234, never as 1234.
        if (j > i + 1 && j == n) {
            decimalPoint = true; // "1.5", "1.234": a plain decimal number
            i = j;
        } else {
            // Otherwise the dot must start a thousands group, so the part before it has at most
            // three digits ("1234.567,8" is no number).
            if (integerDigits > 3)
                return std::nullopt;
            // Skips each ".ddd" group that is not followed by a fourth digit. "1.234,56": i goes
            // from 1 to 5 and stops at the comma; "12.5,3" matches no group and fails on the dot
            // below.
            while (i + 3 < n && t[i] == u'.' && isDigit(t[i + 1]) && isDigit(t[i + 2]) && isDigit(t[i + 3])
                   && !(i + 4 < n && isDigit(t[i + 4])))
                i += 4;
            if (i < n && t[i] == u'.')
                return std::nullopt;
        }
    }
    // A decimal comma is allowed only after thousands groups or plain digits, and needs at least
    // one digit after it ("1," is no number).
    if (!decimalPoint && i < n && t[i] == u',') {
        qsizetype j = i + 1;
        while (j < n && isDigit(t[j]))
            ++j;
        if (j == i + 1)
            return std::nullopt;
        i = j;
    }
    if (i != n)
        return std::nullopt;
    // The digits with a decimal point, read the same way whatever the locale.
    std::string plain;
    plain.reserve(size_t(n));
    // Grouping dots become NUL bytes and are removed next, and the comma becomes a point:
    // "1.234,56" becomes "1234.56", which from_chars reads without looking at the locale.
    for (QChar c : t) {
        if (c == u'.')
            plain += decimalPoint ? '.' : '\0';
        else if (c == u',')
            plain += '.';
        else
            plain += char(c.unicode());
    }
    plain.erase(std::remove(plain.begin(), plain.end(), '\0'), plain.end());
    double value = 0;
    const auto result = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (result.ec != std::errc())
        return std::nullopt;
    return value;
}

// A dd/MM/yyyy date as its day number; nothing when the text is no such date.
std::optional<qint64> asDay(const QString& text)
{
    const QStringView t = QStringView(text).trimmed();
    // The fast path for exactly ten characters reads the digits directly. An impossible date here
    // such as "31/02/2024" is rejected by QDate and is not retried with dates::fromBr.
    if (t.size() == 10 && t[2] == u'/' && t[5] == u'/') {
        int v[8];
        int k = 0;
        for (qsizetype i : {0, 1, 3, 4, 6, 7, 8, 9}) {
            if (!isDigit(t[i]))
                return std::nullopt;
            v[k++] = t[i].unicode() - '0';
        }
        const QDate d(v[4] * 1000 + v[5] * 100 + v[6] * 10 + v[7], v[2] * 10 + v[3], v[0] * 10 + v[1]);
        if (!d.isValid())
            return std::nullopt;
        return d.toJulianDay();
    }
    // Texts without a slash never reach dates::fromBr, so most cells of a name or number column
    // cost only this scan.
    if (!t.contains(u'/'))
        return std::nullopt;
    const QDate d = dates::fromBr(text);
    if (!d.isValid())
        return std::nullopt;
    return d.toJulianDay();
}

// The sort keys of a column's cells: each cell's number, its date, and its text folded once
// (no accents, no case, as UTF-8, whose bytes order like the folded characters), with the text
// itself kept to break ties the way the Portuguese collation does. The texts live in one
// buffer; the sort moves small records holding the first eight folded bytes, so most
// comparisons never leave them.
class CellKeys {
public:
    // A record is what stable_sort moves: the key fields it compares first plus the source row,
    // which leads back to the full folded and original bytes in the Cell.
    struct Record {
        // With the first byte in the highest bits, comparing two prefixes as integers orders them
        // as memcmp orders their first eight bytes. "ana" and "anabela" differ at the fourth byte,
        // 0 against 'b'.
        quint64 prefix; // the first eight folded bytes, big-endian, zero-padded
        double number;
        qint32 day;
        qint32 row;
        // Both bits may be clear; a cell with a number or a date still compares as text against a
        // cell that lacks the same kind.
        quint8 kind; // bit 0: a number, bit 1: a date
    };

    int size() const { return int(m_cells.size()); }
    void reserve(int n) { m_cells.reserve(size_t(n)); }

    // Cells must be added in source row order, because record(row) and compare() find a cell by
    // its index in m_cells.
    void add(const QString& text)
    {
        Cell cell;
        if (const auto number = asNumber(text)) {
            cell.number = *number;
            cell.kind |= 1;
        }
        if (const auto day = asDay(text)) {
            cell.day = qint32(*day);
            cell.kind |= 2;
        }
        const QByteArray folded = db::fold(text).toUtf8();
        const QByteArray bytes = text.toUtf8();
        // Offsets, not pointers, are kept because m_bytes reallocates as later cells are appended.
        cell.foldedAt = m_bytes.size();
        cell.foldedSize = quint32(folded.size());
        m_bytes.append(folded.constData(), size_t(folded.size()));
        cell.textAt = m_bytes.size();
        cell.textSize = quint32(bytes.size());
        m_bytes.append(bytes.constData(), size_t(bytes.size()));
        for (int i = 0; i < 8; ++i)
            cell.prefix = (cell.prefix << 8) | (i < folded.size() ? quint8(folded[i]) : 0);
        m_cells.push_back(cell);
    }

    Record record(int row) const
    {
        const Cell& c = m_cells[size_t(row)];
        return {c.prefix, c.number, c.day, row, c.kind};
    }

    // Numbers as numbers when both are, dates as dates when both are, texts otherwise.
    int compare(const Record& x, const Record& y) const
    {
        // Equal numbers or equal dates return 0 even when their texts differ, for example "1,0"
        // and "1"; the stable sort then keeps their present order.
        if (x.kind & y.kind & 1)
            return x.number < y.number ? -1 : (x.number > y.number ? 1 : 0);
        if (x.kind & y.kind & 2)
            return x.day < y.day ? -1 : (x.day > y.day ? 1 : 0);
        if (x.prefix != y.prefix)
            return x.prefix < y.prefix ? -1 : 1;
        const Cell& a = m_cells[size_t(x.row)];
        const Cell& b = m_cells[size_t(y.row)];
        const quint32 common = qMin(a.foldedSize, b.foldedSize);
        // Reached only when the eight-byte prefixes are equal. The common part is compared first,
        // then the shorter folded text sorts first.
        const int c = common > 0 ? std::memcmp(m_bytes.data() + a.foldedAt, m_bytes.data() + b.foldedAt, common) : 0;
        if (c != 0)
            return c < 0 ? -1 : 1;
        if (a.foldedSize != b.foldedSize)
            return a.foldedSize < b.foldedSize ? -1 : 1;
        // Only texts that fold to identical bytes, which per the class comment means they differ
        // only in case or accents, reach the comparison of the original bytes.
        return db::compareUtf8(m_bytes.data() + a.textAt, int(a.textSize), m_bytes.data() + b.textAt, int(b.textSize));
    }

private:
    struct Cell {
        quint64 prefix = 0;
        double number = 0;
        size_t foldedAt = 0;
        size_t textAt = 0;
        quint32 foldedSize = 0;
        quint32 textSize = 0;
        qint32 day = 0;
        quint8 kind = 0;
    };
    std::vector<Cell> m_cells;
    std::string m_bytes;
};

// An empty role list is Qt's way of saying that every role may have changed.
bool touchesText(const QList<int>& roles)
{
    return roles.isEmpty() || roles.contains(Qt::DisplayRole) || roles.contains(Qt::EditRole);
}

} // namespace

// ---------------------------------------------------------------- rows

THalvoListModel::THalvoListModel(QObject* parent) : QAbstractTableModel(parent)
{
}

void THalvoListModel::setColumns(const QStringList& titles)
{
    // Only the difference in column count is announced as an insertion or removal, so the proxy
    // can mirror it. Each row's texts are not resized: text() and data() answer an empty string
    // for a column a row does not have.
    const int before = int(m_titles.size());
    const int after = int(titles.size());
    if (after > before) {
        beginInsertColumns({}, before, after - 1);
        m_titles = titles;
        endInsertColumns();
    } else if (after < before) {
        beginRemoveColumns({}, after, before - 1);
        m_titles = titles;
        endRemoveColumns();
    } else {
        m_titles = titles;
    }
    // Titles of columns that already existed may have changed, so every header section is
    // refreshed.
    if (after > 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, after - 1);
}

void THalvoListModel::setCheckable(bool on)
{
    m_checkable = on;
    // Only column 0 carries the tick, so only that column is refreshed.
    if (!m_rows.empty())
        Q_EMIT dataChanged(index(0, 0), index(int(m_rows.size()) - 1, 0), {Qt::CheckStateRole});
}

int THalvoListModel::addRow(const QStringList& texts, const QVariant& data)
{
    const int row = int(m_rows.size());
    beginInsertRows({}, row, row);
    m_rows.push_back({texts, data, false});
    endInsertRows();
    return row;
}

// The whole batch is one insertion, so the proxy takes its append path once rather than once per
// row. Rows added this way carry no user data.
void THalvoListModel::addRows(const QList<QStringList>& rows)
{
    if (rows.isEmpty())
        return;
    const int first = int(m_rows.size());
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    m_rows.reserve(m_rows.size() + size_t(rows.size()));
    for (const QStringList& texts : rows)
        m_rows.push_back({texts, {}, false});
    endInsertRows();
}

void THalvoListModel::clear()
{
    // A reset makes the proxy rebuild its order and drop its sort keys.
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

QString THalvoListModel::text(int row, int column) const
{
    if (row < 0 || size_t(row) >= m_rows.size())
        return {};
    return m_rows[size_t(row)].texts.value(column);
}

int THalvoListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int THalvoListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_titles.size());
}

QVariant THalvoListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || size_t(index.row()) >= m_rows.size())
        return {};
    const Row& row = m_rows[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return row.texts.value(index.column());
    case Qt::CheckStateRole:
        if (m_checkable && index.column() == 0)
            return row.checked ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::UserRole:
        return row.data;
    default:
        return {};
    }
}

bool THalvoListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || size_t(index.row()) >= m_rows.size())
        return false;
    Row& row = m_rows[size_t(index.row())];
    if (role == Qt::CheckStateRole && index.column() == 0) {
        row.checked = value.toInt() == Qt::Checked;
        Q_EMIT dataChanged(index, index, {Qt::CheckStateRole});
        return true;
    }
    if (role == Qt::UserRole) {
        row.data = value;
        Q_EMIT dataChanged(index, index, {Qt::UserRole});
        return true;
    }
    if (role == Qt::EditRole || role == Qt::DisplayRole) {
        // Setting a column beyond a row's texts first pads them with empty strings.
        while (row.texts.size() <= index.column())
            row.texts << QString();
        row.texts[index.column()] = value.toString();
        Q_EMIT dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
        return true;
    }
    return false;
}

Qt::ItemFlags THalvoListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (m_checkable && index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant THalvoListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_titles.value(section);
    return {};
}

// ---------------------------------------------------------------- order

struct THalvoSortProxy::Keys {
    int column = -1;
    CellKeys cells; // by source row
};

THalvoSortProxy::THalvoSortProxy(QObject* parent) : QAbstractProxyModel(parent)
{
}

THalvoSortProxy::~THalvoSortProxy() = default;

void THalvoSortProxy::setSourceModel(QAbstractItemModel* source)
{
    beginResetModel();
    // Connections to a previous source are dropped so its signals can no longer reach this proxy.
    for (const QMetaObject::Connection& c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    QAbstractProxyModel::setSourceModel(source);
    if (source) {
        m_connections << connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
                                 &THalvoSortProxy::sourceRowsAboutToBeInserted)
                      << connect(source, &QAbstractItemModel::rowsInserted, this, &THalvoSortProxy::sourceRowsInserted)
                      << connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this] { beginResetModel(); })
                      << connect(source, &QAbstractItemModel::rowsRemoved, this,
                                 [this] {
                                     rebuild();
                                     endResetModel();
                                 })
                      << connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); })
                      << connect(source, &QAbstractItemModel::modelReset, this,
                                 [this] {
                                     rebuild();
                                     endResetModel();
                                 })
                      << connect(source, &QAbstractItemModel::columnsAboutToBeInserted, this,
                                 [this](const QModelIndex&, int first, int last) { beginInsertColumns({}, first, last); })
                      << connect(source, &QAbstractItemModel::columnsInserted, this, [this] { endInsertColumns(); })
                      << connect(source, &QAbstractItemModel::columnsAboutToBeRemoved, this,
                                 [this](const QModelIndex&, int first, int last) {
                                     // Keys are dropped before the removal because the saved
                                     // column index could afterwards name a different column.
                                     forgetKeys();
                                     beginRemoveColumns({}, first, last);
                                 })
                      << connect(source, &QAbstractItemModel::columnsRemoved, this, [this] { endRemoveColumns(); })
                      << connect(source, &QAbstractItemModel::dataChanged, this, &THalvoSortProxy::sourceDataChanged)
                      << connect(source, &QAbstractItemModel::headerDataChanged, this, &THalvoSortProxy::headerDataChanged);
    }
    rebuild();
    endResetModel();
}

void THalvoSortProxy::rebuild()
{
    const int n = sourceModel() ? sourceModel()->rowCount() : 0;
    // Identity order: shown row i is source row i, and both maps are inverses of each other.
    m_order.resize(size_t(n));
    std::iota(m_order.begin(), m_order.end(), 0);
    m_position = m_order;
    forgetKeys();
}

void THalvoSortProxy::forgetKeys()
{
    m_keys.reset();
}

void THalvoSortProxy::sourceRowsAboutToBeInserted(const QModelIndex& parent, int first, int last)
{
    if (parent.isValid())
        return;
    // The source reports where rows go before inserting them; only insertion at the current end
    // keeps every existing row's number. This check and the one in sourceRowsInserted see the same
    // m_order size, so the reset that is begun here is always ended there.
    if (size_t(first) != m_order.size()) {
        // Only appends keep the order; anything else starts it again.
        beginResetModel();
        return;
    }
    beginInsertRows({}, first, last);
}

void THalvoSortProxy::sourceRowsInserted(const QModelIndex& parent, int first, int last)
{
    if (parent.isValid())
        return;
    if (size_t(first) != m_order.size()) {
        rebuild();
        endResetModel();
        return;
    }
    // Appended rows show at the bottom in source order until the next sort; their keys are read
    // lazily by sort().
    for (int row = first; row <= last; ++row) {
        m_position.push_back(int(m_order.size()));
        m_order.push_back(row);
    }
    endInsertRows();
}

void THalvoSortProxy::sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    if (!topLeft.isValid() || !bottomRight.isValid())
        return;
    // Only a text change in the sorted column stales its keys; changes to ticks or user data leave
    // them valid.
    if (m_keys && touchesText(roles) && topLeft.column() <= m_keys->column && m_keys->column <= bottomRight.column())
        forgetKeys();
    const int rows = bottomRight.row() - topLeft.row() + 1;
    // The changed source rows may be scattered once sorted, so up to 64 rows are signalled one by
    // one; larger ranges are signalled as a single block spanning every shown row.
    if (rows <= 64) {
        for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
            const int shown = m_position[size_t(row)];
            Q_EMIT dataChanged(index(shown, topLeft.column()), index(shown, bottomRight.column()), roles);
        }
    } else {
        Q_EMIT dataChanged(index(0, topLeft.column()), index(rowCount() - 1, bottomRight.column()), roles);
    }
}

void THalvoSortProxy::sort(int column, Qt::SortOrder order)
{
    QAbstractItemModel* source = sourceModel();
    if (!source || column < 0 || column >= source->columnCount())
        return;
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes (current row, selection) are noted by source row before the order changes
    // and mapped back to their new shown rows afterwards, so the selection follows its rows.
    const QModelIndexList before = persistentIndexList();
    std::vector<std::pair<int, int>> kept; // source row and column of each persistent index
    kept.reserve(size_t(before.size()));
    for (const QModelIndex& i : before)
        kept.emplace_back(m_order[size_t(i.row())], i.column());

    // Each cell's key once; the keys of a column stay for the next sort while its cells do.
    if (!m_keys || m_keys->column != column) {
        m_keys = std::make_unique<Keys>();
        m_keys->column = column;
    }
    CellKeys& keys = m_keys->cells;
    const int n = int(m_order.size());
    keys.reserve(n);
    // Reading the table model directly avoids building a QVariant for every cell; any other source
    // is read through DisplayRole.
    if (const auto* rows = qobject_cast<const THalvoListModel*>(source)) {
        for (int row = keys.size(); row < n; ++row)
            keys.add(rows->text(row, column));
    } else {
        for (int row = keys.size(); row < n; ++row)
            keys.add(source->index(row, column).data(Qt::DisplayRole).toString());
    }

    // Sorted in their present order, so rows of equal keys keep it.
    std::vector<CellKeys::Record> records;
    records.reserve(size_t(n));
    // Records start in the present shown order, so sorting by Nome and then by Cidade leaves names
    // in order within each city. Descending uses c > 0, so ties keep that order too.
    for (int row : m_order)
        records.push_back(keys.record(row));
    const bool ascending = order == Qt::AscendingOrder;
    std::stable_sort(records.begin(), records.end(), [&keys, ascending](const CellKeys::Record& a, const CellKeys::Record& b) {
        const int c = keys.compare(a, b);
        return ascending ? c < 0 : c > 0;
    });
    for (int shown = 0; shown < n; ++shown)
        m_order[size_t(shown)] = records[size_t(shown)].row;
    // m_position is rebuilt as the inverse of the new m_order.
    for (int shown = 0; shown < n; ++shown)
        m_position[size_t(m_order[size_t(shown)])] = shown;

    QModelIndexList after;
    after.reserve(before.size());
    for (const auto& [row, col] : kept)
        after << createIndex(m_position[size_t(row)], col);
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

QModelIndex THalvoSortProxy::mapToSource(const QModelIndex& proxyIndex) const
{
    if (!proxyIndex.isValid() || !sourceModel() || size_t(proxyIndex.row()) >= m_order.size())
        return {};
    // The proxy only reorders rows, so the column passes through unchanged.
    return sourceModel()->index(m_order[size_t(proxyIndex.row())], proxyIndex.column());
}

QModelIndex THalvoSortProxy::mapFromSource(const QModelIndex& sourceIndex) const
{
    if (!sourceIndex.isValid() || size_t(sourceIndex.row()) >= m_position.size())
        return {};
    return createIndex(m_position[size_t(sourceIndex.row())], sourceIndex.column());
}

QModelIndex THalvoSortProxy::index(int row, int column, const QModelIndex& parent) const
{
    // Indexes carry no internal pointer; the row alone, through m_order, identifies the source
    // row.
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex THalvoSortProxy::parent(const QModelIndex&) const
{
    return {};
}

int THalvoSortProxy::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_order.size());
}

int THalvoSortProxy::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !sourceModel() ? 0 : sourceModel()->columnCount();
}

bool THalvoSortProxy::hasChildren(const QModelIndex& parent) const
{
    return !parent.isValid() && !m_order.empty();
}

QVariant THalvoSortProxy::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!sourceModel())
        return {};
    // Columns are never reordered, so horizontal titles come straight from the source.
    if (orientation == Qt::Horizontal)
        return sourceModel()->headerData(section, orientation, role);
    return QAbstractProxyModel::headerData(section, orientation, role);
}

// ---------------------------------------------------------------- the view

THalvoListView::THalvoListView(QWidget* parent)
    : QTreeView(parent), m_cor(0xE9, 0xFE, 0xEC), m_model(new THalvoListModel(this)), m_proxy(new THalvoSortProxy(this))
{
    // The proxy watches the model from this point, so rows added through the view always arrive
    // through the proxy's append path.
    m_proxy->setSourceModel(m_model);
    setModel(m_proxy);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setSectionsClickable(true);
    // The sort arrow is hidden until the first title click turns it on.
    header()->setSortIndicatorShown(false);
    // Columns keep the widths the form gives them (a stretched last title hides its arrow).
    header()->setStretchLastSection(false);
    // A click on a title sorts through clicaColuna rather than through QTreeView's own sorting.
    connect(header(), &QHeaderView::sectionClicked, this, &THalvoListView::clicaColuna);
}

void THalvoListView::setZebrado(bool on)
{
    m_zebrado = on;
    viewport()->update();
}

void THalvoListView::setCorZebrar(const QColor& cor)
{
    m_cor = cor;
    viewport()->update();
}

QColor THalvoListView::corDaLinha(int row) const
{
    if (!m_zebrado)
        return {};
    // Row is a shown row, so after a sort the stripes stay alternating instead of moving with the
    // data.
    return row % 2 == 0 ? m_cor : QColor(Qt::white);
}

void THalvoListView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The background is filled before the base class paints, so selection and focus are painted
    // over it. Only top-level rows are striped.
    if (m_zebrado && !index.parent().isValid())
        painter->fillRect(option.rect, corDaLinha(index.row()));
    QTreeView::drawRow(painter, option, index);
}

// Builds a throwaway two-cell key set, so the result matches a sort exactly: "9" against "10"
// gives -1, and "01/02/2024" against "15/01/2024" gives 1.
int THalvoListView::comparaTextos(const QString& a, const QString& b)
{
    CellKeys keys;
    keys.add(a);
    keys.add(b);
    return keys.compare(keys.record(0), keys.record(1));
}

void THalvoListView::clicaColuna(int column)
{
    // Direction flips only on the same column; a new column keeps the current one. From the start,
    // clicking column 1 sorts it ascending, clicking it again sorts it descending, and then
    // clicking column 2 sorts that column descending.
    if (column == m_coluna)
        m_ascendente = !m_ascendente;
    else
        m_coluna = column;
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(column, m_ascendente ? Qt::AscendingOrder : Qt::DescendingOrder);
    OrdenaColuna(column);
}

void THalvoListView::OrdenaColuna(int column)
{
    m_proxy->sort(column, m_ascendente ? Qt::AscendingOrder : Qt::DescendingOrder);
    // The current row keeps its data through the sort but has likely moved, so the view scrolls to
    // it and takes focus.
    if (currentIndex().isValid()) {
        scrollTo(currentIndex());
        setFocus();
    }
}

void THalvoListView::setColumns(const QStringList& titles, const QList<int>& widths)
{
    m_model->setColumns(titles);
    // Widths beyond the number of titles are ignored; columns without a width keep the view's
    // default.
    for (int i = 0; i < widths.size() && i < titles.size(); ++i)
        setColumnWidth(i, widths.at(i));
}

void THalvoListView::setCheckBoxes(bool on)
{
    m_model->setCheckable(on);
}

int THalvoListView::addRow(const QStringList& texts, const QVariant& data)
{
    return m_model->addRow(texts, data);
}

void THalvoListView::addRows(const QList<QStringList>& rows)
{
    m_model->addRows(rows);
}

void THalvoListView::clearRows()
{
    m_model->clear();
}

QModelIndex THalvoListView::shown(int row, int column) const
{
    return m_proxy->index(row, column);
}

int THalvoListView::rowCount() const
{
    return m_proxy->rowCount();
}

QString THalvoListView::text(int row, int column) const
{
    return shown(row, column).data(Qt::DisplayRole).toString();
}

QVariant THalvoListView::rowData(int row) const
{
    return shown(row).data(Qt::UserRole);
}

bool THalvoListView::isChecked(int row) const
{
    return shown(row).data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

void THalvoListView::setChecked(int row, bool checked)
{
    const QModelIndex i = shown(row);
    // The tick is set through the proxy, which maps the shown row to its source row.
    if (i.isValid())
        m_proxy->setData(i, checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

int THalvoListView::currentRow() const
{
    const QModelIndex i = currentIndex();
    // The row is the shown row, the same numbering that text(), rowData() and setCurrentRow()
    // take.
    return i.isValid() ? i.row() : -1;
}

void THalvoListView::setCurrentRow(int row)
{
    setCurrentIndex(shown(row));
}
