#include "core/forms/LookupCombo.h"

#include <QKeyEvent>
#include <QSqlQuery>

LookupCombo::LookupCombo(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        const QVariant now = key();
        if (now == m_last)
            return;
        m_last = now;
        Q_EMIT keyChanged(now);
    });
}

bool LookupCombo::load(const QString& sql, const QVariantList& values)
{
    const QVariant kept = key();
    QSqlQuery query;
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        return false;
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    if (!query.exec())
        return false;
    QSignalBlocker block(this);
    clear();
    while (query.next())
        addItem(query.value(1).toString(), query.value(0));
    setCurrentIndex(kept.isNull() ? -1 : findData(kept));
    block.unblock();
    m_last = key();
    if (m_last != kept)
        Q_EMIT keyChanged(m_last);
    return true;
}

void LookupCombo::addKey(const QVariant& key, const QString& caption)
{
    const QSignalBlocker block(this);
    const int current = currentIndex();
    addItem(caption, key);
    setCurrentIndex(current);
}

QVariant LookupCombo::key() const
{
    return currentIndex() < 0 ? QVariant() : currentData();
}

void LookupCombo::setKey(const QVariant& key)
{
    int index = -1;
    if (!key.isNull() && key.isValid())
        for (int i = 0; i < count(); ++i)
            if (itemData(i).toString() == key.toString()) {
                index = i;
                break;
            }
    setCurrentIndex(index);
}

void LookupCombo::searchWith(const Pesquisa& pesquisa)
{
    onSearch = [pesquisa]() -> QVariant {
        const QString chosen = AbrePesquisa(pesquisa);
        if (chosen.isEmpty() || chosen == u"0")
            return QVariant();
        return chosen;
    };
}

void LookupCombo::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_Delete) {
        clearKey();
        event->accept();
        return;
    }
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_F2) {
        event->accept();
        if (onSearch) {
            const QVariant chosen = onSearch();
            if (!chosen.isNull())
                setKey(chosen);
        }
        return;
    }
    QComboBox::keyPressEvent(event);
}
