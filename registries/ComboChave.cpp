/*
 * A non-editable combo of key and text pairs filled from a query: carrega keeps the chosen key
 * across a reload, setChave picks a row by value and always signals escolhido, Delete empties the
 * choice and F2 signals searchRequested.
 */
#include "registries/ComboChave.h"

#include "platform/db/Dataset.h"

#include <QKeyEvent>

ComboChave::ComboChave(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    setMinimumContentsLength(12);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    connect(this, &QComboBox::activated, this, [this] { Q_EMIT escolhido(); });
}

void ComboChave::carrega(const QString& sql)
{
    // Read before clear() so a reload keeps the choice; a key no longer listed leaves nothing
    // chosen, since findData answers -1.
    const QVariant atual = chave();
    // Blocked so that clearing and refilling emit no signals of their own.
    const QSignalBlocker block(this);
    clear();
    QSqlQuery q = db::exec(sql);
    while (q.next())
        addItem(q.value(1).toString(), q.value(0));
    setCurrentIndex(atual.isValid() ? findData(atual) : -1);
}

QVariant ComboChave::chave() const
{
    return currentIndex() < 0 ? QVariant() : currentData();
}

void ComboChave::setChave(const QVariant& chave)
{
    int index = -1;
    if (chave.isValid() && !chave.isNull())
        for (int i = 0; i < count(); ++i)
            if (db::sameValue(itemData(i), chave)) {
                index = i;
                break;
            }
    {
        const QSignalBlocker block(this);
        setCurrentIndex(index);
    }
    // Emitted once, outside the blocker, even when the key is unchanged or not listed.
    Q_EMIT escolhido();
}

void ComboChave::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_Delete) {
        setChave(QVariant());
        event->accept();
        return;
    }
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_F2) {
        Q_EMIT searchRequested();
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}
