#include "platform/dbui/DataControls.h"

#include "platform/ui/AmountPaste.h"
#include "platform/ui/Clock.h"
#include "platform/ui/DateTyping.h"
#include "platform/ui/FocusExit.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/SelectOnEntry.h"

#include <QBuffer>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QFile>
#include <QGridLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QMenu>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QStandardItemModel>
#include <QStyle>
#include <QWidgetAction>
#include <memory>

namespace dbui {

namespace {

const QString kQtSpecial = QStringLiteral("AaNnXx90DdHhBb#><!\\[]{}");

// Positions of a Qt input mask: data positions are true.
QVector<bool> dataPositions(const QString& qtMask)
{
    QVector<bool> positions;
    const QString mask = qtMask.section(u';', 0, 0);
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        if (c == u'\\') {
            ++i;
            positions << false;
        } else if (c == u'>' || c == u'<' || c == u'!') {
            continue;
        } else if (QStringLiteral("AaNnXx90DdHhBb#").contains(c)) {
            positions << true;
        } else {
            positions << false;
        }
    }
    return positions;
}

QString maskData(const QLineEdit* edit)
{
    const QString shown = edit->displayText();
    const QVector<bool> positions = dataPositions(edit->inputMask());
    const QString mask = edit->inputMask();
    const QString blankPart = mask.contains(u';') ? mask.section(u';', -1) : QString();
    const QChar blank = blankPart.isEmpty() ? QChar(u' ') : blankPart.at(0);
    QString out;
    for (qsizetype i = 0; i < shown.size() && i < positions.size(); ++i)
        if (positions[i] && shown.at(i) != blank)
            out.append(shown.at(i));
    return out.trimmed();
}

} // namespace

QString qtInputMask(const QString& delphiMask, bool* keepLiterals)
{
    QString mask = delphiMask;
    QChar blank = u'_';
    bool keep = true;
    // "mask;save;blank": the last two fields are optional.
    const QStringList parts = delphiMask.split(u';');
    if (parts.size() >= 3) {
        blank = parts.last().isEmpty() ? QChar(u' ') : parts.last().at(0);
        keep = parts.at(parts.size() - 2).trimmed() != QLatin1String("0");
        mask = parts.mid(0, parts.size() - 2).join(u';');
    } else if (parts.size() == 2) {
        keep = parts.at(1).trimmed() != QLatin1String("0");
        mask = parts.at(0);
    }
    if (keepLiterals)
        *keepLiterals = keep;
    QString out;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        switch (c.unicode()) {
        case '0':
            out += u'9';
            break;
        case '9':
            out += u'0';
            break;
        case '#':
            out += u'#';
            break;
        case 'L':
            out += u'A';
            break;
        case 'l':
            out += u'a';
            break;
        case 'A':
            out += u'N';
            break;
        case 'a':
            out += u'n';
            break;
        case 'C':
            out += u'X';
            break;
        case 'c':
            out += u'x';
            break;
        case '>':
            if (i + 1 < mask.size() && mask.at(i + 1) == u'<') {
                out += u'!';
                ++i;
            } else {
                out += u'>';
            }
            break;
        case '<':
            out += u'<';
            break;
        case '!':
            break; // leading-blank rule: nothing in Qt
        case '_':
            out += u' ';
            break;
        case '\\':
            if (i + 1 < mask.size()) {
                const QChar n = mask.at(++i);
                if (kQtSpecial.contains(n))
                    out += u'\\';
                out += n;
            }
            break;
        default:
            if (kQtSpecial.contains(c))
                out += u'\\';
            out += c;
        }
    }
    return out + u';' + blank;
}

// ---- DataControl

const DataControl* DataControl::s_keyed = nullptr;
const db::Dataset* DataControl::s_typingStarts = nullptr;

DataControl::Delivery::Delivery(const DataControl* control, const QEvent* event) : m_before(s_keyed)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: // a check box's space, a button's
    case QEvent::InputMethod:
        s_keyed = control;
        break;
    default:
        break;
    }
}

DataControl::Delivery::~Delivery()
{
    s_keyed = m_before;
}

bool DataControl::typingStartsEdit(const db::Dataset* dataset)
{
    return dataset && s_typingStarts == dataset;
}

