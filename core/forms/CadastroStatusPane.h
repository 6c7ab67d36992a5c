#pragma once
// The status pane of the record editors: one line of large bold centred text whose colour
// and blinking the editor sets with the text ("ATIVO" in blue, steady; "INATIVO" in red,
// blinking 600 ms shown and 300 ms hidden). The blinking runs on a timer; tests read the
// state and step the phases with advance() instead of waiting.
#include <QColor>
#include <QLabel>

class QTimer;

class StatusPane : public QLabel {
    Q_OBJECT
public:
    static constexpr int kShownMs = 600;
    static constexpr int kHiddenMs = 300;

    explicit StatusPane(QWidget* parent = nullptr);

    // Sets the text, its colour and whether it blinks; an empty text clears the pane.
    void setStatus(const QString& text, const QColor& color, bool blinking);
    QString statusText() const { return m_text; }
    QColor statusColor() const { return m_color; }
    bool isBlinking() const { return m_blinking; }
    // False during the hidden part of a blink.
    bool isTextShown() const { return m_shown; }
    // The next phase of the blink, as the timer would step it.
    void advance();

private:
    void apply();
    QString m_text;
    QColor m_color;
    bool m_blinking = false;
    bool m_shown = true;
    QTimer* m_timer;
};
