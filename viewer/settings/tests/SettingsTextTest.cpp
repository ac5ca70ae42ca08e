// The settings texts: what each entry's parser accepts, what it refuses,
// and that everything the program writes reads back as the same value.
#include "settings/SettingsText.h"
#include "settings/SettingsTable.h"

#include <gtest/gtest.h>
#include <random>

using settings::Field;
using settings::Numbers;
using settings::readFields;

namespace {

// make({}) adds nothing and is the expected result for a text that yields no field; each value
// given is stored in order.
Numbers make(std::initializer_list<double> values) {
    Numbers n;
    // The index is taken from count before the increment, so the values fill v[0], v[1] and so on,
    // and count ends equal to the number of values given.
    for (double v : values) n.v[std::size_t(n.count++)] = v;
    return n;
}

} // namespace

// Each case gives a text, how many fields are wanted, their kind and the Numbers expected. As the
// cases show, reading stops at the first field that fails and keeps only the fields read before
// it: "1::2" yields just 1, and the third field of "2147483647:-2147483648:2147483648" is dropped
// because it overflows an int.
TEST(SettingsFields, ReadAsTheScanfFamilyReads) {
    struct Case {
        const char* text;
        int wanted;
        Field field;
        Numbers expected;
    } cases[] = {
        {"1:2:3", 3, Field::AnyBaseInt, make({1, 2, 3})},
        {" 1: -2:+3", 3, Field::AnyBaseInt, make({1, -2, 3})},
        {"0x10:010:9", 3, Field::AnyBaseInt, make({16, 8, 9})}, // %i finds the base
        {"0x10:010", 2, Field::DecimalInt, make({0})},          // %d: "0x" stops at x
        {"010:08", 2, Field::DecimalInt, make({10, 8})},
        {"08:1", 2, Field::AnyBaseInt, make({0})},              // octal 0, then "8" is no ":"
        {"1:2:3:4:5:6", 3, Field::AnyBaseInt, make({1, 2, 3})}, // the rest is ignored
        {"1 :2", 2, Field::AnyBaseInt, make({1})},              // ":" must follow at once
        {"1::2", 2, Field::AnyBaseInt, make({1})},
        {"", 2, Field::AnyBaseInt, make({})},
        {"2147483647:-2147483648:2147483648", 3, Field::AnyBaseInt,
         make({2147483647, -2147483648.0})},
        {"99999999999999999999999", 1, Field::AnyBaseInt, make({})},
        {"0.5:1e2:-.25:3.", 4, Field::Real, make({0.5, 100, -0.25, 3})},
        {"nan:1", 2, Field::Real, make({})},
        {"inf", 1, Field::Real, make({})},
        {"1e999", 1, Field::Real, make({})},
        {"0,5:1", 2, Field::Real, make({0})}, // a decimal comma is no part of a number
        {"1:2", 40, Field::AnyBaseInt, make({1, 2})},
    };
    // SCOPED_TRACE puts the case's text into any failure message, so the failing case can be told
    // from the others.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(readFields(c.text, c.wanted, c.field), c.expected);
    }
}

// The second argument gives the number of decimals, and -1 writes whole numbers without a point.
// With 3, 0.1234 is rounded to "0.123", and with 6, -0.7071067811865476 becomes "-0.707107".
// Fields are joined by ":" with no colon after the last one.
TEST(SettingsFields, WrittenAsPrintfWritesInTheCLocale) {
    EXPECT_EQ(settings::writeFields(make({0, 1, -7, 2147483647}), -1), "0:1:-7:2147483647");
    EXPECT_EQ(settings::writeFields(make({0.5, 1, 0.1234}), 3), "0.500:1.000:0.123");
    EXPECT_EQ(settings::writeFields(make({-0.7071067811865476, 1}), 6), "-0.707107:1.000000");
}

// Each case names a settings entry, a text and whether that entry's parser should take it. The
// parser is reached through findSetting, so it is the one the settings table binds to that name.
TEST(SettingsEntries, EachParserTakesOnlyAUsableValue) {
    struct Case {
        const char* entry;
        const char* text;
        bool accepted;
    } cases[] = {
        {"WindowPos", "0:1:-1:-1:-1:-1:10:20:810:620", true},
        {"WindowPos", "2:3:-1:-1:-1:-1:0:0:1600:1000", true},
        {"WindowPos", "0:1:-1:-1:-1:-1:10:20:810", false},     // nine fields
        {"WindowPos", "0:1:-1:-1:-1:-1:810:20:10:620", false}, // right before left
        {"WindowPos", "0:1:-1:-1:-1:-1:0:0:40000:600", false}, // wider than any screen
        {"WindowPos", "0:1:-1:-1:-1:-1:-900000:0:-899000:600", false},
        {"ViewMenu", "0:0:1:1:1", true},
        {"ViewMenu", "0:1:7:7:7", true}, // flags other than 0 and 1 are skipped, not refused
        {"ViewMenu", "0:1:1:1", false},
        {"SelectionFilter", "0:0:1:1:1:1:1:0", true},
        {"SelectionFilter", "0:0:1:1:1:1:1", false},
        {"SelectionFilter", "0:0:1:1:1:1:1:2", false},
        {"CopiedColor", "0.250:0.500:0.750:1.000", true},
        {"CopiedColor", "0.25:0.5:0.75", false},
        {"CopiedColor", "0.25:0.5:1.5:1", false},
        {"CopiedColor", "0.25:0.5:nan:1", false},
        {"ViewMatrix",
         "1.000000:0.000000:0.000000:0.000000:0.000000:0.000000:-1.000000:0.000000:0.000000:"
         "1.000000:0.000000:0.000000:0.000000:0.000000:0.000000:1.000000",
         true},
        {"ViewMatrix", "1:0:0:0:0:1:0:0:0:0:1:0:0:0:0", false},   // 15 values
        {"ViewMatrix", "2:0:0:0:0:1:0:0:0:0:1:0:0:0:0:1", false}, // a scale
        {"ViewMatrix", "0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0", false}, // nothing to see
        {"ViewMatrix", "1:0:0:0:0:1:0:0:0:0:1:0:5:0:0:1", false}, // a shift
        {"DialogPos", "10:20:-30:40", true},
        {"DialogPos", "10:20:-30:40:", true},
        {"DialogPos", "10:20:-30", false},
        {"DialogPos", "10:20:-30:4000000", false},
        {"CColorDialog", "0:255:65280:16711680:16777215:0:0:0:0:0:0:0:0:0:0:1", true},
        {"CColorDialog", "0:255:65280:16711680:16777215:0:0:0:0:0:0:0:0:0:0", false},
        {"CColorDialog", "0:255:65280:16711680:16777216:0:0:0:0:0:0:0:0:0:0:1", false},
        {"CColorDialog", "-1:255:65280:16711680:0:0:0:0:0:0:0:0:0:0:0:1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " = " + c.text);
        // ASSERT_NE ends the test on a name the table lacks, before row is dereferenced.
        const SettingRow* row = findSetting(c.entry);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->parse(c.text).has_value(), c.accepted);
    }
}

