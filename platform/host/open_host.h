// The one place that knows where the disk can run: a terminal, a window on
// the desktop, a browser tab (TerminalHost, DesktopHost, WebHost). The host
// is chosen once at the start and lent to each program in turn; only its
// owner ends it.
#pragma once

#include <memory>
#include <string>

#include "platform/host.h"

namespace platform {

namespace journal {
struct SessionJournal;
}

// Where the disk is shown. automatic: see FirstScreen.
enum class DisplayChoice { automatic, window, terminal };

// What the session shows first decides the automatic choice, in one order
// for every program: a text screen (golf, the instructions) stays in the
// terminal it was started in, else opens a window; the graphics menu (the
// launcher, the disk) opens a window where a desktop can be reached, else
// draws in the terminal.
enum class FirstScreen { text, graphics };

// Opens the host. nullptr with a one-line reason in why_not when the
// chosen one (or, automatic, either) cannot be had; `who` names the
// program in the line said when the automatic choice falls back.
// text_later: a graphics session that shows text screens later (the
// whole disk): its window is made large enough for them from the start.
// scale: how a window fills itself at first, a word is_window_scale
// takes ("" or any other word: fit). sound: the host's speaker is the
// sound card's (opened first, so that whatever the sound system prints
// while starting lands before the screen is drawn); otherwise it is silent.
// journal: the session's journal (platform/journal/session.h), put in
// front of the host opened: the round recorded, kept or replayed; nullptr
// for none (a tool's window).
std::unique_ptr<Host> open_host(DisplayChoice choice, FirstScreen first, const char* who, std::string& why_not,
                                bool text_later = false, const std::string& scale = "", bool sound = false,
                                const journal::SessionJournal* journal = nullptr);

// A word the windows' --scale takes: "fit" or "integer".
bool is_window_scale(const std::string& name);
// The word for a scale ("fit" or "integer").
const char* scale_name(HostScale scale);
// The scale a word names (anything but "integer": fit).
HostScale scale_of(const std::string& name);
inline constexpr const char* kScaleOptionHelp =
    "fill a window sharply (fit, the default) or by whole multiples only (integer)";

// Standard input and output are both a terminal.
bool started_in_terminal();

}  // namespace platform
