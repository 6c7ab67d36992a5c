#include "core/forms/HalvoListView.h"

#include "platform/db/Database.h"

#include <QHeaderView>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>
#include <optional>
#include <vector>

namespace {

int s_coluna = -1;
bool s_ascendente = true;

std::optional<double> comoNumero(const QString& text)
{
    static const QRegularExpression numero(QStringLiteral("^-?(\\d{1,3}(\\.\\d{3})+|\\d+)(,\\d+)?$"));
    static const QRegularExpression simples(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
    const QString t = text.trimmed();
    if (simples.match(t).hasMatch())
        return t.toDouble();
    if (numero.match(t).hasMatch()) {
        QString n = t;
        n.remove(u'.').replace(u',', u'.');
        return n.toDouble();
    }
    return std::nullopt;
}

} // namespace

THalvoListView::THalvoListView(QWidget* parent) : QTreeWidget(parent), m_cor(0xE9, 0xFE, 0xEC)
{
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(false);
    s_coluna = -1;
    s_ascendente = true;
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
    return row % 2 == 0 ? m_cor : QColor(Qt::white);
}

void THalvoListView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (m_zebrado && !index.parent().isValid()) {
        QStyleOptionViewItem opt(option);
        painter->fillRect(option.rect, corDaLinha(index.row()));
        QTreeWidget::drawRow(painter, opt, index);
        return;
    }
    QTreeWidget::drawRow(painter, option, index);
}

int THalvoListView::colunaOrdenada()
{
    return s_coluna;
}

bool THalvoListView::ordemAscendente()
{
    return s_ascendente;
}

int THalvoListView::comparaTextos(const QString& a, const QString& b)
{
    const auto na = comoNumero(a), nb = comoNumero(b);
    if (na && nb)
        return *na < *nb ? -1 : (*na > *nb ? 1 : 0);
    const QDate da = dates::fromBr(a), dbr = dates::fromBr(b);
    if (da.isValid() && dbr.isValid())
        return da < dbr ? -1 : (da > dbr ? 1 : 0);
    return db::compareText(a, b);
}

void THalvoListView::clicaColuna(int column)
{
    if (column == s_coluna)
        s_ascendente = !s_ascendente;
    else
        s_coluna = column;
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(column, s_ascendente ? Qt::AscendingOrder : Qt::DescendingOrder);
    OrdenaColuna(column);
}

void THalvoListView::OrdenaColuna(int column)
{
    QTreeWidgetItem* selecionado = currentItem();
    // Each cell's sort key is computed once per sort, not at every comparison: its number,
    // its date and its UTF-8 bytes (compared in Portuguese order without allocating).
    struct Chave {
        QTreeWidgetItem* item;
        std::optional<double> numero;
        QDate data;
        QByteArray texto;
    };
    const QList<QTreeWidgetItem*> items = invisibleRootItem()->takeChildren();
    std::vector<Chave> chaves;
    chaves.reserve(size_t(items.size()));
    for (QTreeWidgetItem* item : items) {
        const QString t = item->text(column);
        chaves.push_back({item, comoNumero(t), dates::fromBr(t), t.toUtf8()});
    }
    const bool asc = s_ascendente;
    std::stable_sort(chaves.begin(), chaves.end(), [asc](const Chave& x, const Chave& y) {
        int c;
        if (x.numero && y.numero)
            c = *x.numero < *y.numero ? -1 : (*x.numero > *y.numero ? 1 : 0);
        else if (x.data.isValid() && y.data.isValid())
            c = x.data < y.data ? -1 : (x.data > y.data ? 1 : 0);
        else
            c = db::compareUtf8(x.texto.constData(), int(x.texto.size()), y.texto.constData(), int(y.texto.size()));
        return asc ? c < 0 : c > 0;
    });
    QList<QTreeWidgetItem*> ordenados;
    ordenados.reserve(items.size());
    for (const Chave& c : chaves)
        ordenados << c.item;
    addTopLevelItems(ordenados);
    if (selecionado) {
        setCurrentItem(selecionado);
        scrollToItem(selecionado);
        setFocus();
    }
}
