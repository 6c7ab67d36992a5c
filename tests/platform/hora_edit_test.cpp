/*
 * Checks the time edit in six ways: its static text reader, keys typed into it, its check with a
 * prompter, values set into it, the arrow keys and its change signal. Most tests read a table of
 * cases and loop over it. Each typing, value or key case builds a fresh edit, so no text carries
 * over from one case to the next. The check test makes its FakePrompter before anything else and
 * reads that prompter's shown() list to see the message the edit raised.
 */
#include "platform/dbui/HoraEdit.h"

#include "support/FakePrompter.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using dbui::HoraEdit;
using State = dbui::HoraEdit::State;

namespace {

// One text as the edit could hold it and what stateOf must make of it; the time is compared only
// when the state is Valid.
struct TextCase {
    const char* text;
    State state;
    const char* time; // "hh:mm" when valid
};

// Texts as the edit holds them (its mask drops the blanks of unfilled places).
const TextCase kTexts[] = {
    {"", State::Empty, ""},          {":", State::Empty, ""},          {"__:__", State::Empty, ""},
    {"  :  ", State::Empty, ""},     {"00:00", State::Valid, "00:00"}, {"08:30", State::Valid, "08:30"},
    {"8:30", State::Valid, "08:30"}, {"8_:30", State::Valid, "08:30"}, {"23:59", State::Valid, "23:59"},
    {"24:00", State::Invalid, ""},   {"25:10", State::Invalid, ""},    {"12:60", State::Invalid, ""},
    {"99:99", State::Invalid, ""},   {"08:3", State::Invalid, ""},     {"08:3_", State::Invalid, ""},
    {"08:", State::Invalid, ""},     {":30", State::Invalid, ""},      {"123:00", State::Invalid, ""},
    {"0830", State::Invalid, ""},    {"ab:cd", State::Invalid, ""},    {"08:30:00", State::Invalid, ""},
};

TEST(HoraEditText, EveryTextReadsAsEmptyValidOrInvalid)
{
    for (const auto& c : kTexts) {
        QTime t;
        // stateOf fills `t` through the pointer as it reads the text; for example "8_:30" gives
        // 08:30, so a single hour digit beside the mask's blank still counts as valid.
        EXPECT_EQ(HoraEdit::stateOf(QString::fromUtf8(c.text), &t), c.state) << c.text;
        if (c.state == State::Valid)
            EXPECT_EQ(t.toString(QStringLiteral("hh:mm")), QString::fromUtf8(c.time)) << c.text;
    }
}

// Keys typed from position 0 into a fresh edit, with the isEmpty, isValid and hora() that must
// follow.
struct TypedCase {
    const char* keys;
    bool empty;
    bool valid;
    const char* hora; // "" for a null hora()
};

// What a clerk types into the edit, key by key.
const TypedCase kTyped[] = {
    {"", true, true, ""},
    {"0830", false, true, "08:30"},
    {"2359", false, true, "23:59"},
    {"0000", false, true, "00:00"},
    {"2400", false, false, ""},
    {"1260", false, false, ""},
    {"083", false, false, ""},
    {"8", false, false, ""},
    {"abcd", true, true, ""}, // the mask takes digits only
    {"14:15", false, true, "14:15"},
};

TEST(HoraEditTyping, TypedKeysGiveTheTimeOrARefusal)
{
    for (const auto& c : kTyped) {
        HoraEdit edit;
        edit.show();
        edit.setFocus();
        edit.setCursorPosition(0);
        QTest::keyClicks(&edit, QString::fromUtf8(c.keys));
        SCOPED_TRACE(c.keys);
        // An edit counts as both empty and valid when nothing was typed, and also after "abcd",
        // which the mask turns away.
        EXPECT_EQ(edit.isEmpty(), c.empty) << edit.text().toStdString();
        EXPECT_EQ(edit.isValid(), c.valid) << edit.text().toStdString();
        // A non-empty expected hora means hora() must hold a QTime of that value; an empty one
        // means hora() is a null QVariant.
        if (*c.hora) {
            ASSERT_EQ(edit.hora().typeId(), QMetaType::QTime);
            EXPECT_EQ(edit.hora().toTime(), QTime::fromString(QString::fromUtf8(c.hora), QStringLiteral("hh:mm")));
        } else {
            EXPECT_TRUE(edit.hora().isNull());
        }
    }
}

TEST(HoraEditCheck, InvalidTimeIsRefusedWithItsMessageAndKeepsTheFocus)
{
    testing_support::FakePrompter prompter;
    QWidget window;
    // Both edits are children of one shown window, so focus can move between them.
    auto* edit = new HoraEdit(&window);
    auto* other = new QLineEdit(&window);
    window.show();
    edit->setText(QStringLiteral("25:00"));
    // Focus is moved away first, so the later focus check proves that a failed check() puts the
    // focus back on the edit.
    other->setFocus();
    EXPECT_FALSE(edit->check());
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown()[0].text, HoraEdit::invalidMessage());
    EXPECT_EQ(prompter.shown()[0].title, QStringLiteral("Atenção"));
    EXPECT_EQ(prompter.shown()[0].icon, ui::Icon::Warning);
    EXPECT_EQ(window.focusWidget(), edit);