void DataControl::bind(QWidget* self, db::Dataset* dataset, const QString& field)
{
    m_dataset = dataset;
    m_field = field;
    if (!dataset)
        return;
    QObject::connect(dataset, &db::Dataset::recordChanged, self, [this] {
        if (!m_starting)
            load();
    });
    QObject::connect(dataset, &db::Dataset::fieldChanged, self, [this](const QString& name) {
        if (!m_storing && !m_starting && name.compare(m_field, Qt::CaseInsensitive) == 0)
            load();
    });
}

bool DataControl::beginEdit()
{
    if (!hasValue() || m_dataset->isReadOnly())
        return false;
    if (m_dataset->isEditing())
        return true;
    const QScopedValueRollback typing(s_typingStarts, s_keyed == this ? m_dataset.data() : s_typingStarts);
    // The clerk's change here starts the edit. What the start does to the record shown (a new
    // record, when the table had none, read into the controls; a field selected to be typed over)
    // leaves this control as the clerk has it, the cursor where the typing left it; the change is
    // stored once the edit is on.
    const QScopedValueRollback starting(m_starting, true);
    auto* line = dynamic_cast<QLineEdit*>(this);
    const int cursor = line ? line->cursorPosition() : 0;
    const bool started = m_dataset->edit();
    if (line && (line->hasSelectedText() || line->cursorPosition() != cursor))
        line->setCursorPosition(cursor);
    return started;
}

void DataControl::store(const QVariant& value)
{
    if (!beginEdit()) {
        load();
        return;
    }
    m_storing = true;
    try {
        m_dataset->setValue(m_field, value);
    } catch (const db::Error& e) {
        m_storing = false;
        ui::error(e.message());
        return;
    }
    m_storing = false;
}

// ---- DBEdit

DBEdit::DBEdit(db::Dataset* dataset, const QString& field, QWidget* parent) : QLineEdit(parent)
{
    bind(this, dataset, field);
    connect(this, &QLineEdit::textEdited, this, &DBEdit::edited);
    DBEdit::load(); // this class's own, not a descendant's (still being built)
}

void DBEdit::setEditMask(const QString& delphiMask)
{
    setInputMask(delphiMask.isEmpty() ? QString() : qtInputMask(delphiMask, &m_keepLiterals));
    load();
}

void DBEdit::setDigitsOnly(bool on)
{
    m_digits = on;
    setValidator(on ? new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,18}")), this) : nullptr);
}

bool DBEdit::isBlank() const
{
    if (!inputMask().isEmpty())
        return maskData(this).isEmpty();
    return text().trimmed().isEmpty();
}

QVariant DBEdit::valueOfText() const
{
    if (!inputMask().isEmpty()) {
        const QString data = maskData(this);
        if (data.isEmpty())
            return QVariant(QMetaType(QMetaType::QString));
        return m_keepLiterals ? displayText() : data;
    }
    const QString t = text();
    if (t.isEmpty())
        return QVariant(QMetaType(QMetaType::QString));
    if (m_digits) {
        bool ok = false;
        const qlonglong n = t.toLongLong(&ok);
        return ok ? QVariant(n) : QVariant(t);
    }
    return t;
}

void DBEdit::edited(const QString& typed)
{
    if (m_loading)
        return;
    if (m_case != Normal) {
        const QString cased = m_case == Upper ? typed.toUpper() : typed.toLower();
        if (cased != typed) {
            const int pos = cursorPosition();
            setText(cased);
            setCursorPosition(pos);
        }
    }
    store(valueOfText());
}

void DBEdit::load()
{
    m_loading = true;
    const QVariant v = fieldValue();
    const int pos = cursorPosition();
    const QString t = v.isNull() ? QString() : v.toString();
    if (t != text() || (t.isEmpty() && !inputMask().isEmpty()))
        setText(t);
    if (hasFocus())
        setCursorPosition(qMin(pos, int(text().size())));
    setReadOnly(hasValue() && (m_dataset->isReadOnly() || field().isCalculated()));
    m_loading = false;
}

bool DBEdit::event(QEvent* event)
{
    const Delivery delivery(this, event);
    return QLineEdit::event(event);
}

void DBEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F2 && event->modifiers() == Qt::NoModifier) {
        Q_EMIT searchRequested();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// ---- DBDecimalEdit

DBDecimalEdit::DBDecimalEdit(db::Dataset* dataset, const QString& field, Kind kind, QWidget* parent)
    : QLineEdit(parent), m_kind(kind)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9.,]*")), this));
    ui::selectOnEntry(this);
    ui::pastesAmounts(this, QStringLiteral("\"%1\" não é um valor válido."));
    bind(this, dataset, field);
    connect(this, &QLineEdit::textChanged, this, &DBDecimalEdit::followTyping);
    connect(this, &QLineEdit::textEdited, this, &DBDecimalEdit::edited);
    DBDecimalEdit::load();
}

namespace {

// `typed` follows the change of a line edit's text from `before` to `after`, the cursor left at
// `cursor`: the characters removed go, those put in come from `after` (a "," as "." when
// `point`). `keyed`: the change is one character a key put in just before the cursor, over the
// selection if there was one. The cursor also tells where a character pasted or deleted beside
// an equal one was; only a change it cannot place falls back to comparing the two texts.
QString followChange(const QString& typed, const QString& before, const QString& after, qsizetype cursor, bool keyed,
                     bool point)
{
    const QStringView was(before);
    const QStringView is(after);
    const qsizetype grown = after.size() - before.size();
    auto fits = [&](qsizetype from, qsizetype removed, qsizetype added) {
        return from >= 0 && removed >= 0 && added >= 0 && from + added <= is.size() && from + removed <= was.size()
            && is.left(from) == was.left(from) && is.mid(from + added) == was.mid(from + removed);
    };
    qsizetype from = 0;
    qsizetype removed = 0;
    qsizetype added = 0;
    if (keyed && fits(cursor - 1, 1 - grown, 1)) {
        from = cursor - 1; // a key typed at the cursor, over the selection if there was one
        removed = 1 - grown;
        added = 1;
    } else if (grown > 0 && fits(cursor - grown, 0, grown)) {
        from = cursor - grown; // put in before the cursor
        added = grown;
    } else if (grown < 0 && fits(cursor, -grown, 0)) {
        from = cursor; // deleted before or after the cursor
        removed = -grown;
    } else {
        const qsizetype shorter = qMin(was.size(), is.size());
        while (from < shorter && was.at(from) == is.at(from))
            ++from;
        qsizetype same = 0;
        while (same < shorter - from && was.at(was.size() - 1 - same) == is.at(is.size() - 1 - same))
            ++same;
        removed = was.size() - from - same;
        added = is.size() - from - same;
    }
    QString put = after.mid(from, added);
    if (point)
        put.replace(u',', u'.');
    return typed.left(from) + put + typed.mid(from + removed);
}

} // namespace

void DBDecimalEdit::followTyping()
{
    if (m_typed.size() == m_followed.size())
        m_typed = followChange(m_typed, m_followed, text(), cursorPosition(), m_keyTyped, m_pointTyped);
    else
        m_typed = text();
    m_followed = text();
}

std::optional<double> DBDecimalEdit::parseReal(const QString& text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (t.contains(u','))
        t = t.remove(u'.').replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

void DBDecimalEdit::edited(const QString& typed)
{
    if (m_loading)
        return;
    if (typed.trimmed().isEmpty()) {
        store(QVariant());
        return;
    }
    if (m_kind == Money) {
        bool ok = false;
        const qint64 centavos = money::parse(typed, &ok);
        if (ok) {
            store(centavos);
            return;
        }
    } else if (const auto v = parseReal(typed)) {
        store(*v);
        return;
    }
    // Text that is no amount stores nothing of itself: the field goes back to the value it
    // had before the typing began, whatever a part of the text stored on the way.
    if (fieldValue() != m_before)
        store(m_before);
}

bool DBDecimalEdit::valid(const QString& typed) const
{
    if (m_kind != Money)
        return parseReal(typed).has_value();
    bool ok = false;
    money::parse(typed, &ok);
    return ok;
}

void DBDecimalEdit::load()
{
    m_loading = true;
    const QVariant v = fieldValue();
    m_before = v;
    if (v.isNull())
        setText(QString());
    else if (m_kind == Money)
        setText(money::format(v.toLongLong()));
    else
        setText(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v.toDouble(), 'f', m_decimals));
    m_typed = m_followed = text(); // the program's text, not the clerk's
    m_loading = false;
}

