// The question dialog's arithmetic: the slider texts, the three slider
// formulas, the value texts sent to the plug-in, the choices and the input
// history.
#include "plugins/QuestionInput.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

TEST(QuestionInput, ParsesSliderTextsWithDefaultsForMissingParts) {
    // Expected fields after parseSlider. Text that is no number reads as 0, a non-finite number
    // reads as 0, and parts after the fourth are ignored.
    struct Case {
        const char* text;
        double value, first, second;
        int decimals;
    } cases[] = {
        {"5;0;10;1", 5, 0, 10, 1},
        {"", 1800, 0, 3600, 6},
        {"7;;9", 7, 0, 9, 6}, // an empty part keeps its default, the rest stay in place
        {"7", 7, 0, 3600, 6},
        {"7;2", 7, 2, 3600, 6},
        {"7;2;9", 7, 2, 9, 6},
        {" 1.5 ; -2 ;3e1;0", 1.5, -2, 30, 0},
        {"abc;x;y;z", 0, 0, 0, 0},
        {"nan;inf;-inf;1", 0, 0, 0, 1},
        {"1;0;1;99999999", 1, 0, 1, kMaxDecimals},
        {"1;0;1;-7", 1, 0, 1, -1},
        {"1;2;3;4;5;6", 1, 2, 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Every case is parsed as kind 4, and the kind does not change how the text is read.
        const SliderInput input = parseSlider(4, c.text);
        EXPECT_DOUBLE_EQ(input.value, c.value);
        EXPECT_DOUBLE_EQ(input.first, c.first);
        EXPECT_DOUBLE_EQ(input.second, c.second);
        EXPECT_EQ(input.decimals, c.decimals);
    }
}

TEST(QuestionInput, LinearSliderStartsAtTheValueAndSendsTheEnds) {
    // 5 lies halfway along 0..10, so the slider starts at 1800. The ends give 10 and 0, which one
    // decimal and the trailing-zero cut write as "10." and "0.", and position 900 gives 2.5.
    const SliderInput input = parseSlider(4, "5;0;10;1");
    EXPECT_EQ(initialSliderPosition(input), 1800);
    EXPECT_EQ(formatSliderValue(sliderValue(input, 3600), input.decimals), "10.");
    EXPECT_EQ(formatSliderValue(sliderValue(input, 0), input.decimals), "0.");
    EXPECT_EQ(formatSliderValue(sliderValue(input, 900), input.decimals), "2.5");

    // Values outside the bounds clamp, equal or reversed bounds start at 0, and a value just under
    // the maximum truncates to 3599. Bounds of ±1e308 do not overflow because place() halves
    // before subtracting: (0.5e308 + 0.5e308) / 1e308 * 3600 = 3600.
    struct Case {
        const char* text;
        int position;
    } cases[] = {
        {"-5;0;10;1", 0},
        {"50;0;10;1", 3600},
        {"2.5;0;10;1", 900},
        {"1;1;1;1", 0},
        {"3;5;1;1", 0},
        {"0.00009999;0;0.0001;9", 3599},
        {"1e308;-1e308;1e308;1", 3600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(initialSliderPosition(parseSlider(4, c.text)), c.position);
    }
    // 7.5 is three quarters of 0..10, which gives 2700, and 99 clamps to the end.
    EXPECT_EQ(followingSliderPosition(input, 7.5), 2700);
    EXPECT_EQ(followingSliderPosition(input, 99), 3600);
}

TEST(QuestionInput, ScaledSlidersRestAtTheCentre) {
    // Kind 7 "10;2;4": the centre keeps 10, while the ends multiply the distance 8 by 4 or divide
    // it by 4.
    const SliderInput scale = parseSlider(7, "10;2;4;3");
    EXPECT_EQ(initialSliderPosition(scale), 1800);
    EXPECT_DOUBLE_EQ(sliderValue(scale, 1800), 10.0);
    EXPECT_DOUBLE_EQ(sliderValue(scale, 3600), 2 + 8 * 4.0);
    EXPECT_DOUBLE_EQ(sliderValue(scale, 0), 2 + 8 / 4.0);
    // At the minimum the distance is held to 1e-6, so the slider still moves.
    const SliderInput atMinimum = parseSlider(7, "2;2;10;9");
    EXPECT_NEAR(sliderValue(atMinimum, 3600), 2 + 1e-5, 1e-12);

    // Kind 8 "10;5;3;2" uses scale 5 and exponent 3: t = 1 gives 15, t = -1 gives 5 and t = -0.5
    // gives 10 - 5 * 0.125.
    const SliderInput curve = parseSlider(8, "10;5;3;2");
    EXPECT_DOUBLE_EQ(sliderValue(curve, 1800), 10.0);
    EXPECT_DOUBLE_EQ(sliderValue(curve, 3600), 15.0);
    EXPECT_DOUBLE_EQ(sliderValue(curve, 0), 5.0);
    EXPECT_DOUBLE_EQ(sliderValue(curve, 900), 10 - 5 * 0.125);
    // A fractional exponent bends down on the left instead of giving no number.
    const SliderInput root = parseSlider(8, "10;4;0.5;2");
    EXPECT_DOUBLE_EQ(sliderValue(root, 900), 10 - 4 * std::sqrt(0.5));
    // Nothing that is not a number reaches the plug-in.
    const SliderInput wild = parseSlider(8, "10;1;-1;2");
    EXPECT_DOUBLE_EQ(sliderValue(wild, 1800), 10.0);
    // -5 and 4000 check the clamping, and the last input, with a minimum and base of 1e308, checks
    // that huge numbers stay finite.
    for (int p : {-5, 0, 1, 1799, 1801, 3600, 4000}) {
        SCOPED_TRACE(p);
        for (const SliderInput& s :
             {scale, atMinimum, curve, root, wild, parseSlider(7, "1;1e308;1e308;1")})
            EXPECT_TRUE(std::isfinite(sliderValue(s, p)));
    }
}

TEST(QuestionInput, FormatsValuesAsThePluginReadsThem) {
    // 2.5 at 0 decimals rounds away from zero to "3", negative decimals also round to a whole
    // number, and NaN is written as 0.
    struct Case {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {10.0, 1, "10."}, {12.5, 3, "12.5"},   {0.1234567, 3, "0.123"}, {-2.25, 2, "-2.25"},
        {2.5, 0, "3"},    {-2.5, -3, "-3"},    {1200, 0, "1200"},       {1e12, 0, "1000000000000"},
        {NAN, 2, "0."},   {1e308, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const std::string text = formatSliderValue(c.value, c.decimals);
        // A null expected text marks a case checked only by its length.
        if (c.text)
            EXPECT_EQ(text, c.text);
        else
            EXPECT_EQ(text.size(), 310u); // 309 digits and the point
    }
}

TEST(QuestionInput, SplitsChoices) {
    // The first field is the current value, and the repeated "flat" stays among the choices.
    const ChoiceInput input = parseChoices("flat;ball;flat;corner");
    EXPECT_EQ(input.current, "flat");
    EXPECT_EQ(input.choices, (std::vector<std::string>{"ball", "flat", "corner"}));
    const ChoiceInput none = parseChoices("");
    EXPECT_EQ(none.current, "");
    EXPECT_TRUE(none.choices.empty());
}

TEST(QuestionInput, HistoryKeepsTenMostRecentFirst) {
    std::vector<std::string> history;
    rememberInput(history, "");
    EXPECT_TRUE(history.empty());
    // Entering 0 to 11 keeps the last ten: 11 is first, 2 is last, and 0 and 1 are dropped.
    for (int i = 0; i < 12; ++i) rememberInput(history, std::to_string(i));
    ASSERT_EQ(history.size(), kHistoryMax);
    EXPECT_EQ(history.front(), "11");
    EXPECT_EQ(history.back(), "2");
    // Entering "5" again moves it to the front without growing the list or keeping a second copy.
    rememberInput(history, "5");
    EXPECT_EQ(history.size(), kHistoryMax);
    EXPECT_EQ(history[0], "5");
    EXPECT_EQ(history[1], "11");
    EXPECT_EQ(std::count(history.begin(), history.end(), "5"), 1);
}

} // namespace
