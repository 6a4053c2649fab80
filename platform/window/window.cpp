// The window every program of the disk shares, wherever it runs: the
// picture scaled sharp at 4:3, drawn only where it changed and at most once
// a frame, and the keyboard through the PC key table.
#include "platform/window/window.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>

#include "platform/cp437.h"
#include "platform/steady_clock.h"
#include "platform/window/cp437_font.h"
#include "platform/window/pc_keyboard.h"
#include "platform/window/window_keys.h"
#include "platform/window/window_backend.h"
#include "platform/words.h"

namespace platform {

namespace {

// A whole word as a number, its sign optional.
bool read_number(std::string_view word, int& to) {
  if (word.size() > 1 && word[0] == '+' && word[1] != '-') word.remove_prefix(1);
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), to);
  return error == std::errc() && end == word.data() + word.size();
}

}  // namespace

std::optional<WindowPlace> parse_window_place(const std::string& text) {
  const std::vector<std::string_view> words = words_of(text);
  WindowPlace p;
  if (words.size() < 4 || words.size() > 5 || !read_number(words[0], p.x) || !read_number(words[1], p.y) ||
      !read_number(words[2], p.w) || !read_number(words[3], p.h))
    return std::nullopt;
  if (words.size() == 5) {
    if (words[4] != "full") return std::nullopt;
    p.full_screen = true;
  }
  constexpr int kLimit = 1 << 15;
  auto within = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
  if (!within(p.x, -kLimit, kLimit) || !within(p.y, -kLimit, kLimit) || !within(p.w, 1, kLimit) ||
      !within(p.h, 1, kLimit))
    return std::nullopt;
  return p;
}

std::string format_window_place(const WindowPlace& p) {
  return std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.w) + " " +
         std::to_string(p.h) + (p.full_screen ? " full" : "") + "\n";
}

// Only the word after the last blank counts; a name without a blank is taken whole, and an unknown
// one gets the disk's plain title.
std::string window_title_for(const std::string& called) {
  // "sports-disk golf" is golf too.
  const std::string program = called.substr(called.rfind(' ') == std::string::npos ? 0 : called.rfind(' ') + 1);
  if (program == "golf") return "Sports Disk - Golf";
  if (program == "instructions") return "Sports Disk - Gridmash Instructions";
  if (program == "football") return "Sports Disk - Gridmash Football";
  return "Sports Disk";
}

namespace {

// Keys that do not close the F1 summary, so that pressing Shift or Alt alone leaves it up.
bool is_modifier(SDL_Scancode scancode) {
  switch (scancode) {
    case SDL_SCANCODE_LSHIFT: case SDL_SCANCODE_RSHIFT: case SDL_SCANCODE_LCTRL: case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_LALT: case SDL_SCANCODE_RALT: case SDL_SCANCODE_LGUI: case SDL_SCANCODE_RGUI:
    case SDL_SCANCODE_CAPSLOCK: case SDL_SCANCODE_NUMLOCKCLEAR: case SDL_SCANCODE_SCROLLLOCK:
    case SDL_SCANCODE_MODE: return true;
    default: return false;
  }
}


// The words of `what` in lines of at most `width` characters.
std::vector<std::string> wrapped(std::string what, size_t width) {
  std::vector<std::string> out;
  while (!what.empty()) {
    size_t cut = what.size() <= width ? what.size() : what.rfind(' ', width);
    if (cut == std::string::npos || cut == 0) cut = std::min(what.size(), width);
    out.push_back(what.substr(0, cut));
    what.erase(0, std::min(what.size(), cut + 1));
  }
  return out;
}

}  // namespace

std::vector<std::string> window_help_lines(const KeySection& program, ScaleMode mode) {
  // Long explanations go on over lines of their own, under the first.
  constexpr size_t kWidth = 44;
  size_t key_width = 0;
  for (const KeyLine& k : program.lines) key_width = std::max(key_width, k.keys.size());
  for (const WindowKeyHelp& k : kWindowKeys) key_width = std::max(key_width, std::strlen(k.key));
  key_width += 2;
  std::vector<std::string> lines;
  auto add = [&](const std::string& key, const std::string& what) {
    bool first = true;
    for (const std::string& part : wrapped(what, kWidth)) {
      lines.push_back((first ? key + std::string(key_width - key.size(), ' ') : std::string(key_width, ' ')) + part);
      first = false;
    }
  };
  if (!program.title.empty()) {
    lines.push_back(program.title);
    lines.push_back("");
    for (const KeyLine& k : program.lines) add(k.keys, k.what);
    for (const std::string& part : wrapped(program.note, key_width + kWidth)) lines.push_back(part);
    lines.push_back("");
  }
  lines.push_back("The window's own keys");
  lines.push_back("");
  for (const WindowKeyHelp& k : kWindowKeys) {
    add(k.key, k.what);
    if (std::strcmp(k.key, "F12") == 0) lines.push_back(std::string(key_width, ' ') + "(now " + scale_mode_name(mode) + ")");
  }
  lines.push_back("");
  lines.push_back("Any key goes back to the program.");
  return lines;
}

