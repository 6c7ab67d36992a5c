#include "platform/ui/DateTyping.h"

#include "platform/ui/FocusExit.h"
#include "platform/ui/Prompter.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QValidator>

#include <functional>

namespace ui {

namespace datetyping {

namespace {

const QChar kDigit = u'9';
const QChar kBlank = u'_';

bool isSlot(const QString& shape, int i)
{
    return shape.at(i) == kDigit;
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The text has the box's layout: a digit or a blank in each slot, the separators in their places.
bool fits(const QString& shape, const QString& text)
{
    if (text.size() != shape.size())
        return false;
    for (int i = 0; i < shape.size(); ++i)
        if (isSlot(shape, i) ? !(isDigit(text.at(i)) || text.at(i) == kBlank) : text.at(i) != shape.at(i))
            return false;
    return true;
}

QString blank(const QString& shape)
{
    QString out = shape;
    out.replace(kDigit, kBlank);
    return out;
}

// The text a key starts from, and where it lands: the whole date selected (or a text of another
// layout, as an empty box shows) gives a blank date from its start; a part selected goes blank.
Typed startOf(const QString& shape, const Shown& shown)
{
    if (!fits(shape, shown.text) || (shown.selectionLength > 0 && shown.selectionLength >= shown.text.size()))
        return {blank(shape), 0};
    Typed out{shown.text, shown.cursor};
    if (shown.selectionLength > 0) {
        for (int i = shown.selectionStart; i < shown.selectionStart + shown.selectionLength && i < shape.size(); ++i)
            if (isSlot(shape, i))
                out.text[i] = kBlank;
        out.cursor = shown.selectionStart;
    }
    return out;
}

// The parts of a layout: where each starts and ends (past its last digit).
struct Part {
    int start;
    int end;
};

QList<Part> partsOf(const QString& shape)
{
    QList<Part> out;
    for (int i = 0; i < shape.size(); ++i)
        if (isSlot(shape, i) && (i == 0 || !isSlot(shape, i - 1))) {
            int end = i;
            while (end < shape.size() && isSlot(shape, end))
                ++end;
            out.append({i, end});
        }
    return out;
}

// The part the cursor is in, or just after.
int partAt(const QString& shape, int cursor)
{
    const QList<Part> parts = partsOf(shape);
    for (int i = 0; i < parts.size(); ++i)
        if (cursor <= parts.at(i).end)
            return i;
    return int(parts.size()) - 1;
}

} // namespace

QString shapeOf(const QString& format)
{
    QString out = format;
    for (QChar& c : out)
        if (c == u'd' || c == u'M' || c == u'y')
            c = kDigit;
    return out;
}

QString blankOf(const QString& format)
{
    return blank(shapeOf(format));
}

std::optional<Typed> typeKey(const QString& shape, const Shown& shown, QChar key)
{
    Typed out = startOf(shape, shown);
    const int size = int(shape.size());
    int at = qBound(0, out.cursor, size);
    if (isDigit(key)) {
        while (at < size && !isSlot(shape, at))
            ++at;
        if (at >= size)
            return std::nullopt; // past the end of the date
        out.text[at] = key;
        out.cursor = at + 1;
        while (out.cursor < size && !isSlot(shape, out.cursor))
            ++out.cursor;
        return out;
    }
    if (!shape.contains(key))
        return std::nullopt;
    // A separator: past the one the cursor stands before, taken as typed where the cursor has
    // just passed one, or on to the next part.
    if (at < size && shape.at(at) == key) {
        out.cursor = at + 1;
        return out;
    }
    if (at > 0 && shape.at(at - 1) == key)
        return out;
    const qsizetype next = shape.indexOf(key, at);
    if (next < 0)
        return std::nullopt;
    out.cursor = int(next) + 1;
    return out;
}

std::optional<Typed> erase(const QString& shape, const Shown& shown, bool backward)
{
    if (!fits(shape, shown.text))
        return std::nullopt;
    if (shown.selectionLength > 0)
        return startOf(shape, shown);
    Typed out{shown.text, shown.cursor};
    int at = out.cursor;
    if (backward) {
        --at;
        while (at >= 0 && !isSlot(shape, at))
            --at;
        if (at < 0)
            return std::nullopt;
    } else {
        while (at < shape.size() && !isSlot(shape, at))
            ++at;
        if (at >= shape.size())
            return std::nullopt;
    }
    out.text[at] = kBlank;
    out.cursor = at;
    return out;
}

QDate earliest()
{
    return {1900, 1, 1};
}

QDate latest()
{
    return {2099, 12, 31};
}

Verdict judge(const QString& format, const QString& text, bool blankAllowed, const QDate& first, const QDate& last)
{
    const QString shape = shapeOf(format);
    if (text.trimmed().isEmpty() || text == blank(shape)) {
        if (blankAllowed)
            return {true, {}, {}};
        return {false, {}, QStringLiteral("Informe a data.")};
    }
    const QString invalid = QStringLiteral("\"%1\" não é uma data válida.").arg(text);
    if (!fits(shape, text) || text.contains(kBlank))
        return {false, {}, invalid};
    const QDate date = QDate::fromString(text, format);
    if (!date.isValid())
        return {false, {}, invalid};
    if (date < earliest() || date > latest())
        return {false, {}, QStringLiteral("\"%1\" não é uma data válida: o ano deve estar entre 1900 e 2099.").arg(text)};
    if (date < first || date > last)
        return {false,
                {},
                QStringLiteral("\"%1\" não é uma data válida: a data deve estar entre %2 e %3.")
                    .arg(text, first.toString(format), last.toString(format))};
    return {true, date, {}};
}

} // namespace datetyping

namespace {

using namespace datetyping;

bool same(const QDate& a, const QDate& b)
{
    return (!a.isValid() && !b.isValid()) || a == b;
}

// What the typing watches while the clerk types, before anyone else: on the application, a press
// elsewhere in the box's window (which acts on the date held: the typing is settled or refused
// first); on the box, ahead of the form's own filters, its leaving, Enter and shortcuts.
class Watch : public QObject {
public:
    enum Where { Elsewhere, OnTheBox };
    Watch(QObject* parent, QWidget* box, Where where, std::function<bool(QEvent*)> seen)
        : QObject(parent), m_box(box), m_where(where), m_seen(std::move(seen))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (m_where == OnTheBox)
            return watched == m_box && m_seen(event);
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || w == m_box || m_box->isAncestorOf(w) || w->window() != m_box->window() || cancels(w))
            return false;
        return m_seen(event);
    }

private:
    QWidget* m_box;
    Where m_where;
    std::function<bool(QEvent*)> m_seen;
};

// A date edit with parts. While the clerk types, the edit neither hears its line change nor
// checks what is written there (it would put a date of its own over a text that is no date yet,
// 28/02 for 31/02): it does again once the typing is over.
class EditBox : public DateBox {
public:
    EditBox(QDateTimeEdit* box, QLineEdit* line) : m_box(box), m_line(line) { }
    QWidget* widget() const override { return m_box; }
    QLineEdit* line() const override { return m_line; }
    QString format() const override { return m_box->displayFormat(); }
    bool blankAllowed() const override { return !m_box->specialValueText().isEmpty(); }
    QDate first() const override
    {
        // An empty box shows its minimum as blank: a date typed is after it.
        const QDate minimum = blankAllowed() ? m_box->minimumDate().addDays(1) : m_box->minimumDate();
        return qMax(minimum, earliest());
    }
    QDate last() const override { return qMin(m_box->maximumDate(), latest()); }
    QDate held() const override { return blankAllowed() && m_box->date() == m_box->minimumDate() ? QDate() : m_box->date(); }
    bool tracks() const override { return m_box->keyboardTracking(); }
    void show(const QString& text, int cursor) override
    {
        m_line->blockSignals(true);
        if (m_line->validator()) {
            m_check = m_line->validator();
            m_line->setValidator(nullptr);
        }
        m_line->setText(text);
        m_line->setCursorPosition(cursor);
        m_line->setModified(true);
    }
    void take(const QDate& date) override
    {
        const QString text = m_line->text();
        const int cursor = m_line->cursorPosition();
        const bool quiet = m_line->blockSignals(true);
        m_holding = true;
        m_box->setDate(date.isValid() ? date : m_box->minimumDate());
        m_holding = false;
        m_line->setText(text);
        m_line->setCursorPosition(cursor);
        m_line->setModified(true);
        m_line->blockSignals(quiet);
    }
    void put(const QDate& date) override
    {
        hear();
        m_holding = true;
        m_box->setDate(date.isValid() ? date : m_box->minimumDate());
        m_holding = false;
        m_line->setModified(false);
    }
    void settled() override
    {
        if (!m_line->signalsBlocked())
            return;
        const int cursor = m_line->cursorPosition();
        hear();
        // The edit's steps and Tab go from the part the typing left the cursor in.
        if (m_box->hasFocus()) {
            toPart(partAt(shapeOf(format()), cursor));
            m_line->setCursorPosition(cursor);
        }
    }
    bool hasParts() const override { return true; }
    void toPart(int index) override
    {
        // The edit learns its part from the cursor's moves: the cursor goes elsewhere first.
        const QList<Part> parts = partsOf(shapeOf(format()));
        if (index < 0 || index >= parts.size())
            return;
        m_line->setCursorPosition(parts.at(index).start == 0 ? int(m_line->text().size()) : 0);
        m_box->setCurrentSectionIndex(index);
    }
    // The date changed by the program, not by the typing.
    bool holding() const { return m_holding; }

