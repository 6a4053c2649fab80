// Screenshots of a window of the disk compared with the picture it must
// show: each pixel of the picture is sampled at its centre in the window's
// sharp 4:3 layout. On a mismatch the sampled and the expected pictures are
// written side by side as PREFIX-actual.ppm and PREFIX-expected.ppm.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/window/scaling.h"

struct WindowShot {
  std::vector<uint8_t> rgb;  // the whole screen, 8-bit RGB
  int screen_w = 0, screen_h = 0;
  int win_x = 0, win_y = 0, win_w = 0, win_h = 0;
  // How the window scales: the environment's WINDOW_SHOT_SCALE (fit or
  // integer, as given to the program's --scale), fit when unset.
  platform::ScaleMode scale = platform::ScaleMode::fit;
};

// Where the picture (width x height) lies in the shot's window.
SDL_Rect shot_picture_rect(const WindowShot& shot, int width, int height);

// Reads SHOT.rgb SCREEN_W SCREEN_H WIN_X WIN_Y WIN_W WIN_H from argv[first..];
// false (with a message on stderr) when they do not fit together.
bool read_window_shot(char** argv, int first, WindowShot& shot);

// Writes pixels (0xAARRGGBB, alpha left out) as a binary PPM, to be looked at
// beside the expected picture when a check fails.
void write_ppm(const std::string& path, const std::vector<uint32_t>& argb, int width, int height);

// 0 when the window shows `expected` (width x height, 0xAARRGGBB), 1 when
// not. A pixel inside an area of one colour must always match; others may
// be tinted by the smooth step, but no more than edge_percent of all.
int compare_window_shot(const WindowShot& shot, const std::vector<uint32_t>& expected, int width,
                        int height, double edge_percent, const std::string& out_prefix);
