// The display this machine can show the launcher on.
#pragma once

#include <memory>
#include <string>

#include "launcher/display.h"

// The window when SDL has a real video driver (x11 or wayland), else the
// terminal; shown_in is then "window" or "terminal". nullptr with why_not
// set to a one-line reason for the player when neither can be had.
std::unique_ptr<Display> open_display(std::string& why_not, std::string& shown_in);

// The --scale choice for the window ("fit" or "integer"); false for any
// other word. A build without windows takes either and has no use for it.
bool choose_window_scale(const std::string& name);