    // A box that shows no day (or no month) keeps the one it held, as the edit does when the clerk
    // types its parts.
    QDate complete(const QDate& typed) const override
    {
        const QString f = format();
        const QDate held = m_box->date();
        const int month = f.contains(u'M') ? typed.month() : held.month();
        const int day = f.contains(u'd') ? typed.day() : qMin(held.day(), QDate(typed.year(), month, 1).daysInMonth());
        return QDate(typed.year(), month, day);
    }

private:
    void hear()
    {
        m_line->blockSignals(false);
        if (m_check) {
            m_line->setValidator(m_check);
            m_check = nullptr;
        }
    }

    QDateTimeEdit* m_box;
    QLineEdit* m_line;
    QPointer<const QValidator> m_check; // the edit's check of its line, off while the clerk types
    bool m_holding = false;
};

} // namespace

DateTyping::DateTyping(std::unique_ptr<DateBox> box, bool filter) : QObject(box->widget()), m_box(std::move(box))
{
    if (!filter)
        return;
    m_box->widget()->installEventFilter(this);
    // The clicks into the text of a box with parts are its line's.
    if (m_box->line() != m_box->widget())
        m_box->line()->installEventFilter(this);
}

DateTyping::~DateTyping() = default;

bool DateTyping::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_box->widget())
        return handle(event);
    if (watched == m_box->line() && event->type() == QEvent::MouseButtonPress)
        mend();
    return false;
}

