// The window every program of the disk shares, wherever it runs: the
// picture scaled sharp at 4:3, drawn only where it changed and at most once
// a frame, and the keyboard through the PC key table.
#include "platform/window/window.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <sstream>

#include "platform/steady_clock.h"
#include "platform/window/pc_keyboard.h"
#include "platform/window/window_backend.h"

namespace platform {

namespace {

constexpr int kMaxWholeMultiple = 8;

}  // namespace

std::optional<WindowPlace> parse_window_place(const std::string& text) {
  std::istringstream in(text);
  WindowPlace p;
  std::string rest;
  if (!(in >> p.x >> p.y >> p.w >> p.h) || (in >> rest)) return std::nullopt;
  constexpr int kLimit = 1 << 15;
  auto within = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
  if (!within(p.x, -kLimit, kLimit) || !within(p.y, -kLimit, kLimit) || !within(p.w, 1, kLimit) ||
      !within(p.h, 1, kLimit))
    return std::nullopt;
  return p;
}

std::string format_window_place(const WindowPlace& p) {
  return std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.w) + " " +
         std::to_string(p.h) + "\n";
}

PcWindow::PcWindow(const WindowSettings& settings)
    : sdl_(std::make_unique<Sdl>()),
      settings_(settings),
      picture_(static_cast<size_t>(settings.source_w) * settings.source_h, 0xFF000000u) {}

void PcWindow::changed(uint32_t surround, int first_row, int last_row) {
  if (surround != surround_) redraw_needed_ = true;
  surround_ = surround;
  if (!picture_changed_) {
    dirty_first_ = first_row;
    dirty_last_ = last_row;
  } else {
    dirty_first_ = std::min(dirty_first_, first_row);
    dirty_last_ = std::max(dirty_last_, last_row);
  }
  picture_changed_ = true;
}

int64_t PcWindow::now_us() { return steady_now_us(); }

void PcWindow::set_source(int source_w, int source_h) {
  if (source_w == settings_.source_w && source_h == settings_.source_h) return;
  settings_.source_w = source_w;
  settings_.source_h = source_h;
  picture_.assign(static_cast<size_t>(source_w) * source_h, 0xFF000000u);
  scaled_.clear();
  // The smallest size stays the first program's: the window's size is kept.
  dirty_first_ = 0;
  dirty_last_ = INT32_MAX;
  picture_changed_ = redraw_needed_ = true;
}

WindowKey PcWindow::take_key() {
  WindowKey k = keys_.front();
  keys_.pop_front();
  return k;
}

void PcWindow::poll() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) handle(&event);
  flush_pending_key();
  if (closed_from_outside(*sdl_)) closed_ = true;
}

void PcWindow::pump(std::optional<int64_t> deadline_us, bool until_key) {
  for (;;) {
    poll();
    if (closed_ || interrupt_pending()) return;
    if (until_key && !keys_.empty()) return;
    int64_t now = now_us();
    if (pacer_.due(now, frame_wanted())) {
      draw();
      now = now_us();
    }
    if (deadline_us && now >= *deadline_us) return;

    const int64_t wake_us = pacer_.wake_at(deadline_us, frame_wanted());
    SDL_Event event;
    if (wait_for_event(&event, wake_us == INT64_MAX ? INT64_MAX : wake_us - now)) handle(&event);
  }
}

void PcWindow::flush_pending_key() {
  if (pending_key_ && !pending_needs_text_) keys_.push_back(WindowKey{*pending_key_, 0});
  pending_key_.reset();
}

