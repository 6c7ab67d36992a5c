#pragma once
// The mark of a folder: a small hidden file made once in the folder (".vorso-pasta"), holding a
// random identity, by which a later run tells that the folder it sees under a path is another
// folder than the one where an earlier run left a file: a folder with another mark. The path, the
// machine or the user tell nothing of it: a share not mounted leaves its empty mount point at the
// same path, a folder removed and made again is empty, another mount namespace or another machine
// sees a folder of its own there. Only the folder itself, or a copy of it made with its hidden
// files, carries the mark; so the mark never tells a copy from the folder, nor shows that a file
// was ever made there (a copy made before it bears the same mark): that is what a work file's
// receipt shows (Receipt.h).
//
// A mark is made whole or not at all: written under a work name beside it and given its name only
// where none stands, so that the mark another desk made meanwhile stays, and is the folder's. No
// sweep of the program removes it (its name carries no work file's ending); the office must
// neither remove it nor copy it into another folder.
#include <QDateTime>
#include <QString>

#include <optional>

namespace files {

// The name of the mark in its folder.
inline constexpr char kFolderMarkName[] = ".vorso-pasta";

// The identity of the mark of the folder `folder`, made first when the folder has none: 32
// hexadecimal digits (128 bits of the system's random source). With `witness` (a name in it), the
// mark of the folder that holds that file: a path that leads to another folder meanwhile gives
// none. Empty when it cannot be had: the folder cannot be read or written, the folder under that
// path no longer holds `witness`, or something that is no mark stands under the mark's name
// (which is never replaced).
QString markFolder(const QString& folder, const QString& witness = {});

// The identity the mark of `folder` holds, without making one: empty when nothing stands under
// the mark's name; nothing when it cannot be told (the folder or the mark cannot be read, or what
// stands there is no mark). With `made`, when the mark was made, as its file says (the time of its
// last change, which its making was; a copy made without its times says the copy's): of two marks
// of one folder, the second made after the first was removed, the second is the later.
std::optional<QString> folderMark(const QString& folder, QDateTime* made = nullptr);

} // namespace files
