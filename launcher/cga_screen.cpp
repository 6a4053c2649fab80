#include "launcher/cga_screen.h"

using namespace platform;

namespace launcher {

void set_video_mode(Display& display, CgaMemory& screen, int mode) {
  // The BIOS clears the screen memory when it enters the graphics mode.
  if (mode == 4) screen.fill(0);
  display.set_video_mode(mode);
}

void select_palette(Display& display, int palette) { display.select_palette(palette); }

namespace {

// Deviation: Block copy refuses what does not fit
// The PC's blit ran on past column 79 into the next lines and past line 199
// into the hidden bytes; we refuse any such call instead (every call the
// launcher makes lies inside the picture).
bool inside_picture(int sx, int sy, int dx, int dy, int width_bytes, int height) {
  if (sx < 0 || sy < 0 || dx < 0 || dy < 0 || width_bytes < 0 || height < 0) return false;
  if (sx >= kScreenWidthPixels || dx >= kScreenWidthPixels) return false;
  if (sy + height > kScreenHeightLines || dy + height > kScreenHeightLines) return false;
  const int shifted_extra = (dx % 4 != 0) ? 1 : 0;
  if (sx / 4 + width_bytes > kLineBytes) return false;
  if (dx / 4 + width_bytes + shifted_extra > kLineBytes) return false;
  return true;
}

// One line of the copy: opaque, shifted right by r bits; the destination
// keeps its pixels left of the start and right of the end.
struct LineCopy {
  const uint8_t* source;
  uint8_t* destination;
  uint8_t carry;
};

}  // namespace

bool blit(const uint8_t* source, uint8_t* destination, int sx, int sy, int dx, int dy,
          int width_bytes, int height) {
  if (!inside_picture(sx, sy, dx, dy, width_bytes, height)) return false;

  int source_offset = line_address(sy) + sx / 4;
  int destination_offset = line_address(dy) + dx / 4;
  // Second line of a pair: into the odd bank from an even line, back to the
  // even bank one row down from an odd line.
  const int source_step = (sy % 2 == 0) ? kOddBankOffset : kLineBytes - kOddBankOffset;
  const int destination_step = (dy % 2 == 0) ? kOddBankOffset : kLineBytes - kOddBankOffset;

  const int phase = dx % 4;
  const int right_shift = 2 * phase;
  const int left_shift = 8 - right_shift;
  // 8-bit shifts: a shift by 8 gives 0.
  auto shift_left = [](unsigned value, int bits) -> uint8_t {
    return bits >= 8 ? 0 : static_cast<uint8_t>((value << bits) & 0xFF);
  };
  auto shift_right = [](unsigned value, int bits) -> uint8_t {
    return bits >= 8 ? 0 : static_cast<uint8_t>((value & 0xFF) >> bits);
  };
  const uint8_t keep_left_mask = shift_left(0xFF, left_shift);
  const uint8_t keep_right_mask = shift_right(0xFF, right_shift);

  auto copy_lines = [&](LineCopy* lines, int count) {
    for (int n = 0; n < count; ++n) lines[n].carry = lines[n].destination[0] & keep_left_mask;
    for (int i = 0; i < width_bytes; ++i) {
      for (int n = 0; n < count; ++n) {
        const uint8_t byte = lines[n].source[i];
        lines[n].destination[i] = static_cast<uint8_t>(shift_right(byte, right_shift) | lines[n].carry);
        lines[n].carry = shift_left(byte, left_shift);
      }
    }
    if (phase != 0) {
      for (int n = 0; n < count; ++n) {
        uint8_t& last = lines[n].destination[width_bytes];
        last = static_cast<uint8_t>((last & keep_right_mask) | lines[n].carry);
      }
    }
  };

  for (int pair = 0; pair < height / 2; ++pair) {
    LineCopy lines[2] = {
        {source + source_offset, destination + destination_offset, 0},
        {source + source_offset + source_step, destination + destination_offset + destination_step, 0},
    };
    copy_lines(lines, 2);
    source_offset += kLineBytes;
    destination_offset += kLineBytes;
  }
  if (height % 2 != 0) {
    LineCopy line[1] = {{source + source_offset, destination + destination_offset, 0}};
    copy_lines(line, 1);
  }
  return true;
}

}  // namespace launcher