SDL_Rect draw_window_help(SDL_Surface* surface, const std::vector<std::string>& lines) {
  size_t cols = 0;
  for (const std::string& l : lines) cols = std::max(cols, l.size());
  cols += 4;  // the frame and a blank each side
  const int rows = static_cast<int>(lines.size()) + 2;
  const int g = std::max(1, std::min(surface->w * 9 / 10 / (static_cast<int>(cols) * 8), surface->h * 9 / 10 / (rows * 16)));
  const int box_w = static_cast<int>(cols) * 8 * g, box_h = rows * 16 * g;
  const int x0 = (surface->w - box_w) / 2, y0 = (surface->h - box_h) / 2;
  const Uint32 grey = SDL_MapRGB(surface->format, 0xAA, 0xAA, 0xAA);
  const Uint32 black = SDL_MapRGB(surface->format, 0x00, 0x00, 0x00);
  const SDL_Rect box{x0, y0, box_w, box_h};
  SDL_FillRect(surface, &box, grey);
  auto put = [&](int row, int col, uint8_t ch) {
    for (int y = 0; y < 16; ++y) {
      const uint8_t bits = kCp437Font[ch][static_cast<size_t>(y)];
      for (int x = 0; x < 8;) {
        if ((bits & (0x80 >> x)) == 0) {
          ++x;
          continue;
        }
        int run = 1;  // lit pixels side by side in one rectangle
        while (x + run < 8 && (bits & (0x80 >> (x + run))) != 0) ++run;
        const SDL_Rect r{x0 + (col * 8 + x) * g, y0 + (row * 16 + y) * g, run * g, g};
        SDL_FillRect(surface, &r, black);
        x += run;
      }
    }
  };
  const int last_col = static_cast<int>(cols) - 1;
  for (int col = 1; col < last_col; ++col) put(0, col, 0xCD), put(rows - 1, col, 0xCD);
  for (int row = 1; row < rows - 1; ++row) put(row, 0, 0xBA), put(row, last_col, 0xBA);
  put(0, 0, 0xC9), put(0, last_col, 0xBB), put(rows - 1, 0, 0xC8), put(rows - 1, last_col, 0xBC);
  for (size_t i = 0; i < lines.size(); ++i)
    for (size_t c = 0; c < lines[i].size(); ++c)
      put(static_cast<int>(i) + 1, static_cast<int>(c) + 2, static_cast<uint8_t>(lines[i][c]));
  return box;
}

namespace {

// A game pad's buttons as the keyboard's keys they stand for: the pad's
// arrows, A for Enter, B for Escape; the PC's codes then come from the one
// key table, as for the keyboard.
struct PadKey {
  SDL_GameControllerButton button;
  SDL_Scancode scancode;
  SDL_Keycode keycode;
};
constexpr PadKey kPadKeys[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_SCANCODE_UP, SDLK_UP},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_SCANCODE_DOWN, SDLK_DOWN},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_SCANCODE_LEFT, SDLK_LEFT},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_SCANCODE_RIGHT, SDLK_RIGHT},
    {SDL_CONTROLLER_BUTTON_A, SDL_SCANCODE_RETURN, SDLK_RETURN},
    {SDL_CONTROLLER_BUTTON_B, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE},
};

// Pads are opened as they come (SDL announces those already there once the
// subsystem starts); without one, nothing is polled.
void start_game_pads() {
  static const bool started = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  (void)started;
}

}  // namespace

std::optional<PcKey> pc_key_for_pad_button(int button) {
  for (const PadKey& p : kPadKeys)
    if (p.button == button) return pc_key_for(p.scancode, p.keycode, KMOD_NONE);
  return std::nullopt;
}

PcWindow::PcWindow(const WindowSettings& settings)
    : sdl_(std::make_unique<Sdl>()),
      settings_(settings),
      scale_(settings.scale),
      picture_(static_cast<size_t>(settings.source_w) * settings.source_h, 0xFF000000u) {
  start_game_pads();
}

