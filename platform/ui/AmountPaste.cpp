/*
 * Takes over every way text is pasted into a line edit (the paste keys, the context menu's paste
 * action, the middle button's selection paste and text dropped from elsewhere) and sends it
 * through one paste method. That method drops a leading "R$" and all spaces, tries the result in
 * place of the selection or at the cursor, and inserts it only when the resulting text fits the
 * maximum length and the edit's validator does not reject it; otherwise it shows the refusal. The
 * filter object is a child of the edit, so it goes when the edit goes.
 */
#include "platform/ui/AmountPaste.h"

#include "platform/ui/Prompter.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QValidator>

namespace ui {

namespace {

// The amount in a pasted text: without the currency sign and without spaces of any kind.
QString amountIn(const QString& pasted)
{
    QString out;
    const QString text = pasted.trimmed();
    // The sign is dropped only at the start of the trimmed text: " R$ 10,00 " gives "10,00", while
    // "10,00 R$" keeps its "R$".
    const qsizetype from = text.startsWith(QLatin1String("R$")) ? 2 : 0;
    for (qsizetype i = from; i < text.size(); ++i)
        if (!text.at(i).isSpace())
            out += text.at(i);
    return out;
}

class PastesAmounts : public QObject {
public:
    PastesAmounts(QLineEdit* edit, const QString& refusal) : QObject(edit), m_edit(edit), m_refusal(refusal) { }

    // Puts `pasted` in place of the selection (or at the cursor) as the amount it writes, or says
    // it is none.
    void paste(const QString& pasted)
    {
        if (m_edit->isReadOnly() || pasted.isEmpty())
            return;
        const QString amount = amountIn(pasted);
        // The check runs on a copy of the text as it would be after the paste: text "5" with the
        // cursor at 1 and "R$ 10" pasted gives "510", with the cursor at 3.
        const qsizetype from = m_edit->hasSelectedText() ? m_edit->selectionStart() : m_edit->cursorPosition();
        QString after = m_edit->text();
        after.replace(from, m_edit->selectedText().size(), amount);
        int cursor = int(from + amount.size());
        const bool fits = after.size() <= m_edit->maxLength()
            && (!m_edit->validator() || m_edit->validator()->validate(after, cursor) != QValidator::Invalid);
        // A paste of nothing but the sign and spaces leaves an empty amount and is refused even
        // though it would fit.
        if (!amount.isEmpty() && fits) {
            m_edit->insert(amount);
            return;
        }
        ui::warning(m_refusal.contains(QLatin1String("%1")) ? m_refusal.arg(pasted.trimmed()) : m_refusal, QStringLiteral("Atenção"),
                    m_edit->window());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_edit)
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
            // Only the platform's paste keys are taken; every other key goes on to the edit.
            if (!static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste))
                return false;
            paste(QGuiApplication::clipboard()->text());
            return true;
        case QEvent::ContextMenu: {
            QMenu* menu = m_edit->createStandardContextMenu();
            if (auto* colar = menu->findChild<QAction*>(QStringLiteral("edit-paste"))) {
                // The action's own link to the edit's paste is cut, so a click pastes only through
                // paste().
                disconnect(colar, &QAction::triggered, nullptr, nullptr);
                connect(colar, &QAction::triggered, this, [this] { paste(QGuiApplication::clipboard()->text()); });
            }
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        }
        case QEvent::MouseButtonRelease:
            // The middle button pastes the text selected elsewhere, where the system has one.
            if (static_cast<QMouseEvent*>(event)->button() != Qt::MiddleButton
                || !QGuiApplication::clipboard()->supportsSelection())
                return false;
            // Without deselecting, the selection paste would replace the field's own selection
            // instead of going in at the cursor.
            m_edit->deselect();
            paste(QGuiApplication::clipboard()->text(QClipboard::Selection));
            return true;
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            // Text dragged inside the field itself is only moved there.
            if (drop->source() == m_edit || !drop->mimeData()->hasText())
                return false;
            m_edit->deselect();
            // The cursor moves to the drop point, which is where paste() inserts.
            m_edit->setCursorPosition(m_edit->cursorPositionAt(drop->position().toPoint()));
            paste(drop->mimeData()->text());
            drop->acceptProposedAction();
            return true;
        }
        default:
            return false;
        }
    }

private:
    QLineEdit* m_edit;
    QString m_refusal;
};

} // namespace

void pastesAmounts(QLineEdit* edit, const QString& refusal)
{
    edit->installEventFilter(new PastesAmounts(edit, refusal));
}

} // namespace ui
