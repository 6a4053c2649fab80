// The football instructions viewer: the title screen, then the thirteen
// framed pages, one per key press.
#pragma once

#include "console/text_console.h"
#include "instructions/pages.h"

namespace instructions {

constexpr int kFrameColour = 14; // yellow: frame, game name, titles, prompt

constexpr uint8_t kShadeBlock = 176;
constexpr uint8_t kBlankCell = 255;

// The whole program: returns after the key press on the last page. The break
// key ends it from inside the console (ProgramEnd).
void run_instructions(console::TextConsole& console);

void draw_frame(console::TextConsole& console);
void draw_page(console::TextConsole& console, const InstructionPage& page);
// Polls until a key press arrives and drops it; type-ahead is left alone.
void wait_for_key_press(console::TextConsole& console);

}  // namespace instructions
