// The desk the program runs on, as the office knows it.
#include "platform/ui/Desk.h"

#include <gtest/gtest.h>

#include <unistd.h>

// By default the desk is the machine itself, named by its host name.
TEST(Desk, TheMachineIsNamedByItsHostName)
{
    EXPECT_NE(dynamic_cast<ui::SystemDesk*>(&ui::desk()), nullptr);
    char host[256] = {};
    ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
    EXPECT_EQ(ui::SystemDesk().name(), QString::fromLocal8Bit(host));
}
