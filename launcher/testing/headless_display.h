// A display for tests: a virtual clock that moves only on sleep_until and
// read_key, keys scripted at virtual times, and every presented picture
// recorded with its time.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "launcher/display.h"

namespace launcher {

class HeadlessDisplay : public Display {
 public:
  struct Frame {
    int64_t time_us;
    CgaMemory memory;
  };

  // A key becomes typed (enters the buffer) when the clock reaches at_us.
  void script_key(int64_t at_us, BiosKey key);
  // A click on the picture at at_us (dropped when it comes during a wait).
  void script_click(int64_t at_us, PictureClick click);
  // Makes sleep_until / read_key report closed once the clock reaches at_us.
  void close_at(int64_t at_us);

  void set_video_mode(int mode) override;
  void select_palette(int palette) override;
  void present(const CgaMemory& memory) override;
  int64_t now_us() override;
  bool sleep_until(int64_t deadline_us) override;
  // Advances the clock to the next scripted key when none is waiting; when
  // no scripted key is left, reports closed (nullopt).
  std::optional<BiosKey> read_key() override;
  std::optional<MenuInput> read_input() override;
  void show_menu_row(int row) override { menu_rows_.push_back({now_us_, row}); }

  const std::vector<Frame>& frames() const { return frames_; }
  const std::vector<int>& modes() const { return modes_; }
  const std::vector<int>& palettes() const { return palettes_; }
  int present_calls() const { return present_calls_; }
  // The menu rows the run told, with the time it told each.
  const std::vector<std::pair<int64_t, int>>& menu_rows() const { return menu_rows_; }
  int64_t sleep_calls() const { return sleep_calls_; }

 private:
  void deliver_keys();

  int64_t now_us_ = 0;
  std::optional<int64_t> close_at_us_;
  std::vector<std::pair<int64_t, MenuInput>> script_;  // kept in time order
  size_t next_script_ = 0;
  KeyBuffer keys_;
  std::deque<PictureClick> clicks_;
  std::vector<Frame> frames_;
  std::vector<int> modes_;
  std::vector<int> palettes_;
  std::vector<std::pair<int64_t, int>> menu_rows_;
  int present_calls_ = 0;
  int64_t sleep_calls_ = 0;
};

}  // namespace launcher
