/*
 * Implements a combo of keys and captions that either shows a shared lookup model or owns items
 * filled by a query, and announces key changes through one signal. m_last holds the last key
 * announced, and keyMaybeChanged emits only when the key differs from it. m_resetting keeps index
 * moves during a shared model's reset from being announced early. The free helpers handle plain
 * combos: a shared list with a blank row, and matching a typed code to a row.
 */
#include "core/forms/LookupCombo.h"

#include "core/data/DataModulePesquisas.h"
#include "platform/db/Dataset.h"
#include "platform/dbui/DataControls.h"
#include "platform/ui/Prompter.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSqlQuery>
#include <QStandardItemModel>

LookupCombo::LookupCombo(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    setInsertPolicy(QComboBox::NoInsert);
    // While a shared model resets, the index passes through rows that mean nothing, so the reset
    // handler announces the result instead.
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_resetting)
            keyMaybeChanged();
    });
}

void LookupCombo::keyMaybeChanged()
{
    const QVariant now = key();
    if (now == m_last)
        return;
    m_last = now;
    Q_EMIT keyChanged(now);
}

bool LookupCombo::showLookup(const QString& lookupName)
{
    // An unknown name, or a list with fewer than two columns (key and caption), is refused and the
    // combo is left untouched.
    db::Dataset* list = listaPesquisa(lookupName, this);
    if (!list || list->fieldCount() < 2)
        return false;
    const QStringList campos = list->fieldNames();
    auto* model = dbui::LookupListModel::of(list, campos.at(0), campos.at(1));
    // When the model is the same shared model as before, there is nothing to rebind.
    if (model == m_list)
        return true;
    // The key is read before the model is swapped, so it can be chosen again in the new list.
    const QVariant kept = key();
    {
        // Signals stay blocked while the model changes, and the single keyMaybeChanged afterwards
        // reports the net change.
        const QSignalBlocker block(this);
        // The handlers on the previous shared model are dropped, so its resets no longer move this
        // combo.
        if (m_list)
            disconnect(m_list, nullptr, this, nullptr);
        m_list = model;
        setModel(model);
        // A long list (the towns) is not measured item by item for the combo's width.
        dbui::fitLongList(this);
        // When the list is read again the choice stays on its key, wherever its row went.
        connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_resetting = true; });
        connect(model, &QAbstractItemModel::modelReset, this, [this] {
            {
                const QSignalBlocker block(this);
                setKey(m_last);
            }
            // The flag is cleared only after the key is restored, so keyMaybeChanged compares the
            // restored key with m_last.
            m_resetting = false;
            keyMaybeChanged();
        });
        setKey(kept);
    }
    keyMaybeChanged();
    return true;
}

bool showLookupWithBlank(QComboBox* combo, const QString& lookupName, QObject* owner)
{
    db::Dataset* list = listaPesquisa(lookupName, owner);
    if (!list || list->fieldCount() < 2)
        return false;
    const QStringList campos = list->fieldNames();
    dbui::showList(combo, dbui::LookupListModel::of(list, campos.at(0), campos.at(1), true));
    return true;
}

bool LookupCombo::load(const QString& sql, const QVariantList& values)
{
    const QVariant kept = key();
    QSqlQuery query;
    query.setForwardOnly(true);
    // When prepare or exec fails, the combo keeps its items and its choice.
    if (!query.prepare(sql))
        return false;
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    if (!query.exec())
        return false;
    QSignalBlocker block(this);
    if (m_list) {
        // From a shared list back to items of its own.
        disconnect(m_list, nullptr, this, nullptr);
        m_list = nullptr;
        // A fresh item model means clear() and addItem below never touch the shared list.
        setModel(new QStandardItemModel(this));
    }
    clear();
    while (query.next())
        addItem(query.value(1).toString(), query.value(0));
    // A null previous key leaves no row chosen, and a key no longer listed gets findData's -1,
    // which also chooses no row.
    setCurrentIndex(kept.isNull() ? -1 : findData(kept));
    block.unblock();
    // m_last is set here directly, and the signal fires only when the key differs from the one
    // held before the load.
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
    // Adding the first item to an empty combo makes it current, so the old index is restored with
    // signals blocked and nothing is announced.
    setCurrentIndex(current);
}

QVariant LookupCombo::key() const
{
    return currentIndex() < 0 ? QVariant() : currentData();
}

void LookupCombo::setKey(const QVariant& key)
{
    int index = -1;
    // A shared list finds the row through its own key lookup. Own items are compared as text, so a
    // key of 5 matches item data "5".
    if (m_list)
        index = key.isValid() ? m_list->rowOfKey(key) : -1;
    else if (!key.isNull() && key.isValid())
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
        // An empty answer or the text "0" counts as no choice.
        if (chosen.isEmpty() || chosen == u"0")
            return QVariant();
        return chosen;
    };
}

void LookupCombo::showPopup()
{
    // The list is refreshed before it opens, so the popup shows current rows.
    if (m_list && m_list->list())
        m_list->list()->refreshIfStale();
    QComboBox::showPopup();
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
            // A null answer, such as a cancelled search, leaves the current key in place.
            if (!chosen.isNull())
                setKey(chosen);
        }
        return;
    }
    QComboBox::keyPressEvent(event);
}

bool codigoNoCombo(QLineEdit* edit, QComboBox* combo, const QString& aviso, QWidget* owner)
{
    const QString t = edit->text().trimmed();
    if (t.isEmpty()) {
        // Row 0 is taken to be the blank row.
        combo->setCurrentIndex(0);
        return true;
    }
    bool ok = false;
    const qint64 id = t.toLongLong(&ok);
    if (!ok) {
        ui::message(aviso, QStringLiteral("Atenção"), ui::Icon::Warning, ui::Ok, owner);
        // Back to the code the list stands on, so the next key does not bring the message again.
        const QVariant atual = combo->currentData();
        edit->setText(atual.isValid() ? atual.toString() : QString());
        return false;
    }
    const int i = dbui::rowOfKey(combo, id);
    // A number that no row holds falls back to row 0 rather than to no choice.
    combo->setCurrentIndex(i < 0 ? 0 : i);
    return true;
}