Shown DateTyping::shown() const
{
    const QLineEdit* line = m_box->line();
    return {line->displayText(), line->cursorPosition(),
            line->hasSelectedText() ? line->selectionStart() : line->cursorPosition(), int(line->selectedText().size())};
}

Verdict DateTyping::verdict(const QString& text) const
{
    Verdict v = judge(m_box->format(), text, m_box->blankAllowed(), m_box->first(), m_box->last());
    if (v.date.isValid())
        v.date = m_box->complete(v.date);
    return v;
}

bool DateTyping::handle(QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        return key(event);
    case QEvent::Wheel:
        return step();
    case QEvent::MouseButtonPress:
        // A press on a box with parts is on its buttons (one in its text is its line's); a box
        // without them is its line.
        if (m_box->hasParts())
            return step();
        mend();
        return false;
    case QEvent::FocusOut:
        leaving(event);
        // Once the control has heard it leave: a refusal keeps the clerk there when going to save.
        if (m_leaveRefused) {
            m_leaveRefused = false;
            refuseLeaving(m_box->widget());
        }
        return false;
    default:
        return false;
    }
}

bool DateTyping::step()
{
    // A step of a box with parts goes from the date typed; over a text that is no date, it is
    // refused.
    if (!m_box->hasParts() || !m_typing || settle())
        return false;
    beep();
    return true;
}