// Random values of each entry, written as the program writes them, read
// back to what was written; and the start values survive the same trip.
TEST(SettingsEntries, WhatIsWrittenReadsBack) {
    // The fixed seed 7 makes every run draw the same values, so a failure can be repeated.
    std::mt19937 random(7);
    // The draw lies in [low, high), as uniform_real_distribution gives.
    auto uniform = [&](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    // Both ends are included. The result is returned as a double because Numbers holds doubles.
    auto integer = [&](int low, int high) {
        return double(std::uniform_int_distribution<int>(low, high)(random));
    };
    auto rotation = [&] {
        // A product of turns about the three axes: always a rotation.
        const double a = uniform(-3, 3), b = uniform(-3, 3);
        // With a = b = 0 the cosines are 1 and the sines 0, which gives the identity {1,0,0,0,
        // 0,1,0,0, 0,0,1,0, 0,0,0,1}. The last row and column stay 0,0,0,1, so there is never a
        // shift, which ViewMatrix refuses.
        const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
        return make({cb, sa * sb, -ca * sb, 0, 0, ca, sa, 0, sb, -sa * cb, ca * cb, 0, 0, 0, 0, 1});
    };
    // There are 200 rounds, and each draws a fresh value for every entry and puts all of them
    // through the same trip.
    for (int round = 0; round < 200; ++round) {
        // Right is left plus 1..4000 and bottom is top plus 1..3000, so right always exceeds left,
        // which WindowPos requires ("right before left" is refused above).
        const int left = int(integer(-3000, 3000)), top = int(integer(-3000, 3000));
        Numbers colors;
        // There are sixteen colours in 0..0xFFFFFF; CColorDialog refuses 16777216 and -1.
        for (int i = 0; i < 16; ++i) colors.v[std::size_t(colors.count++)] = integer(0, 0xFFFFFF);
        Numbers filters;
        // There are eight flags, each 0 or 1; SelectionFilter refuses a 2.
        for (int i = 0; i < 8; ++i) filters.v[std::size_t(filters.count++)] = integer(0, 1);
        // The first WindowPos field is integer(0, 1) * 2, so it is 0 or 2, and the second field is
        // 1..3.
        const std::pair<const char*, Numbers> values[] = {
            {"WindowPos", make({integer(0, 1) * 2, integer(1, 3), -1, -1, -1, -1, double(left),
                                double(top), left + integer(1, 4000), top + integer(1, 3000)})},
            {"ViewMenu", make({0, integer(0, 1), integer(0, 1), integer(0, 1), integer(0, 1)})},
            {"SelectionFilter", filters},
            {"CopiedColor", make({uniform(0, 1), uniform(0, 1), uniform(0, 1), uniform(0, 1)})},
            {"ViewMatrix", rotation()},
            {"DialogPos", make({integer(-5000, 5000), integer(-5000, 5000), integer(-5000, 5000),
                                integer(-5000, 5000)})},
            {"CColorDialog", colors},
        };
        for (const auto& [name, value] : values) {
            SCOPED_TRACE(name);
            const SettingRow* row = findSetting(name);
            const std::string text = row->format(value);
            const auto back = row->parse(text);
            ASSERT_TRUE(back.has_value()) << text;
            // Equal counts are asserted so that the loop below reads only the values the parser
            // filled. The 6e-4 tolerance covers rounding to three decimals (at most 5e-4), the way
            // CopiedColor is written as "0.250:0.500:…".
            ASSERT_EQ(back->count, value.count);
            // Reals come back to the decimals they were written with.
            for (int i = 0; i < value.count; ++i)
                EXPECT_NEAR(back->v[std::size_t(i)], value.v[std::size_t(i)], 6e-4) << text;
            EXPECT_EQ(row->format(*back), text) << "a second trip changes nothing";
        }
    }
    // Every table row that has a start value must come back unchanged after format and then parse;
    // rows without one are skipped.
    for (const SettingRow& row : settingsTable()) {
        SCOPED_TRACE(row.name);
        if (row.start) {
            EXPECT_EQ(row.parse(row.format(*row.start)), row.start);
        }
    }
}
