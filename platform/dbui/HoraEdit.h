#pragma once
// A time of day typed as "hh:mm" that may stay empty: the hours of the homologation timetables,
// the squeeze-ins of the books, the kick-off of a game. The edit holds no time until one is
// typed, and a text that is no time of day ("25:00", "08:6_") is refused by check() with a
// message instead of being read as some other time.
#include <QLineEdit>
#include <QTime>
#include <QVariant>
#include <optional>

namespace dbui {

class HoraEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit HoraEdit(QWidget* parent = nullptr);

    // What a typed text holds: nothing, a time of day, or a text that is no time.
    enum class State { Empty, Valid, Invalid };
    static State stateOf(const QString& text, QTime* time = nullptr);

    // The time typed: a null QVariant when the edit is empty (or holds no valid time),
    // otherwise a QTime with no seconds.
    QVariant hora() const;
    // Shows a QTime (seconds dropped) or a text "hh:mm"/"hh:mm:ss"; a null or unreadable
    // value empties the edit.
    void setHora(const QVariant& value);
    void clearHora() { setHora(QVariant()); }

    bool isEmpty() const { return state() == State::Empty; }
    bool isValid() const { return state() != State::Invalid; }
    State state() const { return stateOf(text()); }

    // The message for a text that is no time of day.
    static QString invalidMessage();
    // True when the edit is empty or holds a valid time; otherwise shows invalidMessage()
    // (title "Atenção", warning icon), puts the focus back here and answers false.
    bool check();

Q_SIGNALS:
    // The time typed changed (also to or from empty).
    void horaChanged(const QVariant& hora);

protected:
    // Up and Down step the minutes (an empty edit starts at 00:00).
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    QVariant m_last;
};

} // namespace dbui
