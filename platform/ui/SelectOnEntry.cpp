#include "platform/ui/SelectOnEntry.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace ui {

namespace {

class SelectsOnEntry : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* edit = static_cast<QLineEdit*>(watched);
        switch (event->type()) {
        case QEvent::FocusIn:
            switch (static_cast<QFocusEvent*>(event)->reason()) {
            case Qt::TabFocusReason:
            case Qt::BacktabFocusReason:
            case Qt::ShortcutFocusReason:
            case Qt::OtherFocusReason:
                edit->selectAll();
                break;
            default:
                break;
            }
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // The press is the line edit's own only once the clerk has changed the text (setText
            // clears the mark): before that it selects the text, where the edit would have put
            // the cursor before, inside or after the amount.
            if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton || edit->isReadOnly() || edit->isModified())
                return false;
            edit->selectAll();
            return true;
        default:
            return false;
        }
    }
};

} // namespace

void selectOnEntry(QLineEdit* edit)
{
    edit->installEventFilter(new SelectsOnEntry(edit));
}

} // namespace ui
