// The console's number form: a sign or a blank, up to seven significant
// digits, plain or with an exponent, and one trailing blank.
//
// The rounding looks at the eighth significant digit of the float's exact
// decimal value and rounds half up, as the PC did. The C library rounds the
// exact value half to even instead, so the digits are worked out here.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "console/text_console.h"

using namespace platform;

namespace console {

namespace {

// Decimal digits, least significant first.
using Digits = std::vector<uint8_t>;

void multiply(Digits& digits, uint64_t factor) {
  uint64_t carry = 0;
  for (uint8_t& d : digits) {
    const uint64_t v = d * factor + carry;
    d = static_cast<uint8_t>(v % 10);
    carry = v / 10;
  }
  for (; carry > 0; carry /= 10) digits.push_back(static_cast<uint8_t>(carry % 10));
}

// Multiplies by base^count, a few powers at a time.
void multiply_power(Digits& digits, uint64_t base, int count, int per_step) {
  uint64_t step = 1;
  for (int i = 0; i < per_step; ++i) step *= base;
  for (; count >= per_step; count -= per_step) multiply(digits, step);
  uint64_t rest = 1;
  for (int i = 0; i < count; ++i) rest *= base;
  if (rest > 1) multiply(digits, rest);
}

// The exact decimal expansion of a positive finite float: its digits, most
// significant first, and the number of them before the decimal point (0 or
// below for values under 1).
void exact_decimal(float magnitude, Digits& digits, int& point) {
  int exp2 = 0;
  float fraction = std::frexp(magnitude, &exp2);  // magnitude = fraction * 2^exp2
  // Every float is a 24-bit whole number times a power of two.
  auto mantissa = static_cast<uint32_t>(std::ldexp(fraction, 24));
  exp2 -= 24;
  digits.clear();
  for (uint32_t m = mantissa; m > 0; m /= 10) digits.push_back(static_cast<uint8_t>(m % 10));
  if (exp2 >= 0) {
    multiply_power(digits, 2, exp2, 30);
    point = static_cast<int>(digits.size());
  } else {
    // m / 2^k = m * 5^k / 10^k
    multiply_power(digits, 5, -exp2, 13);
    point = static_cast<int>(digits.size()) + exp2;
  }
  std::reverse(digits.begin(), digits.end());
}

}  // namespace

std::string format_number(float value) {
  std::string out = value < 0 ? "-" : " ";
  // Deviation: Numbers that are not numbers
  if (std::isnan(value)) return out + "NaN ";
  if (std::isinf(value)) return out + "INF ";
  float magnitude = std::fabs(value);
  if (magnitude == 0.0f) return out + "0 ";

  Digits digits;
  int p = 0;
  exact_decimal(magnitude, digits, p);
  digits.resize(8, 0);
  bool round_up = digits[7] >= 5;
  digits.resize(7);
  if (round_up) {
    int i = 6;
    while (i >= 0 && digits[i] == 9) digits[i--] = 0;
    if (i >= 0) {
      ++digits[i];
    } else {  // 9999999.5 becomes 1000000 with one more place before the point
      digits.insert(digits.begin(), 1);
      digits.pop_back();
      ++p;
    }
  }
  while (digits.size() > 1 && digits.back() == 0) digits.pop_back();

  std::string text;
  for (uint8_t d : digits) text += static_cast<char>('0' + d);
  const int n = static_cast<int>(text.size());

  if (p <= 7 && p - n >= -7) {
    if (p <= 0) {
      out += '.';
      out.append(static_cast<size_t>(-p), '0');
      out += text;
    } else if (p < n) {
      out += text.substr(0, static_cast<size_t>(p));
      out += '.';
      out += text.substr(static_cast<size_t>(p));
    } else {
      out += text;
      out.append(static_cast<size_t>(p - n), '0');
    }
  } else {
    out += text[0];
    if (n > 1) {
      out += '.';
      out += text.substr(1);
    }
    int e = p - 1;
    out += 'E';
    out += e < 0 ? '-' : '+';
    e = std::abs(e);
    out += static_cast<char>('0' + e / 10);
    out += static_cast<char>('0' + e % 10);
  }
  out += ' ';
  return out;
}

}  // namespace console
