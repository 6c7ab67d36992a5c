/*
 * Holds the prompter in force behind a Seam and routes every box through it. The free functions
 * build a Message and call prompter(), which counts each call so boxesShown() can tell whether
 * anything came up. WidgetPrompter turns a Message into a QMessageBox with Portuguese buttons from
 * kButtons and maps the clicked button back to its Button bit. Its file choosers share one
 * QFileDialog helper, whose file list shows modification dates through the default QLocale. beep()
 * is counted as well as sounded.
 */
#include "platform/ui/Prompter.h"

#include "platform/ui/Seam.h"
#include "platform/ui/WindowTitle.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace ui {

namespace {

Seam<Prompter, WidgetPrompter> installed;
// Counts calls of prompter(), including those made through message() and execDialog(), whether or
// not the prompter then shows anything.
quint64 handedOver = 0;
quint64 beeps = 0;

struct ButtonText {
    Button button;
    const char* text;
    QMessageBox::ButtonRole role;
};

// Bits are tested in this order, so the first button added is also the answer after Escape when
// neither Cancel nor No is offered.
const ButtonText kButtons[] = {
    {Yes, "&Sim", QMessageBox::YesRole},           {No, "&Não", QMessageBox::NoRole},
    {Ok, "OK", QMessageBox::AcceptRole},           {Cancel, "Cancelar", QMessageBox::RejectRole},
    {Abort, "&Anular", QMessageBox::RejectRole},   {Retry, "&Repetir", QMessageBox::AcceptRole},
    {Ignore, "&Ignorar", QMessageBox::AcceptRole},
};

} // namespace

Prompter& prompter()
{
    ++handedOver;
    return installed.get();
}

quint64 boxesShown()
{
    return handedOver;
}

void beep()
{
    ++beeps;
    QApplication::beep();
}

quint64 beepsGiven()
{
    return beeps;
}

void setPrompter(Prompter* p)
{
    installed.install(p);
}

int message(const QString& text, const QString& title, Icon icon, int buttons, QWidget* parent, int defaultButton)
{
    Message m;
    m.icon = icon;
    m.title = title;
    m.text = text;
    m.buttons = buttons;
    m.defaultButton = defaultButton;
    return prompter().message(m, parent);
}

void information(const QString& text, const QString& title, QWidget* parent)
{
    message(text, title, Icon::Information, Ok, parent);
}

void warning(const QString& text, const QString& title, QWidget* parent)
{
    message(text, title, Icon::Warning, Ok, parent);
}

void error(const QString& text, const QString& title, QWidget* parent)
{
    message(text, title, Icon::Error, Ok, parent);
}

bool confirm(const QString& text, const QString& title, QWidget* parent, bool defaultNo)
{
    // With WidgetPrompter, Escape or closing the box answers No, so only a click on "&Sim" gives
    // true.
    return message(text, title, Icon::Question, Yes | No, parent, defaultNo ? No : Yes) == Yes;
}

int execDialog(QDialog* dialog)
{
    return prompter().execDialog(dialog);
}

int WidgetPrompter::message(const Message& m, QWidget* parent)
{
    QMessageBox box(parent);
    box.setWindowTitle(messageBoxTitle(m.title));
    box.setText(m.text);
    switch (m.icon) {
    case Icon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    }
    QList<QPair<QAbstractButton*, Button>> made;
    for (const ButtonText& b : kButtons) {
        // Bits with no entry here are ignored, and the default button is set only when its bit is
        // also among the buttons.
        if (!(m.buttons & b.button))
            continue;
        QPushButton* pb = box.addButton(QString::fromUtf8(b.text), b.role);
        made.append({pb, b.button});
        if (m.defaultButton == b.button)
            box.setDefaultButton(pb);
    }
    // When no known bit is set, NoButton included, the box still gets one OK button and the answer
    // Ok.
    if (made.isEmpty())
        made.append({box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole), Ok});
    box.exec();
    for (const auto& [pb, button] : made)
        if (box.clickedButton() == pb)
            return button;
    // Closed with Escape or the window's button: the cancelling answer.
    if (m.buttons & Cancel)
        return Cancel;
    if (m.buttons & No)
        return No;
    return made.first().second;
}

namespace {

// The file list of the program's own file dialog dates its files as the rest of the program
// does (15/12/2026 10:30), whatever language the system's settings name.
class FileDates : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Only the display text of the date column changes; other roles and columns pass through
        // unchanged.
        if (role == Qt::DisplayRole && index.column() == kModifiedColumn)
            if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel()))
                return QLocale().toString(files->lastModified(mapToSource(index)), QLocale::ShortFormat);
        return QIdentityProxyModel::data(index, role);
    }

private:
    // The file system model's columns: name, size, type, date modified.
    static constexpr int kModifiedColumn = 3;
};

QString chooseWith(QWidget* parent, const QString& caption, const QString& start, const QString& filter,
                   QFileDialog::AcceptMode mode, QFileDialog::FileMode files, QFileDialog::Options options = {})
{
    QFileDialog dialog(parent, caption, start, filter);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(files);
    dialog.setOptions(options);
    // The proxy is a child of the dialog and is destroyed with it.
    dialog.setProxyModel(new FileDates(&dialog));
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // A cancelled dialog gives an empty string; otherwise the first selected path.
    return dialog.selectedFiles().value(0);
}

} // namespace

QString WidgetPrompter::openFile(QWidget* parent, const QString& caption, const QString& folder, const QString& filter)
{
    return chooseWith(parent, caption, folder, filter, QFileDialog::AcceptOpen, QFileDialog::ExistingFile);
}

QString WidgetPrompter::saveFile(QWidget* parent, const QString& caption, const QString& file, const QString& filter)
{
    return chooseWith(parent, caption, file, filter, QFileDialog::AcceptSave, QFileDialog::AnyFile);
}

QString WidgetPrompter::saveFileWithoutOverwriteQuestion(QWidget* parent, const QString& caption, const QString& file,
                                                         const QString& filter)
{
    return chooseWith(parent, caption, file, filter, QFileDialog::AcceptSave, QFileDialog::AnyFile,
                      QFileDialog::DontConfirmOverwrite);
}

QString WidgetPrompter::chooseFolder(QWidget* parent, const QString& caption, const QString& folder)
{
    return chooseWith(parent, caption, folder, QString(), QFileDialog::AcceptOpen, QFileDialog::Directory,
                      QFileDialog::ShowDirsOnly);
}

std::optional<QString> WidgetPrompter::inputText(QWidget* parent, const QString& title, const QString& label,
                                                 const QString& initial, bool password)
{
    bool ok = false;
    const QString text =
        QInputDialog::getText(parent, title, label, password ? QLineEdit::Password : QLineEdit::Normal, initial, &ok);
    // Cancel gives nullopt; accepting an empty field gives an empty string, not nullopt.
    if (!ok)
        return std::nullopt;
    return text;
}

int WidgetPrompter::execDialog(QDialog* dialog)
{
    return dialog->exec();
}

} // namespace ui
