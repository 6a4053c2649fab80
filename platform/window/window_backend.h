// What the window module leaves to the place it runs in: a desktop
// (desktop_window.cpp) or a browser tab (platform/web/). Opening the window,
// full screen, the break key and the event wait differ there; drawing,
// scaling and the keyboard (window.cpp) are the same in both.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

#include "platform/window/scaling.h"
#include "platform/window/window.h"

namespace platform {

// The desktop's own hold on the window, where it has one (an X desktop).
struct DesktopLink;

struct PcWindow::Sdl {
  SDL_Window* window = nullptr;
  std::shared_ptr<DesktopLink> desktop;
  bool gone = false;                // destroyed by someone else
  SDL_Surface* surface = nullptr;   // the window's pixels as last drawn
  PictureLayout layout{};           // the layout they were drawn for
  WindowPlace windowed{};           // the place outside full screen
  double scale = 1.0;               // the desktop's pixels per window unit
  SDL_Point smallest{0, 0};         // the window's smallest size in pixels
};

// A break from outside the window (SIGINT) waits for take_interrupt.
bool interrupt_pending();
// The window was taken away or asked to close from outside (sets
// sdl.gone when it was destroyed).
bool closed_from_outside(PcWindow::Sdl& sdl);
// A message of the desktop's own (SDL_SYSWMEVENT): true when it says the
// window was destroyed (sets sdl.gone).
bool desktop_message_closes(PcWindow::Sdl& sdl, const SDL_Event& event);
// What the program shown reads now (PcWindow::set_input_wanted), told to
// the place the window runs in; the title names the program.
void tell_input_wanted(PcWindow::Sdl& sdl, const char* kind);
// The window never smaller than sdl.smallest (in pixels): a desktop
// enlarges it to that; a tab's canvas has the size of its place in the page.
void keep_smallest_size(PcWindow::Sdl& sdl);
// Waits up to wait_us (INT64_MAX: for as long as it takes) for the next
// event; true with it in *event. Never spins.
bool wait_for_event(SDL_Event* event, int64_t wait_us);
// From any thread: the event wait going on now (or the next one) ends.
void wake_event_wait();

}  // namespace platform
