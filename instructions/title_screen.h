// The Gridmash title screen, shown first by the instructions viewer and by
// the football game itself.
#pragma once

#include <array>
#include <string_view>

#include "console/text_console.h"

namespace instructions {

constexpr std::string_view kGameName = "Gridmash";
constexpr std::string_view kCopyrightLine = "Copyright (C) 1986 Brightfold Software";
constexpr std::string_view kKeyPrompt = "Press any key to Continue.";

constexpr int kBackground = 1;   // blue
constexpr int kBorder = 3;       // cyan
constexpr int kTextColour = 7;   // light grey

// One text of the title screen. An entry with line_end is followed by a line
// end; an entry on the row that line end leads to is reached with tab_to,
// any other with locate.
struct TitleEntry {
  int row;
  int column;
  std::string_view text;
  bool line_end;
};

extern const std::array<TitleEntry, 7> kTitleScreen;

// The texts of the title screen where they stand, in the colours set.
void draw_title_screen(console::TextConsole& console);
// The whole title screen: its colours, a cleared screen, its texts.
void show_title_screen(console::TextConsole& console);

}  // namespace instructions
