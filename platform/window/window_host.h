// The disk in its one window (a desktop's, or a browser tab's canvas): the
// text screen drawn with the PC's font, colours, blink and cursor, the
// border colour around it; the window's keys (through the PC key table),
// SIGINT as the break key under a text screen, and the picture's clicks
// while they are wanted, as the one stream of events. DesktopHost and
// WebHost are this host; they differ only in where the window lives
// (platform/window/window_backend.h).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/cga_picture.h"
#include "platform/host.h"
#include "platform/settings_file.h"
#include "platform/text_screen.h"
#include "platform/window/text_picture.h"
#include "platform/window/window.h"

namespace platform {

class WindowHost : public Host {
 public:
  // Takes the window and the speaker for the whole run.
  WindowHost(std::unique_ptr<PcWindow> window, std::unique_ptr<Speaker> speaker, std::string settings_path);
  ~WindowHost() override;
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  void show_text(const TextScreen& screen) override;
  void show_picture(const CgaPicture& picture) override;
  std::optional<InputEvent> next_event(std::optional<int64_t> deadline_us) override;
  void drop_events() override;
  void wake() override { window_->wake(); }
  int64_t now_us() override { return PcWindow::now_us(); }
  TimeOfDay time_of_day() override;
  Speaker& speaker() override { return *speaker_; }
  SettingsStore& settings() override { return settings_; }
  HostScale scale() const override;
  void set_program(const std::string& name, const KeySection& keys) override;
  void set_input_wanted(InputWanted wanted) override;
  void set_pointer_wanted(bool wanted) override { window_->set_clicks_wanted(wanted); }
  void set_parting_text(std::string text) override { parting_text_ = std::move(text); }
  void end_text(bool keep_screen) override;
  void end_picture() override;
  bool gone() const override { return window_->closed(); }

  // The window, for the checks that look at it.
  PcWindow& window() { return *window_; }

 private:
  enum class Shown { nothing, text, picture };

  void enter_text();
  void enter_picture();
  void redraw(int64_t now_us);
  std::optional<InputEvent> take_event();

  std::unique_ptr<PcWindow> window_;
  std::unique_ptr<Speaker> speaker_;
  SettingsFile settings_;
  std::string parting_text_;

  Shown shown_kind_ = Shown::nothing;
  TextScreen model_;
  TextPicture picture_;
  std::string offered_text_;  // what the window last offered screen readers
  int offered_row_ = -1;      // the menu's row it was offered for
};

}  // namespace platform
