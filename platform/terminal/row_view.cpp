/*
 * Comparing two screens gives the span of changed rows, which the view takes in with the cursor's
 * row to choose its first row. The edge marks are then worked out from the view's current
 * position, so they belong after the move. Rows and columns count from 1.
 */
#include "platform/terminal/row_view.h"

#include <algorithm>

namespace platform {

RowSpan rows_changed(const TextScreen& before, const TextScreen& after) {
  RowSpan span;
  for (int row = 1; row <= kTextRows; ++row) {
    bool same = true;
    for (int col = 1; col <= kTextCols && same; ++col) same = before.at(row, col) == after.at(row, col);
    if (same) continue;
    if (span.empty()) span.first = row;
    // Unchanged rows in between are taken in: changes in rows 3 and 20 give 3 to 20.
    span.last = row;
  }
  return span;
}

bool RowView::follow(int cursor_row, RowSpan written, int shown_rows) {
  const int before = first_;
  shown_ = std::clamp(shown_rows, 1, kTextRows);
  const int cursor = std::clamp(cursor_row, 1, kTextRows);
  int top = cursor, bottom = cursor;
  if (!written.empty()) {
    const int with_top = std::min(top, written.first), with_bottom = std::max(bottom, written.last);
    if (with_bottom - with_top + 1 <= shown_) top = with_top, bottom = with_bottom;
  }
  if (top < first_) first_ = top;
  // With 24 rows shown from row 1, a cursor on row 25 gives 25 - 24 + 1 = 2.
  if (bottom > last_row()) first_ = bottom - shown_ + 1;
  // A terminal that grew may leave the view past the end: at 25 rows only first row 1 fits.
  first_ = std::clamp(first_, 1, kTextRows - shown_ + 1);
  return first_ != before;
}

namespace {

bool blank(const TextCell& cell) { return cell.ch == 0 || cell.ch == ' ' || cell.ch == 255; }

std::optional<EdgeMark> mark_on(const TextScreen& screen, int row, uint8_t glyph) {
  for (int col = kTextCols; col >= 1; --col) {
    const TextCell& cell = screen.at(row, col);
    if (!blank(cell)) continue;
    const int background = attr_background(cell.attr);
    // Bright white, or black on the light grey where white would not show.
    const int foreground = background == 7 ? 0 : 15;
    // On background 7 this gives 0x70.
    return EdgeMark{row, col, glyph, static_cast<uint8_t>(background << 4 | foreground)};
  }
  return std::nullopt;
}

}  // namespace

std::vector<EdgeMark> edge_marks(const TextScreen& screen, const RowView& view) {
  std::vector<EdgeMark> marks;
  if (view.first_row() > 1)
    if (auto mark = mark_on(screen, view.first_row(), kMarkAbove)) marks.push_back(*mark);
  if (view.last_row() < kTextRows)
    if (auto mark = mark_on(screen, view.last_row(), kMarkBelow)) marks.push_back(*mark);
  return marks;
}

}  // namespace platform
