#include "launcher/backend/sdl_display.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "launcher/backend/pc_keyboard.h"

namespace {

constexpr const char* kWindowTitle = "Sports Disk";
constexpr int kDefaultWidth = 960;
constexpr int kDefaultHeight = 720;
// Room left for the window's title bar when the desktop is small.
constexpr int kDecorationAllowance = 48;
// At most one frame per this interval; the latest memory is drawn then.
constexpr int64_t kFrameIntervalUs = 16000;
constexpr int kMaxWholeMultiple = 8;

class SdlDisplay final : public Display {
 public:
  ~SdlDisplay() override;
  bool create_window(std::string& why_not);

  void set_video_mode(int mode) override;
  void select_palette(int palette) override;
  void present(const CgaMemory& memory) override;
  int64_t now_us() override;
  bool sleep_until(int64_t deadline_us) override;
  std::optional<BiosKey> read_key() override;

 private:
  // Handles events and draws due frames until the deadline passes, or (with
  // until_key) a key is waiting, or the window is closed. Never spins: each
  // pass blocks in the event wait or sleeps.
  void pump(std::optional<int64_t> deadline_us, bool until_key);
  void handle(const SDL_Event& event);
  bool frame_wanted() const { return window_ != nullptr && (memory_changed_ || redraw_needed_); }
  void draw();
  void destroy_window();
  void drop_textures();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* picture_ = nullptr;   // 320 x 200, streamed from the memory
  SDL_Texture* enlarged_ = nullptr;  // a whole multiple of it, or null without render targets
  int enlarged_multiple_ = 0;
  CgaMemory shown_{};
  int palette_ = 1;
  bool memory_changed_ = true;
  bool redraw_needed_ = true;
  int64_t last_frame_us_ = INT64_MIN / 2;
  bool closed_ = false;
  KeyBuffer keys_;
};

// Deviation: The window closes at the end
SdlDisplay::~SdlDisplay() {
  // The window goes; SDL itself stays loaded until the process ends, since
  // SDL_Quit unloads the X11 libraries and leaves their few allocations
  // nameless to the leak checker. Nothing of the desktop outlives the window.
  destroy_window();
}

bool SdlDisplay::create_window(std::string& why_not) {
  SDL_Rect usable{0, 0, kDefaultWidth, kDefaultHeight + kDecorationAllowance};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
    usable = {0, 0, kDefaultWidth, kDefaultHeight + kDecorationAllowance};
  }
  SDL_Point size = initial_window_size(usable.w, usable.h);
  window_ = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x,
                             size.y,
                             SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ == nullptr) {
    why_not = std::string("no window can be opened (") + SDL_GetError() + ")";
    return false;
  }
  SDL_SetWindowMinimumSize(window_, kCgaWidthPixels, kCgaHeightLines * 6 / 5);
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_ == nullptr) {
    why_not = std::string("no window can be opened (") + SDL_GetError() + ")";
    destroy_window();
    return false;
  }
  // Shown only now: making a renderer may replace the window by another one.
  SDL_ShowWindow(window_);
  return true;
}

void SdlDisplay::drop_textures() {
  if (enlarged_ != nullptr) SDL_DestroyTexture(enlarged_);
  if (picture_ != nullptr) SDL_DestroyTexture(picture_);
  enlarged_ = picture_ = nullptr;
  enlarged_multiple_ = 0;
}

void SdlDisplay::destroy_window() {
  drop_textures();
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  renderer_ = nullptr;
  window_ = nullptr;
}

void SdlDisplay::set_video_mode(int mode) {
  // Back to text: the player's desktop gets its screen back.
  if (mode == 3) {
    destroy_window();
    return;
  }
  redraw_needed_ = true;
}

void SdlDisplay::select_palette(int palette) {
  palette_ = palette & 1;
  redraw_needed_ = true;
}

void SdlDisplay::present(const CgaMemory& memory) {
  shown_ = memory;
  memory_changed_ = true;
}

int64_t SdlDisplay::now_us() { return steady_now_us(); }

