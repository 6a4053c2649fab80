// The fixed content of the football instructions viewer: the title screen
// and the thirteen pages, all built into the program.
#pragma once

#include <array>
#include <string_view>

#include "instructions/title_screen.h"

namespace instructions {

constexpr int kPageCount = 13;
constexpr int kBodyLineCount = 13;
constexpr int kTitleRow = 7;
constexpr int kFirstBodyRow = 9;

// A paragraph opens in column 7 and continues in column 4; the widths keep
// every line clear of the frame's right edge in column 80.
constexpr int kParagraphColumn = 7;
constexpr int kContinuationColumn = 4;
constexpr int kLastTextColumn = 79;

constexpr std::string_view kHeading = "Game Instructions";
struct BodyLine {
  int column;
  std::string_view text;
};

struct InstructionPage {
  std::string_view title;  // leading blanks centre it in the box
  int title_column;
  std::array<BodyLine, kBodyLineCount> lines;  // rows 9 to 21 in order
};

extern const std::array<InstructionPage, kPageCount> kPages;

}  // namespace instructions
