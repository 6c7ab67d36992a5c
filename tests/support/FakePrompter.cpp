/*
 * A scripted prompter that installs itself on construction and uninstalls itself on destruction.
 * Every box and file request is recorded. Each kind of call takes its answer from its own queue
 * and falls back to a default when that queue is empty.
 */
#include "support/FakePrompter.h"

#include <QDialog>

namespace testing_support {

FakePrompter::FakePrompter()
{
    ui::setPrompter(this);
}

FakePrompter::~FakePrompter()
{
    ui::setPrompter(nullptr);
}

QStringList FakePrompter::texts() const
{
    QStringList out;
    for (const Shown& s : m_shown)
        out << s.text;
    return out;
}

int FakePrompter::message(const ui::Message& m, QWidget*)
{
    m_shown.append({m.icon, m.title, m.text, m.buttons});
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    // Without a scripted answer, Ok wins over Yes, and then the lowest button bit up to Ignore; a
    // box offering Yes and No answers Yes.
    for (int b : {ui::Ok, ui::Yes})
        if (m.buttons & b)
            return b;
    for (int b = 1; b <= ui::Ignore; b <<= 1)
        if (m.buttons & b)
            return b;
    return ui::Ok;
}

QString FakePrompter::nextFile(const QString& request)
{
    m_fileRequests << request;
    return m_files.isEmpty() ? QString() : m_files.takeFirst();
}

QString FakePrompter::openFile(QWidget*, const QString& caption, const QString&, const QString&)
{
    return nextFile(caption);
}

QString FakePrompter::saveFile(QWidget*, const QString& caption, const QString& file, const QString&)
{
    m_fileProposals << file;
    return nextFile(caption);
}

QString FakePrompter::chooseFolder(QWidget*, const QString& caption, const QString& folder)
{
    m_folderStarts << folder;
    return nextFile(caption);
}

std::optional<QString> FakePrompter::inputText(QWidget*, const QString&, const QString&, const QString&, bool)
{
    return m_texts.isEmpty() ? std::nullopt : m_texts.takeFirst();
}

int FakePrompter::execDialog(QDialog* dialog)
{
    // An unscripted modal dialog is answered Rejected without being executed, so the test does not
    // wait on it.
    if (m_dialogs.isEmpty())
        return QDialog::Rejected;
    auto handler = m_dialogs.takeFirst();
    return handler(dialog);
}

} // namespace testing_support