bool DBDecimalEdit::event(QEvent* event)
{
    const Delivery delivery(this, event);
    return QLineEdit::event(event);
}

void DBDecimalEdit::keyPressEvent(QKeyEvent* event)
{
    const QScopedValueRollback keyed(m_keyTyped, event->text().size() == 1 && event->text().at(0).isPrint());
    // The decimal mark of the keypad and of the main keyboard alike.
    if (event->text() == QLatin1String(".")) {
        QKeyEvent comma(event->type(), Qt::Key_Comma, event->modifiers(), QStringLiteral(","));
        const QScopedValueRollback point(m_pointTyped, true);
        QLineEdit::keyPressEvent(&comma);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DBDecimalEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Checked when the clerk leaves it: not for the context menu, another window, nor a cancel.
    if (!ui::leavesControl(event))
        return;
    if (!text().trimmed().isEmpty() && !valid(text())) {
        // The text stays for correction; the field holds the value it had.
        ui::warning(QStringLiteral("\"%1\" não é um valor válido.").arg(m_typed));
        if (isVisible()) {
            setFocus(Qt::OtherFocusReason);
            selectAll();
        }
        return;
    }
    // The amount in the field's own form; typed by the clerk, it stays the clerk's until the
    // record is saved or another one is shown.
    const bool typed = isModified();
    load();
    setModified(typed);
}

// ---- DBMemo

DBMemo::DBMemo(db::Dataset* dataset, const QString& field, QWidget* parent) : QPlainTextEdit(parent)
{
    bind(this, dataset, field);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_loading)
            store(toPlainText().isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(toPlainText()));
    });
    DBMemo::load();
}

void DBMemo::load()
{
    m_loading = true;
    const QString t = fieldValue().toString();
    if (t != toPlainText())
        setPlainText(t);
    m_loading = false;
}

bool DBMemo::event(QEvent* event)
{
    const Delivery delivery(this, event);
    return QPlainTextEdit::event(event);
}

// ---- DBCheckBox

DBCheckBox::DBCheckBox(const QString& caption, db::Dataset* dataset, const QString& field, QWidget* parent)
    : QCheckBox(caption, parent)
{
    bind(this, dataset, field);
    connect(this, &QCheckBox::clicked, this, [this](bool checked) { store(checked ? m_checked : m_unchecked); });
    DBCheckBox::load();
}

void DBCheckBox::setValues(const QVariant& checked, const QVariant& unchecked)
{
    m_checked = checked;
    m_unchecked = unchecked;
    load();
}

void DBCheckBox::load()
{
    m_loading = true;
    setChecked(db::sameValue(fieldValue(), m_checked));
    m_loading = false;
}

bool DBCheckBox::event(QEvent* event)
{
    const Delivery delivery(this, event);
    return QCheckBox::event(event);
}

// ---- DBRadioGroup

namespace {

// An item of a radio group: the clerk's keys on it are typed into the group.
class RadioItem : public QRadioButton {
public:
    RadioItem(const QString& caption, DBRadioGroup* group) : QRadioButton(caption, group), m_group(group) { }

protected:
    bool event(QEvent* event) override
    {
        const DataControl::Delivery delivery(m_group, event);
        return QRadioButton::event(event);
    }

private:
    const DBRadioGroup* m_group;
};

} // namespace

DBRadioGroup::DBRadioGroup(const QString& caption, db::Dataset* dataset, const QString& field, QWidget* parent)
    : QGroupBox(caption, parent), m_group(new QButtonGroup(this))
{
    setLayout(new QGridLayout);
    bind(this, dataset, field);
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) { store(m_values.value(id)); });
}

void DBRadioGroup::addItem(const QString& caption, const QVariant& value)
{
    auto* button = new RadioItem(caption, this);
    const int id = int(m_values.size());
    m_values << value;
    m_group->addButton(button, id);
    static_cast<QGridLayout*>(layout())->addWidget(button, id / m_columns, id % m_columns);
    load();
}

