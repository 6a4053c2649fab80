// The console's clock in a browser tab: the tab's steady clock and the
// player's local time of day.
#pragma once

#include "console/text_console.h"

class WebClock : public Clock {
 public:
  int64_t now_us() override;
  TimeOfDay time_of_day() override;
};
