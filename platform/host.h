// The place a session of the disk runs in, as every program sees it: a
// terminal, a window on the desktop or a browser tab (TerminalHost,
// DesktopHost, WebHost, each in its folder of platform/), chosen once at the
// start (platform/host/open_host.h) and lent to each program in turn. A
// program shows a text screen or a picture, reads one stream of input
// events, and counts on the host's clock and plays on its speaker; it never
// asks which kind of host it is lent. A host can stand in front of another
// (HostFilter): a journal recorded or replayed, a second player's
// connection.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "platform/input_event.h"
#include "platform/key_help.h"

namespace platform {

struct TextScreen;  // the 80 x 25 cells, border and cursor (platform/text_screen.h)

// The CGA's 320 x 200 four-colour mode as the launcher leaves it: the 16 KB
// of screen memory (the two interleaved banks) and the palette chosen (0 or 1).
inline constexpr int kCgaMemoryBytes = 16384;
struct CgaPicture {
  const std::array<uint8_t, kCgaMemoryBytes>* memory = nullptr;
  int palette = 1;
  // The menu's pointer is on this row (1-5); 0 while there is no menu (the
  // show). A host that cannot show the menu legibly says the row in words.
  int menu_row = 0;
};

// The time of day of the wall clock.
struct TimeOfDay {
  int hours = 0, minutes = 0, seconds = 0, hundredths = 0;
  bool operator==(const TimeOfDay&) const = default;
};

// What the program shown reads now, for a host on a device without a
// keyboard to offer (the page's touch keys): the menu's rows, single keys,
// a typed name, a typed number, or nothing.
enum class InputWanted { menu, keys, text, digits, none };

// The PC speaker: tones of kTimerInputHz / divisor Hz on the host's clock.
class Speaker {
 public:
  virtual ~Speaker() = default;
  // A tone whose start is the end of the one before it follows it with no gap.
  virtual void play(int divisor, int64_t start_us, int64_t duration_us) = 0;
  // Silence from now on (cuts off a sounding tone).
  virtual void stop() = 0;
  // How long until the last tone has run out by the speaker's own clock;
  // nullopt where it keeps none (no sound device: the caller times tones).
  virtual std::optional<int64_t> time_left_us() { return std::nullopt; }
};

// A speaker that takes tones and plays none: the sound turned off, no
// sound device, a build without sound.
class SilentSpeaker : public Speaker {
 public:
  void play(int, int64_t, int64_t) override {}
  void stop() override {}
};

// Where the disk's settings are kept (a file on the desktop and in a
// terminal, the browser's storage in a tab): the text of the whole file.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual std::optional<std::string> load() = 0;
  // False, with a sentence for the player in why_not, when it cannot be kept.
  virtual bool save(const std::string& text, std::string& why_not) = 0;
};

// How a window fills itself (F12 changes it); a terminal keeps the choice
// for the windows of later runs.
enum class HostScale { fit, integer };

class Host {
 public:
  virtual ~Host() = default;

  // --- What is shown. A host shows the last screen it was given and keeps
  // it alive (redrawn after a resize, a return from Ctrl+Z) during waits.
  virtual void show_text(const TextScreen& screen) = 0;
  virtual void show_picture(const CgaPicture& picture) = 0;

  // --- The one stream of input. The next event, waiting until deadline_us
  // on the host's clock (nullopt: no limit; a deadline already past: only
  // look). nullopt when the deadline came first. Never spins.
  virtual std::optional<InputEvent> next_event(std::optional<int64_t> deadline_us) = 0;
  // Events not yet taken are dropped (a new program starts).
  virtual void drop_events() = 0;
  // From any thread: a next_event waiting now (or the next one) returns
  // nullopt at once, so that a source of events outside the host (the other
  // player's connection) is looked at without polling.
  virtual void wake() = 0;

  // --- The clock: steady, in microseconds; time the host was paused (under
  // the terminal's too-small notice, stopped by Ctrl+Z) does not count.
  virtual int64_t now_us() = 0;
  // The wall clock's time of day now.
  virtual TimeOfDay time_of_day() = 0;

  virtual Speaker& speaker() = 0;
  virtual SettingsStore& settings() = 0;
  virtual HostScale scale() const = 0;

  // --- What the host is told of the program it is lent to.
  // The program's name for the title ("Golf"; empty: the disk's own
  // screens) and its keys (F1 lists them where the host can).
  virtual void set_program(const std::string& name, const KeySection& keys) = 0;
  virtual void set_input_wanted(InputWanted wanted) = 0;
  // Pointer events are wanted (the menu); otherwise none are delivered.
  virtual void set_pointer_wanted(bool wanted) = 0;
  // Printed on the player's screen once the host is given back (the
  // viewer's last page in a terminal); empty for nothing.
  virtual void set_parting_text(std::string text) = 0;
  // The program is done with its text screens: keep_screen leaves the last
  // one shown as the parting text where the host keeps one (the terminal
  // prints it in its own colours once given back); otherwise it goes.
  virtual void end_text(bool keep_screen) { (void)keep_screen; }
  // The program is done with its pictures: what would outlast it (a
  // terminal's stored images, the pointer's reports) goes.
  virtual void end_picture() {}

  // The host has ended (an end event was delivered): no program runs on it
  // any more.
  virtual bool gone() const = 0;
};

// A host in front of another: everything is passed on to the inner host
// unless the filter takes it over (a journal's recording or replay, the
// second player's connection).
class HostFilter : public Host {
 public:
  explicit HostFilter(Host& inner) : inner_(inner) {}
  void show_text(const TextScreen& screen) override { inner_.show_text(screen); }
  void show_picture(const CgaPicture& picture) override { inner_.show_picture(picture); }
  std::optional<InputEvent> next_event(std::optional<int64_t> deadline_us) override {
    return inner_.next_event(deadline_us);
  }
  void drop_events() override { inner_.drop_events(); }
  void wake() override { inner_.wake(); }
  int64_t now_us() override { return inner_.now_us(); }
  TimeOfDay time_of_day() override { return inner_.time_of_day(); }
  Speaker& speaker() override { return inner_.speaker(); }
  SettingsStore& settings() override { return inner_.settings(); }
  HostScale scale() const override { return inner_.scale(); }
  void set_program(const std::string& name, const KeySection& keys) override { inner_.set_program(name, keys); }
  void set_input_wanted(InputWanted wanted) override { inner_.set_input_wanted(wanted); }
  void set_pointer_wanted(bool wanted) override { inner_.set_pointer_wanted(wanted); }
  void set_parting_text(std::string text) override { inner_.set_parting_text(std::move(text)); }
  void end_text(bool keep_screen) override { inner_.end_text(keep_screen); }
  void end_picture() override { inner_.end_picture(); }
  bool gone() const override { return inner_.gone(); }

 protected:
  Host& inner() { return inner_; }
  const Host& inner() const { return inner_; }

 private:
  Host& inner_;
};

}  // namespace platform