void DBRadioGroup::setColumns(int columns)
{
    m_columns = qMax(1, columns);
}

int DBRadioGroup::itemIndex() const
{
    return m_group->checkedId();
}

void DBRadioGroup::load()
{
    m_loading = true;
    const QVariant v = fieldValue();
    int found = -1;
    for (int i = 0; i < m_values.size() && found < 0; ++i)
        if (!v.isNull() && db::sameValue(v, m_values[i]))
            found = i;
    m_group->setExclusive(false);
    for (QAbstractButton* b : m_group->buttons())
        b->setChecked(m_group->id(b) == found);
    m_group->setExclusive(true);
    m_loading = false;
}

// ---- LookupListModel

LookupListModel::LookupListModel(db::Dataset* list, const QString& key, const QString& field, bool blankFirst)
    : QAbstractListModel(list), m_list(list), m_key(key), m_field(field), m_blank(blankFirst)
{
    connect(list, &db::Dataset::dataReset, this, [this] {
        beginResetModel();
        m_keyColumn = m_fieldColumn = -1;
        m_rowOfKey.clear();
        m_hashed = false;
        endResetModel();
    });
}

LookupListModel* LookupListModel::of(db::Dataset* list, const QString& key, const QString& field, bool blankFirst)
{
    const QString name = key + u'\n' + field + (blankFirst ? QStringLiteral("\n-") : QString());
    for (auto* m : list->findChildren<LookupListModel*>(Qt::FindDirectChildrenOnly))
        if (m->objectName() == name)
            return m;
    auto* model = new LookupListModel(list, key, field, blankFirst);
    model->setObjectName(name);
    return model;
}

void LookupListModel::columns() const
{
    if (m_keyColumn < 0 && m_list && m_list->isOpen()) {
        m_keyColumn = m_list->fieldIndex(m_key);
        m_fieldColumn = m_list->fieldIndex(m_field);
    }
}

int LookupListModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    const int rows = !m_list || !m_list->isOpen() ? 0 : m_list->recordCount();
    return m_blank ? rows + 1 : rows;
}

QVariant LookupListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const bool text = role == Qt::DisplayRole || role == Qt::EditRole;
    if (m_blank && index.row() == 0) // the empty row: a text of none, no key
        return text ? QVariant(QString()) : QVariant();
    const int row = m_blank ? index.row() - 1 : index.row();
    columns();
    if (text)
        return m_fieldColumn < 0 ? QVariant() : QVariant(m_list->valueAt(row, m_fieldColumn).toString());
    if (role == Qt::UserRole)
        return m_keyColumn < 0 ? QVariant() : m_list->valueAt(row, m_keyColumn);
    return {};
}

int LookupListModel::rowOfKey(const QVariant& key) const
{
    if (key.isNull())
        return -1;
    if (!m_hashed) {
        // Built once per reading of the list, when a key is first looked up.
        columns();
        const int n = m_list && m_list->isOpen() ? m_list->recordCount() : 0;
        m_rowOfKey.reserve(n);
        for (int r = n - 1; r >= 0; --r) { // backwards: the first row of a key wins
            const QVariant k = m_keyColumn < 0 ? QVariant() : m_list->valueAt(r, m_keyColumn);
            if (!k.isNull())
                m_rowOfKey.insert(k.toString(), r);
        }
        m_hashed = true;
    }
    const int row = m_rowOfKey.value(key.toString(), -1);
    return row >= 0 && m_blank ? row + 1 : row;
}

void fitLongList(QComboBox* combo)
{
    if (combo->count() > 500) {
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(24);
    }
}

int rowOfKey(const QComboBox* combo, const QVariant& key)
{
    if (const auto* model = qobject_cast<const LookupListModel*>(combo->model()))
        return model->rowOfKey(key);
    return combo->findData(key);
}