// Collects changes until the next draw(). Rows 10..20 and then 50..60 before a frame become
// 10..60; after a frame the old range is stale and is replaced. A new surround colour needs the
// whole window, since rows of the picture alone would leave the border as it was.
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

// Deviation: The title names F1
// A player who started the disk from a desktop's menu never reads --help:
// the title says where the keys are until F1 has shown them once.
void PcWindow::set_title(const std::string& title) {
  title_ = title;
  SDL_SetWindowTitle(sdl_->window, (f1_pressed_ ? title : title + kTitleNamesF1).c_str());
}

void PcWindow::set_input_wanted(const char* kind) { tell_input_wanted(*sdl_, kind); }

void PcWindow::set_source(int source_w, int source_h, int min_whole) {
  const SDL_Point smallest = whole_picture_size(source_w, min_whole);
  if (smallest.x > sdl_->smallest.x || smallest.y > sdl_->smallest.y) {
    sdl_->smallest = {std::max(smallest.x, sdl_->smallest.x), std::max(smallest.y, sdl_->smallest.y)};
    keep_smallest_size(*sdl_);
  }
  if (source_w == settings_.source_w && source_h == settings_.source_h) return;
  settings_.source_w = source_w;
  settings_.source_h = source_h;
  picture_.assign(static_cast<size_t>(source_w) * source_h, 0xFF000000u);
  scaled_.clear();
  dirty_first_ = 0;
  dirty_last_ = INT32_MAX;
  picture_changed_ = redraw_needed_ = true;
}

// Call has_click() first: front() on an empty deque is undefined.
WindowClick PcWindow::take_click() {
  WindowClick c = clicks_.front();
  clicks_.pop_front();
  return c;
}

// Likewise, has_key() must have said yes.
WindowKey PcWindow::take_key() {
  WindowKey k = keys_.front();
  keys_.pop_front();
  return k;
}

void PcWindow::poll() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) handle(&event);
  // With the queue empty, the text for the last key is taken as not coming, so the key is settled
  // now rather than held back until another event.
  flush_pending_key();
  if (closed_from_outside(*sdl_)) closed_ = true;
}

