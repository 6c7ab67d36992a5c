#pragma once
// What stands in a folder, as a test compares it before and after a writing: links and where they
// lead, folders, files with their permissions and bytes.
#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QString>

#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace testing_support {

// What a symbolic link holds, as it was written.
inline QByteArray linkText(const QString& path)
{
    char buffer[4096];
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), buffer, sizeof buffer);
    return n < 0 ? QByteArray("(no link)") : QByteArray(buffer, n);
}

// What stands under each name of a folder, hidden ones included, a line each: a link and where
// it leads, a folder, or a file with its permissions and bytes (a long one, its size and digest).
inline std::string standing(const QString& folder)
{
    std::string found;
    for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QString path = QDir(folder).filePath(name);
        struct stat st = {};
        QByteArray what;
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
            what = "(gone)";
        } else if (S_ISLNK(st.st_mode)) {
            what = "link to " + linkText(path);
        } else if (S_ISDIR(st.st_mode)) {
            what = "folder";
        } else {
            // A long file by its size and digest, so that a difference reads as a line.
            QFile f(path);
            QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unread)");
            if (bytes.size() > 64)
                bytes = QByteArray::number(bytes.size()) + " bytes, SHA-1 "
                    + QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex();
            what = QByteArray::number(st.st_mode & 0777, 8) + ' ' + bytes;
        }
        found += name.toStdString() + ": " + what.toStdString() + '\n';
    }
    return found;
}

} // namespace testing_support
