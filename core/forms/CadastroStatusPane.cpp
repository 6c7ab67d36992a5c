/*
 * Shows a status line in a QLabel and makes it blink with a single-shot timer. setStatus() stores
 * the text, colour and blink flag, and advance() flips between the shown and hidden phases,
 * re-arming the timer for kShownMs or kHiddenMs. apply() repaints the label from that stored
 * state.
 */
#include "core/forms/CadastroStatusPane.h"

#include <QTimer>

StatusPane::StatusPane(QWidget* parent) : QLabel(parent), m_timer(new QTimer(this))
{
    setAlignment(Qt::AlignCenter);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(21);
    f.setBold(true);
    setFont(f);
    setFrameShape(QFrame::StyledPanel);
    setMinimumHeight(QFontMetrics(f).height() + 8);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &StatusPane::advance);
}

void StatusPane::setStatus(const QString& text, const QColor& color, bool blinking)
{
    m_text = text;
    m_color = color;
    // An empty text never blinks, so clearing the pane also stops any blink that is running.
    m_blinking = blinking && !text.isEmpty();
    m_shown = true;
    m_timer->stop();
    if (m_blinking)
        m_timer->start(kShownMs);
    apply();
}

void StatusPane::advance()
{
    if (!m_blinking) {
        m_shown = true;
        apply();
        return;
    }
    m_shown = !m_shown;
    m_timer->start(m_shown ? kShownMs : kHiddenMs);
    apply();
}

void StatusPane::apply()
{
    QPalette p = palette();
    // An invalid colour, such as a default QColor, paints black.
    p.setColor(QPalette::WindowText, m_color.isValid() ? m_color : QColor(Qt::black));
    setPalette(p);
    // The hidden phase keeps the line's height: the text is only not painted.
    setText(m_shown ? m_text : QString());
}
