// The console's number form, and its half-up rounding of the exact value.
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>

#include "console/text_console.h"

namespace {

struct NumberCase {
  float value;
  const char* text;
};

class NumberForm : public testing::TestWithParam<NumberCase> {};

TEST_P(NumberForm, WritesSignDigitsAndTrailingBlank) {
  EXPECT_EQ(format_number(GetParam().value), GetParam().text) << "value " << GetParam().value;
}

// The table of the console's number form, each with its sign and trailing blank.
INSTANTIATE_TEST_SUITE_P(
    FormTable, NumberForm,
    testing::Values(NumberCase{0.0f, " 0 "}, NumberCase{0.5f, " .5 "}, NumberCase{0.05f, " .05 "},
                    NumberCase{-0.25f, "-.25 "}, NumberCase{-3.0f, "-3 "}, NumberCase{12.5f, " 12.5 "},
                    NumberCase{1200.0f, " 1200 "}, NumberCase{1234567.0f, " 1234567 "},
                    NumberCase{12345678.0f, " 1.234568E+07 "}, NumberCase{1234567.5f, " 1234568 "},
                    NumberCase{100000000.0f, " 1E+08 "}, NumberCase{0.0000001f, " .0000001 "},
                    NumberCase{0.00000012f, " 1.2E-07 "}, NumberCase{0.00000001f, " 1E-08 "}));

// Exact ties in the eighth digit round up; the C library's half-to-even would
// round these down. The float's exact value decides, not its shortest form.
INSTANTIATE_TEST_SUITE_P(
    HalfUp, NumberForm,
    testing::Values(NumberCase{1234568.5f, " 1234569 "}, NumberCase{1000000.5f, " 1000001 "},
                    NumberCase{-1000000.5f, "-1000001 "}, NumberCase{12345665.0f, " 1.234567E+07 "},
                    NumberCase{0.98828125f, " .9882813 "},
                    // 0.1f is 0.100000001490116...: seven digits give .1
                    NumberCase{0.1f, " .1 "},
                    // 1.1f is 1.10000002384...: eighth digit 0
                    NumberCase{1.1f, " 1.1 "},
                    // 16777215 has 5 in the eighth place
                    NumberCase{16777215.0f, " 1.677722E+07 "},
                    // 0.3f is 0.300000011920929: stays .3
                    NumberCase{0.3f, " .3 "},
                    // 2/3 is 0.666666686534881591796875: eighth digit 6 rounds up
                    NumberCase{2.0f / 3.0f, " .6666667 "}));

// A carry through all seven digits adds a place before the point.
INSTANTIATE_TEST_SUITE_P(
    Carry, NumberForm,
    testing::Values(NumberCase{0.000001f, " .000001 "},  // 9.99999997e-07 exactly
                    NumberCase{0.00001f, " .00001 "},    // 9.99999975e-06
                    NumberCase{9999999.0f, " 9999999 "}, NumberCase{10000000.0f, " 1E+07 "}));

INSTANTIATE_TEST_SUITE_P(
    PlainAndExponentLimits, NumberForm,
    testing::Values(NumberCase{1000000.0f, " 1000000 "}, NumberCase{-1e7f, "-1E+07 "},
                    NumberCase{0.0000015f, " .0000015 "}, NumberCase{0.00000125f, " 1.25E-06 "}, NumberCase{0.000123f, " .000123 "},
                    NumberCase{123.4567f, " 123.4567 "}, NumberCase{-0.0f, " 0 "},
                    NumberCase{1e-20f, " 1E-20 "}, NumberCase{1e30f, " 1E+30 "},
                    NumberCase{std::numeric_limits<float>::max(), " 3.402823E+38 "},
                    NumberCase{std::numeric_limits<float>::denorm_min(), " 1.401298E-45 "},
                    NumberCase{std::numeric_limits<float>::min(), " 1.175494E-38 "}));

TEST(NumberFormRounding, DiffersFromTheLibraryOnExactTies) {
  // The reason the console does its own digits: the library gives 1234568 here.
  char library[32];
  std::snprintf(library, sizeof library, "%.7g", static_cast<double>(1234568.5f));
  EXPECT_STREQ(library, "1234568");
  EXPECT_EQ(format_number(1234568.5f), " 1234569 ");
}

}  // namespace
