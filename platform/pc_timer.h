// The PC's timer chip: its input clock, which a divisor divides into the
// speaker's pitch and the tick of the time of day.
#pragma once

namespace platform {

constexpr int kTimerInputHz = 1193180;

}  // namespace platform