    // The earlier message is cleared so that the emptiness check at the end covers only the empty
    // and the valid cases.
    prompter.clear();
    edit->clearHora();
    EXPECT_TRUE(edit->check()); // empty is no error: the caller decides whether a time is needed
    edit->setText(QStringLiteral("07:45"));
    EXPECT_TRUE(edit->check());
    EXPECT_TRUE(prompter.shown().isEmpty());
}

TEST(HoraEditValue, SetHoraShowsTimesAndTextsAndEmptiesOnNull)
{
    // Each value given to setHora and the text it must leave; the seconds are dropped, so 09:05:42
    // shows as 09:05, and unreadable or null values leave only the mask's ":".
    struct Case {
        QVariant value;
        const char* shown; // the edit's text, blanks of the mask dropped
    } cases[] = {
        {QVariant(QTime(9, 5, 42)), "09:05"},
        {QVariant(QDateTime(QDate(2026, 3, 2), QTime(17, 30))), "17:30"},
        {QVariant(QStringLiteral("13:20:00")), "13:20"},
        {QVariant(QStringLiteral("06:40")), "06:40"},
        {QVariant(QStringLiteral("26:40")), ":"},
        {QVariant(), ":"},
        {QVariant(QTime()), ":"},
    };
    for (const auto& c : cases) {
        HoraEdit edit;
        // Starting from 11:11 proves that every setHora replaces the old time, and that a value it
        // cannot read, such as "26:40", empties the edit instead of keeping 11:11.
        edit.setText(QStringLiteral("11:11"));
        edit.setHora(c.value);
        EXPECT_EQ(edit.text(), QString::fromUtf8(c.shown)) << c.value.toString().toStdString();
        if (edit.isEmpty())
            EXPECT_TRUE(edit.hora().isNull());
        else
            EXPECT_EQ(edit.hora().toTime().second(), 0);
    }
}

TEST(HoraEditKeys, UpAndDownStepMinutesAcrossHoursAndMidnight)
{
    struct Case {
        const char* start;
        Qt::Key key;
        int presses;
        const char* result;
    } cases[] = {
        {"08:59", Qt::Key_Up, 1, "09:00"},   {"09:00", Qt::Key_Down, 1, "08:59"}, {"23:59", Qt::Key_Up, 1, "00:00"},
        {"00:00", Qt::Key_Down, 1, "23:59"}, {"", Qt::Key_Up, 1, "00:00"},        {"10:10", Qt::Key_Up, 5, "10:15"},
        {"25:00", Qt::Key_Up, 1, "25:00"}, // an invalid text is left for the clerk to mend
    };
    for (const auto& c : cases) {
        HoraEdit edit;
        edit.show();
        edit.setText(QString::fromUtf8(c.start));
        // Steps wrap across hours and midnight: 23:59 plus Up gives 00:00, an empty edit plus Up
        // gives 00:00, and five Ups from 10:10 give 10:15.
        for (int i = 0; i < c.presses; ++i)
            QTest::keyClick(&edit, c.key);
        EXPECT_EQ(edit.text(), QString::fromUtf8(c.result)) << c.start;
    }
    // A read-only edit must ignore Up and keep 10:00.
    HoraEdit readOnly;
    readOnly.setHora(QTime(10, 0));
    readOnly.setReadOnly(true);
    QTest::keyClick(&readOnly, Qt::Key_Up);
    EXPECT_EQ(readOnly.hora().toTime(), QTime(10, 0));
}

TEST(HoraEditSignal, ChangesAreSignalledOncePerTime)
{
    HoraEdit edit;
    QSignalSpy spy(&edit, &HoraEdit::horaChanged);
    // A second setHora with the same time emits nothing; "08:0" turns the time null, which is one
    // emission; clearHora leaves it null and emits nothing, so two signals in all.
    edit.setHora(QTime(8, 0));
    edit.setHora(QTime(8, 0));
    edit.setText(QStringLiteral("08:0")); // no time now
    edit.clearHora();                     // still none
    ASSERT_EQ(spy.size(), 2);
    EXPECT_EQ(spy[0][0].toTime(), QTime(8, 0));
    EXPECT_TRUE(spy[1][0].isNull());
}

} // namespace
