#include "instructions/viewer.h"

#include <string>

#include "console/poison.h"

using namespace platform;
using namespace console;

namespace instructions {
namespace {

// Rows 1 to 22 of the frame as one stream: each group is exactly 80 cells, so
// the console's wrap after column 80 puts every group on its own row.
std::string frame_stream() {
  const char shade = static_cast<char>(kShadeBlock);
  const char blank = static_cast<char>(kBlankCell);
  std::string text(kScreenCols, shade);
  for (int row = 2; row <= 21; ++row) {
    text += shade;
    text.append(kScreenCols - 2, blank);
    text += shade;
  }
  text.append(kScreenCols, shade);
  return text;
}

}  // namespace

void draw_frame(TextConsole& console) {
  static const std::string stream = frame_stream();
  console.set_colours(kFrameColour, kBackground, kBorder);
  console.clear_screen();
  console.write_text(stream);

  console.locate(3, 33);
  console.write_text(kGameName);
  console.set_colours(kTextColour, kBackground);
  console.locate(4, 33);
  console.write_text(kCopyrightLine);
  console.locate(5, 29);
  console.write_text(kHeading);
  // The rule under the header box.
  console.set_colours(kFrameColour, kBackground);
  console.locate(6, 2);
  console.write_text(std::string(kScreenCols - 2, static_cast<char>(kShadeBlock)));
  console.locate(24, 25);
  console.write_text(kKeyPrompt);
}

void draw_page(TextConsole& console, const InstructionPage& page) {
  console.set_colours(kFrameColour, kBackground);
  console.locate(kTitleRow, page.title_column);
  console.write_text(page.title);
  console.set_colours(kTextColour, kBackground);
  for (int k = 0; k < kBodyLineCount; ++k) {
    console.locate(kFirstBodyRow + k, page.lines[k].column);
    console.write_text(page.lines[k].text);
  }
}

void wait_for_key_press(TextConsole& console) {
  // Between polls the program blocks in the terminal until something is typed,
  // so a page left up for an hour costs next to no CPU.
  constexpr int64_t kIdleWaitUs = 1000000;
  while (console.poll_key().empty()) console.wait_for_input(kIdleWaitUs);
}

void run_instructions(TextConsole& console) {
  console.show_key_line(false);
  show_title_screen(console);
  wait_for_key_press(console);
  for (const InstructionPage& page : kPages) {
    draw_frame(console);
    draw_page(console, page);
    wait_for_key_press(console);
  }
}

}  // namespace instructions
