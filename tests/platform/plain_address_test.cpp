// Addresses handed to the desktop mail program: plain ones only.
#include "platform/mail/DefaultMail.h"

#include <QString>
#include <gtest/gtest.h>

TEST(PlainAddress, OnlyAPlainAddressGoesToTheMailProgram)
{
    const struct {
        const char* address;
        bool plain;
    } cases[] = {
        {"rh@alfa.com.br", true},
        {"joao.silva+rh@empresa-x.com", true},
        {"o'brien@firma.ie", true},
        {"", false},
        {"semarroba.com.br", false},
        {"@alfa.com.br", false},
        {"rh@", false},
        {"a@b@c.com", false},
        {"a,b@beta.com", false},           // two addresses
        {"a;b@beta.com", false},           // two addresses
        {"\"RH\" <rh@alfa.com>", false},   // a display name
        {"rh@alfa.com (RH)", false},       // a comment
        {"rh @alfa.com", false},           // a blank
        {"rh@alfa.com\nbcc:x@y.z", false}, // a control character
        {"-rh@alfa.com", false},           // read as an option
    };
    for (const auto& c : cases)
        EXPECT_EQ(mail::isPlainAddress(QString::fromUtf8(c.address)), c.plain) << c.address;
}
