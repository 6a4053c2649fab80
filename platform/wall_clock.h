// The wall clock's time of day, as the PC's clock gave it to a program.
#pragma once

#include <time.h>

#include "platform/host.h"

namespace platform {

inline TimeOfDay wall_time_of_day() {
  struct timespec ts {};
  clock_gettime(CLOCK_REALTIME, &ts);
  struct tm local {};
  time_t seconds = ts.tv_sec;
  localtime_r(&seconds, &local);
  TimeOfDay t;
  t.hours = local.tm_hour;
  t.minutes = local.tm_min;
  t.seconds = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second is still second 59
  t.hundredths = static_cast<int>(ts.tv_nsec / 10000000);
  return t;
}

}  // namespace platform
