// What a terminal shows of the screen model, so that a show sends only the
// cells that changed; and the screen as plain text with colour escapes, for
// leaving the last screen behind on the normal terminal.
#pragma once

#include <functional>
#include <string>

#include "platform/text_screen.h"

namespace platform {

class ShownScreen {
 public:
  // blink_hidden: the cell blinks and is in the off half of its blink.
  using DrawCell = std::function<void(int row, int col, const TextCell& cell, bool blink_hidden)>;

  // Draws every cell of now that differs from what was drawn before (every
  // cell after invalidate()), remembers now, and returns how many were drawn.
  int update(const TextScreen& now, const DrawCell& draw);
  // The terminal lost what it showed (resize, notice): the next update draws all.
  void invalidate() { valid_ = false; }
  // Our own blinking: flips the blink half and draws the blinking cells again.
  int toggle_blink(const DrawCell& draw);
  bool has_blinking() const;
  bool blink_hidden() const { return blink_hidden_; }
  bool valid() const { return valid_; }
  const TextScreen& last() const { return shown_; }

 private:
  TextScreen shown_;
  bool valid_ = false;
  bool blink_hidden_ = false;
};

// The 80 x 25 cells as lines of glyphs with SGR colour escapes (for a
// terminal of the given number of colours), each line ending in a colour
// reset and CR LF, so the cursor is left below the picture. The glyphs are
// UTF-8, or with unicode false their ASCII stand-ins.
std::string screen_as_sgr(const TextScreen& screen, int colours, bool unicode = true);

}  // namespace platform