bool DateTyping::key(QEvent* event)
{
    auto* k = static_cast<QKeyEvent*>(event);
    if (m_swallow != 0) {
        const bool swallowed = k->key() == m_swallow;
        m_swallow = 0;
        if (swallowed)
            return true;
    }
    if (m_box->line()->isReadOnly())
        return false;
    const QString shape = shapeOf(m_box->format());
    const Qt::KeyboardModifiers modifiers = k->modifiers() & ~Qt::KeypadModifier;
    switch (k->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (modifiers & ~Qt::ShiftModifier)
            return false;
        return tab(k->key() == Qt::Key_Tab && !(modifiers & Qt::ShiftModifier));
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return step();
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        if (modifiers & (Qt::AltModifier | Qt::MetaModifier))
            return false;
        if (const auto typed = erase(shape, shown(), k->key() == Qt::Key_Backspace))
            apply(*typed);
        else
            beep();
        return true;
    default:
        break;
    }
    if (k->matches(QKeySequence::Paste)) {
        paste();
        return true;
    }
    if (k->matches(QKeySequence::Cut)) {
        cut();
        return true;
    }
    const QString text = k->text();
    if (text.size() != 1 || !text.at(0).isPrint() || (modifiers & ~Qt::ShiftModifier))
        return false;
    if (const auto typed = typeKey(shape, shown(), text.at(0)))
        apply(*typed);
    else
        beep();
    return true;
}

bool DateTyping::shortcut(QEvent* event)
{
    // A shortcut acts on the date held: on the date typed, or on none when it is no date.
    auto* k = static_cast<QKeyEvent*>(event);
    switch (k->key()) {
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Control:
    case Qt::Key_Shift:
    case Qt::Key_Meta:
        return false;
    default:
        break;
    }
    const bool acts = (k->modifiers() & Qt::AltModifier) || (k->key() >= Qt::Key_F1 && k->key() <= Qt::Key_F35);
    if (!acts || !m_typing || settle())
        return false;
    refuse();
    // The box takes the key, so that it reaches no shortcut; its press then goes nowhere.
    event->accept();
    m_swallow = k->key();
    return true;
}

bool DateTyping::tab(bool forward)
{
    if (!m_typing || !m_box->hasParts())
        return false;
    // Tab moves between the parts as the box does, the text typed kept.
    const QString shape = shapeOf(m_box->format());
    const QList<Part> parts = partsOf(shape);
    const Shown now = shown();
    const int next = partAt(shape, now.selectionLength > 0 ? now.selectionStart : now.cursor) + (forward ? 1 : -1);
    if (next >= 0 && next < parts.size()) {
        m_box->line()->setSelection(parts.at(next).start, parts.at(next).end - parts.at(next).start);
        return true;
    }
    // Out of the box: the box's own Tab leaves it from its last (or first) part.
    if (!settle())
        refuse();
    m_box->toPart(forward ? int(parts.size()) - 1 : 0);
    return false;
}

void DateTyping::apply(const Typed& typed)
{
    // The date held follows first: whoever hears the text change finds it held.
    follow(typed.text);
    m_box->show(typed.text, typed.cursor);
}

void DateTyping::paste()
{
    // Typed in as its keys would be: every one of them taken, or none.
    const QString shape = shapeOf(m_box->format());
    const QString pasted = QApplication::clipboard()->text().trimmed();
    Shown now = shown();
    std::optional<Typed> typed;
    for (QChar c : pasted) {
        typed = typeKey(shape, now, c);
        if (!typed) {
            beep();
            return;
        }
        now = {typed->text, typed->cursor, typed->cursor, 0};
    }
    if (!typed) {
        beep();
        return;
    }
    apply(*typed);
}

