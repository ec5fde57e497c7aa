// Half-to-even rounding and the program's number texts in both decimal-separator locales.
#include "core/Rounding.h"
#include "core/ModCommon.h"
#include "core/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Only exact halves tie to the even neighbour, in either sign, as 2.4999 and 2.5001 show. -61 /
// 2.0 + 40 is -30.5 + 40 = 9.5, an exact half, so it goes to 10. EXPECT_EQ on doubles treats -0
// and 0 as equal, so the -0.5 case does not pin the sign of zero.
TEST(Rounding, WholeNumbersTieToEven)
{
    struct Case
    {
        double in, out;
    };
    const Case cases[] = {{2.5, 2},    {3.5, 4},    {0.5, 0},   {1.5, 2},   {-2.5, -2}, {-3.5, -4},
                          {2.4999, 2}, {2.5001, 3}, {96.5, 96}, {-0.5, -0}, {7, 7},     {-61 / 2.0 + 40, 10}};
    for (const auto& c : cases)
        EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
}

// 0.125, 0.375 and 12.25 are exact in binary, so each is a true tie: 12.5 hundredths go down to
// 12, 37.5 hundredths go up to 38, and 122.5 tenths go down to 122.
TEST(Rounding, DecimalsTieToEvenOnTheStoredValue)
{
    EXPECT_DOUBLE_EQ(RoundHalfEven(0.125, 2), 0.12); // exact binary tie
    EXPECT_DOUBLE_EQ(RoundHalfEven(0.375, 2), 0.38);
    EXPECT_DOUBLE_EQ(RoundHalfEven(0.7746, 2), 0.77);
    EXPECT_DOUBLE_EQ(RoundHalfEven(1499.9, 0), 1500);
    EXPECT_DOUBLE_EQ(RoundHalfEven(12.25, 1), 12.2);
}

// Values beyond int's range come back as its ends and NaN comes back as 0; -2.5 ties to the even
// -2 here too.
TEST(Rounding, ToIntClampsInsteadOfOverflowing)
{
    EXPECT_EQ(RoundHalfEvenToInt(1e30), std::numeric_limits<int>::max());
    EXPECT_EQ(RoundHalfEvenToInt(-1e30), std::numeric_limits<int>::min());
    EXPECT_EQ(RoundHalfEvenToInt(std::nan("")), 0);
    EXPECT_EQ(RoundHalfEvenToInt(-2.5), -2);
}

TEST(NumberText, FormatsWithEitherSeparator)
{
    struct Case
    {
        double value;
        const char* point;
        const char* comma;
    };
    // -0.0 prints without its sign, and 1234567.891 gets no grouping mark in either locale. 0.1 +
    // 0.2, 12.3 - 12 and (132 - 81) / 5.0 - 10 are stored just off 0.3, 0.3 and 0.2, so the text
    // must come out shorter than the full binary value. 1e-5 takes exponent form, which is the
    // same in both locales.
    const Case cases[] = {{0, "0", "0"},
                          {-0.0, "0", "0"},
                          {12, "12", "12"},
                          {-10.5, "-10.5", "-10,5"},
                          {0.77, "0.77", "0,77"},
                          {1500, "1500", "1500"},
                          {-9.8, "-9.8", "-9,8"},
                          {0.1 + 0.2, "0.3", "0,3"},
                          {1e-5, "1E-05", "1E-05"},
                          {12.3 - 12, "0.3", "0,3"},
                          {(132 - 81) / 5.0 - 10, "0.2", "0,2"},
                          {1234567.891, "1234567.891", "1234567,891"}};
    for (const auto& c : cases) {
        EXPECT_EQ(NumberText::FormatNumber(c.value, false), c.point) << c.value;
        EXPECT_EQ(NumberText::FormatNumber(c.value, true), c.comma) << c.value;
    }
}

TEST(NumberText, FollowsTheProgramFlag)
{
    // The one-argument form reads ModCommon::DecimalComma, a program-wide flag; the test leaves it
    // false so later tests in the same run see the point.
    ModCommon::DecimalComma = true;
    EXPECT_EQ(NumberText::FormatNumber(2.5), "2,5");
    ModCommon::DecimalComma = false;
    EXPECT_EQ(NumberText::FormatNumber(2.5), "2.5");
}

TEST(NumberText, ParsesBothSeparators)
{
    struct Case
    {
        const char* text;
        double value;
    };
    // Either separator is read, along with blanks around the number, a leading plus, a missing
    // integer or fraction side, and an exponent.
    const Case cases[] = {{"1.5", 1.5}, {"1,5", 1.5}, {"-10,5", -10.5}, {" 42 ", 42},     {"+3", 3},
                          {".5", 0.5},  {"5.", 5},    {"1E-05", 1e-5},  {"-0,25", -0.25}, {"115", 115}};
    for (const auto& c : cases) {
        const auto v = NumberText::ParseNumber(c.text);
        ASSERT_TRUE(v.has_value()) << c.text;
        EXPECT_DOUBLE_EQ(*v, c.value) << c.text;
    }
}

TEST(NumberText, RefusesWhatIsNotANumber)
{
    // "1,000.5" is refused, so a comma is not taken as a thousands mark. "1e999" lies beyond a
    // double's range and is refused too.
    for (const char* text :
         {"", " ", "-", "+", ".", "1.2.3", "1,000.5", "12a", "abc", "1e", "--1", "1e999", "1 2"})
        EXPECT_FALSE(NumberText::ParseNumber(text).has_value()) << '"' << text << '"';
}

TEST(NumberText, WholeAndLeadingNumbers)
{
    struct Whole
    {
        const char* text;
        std::optional<int> value;
    };
    // Whole numbers are the nearest, halves to even; a huge value stays within int.
    const Whole wholes[] = {{"007", 7},  {" 12 ", 12}, {"+5", 5},         {"-5", -5},         {"2.5", 2},
                            {"3,5", 4},  {"1e2", 100}, {"1e12", INT_MAX}, {"-1e12", INT_MIN}, {"", {}},
                            {"12x", {}}, {"a", {}},    {"1 2", {}}};
    // "007" is read as decimal 7, and an exponent is accepted: "1e2" gives 100.
    for (const Whole& w : wholes)
        EXPECT_EQ(NumberText::ParseWholeNumber(w.text), w.value) << '"' << w.text << '"';

    struct Leading
    {
        const char* text;
        std::optional<double> value;
    };
    // A unit typed after a blank is left out; the number itself must still be whole.
    const Leading leadings[] = {{"12.5 ms", 12.5}, {"  3,5   m ", 3.5}, {"7", 7.0},
                                {"ms 12", {}},     {"12ms", {}},        {"   ", {}}};
    // "ms 12" and "12ms" are both refused: the number must come first, and a unit must be set off
    // by a blank.
    for (const Leading& l : leadings)
        EXPECT_EQ(NumberText::ParseLeadingNumber(l.text), l.value) << '"' << l.text << '"';

    // A token of a number file may end its line.
    EXPECT_EQ(NumberText::ParseNumber("0,25\r\n"), 0.25);
}

TEST(NumberText, RoundTripsInBothLocales)
{
    // Formatting and then parsing must give back each value to within a few units in the last
    // place, in both locales, so FormatNumber keeps enough digits for these values.
    for (double v : {-90.5, -0.2, 0.083, 31.4, 1234.5678}) {
        for (bool comma : {false, true}) {
            const auto back = NumberText::ParseNumber(NumberText::FormatNumber(v, comma));
            ASSERT_TRUE(back.has_value());
            EXPECT_DOUBLE_EQ(*back, v);
        }
    }
}

} // namespace
