#pragma once
// A folder the environment names (TMPDIR, the system's temporary folder; XDG_STATE_HOME, this
// user's state folder, where the program records copies under way into files written in place)
// set for one test to a temporary folder of the test's own, which the programs the test starts
// meanwhile see too: what runs killed there left is seen by this test alone, never by the other
// tests running at the same time. The variable is set back as it was when the object goes.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace testing_support {

class EnvironmentFolder {
public:
    explicit EnvironmentFolder(const char* variable) : m_variable(variable), m_saved(qgetenv(variable))
    {
        qputenv(m_variable, QFile::encodeName(m_dir.path()));
    }
    ~EnvironmentFolder()
    {
        if (m_saved.isNull())
            qunsetenv(m_variable);
        else
            qputenv(m_variable, m_saved);
    }
    EnvironmentFolder(const EnvironmentFolder&) = delete;
    EnvironmentFolder& operator=(const EnvironmentFolder&) = delete;

    QString path() const { return m_dir.path(); }

private:
    const char* m_variable;
    QByteArray m_saved;
    QTemporaryDir m_dir;
};

} // namespace testing_support
