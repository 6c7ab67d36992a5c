#ifndef VORSO_BENCH_MAIN_H
#define VORSO_BENCH_MAIN_H
// A benchmark's command line: "<program> <command> <folder> [values…]". Each command takes the
// words after the program's name; a failure of the program is said on the error output (1), a
// command line no command takes gets the usage (2).
#include "platform/db/Database.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>

namespace bench {

struct Command {
    QString name;
    int words = 2; // the command's name and the words it needs at the least
    std::function<int(const QStringList&)> run;
};

// The whole number at `index` of `words`, or `otherwise` where the command line stops before it.
inline qint64 valueAt(const QStringList& words, int index, qint64 otherwise)
{
    return words.size() > index ? words.at(index).toLongLong() : otherwise;
}

inline int runCommand(const QStringList& arguments, const QList<Command>& commands, const QString& usage)
{
    const QStringList words = arguments.mid(1);
    try {
        for (const Command& c : commands)
            if (words.size() >= c.words && words.first() == c.name)
                return c.run(words);
    } catch (const db::Error& e) {
        QTextStream(stderr) << e.message() << '\n';
        return 1;
    }
    QTextStream(stderr) << usage << '\n';
    return 2;
}

} // namespace bench

#endif
