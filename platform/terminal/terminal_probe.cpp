#include "platform/terminal/terminal_probe.h"

#include <vector>

namespace platform {

const std::string_view kProbeQueries =
    "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\"
    "\x1b[16t"
    "\x1b[14t"
    "\x1b[?2;1;0S"
    "\x1b[c";

namespace {

constexpr char kEsc = '\x1b';
// A reply longer than this is no reply of ours.
constexpr size_t kLongestReply = 512;
// Numbers in a reply stop growing here: past every bound, whatever follows.
constexpr int kNumberCeiling = 1'000'000;

std::vector<int> numbers_of(std::string_view parameters) {
  std::vector<int> numbers{0};
  for (char c : parameters) {
    if (c == ';') {
      numbers.push_back(0);
    } else if (c >= '0' && c <= '9') {
      if (numbers.back() < kNumberCeiling) numbers.back() = numbers.back() * 10 + (c - '0');
    }
  }
  return numbers;
}

bool sane_cell(int width_px, int height_px) {
  return width_px > 0 && height_px > 0 && width_px <= kLargestCellWidthPx && height_px <= kLargestCellHeightPx;
}

bool sane_side(int px) { return px > 0 && px <= kLargestToldSidePx; }

// A zero is a size the terminal does not know; beyond the bounds, no
// terminal's size at all.
bool beyond_bounds_cell(int width_px, int height_px) {
  return width_px > kLargestCellWidthPx || height_px > kLargestCellHeightPx;
}
bool beyond_bounds_side(int px) { return px > kLargestToldSidePx; }

}  // namespace

int ProbeReplyReader::take_reply() {
  const std::string_view p = pending_;
  if (p.size() < 2) return 0;
  if (p[1] == '[') {
    // CSI: parameters and intermediates, then one final byte.
    size_t i = 2;
    while (i < p.size() && p[i] >= 0x20 && p[i] <= 0x3F) ++i;
    if (i == p.size()) return p.size() > kLongestReply ? -1 : 0;
    const char final_byte = p[i];
    const std::string_view parameters = p.substr(2, i - 2);
    if (final_byte == 'c' && !parameters.empty() && parameters[0] == '?') {
      for (int attribute : numbers_of(parameters.substr(1))) {
        if (attribute == 4) abilities_.sixel = true;
      }
      abilities_.answered = true;
    } else if (final_byte == 't') {
      const std::vector<int> n = numbers_of(parameters);
      if (n.size() != 3) return -1;
      if (n[0] == 6) {
        if (beyond_bounds_cell(n[2], n[1])) {
          abilities_.out_of_bounds = true;
        } else if (sane_cell(n[2], n[1])) {
          abilities_.cell_height_px = n[1];
          abilities_.cell_width_px = n[2];
        }
      } else if (n[0] == 4) {
        if (beyond_bounds_side(n[2]) || beyond_bounds_side(n[1])) {
          abilities_.out_of_bounds = true;
        } else if (sane_side(n[2]) && sane_side(n[1])) {
          abilities_.text_area_height_px = n[1];
          abilities_.text_area_width_px = n[2];
        }
      } else {
        return -1;
      }
    } else if (final_byte == 'S' && !parameters.empty() && parameters[0] == '?') {
      // The sixel limit: item 2, status 0 (done), width, height. Another
      // status (with or without numbers after it) says the terminal cannot tell.
      const std::vector<int> n = numbers_of(parameters.substr(1));
      if (n.size() < 2 || n.size() > 4 || n[0] != 2) return -1;
      if (n[1] == 0) {
        if (n.size() != 4) return -1;
        if (beyond_bounds_side(n[2]) || beyond_bounds_side(n[3])) {
          abilities_.out_of_bounds = true;
        } else if (sane_side(n[2]) && sane_side(n[3])) {
          abilities_.sixel_limit_width_px = n[2];
          abilities_.sixel_limit_height_px = n[3];
        }
      }
    } else {
      return -1;  // a key: an arrow, a function key
    }
    pending_.erase(0, i + 1);
    return 1;
  }
  if (p[1] == '_') {
    // APC up to the string terminator: the answer to the graphics query.
    const size_t end = p.find("\x1b\\", 2);
    if (end == std::string_view::npos) return p.size() > kLongestReply ? -1 : 0;
    const std::string_view body = p.substr(2, end - 2);
    if (body.starts_with("Gi=31;")) abilities_.kitty = body.substr(6).starts_with("OK");
    pending_.erase(0, end + 2);
    return 1;
  }
  return -1;
}

void ProbeReplyReader::feed(std::string_view bytes) {
  for (char c : bytes) {
    if (pending_.empty() && c != kEsc) {
      others_ += c;
      continue;
    }
    pending_ += c;
    for (;;) {
      const int taken = take_reply();
      if (taken == 0) break;
      if (taken < 0) {
        // Not a reply: its first byte is the player's; look again behind it.
        others_ += pending_[0];
        pending_.erase(0, 1);
        while (!pending_.empty() && pending_[0] != kEsc) {
          others_ += pending_[0];
          pending_.erase(0, 1);
        }
      }
      if (pending_.empty()) break;
    }
  }
}

void ProbeReplyReader::finish() {
  others_ += pending_;
  pending_.clear();
}

CellSize cell_size_from(const TerminalAbilities& abilities, int width_cells, int height_cells,
                        int window_width_px, int window_height_px) {
  if (width_cells <= 0 || height_cells <= 0) return {};
  if (window_width_px >= width_cells && window_height_px >= height_cells &&
      sane_cell(window_width_px / width_cells, window_height_px / height_cells)) {
    return {window_width_px / width_cells, window_height_px / height_cells};
  }
  if (sane_cell(abilities.cell_width_px, abilities.cell_height_px)) {
    return {abilities.cell_width_px, abilities.cell_height_px};
  }
  if (sane_side(abilities.text_area_width_px) && sane_side(abilities.text_area_height_px) &&
      sane_cell(abilities.text_area_width_px / width_cells, abilities.text_area_height_px / height_cells)) {
    return {abilities.text_area_width_px / width_cells, abilities.text_area_height_px / height_cells};
  }
  return {};
}

}  // namespace platform
