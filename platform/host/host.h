// The machine a session of the disk runs on, as the programs see it: one
// display for the whole session (the terminal session the disk was started
// in, or one window on the desktop), opened once and lent to each program
// in turn. A program's display adapter borrows it and leaves it as it found
// it; only the owner ends it. A new kind of display (a browser canvas, say)
// is one more folder of platform/ and one more case here.
#pragma once

#include <memory>
#include <string>

#include "platform/host.h"
#include "platform/key_help.h"

namespace platform {

class TerminalSession;
class PcWindow;

// Where the disk is shown. automatic: see FirstScreen.
enum class DisplayChoice { automatic, window, terminal };

// What the session shows first decides the automatic choice, in one order
// for every program: a text screen (golf, the instructions) stays in the
// terminal it was started in, else opens a window; the graphics menu (the
// launcher, the disk) opens a window where a desktop can be reached, else
// draws in the terminal.
enum class FirstScreen { text, graphics };

class HostDisplay {
 public:
  // Opens the display. nullptr with a one-line reason in why_not when the
  // chosen one (or, automatic, either) cannot be had; `who` names the
  // program in the line said when the automatic choice falls back.
  // text_later: a graphics session that shows text screens later (the
  // whole disk): its window is made large enough for them from the start.
  // scale: how a window fills itself at first, a word is_window_scale
  // takes ("" or any other word: fit).
  // sound: the host's speaker is the sound card's (opened first, so that
  // whatever the sound system prints while starting lands before the
  // screen is drawn); otherwise it is silent.
  static std::unique_ptr<HostDisplay> open(DisplayChoice choice, FirstScreen first, const char* who,
                                           std::string& why_not, bool text_later = false,
                                           const std::string& scale = "", bool sound = false);
  ~HostDisplay();
  HostDisplay(const HostDisplay&) = delete;
  HostDisplay& operator=(const HostDisplay&) = delete;

  // The host every program is lent.
  Host& host() const { return *host_; }
  // Exactly one of the two is there for the whole session.
  TerminalSession* terminal() const { return terminal_; }
  PcWindow* window() const { return window_; }

  // The session is over: the window was closed or lost, or the terminal
  // hung up. No program runs on it any more.
  bool gone() const;
  void set_gone() { gone_ = true; }

  // What is printed on the player's screen once the display is given back
  // (the viewer's last page in the terminal); empty for nothing.
  void set_parting_text(std::string text) { host_->set_parting_text(std::move(text)); }

  // The keys of the program now lent the display, set by its entry; its
  // display adapter hands them to the window (F1 lists them).
  // The keys of the program shown (none: a null section).
  void set_program_keys(const KeySection* keys) { program_keys_ = keys != nullptr ? *keys : KeySection{}; }
  const KeySection& program_keys() const { return program_keys_; }

 private:
  HostDisplay() = default;
  std::unique_ptr<Host> host_;
  TerminalSession* terminal_ = nullptr;
  PcWindow* window_ = nullptr;
  KeySection program_keys_;
  bool gone_ = false;
};

// The window of a session whose first screen is `first` (text_later: a
// graphics session that shows text screens later, as open's).
struct WindowSettings;
WindowSettings host_window_settings(FirstScreen first, bool text_later = false, const std::string& scale = "");
// A word the windows' --scale takes: "fit" or "integer". A build without
// windows takes either and has no use for it.
bool is_window_scale(const std::string& name);
// The window's choice in force ("fit" or "integer"; F12 changes it);
// empty in a build without windows.
std::string window_scale_name(const PcWindow& window);
inline constexpr const char* kScaleOptionHelp =
    "fill a window sharply (fit, the default) or by whole multiples only (integer)";

// Standard input and output are both a terminal.
bool started_in_terminal();

}  // namespace platform