void PcWindow::handle(const void* sdl_event) {
  const SDL_Event& event = *static_cast<const SDL_Event*>(sdl_event);
  if (event.type == SDL_TEXTINPUT && pending_key_) {
    // The desktop's own character for the key just pressed: the player's
    // layout decides what a key types.
    const auto* text = reinterpret_cast<const unsigned char*>(event.text.text);
    char32_t cp = 0;
    if (text[0] < 0x80) {
      cp = text[0];
    } else if ((text[0] & 0xE0) == 0xC0 && (text[1] & 0xC0) == 0x80) {
      cp = (char32_t{text[0]} & 0x1F) << 6 | (text[1] & 0x3F);
    } else if ((text[0] & 0xF0) == 0xE0 && (text[1] & 0xC0) == 0x80 && (text[2] & 0xC0) == 0x80) {
      cp = (char32_t{text[0]} & 0x0F) << 12 | (char32_t{text[1]} & 0x3F) << 6 | (text[2] & 0x3F);
    }
    WindowKey k{*pending_key_, 0};
    const bool needs_text = pending_needs_text_;
    pending_key_.reset();
    if (cp >= 32 && cp < 127) {
      k.key.ch = static_cast<uint8_t>(cp);
    } else if (cp >= 128) {
      k.typed = cp;
    } else if (needs_text) {
      return;
    }
    keys_.push_back(k);
    return;
  }
  flush_pending_key();
  switch (event.type) {
    case SDL_QUIT: closed_ = true; break;
    case SDL_SYSWMEVENT:
      if (desktop_message_closes(*sdl_, event)) closed_ = true;
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: closed_ = true; break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: redraw_needed_ = true; break;
        default: break;
      }
      break;
    case SDL_KEYDOWN: {
      const SDL_Keysym& sym = event.key.keysym;
      // Alt+Enter belongs to the window, never to the program.
      if ((sym.scancode == SDL_SCANCODE_RETURN || sym.scancode == SDL_SCANCODE_KP_ENTER) &&
          (sym.mod & KMOD_ALT) != 0) {
        if (event.key.repeat == 0) toggle_full_screen();
        break;
      }
      if (auto key = pc_key_for(sym.scancode, sym.sym, sym.mod)) {
        if (types_character(*key, sym.mod)) {
          pending_key_ = *key;
          pending_needs_text_ = false;
        } else {
          keys_.push_back(WindowKey{*key, 0});
        }
      } else if (sym.sym >= 128 && (sym.sym & SDLK_SCANCODE_MASK) == 0 &&
                 (sym.mod & (KMOD_CTRL | KMOD_ALT)) == 0) {
        // A letter of the player's layout beyond ASCII (an o with umlaut,
        // say): its character comes with the desktop's text.
        pending_key_ = PcKey{.ch = 0, .scan = scan_code_of_place(sym.scancode)};
        pending_needs_text_ = true;
      }
      break;
    }
    default: break;
  }
}

// The picture is scaled here, on the CPU, straight into the window's own
// pixels, and only where it changed; only those lines go to the desktop.
// A blinking cursor costs a few lines, not a whole frame.
void PcWindow::draw() {
  pacer_.drawn(now_us());
  const int sw = settings_.source_w, sh = settings_.source_h;
  SDL_Surface* surface = SDL_GetWindowSurface(sdl_->window);
  if (surface == nullptr) return;
  const PictureLayout layout = layout_picture(surface->w, surface->h, sw, sh, sw * kMaxWholeMultiple);
  const bool whole_window = redraw_needed_ || surface != sdl_->surface || layout.whole != sdl_->layout.whole ||
                            !SDL_RectEquals(&layout.dest, &sdl_->layout.dest);
  int first = 0, last = layout.dest.h - 1;  // rows of the picture to draw
  if (!whole_window) output_rows_for(sh, layout, dirty_first_, std::min(dirty_last_, sh - 1), first, last);
  picture_changed_ = redraw_needed_ = false;
  sdl_->surface = surface;
  sdl_->layout = layout;
  if (layout.dest.w <= 0 || layout.dest.h <= 0) return;

  if (whole_window) {
    SDL_FillRect(surface, nullptr,
                 SDL_MapRGB(surface->format, (surround_ >> 16) & 0xFF, (surround_ >> 8) & 0xFF, surround_ & 0xFF));
  }
  if (first <= last) {
    scaled_.resize(static_cast<size_t>(layout.dest.w) * layout.dest.h);
    scale_picture_rows(picture_.data(), sw, sh, layout, scaled_.data(), first, last);
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    auto* target = static_cast<uint8_t*>(surface->pixels) +
                   static_cast<ptrdiff_t>(layout.dest.y + first) * surface->pitch +
                   static_cast<ptrdiff_t>(layout.dest.x) * surface->format->BytesPerPixel;
    SDL_ConvertPixels(layout.dest.w, last - first + 1, SDL_PIXELFORMAT_ARGB8888,
                      scaled_.data() + static_cast<ptrdiff_t>(first) * layout.dest.w,
                      layout.dest.w * static_cast<int>(sizeof(uint32_t)), surface->format->format, target,
                      surface->pitch);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  }
  if (whole_window) {
    SDL_UpdateWindowSurface(sdl_->window);
  } else if (first <= last) {
    const SDL_Rect rows{layout.dest.x, layout.dest.y + first, layout.dest.w, last - first + 1};
    SDL_UpdateWindowSurfaceRects(sdl_->window, &rows, 1);
  }
}

}  // namespace platform