void PcWindow::pump(std::optional<int64_t> deadline_us, bool until_key) {
  for (;;) {
    poll();
    if (closed_ || interrupt_pending() || woken_) return;
    if (until_key && (!keys_.empty() || !clicks_.empty())) return;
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

void PcWindow::wake() {
  woken_ = true;
  wake_event_wait();
}

// Settles a key whose text did not come: an ordinary one goes out with the character from the key
// table, one that needs its text is dropped.
void PcWindow::flush_pending_key() {
  if (pending_key_ && !pending_needs_text_) keys_.push_back(WindowKey{*pending_key_, 0});
  pending_key_.reset();
}

void PcWindow::handle(const void* sdl_event) {
  const SDL_Event& event = *static_cast<const SDL_Event*>(sdl_event);
  if (event.type == SDL_TEXTINPUT && pending_key_) {
    // The desktop's own character for the key just pressed: the player's
    // layout decides what a key types.
    const std::string_view text = event.text.text;
    const auto first = static_cast<uint8_t>(text.empty() ? 0 : text[0]);
    const char32_t cp = first < 0x80 ? first : utf8_decode(text, 0).cp;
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
    case SDL_MOUSEBUTTONDOWN: {
      // A tap on a touch screen comes as SDL's press of the left button
      // (which: SDL_TOUCH_MOUSEID) and counts as a click.
      if (event.button.button != SDL_BUTTON_LEFT) break;
      if (help_shown_) {
        help_shown_ = false;
        redraw_needed_ = true;
        break;
      }
      if (!clicks_wanted_) break;
      // The window's units to its pixels, then to the picture's pixels.
      const SDL_Rect& dest = sdl_->layout.dest;
      if (dest.w <= 0 || dest.h <= 0) break;
      const int px = static_cast<int>(event.button.x * sdl_->scale), py = static_cast<int>(event.button.y * sdl_->scale);
      if (px < dest.x || py < dest.y || px >= dest.x + dest.w || py >= dest.y + dest.h) break;
      clicks_.push_back(WindowClick{static_cast<int>(static_cast<int64_t>(px - dest.x) * settings_.source_w / dest.w),
                                    static_cast<int>(static_cast<int64_t>(py - dest.y) * settings_.source_h / dest.h),
                                    std::max<int>(1, event.button.clicks)});
      break;
    }
    // Deviation: A game pad stands for the arrows, Enter and Escape
    case SDL_CONTROLLERDEVICEADDED: SDL_GameControllerOpen(event.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (SDL_GameController* pad = SDL_GameControllerFromInstanceID(event.cdevice.which)) SDL_GameControllerClose(pad);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      if (help_shown_) {
        help_shown_ = false;
        redraw_needed_ = true;
      } else if (auto key = pc_key_for_pad_button(event.cbutton.button)) {
        keys_.push_back(WindowKey{*key, 0});
      }
      break;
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
      // Deviation: The window's own keys
      // The summary goes with the next key, which the program never sees.
      if (help_shown_) {
        if (!is_modifier(sym.scancode)) {
          help_shown_ = false;
          redraw_needed_ = true;
        }
        break;
      }
      if (sym.scancode == SDL_SCANCODE_F1 && (sym.mod & (KMOD_SHIFT | KMOD_CTRL | KMOD_ALT)) == 0) {
        help_shown_ = true;
        redraw_needed_ = true;
        if (!f1_pressed_) {
          f1_pressed_ = true;
          SDL_SetWindowTitle(sdl_->window, title_.c_str());
        }
        break;
      }
      // F12 was not on the PC: the window takes it for the scale choice.
      if (sym.scancode == SDL_SCANCODE_F12) {
        if (event.key.repeat == 0) {
          scale_ = scale_ == ScaleMode::fit ? ScaleMode::integer : ScaleMode::fit;
          redraw_needed_ = true;
        }
        break;
      }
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

namespace {

// 0xRRGGBB pixels into the window's own format. Written here rather than
// through SDL's converter, which brings every blitter SDL has into the
// program (a seventh of the page's download).
void put_rows(const SDL_PixelFormat& format, const uint32_t* from, int w, int h, uint8_t* to, int pitch) {
  const size_t row_bytes = static_cast<size_t>(w) * sizeof(uint32_t);
  if (format.format == SDL_PIXELFORMAT_ARGB8888 || format.format == SDL_PIXELFORMAT_RGB888) {
    for (int y = 0; y < h; ++y) std::memcpy(to + static_cast<ptrdiff_t>(y) * pitch, from + static_cast<ptrdiff_t>(y) * w, row_bytes);
    return;
  }
  for (int y = 0; y < h; ++y) {
    uint8_t* out = to + static_cast<ptrdiff_t>(y) * pitch;
    for (int x = 0; x < w; ++x, out += format.BytesPerPixel) {
      const uint32_t rgb = from[static_cast<ptrdiff_t>(y) * w + x];
      const Uint32 pixel = SDL_MapRGB(&format, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
      switch (format.BytesPerPixel) {
        case 4: std::memcpy(out, &pixel, 4); break;
        case 3: {  // the low three bytes, in memory order
          const Uint32 p = SDL_BYTEORDER == SDL_LIL_ENDIAN ? pixel : pixel << 8;
          std::memcpy(out, &p, 3);
          break;
        }
        case 2: {
          const auto p = static_cast<Uint16>(pixel);
          std::memcpy(out, &p, 2);
          break;
        }
        default: *out = static_cast<uint8_t>(pixel); break;
      }
    }
  }
}

}  // namespace

// The picture is scaled here, on the CPU, straight into the window's own
// pixels, and only where it changed; only those lines go to the desktop.
// A blinking cursor costs a few lines, not a whole frame.
void PcWindow::draw() {
  pacer_.drawn(now_us());
  const int sw = settings_.source_w, sh = settings_.source_h;
  SDL_Surface* surface = SDL_GetWindowSurface(sdl_->window);
  if (surface == nullptr) return;
  const PictureLayout layout = layout_picture(surface->w, surface->h, sw, sh, scale_);
  // The summary is drawn over a whole picture every time.
  const bool whole_window = redraw_needed_ || help_shown_ || surface != sdl_->surface || layout.up_x != sdl_->layout.up_x ||
                            layout.up_y != sdl_->layout.up_y || !SDL_RectEquals(&layout.dest, &sdl_->layout.dest);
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
    put_rows(*surface->format, scaled_.data() + static_cast<ptrdiff_t>(first) * layout.dest.w, layout.dest.w,
             last - first + 1, target, surface->pitch);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  }
  if (help_shown_) draw_window_help(surface, window_help_lines(program_keys_, scale_));
  if (whole_window) {
    SDL_UpdateWindowSurface(sdl_->window);
  } else if (first <= last) {
    const SDL_Rect rows{layout.dest.x, layout.dest.y + first, layout.dest.w, last - first + 1};
    SDL_UpdateWindowSurfaceRects(sdl_->window, &rows, 1);
  }
}

}  // namespace platform
