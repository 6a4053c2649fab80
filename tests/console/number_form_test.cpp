// The console's number form, and its half-up rounding of the exact value.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "console/text_console.h"

using namespace platform;
using namespace console;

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

namespace {

// The value the form stands for must be the float's exact value rounded half up
// to seven significant digits. The library prints the exact digits when asked
// for enough of them; the rounding of those digits is done here, by hand.
std::string half_up_seven_digits(float magnitude) {
  char exact[200];
  std::snprintf(exact, sizeof exact, "%.150e", static_cast<double>(magnitude));
  std::string digits;
  for (const char* p = exact; *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') digits += *p;
  int exponent = std::atoi(std::strchr(exact, 'e') + 1);
  long long seven = std::stoll(digits.substr(0, 7));
  if (digits[7] >= '5') ++seven;
  if (seven == 10000000) {
    seven = 1000000;
    ++exponent;
  }
  return std::to_string(seven) + "e" + std::to_string(exponent - 6);
}

TEST(NumberFormRounding, ManyFloatsStandForTheirRoundedExactValue) {
  uint32_t bits = 12345;
  for (int i = 0; i < 200000; ++i) {
    bits = bits * 1664525u + 1013904223u;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value) || value == 0.0f) continue;
    const std::string text = format_number(value);
    ASSERT_EQ(text.front(), value < 0 ? '-' : ' ');
    ASSERT_EQ(text.back(), ' ');
    const std::string form = text.substr(1, text.size() - 2);
    std::string digits;
    for (char c : form.substr(0, form.find('E')))
      if (c != '.') digits += c;
    digits.erase(0, digits.find_first_not_of('0'));
    digits.erase(digits.find_last_not_of('0') + 1);
    ASSERT_LE(digits.size(), 7u) << form;
    const std::string expected = half_up_seven_digits(std::fabs(value));
    ASSERT_EQ(std::strtod(form.c_str(), nullptr), std::strtod(expected.c_str(), nullptr))
        << "value " << value << " written " << text << " expected " << expected;
  }
}

}  // namespace
