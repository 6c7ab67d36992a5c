#pragma once
// A prompter that answers from a script and records every box it was shown.
#include "platform/ui/Prompter.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QDialog;

namespace testing_support {

struct Shown {
    ui::Icon icon;
    QString title;
    QString text;
    int buttons;
};

class FakePrompter : public ui::Prompter {
public:
    FakePrompter();           // installs itself
    ~FakePrompter() override; // and goes away

    // Answers for the next message boxes, in order; when none is left a box answers
    // Ok, Yes or the first of its buttons.
    void answer(int button) { m_answers.append(button); }
    // Answers for choosers and input boxes, in order; an empty text means cancelled.
    void answerFile(const QString& path) { m_files.append(path); }
    void answerText(const std::optional<QString>& text) { m_texts.append(text); }
    // What to do with the next modal dialog: a function that may drive it and returns its result.
    void onDialog(std::function<int(QDialog*)> handler) { m_dialogs.append(std::move(handler)); }

    const QList<Shown>& shown() const { return m_shown; }
    QStringList texts() const;
    QString lastText() const { return m_shown.isEmpty() ? QString() : m_shown.last().text; }
    void clear() { m_shown.clear(); }
    QStringList fileRequests() const { return m_fileRequests; }
    // The file names the save dialogs proposed, in order.
    QStringList fileProposals() const { return m_fileProposals; }
    // The folders the folder choosers started at, in order.
    QStringList folderStarts() const { return m_folderStarts; }

    int message(const ui::Message& message, QWidget* parent) override;
    QString openFile(QWidget*, const QString& caption, const QString& folder, const QString& filter) override;
    QString saveFile(QWidget*, const QString& caption, const QString& file, const QString& filter) override;
    QString chooseFolder(QWidget*, const QString& caption, const QString& folder) override;
    std::optional<QString> inputText(QWidget*, const QString& title, const QString& label, const QString& initial,
                                     bool password) override;
    int execDialog(QDialog* dialog) override;

private:
    QString nextFile(const QString& request);
    QList<int> m_answers;
    QList<QString> m_files;
    QList<std::optional<QString>> m_texts;
    QList<std::function<int(QDialog*)>> m_dialogs;
    QList<Shown> m_shown;
    QStringList m_fileRequests;
    QStringList m_fileProposals;
    QStringList m_folderStarts;
};

} // namespace testing_support
