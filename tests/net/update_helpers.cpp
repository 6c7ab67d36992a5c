/*
 * Builds a zip archive as bytes: libzip writes the entries into a file in a temporary folder, and
 * the finished file is read back before that folder is removed.
 */
#include "update_helpers.h"

#include <QFile>
#include <QTemporaryDir>
#include <zip.h>

namespace updatetest {

QByteArray makeZip(const Entries& entries)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("p.zip"));
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(file).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    for (const auto& [name, content] : entries) {
        // At least one byte is allocated, so an empty entry such as a folder name still gets a
        // buffer; the final 1 passed to zip_source_buffer makes libzip free it.
        auto* copy = static_cast<char*>(malloc(size_t(qMax<qsizetype>(content.size(), 1))));
        memcpy(copy, content.constData(), size_t(content.size()));
        zip_source_t* src = zip_source_buffer(z, copy, zip_uint64_t(content.size()), 1);
        zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    }
    // The archive is only written to disk here, so the file is read after this call.
    zip_close(z);
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace updatetest