void DateTyping::cut()
{
    QLineEdit* line = m_box->line();
    if (!line->hasSelectedText())
        return;
    QApplication::clipboard()->setText(line->selectedText());
    if (const auto typed = erase(shapeOf(m_box->format()), shown(), false))
        apply(*typed);
}

void DateTyping::changed()
{
    follow(m_box->line()->displayText());
}

void DateTyping::follow(const QString& text)
{
    if (!m_typing)
        begin();
    const Verdict v = verdict(text);
    if (v.ok) {
        if (m_box->tracks() && !same(v.date, m_box->held()))
            m_box->take(v.date);
    } else {
        // No date of the typing's way stays held.
        const QDate none = m_box->whileNoDate(m_before);
        if (!same(m_box->held(), none))
            m_box->take(none);
    }
}

void DateTyping::mend()
{
    // A click into the text while the clerk types starts a mend of what is shown: a date typed so
    // far is the one a refusal of the mend goes back to.
    if (!m_typing)
        return;
    const Verdict v = verdict(m_box->line()->displayText());
    if (v.ok) {
        m_before = v.date;
        m_beforeTyped = true;
    }
}

void DateTyping::begin()
{
    m_typing = true;
    m_before = m_box->held();
    m_beforeTyped = m_box->line()->isModified();
    QWidget* widget = m_box->widget();
    // Made while a key of the box is taken: no filter of the box is running past this one.
    m_elsewhere = new Watch(this, widget, Watch::Elsewhere, [this](QEvent*) {
        if (settle())
            return false;
        refuse();
        return true;
    });
    qApp->installEventFilter(m_elsewhere);
    m_ahead = new Watch(this, widget, Watch::OnTheBox, [this](QEvent* event) { return ahead(event); });
    widget->installEventFilter(m_ahead);
}

void DateTyping::end()
{
    m_typing = false;
    // Perhaps from within their own filters: they go once those are done.
    if (m_elsewhere) {
        qApp->removeEventFilter(m_elsewhere);
        m_elsewhere->deleteLater();
        m_elsewhere = nullptr;
    }
    if (m_ahead) {
        m_box->widget()->removeEventFilter(m_ahead);
        m_ahead->deleteLater();
        m_ahead = nullptr;
    }
}

bool DateTyping::ahead(QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusOut:
        leaving(event);
        return false;
    case QEvent::ShortcutOverride:
        return shortcut(event);
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        if (settle())
            return false;
        refuse();
        return true;
    }
    default:
        return false;
    }
}

void DateTyping::leaving(QEvent* event)
{
    if (!m_typing || !leavesControl(event) || settle())
        return;
    refuse();
    m_leaveRefused = true;
}

bool DateTyping::settle()
{
    if (!m_typing)
        return true;
    const Verdict v = verdict(m_box->line()->displayText());
    if (!v.ok)
        return false;
    if (!same(v.date, m_box->held()))
        m_box->take(v.date);
    end();
    m_box->settled();
    return true;
}

void DateTyping::refuse()
{
    const Verdict v = verdict(m_box->line()->displayText());
    end();
    m_box->put(m_before);
    // The date the clerk typed stays the clerk's: a click there places the cursor to mend it.
    m_box->line()->setModified(m_beforeTyped);
    warning(v.refusal);
}

void DateTyping::reset()
{
    if (!m_typing)
        return;
    end();
    m_box->settled();
}

void typesDates(QDateTimeEdit* box)
{
    auto* line = box->findChild<QLineEdit*>();
    if (!line)
        return;
    auto surface = std::make_unique<EditBox>(box, line);
    const EditBox* edit = surface.get();
    auto* typing = new DateTyping(std::move(surface), true);
    // A date the program puts in the box ends the clerk's typing.
    QObject::connect(box, &QDateTimeEdit::dateChanged, typing, [typing, edit] {
        if (!edit->holding())
            typing->reset();
    });
}

} // namespace ui
