// The desk the program runs on, as the program tells it from the office's other desks and as the
// office knows it.
#include "platform/ui/Desk.h"

#include <QFile>
#include <gtest/gtest.h>

#include <unistd.h>

// By default the desk is the machine itself: named by its host name, and known by an id that
// stays the same while the machine does, made so that what the database keeps of it does not
// reveal the system's own machine id.
TEST(Desk, TheMachineIsNamedByItsHostNameAndKnownByAnIdThatHidesTheSystemsOwn)
{
    EXPECT_NE(dynamic_cast<ui::SystemDesk*>(&ui::desk()), nullptr);
    const ui::SystemDesk desk;
    char host[256] = {};
    ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
    EXPECT_EQ(desk.name(), QString::fromLocal8Bit(host));
    EXPECT_FALSE(desk.id().isEmpty());
    EXPECT_EQ(desk.id(), ui::SystemDesk().id());
    for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        QFile f(QString::fromLatin1(file));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString systemId = QString::fromLatin1(f.readAll().trimmed());
        if (!systemId.isEmpty())
            EXPECT_FALSE(desk.id().contains(systemId, Qt::CaseInsensitive)) << file;
    }
}
