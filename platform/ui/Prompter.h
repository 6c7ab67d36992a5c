#pragma once
// Everything that waits for a person goes through the prompter: message boxes, questions,
// file and folder choosers, input boxes and modal dialogs. The program installs the real
// one; tests install a scripted one that answers and records.
#include <QString>
#include <QStringList>
#include <optional>

class QDialog;
class QWidget;

namespace ui {

enum class Icon { None, Information, Warning, Error, Question };

// Buttons of a message box, combinable; the answer is one of them.
enum Button : int {
    NoButton = 0,
    Ok = 0x1,
    Cancel = 0x2,
    Yes = 0x4,
    No = 0x8,
    Abort = 0x10,
    Retry = 0x20,
    Ignore = 0x40,
};

struct Message {
    Icon icon = Icon::Information;
    QString title;
    QString text;
    int buttons = Ok;
    int defaultButton = NoButton;
};

class Prompter {
public:
    virtual ~Prompter() = default;
    // Shows a message box and returns the button pressed.
    virtual int message(const Message& message, QWidget* parent) = 0;
    virtual QString openFile(QWidget* parent, const QString& caption, const QString& folder, const QString& filter) = 0;
    virtual QString saveFile(QWidget* parent, const QString& caption, const QString& file, const QString& filter) = 0;
    // The same chooser for a caller that asks its own question about an existing file.
    virtual QString saveFileWithoutOverwriteQuestion(QWidget* parent, const QString& caption, const QString& file,
                                                     const QString& filter)
    {
        return saveFile(parent, caption, file, filter);
    }
    virtual QString chooseFolder(QWidget* parent, const QString& caption, const QString& folder) = 0;
    // An input box; nullopt when cancelled.
    virtual std::optional<QString> inputText(QWidget* parent, const QString& title, const QString& label, const QString& initial,
                                             bool password) = 0;
    // Runs a modal dialog and returns its result (QDialog::Accepted / Rejected).
    virtual int execDialog(QDialog* dialog) = 0;
};

// The prompter in force (the real one unless a test installed another).
Prompter& prompter();
// How many times the prompter was called on to put something before the clerk so far: a step
// that reads it before and after knows whether a box came up (and had the mouse) meanwhile.
quint64 boxesShown();
// A refusal without words (a key a box cannot take): the system's beep. Counted, so that a step
// (or a test) that reads the count before and after knows whether the clerk heard one.
void beep();
quint64 beepsGiven();
// Installs a prompter; nullptr goes back to the real one. The caller keeps ownership.
void setPrompter(Prompter* prompter);

// Shortcuts for the common boxes.
int message(const QString& text, const QString& title, Icon icon, int buttons = Ok, QWidget* parent = nullptr,
            int defaultButton = NoButton);
void information(const QString& text, const QString& title = QStringLiteral("Informação"), QWidget* parent = nullptr);
void warning(const QString& text, const QString& title = QStringLiteral("Atenção"), QWidget* parent = nullptr);
void error(const QString& text, const QString& title = QStringLiteral("Erro"), QWidget* parent = nullptr);
// A yes/no question; true for "Sim".
bool confirm(const QString& text, const QString& title = QStringLiteral("Confirmação"), QWidget* parent = nullptr,
             bool defaultNo = false);
int execDialog(QDialog* dialog);

// The real prompter, with Qt's dialogs (buttons in Portuguese).
class WidgetPrompter : public Prompter {
public:
    int message(const Message& message, QWidget* parent) override;
    QString openFile(QWidget* parent, const QString& caption, const QString& folder, const QString& filter) override;
    QString saveFile(QWidget* parent, const QString& caption, const QString& file, const QString& filter) override;
    QString saveFileWithoutOverwriteQuestion(QWidget* parent, const QString& caption, const QString& file,
                                             const QString& filter) override;
    QString chooseFolder(QWidget* parent, const QString& caption, const QString& folder) override;
    std::optional<QString> inputText(QWidget* parent, const QString& title, const QString& label, const QString& initial,
                                     bool password) override;
    int execDialog(QDialog* dialog) override;
};

} // namespace ui