void showList(QComboBox* combo, LookupListModel* model)
{
    if (combo->model() == model)
        return;
    {
        const QSignalBlocker quiet(combo);
        if (auto* before = qobject_cast<LookupListModel*>(combo->model())) {
            QObject::disconnect(before, nullptr, combo, nullptr);
            QObject::disconnect(combo, nullptr, before, nullptr);
        }
        combo->setModel(model);
        combo->setCurrentIndex(model->blankFirst() ? 0 : -1);
    }
    fitLongList(combo);
    // The key chosen, followed as the choice changes: by the time the list says it is read
    // again its rows are already the new ones.
    struct Choice {
        QVariant key;
        bool resetting = false;
    };
    auto choice = std::make_shared<Choice>();
    QObject::connect(combo, &QComboBox::currentIndexChanged, model, [combo, choice] {
        if (!choice->resetting)
            choice->key = combo->currentIndex() < 0 ? QVariant() : combo->currentData();
    });
    QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, combo, [choice] { choice->resetting = true; });
    QObject::connect(model, &QAbstractItemModel::modelReset, combo, [combo, model, choice] {
        const int row = choice->key.isValid() ? model->rowOfKey(choice->key) : -1;
        combo->setCurrentIndex(row >= 0 ? row : (model->blankFirst() ? 0 : -1));
        choice->resetting = false;
        choice->key = combo->currentIndex() < 0 ? QVariant() : combo->currentData();
    });
}

// ---- DBLookupCombo

DBLookupCombo::DBLookupCombo(db::Dataset* dataset, const QString& field, QWidget* parent) : QComboBox(parent)
{
    bind(this, dataset, field);
    connect(this, &QComboBox::activated, this, &DBLookupCombo::chosen);
}

void DBLookupCombo::setListSource(db::Dataset* list, const QString& keyField, const QString& listField)
{
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_list = list;
    m_loading = true;
    if (list) {
        m_model = LookupListModel::of(list, keyField, listField);
        setModel(m_model);
        connect(m_model, &QAbstractItemModel::modelReset, this, &DBLookupCombo::reloadList);
        // A long list (the towns) is not measured item by item for the combo's width.
        fitLongList(this);
    } else {
        m_model = nullptr;
        setModel(new QStandardItemModel(this));
    }
    m_loading = false;
    reloadList();
}

void DBLookupCombo::showPopup()
{
    if (m_list)
        m_list->refreshIfStale();
    QComboBox::showPopup();
}

void DBLookupCombo::reloadList()
{
    load();
}

QVariant DBLookupCombo::keyValue() const
{
    return currentIndex() < 0 ? QVariant() : itemData(currentIndex());
}

void DBLookupCombo::load()
{
    m_loading = true;
    const QVariant v = fieldValue();
    int found = -1;
    if (!v.isNull()) {
        // Keys are looked up by their text (7 and "7" alike); other values the slow way.
        found = m_model ? m_model->rowOfKey(v) : -1;
        bool integral = false;
        v.toLongLong(&integral);
        if (found < 0 && !integral)
            for (int i = 0; i < count() && found < 0; ++i)
                if (db::sameValue(itemData(i), v))
                    found = i;
    }
    m_loading = false;
    if (found < 0 && !v.isNull() && rereadForMissingKey(v.toString()))
        return; // the list was read again, and that loaded the field once more
    m_loading = true;
    setCurrentIndex(found);
    m_loading = false;
}

bool DBLookupCombo::rereadForMissingKey(const QString& key)
{
    // The list's table may have gained the key behind its back (another desk, a search dialog
    // that reads the table itself): read the list once more, once per missing key.
    if (!m_list || !m_list->isOpen() || !m_list->isReadOnly() || key == m_missingKey)
        return false;
    m_missingKey = key;
    try {
        m_list->refresh(); // its reset reloads this combo
    } catch (const db::Error&) {
        return false;
    }
    return true;
}

void DBLookupCombo::chosen(int index)
{
    if (m_loading || index < 0)
        return;
    store(itemData(index));
}

bool DBLookupCombo::event(QEvent* event)
{
    const Delivery delivery(this, event);
    return QComboBox::event(event);
}

