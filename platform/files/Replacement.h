#pragma once
// Files that replace files of one folder together, as one change: every new file is written
// whole beside the file it replaces (a work file in its own folder, on the disk), the files it
// replaces are kept aside under hidden names, and only then do renames switch the new ones in.
// A journal on the disk says at each moment what the change is, so that a run stopped half-way
// (killed, the power cut) is finished by the next run that looks, or undone when it cannot be
// finished: the folder then holds all the old files or all the new ones, never some of each.
//
// The journals are hidden files in the folder, named after the change (`name`):
// - ".<name>.pastas", written before any new file: the folders that get work files, those of them
//   that the change makes, and the files to remove at the end. Alone, it says that the change
//   never reached its switch: what it made is removed (the folders it made too, when empty) and
//   the old files stay.
// - ".<name>.trocas", written once every new file is whole and every replaced file kept: the
//   renames, in order, each with the SHA-256 of its new file (a new file whose work file is gone
//   counts as switched in only when its target holds those bytes). From then on the change is
//   finished, by this run or the next.
// - ".<name>.desfazer", the same list under another name once a rename failed: the change is
//   undone (the kept files take their names back, the new files go, and the folders it made).
// Without any journal, a work file of the change that no run holds is what a run stopped while it
// wrote its first journal left: the next finish removes it.
// The run that makes the change holds a lock on its journals while it lives (the work file's
// lock), so that a finish never touches a change that another program is still making.
//
//     files::Replacement change(folder, QStringLiteral("atualizacao"));
//     change.begin({QStringLiteral("."), QStringLiteral("lib")});
//     change.add(QStringLiteral("lib/libx.so"), bytes, permissions);
//     change.add(QStringLiteral("Vorso"), bytes, permissions);
//     change.keepReplaced(QStringLiteral("Vorso"), QStringLiteral("Vorso.ant"));
//     if (change.commit())
//         const files::ReplacementEnd end = change.finish();
#include "platform/files/WorkFile.h"

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace files {

// Called after each step of a change or of its finish, with the step's name ("written lib/x",
// "renamed Vorso", ...): the tests stop a run there.
using StepHook = std::function<void(const QString& step)>;

// What the finish of a change found and did.
struct ReplacementEnd {
    enum State {
        None,     // no change was journaled in the folder
        Busy,     // another program is still making it: left alone
        Finished, // every new file took its name (or the change had not reached its switch: its
                  // work files were removed and the old files stayed)
        Undone,   // a rename failed: every old file has its name back
        Failed,   // neither finished nor undone (the journals stay for the next try)
    };
    State state = None;
    bool switched = false; // true when new files took their names (Finished after a switch)
    QString file;          // the file a rename failed on, relative to the folder
    QString reason;        // why (the system's words)
};

class Replacement {
public:
    Replacement(const QString& folder, const QString& name, StepHook step = {});
    // Unless committed: every work file, kept copy, placed file and journal of the change is
    // removed, and the folder is as it was.
    ~Replacement();
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    // The first journal: the folders (relative to the change's folder, "." for itself) that will
    // get work files, and files of the folder that the finish removes (a downloaded package).
    bool begin(const QStringList& folders, const QStringList& removeAtEnd = {});
    // Writes `bytes` whole under `file` (relative) now: a file the change needs while it runs,
    // one of the files begin() was told to remove at the end.
    bool place(const QString& file, const QByteArray& bytes);
    // Writes `bytes` whole and on the disk beside `target` (relative), with `permissions`; the
    // target's folder is made when missing. A target standing as a folder is refused.
    bool add(const QString& target, const QByteArray& bytes, QFileDevice::Permissions permissions);
    // Once the change is done, the file that `target` replaced keeps the name `keepAs` (the same
    // folder), replacing what stood there.
    void keepReplaced(const QString& target, const QString& keepAs);
    // Keeps aside every file a new one replaces (a second name, or a copy where the folder has no
    // second names), then writes the journal of the renames: from here on the change happens.
    bool commit();
    // Switches the new files in (or undoes the change when a rename fails) and removes what the
    // change kept aside and its journals.
    ReplacementEnd finish();

    // After a failure: the file it concerns (relative) and the system's words.
    QString failedFile() const { return m_failedFile; }
    QString reason() const { return m_reason; }

private:
    struct Item {
        QString target;
        std::unique_ptr<WorkFile> work;
        QString backup;                 // empty: the target did not exist
        std::unique_ptr<WorkFile> copy; // the kept file when it is a copy
        QString keepAs;
        QString digest; // the SHA-256 of the new file, in hexadecimal
    };
    bool fail(const QString& file, const QString& reason);
    bool keep(Item& item);
    QString path(const QString& relative) const;

    QString m_folder;
    QString m_name;
    StepHook m_step;
    std::vector<Item> m_items;
    std::unique_ptr<WorkFile> m_foldersJournal;
    std::unique_ptr<WorkFile> m_switchJournal;
    QStringList m_removeAtEnd;
    // The folders that did not exist when the change began (relative), the change's own.
    QStringList m_madeFolders;
    bool m_committed = false;
    QString m_failedFile;
    QString m_reason;
};

// Finishes (or undoes) a change journaled in `folder` under `name` that a run left when it
// stopped; a change another program still makes is left to it (Busy).
ReplacementEnd finishReplacement(const QString& folder, const QString& name, const StepHook& step = {});

} // namespace files
