/*
 * Elapsed time comes from a steady clock, time of day from the settable system clock.
 */
#include "web/web_clock.h"

#include <time.h>

#include <chrono>

int64_t WebClock::now_us() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

TimeOfDay WebClock::time_of_day() {
  struct timespec ts {};
  clock_gettime(CLOCK_REALTIME, &ts);
  struct tm local {};
  time_t seconds = ts.tv_sec;
  localtime_r(&seconds, &local);
  TimeOfDay t;
  t.hours = local.tm_hour;
  t.minutes = local.tm_min;
  // A leap second's 60 becomes 59.
  t.seconds = local.tm_sec > 59 ? 59 : local.tm_sec;
  // Truncated: 999999999 ns gives 99, never 100.
  t.hundredths = static_cast<int>(ts.tv_nsec / 10000000);
  return t;
}
