#include "platform/dbui/HoraEdit.h"

#include "platform/ui/Prompter.h"

#include <QKeyEvent>
#include <QTimer>

namespace dbui {

namespace {

// Digits of one side of the colon, with the mask's blanks dropped; nullopt when something
// other than digits and blanks was typed.
std::optional<QString> digitsOf(const QString& part)
{
    QString digits;
    for (QChar c : part) {
        if (c.isDigit())
            digits.append(c);
        else if (c != QLatin1Char('_') && c != QLatin1Char(' '))
            return std::nullopt;
    }
    return digits;
}

} // namespace

HoraEdit::HoraEdit(QWidget* parent) : QLineEdit(parent)
{
    setInputMask(QStringLiteral("99:99;_"));
    setText(QString());
    QFontMetrics metrics(font());
    setMaximumWidth(metrics.horizontalAdvance(QStringLiteral("00:00")) + 24);
    connect(this, &QLineEdit::textChanged, this, [this] {
        const QVariant now = hora();
        if (now != m_last || now.isNull() != m_last.isNull()) {
            m_last = now;
            Q_EMIT horaChanged(now);
        }
    });
}

HoraEdit::State HoraEdit::stateOf(const QString& text, QTime* time)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    const QString left = colon < 0 ? text : text.left(colon);
    const QString right = colon < 0 ? QString() : text.mid(colon + 1);
    const auto hours = digitsOf(left);
    const auto minutes = digitsOf(right);
    if (!hours || !minutes || right.contains(QLatin1Char(':')))
        return State::Invalid;
    if (hours->isEmpty() && minutes->isEmpty())
        return State::Empty;
    // One or two hour digits ("8:30" is 08:30), always two minute digits.
    if (hours->isEmpty() || hours->size() > 2 || minutes->size() != 2)
        return State::Invalid;
    const QTime t(hours->toInt(), minutes->toInt());
    if (!t.isValid())
        return State::Invalid;
    if (time)
        *time = t;
    return State::Valid;
}

QVariant HoraEdit::hora() const
{
    QTime t;
    if (stateOf(text(), &t) != State::Valid)
        return QVariant();
    return t;
}

void HoraEdit::setHora(const QVariant& value)
{
    QTime t;
    if (!value.isNull()) {
        if (value.typeId() == QMetaType::QTime)
            t = value.toTime();
        else if (value.typeId() == QMetaType::QDateTime)
            t = value.toDateTime().time();
        else {
            const QString s = value.toString().trimmed();
            t = QTime::fromString(s, QStringLiteral("hh:mm:ss"));
            if (!t.isValid())
                t = QTime::fromString(s, QStringLiteral("hh:mm"));
        }
    }
    setText(t.isValid() ? t.toString(QStringLiteral("hh:mm")) : QString());
    // Emptied, the mask would leave the cursor after its last blank, where nothing typed is
    // taken: the next time is typed from its first digit, as after a click.
    if (!t.isValid())
        setCursorPosition(0);
}

QString HoraEdit::invalidMessage()
{
    return QStringLiteral("Hora inválida! Digite a hora no formato hh:mm (00:00 a 23:59).");
}

bool HoraEdit::check()
{
    if (isValid())
        return true;
    ui::warning(invalidMessage(), QStringLiteral("Atenção"), window());
    setFocus();
    selectAll();
    return false;
}

void HoraEdit::keyPressEvent(QKeyEvent* event)
{
    if (!isReadOnly() && event->modifiers() == Qt::NoModifier && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        QTime t;
        const State s = stateOf(text(), &t);
        if (s != State::Invalid) {
            if (s == State::Empty)
                t = QTime(0, 0);
            else
                t = t.addSecs(event->key() == Qt::Key_Up ? 60 : -60);
            setText(t.toString(QStringLiteral("hh:mm")));
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void HoraEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // Typing over an empty edit starts at the first hour digit, wherever the click landed.
    if (isEmpty())
        QTimer::singleShot(0, this, [this] {
            if (isEmpty())
                setCursorPosition(0);
        });
}

} // namespace dbui