bool SdlDisplay::sleep_until(int64_t deadline_us) {
  pump(deadline_us, false);
  return !closed_;
}

std::optional<BiosKey> SdlDisplay::read_key() {
  if (window_ == nullptr) return std::nullopt;
  pump(std::nullopt, true);
  if (closed_ || keys_.empty()) return std::nullopt;
  return keys_.pop();
}

void SdlDisplay::pump(std::optional<int64_t> deadline_us, bool until_key) {
  for (;;) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event);
    if (closed_) return;
    if (until_key && !keys_.empty()) return;
    int64_t now = now_us();
    if (frame_wanted() && now >= last_frame_us_ + kFrameIntervalUs) {
      draw();
      now = now_us();
    }
    if (deadline_us && now >= *deadline_us) return;
    if (window_ == nullptr && !deadline_us) return;  // nothing could ever come

    int64_t wake_us = deadline_us ? *deadline_us : INT64_MAX;
    if (frame_wanted()) wake_us = std::min(wake_us, last_frame_us_ + kFrameIntervalUs);
    if (wake_us == INT64_MAX) {
      if (SDL_WaitEvent(&event)) handle(event);
      continue;
    }
    int64_t wait_us = wake_us - now;
    if (wait_us >= 1000 && window_ != nullptr) {
      int timeout_ms = static_cast<int>(std::min<int64_t>(wait_us / 1000, INT_MAX));
      if (SDL_WaitEventTimeout(&event, timeout_ms)) handle(event);
    } else if (wait_us > 0) {
      // Under a millisecond (the event wait's unit): sleep it off; events
      // wait in the queue for the next pass.
      std::this_thread::sleep_for(std::chrono::microseconds(wait_us));
    }
  }
}

void SdlDisplay::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: closed_ = true; break;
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
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      drop_textures();
      redraw_needed_ = true;
      break;
    case SDL_KEYDOWN:
      if (auto key = pc_key_for(event.key.keysym.scancode, event.key.keysym.sym, event.key.keysym.mod)) {
        keys_.push(*key);
      }
      break;
    default: break;
  }
}

void SdlDisplay::draw() {
  last_frame_us_ = now_us();
  memory_changed_ = redraw_needed_ = false;
  if (picture_ == nullptr) {
    picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 kCgaWidthPixels, kCgaHeightLines);
    if (picture_ == nullptr) return;
    SDL_SetTextureScaleMode(picture_, SDL_ScaleModeNearest);
  }
  void* pixels = nullptr;
  int pitch_bytes = 0;
  if (SDL_LockTexture(picture_, nullptr, &pixels, &pitch_bytes) != 0) return;
  cga_to_pixels(shown_, cga_colours(palette_), static_cast<uint32_t*>(pixels),
                pitch_bytes / static_cast<int>(sizeof(uint32_t)));
  SDL_UnlockTexture(picture_);

  int out_w = 0, out_h = 0;
  SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
  SDL_Rect dest = four_thirds_rect(out_w, out_h);

  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_, &info);
  int max_pixels = std::min(info.max_texture_width > 0 ? info.max_texture_width : 4096,
                            info.max_texture_height > 0 ? info.max_texture_height : 4096);
  int multiple = whole_multiple_for(dest, max_pixels);
  if (SDL_RenderTargetSupported(renderer_) && multiple != enlarged_multiple_) {
    if (enlarged_ != nullptr) SDL_DestroyTexture(enlarged_);
    enlarged_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                  kCgaWidthPixels * multiple, kCgaHeightLines * multiple);
    if (enlarged_ != nullptr) SDL_SetTextureScaleMode(enlarged_, SDL_ScaleModeLinear);
    enlarged_multiple_ = multiple;
  }

  SDL_Texture* final_source = picture_;
  if (enlarged_ != nullptr && SDL_SetRenderTarget(renderer_, enlarged_) == 0) {
    SDL_RenderCopy(renderer_, picture_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    final_source = enlarged_;
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, final_source, nullptr, &dest);
  SDL_RenderPresent(renderer_);
}

