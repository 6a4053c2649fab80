// The football instructions viewer, in the terminal it was started from or
// in its own window.
#include "instructions/program.h"

int main(int argc, char** argv) { return console::run_text_program(instructions::instructions_program(), argc, argv); }
