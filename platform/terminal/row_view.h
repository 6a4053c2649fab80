// Which rows of the 80 x 25 screen a terminal of fewer rows shows (24 at
// 80 x 24, where most terminals open): as many rows as it has, following
// the rows being written and the cursor's row, where a key is waited for,
// so that every prompt and every answer is seen; and the mark at the edge
// that says a row is out of view. The model stays whole; only what is shown
// of it is chosen here.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/text_screen.h"

namespace platform {

// The rows of the screen, first to last, that differ between two screens;
// empty (first 0) where none do.
struct RowSpan {
  int first = 0, last = 0;
  bool empty() const { return first == 0; }
  bool operator==(const RowSpan&) const = default;
};
RowSpan rows_changed(const TextScreen& before, const TextScreen& after);

class RowView {
 public:
  // The view for a show in a terminal shown_rows high, whose cursor is on
  // cursor_row and whose rows `written` changed since the show before: it
  // takes in the written rows and the cursor's row where they fit in it
  // together, else the cursor's row alone, and moves no further than that
  // needs, so the view stands still while the program writes and waits
  // inside it. A terminal of 25 rows or more shows them all. Returns true
  // when the view moved.
  bool follow(int cursor_row, RowSpan written, int shown_rows);
  int first_row() const { return first_; }
  int last_row() const { return first_ + shown_ - 1; }
  bool shows(int row) const { return row >= first_ && row <= last_row(); }

 private:
  int first_ = 1;
  int shown_ = kTextRows;
};

// The mark that a row is out of view: an arrow pointing to it, in the
// shown row nearest to it. The terminal has no cell to spare, so the mark
// takes a blank cell of that row, the last blank one (column 80 on every
// screen of the disk's programs), and keeps that cell's background; a row
// without a blank gets no mark rather than hide what the program wrote.
struct EdgeMark {
  int row = 0, col = 0;  // the model's cell
  uint8_t glyph = 0;     // code page 437: 30 up, 31 down
  uint8_t attr = 0;      // the cell's background, a foreground that shows on it
  bool operator==(const EdgeMark&) const = default;
};
constexpr uint8_t kMarkAbove = 30, kMarkBelow = 31;

std::vector<EdgeMark> edge_marks(const TextScreen& screen, const RowView& view);

}  // namespace platform