bool is_real_video_driver(const char* driver) {
  return driver != nullptr && (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "wayland") == 0);
}

bool is_set(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

}  // namespace

std::array<uint32_t, 4> cga_colours(int palette) {
  if ((palette & 1) == 0) return {0xFF000000u, 0xFF55FF55u, 0xFFFF5555u, 0xFFFFFF55u};
  return {0xFF000000u, 0xFF55FFFFu, 0xFFFF55FFu, 0xFFFFFFFFu};
}

void cga_to_pixels(const CgaMemory& memory, const std::array<uint32_t, 4>& colours,
                   uint32_t* pixels, int pitch_pixels) {
  for (int y = 0; y < kCgaHeightLines; ++y) {
    const uint8_t* line = memory.data() + line_address(y);
    uint32_t* out = pixels + static_cast<ptrdiff_t>(y) * pitch_pixels;
    for (int b = 0; b < 80; ++b) {
      uint8_t v = line[b];
      out[4 * b + 0] = colours[(v >> 6) & 3];
      out[4 * b + 1] = colours[(v >> 4) & 3];
      out[4 * b + 2] = colours[(v >> 2) & 3];
      out[4 * b + 3] = colours[v & 3];
    }
  }
}

SDL_Rect four_thirds_rect(int width, int height) {
  if (width <= 0 || height <= 0) return {0, 0, 0, 0};
  int w = width, h = height;
  if (static_cast<int64_t>(width) * 3 > static_cast<int64_t>(height) * 4) {
    w = static_cast<int>((static_cast<int64_t>(height) * 4 + 1) / 3);
  } else {
    h = static_cast<int>((static_cast<int64_t>(width) * 3 + 2) / 4);
  }
  w = std::min(w, width);
  h = std::min(h, height);
  return {(width - w) / 2, (height - h) / 2, w, h};
}

int whole_multiple_for(const SDL_Rect& dest, int max_texture_pixels) {
  int by_width = (dest.w + kCgaWidthPixels - 1) / kCgaWidthPixels;
  int by_height = (dest.h + kCgaHeightLines - 1) / kCgaHeightLines;
  int multiple = std::max({1, by_width, by_height});
  int fits = std::max(1, max_texture_pixels / kCgaWidthPixels);
  return std::min({multiple, kMaxWholeMultiple, fits});
}

SDL_Point initial_window_size(int usable_w, int usable_h) {
  int room_h = usable_h - kDecorationAllowance;
  if (usable_w >= kDefaultWidth && room_h >= kDefaultHeight) return {kDefaultWidth, kDefaultHeight};
  SDL_Rect r = four_thirds_rect(std::max(usable_w, kCgaWidthPixels),
                                std::max(room_h, kCgaHeightLines * 6 / 5));
  return {r.w, r.h};
}

std::unique_ptr<Display> open_sdl_window(std::string& why_not) {
  // Without a desktop's address SDL would only try, print the Wayland
  // library's complaint, and fall back to its invisible driver.
  const bool x11 = is_set("DISPLAY"), wayland = is_set("WAYLAND_DISPLAY");
  if (!x11 && !wayland) {
    why_not = "no window can be opened (no X11 or Wayland display)";
    return nullptr;
  }
  // Only the desktop that is there is tried (SDL_VIDEODRIVER still wins).
  if (!wayland) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  if (!x11) SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
  // A window among others: the desktop's compositor and screen saver stay
  // as the player set them while the menu waits.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // Debian's SDL falls back to an invisible driver when there is no desktop;
  // only a real one counts as a window.
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    why_not = std::string("no window can be opened (") + SDL_GetError() + ")";
    return nullptr;
  }
  if (!is_real_video_driver(SDL_GetCurrentVideoDriver())) {
    SDL_Quit();
    why_not = "no window can be opened (no X11 or Wayland display)";
    return nullptr;
  }
  auto display = std::make_unique<SdlDisplay>();
  if (!display->create_window(why_not)) {
    // SDL goes too, with its signal handlers, for whatever display comes next.
    display.reset();
    SDL_Quit();
    return nullptr;
  }
  return display;
}
