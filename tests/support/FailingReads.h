#pragma once
// While it lives, the system answers every read of some bytes of one file with EIO, as a failing
// disk or a network share that lost its server does. What fails is the system's answer to
// SQLite's own reading (the calls SQLite's Unix layer makes, which SQLite lets a program replace);
// everything above it (SQLite, the program's locking, its opening of a database) runs as it
// would at a desk.
//
//     testing_support::FailingReads failing(file);            // every byte
//     testing_support::FailingReads failing(file, 16);        // all but the first 16 bytes
//
// One at a time in a process.
#include <QString>

#include <limits>

namespace testing_support {

class FailingReads {
public:
    // The reads that touch the bytes [from, to) of `file` (the file it is now, whatever name
    // reaches it) fail.
    explicit FailingReads(const QString& file, qint64 from = 0, qint64 to = std::numeric_limits<qint64>::max());
    ~FailingReads();
    FailingReads(const FailingReads&) = delete;
    FailingReads& operator=(const FailingReads&) = delete;

    // True when the reads of the file can be made to fail here (false: they all go on as before).
    bool active() const { return m_active; }
    // The reads failed so far.
    int failed() const;

private:
    bool m_active = false;
};

// What the program says of a database `file` it could not read, for `reason` (the system's).
inline QString unreadableDatabase(const QString& file, const QString& reason)
{
    return QStringLiteral("Não foi possível ler o banco de dados \"%1\": %2.\nIsso não quer dizer que ele esteja "
                          "danificado: verifique o acesso desta estação ao arquivo (permissões, rede, disco) e tente "
                          "novamente.")
        .arg(file, reason);
}

} // namespace testing_support
