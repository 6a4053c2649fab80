#include "instructions/title_screen.h"

#include "console/poison.h"

using namespace console;

namespace instructions {

const std::array<TitleEntry, 7> kTitleScreen = {{
    {10, 32, "Gridmash", true},
    {11, 32, "Ver. 1.2", true},
    {12, 32, kCopyrightLine, true},
    {13, 27, "Brightfold Software", true},
    {14, 27, "2210 Harrowgate Boulevard, Suite 4", true},
    {15, 27, "Pinecrest Hollow, WA 98999", true},
    {24, 24, kKeyPrompt, false},
}};

void draw_title_screen(TextConsole& console) {
  // After a line end the cursor stands in column 1 of the next row, and an
  // entry on that row is reached with tab_to, as the disk did.
  int row_after_line_end = 0;
  for (const TitleEntry& entry : kTitleScreen) {
    if (entry.row == row_after_line_end) {
      console.tab_to(entry.column);
    } else {
      console.locate(entry.row, entry.column);
    }
    console.write_text(entry.text);
    row_after_line_end = 0;
    if (entry.line_end) {
      console.end_line();
      row_after_line_end = entry.row + 1;
    }
  }
}

void show_title_screen(TextConsole& console) {
  console.set_colours(kTextColour, kBackground, kBorder);
  console.clear_screen();
  draw_title_screen(console);
}

}  // namespace instructions