void DBLookupCombo::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_Delete) {
        store(QVariant());
        load();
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

// ---- DBDateEdit

// The date box as the typing sees it: the typing writes its whole text, in the layout of the
// box's format, a blank standing for each digit not typed.
class DBDateEdit::Box : public ui::DateBox {
public:
    explicit Box(DBDateEdit* edit) : m_edit(edit) { }
    QWidget* widget() const override { return m_edit; }
    QLineEdit* line() const override { return m_edit; }
    QString format() const override { return m_edit->format(); }
    bool blankAllowed() const override { return true; }
    QDate held() const override { return m_edit->m_held; }
    // A record keeps the date it had until a date is typed; a form's own box holds none.
    QDate whileNoDate(const QDate& before) const override { return m_edit->m_dataset ? before : QDate(); }
    void show(const QString& text, int cursor) override
    {
        // A record that may not be changed keeps its date however the clerk types.
        if (m_edit->m_dataset && !m_edit->beginEdit()) {
            m_edit->load();
            return;
        }
        const QScopedValueRollback loading(m_edit->m_loading, true);
        m_edit->setText(text);
        m_edit->setCursorPosition(cursor);
        m_edit->setModified(true);
    }
    void take(const QDate& date) override { m_edit->hold(date); }
    void put(const QDate& date) override { m_edit->setDate(date); }

private:
    DBDateEdit* m_edit;
};

DBDateEdit::DBDateEdit(db::Dataset* dataset, const QString& field, QWidget* parent, Format format)
    : QLineEdit(parent), m_format(format)
{
    ui::selectOnEntry(this);
    m_typing = new ui::DateTyping(std::make_unique<Box>(this), false);
    bind(this, dataset, field);
    connect(this, &QLineEdit::textEdited, this, &DBDateEdit::edited);
    QAction* calendar = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    calendar->setToolTip(QStringLiteral("Calendário"));
    connect(calendar, &QAction::triggered, this, &DBDateEdit::showCalendar);
    showDate(QDate());
    DBDateEdit::load();
}

void DBDateEdit::edited()
{
    if (!m_loading)
        m_typing->changed();
}

QDate DBDateEdit::date() const
{
    return m_held;
}

QString DBDateEdit::format() const
{
    return m_format == Day ? QStringLiteral("dd/MM/yyyy") : QStringLiteral("MM/yyyy");
}

QString DBDateEdit::digits() const
{
    QString d;
    for (QChar c : displayText())
        if (c.isDigit())
            d.append(c);
    return d;
}

bool DBDateEdit::isBlank() const
{
    return digits().isEmpty();
}

QString DBDateEdit::textOf(const QDate& date) const
{
    return date.isValid() ? date.toString(format()) : ui::datetyping::blankOf(format());
}

void DBDateEdit::showDate(const QDate& date)
{
    m_loading = true;
    setText(textOf(date));
    m_loading = false;
}

void DBDateEdit::setDate(const QDate& date)
{
    m_typing->reset();
    showDate(date);
    if (m_dataset && !beginEdit()) {
        load();
        return;
    }
    hold(date);
}

void DBDateEdit::setToday()
{
    setDate(sysclock::today());
}

void DBDateEdit::hold(const QDate& date)
{
    m_held = date.isValid() && m_format == Month ? dates::monthStart(date) : date;
    if (m_dataset)
        store(m_held.isValid() ? dates::toDb(m_held) : QVariant(QMetaType(QMetaType::QString)));
    Q_EMIT dateChanged(m_held);
}

void DBDateEdit::load()
{
    m_typing->reset();
    if (!m_dataset)
        return;
    m_loading = true;
    const QDate d = dates::fromDb(fieldValue());
    m_held = d.isValid() && m_format == Month ? dates::monthStart(d) : d;
    const QString t = textOf(d);
    if (t != displayText())
        setText(t);
    // The record's date, shown or saved: what the clerk typed before is no longer the clerk's
    // change, even where the text stayed the same.
    setModified(false);
    m_loading = false;
}

bool DBDateEdit::event(QEvent* event)
{
    const Delivery delivery(this, event);
    // Leaving is checked once the line has let go of the focus.
    if (event->type() != QEvent::FocusOut && m_typing->handle(event))
        return true;
    return QLineEdit::event(event);
}

void DBDateEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Checked when the clerk leaves it: not when its window loses the focus, nor on a cancel.
    m_typing->handle(event);
}

