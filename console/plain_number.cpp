/*
 * Reads numbers in a fixed C locale, so that a player's decimal comma cannot change the result.
 */
#include "console/text_console.h"

#include <locale.h>
#include <stdlib.h>

#include <cerrno>

namespace console {

namespace {

// The one locale every number is read in, made once.
locale_t c_locale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return locale;
}

}  // namespace

PlainNumber<double> read_plain_double(const std::string& plain) {
  // The C library sets errno on a range error but never clears it, so an old ERANGE would be
  // blamed on this number.
  errno = 0;
  PlainNumber<double> n;
  n.value = strtod_l(plain.c_str(), nullptr, c_locale());
  n.out_of_range = errno == ERANGE;
  return n;
}

PlainNumber<float> read_plain_float(const std::string& plain) {
  errno = 0;
  PlainNumber<float> n;
  n.value = strtof_l(plain.c_str(), nullptr, c_locale());
  n.out_of_range = errno == ERANGE;
  return n;
}

}  // namespace console
