// A model of a graphics terminal for the tests: it takes the bytes the
// picture output sends (cursor moves, sixel images, kitty graphics
// commands) and keeps the pixels they put on its screen. Sixel images are
// decoded by libsixel's own decoder, kitty commands by the small decoder
// here, which checks every key it is given.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class PictureTerminal {
 public:
  // among_text: the bytes come from a whole program, with text, colours and
  // other control sequences between the pictures, which are passed over;
  // otherwise only cursor moves and pictures are allowed.
  PictureTerminal(int width_cells, int height_cells, int cell_width_px, int cell_height_px, bool among_text = false);

  // Takes the bytes (a sequence may be split across calls); false (with
  // error()) on anything it does not understand or that breaks the protocol.
  bool feed(std::string_view bytes);
  // The largest sixel image it draws: a larger one is an error.
  void set_sixel_limit(int width_px, int height_px) {
    sixel_limit_width_ = width_px;
    sixel_limit_height_ = height_px;
  }
  const std::string& error() const { return error_; }

  // Every pixel (0xRRGGBB) of the screen, row by row: kitty images over
  // the sixel pixels, over black.
  std::vector<uint32_t> screen() const;

  struct KittyImage {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    int row = 0, column = 0;  // where it was placed
  };
  const std::map<uint32_t, KittyImage>& kitty_images() const { return images_; }
  int sixel_images() const { return sixel_images_; }
  int kitty_transmissions() const { return kitty_transmissions_; }
  int lowest_sixel_row() const { return lowest_sixel_row_; }  // -1: none yet

 private:
  bool fail(std::string message);
  bool sixel(std::string_view sequence);
  bool kitty(std::string_view keys, std::string_view payload);

  bool take(std::string_view& bytes);  // one item; false when incomplete

  int width_cells_, height_cells_, cell_width_, cell_height_;
  bool among_text_;
  std::string pending_;
  int row_ = 0, column_ = 0;
  std::vector<uint32_t> sixel_pixels_;
  std::map<uint32_t, KittyImage> images_;
  // A kitty transmission in chunks: its keys and the payload so far.
  std::string kitty_keys_, kitty_payload_;
  bool kitty_open_ = false;
  int sixel_images_ = 0, kitty_transmissions_ = 0, lowest_sixel_row_ = -1;
  int sixel_limit_width_ = 0, sixel_limit_height_ = 0;  // 0: none
  std::string error_;
};