void DBDateEdit::showCalendar()
{
    QMenu menu(this);
    auto* calendar = new QCalendarWidget(&menu);
    if (date().isValid())
        calendar->setSelectedDate(date());
    auto* holder = new QWidgetAction(&menu);
    holder->setDefaultWidget(calendar);
    menu.addAction(holder);
    QAction* today = menu.addAction(QStringLiteral("Hoje"));
    QAction* clear = menu.addAction(QStringLiteral("Limpar"));
    connect(calendar, &QCalendarWidget::clicked, &menu, [&](const QDate& d) {
        setDate(d);
        menu.close();
    });
    QAction* chosen = menu.exec(mapToGlobal(QPoint(0, height())));
    if (chosen == today)
        setToday();
    else if (chosen == clear)
        clearDate();
}

// ---- DBImage

DBImage::DBImage(db::Dataset* dataset, const QString& field, QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::StyledPanel);
    setMinimumSize(40, 40);
    bind(this, dataset, field);
    DBImage::load();
}

bool DBImage::loadFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ui::error(QStringLiteral("Não foi possível abrir o arquivo \"%1\".").arg(path));
        return false;
    }
    const QByteArray bytes = file.readAll();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const QByteArray format = QImageReader::imageFormat(&buffer);
    if (format != "jpeg" && format != "jpg" && format != "bmp") {
        ui::error(QStringLiteral("O arquivo \"%1\" não é uma imagem BMP ou JPEG.").arg(path));
        return false;
    }
    setImageData(bytes);
    return true;
}

void DBImage::setImageData(const QByteArray& bytes)
{
    if (m_dataset)
        store(bytes.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(bytes));
    showBytes(bytes);
}

void DBImage::clearImage()
{
    setImageData({});
}

bool DBImage::isBlank() const
{
    return !m_valid;
}

void DBImage::load()
{
    showBytes(fieldValue().toByteArray());
}

void DBImage::showBytes(const QByteArray& bytes)
{
    // The same picture read again (the row saved and re-read, the same record shown twice) is
    // already on screen at the size of the box: no second decode.
    if (m_shown && bytes == m_bytes)
        return;
    m_shown = true;
    m_bytes = bytes;
    m_valid = false;
    if (!bytes.isEmpty()) {
        QBuffer buffer(&m_bytes);
        buffer.open(QIODevice::ReadOnly);
        m_valid = QImageReader(&buffer).size().isValid();
        if (!m_valid) {
            // A format that does not tell its size without decoding.
            m_valid = !QImage::fromData(bytes).isNull();
        }
    }
    showScaled();
}

// Decodes the photo at the size of the box: a JPEG is then decoded at a fraction of its
// size, which is most of the cost of moving from one member to the next.
void DBImage::showScaled()
{
    const QSize box = contentsRect().size();
    if (!m_valid || box.isEmpty()) {
        setPixmap(QPixmap());
        return;
    }
    QBuffer buffer(&m_bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize full = reader.size();
    if (full.isValid())
        reader.setScaledSize(full.scaled(box, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull())
        image = QImage::fromData(m_bytes);
    if (image.isNull()) {
        setPixmap(QPixmap());
        return;
    }
    const QSize fit = image.size().scaled(box, Qt::KeepAspectRatio);
    if (image.size() != fit)
        image = image.scaled(fit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    setPixmap(QPixmap::fromImage(image));
}

void DBImage::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    if (m_valid)
        showScaled();
}

// ---- DBText

DBText::DBText(db::Dataset* dataset, const QString& field, QWidget* parent) : QLabel(parent)
{
    bind(this, dataset, field);
    DBText::load();
}

void DBText::load()
{
    setText(displayText(fieldValue()));
}

QString displayText(const QVariant& value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QString) {
        static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}( \\d{2}:\\d{2}(:\\d{2})?)?$"));
        const QString t = value.toString();
        if (iso.match(t).hasMatch()) {
            const QDateTime dt = dates::dateTimeFromDb(t);
            if (t.size() == 10)
                return dates::toBr(dt.date());
            return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        }
        return t;
    }
    if (value.typeId() == QMetaType::Double)
        return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(value.toDouble(), 'f', 2);
    return value.toString();
}

} // namespace dbui
