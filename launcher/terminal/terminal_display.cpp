#include "launcher/terminal/terminal_display.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "launcher/terminal/cell_grid.h"
#include "launcher/terminal/terminal_picture.h"
#include "platform/frame_pacer.h"
#include "platform/terminal/terminal_session.h"

using namespace platform;

namespace launcher {

namespace {

TerminalSession& for_blocks(TerminalSession& session) {
  // Deviation: Line drawing without UTF-8
  // Block characters have no stand-in: UTF-8 is drawn whatever the locale says.
  session.set_always_unicode(true);
  return session;
}

class TerminalDisplay final : public Display {
 public:
  explicit TerminalDisplay(TerminalSession& session)
      : session_(for_blocks(session)), picture_(choose_terminal_picture(session_)) {
    const auto [cols, rows] = picture_->smallest_size();
    session_.set_needed_size(cols, rows);
    session_.set_on_resume(nullptr);
    session_.set_painter([this] { draw_picture(true); });
    session_.repaint();
  }
  ~TerminalDisplay() override {
    session_.set_mouse_reporting(false);
    if (!text_mode_) picture_->leave(session_);
    session_.set_painter(nullptr);
  }

  void set_video_mode(int mode) override;
  void select_palette(int palette) override;
  void present(const CgaMemory& memory) override;
  // Deviation: A terminal too small pauses the program
  // The show's clock stands still while the terminal is too small or the
  // program is suspended, so the show goes on where it was.
  int64_t now_us() override { return steady_now_us() - session_.paused_us(); }
  bool sleep_until(int64_t deadline_us) override;
  std::optional<BiosKey> read_key() override;
  std::optional<MenuInput> read_input() override;
  void show_menu_row(int row) override { picture_->set_menu_row(row); }

 private:
  // Two presses on the same row within this time are a double click.
  static constexpr int64_t kDoubleClickUs = 500'000;

  // Takes what the session has (waiting at most timeout_us; 0: only what
  // is there; negative: until something comes).
  void take_events(int64_t timeout_us);
  // Reads and draws until the deadline, or (until_key) a key is waiting.
  void pump(std::optional<int64_t> deadline_us, bool until_key);
  bool frame_wanted() const { return !text_mode_ && memory_changed_; }
  void draw();
  void draw_picture(bool everything);

  TerminalSession& session_;
  std::unique_ptr<TerminalPicture> picture_;
  bool text_mode_ = false;  // after mode 3: the terminal is the player's again
  CgaMemory shown_{};
  int palette_ = 1;
  bool memory_changed_ = true;
  bool everything_ = true;
  FramePacer pacer_;
  bool closed_ = false;
  KeyBuffer keys_;
  std::deque<PictureClick> clicks_;
  bool at_menu_ = false;  // reading input: clicks count
  int64_t last_click_us_ = 0;
  int last_click_row_ = -1;
};

void TerminalDisplay::set_video_mode(int mode) {
  // Back to text: what the picture left goes; the session is its owner's
  // to end or to lend to the next program.
  if (mode == 3) {
    session_.set_mouse_reporting(false);
    at_menu_ = false;
    if (!text_mode_) picture_->leave(session_);
    text_mode_ = true;
    return;
  }
  if (text_mode_) {
    // Back to graphics after a text interlude: everything drawn again.
    text_mode_ = false;
    session_.repaint();
  }
  everything_ = true;
  memory_changed_ = true;
}

void TerminalDisplay::select_palette(int palette) {
  palette_ = palette & 1;
  everything_ = true;
  memory_changed_ = true;
}

void TerminalDisplay::present(const CgaMemory& memory) {
  if (memory == shown_) return;
  shown_ = memory;
  memory_changed_ = true;
}

bool TerminalDisplay::sleep_until(int64_t deadline_us) {
  pump(deadline_us, false);
  return !closed_;
}

std::optional<BiosKey> TerminalDisplay::read_key() {
  pump(std::nullopt, true);
  if (closed_ || keys_.empty()) return std::nullopt;
  return keys_.pop();
}

// Deviation: The menu takes the mouse
std::optional<MenuInput> TerminalDisplay::read_input() {
  if (!at_menu_) {
    at_menu_ = true;
    clicks_.clear();
    session_.set_mouse_reporting(true);
  }
  while (!closed_ && keys_.empty() && clicks_.empty()) pump(std::nullopt, true);
  if (closed_) return std::nullopt;
  if (!keys_.empty()) return MenuInput{keys_.pop(), std::nullopt};
  const PictureClick click = clicks_.front();
  clicks_.pop_front();
  return MenuInput{std::nullopt, click};
}

void TerminalDisplay::take_events(int64_t timeout_us) {
  // Once closed nothing more is asked of the session, which under the
  // too-small notice would wait for yet another key: every Ctrl+C counts.
  if (closed_) return;
  for (std::optional<SessionEvent> e = session_.next_event(timeout_us); e; e = session_.next_event(0)) {
    switch (e->kind) {
      case SessionEvent::Kind::key:
        keys_.push(bios_key(e->key.scan, e->key.ch));
        break;
      case SessionEvent::Kind::click: {
        if (!at_menu_ || text_mode_) break;
        const auto pixel = picture_->pixel_at(e->column, e->row);
        if (!pixel) break;
        const int64_t now = steady_now_us();
        const bool twice = last_click_row_ == e->row && now - last_click_us_ <= kDoubleClickUs;
        last_click_us_ = twice ? 0 : now;  // a third press starts over
        last_click_row_ = e->row;
        clicks_.push_back(PictureClick{pixel->first, pixel->second, twice ? 2 : 1});
        break;
      }
      case SessionEvent::Kind::break_key:  // Ctrl+C, or SIGINT: as closing the window
      case SessionEvent::Kind::hang_up:
      case SessionEvent::Kind::leave:  // the too-small notice's key
        closed_ = true;
        return;
    }
  }
}

void TerminalDisplay::pump(std::optional<int64_t> deadline_us, bool until_key) {
  for (;;) {
    take_events(0);
    if (closed_) return;
    if (until_key && (!keys_.empty() || !clicks_.empty())) return;
    int64_t now = now_us();
    if (pacer_.due(now, frame_wanted())) {
      draw();
      now = now_us();
    }
    if (deadline_us && now >= *deadline_us) return;
    const int64_t wake_us = pacer_.wake_at(deadline_us, frame_wanted());
    take_events(wake_us == INT64_MAX ? -1 : std::max<int64_t>(wake_us - now, 0));
  }
}

void TerminalDisplay::draw_picture(bool everything) {
  picture_->draw(session_, shown_, palette_, everything);
  everything_ = false;
}

void TerminalDisplay::draw() {
  pacer_.drawn(now_us());
  memory_changed_ = false;
  session_.sync();  // a repaint that was due has drawn everything already
  if (session_.too_small() || session_.ended()) return;
  draw_picture(everything_);
  session_.flush();
}

}  // namespace

std::unique_ptr<Display> borrow_terminal_display(TerminalSession& session) {
  return std::make_unique<TerminalDisplay>(session);
}

}  // namespace launcher
