/*
 * Base dialog for lookups: it owns the qrPesquisa dataset and the DBGrid1 bound to it. Filter
 * factories wire every box to search(), which asks the subclass's query(), reopens the dataset and
 * refreshes the count label. A subclass builds its boxes, calls setColumns, then calls finish,
 * which sets the Enter/Escape rules. m_resetting suppresses searches during batch changes, and
 * chooseKey records the chosen key before accepting.
 */
#include "core/forms/FilterLookup.h"

#include "core/data/DataModulePesquisas.h"
#include "core/forms/LookupCombo.h"
#include "platform/db/Dataset.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

FilterLookupForm::FilterLookupForm(QWidget* parent, const QString& name, const QString& title, QSize size,
                                   Qt::WindowFlags extraFlags)
    : QDialog(parent)
{
    setObjectName(name);
    setWindowTitle(title);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | extraFlags);
    qrPesquisa = new db::Dataset(this);
    qrPesquisa->setObjectName(QStringLiteral("qrPesquisa"));
    DBGrid1 = new dbui::DBGrid(qrPesquisa, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // Activating a row goes through the virtual choose, the same path as Enter with Close::Choose.
    connect(DBGrid1, &dbui::DBGrid::rowActivated, this, [this] { choose(); });
    resize(size);
}

QLineEdit* FilterLookupForm::textFilter(const char* name, bool digits)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    if (digits)
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), e));
    connect(e, &QLineEdit::textChanged, this, &FilterLookupForm::search);
    return e;
}

LookupCombo* FilterLookupForm::comboFilter(const char* name, const QString& lookupQuery)
{
    auto* c = new LookupCombo(this);
    c->setObjectName(QString::fromLatin1(name));
    c->showLookup(lookupQuery);
    connect(c, &LookupCombo::keyChanged, this, &FilterLookupForm::search);
    return c;
}

QCheckBox* FilterLookupForm::checkFilter(const char* name, const QString& caption)
{
    auto* b = new QCheckBox(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    // clicked fires only on user action or click(), so programmatic setCheckState does not search.
    connect(b, &QCheckBox::clicked, this, &FilterLookupForm::search);
    return b;
}

QPushButton* FilterLookupForm::button(const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    // Without autoDefault, Enter never presses this button; Enter is left to the Keys rules.
    b->setAutoDefault(false);
    return b;
}

void FilterLookupForm::setColumns(const QList<dbui::GridColumn>& columns, std::function<QString(const QString&)> orderOf)
{
    DBGrid1->setColumns(columns);
    connect(DBGrid1, &dbui::DBGrid::titleClicked, this, [this, orderOf = std::move(orderOf)](const QString& field) {
        const QString ordem = orderOf(field);
        if (ordem.isEmpty())
            return;
        Ordem = ordem;
        search();
    });
}

void FilterLookupForm::finish(Keys keys, bool searchNow)
{
    m_keys = keys;
    // Only children existing now get the filter, so finish must come after every box is built.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    if (searchNow)
        search();
}

void FilterLookupForm::search()
{
    // Changes made inside resetting skip their searches; resetting runs a single search
    // afterwards.
    if (m_resetting)
        return;
    const db::SqlText q = query();
    forms::WaitCursor wait;
    try {
        // Closing first lets the new SQL take effect. On a db::Error the cursor is restored before
        // the error box, the dataset stays closed, the count label keeps its old number, and
        // chooseKey then records no key.
        qrPesquisa->close();
        qrPesquisa->setQuery(q.sql, q.values);
        qrPesquisa->open();
    } catch (const db::Error& e) {
        wait.restore();
        ui::error(e.message());
        return;
    }
    if (m_count)
        m_count->setText(QString::number(qrPesquisa->recordCount()));
}

void FilterLookupForm::resetting(const std::function<void()>& change)
{
    m_resetting = true;
    change();
    m_resetting = false;
    search();
}

void FilterLookupForm::chooseKey(const QString& keyColumn)
{
    // A closed or empty dataset clears the key, but the form still accepts, so callers must check
    // escolhido.
    if (qrPesquisa->isOpen() && !qrPesquisa->isEmpty())
        m_escolhido = qrPesquisa->value(keyColumn).toLongLong();
    else
        m_escolhido.reset();
    accept();
}

void FilterLookupForm::prefix(db::SqlText& q, const QString& column, const QString& typed)
{
    // For column nome and typed "Jo", this appends " AND nome LIKE ?" bound to "Jo%"; empty text
    // appends nothing.
    if (!typed.isEmpty())
        q.line(QStringLiteral(" AND %1 LIKE ?").arg(column), {typed + u'%'});
}

void FilterLookupForm::closeWith(Close how)
{
    if (how == Close::Choose)
        choose();
    else
        reject();
}

bool FilterLookupForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // With plainKeysOnly, only the keypad modifier is tolerated, so keypad Enter counts but
        // Ctrl+Enter falls through to QDialog.
        const bool plain = !m_keys.plainKeysOnly || (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (plain && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            closeWith(m_keys.enter);
            // Consuming the key keeps the box, the grid or the dialog's default handling from
            // acting on it as well.
            return true;
        }
        if (plain && key->key() == Qt::Key_Escape) {
            closeWith(m_keys.escape);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FilterLookupForm::keyPressEvent(QKeyEvent* event)
{
    // Keys reaching the form itself close it without the plainKeysOnly check.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        closeWith(m_keys.enter);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        closeWith(m_keys.escape);
        return;
    }
    QDialog::keyPressEvent(event);
}

void FilterLookupForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Focus is set after the base show, on every showing, not only the first.
    if (m_firstFocus)
        m_firstFocus->setFocus();
}
