// A number the player typed, once gathered into a plain form (digits, at
// most one point, an optional e and exponent), read as the C locale reads
// it whatever the player's locale is, and rounded once to the type asked for.
#pragma once

#include <string>

template <typename T>
struct PlainNumber {
  T value = 0;
  // Too large or too small for T: value is then infinite or zero.
  bool out_of_range = false;
};

PlainNumber<double> read_plain_double(const std::string& plain);
PlainNumber<float> read_plain_float(const std::string& plain);
