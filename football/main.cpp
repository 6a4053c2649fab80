// The football game, in the terminal it was started from or in its own window.
#include "football/program.h"

int main(int argc, char** argv) { return console::run_text_program(football::football_program(), argc, argv); }
